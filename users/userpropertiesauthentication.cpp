/*
 * Edits how a user may log on: with listed Windows accounts, with a password of the user's own, or
 * both. SetData turns the stored SIDs into names and SaveToUserData turns a changed list back.
 * While the page is open the list box holds the accounts, and each saving exchange rebuilds
 * m_values.NTAccounts from it. The password lives apart in m_password, which knows the stored,
 * typed and confirmed text. OnKillActive checks accounts and password before the page is left.
 */
#include "users/userpropertiesauthentication.h"

#include "console/controls/accountnames.h"
#include "store/accesscds.h"
#include "users/editntaccount.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesAuthentication, CUserPropertyPage)
ON_BN_CLICKED(IDC_AUTH_ADD, &CUserPropertiesAuthentication::OnAdd)
ON_BN_CLICKED(IDC_AUTH_REMOVE, &CUserPropertiesAuthentication::OnRemove)
ON_LBN_SELCHANGE(IDC_AUTH_ACCOUNTS, &CUserPropertiesAuthentication::OnSelectAccount)
ON_BN_CLICKED(IDC_AUTH_WINDOWS, &CUserPropertiesAuthentication::OnLoginKindClicked)
ON_BN_CLICKED(IDC_AUTH_OWN, &CUserPropertiesAuthentication::OnLoginKindClicked)
ON_BN_CLICKED(IDC_AUTH_REMOVE_PASSWORD, &CUserPropertiesAuthentication::OnRemovePassword)
END_MESSAGE_MAP()

CUserPropertiesAuthentication::CUserPropertiesAuthentication() : CRecordPage(IDD_USER_AUTHENTICATION)
{
    using V = UserAuthenticationValues;
    // The page keeps the accounts' list itself and takes it with the other values.
    m_table.Check(IDC_AUTH_WINDOWS, &V::WindowsLoginAllowed, "WindowsLoginAllowed")
        .Carried(&V::NTAccounts, "NTAccounts")
        .Check(IDC_AUTH_OWN, &V::QuadrelLoginAllowed, "QuadrelLoginAllowed");
    DeclareDialogButtons({IDC_AUTH_ADD});
}

BOOL CUserPropertiesAuthentication::SetData(CUserData* user, CAccessServer* access)
{
    // A null access is accepted here; the accounts are then shown as their stored SIDs.
    if (!user)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    UserAuthenticationValues values;
    values.WindowsLoginAllowed = user->WindowsLoginAllowed ? TRUE : FALSE;
    values.QuadrelLoginAllowed = user->QuadrelLoginAllowed ? TRUE : FALSE;
    // Shown for orientation: SaveToUserData does not write the log-on name back.
    m_strLoginName = user->Name;
    m_password.Load(user->QuadrelPassword);
    std::vector<UserSIDAccountInfo> infos;
    for (const QString& sid : user->NTAccounts) {
        UserSIDAccountInfo info;
        info.SID = CString(sid);
        infos.push_back(info);
    }
    // One call resolves the whole list, and an empty list is not sent. An entry that does not
    // resolve keeps its place and shows its SID.
    const BOOL resolved = access && !infos.empty() && access->ResolveUserSIDAccounts(&infos);
    for (const UserSIDAccountInfo& info : infos)
        values.NTAccounts << (resolved && info.Resolved ? info.AccountName : info.SID).q();
    Load(values);
    return TRUE;
}

BOOL CUserPropertiesAuthentication::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserAuthenticationValues& values = m_values;
    user->WindowsLoginAllowed = values.WindowsLoginAllowed ? TRUE : FALSE;
    // The accounts go back as SIDs; a list nobody changed stays as stored.
    if (values.NTAccounts != m_loaded.NTAccounts) {
        // One change rebuilds the whole list, so every entry is converted again. An entry that
        // yields no SID goes back with the text shown.
        user->NTAccounts.clear();
        for (const QString& account : values.NTAccounts) {
            CString sid;
            AccountNameToSidString(&sid, CString(account).GetString());
            user->NTAccounts << (sid.IsEmpty() ? account : sid.q());
        }
    }
    user->QuadrelLoginAllowed = values.QuadrelLoginAllowed ? TRUE : FALSE;
    m_password.Save(user->QuadrelPassword);
    return TRUE;
}

