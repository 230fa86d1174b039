/*
 * Shows the names of both users, which the wizard fills in before the sheet opens, and offers Next
 * as the only way on.
 */
#include "users/removemanagersecretaryintro.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/userids.h"

CRemoveManagerSecretaryIntro::CRemoveManagerSecretaryIntro()
    : CPropertyPage(IDD_RMS_INTRO, 0, IDS_RMS_INTRO_TITLE, IDS_RMS_INTRO_SUBTITLE)
{
}

BOOL CRemoveManagerSecretaryIntro::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_RMS_MANAGER_NAME, m_managerName.GetString());
    SetDlgItemText(IDC_RMS_SECRETARY_NAME, m_secretaryName.GetString());
    return TRUE;
}

BOOL CRemoveManagerSecretaryIntro::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    // Set at each activation, since the options page puts Back and Finish on the same sheet.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return shown;
}
