/*
 * Shows and edits the member list of an administration profile on its property sheet. Adding and
 * removing go through the change list in m_changes first, and a row is added or deleted only when
 * that call succeeds. The rows carry the address of their change entry as item data, so the list
 * has to be filled again whenever the change list is loaded anew. Nothing is written to the store
 * from here; SetModified tells the sheet that there is something to apply.
 */
#include "directory/adminprofilepropmemberspage.h"

#include "console/controls/selectnewmembers.h"
#include "console/util/stringhelpers.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "store/accesscds.h"

namespace {
constexpr int UsersValueList = 0;
constexpr int SelectSeveral = 1;
} // namespace

BEGIN_MESSAGE_MAP(CAdminProfilePropMembersPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_MEMBER_ADD_ACCOUNTS, &CAdminProfilePropMembersPage::OnAddAccounts)
ON_BN_CLICKED(IDC_MEMBER_ADD_USERS, &CAdminProfilePropMembersPage::OnAddUsers)
ON_BN_CLICKED(IDC_MEMBER_REMOVE, &CAdminProfilePropMembersPage::OnRemove)
ON_NOTIFY(NM_CLICK, IDC_ADMIN_MEMBER_LIST, &CAdminProfilePropMembersPage::OnListChange)
ON_NOTIFY(NM_RCLICK, IDC_ADMIN_MEMBER_LIST, &CAdminProfilePropMembersPage::OnListChange)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ADMIN_MEMBER_LIST, &CAdminProfilePropMembersPage::OnListChange)
END_MESSAGE_MAP()

CAdminProfilePropMembersPage::CAdminProfilePropMembersPage(CAdminProfileMemberChanges* changes, CAccessCDS* access, bool isDefault)
    : CBasePropertyPage(IDD_ADMIN_PROFILE_MEMBERS), m_changes(changes), m_access(access), m_isDefault(isDefault)
{
}

BOOL CAdminProfilePropMembersPage::GetServerName(const wchar_t** out)
{
    // Without a store connection the answer is FALSE and out is left untouched.
    return m_access ? m_access->GetServerName(out) : FALSE;
}

void CAdminProfilePropMembersPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADMIN_MEMBER_LIST, m_list);
}

BOOL CAdminProfilePropMembersPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client;
    m_list.GetClientRect(&client);
    // The columns share the width equally but get at least 100 pixels each: a 500 pixel list gives
    // 250, a 150 pixel list gives 100 rather than 75.
    const int half = std::max(100, static_cast<int>(client.right - client.left) / 2);
    m_list.InsertColumn(0, LoadText(IDS_COLUMN_NAME).GetString(), LVCFMT_LEFT, half);
    m_list.InsertColumn(1, LoadText(IDS_COLUMN_MEMBER_KIND).GetString(), LVCFMT_LEFT, half);
    Fill();
    return result;
}

void CAdminProfilePropMembersPage::OnSheetSaved()
{
    // A page that was not opened yet has no window and no list control; OnInitDialog fills the
    // list when it is first shown.
    if (GetSafeHwnd())
        Fill();
}

void CAdminProfilePropMembersPage::Fill()
{
    m_list.DeleteAllItems();
    // The loop takes references because AddRow keeps the address of the entry; a copy would leave
    // the rows pointing at a dead local. Entries marked Remove stay in the change list but get no
    // row.
    for (AdminProfileMemberChange& c : m_changes->Changes())
        if (c.State != AdminProfileMemberChange::Remove)
            AddRow(&c);
    UpdateRemoveButton();
}

void CAdminProfilePropMembersPage::AddRow(AdminProfileMemberChange* entry)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), entry->Name.GetString());
    m_list.SetItemText(row, 1,
                       LoadText(entry->MemberKind == AdminProfileMemberChange::Account ? IDS_MEMBER_KIND_ACCOUNT : IDS_MEMBER_KIND_USER)
                           .GetString());
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(entry));
}

