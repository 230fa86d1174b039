/*
 * Builds one child node per readable row of the store's trunk-group view, for the whole server
 * when the location id is -1, otherwise for one location. New groups come from a wizard and
 * deletions go through the access object; the child list changes only after the store has accepted
 * the change. The other list showing the same group is then told to rebuild: a server node
 * refreshes the group's location, a location node refreshes the server. A reload takes the rows
 * out of the console first, then drops the children and has the console enumerate again.
 */
#include "trunks/scopepanetrunkgroups.h"

#include "console/util/stringhelpers.h"
#include "console/componentdata.h"
#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"
#include "trunks/trunkimages.h"
#include "trunks/trunktexts.h"

namespace {
constexpr DWORD kToolbarNewGroup = 0x20;

// One text shared by all nodes of this kind. Each constructor loads it, so it is filled before
// GetMenuItem can hand it out.
CString& GroupsMenuText()
{
    static CString text;
    return text;
}

CString& GroupsMenuStatusText()
{
    static CString text;
    return text;
}

} // namespace

const CNodeKind& CScopePaneTrunkGroups::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("d0e447e8-516d-4712-b646-a9fe5b3650b6"),
                                .nameId = IDS_TRUNK_GROUPS,
                                .closedImage = kTrunkGroupsClosedImage,
                                .openImage = kTrunkGroupsOpenImage,
                                .rowImage = kTrunkGroupsClosedImage,
                                .helpId = IDS_TRUNK_GROUPS,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}, {IDS_COLUMN_KIND, 150},
                                            {IDS_COLUMN_PROVIDER, 150}, {IDS_COLUMN_GROUP_LOCATION, 150},
                                            {IDS_COLUMN_RIGHTS_PROFILE, 150}},
                                .childKinds = {CScopePaneTrunkGroup::Kind().nodeType},
                                .serverSlot = CPBXServer::SlotTrunkGroups,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    // The server's own node gets location -1, which later selects
                                    // the unfiltered view and decides which other list is
                                    // refreshed.
                                    return new CScopePaneTrunkGroups(root, server, -1);
                                }};
    return kind;
}

CScopePaneTrunkGroups::CScopePaneTrunkGroups(SnapinRootState* root, CPBXServer* server, int locationId)
    : CServerChildFolder(root, server, Kind()), m_locationId(locationId)
{
    m_canHaveChildren = TRUE;
    GroupsMenuText().LoadString(IDS_NEW_TRUNK_GROUP_MENU);
    GroupsMenuStatusText().LoadString(IDS_NEW_TRUNK_GROUP_STATUS);
}

CAccessCDS* CScopePaneTrunkGroups::Access() const
{
    // Gives null when there is no access object or it is of another type, so callers test the
    // result before use.
    return dynamic_cast<CAccessCDS*>(GetAccessServer());
}

BOOL CScopePaneTrunkGroups::CanChange() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(kTrunksChangeRight);
}

DWORD CScopePaneTrunkGroups::GetScopeVerbs()
{
    return FolderFlags::RefreshVerbs;
}

DWORD CScopePaneTrunkGroups::GetResultVerbs(LPARAM)
{
    return CanChange() ? FolderFlags::VerbDelete : 0;
}

DWORD CScopePaneTrunkGroups::GetToolbarState(LPARAM)
{
    return FolderFlags::ToolbarDefault | (CanChange() ? kToolbarNewGroup : 0);
}

void CScopePaneTrunkGroups::CreateChildren()
{
    CServerChildFolder::CreateChildren();
    CAccessCDS* access = Access();
    if (!access)
        return;
    int count = 0;
    // This load must come before the loop: the children are made with byIndex TRUE and pick their
    // record from the loaded view by row number. Anything but 1 leaves the node without group
    // children.
    if (access->LoadTrunkGroupView(&count, m_locationId) != 1)
        return;
    for (int i = 0; i < count; ++i) {
        auto* child = new CScopePaneTrunkGroup(m_root, GetServer(), i, m_locationId, TRUE);
        // A child without a valid record was never added to the tree, so it has to be deleted
        // here.
        if (child->IsRecordValid())
            AddChild(child);
        else
            delete child;
    }
}

BOOL CScopePaneTrunkGroups::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command,
                                        long* flags)
{
    // The single entry belongs to the folder itself (item 0); FALSE for index 1 ends the menu.
    if (item != 0 || index != 0)
        return FALSE;
    return FillMenuEntry(text, statusText, command, flags, GroupsMenuText(), GroupsMenuStatusText(), ID_NEW_TRUNK_GROUP, CanChange());
}

UINT CScopePaneTrunkGroups::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    const UINT result = CServerChildFolder::OnCommand(item, command, out);
    // Cleared after the base class has run, so only NewTrunkGroup can report an insertion to the
    // caller.
    if (out)
        *out = FolderInsertion();
    return command == ID_NEW_TRUNK_GROUP ? NewTrunkGroup(out, result) : result;
}

UINT CScopePaneTrunkGroups::NewTrunkGroup(FolderInsertion* out, UINT result)
{
    CAccessCDS* access = Access();
    if (!access || !CanChange())
        return result;
    TrunkGroupRecord created;
    switch (CTrunkGroupWizard::CreateTrunkGroup(access, m_locationId, &created)) {
    case CTrunkGroupWizard::Outcome::Cancelled: return result;
    case CTrunkGroupWizard::Outcome::Failed:
        ShowErrorIdText(IDS_ERROR_CAPTION, NotCreatedText(IDS_TRUNK_GROUP_NOTHING_STORED, created.Name, access->GetLastErrorText()));
        return result;
    case CTrunkGroupWizard::Outcome::Added: break;
    }
    int count = 0;
    // Loads the view for all locations, even from a location's node. The new node is then looked
    // up by PortBundleID instead of by row, so its position in the view does not matter.
    access->LoadTrunkGroupView(&count, -1);
    auto* node = new CScopePaneTrunkGroup(m_root, GetServer(), created.PortBundleID, m_locationId, FALSE);
    AddChild(node);
    if (m_locationId == -1)
        node->RefreshLocationTrunkGroups(created.LocationID);
    else
        node->RefreshServerTrunkGroups();
    // An insertion is reported only if the children were already built and the caller can take the
    // node; otherwise the base result stands.
    if (!m_childrenCreated || !out)
        return result;
    out->object = static_cast<CFolder*>(node);
    return FolderFlags::CmdInsertChild;
}

