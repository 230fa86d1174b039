/*
 * Shows trunks as rows: those of one trunk group or, for a node built with -1, the list asked for
 * without a group. GetNextResultItem loads the port ids, then builds one row per call, and carries
 * rows with an open sheet over from the old list. The console names a row by the address of its
 * item, which LiveItem checks against the held rows. After a save, further methods pass the change
 * on to the group lists of the server and its locations and to the users' public numbers.
 */
#include "trunks/scopepanetrunkgroup.h"

#include "console/util/stringhelpers.h"
#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "store/userrecords.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"
#include "trunks/scopepanetrunkgroups.h"
#include "trunks/trunkgroupsheetdef.h"
#include "trunks/trunksheetdef.h"
#include "trunks/trunkgroupproproutingrecordspage.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkids.h"
#include "trunks/trunkimages.h"
#include "trunks/trunkkinds.h"
#include "trunks/trunktexts.h"
#include "trunks/trunkwizard.h"

#include <algorithm>
#include <list>

namespace {
constexpr DWORD kViewVerbs = FolderFlags::VerbProperties | FolderFlags::VerbRefresh | FolderFlags::DefaultProperties;
constexpr DWORD kToolbarNewTrunk = 0x40;
constexpr int kTrunkColumns = 11;
// SiteConnectionType 0 to 2 has a text; the string ids follow one another from
// IDS_SITE_CONNECTION_0.
constexpr int kSiteConnectionTypes = 3;
// Upper bound for SyncDataType: 1 to 3 have a text, and 0 leaves the cell empty.
constexpr int kGroupSyncTypes = 4;
// Trunk states of the image table.
constexpr int kStateLoggedIn = 0, kStateEnabled = 1, kStateDisabled = 2;

// Shared by all nodes of this class and loaded again by each constructor, as are the three texts
// below.
CString& NodeMenuText()
{
    static CString text;
    return text;
}

CString& NodeMenuStatus()
{
    static CString text;
    return text;
}

CString& LogoffMenuText()
{
    static CString text;
    return text;
}

CString& LogoffMenuStatus()
{
    static CString text;
    return text;
}

// Pages of a trunk sheet by kind: they only divide the progress while the sheet is built.
int TrunkPageCount(int kind)
{
    // An unknown kind yields 0, which GetResultPageCount passes on as a row without pages.
    switch (kind) {
    case TRUNK_KIND_ANALOG: return 4;
    case TRUNK_KIND_ISDN: return 5;
    case TRUNK_KIND_SIP_PROVIDER: return 7;
    case TRUNK_KIND_ENUM: return 5;
    case TRUNK_KIND_LINK: return 8;
    case TRUNK_KIND_SIP_GATEWAY: return 5;
    default: return 0;
    }
}

} // namespace

// The order of the columns must match the cases in GetResultText, which counts them from 0 for the
// name to 10 for the synchronisation. The child made for the server slot gets -1 for both group
// and location, which turns it into the all-trunks node.
const CNodeKind& CScopePaneTrunkGroup::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("c6d492e2-5eb4-41bc-93e3-b5fc7daa4897"),
                                .nameId = IDS_TRUNKS,
                                .closedImage = kAllTrunksClosedImage,
                                .openImage = kAllTrunksOpenImage,
                                .rowImage = kAllTrunksClosedImage,
                                .helpId = IDS_TRUNKS,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200},
                                            {IDS_COLUMN_TRUNK_KIND, 125}, {IDS_COLUMN_HOST, 125},
                                            {IDS_COLUMN_TRUNK_GROUP_NAME, 125}, {IDS_COLUMN_REMOTE_SERVER, 125},
                                            {IDS_COLUMN_ENABLED, 100}, {IDS_COLUMN_LOGGED_IN, 100},
                                            {IDS_COLUMN_MAX_CALLS, 100}, {IDS_COLUMN_SITE_CONNECTION, 100},
                                            {IDS_COLUMN_SYNC, 100}},
                                .serverSlot = CPBXServer::SlotTrunksWithoutGroup,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CScopePaneTrunkGroup(root, server, -1, -1, TRUE);
                                }};
    return kind;
}

CScopePaneTrunkGroup::CScopePaneTrunkGroup(SnapinRootState* root, CPBXServer* server, int indexOrId, int locationId,
                                           BOOL byIndex)
    : CServerChildFolder(root, server, Kind()), m_allTrunks(indexOrId == -1), m_locationId(locationId)
{
    // May be an index or an id at this point; LoadViewRecord hands it to the store together with
    // byIndex, which says which of the two it is. It therefore has to be set before that call at
    // the end of the constructor.
    m_record.PortBundleID = indexOrId;
    m_record.LocationID = locationId;
    m_yesText.LoadString(IDS_ENABLED_YES);
    m_noText.LoadString(IDS_ENABLED_NO);
    NodeMenuText().LoadString(IDS_NEW_TRUNK_MENU);
    NodeMenuStatus().LoadString(IDS_NEW_TRUNK_STATUS);
    LogoffMenuText().LoadString(IDS_LOGOFF_TRUNK_MENU);
    LogoffMenuStatus().LoadString(IDS_LOGOFF_TRUNK_STATUS);
    LoadViewRecord(byIndex);
}

