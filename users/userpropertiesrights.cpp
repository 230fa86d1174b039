/*
 * Edits a user's permission flags and the choice of rights profile and feature profile. One table,
 * kPositions, ties each flag's list row to its description, its item in the client configuration
 * and its page value, and the loops run over it. TakeFlags brings the flags from the record into
 * m_values, and a click passes through ApplyRowChange so that dependent flags stay consistent.
 * Leaving the page writes the flags into the record, where OnSetActive reads them again;
 * SaveToUserData writes its own set of positions and the profiles.
 */
#include "users/userpropertiesrights.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/checklistbox.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <tuple>
#include <utility>

BEGIN_MESSAGE_MAP(CUserPropertiesRights, CUserPropertyPage)
ON_LBN_SELCHANGE(IDC_RIGHTS_LIST, &CUserPropertiesRights::OnSelectRow)
ON_CLBN_CHKCHANGE(IDC_RIGHTS_LIST, &CUserPropertiesRights::OnCheckRow)
ON_CBN_SELCHANGE(IDC_RIGHTS_PROFILE, &CUserPropertiesRights::OnSelectRightsProfile)
ON_CBN_SELCHANGE(IDC_RIGHTS_FEATURE_PROFILE, &CUserPropertiesRights::OnSelectFeatureProfile)
END_MESSAGE_MAP()

namespace {
// The two member pointers let one loop copy a flag between record and page without naming it.
struct Position {
    UINT row;
    UINT description;
    int CClientConfig::*item;
    int UserRightsValues::*value;
    const char* name;
};
// Builds three entries from one number, so they cannot differ: 90 gives ClientItem90 of the
// configuration, ClientItem90 of the page values and the name "ClientItem90". The order of the
// table is the order of the list rows, and the dependency rules and kSavedPositions use its
// indexes, so a position put in between shifts them all.
#define QUADREL_RIGHT(n) &CClientConfig::ClientItem##n, &UserRightsValues::ClientItem##n, "ClientItem" #n
// Position 11 has no row.
constexpr Position kPositions[CUserPropertiesRights::Positions] = {
    {IDS_RIGHT_ROW_0, IDS_RIGHT_DESC_0, QUADREL_RIGHT(90)},   {IDS_RIGHT_ROW_1, IDS_RIGHT_DESC_1, QUADREL_RIGHT(50)},
    {IDS_RIGHT_ROW_2, IDS_RIGHT_DESC_2, QUADREL_RIGHT(68)},   {IDS_RIGHT_ROW_3, IDS_RIGHT_DESC_3, QUADREL_RIGHT(66)},
    {IDS_RIGHT_ROW_4, IDS_RIGHT_DESC_4, QUADREL_RIGHT(88)},   {IDS_RIGHT_ROW_5, IDS_RIGHT_DESC_5, QUADREL_RIGHT(87)},
    {IDS_RIGHT_ROW_6, IDS_RIGHT_DESC_6, QUADREL_RIGHT(89)},   {IDS_RIGHT_ROW_7, IDS_RIGHT_DESC_7, QUADREL_RIGHT(23)},
    {IDS_RIGHT_ROW_8, IDS_RIGHT_DESC_8, QUADREL_RIGHT(22)},   {IDS_RIGHT_ROW_9, IDS_RIGHT_DESC_9, QUADREL_RIGHT(56)},
    {IDS_RIGHT_ROW_10, IDS_RIGHT_DESC_10, QUADREL_RIGHT(101)}, {0, IDS_RIGHT_DESC_11, QUADREL_RIGHT(103)},
};
#undef QUADREL_RIGHT
// The positions the write-back writes; 7, 8 and 9 reach the record when the page is left.
constexpr int kSavedPositions[] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
constexpr int kRightsPageRightsProfileList = 3;
constexpr int kRightsPageFeatureProfileList = 5;

// One row's check of the permission list; a row the list does not hold yet keeps the value.
template <int Row>
void DDX_RightsRow(CDataExchange* pDX, int id, int& value)
{
    // The row is a template argument because the exchange function receives only the control and
    // the value. During the first exchange the list is still empty, and the count check below then
    // keeps the loaded value.
    pDX->PrepareCtrl(id);
    CCheckListBox list;
    if (!list.Attach(pDX->m_pDlgWnd->GetDlgItemWidget(id)))
        return;
    if (Row < list.GetCount()) {
        if (pDX->m_bSaveAndValidate)
            value = list.GetCheck(Row) == BST_CHECKED ? 1 : 0;
        else
            list.SetCheck(Row, value ? BST_CHECKED : BST_UNCHECKED);
    }
    // Lets go of the control before the local wrapper ends, as the wrapper does not own it.
    list.Detach();
}

// Binds one field for each row, all to the same list control, each with an exchange function of
// its own.
template <int... Rows>
void BindRows(CRecordBinding<UserRightsValues>& table, std::integer_sequence<int, Rows...>)
{
    (table.Field<int>(IDC_RIGHTS_LIST, kPositions[Rows].value, kPositions[Rows].name, &DDX_RightsRow<Rows>), ...);
}
} // namespace

