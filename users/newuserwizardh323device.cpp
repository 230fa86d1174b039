/*
 * Takes the H.323 alias and lets Next through only when the server finds it unused. The buttons
 * follow whether the field holds text; the server is asked only on Next, in CheckNext.
 */
#include "users/newuserwizardh323device.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

namespace {
constexpr int kAliasNameKind = 3;
} // namespace

CNewUserWizardH323Device::CNewUserWizardH323Device(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_H323, IDS_NU_H323_TITLE, IDS_NU_H323_SUBTITLE)
{
    m_table.Text(IDC_NU_ALIAS, &NewUserWizardValues::H323Alias, "H323Alias");
}

int CNewUserWizardH323Device::CurrentButtons()
{
    return ControlText(IDC_NU_ALIAS).IsEmpty() ? ButtonsBack : ButtonsBackNext;
}

BOOL CNewUserWizardH323Device::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_NU_ALIAS && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return handled;
}

BOOL CNewUserWizardH323Device::CheckNext()
{
    CAccessCDS* access = m_wizard->Access();
    // Without server access the alias passes with no uniqueness test.
    if (!access)
        return TRUE;
    const CString alias = Values().H323Alias;
    // Receives from the uniqueness check the id of the message shown on a refusal.
    UINT textId = 0;
    BOOL unique = FALSE;
    {
        // The block ends the wait cursor before the message box can open.
        CWaitCursor wait;
        unique = access->IsUserNameUnique(alias.GetString(), kAliasNameKind, 0, &textId);
    }
    if (unique)
        return TRUE;
    CMsgBox(GetSafeHwnd()).ShowInfoFormat(IDS_NU_MISSING_CAPTION, textId, alias.GetString());
    FocusControl(IDC_NU_ALIAS);
    return FALSE;
}