CScopePaneTrunkGroup::~CScopePaneTrunkGroup() = default;

// Null without an access server or with one of another type; callers have to test for it.
CAccessCDS* CScopePaneTrunkGroup::Access() const
{
    return dynamic_cast<CAccessCDS*>(GetAccessServer());
}

// Decides what the verbs, the toolbar and the menu offer, and NewTrunk asks again before it acts.
// Without an access object the answer is no.
BOOL CScopePaneTrunkGroup::CanChange() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(kTrunksChangeRight);
}

// Compares addresses without following the value, so a stale one gives null. Deleted trunks wait
// in m_removed, which is not searched, and so count as gone at once.
TrunkResultItem* CScopePaneTrunkGroup::LiveItem(LPARAM item) const
{
    for (const auto* list : {&m_trunks, &m_detached})
        for (const auto& t : *list)
            if (reinterpret_cast<LPARAM>(t.get()) == item)
                return t.get();
    return nullptr;
}

// Searches the listed rows first, then the detached ones. It follows each pointer, so neither list
// may keep an emptied slot: code that moves an item out has to clear or erase the slot straight
// away.
TrunkResultItem* CScopePaneTrunkGroup::FindTrunk(int portId) const
{
    for (const auto* list : {&m_trunks, &m_detached})
        for (const auto& t : *list)
            if (t->record.PortID == portId)
                return t.get();
    return nullptr;
}

CString CScopePaneTrunkGroup::KindName(int kind) const
{
    return GetTrunkGroupTypeName(kind);
}

void CScopePaneTrunkGroup::LoadViewRecord(BOOL byIndex)
{
    // The all-trunks node has no group record to read, so it counts as valid with the -1 it was
    // built with.
    if (m_allTrunks) {
        m_recordValid = TRUE;
        return;
    }
    m_recordValid = FALSE;
    CAccessCDS* access = Access();
    if (access && access->GetTrunkGroupViewRecord(m_record.PortBundleID, &m_record, byIndex))
        m_recordValid = TRUE;
    // The cut mark is taken only from a record that was really read.
    m_rowCut = m_recordValid && m_record.Cut;
}

// Leaves m_recordValid at FALSE when the read fails, so a caller that has a usable record of its
// own must restore it, as GroupSaved does.
void CScopePaneTrunkGroup::ReloadRecord()
{
    m_recordValid = FALSE;
    CAccessCDS* access = Access();
    if (access && access->GetTrunkGroupData(m_record.PortBundleID, &m_record))
        m_recordValid = TRUE;
}

void CScopePaneTrunkGroup::GetDisplayName(LPCWSTR* out)
{
    if (!out)
        return;
    // A group follows its record, so a rename shows at the next call; the all-trunks node keeps
    // the name it already has. The pointer handed out refers to the member and lasts until that
    // changes.
    if (!m_allTrunks)
        m_displayName = m_record.Name;
    *out = m_displayName.GetString();
}

void CScopePaneTrunkGroup::GetScopeImages(int* closedImage, int* openImage)
{
    // A kind without a row of its own gives a negative number and falls back to the first image.
    const int row = TrunkKindToRow(m_record.PortBundleType);
    const int closed = m_allTrunks ? kAllTrunksClosedImage : kTrunkGroupKindImage[row < 0 ? 0 : row];
    if (closedImage)
        *closedImage = closed;
    // Relies on each open image standing directly after its closed one in the image list.
    if (openImage)
        *openImage = closed + 1;
}

int CScopePaneTrunkGroup::GetScopeRowImage()
{
    int closed = 0;
    GetScopeImages(&closed, nullptr);
    return closed;
}

// The cells of this node as a row in its parent's list, so the columns are the parent's and not
// those in Kind. Columns above 5 are answered with an empty text.
BOOL CScopePaneTrunkGroup::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    switch (column) {
    case 0: m_text = m_allTrunks ? m_displayName : m_record.Name; break;
    case 1: m_text = m_record.Description; break;
    case 2: m_text = KindName(m_record.PortBundleType); break;
    case 3: m_text = m_record.ProviderSettingsName; break;
    case 4: m_text = m_record.LocationName; break;
    case 5: m_text = m_record.AccessProfileName; break;
    default: m_text.Empty(); break;
    }
    *text = m_text.GetString();
    return TRUE;
}

UINT CScopePaneTrunkGroup::GetHelpId(LPARAM item)
{
    // Rows and the all-trunks node share the topic on trunks; only a group node itself has the one
    // on groups.
    return m_allTrunks || item ? IDS_TRUNKS : IDS_TRUNK_GROUP;
}

DWORD CScopePaneTrunkGroup::GetScopeVerbs()
{
    // The all-trunks node stands for no stored group, so it can be neither deleted nor opened.
    if (m_allTrunks)
        return FolderFlags::RefreshVerbs;
    return kViewVerbs | (CanChange() ? FolderFlags::VerbDelete : 0);
}

