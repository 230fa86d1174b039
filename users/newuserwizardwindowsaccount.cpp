/*
 * Asks how the new user logs on: with a Windows account, a password or both. The two check boxes
 * steer which fields are enabled and, together with the texts, whether Next is offered. The
 * account can be typed or taken from the object picker, which gets this page as its source of the
 * server name. CheckNext then checks the account on the server and compares the two passwords.
 */
#include "users/newuserwizardwindowsaccount.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

CNewUserWizardWindowsAccount::CNewUserWizardWindowsAccount(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_WINDOWS, IDS_NU_WINDOWS_TITLE, IDS_NU_WINDOWS_SUBTITLE)
{
    m_table.Check(IDC_NU_WIN_LOGON, &NewUserWizardValues::WindowsLogon, "WindowsLogon")
        .Text(IDC_NU_ACCOUNT, &NewUserWizardValues::Account, "Account")
        .Check(IDC_NU_PWD_LOGON, &NewUserWizardValues::PasswordLogon, "PasswordLogon")
        .Text(IDC_NU_PASSWORD, &NewUserWizardValues::Password, "Password")
        .Text(IDC_NU_CONFIRM, &NewUserWizardValues::Confirmation, "Confirmation");
}

// Called through IServerAccounts. Without store access it returns FALSE and leaves out untouched.
BOOL CNewUserWizardWindowsAccount::GetServerName(const wchar_t** out)
{
    CAccessCDS* access = m_wizard->Access();
    return access ? access->GetServerName(out) : FALSE;
}

BOOL CNewUserWizardWindowsAccount::OnInitDialog()
{
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_checking = LoadText(IDS_NU_ACCOUNT_CHECKING);
    if (CWnd* browse = GetDlgItem(IDC_NU_BROWSE))
        browse->EnableWindow(m_picker.IsUsable());
    if (Values().PasswordLogon)
        if (CWnd* password = GetDlgItem(IDC_NU_PASSWORD))
            password->SetFocus();
    return result;
}

void CNewUserWizardWindowsAccount::EnableEdits()
{
    const BOOL windows = IsDlgButtonChecked(IDC_NU_WIN_LOGON);
    const BOOL password = IsDlgButtonChecked(IDC_NU_PWD_LOGON);
    // Browse needs a usable picker as well as the ticked Windows log-on; the account field needs
    // only the tick.
    for (int id : {IDC_NU_ACCOUNT, IDC_NU_BROWSE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(windows && (id != IDC_NU_BROWSE || m_picker.IsUsable()));
    for (int id : {IDC_NU_USER_NAME, IDC_NU_PASSWORD, IDC_NU_CONFIRM})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(password);
}

BOOL CNewUserWizardWindowsAccount::OnSetActive()
{
    // Set on each activation, since the name may have been changed on an earlier page.
    SetDlgItemText(IDC_NU_USER_NAME, m_wizard->GetUserName().GetString());
    // Once is enough: later clicks on the check boxes call EnableEdits from OnCommand.
    if (!m_activated) {
        m_activated = true;
        EnableEdits();
    }
    return CNewUserWizardPage::OnSetActive();
}

// Each ticked way of logging on needs its own field. With both ticked, an account but no password
// still gives Back alone. The confirmation is left to CheckNext, so a difference is reported
// rather than just blocking Next.
int CNewUserWizardWindowsAccount::CurrentButtons()
{
    const BOOL windows = IsDlgButtonChecked(IDC_NU_WIN_LOGON);
    const BOOL password = IsDlgButtonChecked(IDC_NU_PWD_LOGON);
    if (!windows && !password)
        return ButtonsBack;
    if (windows && ControlText(IDC_NU_ACCOUNT).IsEmpty())
        return ButtonsBack;
    if (password && ControlText(IDC_NU_PASSWORD).IsEmpty())
        return ButtonsBack;
    return ButtonsBackNext;
}

BOOL CNewUserWizardWindowsAccount::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Browse is handled completely here and does not reach the base class.
    if (id == IDC_NU_BROWSE && code == BN_CLICKED) {
        if (m_picker.Pick(GetSafeHwnd(), this, FALSE, FALSE)) {
            int pos = 0;
            CString name;
            // One account fits the field, so just the first picked name is taken.
            if (m_picker.GetNext(pos, &name))
                SetDlgItemText(IDC_NU_ACCOUNT, name.GetString());
        }
        UpdateButtons();
        return TRUE;
    }
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    if ((id == IDC_NU_WIN_LOGON || id == IDC_NU_PWD_LOGON) && code == BN_CLICKED)
        EnableEdits();
    // Both the ticks and the texts count in CurrentButtons, so the buttons follow clicks and
    // typing alike.
    if (code == BN_CLICKED || code == EN_CHANGE)
        UpdateButtons();
    return handled;
}

BOOL CNewUserWizardWindowsAccount::CheckNext()
{
    const NewUserWizardValues& v = Values();
    const CMsgBox box(GetSafeHwnd());
    if (v.WindowsLogon) {
        // The server may take a while to answer, so a status text stands beside the wait cursor.
        // The cursor lasts for the inner block and is gone before a message box opens.
        SetDlgItemText(IDC_NU_STATUS, m_checking.GetString());
        CAccessCDS* access = m_wizard->Access();
        BOOL valid = TRUE;
        if (access) {
            CWaitCursor wait;
            valid = access->IsValidAccountName(&v.Account);
        }
        SetDlgItemText(IDC_NU_STATUS, L"");
        if (!valid) {
            box.ShowInfoFormat(IDS_NU_ACCOUNT_CAPTION, IDS_NU_ACCOUNT_UNKNOWN, v.Account.GetString());
            return FALSE;
        }
    }
    // Passwords left over from an unticked password log-on are not compared.
    if (v.PasswordLogon && v.Password != v.Confirmation) {
        box.ShowInfo(IDS_NU_PASSWORD_CAPTION, IDS_NU_PASSWORD_DIFFERS);
        return FALSE;
    }
    return TRUE;
}
