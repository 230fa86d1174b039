#include "platform/mmc/imagelist.h"

#include <QBitmap>
#include <QPixmap>

namespace {
QPixmap Masked(const QPixmap& strip, COLORREF mask)
{
    if (strip.isNull() || strip.hasAlphaChannel()) return strip;
    QPixmap p = strip;
    const QColor c(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    p.setMask(p.createMaskFromColor(c, Qt::MaskInColor));
    return p;
}
} // namespace

HRESULT CImageList::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IImageList) {
        *object = static_cast<IImageList*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CImageList::ImageListSetIcon(LONG_PTR* icon, long index)
{
    if (!icon) return E_INVALIDARG;
    m_icons.insert(index, *reinterpret_cast<QIcon*>(icon));
    return S_OK;
}

HRESULT CImageList::ImageListSetStrip(LONG_PTR* smallStrip, LONG_PTR* largeStrip, long start, COLORREF mask)
{
    if (!smallStrip && !largeStrip) return E_INVALIDARG;
    const QPixmap small = smallStrip ? Masked(*reinterpret_cast<QPixmap*>(smallStrip), mask) : QPixmap();
    const QPixmap large = largeStrip ? Masked(*reinterpret_cast<QPixmap*>(largeStrip), mask) : QPixmap();
    const int smallSize = small.height();
    const int largeSize = large.height();
    const int count = std::max(smallSize > 0 ? small.width() / smallSize : 0, largeSize > 0 ? large.width() / largeSize : 0);
    if (count > 4096) return E_INVALIDARG;
    for (int i = 0; i < count; ++i) {
        QIcon icon;
        if (smallSize > 0 && (i + 1) * smallSize <= small.width()) icon.addPixmap(small.copy(i * smallSize, 0, smallSize, smallSize));
        if (largeSize > 0 && (i + 1) * largeSize <= large.width()) icon.addPixmap(large.copy(i * largeSize, 0, largeSize, largeSize));
        m_icons.insert(static_cast<int>(start) + i, icon);
    }
    return S_OK;
}