DWORD CScopePaneTrunkGroup::GetResultVerbs(LPARAM item)
{
    const DWORD del = CanChange() ? FolderFlags::VerbDelete : 0;
    if (item == MultiSelection)
        return FolderFlags::RefreshVerbs | del;
    return kViewVerbs | del;
}

DWORD CScopePaneTrunkGroup::GetToolbarState(LPARAM)
{
    return FolderFlags::ToolbarDefault | (CanChange() ? kToolbarNewTrunk : 0);
}

BOOL CScopePaneTrunkGroup::HasScopePages()
{
    if (!m_recordValid || m_allTrunks)
        return FALSE;
    // The page count serves as the truth value: a kind with no pages gives FALSE.
    return TrunkGroupPageCount(m_record.PortBundleType);
}

int CScopePaneTrunkGroup::GetResultPageCount(LPARAM item)
{
    const TrunkResultItem* live = LiveItem(item);
    return live ? TrunkPageCount(live->record.PortBundleType) : 0;
}

// Runs as a pass over m_portIds. With ids 4, 6 and 9 and sheets open on 6 and 12, rows 4 and 9 get
// new items, 6 keeps its old one, and 12 moves to m_detached when the pass ends. The end clears
// m_listLoaded, so the next call starts a new pass and reads the store again.
BOOL CScopePaneTrunkGroup::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    CAccessCDS* access = Access();
    // Rows whose sheet is still open that the new list does not hold stay, out of the list.
    auto detachCarried = [this] {
        for (auto& [portId, item] : m_carried)
            m_detached.push_back(std::move(item));
        m_carried.clear();
    };
    // Whether to load depends on this flag, not on the cursor, which is set back to 0 after a
    // successful load.
    if (!m_listLoaded) {
        if (!access)
            return FALSE;
        // Rows with an open sheet are carried over: the sheet and the console still hold them.
        for (auto* list : {&m_trunks, &m_detached})
            for (auto& item : *list)
                if (item->sheet && item->sheet->IsOpen())
                    m_carried[item->record.PortID] = std::move(item);
        // Frees the rows without an open sheet, along with the deleted ones kept in m_removed.
        // This has to follow the loop above, which moves the others to safety.
        m_portIds.clear();
        m_trunks.clear();
        m_detached.clear();
        m_removed.clear();
        // When loading fails, the carried rows still go to m_detached so that their sheets keep a
        // live item. The flag stays FALSE and the next call tries again.
        if (access->LoadTrunkView() != 1 ||
            !access->GetTrunkIDs(&m_portIds, m_allTrunks ? -1 : m_record.PortBundleID, m_locationId)) {
            detachCarried();
            return FALSE;
        }
        m_listLoaded = TRUE;
        *cursor = 0;
    }
    if (*cursor < m_portIds.size() && access) {
        const int portId = m_portIds[*cursor];
        std::unique_ptr<TrunkResultItem> item;
        // A carried row keeps its object, so its address, and with it the console's value and the
        // sheet's pointer, stays the same while the record is read anew.
        if (const auto carried = m_carried.find(portId); carried != m_carried.end()) {
            item = std::move(carried->second);
            m_carried.erase(carried);
        } else {
            item = std::make_unique<TrunkResultItem>();
        }
        if (access->GetTrunkViewRecord(portId, &item->record)) {
            item->owner = this;
            item->value = reinterpret_cast<LPARAM>(item.get());
            *record = item.get();
            m_trunks.push_back(std::move(item));
            // Possible only after the push above, because GetResultImage finds the row through
            // LiveItem.
            if (image)
                *image = GetResultImage((*record)->value);
            ++*cursor;
            return TRUE;
        }
        // A carried item whose record could not be read is kept for its sheet; a new item has none
        // and is freed here.
        if (item->sheet)
            m_detached.push_back(std::move(item));
    }
    detachCarried();
    m_listLoaded = FALSE;
    return FALSE;
}

BOOL CScopePaneTrunkGroup::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    const TrunkResultItem* live = LiveItem(item);
    if (!live || !text)
        return FALSE;
    const TrunkRecord& r = live->record;
    // Emptied first, since the two link columns set a text only for links with a known value.
    m_text.Empty();
    switch (column) {
    case 0: m_text = r.Name; break;
    case 1: m_text = r.Description; break;
    case 2: m_text = KindName(r.PortBundleType); break;
    case 3: m_text = r.Host; break;
    case 4: m_text = r.PortBundleName; break;
    case 5: m_text = r.RemoteServer; break;
    case 6: m_text = r.Enabled ? m_yesText : m_noText; break;
    case 7: m_text = r.LoggedIn ? m_yesText : m_noText; break;
    case 8: m_text.Format(L"%d", r.MaxCalls); break;
    case 9:
        // The range is checked before the value is added to a string id: 2 loads the third text,
        // while 3 would reach an unrelated string and leaves the cell empty.
        if (r.PortBundleType == TRUNK_KIND_LINK && r.SiteConnectionType >= 0 && r.SiteConnectionType < kSiteConnectionTypes)
            m_text = LoadText(IDS_SITE_CONNECTION_0 + r.SiteConnectionType);
        break;
    case 10:
        // The texts start at 1, hence the minus one: type 1 loads IDS_SYNC_1 itself.
        if (r.PortBundleType == TRUNK_KIND_LINK && r.SyncDataType > 0 && r.SyncDataType < kGroupSyncTypes)
            m_text = LoadText(IDS_SYNC_1 + r.SyncDataType - 1);
        break;
    // An unknown column still sets the pointer, to an empty text, before it reports failure.
    default:
        *text = m_text.GetString();
        return FALSE;
    }
    *text = m_text.GetString();
    return column < kTrunkColumns;
}

