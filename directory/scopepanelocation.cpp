/*
 * Presents one location as a summary pane, a property sheet and a parent for its users and trunk
 * nodes, and moves users pasted onto it. Display calls answer from the node's copy of the record,
 * while the default state is asked of the store access each time. Save writes the sheet's record
 * and hands back a callback that updates the node once the Apply is stored. Paste changes the
 * store first, then walks the server's tree to correct the loaded users lists, and OnPasted
 * refreshes this location's own list.
 */
#include "directory/scopepanelocation.h"

#include "console/componentdata.h"
#include "console/consoleids.h"
#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/snapinrootstate.h"
#include "console/usercacheentry.h"
#include "console/userclip.h"
#include "directory/directoryids.h"
#include "directory/locationsheetdef.h"
#include "directory/scopepanelocations.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/scopepanetrunkgroups.h"
#include "users/userfolder.h"

namespace {
// A user copied from a users list: {size, kind, source row, user ID}.
constexpr int kUserClipSize = 16;
constexpr int kUserClipKind = 1;
// CreateChildren gives this kind to the location's own users list, and UpdateMovedUser uses it to
// tell location lists from other users lists.
constexpr UINT kLocationUsersList = 2;

} // namespace

const CNodeKind& CScopePaneLocation::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("7a55677a-b13f-11d3-97a3-0000c0e03aad"),
                                .nameId = IDS_LOCATIONS,
                                .closedImage = LOCATION_IMAGE_CLOSED,
                                .openImage = LOCATION_IMAGE_OPEN,
                                .rowImage = LOCATION_ROW_IMAGE,
                                .helpId = IDS_LOCATION_HELP};
    return kind;
}

// m_record is declared before m_sheet, so the record is already filled when MakeLocationSheetDef
// receives this node. The display name and cut state are set only afterwards, in the body.
CScopePaneLocation::CScopePaneLocation(SnapinRootState* root, CPBXServer* server, const LocationRecord& record)
    : CServerChildFolder(root, server, Kind()), m_record(record),
      m_sheet(std::make_unique<CSheetController>(this, MakeLocationSheetDef(this)))
{
    m_canHaveChildren = TRUE;
    m_displayName = record.Name;
    m_rowCut = record.Cut;
}

CScopePaneLocation::~CScopePaneLocation() = default;

CAccessCDS* CScopePaneLocation::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

BOOL CScopePaneLocation::CanWrite()
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_LOCATIONS_CHANGE);
}

// Overwrites the node's copy, so string pointers handed out earlier by GetDisplayName or
// GetScopeRowText may no longer be valid.
void CScopePaneLocation::TakeRecord(const LocationRecord& record)
{
    m_record = record;
    m_displayName = record.Name;
    m_rowCut = record.Cut;
}

bool CScopePaneLocation::IsDefault()
{
    CAccessCDS* access = Access();
    // A location ID of 0 never counts as the default, even if the store's default ID is 0 as well.
    return access && m_record.LocationID != 0 && access->GetDefaultLocationID() == m_record.LocationID;
}

// ---- look ----

void CScopePaneLocation::GetDisplayName(LPCWSTR* out)
{
    if (out)
        *out = m_record.Name.GetString();
}

void CScopePaneLocation::GetScopeImages(int* closedImage, int* openImage)
{
    const bool byDefault = IsDefault();
    if (closedImage)
        *closedImage = byDefault ? LOCATION_IMAGE_DEFAULT_CLOSED : LOCATION_IMAGE_CLOSED;
    if (openImage)
        *openImage = byDefault ? LOCATION_IMAGE_DEFAULT_OPEN : LOCATION_IMAGE_OPEN;
}

int CScopePaneLocation::GetScopeRowImage()
{
    return IsDefault() ? LOCATION_ROW_IMAGE_DEFAULT : LOCATION_ROW_IMAGE;
}

BOOL CScopePaneLocation::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    // The position in this table is the column number: column 3 gives the area code. A column
    // outside 0 to 8 gets the static empty string, which stays valid after the call.
    const CString* texts[9] = {&m_record.Name, &m_record.Description, &m_record.CountryCode, &m_record.AreaCode,
                               &m_record.InternationalCallPrefix, &m_record.LongDistCallPrefix, &m_record.PublicAccessPrefixes,
                               &m_record.UndeliverableCallsNumber, &m_record.TimeZoneName};
    static const wchar_t kEmpty[] = L"";
    *text = column >= 0 && column < 9 ? texts[column]->GetString() : kEmpty;
    return TRUE;
}

