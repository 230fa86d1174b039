/*
 * Carries clicks on the box over to the check list it is paired with. The list is not owned and
 * must outlive the box's use of it; the list itself pushes its state the other way.
 */
#include "console/controls/quadrelbuddycheckbox.h"

#include "console/controls/quadrelchecklistbox.h"
#include "console/controls/validationoptions.h"

BOOL CQuadrelBuddyCheckBox::SetBuddyList(CQuadrelCheckListBox* list)
{
    const BOOL kept = list ? TRUE : FALSE;
    if (list)
        m_pList = list;
    const BOOL visual = CValidationOptions::VisualTestMode();
    EnableWindow(visual);
    ShowWindow(visual ? SW_SHOW : SW_HIDE);
    return kept;
}

BOOL CQuadrelBuddyCheckBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !m_pList)
        return FALSE;
    const int current = m_pList->GetCurSel();
    if (current >= 0)
        m_pList->SetCheck(current, GetCheck());
    // The parent hears of the change as if the row had been clicked in the list itself.
    if (CWnd* parent = m_pList->GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_pList->GetDlgCtrlID()), CLBN_CHKCHANGE),
                            reinterpret_cast<LPARAM>(m_pList->GetSafeHwnd()));
    return FALSE;
}