int CScopePaneTrunkGroup::GetResultImage(LPARAM item)
{
    const TrunkResultItem* live = LiveItem(item);
    // A row that is gone is drawn as a disabled trunk of the first kind.
    if (!live)
        return kTrunkImage(0, kStateDisabled);
    const TrunkRecord& r = live->record;
    const int row = std::max(TrunkKindToRow(r.PortBundleType), 0);
    // Disabled wins over logged in, so a trunk that is switched off never shows as connected even
    // if its record still says so.
    const int state = !r.Enabled ? kStateDisabled : r.LoggedIn ? kStateLoggedIn : kStateEnabled;
    return kTrunkImage(row, state);
}

BOOL CScopePaneTrunkGroup::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    const int rows = static_cast<int>(m_trunks.size());
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(rows);
        return TRUE;
    }
    // For one selected row the parts that are empty are left out with their captions. Unlike a
    // count, this fails when the row is no longer held.
    if (countOrItemFlag == 1) {
        const TrunkResultItem* live = items ? LiveItem(items[0]) : nullptr;
        if (!live)
            return FALSE;
        const TrunkRecord& r = live->record;
        *text = LoadText(IDS_COLUMN_NAME) + L": " + r.Name;
        const CString kind = KindName(r.PortBundleType);
        if (!kind.IsEmpty())
            *text += L", " + LoadText(IDS_COLUMN_TRUNK_KIND) + L": " + kind;
        if (!r.Host.IsEmpty())
            *text += L", " + LoadText(IDS_COLUMN_HOST) + L": " + r.Host;
        return TRUE;
    }
    text->Format(LoadText(IDS_STATUS_SELECTED_COUNT), countOrItemFlag, rows);
    return TRUE;
}

BOOL CScopePaneTrunkGroup::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command,
                                       long* flags)
{
    // Each object has one entry. A later index, or a command already filled in by an earlier
    // round, ends the enumeration.
    if (index != 0 || (command && *command != 0))
        return FALSE;
    if (item == 0)
        return FillMenuEntry(text, statusText, command, flags, NodeMenuText(), NodeMenuStatus(), ID_NEW_TRUNK, CanChange());
    const TrunkResultItem* live = LiveItem(item);
    // Logging off makes sense only for a trunk that is enabled and logged in; other rows have no
    // entry at all.
    if (!live || !live->record.Enabled || !live->record.LoggedIn)
        return FALSE;
    // Logging off is refused by the store without its right: offered grayed then.
    CAccessCDS* access = Access();
    return FillMenuEntry(text, statusText, command, flags, LogoffMenuText(), LogoffMenuStatus(), ID_LOGOFF_TRUNK,
                         access && access->HasRight(kTrunkLogoffRight));
}

UINT CScopePaneTrunkGroup::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    UINT result = CServerChildFolder::OnCommand(item, command, out);
    // Cleared after the base call, so that a command which adds nothing cannot leave an insertion
    // behind for the console.
    if (out)
        *out = FolderInsertion();
    if (command == ID_NEW_TRUNK)
        return NewTrunk(out, result);
    if (command == ID_LOGOFF_TRUNK)
        if (TrunkResultItem* live = LiveItem(item))
            result = LogOff(live);
    return result;
}

// Returns the result it was given whenever no row is added, whether the user cancelled, the store
// refused or the new record could not be read back. Only the last step asks the console to insert
// and select a row.
UINT CScopePaneTrunkGroup::NewTrunk(FolderInsertion* out, UINT result)
{
    CAccessCDS* access = Access();
    if (!access || !CanChange())
        return result;
    CTrunkWizard wizard(access);
    TrunkRecord record;
    access->SetDefaultTrunkHost(&record);
    // Started from a group, the wizard begins with that group and its kind; the all-trunks node
    // leaves both open.
    if (!m_allTrunks) {
        record.PortBundleID = m_record.PortBundleID;
        record.PortBundleType = m_record.PortBundleType;
    }
    wizard.SetUp(&record, m_locationId);
    if (!wizard.Run() || !wizard.Finish(&record))
        return result;
    if (!access->AddPort(&record)) {
        ShowErrorIdText(IDS_ERROR_CAPTION, NotCreatedText(IDS_TRUNK_NOTHING_STORED, record.Name, access->GetLastErrorText()));
        return result;
    }
    auto item = std::make_unique<TrunkResultItem>();
    // At this point the trunk is already stored. If its row cannot be built, the trunk appears at
    // the next load of the list.
    if (access->LoadTrunkView() != 1 || !access->GetTrunkViewRecord(record.PortID, &item->record) || !out)
        return result;
    item->owner = this;
    item->value = reinterpret_cast<LPARAM>(item.get());
    out->object = static_cast<FolderResultRecord*>(item.get());
    // The image is looked up among the live items: the new one joins them first.
    const LPARAM value = item->value;
    // The list takes ownership here and leaves the local pointer empty, which is why the value was
    // copied first.
    m_trunks.push_back(std::move(item));
    out->second = GetResultImage(value);
    return FolderFlags::CmdInsertItem | FolderFlags::CmdSelectNewItem;
}