// ---- summary ----

BOOL CScopePaneLocation::GetOcxHeader(int* mode, LPCWSTR* title, int* value)
{
    // The title is kept in a member because the caller receives only a pointer to it.
    m_title.FormatMessage(LoadText(IDS_LOCATION_SUMMARY_TITLE), m_record.Name.GetString());
    if (mode)
        *mode = 1;
    if (title)
        *title = m_title.GetString();
    if (value)
        *value = 1;
    return TRUE;
}

BOOL CScopePaneLocation::GetOcxRows(int* count, const FolderSummaryRow** rows)
{
    // Each text row carries a group number in value; the five dialing rows from country to
    // prefixes share group 1.
    const auto text = [](UINT label, int group, const CString& t) {
        FolderSummaryRow r;
        r.labelId = label;
        r.kind = SummaryRowKind::TextPointer;
        r.value = group;
        r.text = t;
        return r;
    };
    m_rows = {text(IDS_LOCATION_SUM_DESCRIPTION, 0, m_record.Description),
              text(IDS_LOCATION_SUM_COUNTRY, 1, m_record.CountryCode),
              text(IDS_LOCATION_SUM_AREA, 1, m_record.AreaCode),
              text(IDS_LOCATION_SUM_INTERNATIONAL, 1, m_record.InternationalCallPrefix),
              text(IDS_LOCATION_SUM_LONG_DISTANCE, 1, m_record.LongDistCallPrefix),
              text(IDS_LOCATION_SUM_PREFIXES, 1, m_record.PublicAccessPrefixes),
              text(IDS_LOCATION_SUM_UNDELIVERABLE, 2, m_record.UndeliverableCallsNumber),
              text(IDS_LOCATION_SUM_TIME_ZONE, 3, m_record.TimeZoneName)};
    // The ninth row has no text of its own: number is 1 or 0, and idA and idB supply the words for
    // yes and no.
    FolderSummaryRow flag;
    flag.labelId = IDS_LOCATION_SUM_DEFAULT;
    flag.kind = SummaryRowKind::Flag;
    flag.value = 4;
    flag.number = IsDefault() ? 1 : 0;
    flag.idA = IDS_YES;
    flag.idB = IDS_NO;
    m_rows.push_back(flag);
    if (count)
        *count = static_cast<int>(m_rows.size());
    // The pointer leads into m_rows, which the next call rebuilds, so it must not be kept beyond
    // that.
    if (rows)
        *rows = m_rows.data();
    return TRUE;
}

BOOL CScopePaneLocation::GetOcxLinks(int* count, const UINT** ids)
{
    m_links = {IDS_LOCATION_LINK_PROPERTIES};
    if (count)
        *count = 1;
    if (ids)
        *ids = m_links.data();
    return TRUE;
}

UINT CScopePaneLocation::OnOcxLink(UINT linkId, CFolder** node)
{
    // Cleared before the link is checked, so the caller gets null for an unknown link too.
    if (node)
        *node = nullptr;
    if (linkId != IDS_LOCATION_LINK_PROPERTIES)
        return 0;
    return m_sheet->OpenFromLink();
}

// ---- verbs, delete, sheet ----

DWORD CScopePaneLocation::GetScopeVerbs()
{
    using namespace FolderFlags;
    // Paste and delete change the store: offered only with the right to change locations.
    return VerbProperties | VerbRefresh | DefaultProperties | (CanWrite() ? VerbPaste | VerbDelete : 0);
}

DWORD CScopePaneLocation::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    // With several rows selected, Properties is not offered and refresh becomes the default
    // action.
    if (item == MultiSelection)
        return VerbDelete | VerbRefresh | DefaultRefresh;
    return VerbProperties | VerbDelete | VerbRefresh | DefaultProperties;
}

