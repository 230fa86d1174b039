/*
 * Connects a page to its sheet and to the wizard. On Next the controls go into the shared values,
 * then the page's CheckNext judges those values, and only then does the wizard name the next page.
 */
#include "users/newuserwizardpage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/newuserwizard.h"

CNewUserWizardPage::CNewUserWizardPage(CNewUserWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId)
    : CBasePropertyPage(templateId), m_wizard(wizard)
{
    Construct(templateId, 0, titleId, subtitleId);
    // Binds a table that is still empty; derived constructors add their fields to it afterwards,
    // so it is passed by address.
    BindFields(&m_table, &m_wizard->Values());
}

NewUserWizardValues& CNewUserWizardPage::Values()
{
    return m_wizard->Values();
}

void CNewUserWizardPage::SetButtons(int buttons)
{
    DWORD flags = 0;
    if (buttons & ButtonsBack)
        flags |= PSWIZB_BACK;
    if (buttons & ButtonsNext)
        flags |= PSWIZB_NEXT;
    // 5 is the Back bit plus 4, which neither test above sees, so Finish needs its own case.
    if (buttons == ButtonsBackFinish)
        flags = PSWIZB_BACK | PSWIZB_FINISH;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(flags);
}

BOOL CNewUserWizardPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    UpdateButtons();
    return active;
}

BOOL CNewUserWizardPage::OnKillActive()
{
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

LRESULT CNewUserWizardPage::OnWizardNext()
{
    if (!UpdateData(TRUE) || !CheckNext())
        return -1;
    // A page that stays answers its own id.
    const UINT next = m_wizard->GetNextPage(m_nTemplateId);
    return next == m_nTemplateId ? -1 : static_cast<LRESULT>(next);
}

LRESULT CNewUserWizardPage::OnWizardBack()
{
    // The result is ignored: entries that cannot be taken do not keep the user from going back.
    UpdateData(TRUE);
    return static_cast<LRESULT>(m_wizard->GetPreviousPage(m_nTemplateId));
}

BOOL CNewUserWizardPage::OnWizardFinish()
{
    return UpdateData(TRUE) && CheckNext() && CBasePropertyPage::OnWizardFinish();
}

void CNewUserWizardPage::FocusControl(int id)
{
    if (CWnd* control = GetDlgItem(id)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
}

CString CNewUserWizardPage::ControlText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}