// Checks the right again, although the menu already grays the entry, because the command can
// arrive without it.
UINT CScopePaneTrunkGroup::LogOff(TrunkResultItem* item)
{
    CAccessCDS* access = Access();
    if (!access || !access->HasRight(kTrunkLogoffRight))
        return 0;
    const UINT question = item->record.PortBundleType == TRUNK_KIND_LINK ? IDS_LOGOFF_LINK_QUESTION : IDS_LOGOFF_QUESTION;
    if (!AskYesNo(IDS_LOGOFF_CAPTION, question, WithoutTabs(item->record.Name).GetString(), FALSE))
        return 0;
    if (!access->ForceLogoffTrunk(item->record.PortID)) {
        ShowError(IDS_LOGOFF_FAILED, nullptr, 0);
        return 0;
    }
    // Changes the held row without a new read. After the update GetResultImage shows the trunk as
    // enabled but not logged in, and GetMenuItem no longer offers to log it off.
    item->record.LoggedIn = FALSE;
    return FolderFlags::CmdUpdateItem;
}

UINT CScopePaneTrunkGroup::OnDelete(int count, LPARAM* items)
{
    // A count of 1 without an array is the console's way of deleting the node and not a row.
    if (count == 1 && !items) {
        // The node itself: its parent deletes trunk groups.
        auto* parent = dynamic_cast<CScopePaneTrunkGroups*>(GetParent());
        if (!parent)
            return 0;
        // Converted to CFolder* first, since the address of the base part need not equal that of
        // the whole object.
        LPARAM self = reinterpret_cast<LPARAM>(static_cast<CFolder*>(this));
        return parent->OnDelete(1, &self);
    }
    return DeleteTrunks(count, items);
}

