#pragma once
// CListBox: a list box (QListWidget) with single or multiple selection, item data and tab stops.
// The program's own selection changes send no LBN_SELCHANGE.
#include "platform/mfc/ui/wnd.h"

class QListWidget;

class CListBox : public CWnd {
public:
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    // Multiple selection
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* items) const;
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int FindString(int startAfter, LPCWSTR text) const;
    int FindStringExact(int startAfter, LPCWSTR text) const;
    int SelectString(int startAfter, LPCWSTR text);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    // Tab stops in dialog units (a quarter of the average character width).
    BOOL SetTabStops(int count, const int* tabStops);
    BOOL SetTabStops(int eachDialogUnits);
    void SetHorizontalExtent(int) {}
    QListWidget* List() const;

protected:
    virtual void PrepareNewItem(int) {}
    int Find(int startAfter, LPCWSTR text, bool exact) const;
};