CUserPropertiesRights::CUserPropertiesRights() : CRecordPage(IDD_USER_RIGHTS)
{
    BindRows(m_table, std::make_integer_sequence<int, Rows>());
    // The position after the last row has no check box, so its value is carried along without a
    // control.
    m_table.Carried(kPositions[Rows].value, kPositions[Rows].name)
        .Field<int>(IDC_RIGHTS_PROFILE, &UserRightsValues::ProfileID, "ProfileID", &DDX_CBItemDataKeep)
        .Field<int>(IDC_RIGHTS_FEATURE_PROFILE, &UserRightsValues::FeatureProfileID, "FeatureProfileID", &DDX_CBItemDataKeep);
}

// Gives the flags as an array, so that the dependency rules can work by position; SetFlags is the
// way back.
std::array<int, CUserPropertiesRights::Positions> CUserPropertiesRights::Flags() const
{
    std::array<int, Positions> flags{};
    for (int i = 0; i < Positions; ++i)
        flags[i] = m_values.*kPositions[i].value;
    return flags;
}

void CUserPropertiesRights::SetFlags(const std::array<int, Positions>& flags)
{
    for (int i = 0; i < Positions; ++i)
        m_values.*kPositions[i].value = flags[i];
}

// Clears flags whose base is off, and the order matters: with 0 off and 1 and 2 on, the first test
// clears 1 and the second then clears 2. Position 8 hangs on 7 in the same way.
void CUserPropertiesRights::ApplyDependencies(std::array<int, Positions>& flags)
{
    if (!flags[0])
        flags[1] = 0;
    if (!flags[1])
        flags[2] = 0;
    if (!flags[7])
        flags[8] = 0;
}

// Unlike ApplyDependencies, this also works upwards. Checking 2 with everything off sets 0, 1 and
// 2; unchecking 1 clears 2 but leaves 0; checking 8 sets 7. A row outside the list changes
// nothing.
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

// Any stored value other than 0 counts as 1. A stored combination that breaks the dependencies is
// corrected in the page's values only; the record gets it when they are written back.
void CUserPropertiesRights::TakeFlags(const CUserData& user)
{
    std::array<int, Positions> flags{};
    for (int i = 0; i < Positions; ++i)
        flags[i] = user.ClientConfig.*kPositions[i].item ? 1 : 0;
    ApplyDependencies(flags);
    SetFlags(flags);
}

// An access object is required here, not just the record.
BOOL CUserPropertiesRights::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    TakeFlags(*user);
    m_values.ProfileID = user->ProfileID;
    m_values.FeatureProfileID = user->FeatureProfileID;
    const UserRightsValues values = m_values;
    Load(values);
    return TRUE;
}

// Writes every position, including 7, 8 and 9, which SaveToUserData leaves out.
void CUserPropertiesRights::WriteFlags(CUserData* user) const
{
    for (int i = 0; i < Positions; ++i)
        user->ClientConfig.*kPositions[i].item = m_values.*kPositions[i].value;
}

BOOL CUserPropertiesRights::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserRightsValues& values = m_values;
    for (int i : kSavedPositions)
        user->ClientConfig.*kPositions[i].item = values.*kPositions[i].value;
    // ClientItem65 has no position in the table; it is cleared whenever ClientItem66, position 3,
    // is off.
    if (!values.ClientItem66)
        user->ClientConfig.ClientItem65 = 0;
    // A profile the list names gets its name with it; one it does not know keeps the stored name.
    for (auto [id, name, stored, map] : {std::tuple{values.ProfileID, &user->ProfileName, &user->ProfileID, &m_rightsProfiles},
                                         std::tuple{values.FeatureProfileID, &user->FeatureProfileName, &user->FeatureProfileID,
                                                    &m_featureProfiles}}) {
        // The comparison needs the old id, so the id is stored after it. Going from profile 4 to a
        // listed 7 takes the name of 7; with 7 not in the map, only the id changes. The maps are
        // filled in OnInitDialog, so a page never opened keeps both names.
        if (const auto it = map->find(id); it != map->end() && id != *stored)
            *name = it->second.Text;
        *stored = id;
    }
    return TRUE;
}

