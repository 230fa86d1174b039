/*
 * Keeps icons of one nominal size in a shared data block and fills it from single icons or from
 * bitmap strips cut into tiles. Copies of the shared pointer see later additions, replacements and
 * removals, as these edit the block in place. Create and DeleteImageList only let go of this
 * object's reference, so other holders keep the old block.
 */
#include "platform/mfc/ui/imagelist.h"

#include "platform/mfc/ui/bitmap.h"

#include <QBitmap>

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int)
{
    m_data = std::make_shared<QmfcImageListData>();
    m_data->size = QSize(cx, cy);
    m_data->icons.reserve(std::max(0, initial));
    return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return FALSE;
    // The old list is replaced only once the bitmap has loaded; the image height is that of the
    // strip.
    Create(cx, bitmap.Pixmap().height(), ILC_MASK, 0, 0);
    return Add(&bitmap, mask) >= 0 ? TRUE : FALSE;
}

int CImageList::Add(HICON icon)
{
    return icon ? Add(*static_cast<QIcon*>(icon)) : -1;
}

int CImageList::Add(const QIcon& icon)
{
    // Without a prior Create, the first icon makes a 16 x 16 list.
    if (!m_data)
        Create(16, 16, ILC_COLOR32, 0, 0);
    m_data->icons.append(icon);
    return static_cast<int>(m_data->icons.size()) - 1;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    return bitmap ? Add(bitmap->Pixmap(), mask) : -1;
}

int CImageList::Add(const QPixmap& strip, COLORREF mask)
{
    if (strip.isNull())
        return -1;
    // With no list yet the tiles are taken as square: a strip 16 high gives images 16 wide.
    if (!m_data)
        Create(strip.height(), strip.height(), ILC_MASK, 0, 0);
    QPixmap source = strip;
    const QColor key(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    // The mask is set on a copy, so the caller's pixmap keeps its pixels.
    source.setMask(source.createMaskFromColor(key, Qt::MaskInColor));
    const int cx = m_data->size.width() > 0 ? m_data->size.width() : strip.height();
    const int first = static_cast<int>(m_data->icons.size());
    // Only whole tiles are taken: a strip 50 wide with cx 16 gives tiles at 0, 16 and 32, and the
    // last 2 pixels are dropped.
    for (int x = 0; x + cx <= source.width(); x += cx)
        m_data->icons.append(QIcon(source.copy(x, 0, cx, source.height())));
    return first;
}

BOOL CImageList::Replace(int index, HICON icon)
{
    if (!m_data || index < 0 || index >= m_data->icons.size() || !icon)
        return FALSE;
    m_data->icons[index] = *static_cast<QIcon*>(icon);
    return TRUE;
}

BOOL CImageList::Remove(int index)
{
    if (!m_data)
        return FALSE;
    if (index == -1) {
        m_data->icons.clear();
        return TRUE;
    }
    if (index < 0 || index >= m_data->icons.size())
        return FALSE;
    // Images after this one move down by one index.
    m_data->icons.removeAt(index);
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_data ? static_cast<int>(m_data->icons.size()) : 0;
}

BOOL CImageList::DeleteImageList()
{
    const bool had = static_cast<bool>(m_data);
    m_data.reset();
    return had ? TRUE : FALSE;
}

QIcon CImageList::ExtractIcon(int index) const
{
    return m_data && index >= 0 && index < m_data->icons.size() ? m_data->icons[index] : QIcon();
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    if (!m_data)
        return FALSE;
    if (cx)
        *cx = m_data->size.width();
    if (cy)
        *cy = m_data->size.height();
    return TRUE;
}
