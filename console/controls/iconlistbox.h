#pragma once
// CIconListBox: a list box that shows an optional icon of an image list in front of each text.
// Each item's data is its icon index, -1 for none; items are 16 pixels high.
#include "platform/mfc/ui/listbox.h"

class CImageList;

class CIconListBox : public CListBox {
public:
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text, int icon);
    void SetImageList(CImageList* list);
    CImageList* GetImageList() const { return m_pImageList; }
    // Widens the horizontal extent to the widest text (and the icon, with an image list).
    void UpdateHorizontalExtent();
    int GetHorizontalExtent() const { return m_nHorizontalExtent; }

    void PreSubclassWindow() override;

    static constexpr int kItemHeight = 16;

private:
    void ShowIcon(int index);
    CImageList* m_pImageList = nullptr;
    int m_nHorizontalExtent = 0;
};
