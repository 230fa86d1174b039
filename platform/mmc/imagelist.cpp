/*
 * Keeps icons in a hash by index, where a later set replaces an earlier one; a strip fills
 * consecutive indexes with icons that cut out their image on demand.
 */
#include "platform/mmc/imagelist.h"

#include "platform/mmc/imagestrips.h"

HRESULT CImageList::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IImageList) {
        *object = static_cast<IImageList*>(this);
        // No AddRef is needed, as the counts are fixed and do not govern the lifetime.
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
    // These copies share the pixels and live on in the makers below, so the icons do not depend on
    // the caller's pixmap objects.
    const QPixmap small = smallStrip ? *reinterpret_cast<QPixmap*>(smallStrip) : QPixmap();
    const QPixmap large = largeStrip ? *reinterpret_cast<QPixmap*>(largeStrip) : QPixmap();
    const int smallSize = small.height();
    const int largeSize = large.height();
    // A missing strip counts as 0: a small strip of 160x16 alone gives max(10, 0) = 10 images, and
    // start 5 then fills 5 to 14.
    const int count = std::max(smallSize > 0 ? small.width() / smallSize : 0, largeSize > 0 ? large.width() / largeSize : 0);
    if (count > 4096) return E_INVALIDARG;
    // A strip holds up to a hundred images and a view draws a few: each is cut out when first drawn.
    const auto strips = CImageStrips::Make([small] { return small; }, [large] { return large; }, mask);
    for (int i = 0; i < count; ++i) m_icons.insert(static_cast<int>(start) + i, CImageStrips::Icon(strips, i));
    return S_OK;
}