// The array is input and output: after the run an entry keeps its value if the trunk was deleted
// and is 0 otherwise. If the first of three is deleted and the user cancels at the second, the
// result is first, 0, 0, and the console removes one row.
UINT CScopePaneTrunkGroup::DeleteTrunks(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count < 1 || !items || !access->HasRight(kTrunksChangeRight))
        return 0;
    // A trunk whose sheet is open stays: the sheet still works on it.
    bool anyOpen = false;
    // Looks at the whole selection instead of stopping at the first hit, so all sheets in the way
    // come to the front. A single open sheet then holds back the complete deletion.
    for (int i = 0; i < count; ++i)
        if (TrunkResultItem* item = LiveItem(items[i]); item && item->sheet && item->sheet->IsOpen()) {
            anyOpen = true;
            item->sheet->Activate();
        }
    if (anyOpen) {
        ShowErrorWithDetail(IDS_DELETE_TRUNKS_CAPTION, IDS_DELETE_GROUP_SHEET_OPEN, nullptr, 0);
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    CString question;
    if (count == 1) {
        const TrunkResultItem* only = LiveItem(items[0]);
        question.FormatMessage(LoadText(IDS_DELETE_TRUNK_ONE), only ? NameOrKey(WithoutTabs(only->record.Name), only->record.PortID).GetString() : L"");
    } else {
        CString number;
        number.Format(L"%d", count);
        question.FormatMessage(LoadText(IDS_DELETE_TRUNK_MANY), number.GetString());
    }
    if (!AskYesNoIdText(IDS_DELETE_TRUNKS_CAPTION, question, TRUE)) {
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    const CString caption = LoadText(IDS_DELETE_TRUNKS_CAPTION);
    int deleted = 0;
    // Three separate answers steer the loop: goOn ends all deleting, askNumbers ends the question
    // about dependent numbers, and report silences failures while deleting goes on.
    bool goOn = true, askNumbers = true, report = true;
    for (int i = 0; i < count; ++i) {
        const LPARAM value = items[i];
        items[i] = 0;
        TrunkResultItem* item = LiveItem(value);
        // After a cancel the loop still runs to the end, only to clear the remaining entries.
        if (!goOn || !item)
            continue;
        const TrunkRecord& r = item->record;
        // Preset to FALSE, so a call that leaves it untouched counts as no dependent numbers.
        BOOL has = FALSE;
        access->PortHasDependentPublicNumbers(r.PortID, &has);
        if (has && askNumbers) {
            const CString text = MessageWithCaptions(IDS_DELETE_TRUNK_NUMBERS, r.Name, count > 1 ? IDS_DELETE_TRUNK_NUMBERS_MANY : 0);
            // Yes and No are enough for one trunk; for several, the box also offers cancelling the
            // rest.
            const UINT style = count > 1 ? MB_ICONWARNING | MB_YESNOCANCEL | MB_HELP : MB_ICONWARNING | MB_YESNO;
            const int answer = ShowMessageBox(text, caption, style);
            if (answer == IDCANCEL) {
                goOn = false;
                continue;
            }
            // Ignore deletes this trunk and stops asking for the others. Any answer but Yes or
            // Ignore skips just this trunk and goes on with the next.
            if (answer == IDIGNORE)
                askNumbers = false;
            else if (answer != IDYES)
                continue;
        }
        BeginWaitCursor();
        const BOOL ok = access->DeletePort(r.PortID, r.PortBundleID, &r);
        EndWaitCursor();
        if (ok) {
            // Out of the list; the console still reads the record while it removes the row.
            const auto it = std::find_if(m_trunks.begin(), m_trunks.end(), [&](const auto& t) { return t.get() == item; });
            // m_removed holds the item until the next load of the list or ReleaseData. A second
            // entry for the same trunk in the array then finds nothing and is skipped.
            m_removed.push_back(std::move(*it));
            m_trunks.erase(it);
            ++deleted;
            items[i] = value;
            continue;
        }
        if (!report)
            continue;
        const CString text = DeleteFailureText(IDS_DELETE_TRUNK_FAILED, r.Name, access->RemovalFailureText("ports", r.Name), count > 1);
        const int answer = ShowMessageBox(text, caption, count > 1 ? MB_ICONERROR | MB_YESNOCANCEL : MB_ICONERROR);
        // Cancel stops deleting altogether; No goes on without further messages. With a single
        // trunk the box has only its default button.
        if (answer == IDCANCEL)
            goOn = false;
        else if (answer == IDNO)
            report = false;
    }
    return deleted > 0 ? FolderFlags::DeleteItems : 0;
}

// Reloads the group lists that stand below one location. A negative id means no location, so
// callers may pass the location of a group that has none.
void CScopePaneTrunkGroup::RefreshLocationTrunkGroups(int locationId)
{
    if (locationId < 0 || !GetServer())
        return;
    CFolder* locations = GetServer()->GetChild(CPBXServer::SlotLocations);
    if (!locations)
        return;
    // A location's trunk-groups node stands below its location node.
    const CFolderChildList locationNodes = locations->GetChildList();
    // Two levels down from the locations folder: first the location nodes, then their children, of
    // which only the trunk-groups nodes with this location id are reloaded.
    for (int i = 0; i < locationNodes.GetCount(); ++i) {
        const CFolderChildList children = locationNodes.GetAt(i)->GetChildList();
        for (int j = 0; j < children.GetCount(); ++j)
            if (auto* groups = dynamic_cast<CScopePaneTrunkGroups*>(children.GetAt(j)); groups && groups->GetLocationId() == locationId)
                groups->ReloadResultData(nullptr);
    }
}

void CScopePaneTrunkGroup::RefreshServerTrunkGroups()
{
    // A node without a location needs no reload of the server's list here: GroupSaved updates its
    // row through its parent.
    if (m_locationId == -1 || !GetServer())
        return;
    if (auto* groups = dynamic_cast<CScopePaneTrunkGroups*>(GetServer()->GetChild(CPBXServer::SlotTrunkGroups)))
        groups->ReloadResultData(nullptr);
}

void CScopePaneTrunkGroup::RefreshTrunkItem(TrunkResultItem* item, const TrunkRecord& loaded)
{
    CAccessCDS* access = Access();
    if (!item || !access)
        return;
    // The row as stored: a field this save left alone shows what another console wrote there.
    access->LoadTrunkView();
    if (access->GetTrunkViewRecord(loaded.PortID, &item->record))
        return;
    // The row could not be read back, so the saved values are copied field by field. What the
    // sheet does not supply here, such as the login state, keeps its last known value.
    item->record.Name = loaded.Name;
    item->record.Description = loaded.Description;
    item->record.Host = loaded.Host;
    item->record.Enabled = loaded.Enabled;
    item->record.RemoteServer = loaded.RemoteServer;
    item->record.MaxCalls = loaded.MaxCalls;
    // An empty group name is taken as not supplied and must not wipe the one shown.
    if (!loaded.PortBundleName.IsEmpty())
        item->record.PortBundleName = loaded.PortBundleName;
}

BOOL CScopePaneTrunkGroup::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    // Asking for the first page again while the sheet is open brings that sheet to the front
    // instead of building a second one.
    if (index == 0 && m_sheet && m_sheet->IsOpen()) {
        m_sheet->Activate();
        return FALSE;
    }
    if (!Access() || !m_recordValid || m_allTrunks || TrunkKindToRow(m_record.PortBundleType) < 0)
        return FALSE;
    // Only page 0 creates the controller, replacing a closed one; the later pages are taken from
    // it, so page 0 must come first.
    if (index == 0)
        m_sheet = std::make_unique<CSheetController>(this, MakeTrunkGroupSheetDef(this));
    return m_sheet ? m_sheet->CreatePage(index, param, notifyHandle, page) : FALSE;
}

