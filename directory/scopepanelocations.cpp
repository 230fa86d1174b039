/*
 * Keeps one child node per location record and merges the store's current records into those nodes
 * on refresh, instead of building them anew. CreateChildren fills the folder once, and
 * ReloadResultData later matches nodes to records by LocationID, so open sheets and tree items
 * survive. Menu, toolbar, verbs and commands go through CanWrite(), which asks the access object
 * each time. Adding and deleting write to the store first and only then report flags that tell the
 * console how to adjust its tree.
 */
#include "directory/scopepanelocations.h"

#include "console/util/stringhelpers.h"
#include "console/componentdata.h"
#include "console/consoleids.h"
#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "console/wizardwrite.h"
#include "directory/directoryids.h"
#include "directory/locationwizard.h"
#include "directory/scopepanelocation.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

#include <unordered_map>

namespace {
// The two masks differ only in bit 0x8, which is present when CanWrite() holds.
constexpr DWORD ToolbarWithChange = 0x8000009;
constexpr DWORD ToolbarWithoutChange = 0x8000001;
} // namespace

const CNodeKind& CScopePaneLocations::Kind()
{
    // Built at the first call and then shared: the constructor hands this same object to the base
    // class, so it has to outlive the nodes, which a static local does.
    static const CNodeKind kind{.nodeType = MakeGuid("0a4c47ab-b4dc-4a87-ac21-a552f98b34ea"),
                                .nameId = IDS_LOCATIONS,
                                .closedImage = LOCATIONS_IMAGE_CLOSED,
                                .openImage = LOCATIONS_IMAGE_OPEN,
                                .rowImage = LOCATIONS_IMAGE_CLOSED,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}, {IDS_LOCATION_COLUMN_COUNTRY, 90},
                                            {IDS_LOCATION_COLUMN_AREA, 90}, {IDS_LOCATION_COLUMN_INTERNATIONAL, 130},
                                            {IDS_LOCATION_COLUMN_LONG_DISTANCE, 130}, {IDS_LOCATION_COLUMN_PREFIXES, 130},
                                            {IDS_LOCATION_COLUMN_UNDELIVERABLE, 150}, {IDS_LOCATION_COLUMN_TIME_ZONE, 250}},
                                .childKinds = {MakeGuid("7a55677a-b13f-11d3-97a3-0000c0e03aad")},
                                .serverSlot = CPBXServer::SlotLocations,
                                .createServerChild = &MakeServerChild<CScopePaneLocations>};
    return kind;
}

CScopePaneLocations::CScopePaneLocations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    // Set before any child exists, because the children are made later, in CreateChildren.
    m_canHaveChildren = TRUE;
}

// Null without a server or when the server has no access object, so callers test the result before
// using it.
CAccessCDS* CScopePaneLocations::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

BOOL CScopePaneLocations::CanWrite()
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_LOCATIONS_CHANGE);
}

// Compares without regard to case and stops at the first child with a greater name: with Berlin
// and Munich present, Hamburg goes in front of Munich. An equal name is not greater, so a
// duplicate lands behind the one already there. When no child is greater, or InsertChild refuses
// each one that is, the node is appended.
CScopePaneLocation* CScopePaneLocations::InsertSorted(const LocationRecord& record)
{
    auto* node = new CScopePaneLocation(m_root, m_server, record);
    for (CFolder* child : m_children) {
        auto* other = dynamic_cast<CScopePaneLocation*>(child);
        if (other && other->Record().Name.CompareNoCase(record.Name) > 0 && InsertChild(node, other))
            return node;
    }
    AddChild(node);
    return node;
}

void CScopePaneLocations::CreateChildren()
{
    // GetStatusText calls this every time, so a repeated call must not add the locations twice.
    if (m_childrenCreated)
        return;
    CServerChildFolder::CreateChildren();
    // Set before the store is read: after a failed read the folder counts as created but empty,
    // and a later ReloadResultData inserts the locations.
    m_childrenCreated = TRUE;
    std::vector<LocationRecord> locations;
    CAccessCDS* access = Access();
    if (!access || !access->GetLocations(&locations))
        return;
    for (const LocationRecord& r : locations)
        InsertSorted(r);
}

BOOL CScopePaneLocations::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // The only entry belongs to the node itself (item 0) at index 0; index 1 already returns
    // FALSE.
    if (item != 0 || index != 0 || !text || !statusText || !command || !flags)
        return FALSE;
    // The caller receives pointers into these two members, so the texts must outlive the call.
    // They are overwritten at the next one.
    m_menuText.LoadString(IDS_NEW_LOCATION);
    m_menuStatus.LoadString(IDS_NEW_LOCATION_STATUS);
    *text = m_menuText.GetString();
    *statusText = m_menuStatus.GetString();
    *command = IDS_NEW_LOCATION;
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

