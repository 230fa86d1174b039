/*
 * Edits a user's SIP log-on in a copy of the record's values. SetData fills the copy, the binding
 * table moves it to and from the controls, OnKillActive checks it and SaveToUserData writes it
 * back. The password travels beside the table in its own secret field, which is loaded, shown and
 * saved separately. Which controls are enabled depends on the log-on flag and the user's mode,
 * while the checks also take in the server's mode read by SetData.
 */
#include "users/userpropertiessip.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesSIP, CUserPropertyPage)
ON_BN_CLICKED(IDC_SIP_ALLOWED, &CUserPropertiesSIP::OnStateChanged)
ON_CBN_SELCHANGE(IDC_SIP_MODE, &CUserPropertiesSIP::OnStateChanged)
ON_BN_CLICKED(IDC_SIP_REMOVE_PASSWORD, &CUserPropertiesSIP::OnRemovePassword)
END_MESSAGE_MAP()

namespace {
// The mode's combo; a mode it does not hold shows no entry and is kept until one is chosen.
void DDX_SipMode(CDataExchange* pDX, int id, int& mode)
{
    int index = CUserPropertiesSIP::IndexOfMode(mode);
    DDX_CBIndex(pDX, id, index);
    // Without a selection the index is -1, which ModeOfIndex would turn into 2; the test keeps an
    // unlisted mode such as 7 from being overwritten.
    if (pDX->m_bSaveAndValidate && index >= 0)
        mode = CUserPropertiesSIP::ModeOfIndex(index);
}
} // namespace

CUserPropertiesSIP::CUserPropertiesSIP() : CRecordPage(IDD_USER_SIP)
{
    using V = UserSipValues;
    m_table.Check(IDC_SIP_ALLOWED, &V::SIPLoginAllowed, "SIPLoginAllowed")
        .Text(IDC_SIP_USER_ID, &V::SIPUserID, "SIPUserID", TextLimit)
        .Field<int>(IDC_SIP_MODE, &V::SIPAuthMode, "SIPAuthMode", &DDX_SipMode)
        .Text(IDC_SIP_AUTH_NAME, &V::SIPUserName, "SIPUserName", TextLimit);
}

int CUserPropertiesSIP::IndexOfMode(int mode)
{
    // Follows the order in which OnInitDialog adds the entries: mode 2, which defers to the
    // server, is at index 0, mode 0 at 1 and mode 1 at 2.
    return mode == 0 ? 1 : mode == 1 ? 2 : mode == 2 ? 0 : -1;
}

int CUserPropertiesSIP::ModeOfIndex(int index)
{
    // Every index other than 1 and 2 gives mode 2, even -1, so callers must rule out an empty
    // selection first.
    return index == 1 ? 0 : index == 2 ? 1 : 2;
}

BOOL CUserPropertiesSIP::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    UserSipValues values;
    values.SIPLoginAllowed = user->SIPLoginAllowed ? TRUE : FALSE;
    values.SIPUserID = user->SIPUserID;
    values.SIPAuthMode = user->SIPAuthMode;
    values.SIPUserName = user->SIPUserName;
    m_password.Load(user->SIPPassword);
    ServerSettingsRecord settings;
    // If the configuration cannot be read, m_nServerMode keeps its earlier value, initially 1, and
    // a user in mode 2 is then treated as having to authenticate.
    if (CAccessCDS* cds = Cds(); cds && cds->GetServerConfiguration(&settings, FALSE) == 0)
        m_nServerMode = settings.SIPAuthMode;
    Load(values);
    return TRUE;
}

BOOL CUserPropertiesSIP::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserSipValues& values = m_values;
    user->SIPLoginAllowed = values.SIPLoginAllowed ? TRUE : FALSE;
    user->SIPAuthMode = values.SIPAuthMode;
    user->SIPUserID = values.SIPUserID;
    user->SIPUserName = values.SIPUserName;
    m_password.Save(user->SIPPassword);
    return TRUE;
}

void CUserPropertiesSIP::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIP_MODE, m_ctlMode);
    DDX_Text(pDX, IDC_SIP_PASSWORD, m_password.Typed);
    DDX_Text(pDX, IDC_SIP_CONFIRM, m_password.Confirm);
}

BOOL CUserPropertiesSIP::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    // The order here is the combo index, so it must change together with IndexOfMode and
    // ModeOfIndex.
    for (UINT id : {IDS_SIP_MODE_SERVER, IDS_SIP_MODE_NONE, IDS_SIP_MODE_AUTH})
        m_ctlMode.AddString(LoadText(id).GetString());
    // The modes are there now: the combo shows the user's.
    Refill();
    m_password.ShowState(this, Cds(), IDC_SIP_PASSWORD, IDC_SIP_CONFIRM);
    EnableControls();
    return TRUE;
}

