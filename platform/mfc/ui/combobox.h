#pragma once
// CComboBox: a drop-down list or editable combo (QComboBox) with item data. Searches ignore case;
// the program's own selection changes send no CBN_SELCHANGE, as on the original platform.
#include "platform/mfc/ui/wnd.h"

class QComboBox;

class CComboBox : public CWnd {
public:
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    // First item after startAfter (-1: from the top, wrapping round) that begins with / equals text.
    int FindString(int startAfter, LPCWSTR text) const;
    int FindStringExact(int startAfter, LPCWSTR text) const;
    int SelectString(int startAfter, LPCWSTR text);
    BOOL LimitText(int maxChars);
    BOOL SetEditSel(int start, int end);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    int SetDroppedWidth(UINT width);
    QComboBox* Combo() const;

private:
    int Find(int startAfter, LPCWSTR text, bool exact) const;
};