UINT CScopePaneLocation::OnDelete(int count, LPARAM* items)
{
    CFolder* parent = GetParent();
    // This node deletes only itself: a call that brings items or a count above one is refused.
    if (count > 1 || items || !parent || !CanWrite())
        return 0;
    static const GUID locationsType = MakeGuid("0a4c47ab-b4dc-4a87-ac21-a552f98b34ea");
    if (parent->GetNodeType() != locationsType)
        return 0;
    // The parent does the deleting and expects its items as node pointers, so this node passes
    // itself as the single item. Nothing here uses a member after that call.
    LPARAM self = reinterpret_cast<LPARAM>(this);
    return parent->OnDelete(1, &self);
}

BOOL CScopePaneLocation::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CScopePaneLocation::OnPropertyChange(LPARAM param)
{
    // The notification carries the node it is meant for; one for another node must not use up this
    // sheet's pending refresh.
    if (param != reinterpret_cast<LPARAM>(this))
        return 0;
    return m_sheet->TakeRefresh();
}

SheetSaveResult CScopePaneLocation::Save(LocationRecord& record, LocationValues& values)
{
    SheetSaveResult result;
    CAccessCDS* access = Access();
    if (!access)
        return result;
    // The values go into the sheet's record, not into m_record, so a failed save leaves the node
    // showing what it showed before.
    values.ToRecord(&record);
    const bool newDefault = values.IsNewDefault();
    if (!access->UpdateLocation(record.LocationID, &record, newDefault ? TRUE : FALSE)) {
        result.failure.captionId = IDS_APP_TITLE;
        // m_record still has the name from before the edit, so a failed rename is reported under
        // the old name.
        result.failure.text.FormatMessage(IDS_LOCATION_SAVE_FAILED, m_record.Name.GetString());
        result.failure.text += L"\n" + access->GetLastErrorText();
        return result;
    }
    result.saved = true;
    result.refresh = FolderFlags::PropRefresh | FolderFlags::PropRefillSummary | FolderFlags::PropSortParent;
    // This runs later, after Save has returned, so record and values, captured by reference, must
    // still exist then. newDefault is captured by value because it was worked out before
    // WasDefault is brought up to date here.
    result.stored = [this, &record, &values, newDefault] {
        TakeRecord(record);
        values.WasDefault = values.IsDefault;
        // A new default changes the images of every location.
        if (newDefault && GetParent() && m_root && m_root->m_owner) {
            // The list includes the location that was the default until now, so its image changes
            // back too. Siblings without a console item have nothing to update and are skipped.
            CFolderChildList siblings = GetParent()->GetChildList();
            for (int i = 0; i < siblings.GetCount(); ++i)
                if (siblings.GetAt(i)->m_scopeItem)
                    m_root->m_owner->UpdateScopeItem(siblings.GetAt(i));
        }
        return 0u;
    };
    return result;
}

UINT CScopePaneLocation::GetHelpId(LPARAM)
{
    return IDS_LOCATION_HELP;
}

// ---- children and paste ----

void CScopePaneLocation::CreateChildren()
{
    // Paste and GetStatusText call this on every use, so a repeated call must add nothing.
    if (m_childrenCreated)
        return;
    CServerChildFolder::CreateChildren();
    if (!m_users) {
        m_users = new CUserFolder(m_root, m_server, kLocationUsersList, m_record.LocationID);
        AddChild(m_users);
    }
    // The location's trunk groups and all its trunks, for administrators who see trunks.
    CAccessCDS* access = Access();
    // Both trunk nodes are made together, so m_trunkGroups alone tells whether they exist. Without
    // the right both pointers stay null.
    if (access && access->HasRight(RIGHT_TRUNKS) && !m_trunkGroups) {
        m_trunkGroups = new CScopePaneTrunkGroups(m_root, m_server, m_record.LocationID);
        AddChild(m_trunkGroups);
        m_trunks = new CScopePaneTrunkGroup(m_root, m_server, -1, m_record.LocationID, TRUE);
        AddChild(m_trunks);
    }
    m_childrenCreated = TRUE;
}

void CScopePaneLocation::DestroyChildren()
{
    // The pointers are cleared before the base class removes the nodes they refer to. Left set,
    // they would dangle, and the null tests in CreateChildren would keep the nodes from being made
    // again.
    m_users = nullptr;
    m_trunkGroups = nullptr;
    m_trunks = nullptr;
    CServerChildFolder::DestroyChildren();
}

