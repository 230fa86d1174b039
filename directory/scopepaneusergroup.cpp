/*
 * Shows one group as a folder of its member users and keeps the texts of its row in the parent's
 * list. The texts come either from the loaded groups view, which is quick and used at
 * construction, or from the group's own record after a save or refresh. Both reads also renew what
 * a later deletion compares with. The property pages share one sheet controller, which is made on
 * demand and calls back into Save. Deleting the group itself is passed to the parent node, while
 * removing members and pasting users are handled here.
 */
#include "directory/scopepaneusergroup.h"

#include "console/componentdata.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "console/userclip.h"
#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "directory/groupsheetdef.h"
#include "directory/scopepaneusergroups.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <climits>

namespace {
constexpr UINT GroupFolderKind = 1;
constexpr int RightGroupsChange = 4;
// The user clip record of the users lists: {size, kind, source, user ID} in 32-bit fields.
constexpr int ClipKindUser = 1;
// Four fields of 4 bytes make 16, the least size at which the user ID in the fourth field, index
// 3, can be read.
constexpr int ClipMinimumSize = 16;
} // namespace

const GUID& CScopePaneUserGroup::NodeType()
{
    static const GUID type = MakeGuid("ba3204c0-d3c3-11d3-87c5-0020afe006ea");
    return type;
}

CScopePaneUserGroup::CScopePaneUserGroup(int groupId, SnapinRootState* root, CPBXServer* server, BOOL everyone)
    : CUserFolder(root, server, GroupFolderKind, groupId), m_everyone(everyone)
{
    m_canHaveChildren = FALSE;
    // A starting text that stays only if the refresh below returns early, because there is no
    // store or the group is not in the view.
    m_callingType.LoadString(IDS_CALLING_TYPE_0);
    RefreshFromGroupView();
}

CScopePaneUserGroup::~CScopePaneUserGroup() = default;

CAccessCDS* CScopePaneUserGroup::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CScopePaneUserGroup::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RightGroupsChange);
}

void CScopePaneUserGroup::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

// Without a controller the update is dropped, so callers test SheetOpen() first and run the update
// themselves when it is false.
void CScopePaneUserGroup::WhenSheetClosed(std::function<void()> update)
{
    if (m_sheet)
        m_sheet->WhenClosed(std::move(update));
}

CString CScopePaneUserGroup::Cut(const CString& text, int buffer)
{
    // The buffer size counts the terminator: with 80, a text of 79 characters stays whole and one
    // of 80 is cut to 79.
    return text.GetLength() < buffer ? text : text.Left(buffer - 1);
}

CString CScopePaneUserGroup::NumbersText(const std::vector<CString>& numbers)
{
    CString text;
    for (const CString& n : numbers) {
        // The 3 covers the separator of two characters and the terminator. With 150 characters in
        // the text, 50 are left: a number of 46 fits (49 < 50), one of 47 ends the list. The test
        // is the same for the first number, though no separator precedes it.
        if (n.GetLength() + 3 >= NumbersLength - text.GetLength())
            break;
        if (!text.IsEmpty())
            text += L", ";
        text += n;
    }
    return text;
}

void CScopePaneUserGroup::RefreshFromGroupView()
{
    CAccessCDS* access = Access();
    if (!access)
        return;
    CString name, comment, numbers;
    int type = 0;
    ListedRow listed;
    // Any result but 0 leaves the former texts and the former read untouched.
    if (access->GetGroupViewRecord(GroupID(), &name, &comment, &numbers, &type, &listed) != 0)
        return;
    m_listed = std::move(listed);
    // The view row is now the read that a deletion compares with, so values from an earlier read
    // of the full record must not stay beside it.
    m_asRead.clear();
    m_name = Cut(name, NameLength);
    m_comment = Cut(comment, CommentLength);
    // A list too long for the buffer keeps 196 characters and gets three dots, 199 in all, which
    // leaves room for the terminator.
    m_numbers = numbers.GetLength() < NumbersLength ? numbers : numbers.Left(NumbersLength - 4) + L"...";
    const UINT typeText = CGroupCallingType::TextOfType(type);
    // A type without a text of its own shows as an empty column.
    m_callingType = typeText ? LoadText(typeText) : CString();
    m_displayName = m_name;
}