BOOL CScopePaneTrunkGroup::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle,
                                            HPROPSHEETPAGE_VALUE* page)
{
    TrunkResultItem* live = LiveItem(item);
    if (!live || !Access() || TrunkKindToRow(live->record.PortBundleType) < 0)
        return FALSE;
    // Here an open sheet keeps its controller, which is then asked for the page. Replacing it
    // would destroy a controller still in use.
    if (index == 0 && (!live->sheet || !live->sheet->IsOpen()))
        live->sheet = std::make_unique<CSheetController>(this, MakeTrunkSheetDef(this, live));
    return live->sheet ? live->sheet->CreatePage(index, param, notifyHandle, page) : FALSE;
}

BOOL CScopePaneTrunkGroup::CloseTrunkSheets()
{
    BOOL allClosed = TRUE;
    // Goes on after a sheet that does not close, so one refusal does not keep the others open. The
    // result is TRUE only if none refused.
    for (auto* list : {&m_trunks, &m_detached})
        for (auto& item : *list)
            if (item->sheet && item->sheet->IsOpen() && !item->sheet->Close())
                allClosed = FALSE;
    return allClosed;
}

BOOL CScopePaneTrunkGroup::IsSheetOpen()
{
    return m_sheet && m_sheet->IsOpen();
}

void CScopePaneTrunkGroup::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

BOOL CScopePaneTrunkGroup::CloseSheet()
{
    // Having no sheet counts as closed.
    return !m_sheet || m_sheet->Close();
}

UINT CScopePaneTrunkGroup::OnPropertyChange(LPARAM param)
{
    // The node's own address stands for the group's sheet; other values are looked up as rows.
    if (param == reinterpret_cast<LPARAM>(this))
        return m_sheet ? m_sheet->TakeRefresh() : 0;
    // Only rows still held: a sheet's notice never reaches a freed one.
    TrunkResultItem* live = LiveItem(param);
    return live && live->sheet ? live->sheet->TakeRefresh() : 0;
}

void CScopePaneTrunkGroup::ReleaseData()
{
    // The sheets go first, because a trunk sheet works on the row item that is freed below.
    CloseTrunkSheets();
    CloseSheet();
    m_trunks.clear();
    m_removed.clear();
    m_detached.clear();
    m_carried.clear();
    m_listLoaded = FALSE;
    CServerChildFolder::ReleaseData();
}

// Takes over a stored group and refreshes the other lists that show it. For a node in the server's
// list whose group moves from location 2 to 5, the lists of both locations are reloaded. For a
// node below location 2 the server's list is reloaded as well.
UINT CScopePaneTrunkGroup::GroupSaved(const TrunkGroupRecord& saved)
{
    // Read before m_record is overwritten; afterwards the old location would be lost and its list
    // would go on showing the group.
    const int oldLocation = m_record.LocationID;
    const int newLocation = saved.LocationID;
    // Set before the reload, which takes the group id from m_record.
    m_record = saved;
    // Re-read for the keys of what the save added; the saved record stands when that fails.
    ReloadRecord();
    if (!m_recordValid) {
        m_record = saved;
        m_recordValid = TRUE;
    }
    if (m_locationId == -1) {
        RefreshLocationTrunkGroups(oldLocation);
        if (newLocation != oldLocation)
            RefreshLocationTrunkGroups(newLocation);
    } else if (newLocation != oldLocation || oldLocation != m_locationId) {
        RefreshServerTrunkGroups();
        RefreshLocationTrunkGroups(oldLocation);
        RefreshLocationTrunkGroups(newLocation);
    } else {
        // The group stayed in this node's own location, so only the server's list is stale; the
        // row in the parent is updated below.
        RefreshServerTrunkGroups();
    }
    // The group's row in its parent's list shows the new values.
    if (auto* parent = dynamic_cast<CScopePaneTrunkGroups*>(GetParent()))
        parent->UpdateGroupNode(m_record.PortBundleID, m_record);
    return FolderFlags::PropRefresh;
}

void CScopePaneTrunkGroup::ReloadSheetLists(const TrunkGroupRecord& stored)
{
    // Without a sheet there are no page lists to bring up to date. With one, a page that is absent
    // or of another type comes out of the cast as null and is skipped.
    if (!m_sheet)
        return;
    if (auto* routing = dynamic_cast<CTrunkGroupPropRoutingRecordsPage*>(m_sheet->Page(IDD_TG_ROUTING)))
        routing->ReplaceRecords(stored.RoutedNumbers);
    if (auto* select = dynamic_cast<CTrunkGroupPropProviderSelectPage*>(m_sheet->Page(IDD_TG_PROVIDER)))
        select->ReplaceReplacements(stored.LineOutNumberReplacements);
}

