/*
 * Keeps the group nodes of a server in step with the store. CreateChildren builds them sorted by
 * name, NewGroup adds one after the wizard has stored it, and ReloadResultData removes, updates
 * and adds nodes by comparing group IDs. DeleteGroups serves both the list, where it also removes
 * the nodes, and a group node that asks for its own deletion. List records read from the store
 * belong to the caller and are freed once their values are taken. A group whose property sheet is
 * open is neither deleted nor changed under the user's hands.
 */
#include "directory/scopepaneusergroups.h"

#include "console/util/stringhelpers.h"
#include "console/componentdata.h"
#include "console/coreids.h"
#include "console/coreimages.h"
#include "console/pbxserver.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "console/wizardwrite.h"
#include "directory/directoryids.h"
#include "directory/newgroupwizard.h"
#include "directory/scopepaneusergroup.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <unordered_map>

namespace {
constexpr DWORD ToolbarNewGroup = 0x10;
// Has the same value as RightGroupsChange in scopepaneusergroup.cpp; the two must stay equal, or
// this node and its groups would offer changes under different rights.
constexpr int GroupsRightChange = 4;
} // namespace

const CNodeKind& CScopePaneUserGroups::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f6bc6359-dd58-409f-b1a9-e391946f8014"),
                                .nameId = IDS_GROUPS,
                                .closedImage = kFolderClosedImage,
                                .openImage = kFolderOpenImage,
                                .rowImage = kFolderRowImage,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_CALLING_TYPE, 200}},
                                .childKinds = {CScopePaneUserGroup::NodeType()},
                                .serverSlot = CPBXServer::SlotGroups,
                                .createServerChild = &MakeServerChild<CScopePaneUserGroups>};
    return kind;
}

CScopePaneUserGroups::CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    m_canHaveChildren = TRUE;
}

CAccessCDS* CScopePaneUserGroups::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CScopePaneUserGroups::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(GroupsRightChange);
}

BOOL CScopePaneUserGroups::GetScopeRowText(int column, LPCWSTR* text)
{
    // Only the name column has a text for this node.
    return column == 0 ? CServerChildFolder::GetScopeRowText(column, text) : FALSE;
}

// Places the node before the first group whose name sorts after its own, ignoring case. Equal
// names do not count as later: a new "sales" beside "Alpha", "Sales" and "Support" goes between
// the last two. The node's name must be set before the call, which the group's constructor does
// from the groups view. When no place is found, or inserting there fails for each candidate, the
// node goes to the end.
void CScopePaneUserGroups::InsertChildSorted(CScopePaneUserGroup* node, FolderInsertion* out)
{
    for (CFolder* child : m_children) {
        auto* group = dynamic_cast<CScopePaneUserGroup*>(child);
        if (group && group != node && group->Name().CompareNoCase(node->Name()) > 0 && InsertChild(node, child)) {
            // The console needs the same position: 1 with the neighbour that follows, or 0 without
            // a neighbour for the end.
            if (out)
                *out = FolderInsertion{node, 1, child};
            return;
        }
    }
    AddChild(node);
    if (out)
        *out = FolderInsertion{node, 0, nullptr};
}

void CScopePaneUserGroups::CreateChildren()
{
    CServerChildFolder::CreateChildren();
    CAccessCDS* access = Access();
    if (!access)
        return;
    BeginWaitCursor();
    GroupListRecord* row = nullptr;
    for (BOOL more = access->GetFirstGroup(&row); more; more = access->GetNextGroup(&row)) {
        auto* node = new CScopePaneUserGroup(row->GroupID, m_root, m_server, row->IsEveryoneGroup);
        node->m_rowCut = row->Cut;
        InsertChildSorted(node, nullptr);
        // The node has copied what it needs, so the record can go before the next one is read into
        // the same pointer.
        access->FreeGroupListRecord(row);
        row = nullptr;
    }
    EndWaitCursor();
}

BOOL CScopePaneUserGroups::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // Offers one entry, and only on the node itself, not on its items.
    if (item != 0 || index != 0 || !text || !statusText || !command || !flags)
        return FALSE;
    // The texts are loaded into members because the caller receives pointers that are used after
    // this method returns.
    m_menuText.LoadString(IDS_GROUP_NEW);
    m_menuStatus.LoadString(IDS_GROUP_NEW_STATUS);
    *text = m_menuText.GetString();
    *statusText = m_menuStatus.GetString();
    *command = IDS_GROUP_NEW;
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