void CUserPropertiesAuthentication::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AUTH_ACCOUNTS, m_ctlAccounts);
    DDX_Text(pDX, IDC_AUTH_LOGIN_NAME, m_strLoginName);
    DDX_Text(pDX, IDC_AUTH_PASSWORD, m_password.Typed);
    DDX_Text(pDX, IDC_AUTH_CONFIRM, m_password.Confirm);
    // The list box is read here but never filled, so UpdateData(FALSE) does not bring accounts
    // into it; OnInitDialog and AddToList put them there themselves.
    if (pDX->m_bSaveAndValidate) {
        QStringList accounts;
        for (int i = 0; i < m_ctlAccounts.GetCount(); ++i) {
            CString text;
            m_ctlAccounts.GetText(i, text);
            accounts << text.q();
        }
        m_values.NTAccounts = accounts;
    }
}

BOOL CUserPropertiesAuthentication::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    // The box must be filled before EnableControls runs: its UpdateData(TRUE) rebuilds NTAccounts
    // from the box, and an empty box would wipe the accounts.
    for (const QString& account : m_values.NTAccounts)
        m_ctlAccounts.AddString(CString(account).GetString());
    // A user who starts without accounts is not asked about it on leaving; the question is meant
    // for a list emptied in this dialog.
    if (m_values.NTAccounts.isEmpty())
        m_bQuestionDone = TRUE;
    m_password.ShowState(this, Cds(), IDC_AUTH_PASSWORD, IDC_AUTH_CONFIRM);
    UpdateData(FALSE);
    EnableControls();
    return TRUE;
}

void CUserPropertiesAuthentication::EnableControls()
{
    // The controls are taken first, so the enabling follows the boxes as they stand now and not as
    // last exchanged.
    UpdateData(TRUE);
    for (int id : {IDC_AUTH_WINDOWS_LABEL, IDC_AUTH_ACCOUNTS, IDC_AUTH_ADD})
        EnableControl(id, m_values.WindowsLoginAllowed);
    EnableControl(IDC_AUTH_REMOVE, m_values.WindowsLoginAllowed && m_ctlAccounts.GetCurSel() != LB_ERR);
    for (int id : {IDC_AUTH_LOGIN_NAME, IDC_AUTH_NAME_LABEL, IDC_AUTH_PASSWORD_LABEL, IDC_AUTH_PASSWORD,
                   IDC_AUTH_CONFIRM_LABEL, IDC_AUTH_CONFIRM})
        EnableControl(id, m_values.QuadrelLoginAllowed);
    // Independent of the log-on kind: a stored password can be removed even while the own log-on
    // is off.
    EnableControl(IDC_AUTH_REMOVE_PASSWORD, m_password.Stored());
}

void CUserPropertiesAuthentication::OnLoginKindClicked()
{
    EnableControls();
}

BOOL CUserPropertiesAuthentication::OnSetActive()
{
    CString name;
    if (QuerySiblings(SiblingNameQuery, &name)) {
        // The name may have changed on a sibling page since this one was last shown. The controls
        // are taken first so that a password already typed survives the UpdateData(FALSE).
        UpdateData(TRUE);
        m_strLoginName = name;
        UpdateData(FALSE);
    }
    return CRecordPage::OnSetActive();
}

void CUserPropertiesAuthentication::AddToList(const CString& name)
{
    // FindStringExact ignores case, so the text found is compared once more: a name that differs
    // only in capitals gets its own entry, an identical one is not added twice.
    int at = m_ctlAccounts.FindStringExact(-1, name.GetString());
    CString found;
    if (at != LB_ERR)
        m_ctlAccounts.GetText(at, found);
    if (at == LB_ERR || found != name) {
        at = m_ctlAccounts.AddString(name.GetString());
        // Selecting the new entry lets the EnableControls call that follows in the callers enable
        // Remove.
        m_ctlAccounts.SetCurSel(at);
    }
}

void CUserPropertiesAuthentication::AddAccount(const CString& name)
{
    if (GetSafeHwnd()) {
        UpdateData(TRUE);
        if (!m_values.WindowsLoginAllowed) {
            m_values.WindowsLoginAllowed = TRUE;
            // The tick must reach the check box before EnableControls reads the controls back, or
            // the value just set would be lost.
            UpdateData(FALSE);
        }
        AddToList(name);
        EnableControls();
        return;
    }
    // Without a window only the values change; OnInitDialog fills the list box from them later.
    m_values.WindowsLoginAllowed = TRUE;
    if (!m_values.NTAccounts.contains(name.q(), Qt::CaseInsensitive))
        m_values.NTAccounts << name.q();
}

