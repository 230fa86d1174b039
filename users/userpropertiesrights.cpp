#include "users/userpropertiesrights.h"

#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesRights, CUserPropertyPage)
ON_LBN_SELCHANGE(IDC_RIGHTS_LIST, &CUserPropertiesRights::OnSelectRow)
ON_CLBN_CHKCHANGE(IDC_RIGHTS_LIST, &CUserPropertiesRights::OnCheckRow)
ON_CBN_SELCHANGE(IDC_RIGHTS_PROFILE, &CUserPropertiesRights::OnSelectRightsProfile)
ON_CBN_SELCHANGE(IDC_RIGHTS_FEATURE_PROFILE, &CUserPropertiesRights::OnSelectFeatureProfile)
END_MESSAGE_MAP()

namespace {
struct Position {
    UINT row;
    UINT description;
    int CClientConfig::*item;
};
// Position 11 has no row.
constexpr Position kPositions[CUserPropertiesRights::Positions] = {
    {IDS_RIGHT_ROW_0, IDS_RIGHT_DESC_0, &CClientConfig::ClientItem90},
    {IDS_RIGHT_ROW_1, IDS_RIGHT_DESC_1, &CClientConfig::ClientItem50},
    {IDS_RIGHT_ROW_2, IDS_RIGHT_DESC_2, &CClientConfig::ClientItem68},
    {IDS_RIGHT_ROW_3, IDS_RIGHT_DESC_3, &CClientConfig::ClientItem66},
    {IDS_RIGHT_ROW_4, IDS_RIGHT_DESC_4, &CClientConfig::ClientItem88},
    {IDS_RIGHT_ROW_5, IDS_RIGHT_DESC_5, &CClientConfig::ClientItem87},
    {IDS_RIGHT_ROW_6, IDS_RIGHT_DESC_6, &CClientConfig::ClientItem89},
    {IDS_RIGHT_ROW_7, IDS_RIGHT_DESC_7, &CClientConfig::ClientItem23},
    {IDS_RIGHT_ROW_8, IDS_RIGHT_DESC_8, &CClientConfig::ClientItem22},
    {IDS_RIGHT_ROW_9, IDS_RIGHT_DESC_9, &CClientConfig::ClientItem56},
    {IDS_RIGHT_ROW_10, IDS_RIGHT_DESC_10, &CClientConfig::ClientItem101},
    {0, IDS_RIGHT_DESC_11, &CClientConfig::ClientItem103},
};
// The positions the write-back writes; 7, 8 and 9 reach the record when the page is left.
constexpr int kSavedPositions[] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
constexpr int kRightsProfileList = 3;
constexpr int kFeatureProfileList = 5;
} // namespace

CUserPropertiesRights::CUserPropertiesRights() : CUserPropertyPage(IDD_USER_RIGHTS)
{
    // The values before a user is loaded.
    m_flags = {1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0};
}

void CUserPropertiesRights::ApplyDependencies(std::array<int, Positions>& flags)
{
    if (!flags[0])
        flags[1] = 0;
    if (!flags[1])
        flags[2] = 0;
    if (!flags[7])
        flags[8] = 0;
}

void CUserPropertiesRights::ApplyRowChange(std::array<int, Positions>& flags, int row, int checked)
{
    if (row < 0 || row >= Rows)
        return;
    flags[row] = checked ? 1 : 0;
    switch (row) {
    case 0:
        if (!checked)
            flags[1] = flags[2] = 0;
        break;
    case 1:
        if (checked)
            flags[0] = 1;
        else
            flags[2] = 0;
        break;
    case 2:
        if (checked)
            flags[0] = flags[1] = 1;
        break;
    case 7:
        if (!checked)
            flags[8] = 0;
        break;
    case 8:
        if (checked)
            flags[7] = 1;
        break;
    default:
        break;
    }
}

BOOL CUserPropertiesRights::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    for (int i = 0; i < Positions; ++i)
        m_flags[i] = user->ClientConfig.*kPositions[i].item ? 1 : 0;
    ApplyDependencies(m_flags);
    m_nRightsProfileId = user->ProfileID;
    m_strRightsProfileName = user->ProfileName;
    m_nFeatureProfileId = user->FeatureProfileID;
    m_strFeatureProfileName = user->FeatureProfileName;
    return TRUE;
}

void CUserPropertiesRights::WriteFlags(CUserData* user) const
{
    for (int i = 0; i < Positions; ++i)
        user->ClientConfig.*kPositions[i].item = m_flags[i];
}

BOOL CUserPropertiesRights::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    for (int i : kSavedPositions)
        user->ClientConfig.*kPositions[i].item = m_flags[i];
    if (!m_flags[3])
        user->ClientConfig.ClientItem65 = 0;
    user->ProfileID = m_nRightsProfileId;
    user->ProfileName = m_strRightsProfileName;
    user->FeatureProfileID = m_nFeatureProfileId;
    user->FeatureProfileName = m_strFeatureProfileName;
    return TRUE;
}

