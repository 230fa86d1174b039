/*
 * Takes the new user's SIP ID and the authentication data that go with it. The ID is derived from
 * the user name on activation until the user types another one; m_idEdited records that, and
 * m_filling keeps the page's own writes from counting as typing. The authentication combo decides
 * which fields are enabled, while CheckNext asks AuthenticationRequired() whether they must be
 * filled.
 */
#include "users/newuserwizardsippage.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "store/accesscds.h"
#include "store/serverrecords.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

namespace {
constexpr int kIdChars = 256;
constexpr int kSipNameChars = 256;
constexpr int kPasswordChars = 128;
constexpr int kNoAuthenticationIndex = 1;
constexpr int kModeRequired = 1;
constexpr int kModeOfServer = 2;
// The order gives the combo indexes: 0 the server's setting, 1 none, 2 required.
// kNoAuthenticationIndex relies on it; the two mode constants are compared with the result of
// SipAuthMode, not with an index.
constexpr UINT kAuthTexts[] = {IDS_NU_AUTH_SERVER, IDS_NU_AUTH_NONE, IDS_NU_AUTH_REQUIRED};
const wchar_t kDefaultId[] = L"sipid";
} // namespace

CNewUserWizardSipPage::CNewUserWizardSipPage(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_SIP, IDS_NU_SIP_TITLE, IDS_NU_SIP_SUBTITLE)
{
    m_table.Text(IDC_NU_SIP_ID, &NewUserWizardValues::SipUserId, "SipUserId", kIdChars)
        .Text(IDC_NU_SIP_NAME, &NewUserWizardValues::SipUserName, "SipUserName", kSipNameChars)
        .Text(IDC_NU_SIP_PASSWORD, &NewUserWizardValues::SipPassword, "SipPassword", kPasswordChars)
        .Text(IDC_NU_SIP_CONFIRM, &NewUserWizardValues::SipConfirmation, "SipConfirmation", kPasswordChars)
        .ComboIndex(IDC_NU_SIP_AUTH, &NewUserWizardValues::SipAuthIndex, "SipAuthIndex");
}

// Drops spaces, characters outside ASCII and '@', which lies between the two ranges: "Jörg
// Müller@x" becomes "JrgMllerx". The result can be empty.
CString CNewUserWizardSipPage::KeepPrintableAscii(const CString& name)
{
    QString kept;
    for (QChar c : name.q())
        if ((c >= u'!' && c <= u'?') || (c >= u'A' && c <= u'~'))
            kept += c;
    return CString(kept);
}

BOOL CNewUserWizardSipPage::OnInitDialog()
{
    // The entries are added before the base class runs, because an index can be selected only once
    // its entry exists.
    m_auth.SubclassDlgItem(IDC_NU_SIP_AUTH, this);
    for (UINT text : kAuthTexts)
        m_auth.AddString(LoadText(text).GetString());
    // Setting the ID's text sends EN_CHANGE; without the flag OnCommand would take it for typing
    // and the ID would no longer follow the name.
    m_filling = true;
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_filling = false;
    EnableAuthentication();
    return result;
}

void CNewUserWizardSipPage::EnableAuthentication()
{
    // With the server's setting selected the fields stay open, as that setting is not read until
    // CheckNext.
    const bool enable = m_auth.GetCurSel() != kNoAuthenticationIndex;
    for (int id : {IDC_NU_SIP_NAME, IDC_NU_SIP_PASSWORD, IDC_NU_SIP_CONFIRM})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

BOOL CNewUserWizardSipPage::OnSetActive()
{
    // Going back and changing the name gives a new ID here, as long as the user has not typed one.
    if (!m_idEdited) {
        CString id = KeepPrintableAscii(m_wizard->GetUserName());
        if (id.IsEmpty())
            id = kDefaultId;
        m_wizard->MakeUniqueSipUserId(&id, TRUE);
        Values().SipUserId = id;
        m_filling = true;
        SetDlgItemText(IDC_NU_SIP_ID, id.GetString());
        m_filling = false;
    }
    return CNewUserWizardPage::OnSetActive();
}

int CNewUserWizardSipPage::CurrentButtons()
{
    // Reads the control, not the stored value, so Next follows the typing.
    return ControlText(IDC_NU_SIP_ID).IsEmpty() ? ButtonsBack : ButtonsBackNext;
}

BOOL CNewUserWizardSipPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    if (id == IDC_NU_SIP_AUTH && code == CBN_SELCHANGE)
        EnableAuthentication();
    if (id == IDC_NU_SIP_ID && code == EN_CHANGE && !m_filling) {
        m_idEdited = true;
        UpdateButtons();
    }
    return handled;
}

bool CNewUserWizardSipPage::AuthenticationRequired()
{
    const int mode = CNewUserWizard::SipAuthMode(Values().SipAuthIndex);
    if (mode == kModeRequired)
        return true;
    if (mode != kModeOfServer)
        return false;
    CAccessCDS* access = m_wizard->Access();
    // The settings are read only after a successful call, which returns 0.
    ServerSettingsRecord settings;
    // Without the server's setting authentication is taken as required.
    return !access || access->GetServerConfiguration(&settings, FALSE) != 0 || settings.SIPAuthMode == kModeRequired;
}

// Works on Values(), so the controls must have been transferred before. The ID is checked in each
// case, the name and password only when authentication is required.
BOOL CNewUserWizardSipPage::CheckNext()
{
    NewUserWizardValues& v = Values();
    const CMsgBox box(GetSafeHwnd());
    // The check gets a copy, so the typed ID stays as it is for the message and the wizard.
    CString id = v.SipUserId;
    if (!m_wizard->MakeUniqueSipUserId(&id, FALSE)) {
        box.ShowInfoFormat(IDS_NU_MISSING_CAPTION, IDS_NU_SIP_ID_TAKEN, v.SipUserId.GetString());
        FocusControl(IDC_NU_SIP_ID);
        return FALSE;
    }
    if (!v.SipUserId.IsEmpty() && !IsAsciiNoSpaceNoAt(v.SipUserId)) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_SIP_ID_INVALID);
        FocusControl(IDC_NU_SIP_ID);
        return FALSE;
    }
    if (!AuthenticationRequired())
        return TRUE;
    if (!v.SipUserName.IsEmpty() && !IsAsciiNoAt(v.SipUserName)) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_SIP_NAME_INVALID);
        FocusControl(IDC_NU_SIP_NAME);
        return FALSE;
    }
    if (v.SipUserName.IsEmpty() || v.SipPassword.IsEmpty()) {
        box.ShowInfo(IDS_NU_MISSING_CAPTION, IDS_NU_SIP_AUTH_MISSING);
        FocusControl(v.SipUserName.IsEmpty() ? IDC_NU_SIP_NAME : IDC_NU_SIP_PASSWORD);
        return FALSE;
    }
    if (v.SipConfirmation != v.SipPassword) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_PASSWORD_DIFFERS);
        // The password is not empty here, so an emptied confirmation cannot match it and must be
        // typed again.
        v.SipConfirmation.Empty();
        SetDlgItemText(IDC_NU_SIP_CONFIRM, L"");
        return FALSE;
    }
    return TRUE;
}