void CAdminProfilePropMembersPage::UpdateRemoveButton()
{
    // GetNextItem answers -1 when nothing is selected; the entry is then null and the button is
    // disabled.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    const auto* entry = row >= 0 ? reinterpret_cast<const AdminProfileMemberChange*>(m_list.GetItemData(row)) : nullptr;
    // The users of the default profile have nowhere to fall back to.
    const bool enabled = entry && !(entry->MemberKind == AdminProfileMemberChange::User && m_isDefault);
    if (CWnd* button = GetDlgItem(IDC_MEMBER_REMOVE))
        button->EnableWindow(enabled);
}

void CAdminProfilePropMembersPage::OnListChange(NMHDR*, LRESULT* result)
{
    UpdateRemoveButton();
    if (result)
        *result = 0;
}

void CAdminProfilePropMembersPage::OnAddAccounts()
{
    if (!m_picker.IsUsable() || !m_picker.Pick(GetSafeHwnd(), this, TRUE, TRUE))
        return;
    bool added = false;
    int pos = 0;
    CString name;
    while (m_picker.GetNext(pos, &name)) {
        KeepLastTwoPathParts(name);
        // Accounts are entered with id 0 and their shortened name, while users carry their store
        // id. A null answer means no entry came of it, so there is no row to add.
        if (AdminProfileMemberChange* entry = m_changes->AddMember(0, AdminProfileMemberChange::Account, name)) {
            AddRow(entry);
            added = true;
        }
    }
    if (added)
        SetModified(TRUE);
}

void CAdminProfilePropMembersPage::OnAddUsers()
{
    ValueListMap users;
    // If the users cannot be read, the method ends before the dialog opens and the page stays
    // unchanged.
    if (!m_access || !m_access->GetValueListMap(&users, UsersValueList))
        return;
    CArray<SelectionListElement> candidates;
    // Users who are members already are left out, so the dialog offers only those who can still be
    // added.
    for (const auto& [id, user] : users)
        if (!m_changes->IsMember(id, AdminProfileMemberChange::User, user.Text))
            candidates.Add(SelectionListElement{1, id, user.Text, CString(), user.Description, 0});
    CSelectNewMembers dialog(this, SelectSeveral);
    // The dialog gets only a pointer to the candidates, so the array has to live until DoModal
    // returns.
    dialog.m_pSource = &candidates;
    if (dialog.DoModal() != IDOK)
        return;
    bool added = false;
    for (INT_PTR i = 0; i < dialog.m_result.GetSize(); ++i) {
        const SelectionListElement& chosen = dialog.m_result[i];
        if (AdminProfileMemberChange* entry = m_changes->AddMember(chosen.ID, AdminProfileMemberChange::User, chosen.Name)) {
            AddRow(entry);
            added = true;
        }
    }
    if (added)
        SetModified(TRUE);
}

void CAdminProfilePropMembersPage::OnRemove()
{
    bool removed = false;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;) {
        auto* entry = reinterpret_cast<AdminProfileMemberChange*>(m_list.GetItemData(row));
        CString question;
        question.FormatMessage(IDS_ADMIN_MEMBER_REMOVE_CONFIRM, entry ? entry->Name.GetString() : L"");
        // The order of the conditions matters: a row without an entry asks nothing, and
        // RemoveMember runs only after a Yes. No is the default button.
        if (entry && MessageBox(question.GetString(), LoadText(IDS_ADMIN_MEMBER_REMOVE_CAPTION).GetString(),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES
            && m_changes->RemoveMember(entry)) {
            m_list.DeleteItem(row);
            removed = true;
            // The rows below have moved up by one, so the search resumes just before the deleted
            // place: after row 2 is deleted, the former row 3 is row 2 and is found by searching
            // from 1. For row 0 the start is -1, the top of the list.
            row = m_list.GetNextItem(row - 1, LVNI_SELECTED);
            continue;
        }
        row = m_list.GetNextItem(row, LVNI_SELECTED);
    }
    UpdateRemoveButton();
    if (removed)
        SetModified(TRUE);
}