void CUserPropertiesRights::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RIGHTS_LIST, m_ctlList);
    DDX_Control(pDX, IDC_RIGHTS_BUDDY, m_ctlBuddy);
    DDX_Control(pDX, IDC_RIGHTS_PROFILE, m_ctlRightsProfiles);
    DDX_Control(pDX, IDC_RIGHTS_FEATURE_PROFILE, m_ctlFeatureProfiles);
    DDX_Text(pDX, IDC_RIGHTS_DESCRIPTION, m_strDescription);
}

BOOL CUserPropertiesRights::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    m_ctlList.SetBuddyCheckBox(IDC_RIGHTS_BUDDY);
    m_ctlBuddy.SetBuddyList(&m_ctlList);
    for (int i = 0; i < Rows; ++i)
        m_ctlList.AddString((L" " + LoadText(kPositions[i].row)).GetString());
    ShowFlags();
    if (CAccessCDS* cds = Cds()) {
        if (cds->GetValueListMap(&m_rightsProfiles, kRightsProfileList))
            FillCombo(m_ctlRightsProfiles, m_rightsProfiles, m_nRightsProfileId);
        if (cds->GetValueListMap(&m_featureProfiles, kFeatureProfileList))
            FillCombo(m_ctlFeatureProfiles, m_featureProfiles, m_nFeatureProfileId);
    }
    OnSelectFeatureProfile();
    OnSelectRightsProfile();
    return TRUE;
}

void CUserPropertiesRights::ShowFlags()
{
    if (!Bound(m_ctlList))
        return;
    for (int i = 0; i < Rows && i < m_ctlList.GetCount(); ++i)
        m_ctlList.SetCheck(i, m_flags[i] ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CUserPropertiesRights::OnSetActive()
{
    // Another page may have changed the record.
    SetData(m_pUser, m_pAccess);
    ShowFlags();
    return CUserPropertyPage::OnSetActive();
}

void CUserPropertiesRights::OnSelectRow()
{
    const int row = m_ctlList.GetCurSel();
    if (row < 0 || row >= Rows)
        return;
    m_strDescription = LoadText(kPositions[row].description);
    UpdateData(FALSE);
}

void CUserPropertiesRights::OnCheckRow()
{
    const int row = m_ctlList.GetCurSel();
    if (row < 0 || row >= Rows)
        return;
    ApplyRowChange(m_flags, row, m_ctlList.GetCheck(row) == BST_CHECKED ? 1 : 0);
    ShowFlags();
}

CString CUserPropertiesRights::DescriptionOf(const ValueListMap& map, CComboBox& combo) const
{
    const int at = combo.GetCurSel();
    if (at == CB_ERR)
        return CString();
    const auto it = map.find(static_cast<int>(combo.GetItemData(at)));
    return it == map.end() ? CString() : it->second.Description;
}

void CUserPropertiesRights::OnSelectRightsProfile()
{
    const int at = m_ctlRightsProfiles.GetCurSel();
    if (at != CB_ERR)
        m_nRightsProfileId = static_cast<int>(m_ctlRightsProfiles.GetItemData(at));
    m_strDescription = DescriptionOf(m_rightsProfiles, m_ctlRightsProfiles);
    UpdateData(FALSE);
}

void CUserPropertiesRights::OnSelectFeatureProfile()
{
    m_strDescription = DescriptionOf(m_featureProfiles, m_ctlFeatureProfiles);
    UpdateData(FALSE);
}

BOOL CUserPropertiesRights::OnKillActive()
{
    UpdateData(TRUE);
    for (int i = 0; i < Rows && i < m_ctlList.GetCount(); ++i)
        m_flags[i] = m_ctlList.GetCheck(i) == BST_CHECKED ? 1 : 0;
    if (m_pUser)
        WriteFlags(m_pUser);
    // A combo without a selection keeps the stored profile.
    int at = m_ctlRightsProfiles.GetCurSel();
    if (at != CB_ERR) {
        m_nRightsProfileId = static_cast<int>(m_ctlRightsProfiles.GetItemData(at));
        if (const auto it = m_rightsProfiles.find(m_nRightsProfileId); it != m_rightsProfiles.end())
            m_strRightsProfileName = it->second.Text;
    }
    at = m_ctlFeatureProfiles.GetCurSel();
    if (at != CB_ERR) {
        m_nFeatureProfileId = static_cast<int>(m_ctlFeatureProfiles.GetItemData(at));
        if (const auto it = m_featureProfiles.find(m_nFeatureProfileId); it != m_featureProfiles.end())
            m_strFeatureProfileName = it->second.Text;
    }
    if (CAccessCDS* cds = Cds(); cds && m_pUser && m_pUser->UserID != 0 && m_nFeatureProfileId > 0) {
        int reached = 0;
        const BOOL answered = m_limitCheck ? m_limitCheck(m_nFeatureProfileId, m_pUser->UserID, &reached)
                                           : cds->CheckFeatureProfileUserLimit(m_nFeatureProfileId, m_pUser->UserID, &reached);
        if (answered && reached) {
            SheetBox().ShowError(IDS_APP_TITLE, IDS_FEATURE_PROFILE_FULL);
            m_ctlFeatureProfiles.SetFocus();
            return FALSE;
        }
    }
    return CUserPropertyPage::OnKillActive();
}