// Passes on a group that was changed through one of its trunks. The parent's row is updated
// directly; the lists this node does not stand in are reloaded. An all-trunks node stands in
// neither kind of list, so for it both the server's and the location's are reloaded.
void CScopePaneTrunkGroup::GroupSavedFromTrunk(const TrunkGroupRecord& group)
{
    if (auto* parent = dynamic_cast<CScopePaneTrunkGroups*>(GetParent()))
        parent->UpdateGroupNode(group.PortBundleID, group);
    CFolder* serverGroups = GetServer() ? GetServer()->GetChild(CPBXServer::SlotTrunkGroups) : nullptr;
    auto* groups = dynamic_cast<CScopePaneTrunkGroups*>(serverGroups);
    if (m_locationId == -1) {
        RefreshLocationTrunkGroups(group.LocationID);
        if (m_allTrunks && groups)
            groups->ReloadResultData(nullptr);
    } else {
        if (groups)
            groups->ReloadResultData(nullptr);
        if (m_allTrunks)
            RefreshLocationTrunkGroups(group.LocationID);
    }
}

namespace {
// The row's text as a heap copy, as the store hands rows out.
void ReplaceRowText(wchar_t*& field, const CString& text)
{
    // The copy is finished before the old text is freed, so a failed allocation leaves the row
    // intact. A text of 2 characters takes 3, the last for the terminator. The old pointer must be
    // null or come from new[], as delete[] releases it.
    const int n = text.GetLength();
    auto* copy = new wchar_t[static_cast<size_t>(n) + 1];
    std::copy_n(text.GetString(), n, copy);
    copy[n] = 0;
    delete[] field;
    field = copy;
}
// The node types of the lists that show users with their public numbers.
constexpr GUID kUserListTypes[] = {MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5"), MakeGuid("ba3204c0-d3c3-11d3-87c5-0020afe006ea"),
                                   MakeGuid("413e4616-cfa3-4b20-8253-69816c170611"), MakeGuid("75861675-d3dc-4493-a404-b46fe91f38b4")};
} // namespace

// Finds the users who own the given internal numbers, rewrites the public numbers in their cached
// rows and counts the user lists in the tree. The owners are returned even if none of them is
// cached.
std::set<int> CScopePaneTrunkGroup::RefreshOwnersOfNumbers(const std::set<int>& internalNumbers)
{
    std::set<int> owners;
    CAccessCDS* access = Access();
    if (!access || internalNumbers.empty())
        return owners;
    const std::list<int> ids(internalNumbers.begin(), internalNumbers.end());
    access->GetOwnersOfInternalNumbers(&owners, &ids);
    // The user lists of a server share one row per user: the owners' rows are read together.
    if (CPBXServer* server = GetServer()) {
        // Filled side by side: owners is walked in ascending order, so the nth entry belongs to
        // the nth id in cached. With owners 3, 8 and 11 and 8 not cached, cached holds 3 and 11,
        // and entries holds their two rows in that order.
        std::set<int> cached;
        std::vector<UserCacheEntry*> entries;
        for (int userId : owners)
            if (UserCacheEntry* entry = server->FindCachedUser(userId); entry && entry->row) {
                cached.insert(userId);
                entries.push_back(entry);
            }
        std::map<int, CString> numbers;
        // The store is asked only when at least one row is cached, and the rows change only if
        // that read succeeds.
        if (!cached.empty() && access->GetUsersPublicNumbers(&numbers, cached)) {
            auto entry = entries.begin();
            for (int userId : cached) { // the entries stand in the same (ascending) order
                // An owner missing from the answer has no public numbers left, so the row gets an
                // empty text in place of the old one.
                const auto it = numbers.find(userId);
                ReplaceRowText((*entry++)->row->PublicNumbers, it != numbers.end() ? it->second : CString());
            }
        }
    }
    // Reset before the walk, since UpdateUserPublicNumbers only counts upwards.
    m_userListsVisited = 0;
    if (GetServer())
        VisitChildren(GetServer(), static_cast<Visitor>(&CScopePaneTrunkGroup::UpdateUserPublicNumbers),
                      reinterpret_cast<LPARAM>(&owners));
    return owners;
}

BYTE CScopePaneTrunkGroup::UpdateUserPublicNumbers(CFolder* node, LPARAM owners)
{
    const auto* set = reinterpret_cast<const std::set<int>*>(owners);
    // With no owners nothing has changed, so the walk stops at the first node.
    if (!set || set->empty())
        return VisitStop;
    const GUID& type = node->GetNodeType();
    if (std::find(std::begin(kUserListTypes), std::end(kUserListTypes), type) != std::end(kUserListTypes)) {
        // The row texts are the shared ones set above; the list shows them when it repaints.
        ++m_userListsVisited;
    }
    // Continues into the children and on to the next node in each case, so user lists are counted
    // at whatever depth they stand.
    return VisitDescend | VisitNext;
}