DWORD CScopePaneLocations::GetToolbarState(LPARAM)
{
    return CanWrite() ? ToolbarWithChange : ToolbarWithoutChange;
}

DWORD CScopePaneLocations::GetResultVerbs(LPARAM)
{
    return CanWrite() ? FolderFlags::VerbDelete : 0;
}

DWORD CScopePaneLocations::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

UINT CScopePaneLocations::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    if (command != IDS_NEW_LOCATION)
        return CServerChildFolder::OnCommand(item, command, out);
    // Checked again here, since a command can arrive without the menu entry that GetMenuItem
    // greys.
    if (!Access() || !CanWrite())
        return 0;
    return NewLocation(out);
}

UINT CScopePaneLocations::NewLocation(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    CLocationWizard wizard(access);
    LocationRecord record;
    // The wizard starts from an initialised record, and its result goes into a second one, so the
    // input record is not reused for the write.
    CAccessCDS::InitLocationRecord(&record);
    wizard.SetRecord(record);
    if (!wizard.Run())
        return 0;
    LocationRecord created;
    CAccessCDS::InitLocationRecord(&created);
    wizard.GetRecord(&created);
    // The location and, when asked, the default in one write: a failure leaves neither.
    if (!access->AddLocation(&created, wizard.IsDefaultChosen())) {
        CString what;
        what.FormatMessage(LoadText(IDS_LOCATION_NOTHING_STORED).GetString(), created.Name.GetString());
        ShowErrorIdText(IDS_APP_TITLE, NothingStoredText(what, CString(), access->GetLastErrorText()));
        return 0;
    }
    // Choosing a new default can affect how another location is shown, so the children that have a
    // tree item are updated. The new node is not among them yet, as AddChild runs below.
    if (wizard.IsDefaultChosen() && m_root && m_root->m_owner)
        for (CFolder* child : m_children)
            if (child->m_scopeItem)
                m_root->m_owner->UpdateScopeItem(child);
    const bool shown = m_childrenCreated;
    CScopePaneLocation* node = new CScopePaneLocation(m_root, m_server, created);
    AddChild(node);
    if (!shown || !out)
        return 0;
    out->object = node;
    // AddChild appended the node without looking at its name, so a sort is requested along with
    // the insertion.
    return FolderFlags::CmdInsertChild | FolderFlags::CmdSortChildren;
}

// Merges in two passes. With nodes 1, 2, 3 and records 2, 3, 4 in the store, the first pass
// removes node 1 and gives 2 and 3 their new records, and the second inserts 4.
UINT CScopePaneLocations::ReloadResultData(FolderInsertion*)
{
    CAccessCDS* access = Access();
    if (!access)
        return FolderFlags::ReloadSelectNode;
    // Done on every refresh with an access object, even when the children have not been created
    // and the merge is skipped.
    access->LoadGlobalConfigItems();
    BeginWaitCursor();
    std::vector<LocationRecord> locations;
    const BOOL read = access->GetLocations(&locations);
    EndWaitCursor();
    // A failed read must end here: its empty list would look as if all locations had been deleted.
    if (!read || !m_childrenCreated)
        return FolderFlags::ReloadSelectNode;
    // Holds pointers into the vector, so locations must not grow or shrink while the map is in
    // use.
    std::unordered_map<int, LocationRecord*> byId;
    for (LocationRecord& r : locations)
        byId.emplace(r.LocationID, &r);
    CComponentData* snapin = m_root ? m_root->m_owner : nullptr;
    // Iterates over a copy, because RemoveChild changes m_children during the loop.
    for (CFolder* child : std::vector<CFolder*>(m_children)) {
        auto* node = dynamic_cast<CScopePaneLocation*>(child);
        if (!node)
            continue;
        auto it = byId.find(node->LocationID());
        if (it == byId.end()) {
            // Gone from the store; a node with an open sheet stays until the sheet is closed.
            if (node->IsSheetOpen())
                continue;
            // The order matters: the tree item goes first, while the node it refers to still
            // exists, then the link from the parent, then the node's data and the node itself.
            if (snapin && node->m_scopeItem)
                snapin->DeleteScopeItem(node->m_scopeItem);
            RemoveChild(node);
            node->ReleaseData();
            delete node;
            continue;
        }
        node->TakeRecord(*it->second);
        // Matched ids leave the map, so what remains after this loop are the records that have no
        // node yet.
        byId.erase(it);
        if (snapin && node->m_scopeItem)
            snapin->UpdateScopeItem(node);
    }
    for (const LocationRecord& r : locations) {
        if (!byId.count(r.LocationID))
            continue;
        CScopePaneLocation* node = InsertSorted(r);
        // A child can only be shown below a folder that has a tree item itself; otherwise the node
        // just joins m_children.
        if (snapin && m_scopeItem) {
            FolderInsertion insertion;
            insertion.object = node;
            snapin->InsertScopeItem(this, insertion);
        }
    }
    // A renamed location keeps its old place in the merge, hence the sort.
    return FolderFlags::ReloadSelectNode | FolderFlags::ReloadSortChildren;
}