void CUserPropertiesAuthentication::OnAdd()
{
    // The count tells whether anything was added: a cancelled dialog or an account already listed
    // does not mark the page modified.
    const int before = m_ctlAccounts.GetCount();
    if (!m_picker.IsUsable()) {
        CEditNTAccount dialog(this);
        dialog.m_pAccess = m_pAccess;
        if (dialog.DoModal() == IDOK && !dialog.m_strAccount.IsEmpty())
            AddToList(dialog.m_strAccount);
    } else if (m_picker.Pick(GetSafeHwnd(), nullptr, TRUE, FALSE)) {
        CString name;
        // All picked accounts are taken, not just the first; entries without a name are passed
        // over.
        for (int pos = 0; m_picker.GetNext(pos, &name); ++pos)
            if (!name.IsEmpty())
                AddToList(name);
    }
    if (m_ctlAccounts.GetCount() != before)
        SetModified(TRUE);
    EnableControls();
}

void CUserPropertiesAuthentication::OnRemove()
{
    const int at = m_ctlAccounts.GetCurSel();
    if (at != LB_ERR)
        m_ctlAccounts.DeleteString(at);
    EnableControls();
}

void CUserPropertiesAuthentication::OnSelectAccount()
{
    EnableControls();
}

void CUserPropertiesAuthentication::OnRemovePassword()
{
    // Changes only the page's password state. The record follows in SaveToUserData, so closing the
    // sheet without saving keeps the stored password.
    m_password.Remove();
    m_password.ShowState(this, Cds(), IDC_AUTH_PASSWORD, IDC_AUTH_CONFIRM);
    UpdateData(FALSE);
    EnableControls();
}

BOOL CUserPropertiesAuthentication::OnKillActive()
{
    BOOL result = CRecordPage::OnKillActive();
    if (!result)
        return FALSE;
    if (m_values.NTAccounts.isEmpty() && m_values.WindowsLoginAllowed && !m_bQuestionDone) {
        // Set before asking, so the question comes at most once whatever the answer. Yes keeps the
        // user on the page, no goes on to the password checks.
        m_bQuestionDone = TRUE;
        if (SheetBox().AskYesNo(IDS_USER_PROPERTIES_CAPTION, IDS_AUTH_NO_ACCOUNT, FALSE))
            return FALSE;
    }
    if (!m_values.QuadrelLoginAllowed)
        return TRUE;
    // A stored password counts as given; a new one must be typed twice alike.
    if (!m_password.Present()) {
        SheetBox().ShowInfo(IDS_USER_PROPERTIES_CAPTION, IDS_AUTH_PASSWORD_EMPTY);
        FocusControl(IDC_AUTH_PASSWORD);
        return FALSE;
    }
    // Nothing typed means the stored password stays, so no confirmation is needed.
    if (m_password.Typed.IsEmpty())
        return TRUE;
    if (m_password.Confirm.IsEmpty()) {
        SheetBox().ShowInfo(IDS_USER_PROPERTIES_CAPTION, IDS_AUTH_CONFIRM_EMPTY);
        FocusControl(IDC_AUTH_CONFIRM);
        return FALSE;
    }
    if (m_password.Confirm != m_password.Typed) {
        SheetBox().ShowInfo(IDS_USER_PROPERTIES_CAPTION, IDS_PASSWORD_MISMATCH);
        // Only the confirmation is emptied; the typed password stays, so the user repeats just the
        // second entry.
        m_password.Confirm.Empty();
        UpdateData(FALSE);
        FocusControl(IDC_AUTH_CONFIRM);
        return FALSE;
    }
    return TRUE;
}

void CUserPropertiesAuthentication::OnSheetSaved()
{
    CRecordPage::OnSheetSaved();
    if (!m_pUser)
        return;
    // The page can stay open after a save, so it takes over the record's password as the stored
    // one and sets the Remove button to match.
    m_password.TakeStored(m_pUser->QuadrelPassword, this, Cds(), IDC_AUTH_PASSWORD, IDC_AUTH_CONFIRM);
    if (GetSafeHwnd())
        EnableControl(IDC_AUTH_REMOVE_PASSWORD, m_password.Stored());
}

int CUserPropertiesAuthentication::ControlOfList(const QString& field) const
{
    // The password is exchanged by hand and has no entry in m_table, so its field name is matched
    // to a control here; other fields get 0.
    return field == QLatin1String("QuadrelPassword") ? IDC_AUTH_PASSWORD : 0;
}