void CUserPropertiesRights::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RIGHTS_LIST, m_ctlList);
    DDX_Control(pDX, IDC_RIGHTS_BUDDY, m_ctlBuddy);
    DDX_Control(pDX, IDC_RIGHTS_PROFILE, m_ctlRightsProfiles);
    DDX_Control(pDX, IDC_RIGHTS_FEATURE_PROFILE, m_ctlFeatureProfiles);
}

BOOL CUserPropertiesRights::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    // List and check box are linked in both directions.
    m_ctlList.SetBuddyCheckBox(IDC_RIGHTS_BUDDY);
    m_ctlBuddy.SetBuddyList(&m_ctlList);
    for (int i = 0; i < Rows; ++i)
        m_ctlList.AddString((L" " + LoadText(kPositions[i].row)).GetString());
    if (CAccessCDS* cds = Cds()) {
        // A list that cannot be read leaves its combo box unfilled, and the page opens all the
        // same.
        if (cds->GetValueListMap(&m_rightsProfiles, kRightsPageRightsProfileList))
            FillCombo(m_ctlRightsProfiles, m_rightsProfiles, -1);
        if (cds->GetValueListMap(&m_featureProfiles, kRightsPageFeatureProfileList))
            FillCombo(m_ctlFeatureProfiles, m_featureProfiles, -1);
    }
    ShowNone(m_ctlRightsProfiles, m_values.ProfileID);
    ShowNone(m_ctlFeatureProfiles, m_values.FeatureProfileID);
    // The rows and lists are there now: they show the user's values.
    Refill();
    // Both calls write the same description text, so the rights profile's description is the one
    // left standing.
    OnSelectFeatureProfile();
    OnSelectRightsProfile();
    return TRUE;
}

BOOL CUserPropertiesRights::OnSetActive()
{
    // Another page may have changed the permissions in the record.
    if (m_pUser) {
        // Replaces the page's flags with the record's. Clicks made here earlier survive because
        // OnKillActive put them into the record.
        TakeFlags(*m_pUser);
        Refill();
    }
    return CRecordPage::OnSetActive();
}

void CUserPropertiesRights::ShowDescription(const CString& text)
{
    if (GetSafeHwnd())
        SetDlgItemText(IDC_RIGHTS_DESCRIPTION, text.GetString());
}

void CUserPropertiesRights::OnSelectRow()
{
    const int row = m_ctlList.GetCurSel();
    if (row < 0 || row >= Rows)
        return;
    ShowDescription(LoadText(kPositions[row].description));
}

// Takes the current selection as the row that was clicked. The change stays in m_values until the
// page is left or saved.
void CUserPropertiesRights::OnCheckRow()
{
    const int row = m_ctlList.GetCurSel();
    if (row < 0 || row >= Rows)
        return;
    std::array<int, Positions> flags = Flags();
    ApplyRowChange(flags, row, m_ctlList.GetCheck(row) == BST_CHECKED ? 1 : 0);
    SetFlags(flags);
    // One click can change up to three rows, so all of them are set again.
    for (int i = 0; i < Rows && i < m_ctlList.GetCount(); ++i)
        m_ctlList.SetCheck(i, flags[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Empty without a selection or for an id the map does not hold, which blanks the description.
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
    ShowDescription(DescriptionOf(m_rightsProfiles, m_ctlRightsProfiles));
}

void CUserPropertiesRights::OnSelectFeatureProfile()
{
    ShowDescription(DescriptionOf(m_featureProfiles, m_ctlFeatureProfiles));
}

BOOL CUserPropertiesRights::OnKillActive()
{
    UpdateData(TRUE);
    // Happens before the limit check, so the record holds the flags even when the page then
    // refuses to be left.
    if (m_pUser)
        WriteFlags(m_pUser);
    const int featureProfile = m_values.FeatureProfileID;
    // The limit is asked only for a user whose id is not 0 and a profile id above 0.
    if (CAccessCDS* cds = Cds(); cds && m_pUser && m_pUser->UserID != 0 && featureProfile > 0) {
        int reached = 0;
        // A limit check set on the page takes the place of the store's own.
        const BOOL answered = m_limitCheck ? m_limitCheck(featureProfile, m_pUser->UserID, &reached)
                                           : cds->CheckFeatureProfileUserLimit(featureProfile, m_pUser->UserID, &reached);
        // Only an answer that the limit is reached keeps the page active; a question without an
        // answer lets the user go on.
        if (answered && reached) {
            SheetBox().ShowError(IDS_APP_TITLE, IDS_FEATURE_PROFILE_FULL);
            m_ctlFeatureProfiles.SetFocus();
            return FALSE;
        }
    }
    return CRecordPage::OnKillActive();
}