UINT CScopePaneUserGroups::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    // The base sees every command first, but its result is used only when the command is not a new
    // group. The right is tested again here and does not rest on the greyed menu entry.
    const UINT flags = CServerChildFolder::OnCommand(item, command, out);
    if (command == IDS_GROUP_NEW && Access() && CanWrite())
        return NewGroup(out);
    return flags;
}

UINT CScopePaneUserGroups::NewGroup(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    // Filled by StoreNewGroup inside the wizard and owned by this method, which frees it after the
    // node is made.
    NewGroupValues values;
    GroupListRecord* created = nullptr;
    // Finish stores the group while the wizard is open: a refusal leaves the input there.
    if (!RunNewGroupWizard(access, &values, [&](NewGroupValues& v) { return StoreNewGroup(v, &created); }))
        return 0;
    UINT result = 0;
    const int groupId = created ? created->GroupID : 0;
    // If the children do not exist yet, no node is added: CreateChildren will read the new group
    // along with the others.
    if (m_childrenCreated && created) {
        auto* node = new CScopePaneUserGroup(groupId, m_root, m_server, created->IsEveryoneGroup);
        FolderInsertion where;
        InsertChildSorted(node, &where);
        if (out)
            *out = where;
        result = FolderFlags::CmdInsertChild;
    }
    access->FreeGroupListRecord(created);
    return result;
}

// Runs as the wizard's finish step. It returns true with the stored group's list record in
// created, or false after a message, which leaves the wizard open for another try.
bool CScopePaneUserGroups::StoreNewGroup(const NewGroupValues& values, GroupListRecord** created)
{
    CAccessCDS* access = Access();
    // A number the group's record cannot hold is refused rather than cut.
    constexpr int NumberCapacity = static_cast<int>(std::size(GroupNumberItem{}.Number)) - 1;
    for (const CString* number : {&values.InternalNumber, &values.PublicNumber})
        if (number->GetLength() > NumberCapacity) {
            CString text;
            text.FormatMessage(IDS_GROUP_NUMBER_TOO_LONG, number->GetString(), NumberCapacity);
            ShowErrorIdText(IDS_APP_TITLE, text);
            return false;
        }
    std::vector<GroupNumberItem> numbers;
    if (!values.InternalNumber.IsEmpty()) {
        // Zeroed first, so that fields not set here hold no stray values.
        GroupNumberItem internal{};
        std::wcsncpy(internal.Number, values.InternalNumber.GetString(), 39);
        internal.IsInternal = 1;
        internal.Hide = values.Visible ? 0 : 1;
        numbers.push_back(internal);
        if (!values.PublicNumber.IsEmpty()) {
            GroupNumberItem pub{};
            std::wcsncpy(pub.Number, values.PublicNumber.GetString(), 39);
            numbers.push_back(pub);
        }
    }
    // The record only borrows its texts and numbers from values and the local vector. That holds
    // because AddGroup runs inside this method, while both still exist.
    GroupRecord record{};
    record.Name = const_cast<wchar_t*>(values.Name.GetString());
    record.Comment = const_cast<wchar_t*>(values.Comment.GetString());
    record.InternalName = const_cast<wchar_t*>(values.Alias.GetString());
    record.IsEveryoneGroup = values.Everyone;
    record.CallingType = values.CallingType;
    record.CallingTimeout = values.CallingTimeout;
    record.NumberCount = static_cast<int>(numbers.size());
    record.Numbers = numbers.empty() ? nullptr : numbers.data();
    // The group and its members are one write: a member the store refuses leaves no group behind.
    CString what;
    what.FormatMessage(LoadText(IDS_GROUP_NOTHING_STORED).GetString(), values.Name.GetString());
    BeginWaitCursor();
    // The steps work through references to locals. The second relies on the first, since it takes
    // the new group's ID and calling type from the record that AddGroup returned.
    const SheetSaveResult written = WriteFinish(
        this, access->OneWriteHook(), what,
        {{IDS_GROUP_STEP_ADD, [&] { return access->AddGroup(&record, created) == 0; }},
         {IDS_GROUP_STEP_MEMBERS,
          [&] {
              // No chosen members counts as success. The groups view is loaded again only if child
              // nodes exist, since only then does NewGroup build a node, whose constructor takes
              // its texts from that view.
              const bool members =
                  !values.Members ||
                  values.Members->AddMembersToStore(*created ? (*created)->GroupID : 0, *created ? (*created)->CallingType : 0) == 0;
              // The new group's node shows and holds what this write stored, read before it commits.
              return members && (!m_childrenCreated || access->LoadGroupView());
          }}},
        IDS_GROUP_STEP_STORE, [access] { return access->GetLastErrorText(); });
    EndWaitCursor();
    // The group may have been added before a later step failed. Its record is freed and the
    // pointer cleared, so a group that was not kept is not shown and the next try starts afresh.
    if (!written.saved) {
        access->FreeGroupListRecord(*created);
        *created = nullptr;
        return false;
    }
    return true;
}