void CScopePaneUserGroup::RefreshFromGroup()
{
    CAccessCDS* access = Access();
    if (!access)
        return;
    BeginWaitCursor();
    GroupRecord* record = nullptr;
    if (access->GetGroup(GroupID(), &record) == 0 && record) {
        m_name = Cut(CString(record->Name), NameLength);
        m_comment = Cut(CString(record->Comment), CommentLength);
        const UINT typeText = CGroupCallingType::TextOfType(record->CallingType);
        m_callingType = typeText ? LoadText(typeText) : CString();
        std::vector<CString> numbers;
        for (int i = 0; i < record->NumberCount; ++i)
            numbers.emplace_back(record->Numbers[i].Number);
        m_numbers = NumbersText(numbers);
        m_everyone = record->IsEveryoneGroup;
        m_displayName = m_name;
        // Both parts are renewed together, so that a deletion compares with this read and not with
        // the one the node was built from.
        m_listed = record->Listed;
        m_asRead = record->AsRead.values;
        // The record belongs to this method once read. It is freed only here, after the texts and
        // numbers have been copied out of it.
        access->FreeGroupRecord(record);
    }
    EndWaitCursor();
}

// Only a user already in the list is updated; a row for anyone else does not make that user a
// member here. The result tells whether the list is on show, not whether the row was found.
BOOL CScopePaneUserGroup::UpdateUserRow(UserListRecord* row)
{
    if (row && FindUserItemById(row->UserID))
        AddOrUpdateUserItem(row);
    return m_resultPaneShown;
}

const GUID& CScopePaneUserGroup::GetNodeType()
{
    return NodeType();
}

void CScopePaneUserGroup::GetScopeImages(int* closedImage, int* openImage)
{
    if (closedImage)
        *closedImage = m_everyone ? IMG_EVERYONE_GROUP_CLOSED : IMG_GROUP_CLOSED;
    if (openImage)
        *openImage = m_everyone ? IMG_EVERYONE_GROUP_OPEN : IMG_GROUP_OPEN;
}

int CScopePaneUserGroup::GetScopeRowImage()
{
    return m_everyone ? IMG_EVERYONE_GROUP_ROW : IMG_GROUP_ROW;
}

void CScopePaneUserGroup::GetDisplayName(LPCWSTR* out)
{
    if (out)
        *out = m_name.GetString();
}

BOOL CScopePaneUserGroup::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    switch (column) {
    case 0: *text = m_name.GetString(); break;
    case 1: *text = m_comment.GetString(); break;
    case 2: *text = m_numbers.GetString(); break;
    case 3: *text = m_callingType.GetString(); break;
    default: *text = L"Out of Data"; break;
    }
    return TRUE;
}

UINT CScopePaneUserGroup::GetHelpId(LPARAM)
{
    return IDH_GROUP;
}

DWORD CScopePaneUserGroup::GetScopeVerbs()
{
    using namespace FolderFlags;
    return CanWrite() ? VerbProperties | VerbPaste | VerbDelete | VerbRefresh | DefaultProperties | DefaultRefresh
                      : VerbProperties | VerbRefresh | DefaultProperties | DefaultRefresh;
}

DWORD CScopePaneUserGroup::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    // While the sheet is open the members can only be copied, so the list offers no removal beside
    // the sheet's own editing of the group.
    if (SheetOpen())
        return VerbCopy;
    const bool write = CanWrite();
    if (item == static_cast<LPARAM>(-2))
        return write ? VerbDelete | VerbRefresh | VerbCopy : VerbCopy;
    return write ? VerbProperties | VerbDelete | VerbRefresh | VerbCopy | DefaultProperties : VerbProperties | VerbCopy | DefaultProperties;
}

UINT CScopePaneUserGroup::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access)
        return 0;
    // The node itself: its parent deletes groups.
    if (count == 1 && !items) {
        auto* parent = dynamic_cast<CScopePaneUserGroups*>(GetParent());
        // False keeps the parent from deleting this node while its own method is still running.
        return parent ? parent->DeleteGroups({this}, false) : 0;
    }
    if (count <= 0 || !items)
        return 0;
    CString question;
    if (count == 1) {
        const int userId = UserIdOf(items[0]);
        const wchar_t* name = userId >= 0 ? FindUserNameById(userId) : nullptr;
        question.FormatMessage(IDS_GROUP_MEMBER_REMOVE_ONE, name ? name : L"", m_name.GetString());
    } else {
        question.FormatMessage(IDS_GROUP_MEMBER_REMOVE_MANY, count, m_name.GetString());
    }
    if (!AskYesNoIdText(IDS_GROUP_MEMBER_REMOVE_CAPTION, question, TRUE))
        return 0;
    BeginWaitCursor();
    CGroupData group(access);
    const int loaded = group.Load(GroupID());
    CString firstName;
    int removed = 0;
    if (loaded == 0) {
        for (int i = 0; i < count; ++i) {
            // An item that stands for no user gives a negative ID; it is skipped, as is a user the
            // group does not remove.
            const int userId = UserIdOf(items[i]);
            if (userId < 0 || !group.RemoveMember(userId))
                continue;
            if (removed == 0)
                firstName = group.GetMemberName(userId);
            RemoveUserItem(userId, FALSE);
            ++removed;
        }
    }
    // A failed load is carried on as the result, so nothing is saved and the message below covers
    // both failures.
    const int saved = loaded == 0 ? group.Save() : loaded;
    EndWaitCursor();
    if (saved != 0) {
        CString text;
        text.FormatMessage(IDS_GROUP_MEMBER_REMOVE_FAILED, count == 1 ? firstName.GetString() : L"", m_name.GetString());
        text += L"\n" + access->GetLastErrorText();
        ShowMessageBox(text, LoadText(IDS_GROUP_MEMBER_REMOVE_CAPTION), count == 1 ? MB_ICONERROR : (MB_ICONERROR | MB_YESNOCANCEL));
    }
    return removed > 0 ? FolderFlags::DeleteItems : 0;
}