void CScopePaneLocation::ReleaseData()
{
    // The sheet works on this node, so it is closed before the node's data goes.
    m_sheet->Close();
    CServerChildFolder::ReleaseData();
}

UINT CScopePaneLocation::Paste(LPARAM, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove)
{
    const auto* clip = static_cast<const int*>(copy);
    // The size is checked before the user ID at index 3 is read. A clip of {16, 1, row, 42} passes
    // and moves user 42; a shorter one or another kind is refused.
    if (!clip || clip[0] < kUserClipSize || clip[1] != kUserClipKind)
        return 0;
    const int userId = clip[3];
    CAccessCDS* access = Access();
    // Moving a user changes the store: only with the right to change locations.
    if (!access || !CanWrite())
        return 0;
    // Even a query needs the users list, because a user who is already here must be refused before
    // the paste is offered.
    CreateChildren();
    if (!m_users)
        return 0;
    if (!m_users->IsLoaded())
        m_users->ReloadUsers();
    if (m_users->FindUserItemById(userId))
        return 0;
    // A query ends here, before the store or any list is changed.
    if (queryOnly)
        return FolderFlags::PasteAccepted;
    BeginWaitCursor();
    const BOOL moved = access->SetUserLocation(userId, m_record.LocationID);
    EndWaitCursor();
    if (!moved) {
        ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_LOCATION_NOTHING_STORED, m_server ? m_server->FindCachedUser(userId) : nullptr,
                                                              m_record.Name, access->GetLastErrorText()));
        return 0;
    }
    UINT result = FolderFlags::PasteAccepted | (m_resultPaneShown ? FolderFlags::PasteReselect : 0);
    // The visitor receives only the user ID, so it reports a removed row through these two
    // members. They are reset so that an earlier paste cannot make this one report a removal.
    m_removedShownRow = false;
    m_removedItemId = 0;
    if (m_server)
        VisitChildren(m_server, static_cast<CFolder::Visitor>(&CScopePaneLocation::UpdateMovedUser), userId);
    if (m_removedShownRow) {
        if (itemIdToRemove)
            *itemIdToRemove = m_removedItemId;
        result |= FolderFlags::PasteRemoveItem;
    }
    return result;
}

BYTE CScopePaneLocation::UpdateMovedUser(CFolder* node, LPARAM userId)
{
    // Other nodes are passed over, but the walk still goes below them, since users lists can lie
    // deeper in the tree.
    auto* list = dynamic_cast<CUserFolder*>(node);
    if (!list)
        return VisitDescend | VisitNext;
    const int id = static_cast<int>(userId);
    // Only the users lists of other locations lose the user. This location's list and lists of
    // other kinds keep their entry and go on to the text update below.
    if (list != m_users && list->GetFolderKind() == kLocationUsersList) {
        if (UserItem* item = list->FindUserItemById(id)) {
            // The item ID is read first, because the item may be gone once RemoveUserItem has run.
            // It is noted only for a list on display, where the console still holds the row.
            const LONG_PTR itemId = item->itemId;
            if (list->RemoveUserItem(id, FALSE) && list->m_resultPaneShown) {
                m_removedShownRow = true;
                m_removedItemId = itemId;
            }
        }
    }
    // The user is looked up again because the removal above may have taken the item away. Name and
    // ID are changed together so that the row stays consistent, and an item without a loaded row
    // is skipped.
    if (UserItem* item = list->FindUserItemById(id); item && item->entry && item->entry->row) {
        AssignWideString(&item->entry->row->Location, m_record.Name.GetString());
        item->entry->row->LocationID = m_record.LocationID;
    }
    return VisitDescend | VisitNext;
}

BOOL CScopePaneLocation::OnPasted(int count)
{
    // Paste does not add the user to this location's own list. A list on display is read again at
    // once; a hidden one only drops its data, so that the old rows are not used later.
    if (count > 0 && m_users) {
        if (m_users->m_resultPaneShown)
            m_users->ReloadUsers();
        else
            m_users->ReleaseData();
    }
    return TRUE;
}

BOOL CScopePaneLocation::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    // The children are created first so that the count is right for a node never expanded: three
    // with the right to see trunks, otherwise just the users list.
    CreateChildren();
    return CScopePaneLocations::ChildCountStatusText(text, countOrItemFlag, static_cast<int>(m_children.size()));
}
