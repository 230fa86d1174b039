/*
 * Keeps a buddy check box in step with the current row in the visual test mode. Changes of the
 * selection reach UpdateBuddy through SetCurSel from code and through OnChildNotify from the user,
 * and Enable passes on the current row's state. The buddy is known by its control ID and looked up
 * through the parent each time, so no pointer to it can go stale.
 */
#include "console/controls/quadrelchecklistbox.h"

#include "console/controls/validationoptions.h"

BOOL CQuadrelCheckListBox::SetBuddyCheckBox(UINT controlId)
{
    CWnd* parent = GetParent();
    if (CValidationOptions::VisualTestMode() && parent && parent->GetDlgItem(static_cast<int>(controlId)))
        m_nBuddyId = controlId;
    return TRUE;
}

CWnd* CQuadrelCheckListBox::Buddy() const
{
    CWnd* parent = GetParent();
    return m_nBuddyId && parent ? parent->GetDlgItem(static_cast<int>(m_nBuddyId)) : nullptr;
}

void CQuadrelCheckListBox::UpdateBuddy()
{
    const int current = GetCurSel();
    CWnd* buddy = Buddy();
    // Without a current row the buddy keeps its last state.
    if (!CValidationOptions::VisualTestMode() || current < 0 || !buddy)
        return;
    buddy->SendMessage(BM_SETCHECK, static_cast<WPARAM>(GetCheck(current)));
    buddy->EnableWindow(IsEnabled(current));
}

int CQuadrelCheckListBox::SetCurSel(int index)
{
    const int result = CCheckListBox::SetCurSel(index);
    // Setting the selection from code sends no LBN_SELCHANGE, so the buddy is updated here.
    if (result != LB_ERR && CValidationOptions::VisualTestMode())
        UpdateBuddy();
    return result;
}

void CQuadrelCheckListBox::Enable(int index, BOOL enabled)
{
    // Taken first: a disabled row no longer counts as selected.
    const bool current = index == GetCurSel();
    CCheckListBox::Enable(index, enabled);
    if (CValidationOptions::VisualTestMode() && current)
        if (CWnd* buddy = Buddy())
            buddy->EnableWindow(enabled);
}

BOOL CQuadrelCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)
        UpdateBuddy();
    return FALSE;
}