BOOL CScopePaneUserGroup::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    // The controller is made with the first page and kept in the node, so the other pages and
    // later openings share it.
    if (!m_sheet)
        m_sheet = std::make_unique<CSheetController>(this, MakeGroupSheetDef(this));
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CScopePaneUserGroup::OnPropertyChange(LPARAM param)
{
    // The node's own address marks a change from its group sheet; any other value is left to the
    // users list.
    if (param != reinterpret_cast<LPARAM>(this))
        return CUserFolder::OnPropertyChange(param);
    return m_sheet ? m_sheet->TakeRefresh() : 0;
}

SheetSaveResult CScopePaneUserGroup::Save(GroupSheetData& data)
{
    SheetSaveResult result;
    CAccessCDS* access = Access();
    if (!access)
        return result;
    // The group and its relations are one Apply (the sheet's transaction): a failure of either
    // stores nothing, and the pages keep what the administrator entered.
    BeginWaitCursor();
    // The relations are saved only if the group was, as the first failure ends the expression.
    const bool saved = data.group->Save() == 0 && data.relations->Save() == 0;
    EndWaitCursor();
    if (!saved) {
        CString text;
        text.FormatMessage(IDS_GROUP_SAVE_FAILED, m_name.GetString());
        result.failure = SheetMessage{IDS_APP_TITLE, 0, text + L"\n\n" + access->GetLastErrorText()};
        return result;
    }
    result.saved = true;
    result.refresh = FolderFlags::PropRefresh | FolderFlags::PropSortParent;
    // Runs later than this method, so data must still exist then. The group and relations are
    // brought up to date first, then the node's texts, and last the member list.
    result.stored = [this, &data] {
        data.group->AfterSave();
        BeginWaitCursor();
        data.relations->Reload();
        EndWaitCursor();
        RefreshFromGroup();
        ReloadUsers();
        return 0u;
    };
    return result;
}

UINT CScopePaneUserGroup::ReloadResultData(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    if (access) {
        BeginWaitCursor();
        // The relations are loaded before the group and its users are read again.
        access->LoadAllSignalRelations(TRUE);
        EndWaitCursor();
    }
    RefreshFromGroup();
    return CUserFolder::ReloadResultData(out);
}

UINT CScopePaneUserGroup::Paste(LPARAM, void* copy, BOOL queryOnly, LONG_PTR*)
{
    const auto* clip = static_cast<const int*>(copy);
    if (!clip || clip[0] < ClipMinimumSize || clip[1] != ClipKindUser)
        return 0;
    const int userId = clip[3];
    // The duplicate test below needs the member list, which may not have been loaded if the node
    // was never opened.
    if (!IsLoaded())
        ReloadUsers();
    if (FindUserItemById(userId))
        return 0;
    // A query ends here: it has learned that the user is not yet a member, and nothing has been
    // stored.
    if (queryOnly)
        return FolderFlags::PasteAccepted;
    CAccessCDS* access = Access();
    if (!access || !CanWrite())
        return 0;
    BeginWaitCursor();
    const int added = access->AddGroupMember(GroupID(), userId, INT_MIN);
    EndWaitCursor();
    if (added != 0) {
        CPBXServer* server = GetServer();
        ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_GROUP_NOTHING_STORED, server ? server->FindCachedUser(userId) : nullptr,
                                                              Name(), access->GetLastErrorText()));
        return 0;
    }
    return m_resultPaneShown ? FolderFlags::PasteAccepted | FolderFlags::PasteReselect : FolderFlags::PasteAccepted;
}
