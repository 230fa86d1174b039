#pragma once
// CQuadrelCheckListBox: a check list box that, in the visual test mode, mirrors its current row
// into a buddy check box (CQuadrelBuddyCheckBox).
#include "platform/mfc/ui/checklistbox.h"

class CQuadrelCheckListBox : public CCheckListBox {
public:
    // In the visual test mode, and when the parent has such a control, remembers it; TRUE.
    BOOL SetBuddyCheckBox(UINT controlId);
    UINT GetBuddyCheckBox() const { return m_nBuddyId; }
    int SetCurSel(int index);
    void Enable(int index, BOOL enabled = TRUE);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void UpdateBuddy();
    CWnd* Buddy() const;
    UINT m_nBuddyId = 0;
};
