#pragma once
// CQuadrelBuddyCheckBox: a check box that mirrors the check mark of a check list's current row,
// shown and usable only in the visual test mode; clicking it checks that row.
#include "platform/mfc/ui/button.h"

class CQuadrelCheckListBox;

class CQuadrelBuddyCheckBox : public CButton {
public:
    // Keeps a non-null list (FALSE for null, keeping the old one), then shows the box only in the
    // visual test mode.
    BOOL SetBuddyList(CQuadrelCheckListBox* list);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CQuadrelCheckListBox* m_pList = nullptr;
};
