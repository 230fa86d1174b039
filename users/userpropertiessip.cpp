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

CUserPropertiesSIP::CUserPropertiesSIP() : CUserPropertyPage(IDD_USER_SIP) {}

int CUserPropertiesSIP::IndexOfMode(int mode)
{
    return mode == 0 ? 1 : mode == 1 ? 2 : 0;
}

int CUserPropertiesSIP::ModeOfIndex(int index)
{
    return index == 1 ? 0 : index == 2 ? 1 : 2;
}

BOOL CUserPropertiesSIP::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_bAllowed = user->SIPLoginAllowed ? TRUE : FALSE;
    m_strUserId = user->SIPUserID;
    m_nModeIndex = IndexOfMode(user->SIPAuthMode);
    m_strAuthName = user->SIPUserName;
    m_password.Load(user->SIPPassword);
    ServerSettingsRecord settings;
    if (CAccessCDS* cds = Cds(); cds && cds->GetServerConfiguration(&settings, FALSE) == 0)
        m_nServerMode = settings.SIPAuthMode;
    return TRUE;
}

BOOL CUserPropertiesSIP::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    user->SIPLoginAllowed = m_bAllowed ? TRUE : FALSE;
    user->SIPAuthMode = ModeOfIndex(m_nModeIndex);
    user->SIPUserID = m_strUserId;
    user->SIPUserName = m_strAuthName;
    m_password.Save(user->SIPPassword);
    return TRUE;
}

void CUserPropertiesSIP::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIP_MODE, m_ctlMode);
    DDX_Check(pDX, IDC_SIP_ALLOWED, m_bAllowed);
    DDX_CBIndex(pDX, IDC_SIP_MODE, m_nModeIndex);
    DDX_Text(pDX, IDC_SIP_USER_ID, m_strUserId);
    DDV_MaxChars(pDX, m_strUserId, TextLimit);
    DDX_Text(pDX, IDC_SIP_AUTH_NAME, m_strAuthName);
    DDV_MaxChars(pDX, m_strAuthName, TextLimit);
    DDX_Text(pDX, IDC_SIP_PASSWORD, m_password.Typed);
    DDX_Text(pDX, IDC_SIP_CONFIRM, m_password.Confirm);
}

BOOL CUserPropertiesSIP::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    for (UINT id : {IDS_SIP_MODE_SERVER, IDS_SIP_MODE_NONE, IDS_SIP_MODE_AUTH})
        m_ctlMode.AddString(LoadText(id).GetString());
    UpdateData(FALSE);
    m_password.ShowState(this, Cds(), IDC_SIP_PASSWORD, IDC_SIP_CONFIRM);
    EnableControls();
    return TRUE;
}

void CUserPropertiesSIP::EnableControls()
{
    EnableControl(IDC_SIP_USER_ID, m_bAllowed);
    EnableControl(IDC_SIP_MODE, m_bAllowed);
    for (int id : {IDC_SIP_AUTH_NAME, IDC_SIP_PASSWORD, IDC_SIP_CONFIRM})
        EnableControl(id, m_bAllowed && m_nModeIndex != 1);
    EnableControl(IDC_SIP_REMOVE_PASSWORD, m_bAllowed && m_nModeIndex != 1 && m_password.Stored());
}

void CUserPropertiesSIP::OnStateChanged()
{
    UpdateData(TRUE);
    EnableControls();
}

void CUserPropertiesSIP::OnRemovePassword()
{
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
    if (!CUserPropertyPage::OnKillActive())
        return FALSE;
    if (!m_bAllowed)
        return TRUE;
    if (m_strUserId.IsEmpty())
        return Refuse(IDC_SIP_USER_ID, LoadText(IDS_SIP_ID_EMPTY));
    CString owner;
    if (m_sipIdFree && !m_sipIdFree(m_strUserId, m_pUser, &owner)) {
        CString text;
        text.FormatMessage(IDS_SIP_ID_TAKEN, m_strUserId.GetString(), owner.GetString());
        return Refuse(IDC_SIP_USER_ID, text);
    }
    if (!IsAsciiNoSpaceNoAt(m_strUserId))
        return Refuse(IDC_SIP_USER_ID, LoadText(IDS_SIP_ID_CHARS));
    if (!AuthenticationInForce())
        return TRUE;
    if (!m_strAuthName.IsEmpty() && !IsAsciiNoAt(m_strAuthName))
        return Refuse(IDC_SIP_AUTH_NAME, LoadText(IDS_SIP_AUTH_NAME_CHARS));
    // A stored password counts as given.
    if (m_strAuthName.IsEmpty() || !m_password.Present())
        return Refuse(m_strAuthName.IsEmpty() ? IDC_SIP_AUTH_NAME : IDC_SIP_PASSWORD, LoadText(IDS_SIP_AUTH_MISSING));
    if (!m_password.Typed.IsEmpty() && m_password.Confirm != m_password.Typed) {
        m_password.Confirm.Empty();
        UpdateData(FALSE);
        return Refuse(IDC_SIP_CONFIRM, LoadText(IDS_PASSWORD_MISMATCH));
    }
    return TRUE;
}
