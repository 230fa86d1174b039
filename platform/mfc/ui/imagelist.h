#pragma once
// CImageList: a list of same-sized images; list controls and trees share it, so it stays valid for
// them even when the CImageList object goes away first.
#include "platform/mfc/ui/listviewwidget.h"

#include <memory>

class CBitmap;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Loads a strip bitmap of the resource library and cuts it into images cx wide.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    int Add(HICON icon);
    int Add(const QIcon& icon);
    // Adds a strip, cut into images of the list's width; mask colour pixels become transparent.
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(const QPixmap& strip, COLORREF mask);
    BOOL Replace(int index, HICON icon);
    BOOL Remove(int index);
    int GetImageCount() const;
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_data.get(); }
    QIcon ExtractIcon(int index) const;
    BOOL GetIconSize(int* cx, int* cy) const;
    const std::shared_ptr<QmfcImageListData>& Data() const { return m_data; }

private:
    std::shared_ptr<QmfcImageListData> m_data;
};