DWORD CScopePaneUserGroups::GetToolbarState(LPARAM item)
{
    return CServerChildFolder::GetToolbarState(item) | (CanWrite() ? ToolbarNewGroup : 0);
}

DWORD CScopePaneUserGroups::GetResultVerbs(LPARAM)
{
    return CanWrite() ? FolderFlags::VerbDelete : 0;
}

DWORD CScopePaneUserGroups::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

UINT CScopePaneUserGroups::OnDelete(int count, LPARAM* items)
{
    if (count <= 0 || !items)
        return 0;
    std::vector<CScopePaneUserGroup*> nodes;
    // The items are addresses of nodes. Each is looked up among the live folders before it is used
    // as an object, and those that are gone, of another type or under another parent are passed
    // over.
    for (int i = 0; i < count; ++i)
        if (auto* node = dynamic_cast<CScopePaneUserGroup*>(CFolder::FindLive(reinterpret_cast<const void*>(items[i])));
            node && node->GetParent() == this)
            nodes.push_back(node);
    return DeleteGroups(nodes, true);
}

// Deletes the groups in the store after one question for all of them. With removeNodes their nodes
// go too; without it the caller is the node itself, and the returned flag tells the console that
// it may go.
UINT CScopePaneUserGroups::DeleteGroups(const std::vector<CScopePaneUserGroup*>& nodes, bool removeNodes)
{
    CAccessCDS* access = Access();
    if (!access || nodes.empty())
        return 0;
    // One open sheet stops the whole deletion. Every open sheet is brought forward before the
    // single message, so the user sees all that must be closed.
    bool open = false;
    for (CScopePaneUserGroup* node : nodes)
        if (node->SheetOpen()) {
            open = true;
            node->ActivateSheet();
        }
    if (open) {
        ShowMessageBox(LoadText(IDS_GROUP_SHEET_OPEN), LoadText(IDS_GROUP_DELETE_CAPTION), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    CString question;
    if (nodes.size() == 1)
        question.FormatMessage(IDS_GROUP_DELETE_ONE, NameOrKey(nodes[0]->Name(), nodes[0]->GroupID()).GetString());
    else
        question.FormatMessage(IDS_GROUP_DELETE_MANY, static_cast<int>(nodes.size()));
    // A setting elsewhere that the deletion clears (a location's number for undeliverable calls).
    std::vector<int> groupIds;
    for (CScopePaneUserGroup* node : nodes)
        groupIds.push_back(node->GroupID());
    // So are the routing records restricted to them, which go with them.
    std::vector<RoutingTableRow> routing;
    // Both calls add their effects to the question, so they must come before it is asked. If
    // either fails, the user could not be told the full effect and nothing is deleted. The routing
    // records found here are handed on to each deletion.
    if (!access->AddDeletionClears("groups", groupIds, &question) || !access->AddDeletionRoutingRecords("groups", groupIds, &question, &routing)) {
        ShowErrorIdText(IDS_GROUP_DELETE_CAPTION, access->GetLastErrorText());
        return 0;
    }
    if (!AskYesNoIdText(IDS_GROUP_DELETE_CAPTION, question, TRUE))
        return 0;
    // Turned off when the user answers No to a failure: the remaining groups are still tried, but
    // further failures are not shown. Yes goes on with messages, and Cancel stops. With five
    // groups and a failure at the second, No still tries the third to the fifth.
    bool report = true, deleted = false;
    for (CScopePaneUserGroup* node : nodes) {
        BeginWaitCursor();
        const int result = access->DeleteGroup(node->GroupID(), node->Listed(), node->AsRead(), routing);
        // Ended before any message box, so the wait cursor does not stay while the user has to
        // answer.
        EndWaitCursor();
        if (result == 0) {
            deleted = true;
            if (removeNodes) {
                SnapinRootState* root = GetRoot();
                // The console's item goes first, because its handle is read from the node that is
                // deleted next.
                if (root && root->m_owner && node->m_scopeItem)
                    root->m_owner->DeleteScopeItem(node->m_scopeItem);
                delete node; // leaves the child list
            }
            continue;
        }
        if (!report)
            continue;
        CString text;
        text.FormatMessage(IDS_GROUP_DELETE_FAILED, node->Name().GetString());
        text += L"\n" + access->RemovalFailureText("groups", node->Name());
        if (nodes.size() == 1) {
            ShowMessageBox(text, LoadText(IDS_GROUP_DELETE_CAPTION), MB_OK | MB_ICONERROR);
            break;
        }
        text += LoadText(IDS_DELETE_GO_ON);
        const int answer = ShowMessageBox(text, LoadText(IDS_GROUP_DELETE_CAPTION), MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL)
            break;
        if (answer == IDNO)
            report = false;
    }
    // A node deleting itself goes when the console lets go of it.
    return deleted && !removeNodes ? FolderFlags::DeleteNodeMayGo : 0;
}

UINT CScopePaneUserGroups::ReloadResultData(FolderInsertion*)
{
    CAccessCDS* access = Access();
    if (!access)
        return FolderFlags::ReloadSelectNode;
    BeginWaitCursor();
    // Holds the groups not yet matched to a node. Entries are erased as nodes claim them, so what
    // is left after the first loop is new.
    std::unordered_map<int, std::pair<BOOL, bool>> groups; // ID -> everyone, a text cut
    // The map has no fixed order, so the IDs are also kept in the order the store gave them, for
    // adding the new nodes.
    std::vector<int> order;
    GroupListRecord* row = nullptr;
    for (BOOL more = access->GetFirstGroup(&row); more; more = access->GetNextGroup(&row)) {
        groups.emplace(row->GroupID, std::pair<BOOL, bool>(row->IsEveryoneGroup, row->Cut));
        order.push_back(row->GroupID);
        access->FreeGroupListRecord(row);
        row = nullptr;
    }
    EndWaitCursor();
    if (!m_childrenCreated)
        return FolderFlags::ReloadSelectNode;
    SnapinRootState* root = GetRoot();
    CComponentData* console = root ? root->m_owner : nullptr;
    // Walks a copy of the list, as deleting a node takes it out of m_children and would upset a
    // loop over the list itself.
    for (CFolder* child : std::vector<CFolder*>(m_children)) {
        auto* node = dynamic_cast<CScopePaneUserGroup*>(child);
        if (!node)
            continue;
        const auto found = groups.find(node->GroupID());
        if (found == groups.end()) {
            // A group with an open sheet stays until the sheet closes, its edits kept.
            if (node->SheetOpen())
                continue;
            if (console && node->m_scopeItem)
                console->DeleteScopeItem(node->m_scopeItem);
            delete node;
            continue;
        }
        // Copied out before the entry is erased; the update may run much later, when the sheet
        // closes.
        const BOOL everyone = found->second.first;
        node->m_rowCut = found->second.second;
        groups.erase(found);
        const auto update = [node, everyone, console] {
            // The view sets the texts but not the everyone mark, which is therefore set
            // separately, and both come before the console redraws the item.
            node->RefreshFromGroupView();
            node->SetEveryone(everyone);
            if (console && node->m_scopeItem)
                console->UpdateScopeItem(node);
        };
        // An open sheet puts the update off until it closes, so the node's texts do not change
        // while the group is being edited.
        if (node->SheetOpen())
            node->WhenSheetClosed(update);
        else
            update();
    }
    for (int id : order) {
        const auto found = groups.find(id);
        if (found == groups.end())
            continue;
        auto* node = new CScopePaneUserGroup(id, m_root, m_server, found->second.first);
        node->m_rowCut = found->second.second;
        // Added at the end without looking for its place, since the flag returned below asks for
        // the children to be sorted.
        AddChild(node);
        if (console && m_scopeItem)
            console->InsertScopeItem(this, FolderInsertion{node, 0, nullptr});
    }
    return FolderFlags::ReloadSelectNode | FolderFlags::ReloadSortChildren;
}

BOOL CScopePaneUserGroups::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    return ChildrenStatusText(text, countOrItemFlag);
}

UINT CScopePaneUserGroups::UpdateUserInChildren(UserListRecord* row, int)
{
    UINT shown = 0;
    // Each group is given the row, since a user can be a member of several. The result is 1 if at
    // least one of their lists is on show, even one that does not hold this user.
    for (CFolder* child : m_children)
        if (auto* node = dynamic_cast<CScopePaneUserGroup*>(child))
            shown |= node->UpdateUserRow(row) ? 1u : 0u;
    return shown;
}