void CUserPropertiesSIP::EnableControls()
{
    const BOOL allowed = m_values.SIPLoginAllowed;
    // Mode 2 keeps the authentication fields open even when the server's mode is 0; OnKillActive
    // then simply does not demand them.
    const BOOL authenticates = allowed && m_values.SIPAuthMode != 0;
    EnableControl(IDC_SIP_USER_ID, allowed);
    EnableControl(IDC_SIP_MODE, allowed);
    for (int id : {IDC_SIP_AUTH_NAME, IDC_SIP_PASSWORD, IDC_SIP_CONFIRM})
        EnableControl(id, authenticates);
    EnableControl(IDC_SIP_REMOVE_PASSWORD, authenticates && m_password.Stored());
}

void CUserPropertiesSIP::OnStateChanged()
{
    // EnableControls decides from m_values, so the controls must be read first.
    UpdateData(TRUE);
    EnableControls();
}

void CUserPropertiesSIP::OnRemovePassword()
{
    // Takes pending input first; otherwise the UpdateData(FALSE) below would put old values over
    // what the user has just typed.
    UpdateData(TRUE);
    m_password.Remove();
    m_password.ShowState(this, Cds(), IDC_SIP_PASSWORD, IDC_SIP_CONFIRM);
    UpdateData(FALSE);
    EnableControls();
}

BOOL CUserPropertiesSIP::Refuse(int controlId, const CString& text)
{
    SheetBox().ShowInfoIdText(IDS_INPUT_ERROR, text);
    FocusControl(controlId);
    return FALSE;
}

BOOL CUserPropertiesSIP::OnKillActive()
{
    // The checks below read members, not controls, so they follow the base class's own handling.
    // They stop at the first refusal, and FALSE keeps the page active.
    if (!CRecordPage::OnKillActive())
        return FALSE;
    const CString& id = m_values.SIPUserID;
    const CString& name = m_values.SIPUserName;
    if (!m_values.SIPLoginAllowed)
        return TRUE;
    if (id.IsEmpty())
        return Refuse(IDC_SIP_USER_ID, LoadText(IDS_SIP_ID_EMPTY));
    CString owner;
    // Without an installed check the ID is not tested for uniqueness.
    if (m_sipIdFree && !m_sipIdFree(id, m_pUser, &owner)) {
        CString text;
        text.FormatMessage(IDS_SIP_ID_TAKEN, id.GetString(), owner.GetString());
        return Refuse(IDC_SIP_USER_ID, text);
    }
    if (!IsAsciiNoSpaceNoAt(id))
        return Refuse(IDC_SIP_USER_ID, LoadText(IDS_SIP_ID_CHARS));
    // With mode 2 and server mode 0 the page can be left here with name and password empty.
    if (!AuthenticationInForce())
        return TRUE;
    // An empty name passes this test and is reported as missing below.
    if (!name.IsEmpty() && !IsAsciiNoAt(name))
        return Refuse(IDC_SIP_AUTH_NAME, LoadText(IDS_SIP_AUTH_NAME_CHARS));
    // A stored password counts as given.
    if (name.IsEmpty() || !m_password.Present())
        return Refuse(name.IsEmpty() ? IDC_SIP_AUTH_NAME : IDC_SIP_PASSWORD, LoadText(IDS_SIP_AUTH_MISSING));
    // Only a newly typed password needs confirming; with a stored one left alone, Typed is empty.
    if (!m_password.Typed.IsEmpty() && m_password.Confirm != m_password.Typed) {
        m_password.Confirm.Empty();
        UpdateData(FALSE);
        return Refuse(IDC_SIP_CONFIRM, LoadText(IDS_PASSWORD_MISMATCH));
    }
    return TRUE;
}

void CUserPropertiesSIP::OnSheetSaved()
{
    CRecordPage::OnSheetSaved();
    if (!m_pUser)
        return;
    m_password.TakeStored(m_pUser->SIPPassword, this, Cds(), IDC_SIP_PASSWORD, IDC_SIP_CONFIRM);
    // A page that was never shown has no window and so no controls to update.
    if (GetSafeHwnd())
        EnableControls();
}

int CUserPropertiesSIP::ControlOfList(const QString& field) const
{
    return field == QLatin1String("SIPPassword") ? IDC_SIP_PASSWORD : 0;
}