// Slots of items that were not deleted are set to 0 in the deletion loop, while a slot left as it
// was marks a deleted node. The early exits before that loop return 0 and leave the array
// untouched.
UINT CScopePaneLocations::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || !CanWrite() || count <= 0 || !items)
        return 0;
    std::vector<CScopePaneLocation*> nodes;
    // Entries of another type become null but keep their position, so that nodes[i] and items[i]
    // stay a pair.
    for (int i = 0; i < count; ++i)
        nodes.push_back(dynamic_cast<CScopePaneLocation*>(reinterpret_cast<CFolder*>(items[i])));
    bool open = false;
    for (CScopePaneLocation* node : nodes)
        if (node && node->IsSheetOpen()) {
            // No break here: each open sheet among the selected nodes is brought up before the
            // deletion is refused.
            open = true;
            node->ActivateSheet();
        }
    if (open) {
        ShowErrorIdText(IDS_LOCATION_DELETE_CAPTION, LoadText(IDS_LOCATION_SHEET_OPEN));
        return 0;
    }
    CString question;
    if (count == 1)
        question.FormatMessage(LoadText(IDS_LOCATION_DELETE_ONE),
                               nodes[0] ? NameOrKey(nodes[0]->Record().Name, nodes[0]->Record().LocationID).GetString() : L"");
    else
        question.FormatMessage(LoadText(IDS_LOCATION_DELETE_MANY), count);
    // The routing records restricted to them go with them, named first.
    std::vector<int> locationIds;
    for (CScopePaneLocation* node : nodes)
        if (node)
            locationIds.push_back(node->LocationID());
    std::vector<RoutingTableRow> routing;
    // Extends the question and collects the routing rows that are later passed to DeleteLocation.
    // If they cannot be read, nothing is asked or deleted.
    if (!access->AddDeletionRoutingRecords("locations", locationIds, &question, &routing)) {
        ShowErrorIdText(IDS_LOCATION_DELETE_CAPTION, access->GetLastErrorText());
        return 0;
    }
    if (!AskYesNoIdText(IDS_LOCATION_DELETE_CAPTION, question, TRUE))
        return 0;
    // Three locations are selected and the second fails. Cancel leaves the third untried, so the
    // slots end as kept, 0, 0. No still tries the third but shows no further failure message. Yes
    // goes on and reports the next failure as well.
    bool report = true, cancelled = false, deleted = false;
    for (int i = 0; i < count; ++i) {
        CScopePaneLocation* node = nodes[static_cast<size_t>(i)];
        if (cancelled || !node) {
            items[i] = 0;
            continue;
        }
        BeginWaitCursor();
        // Passes the record as this node holds it, together with the routing rows gathered for the
        // question.
        const BOOL ok = access->DeleteLocation(node->LocationID(), node->Record(), routing);
        EndWaitCursor();
        if (ok) {
            // The console takes the node out of the tree and deletes it.
            deleted = true;
            continue;
        }
        items[i] = 0;
        if (!report)
            continue;
        CString text;
        text.FormatMessage(LoadText(IDS_LOCATION_DELETE_FAILED), node->Record().Name.GetString());
        text += L"\n" + access->RemovalFailureText("locations", node->Record().Name);
        // With a single item there is nothing to go on with, so a plain message replaces the
        // three-way question.
        if (count == 1) {
            ShowMessageBox(text, LoadText(IDS_LOCATION_DELETE_CAPTION), MB_OK | MB_ICONERROR);
            continue;
        }
        text += LoadText(IDS_DELETE_GO_ON);
        const int answer = ShowMessageBox(text, LoadText(IDS_LOCATION_DELETE_CAPTION), MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL)
            cancelled = true;
        else if (answer == IDNO)
            report = false;
    }
    // One success is enough for the flag; the zeroed slots tell which nodes stay.
    return deleted ? FolderFlags::DeleteNodeMayGo : 0;
}

BOOL CScopePaneLocations::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    // The locations the list shows, also when the node is selected before its children are made.
    CreateChildren();
    return ChildCountStatusText(text, countOrItemFlag, static_cast<int>(m_children.size()));
}

// The second argument is the number of selected rows: 0 gives the total, 1 gives no text from
// here, and 3 with 12 children formats the pair 3 and 12.
BOOL CScopePaneLocations::ChildCountStatusText(CString* text, int countOrItemFlag, int children)
{
    if (!text)
        return FALSE;
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(children);
        return TRUE;
    }
    if (countOrItemFlag == 1)
        return FALSE;
    text->Format(IDS_STATUS_SELECTED_COUNT, countOrItemFlag, children);
    return TRUE;
}