UINT CScopePaneTrunkGroups::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count < 1 || !items || !access->HasRight(kTrunksChangeRight))
        return 0;
    std::vector<CScopePaneTrunkGroup*> groups;
    for (int i = 0; i < count; ++i) {
        CFolder* node = CFolder::FindLive(reinterpret_cast<void*>(items[i]));
        // Entries that are no longer live, or not trunk groups directly below this node, become
        // null, which keeps groups and items aligned by index.
        groups.push_back(node && node->GetParent() == this ? dynamic_cast<CScopePaneTrunkGroup*>(node) : nullptr);
    }
    bool anyOpen = false;
    for (CScopePaneTrunkGroup* g : groups)
        anyOpen = anyOpen || (g && g->IsSheetOpen());
    // One open sheet stops the whole deletion, including groups whose sheets are closed. The open
    // sheets come to the front and all items are zeroed.
    if (anyOpen) {
        ShowErrorWithDetail(IDS_DELETE_GROUPS_CAPTION, IDS_DELETE_GROUP_SHEET_OPEN, nullptr, 0);
        for (CScopePaneTrunkGroup* g : groups)
            if (g && g->IsSheetOpen())
                g->ActivateSheet();
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    CString question;
    if (count == 1) {
        if (!groups[0])
            return 0;
        question.FormatMessage(LoadText(IDS_DELETE_GROUP_ONE),
                               NameOrKey(WithoutTabs(groups[0]->GetRecord().Name), groups[0]->GetRecord().PortBundleID).GetString());
    } else {
        CString number;
        number.Format(L"%d", count);
        question.FormatMessage(LoadText(IDS_DELETE_GROUP_MANY), number.GetString());
    }
    if (!AskYesNoIdText(IDS_DELETE_GROUPS_CAPTION, question, TRUE)) {
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    int deleted = 0;
    bool goOn = true, report = true;
    for (int i = 0; i < count; ++i) {
        const LPARAM value = items[i];
        // Zeroed first and put back only after a successful delete, so the caller finds the
        // deleted groups as the non-zero entries. With three groups where only the second fails
        // and the user continues, items ends as first, 0, third.
        items[i] = 0;
        CScopePaneTrunkGroup* group = groups[i];
        if (!goOn || !group)
            continue;
        BeginWaitCursor();
        const BOOL ok = access->DeleteTrunkGroup(group->GetRecord().PortBundleID, &group->GetRecord());
        EndWaitCursor();
        if (ok) {
            // The refresh uses the group and its record, so it has to run before RemoveChild.
            if (m_locationId == -1)
                group->RefreshLocationTrunkGroups(group->GetRecord().LocationID);
            else
                group->RefreshServerTrunkGroups();
            RemoveChild(group);
            ++deleted;
            items[i] = value;
            continue;
        }
        if (!report)
            continue;
        const CString text = DeleteFailureText(IDS_DELETE_GROUP_FAILED, group->GetRecord().Name,
                                               access->RemovalFailureText("port_bundles", group->GetRecord().Name), count > 1);
        // With several groups, Yes goes on, No goes on without reporting further failures, and
        // Cancel skips the rest. A single group gets a plain error box whose answer changes
        // nothing.
        const int answer = ShowMessageBox(text, LoadText(IDS_DELETE_GROUPS_CAPTION),
                                          count > 1 ? MB_ICONERROR | MB_YESNOCANCEL : MB_ICONERROR);
        if (answer == IDCANCEL)
            goOn = false;
        else if (answer == IDNO)
            report = false;
    }
    return deleted > 0 ? FolderFlags::DeleteNodeMayGo : 0;
}

BOOL CScopePaneTrunkGroups::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    return ChildrenStatusText(text, countOrItemFlag);
}

UINT CScopePaneTrunkGroups::ReloadResultData(FolderInsertion*)
{
    if (!m_root)
        return FolderFlags::ReloadIncremental;
    CComponentData* snapin = m_root->m_owner;
    // The loop reads each child's scope item, so it must run before ReleaseData. The values 0 and
    // -1 mean the child has no row in the console.
    if (snapin)
        for (CFolder* child : m_children)
            if (child && child->m_scopeItem != 0 && child->m_scopeItem != -1)
                snapin->DeleteScopeItem(child->m_scopeItem);
    CServerChildFolder::ReleaseData();
    m_childrenCreated = FALSE;
    // If the enumeration fails, whatever children it had built by then are released again.
    if (snapin && m_scopeItem != 0 && m_scopeItem != -1 && FAILED(snapin->EnumerateScopeChildren(this, m_scopeItem)))
        CServerChildFolder::ReleaseData();
    return FolderFlags::ReloadIncremental;
}

void CScopePaneTrunkGroups::UpdateGroupNode(int portBundleId, const TrunkGroupRecord& record)
{
    // Replaces only the record held by the matching node; redrawing its row is left to the caller.
    for (CFolder* child : m_children)
        if (auto* group = dynamic_cast<CScopePaneTrunkGroup*>(child); group && group->GetRecord().PortBundleID == portBundleId)
            group->SetRecord(record);
}
