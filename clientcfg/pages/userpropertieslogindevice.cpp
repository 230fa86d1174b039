/*
 * Edits which login device kinds a user may use, either an own choice or the server's setting.
 * Mask holds the user's flags: one bit for each of four kinds, plus MaskUseServer. UpdateControls
 * derives the whole page from Mask and ServerMask, and OnKillActive turns the controls back into
 * Mask for SaveUserData. The user named "conf" is shown with the server's kinds and cannot be
 * edited.
 */
#include "clientcfg/pages/userpropertieslogindevice.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesLoginDevice, CUserPropertyPage)
ON_BN_CLICKED(IDC_LOGIN_USE_SERVER, &CUserPropertiesLoginDevice::OnUseServerClicked)
ON_LBN_SELCHANGE(IDC_LOGIN_KINDS, &CUserPropertiesLoginDevice::OnKindSelected)
END_MESSAGE_MAP()

CUserPropertiesLoginDevice::CUserPropertiesLoginDevice() : CUserPropertyPage(IDD_LOGIN_DEVICE) {}

BOOL CUserPropertiesLoginDevice::SetData(CUserData* user, CAccessServer* access)
{
    return LoadUserData(user, access);
}

BOOL CUserPropertiesLoginDevice::SaveToUserData(CUserData* user)
{
    return SaveUserData(user);
}

BOOL CUserPropertiesLoginDevice::LoadUserData(CUserData* user, CAccessServer* access)
{
    m_pUser = user;
    m_pAccess = access;
    if (!user) return FALSE;
    LoadedMask = Mask = user->LoginDeviceType;
    if (auto* cds = dynamic_cast<CAccessCDS*>(access)) {
        ServerSettingsRecord settings;
        // ServerMask is replaced only if the settings were read; otherwise it keeps its earlier
        // value.
        if (cds->GetServerConfiguration(&settings, FALSE) == 0) ServerMask = settings.LoginDeviceType;
    }
    return TRUE;
}

BOOL CUserPropertiesLoginDevice::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    user->LoginDeviceType = Mask;
    return TRUE;
}

BOOL CUserPropertiesLoginDevice::IsConferenceUser() const
{
    return m_pUser && m_pUser->ShortName.CompareNoCase(L"conf") == 0;
}

BYTE CUserPropertiesLoginDevice::ListBits() const
{
    BYTE bits = 0;
    if (!m_ctlKinds.GetSafeHwnd()) return bits;
    // The list position is the index into KindBits: entries 0 and 2 ticked give KindBits[0] |
    // KindBits[2].
    for (int i = 0; i < 4; ++i)
        if (m_ctlKinds.GetCheck(i)) bits |= KindBits[i];
    return bits;
}

void CUserPropertiesLoginDevice::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOGIN_KINDS, m_ctlKinds);
}

BOOL CUserPropertiesLoginDevice::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    for (UINT i = 0; i < 4; ++i) {
        CString text;
        text.LoadString(LoginDevices::kKindTextFirst + i);
        // Entries are added in the order of KindBits, on which ListBits and UpdateControls rely.
        m_ctlKinds.AddString((CString(L"  ") + text).GetString());
    }
    m_ctlKinds.SetCurSel(0);
    // Selecting by code sends no LBN_SELCHANGE, so the description is filled by a direct call.
    OnKindSelected();
    UpdateControls();
    return TRUE;
}

void CUserPropertiesLoginDevice::UpdateControls()
{
    const BOOL conference = IsConferenceUser();
    const BOOL useServer = (Mask & MaskUseServer) || conference;
    // While the server's setting applies, the list shows the server's kinds and is disabled,
    // whatever kinds Mask holds.
    const BYTE shown = useServer ? ServerMask : Mask;
    CheckDlgButton(IDC_LOGIN_USE_SERVER, useServer ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 4; ++i) m_ctlKinds.SetCheck(i, (shown & KindBits[i]) ? 1 : 0);
    CString note;
    note.LoadString(conference ? IDS_LOGIN_NOTE_CONF : IDS_LOGIN_NOTE);
    SetDlgItemText(IDC_LOGIN_NOTE, note.GetString());
    const BOOL listOpen = !conference && !(Mask & MaskUseServer);
    EnableControl(IDC_LOGIN_STATIC4, !conference);
    EnableControl(IDC_LOGIN_USE_SERVER, !conference);
    for (int id : {IDC_LOGIN_KINDS, IDC_LOGIN_STATIC1, IDC_LOGIN_STATIC2, IDC_LOGIN_DESCRIPTION}) EnableControl(id, listOpen);
}

void CUserPropertiesLoginDevice::OnUseServerClicked()
{
    // Unticking takes over the ticks still in the list, which are the server's kinds, so the
    // user's own choice starts from them.
    if (IsDlgButtonChecked(IDC_LOGIN_USE_SERVER))
        Mask = static_cast<BYTE>(ServerMask | MaskUseServer);
    else
        Mask = ListBits();
    UpdateControls();
}

void CUserPropertiesLoginDevice::OnKindSelected()
{
    const int selected = m_ctlKinds.GetCurSel();
    CString text;
    if (selected >= 0 && selected < 4) text.LoadString(IDS_LOGIN_DESCRIPTION_FIRST + static_cast<UINT>(selected));
    SetDlgItemText(IDC_LOGIN_DESCRIPTION, text.GetString());
}

BOOL CUserPropertiesLoginDevice::OnKillActive()
{
    // For this user the server box is ticked even if the flag is not in Mask; reading the controls
    // would store a flag that was never set.
    if (IsConferenceUser()) {
        // Such a user keeps its flags.
        Mask = LoadedMask;
        Changed = FALSE;
        return TRUE;
    }
    if (!CUserPropertyPage::OnKillActive()) return FALSE;
    // With the server box ticked, only the flag is kept and the kind bits are dropped. Changed
    // compares the result with the mask as loaded, so a choice that was undone does not count.
    Mask = IsDlgButtonChecked(IDC_LOGIN_USE_SERVER) ? MaskUseServer : ListBits();
    Changed = Mask != LoadedMask;
    return TRUE;
}
