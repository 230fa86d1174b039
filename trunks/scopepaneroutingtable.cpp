/*
 * Shows the routing records of one server as rows and lets the user add, edit and delete them.
 * Reload fills m_items, and the address of each item is the value by which the console names the
 * row later; LiveItem turns such a value back into an item before it is used. Items that leave the
 * list while the console or a sheet may still hold them move to m_detached, which the next Reload
 * or ReleaseData clears up. Edits run through a CSheetController built from ItemSheetDef, and
 * adding, editing and deleting go through the access object.
 */
#include "trunks/scopepaneroutingtable.h"

#include "console/pbxserver.h"
#include "console/basepropertypage.h"
#include "console/coreids.h"
#include "console/sheetcontroller.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"
#include "trunks/addroutingrecordwizard.h"
#include "trunks/routingimages.h"
#include "trunks/routingrules.h"
#include "trunks/trunkids.h"
#include "trunks/trunktexts.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

// Verbs of a row that has a stored record. Delete is left out because it depends on a right that
// GetResultVerbs checks for each call.
constexpr DWORD kRecordVerbs = FolderFlags::VerbProperties | FolderFlags::VerbRefresh | FolderFlags::DefaultProperties;
constexpr DWORD kToolbarNewRecord = 0x800;
// Must equal the number of pages ItemSheetDef lists: GetResultPageCount reports this figure before
// any sheet definition exists.
constexpr int kPageCount = 4;

// One text for all nodes of this class, loaded again by each constructor. As a function-local
// static it is built at the first call, not at program start.
CString& MenuText()
{
    static CString text;
    return text;
}

CString& MenuStatusText()
{
    static CString text;
    return text;
}

// The working copy behind one sheet. The pages load from record and write back into it, while
// storedPortBundleID keeps the old group for comparison. With a record read from group 3 and group
// 5 chosen on a page, save sees 5 against 3 and moves the record instead of modifying it.
struct RoutingSheetData : SheetData {
    RoutingRecord record;
    int storedPortBundleID = 0; // the trunk group the record is stored in
};

// A routing-record page in a sheet of the node: loaded from the record read when the sheet
// opened, writing its part back into it.
template <typename Page, typename Load>
SheetPageDef RoutingPage(UINT templateId, Load load)
{
    return MakeSheetPage<Page, RoutingSheetData>(
        templateId, {},
        [load](RoutingSheetData& d) {
            auto* page = new Page;
            load(*page, d.record);
            return page;
        },
        [](Page& page, RoutingSheetData& d) {
            // A page the user never opened has no window, so there are no controls to read and
            // Store writes back what the page was loaded with. When UpdateData fails, the page
            // returns before Store and leaves the shared record as it was.
            if (page.GetSafeHwnd() && !page.UpdateData(TRUE))
                return false;
            page.Store(&d.record);
            return true;
        });
}

} // namespace

// The column index that GetResultText receives counts along this list, from 0 for the priority to
// 13 for the description. Inserting or reordering a column here means changing the cell texts to
// match.
const CNodeKind& CScopePaneRoutingTable::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("e20d8be0-e0c2-4e14-96fe-fcd81049d41e"),
                                .nameId = IDS_ROUTING_TABLE,
                                .closedImage = kRoutingTableClosedImage,
                                .openImage = kRoutingTableOpenImage,
                                .rowImage = kRoutingTableClosedImage,
                                .helpId = IDS_ROUTING_TABLE,
                                .columns = {{IDS_COLUMN_PRIORITY, 80}, {IDS_COLUMN_ACCESS, 150},
                                            {IDS_COLUMN_NUMBER_FILTER, 180}, {IDS_COLUMN_TRUNK_GROUP, 180},
                                            {IDS_COLUMN_ENABLED, 80}, {IDS_COLUMN_SOURCE_NUMBER, 96},
                                            {IDS_COLUMN_USER, 96}, {IDS_COLUMN_GROUP, 96},
                                            {IDS_COLUMN_LOCATION, 96}, {IDS_COLUMN_DAYS, 80},
                                            {IDS_COLUMN_TIME_WINDOW, 150}, {IDS_COLUMN_PREFIX, 150},
                                            {IDS_COLUMN_RETRIES, 150}, {IDS_COLUMN_DESCRIPTION, 180}},
                                .serverSlot = CPBXServer::SlotRoutingTable,
                                .createServerChild = &MakeServerChild<CScopePaneRoutingTable>};
    return kind;
}

CScopePaneRoutingTable::CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    MenuText().LoadString(IDS_NEW_ROUTING_RECORD_MENU);
    MenuStatusText().LoadString(IDS_NEW_ROUTING_RECORD_STATUS);
}

CScopePaneRoutingTable::~CScopePaneRoutingTable() = default;

// Null both when there is no access server and when it is of another type, so callers have to test
// the result.
CAccessCDS* CScopePaneRoutingTable::Access() const
{
    return dynamic_cast<CAccessCDS*>(GetAccessServer());
}

// Compares the value with the addresses of the held items and never follows it, so a value whose
// item is gone yields null instead of a read of freed memory. Detached items are found too,
// because an open sheet or the console may still ask about them.
RoutingTableItem* CScopePaneRoutingTable::LiveItem(LPARAM item) const
{
    for (const auto* list : {&m_items, &m_detached})
        for (const auto& i : *list)
            if (reinterpret_cast<LPARAM>(i.get()) == item)
                return i.get();
    return nullptr;
}

// The pointer reaches into the item and must not be kept across a reload, which can free the item
// or replace its row.
const RoutingTableRow* CScopePaneRoutingTable::GetRow(size_t index) const
{
    return index < m_items.size() ? &m_items[index]->row : nullptr;
}

DWORD CScopePaneRoutingTable::GetScopeVerbs()
{
    return FolderFlags::RefreshVerbs;
}

DWORD CScopePaneRoutingTable::GetResultVerbs(LPARAM item)
{
    CAccessCDS* access = Access();
    const DWORD del = access && access->HasRight(kRoutingRight) ? FolderFlags::VerbDelete : 0;
    // Tested before the lookup, since this value stands for the whole selection and names no item.
    if (item == MultiSelection)
        return FolderFlags::RefreshVerbs | del;
    const RoutingTableItem* live = LiveItem(item);
    // Rows with entry ID 0 have no stored record behind them, so they can be neither opened nor
    // deleted.
    if (!live || live->row.RoutedNumbersEntryID == 0)
        return FolderFlags::RefreshVerbs;
    return kRecordVerbs | del;
}

// Rebuilds the list and matches open sheets to the new rows by RoutedNumbersEntryID. With sheets
// open on records 7 and 9 and new rows 0, 7 and 8, the item of 7 is used again at its new place, 0
// and 8 get new items, and 9 moves to m_detached. Without an access object the list ends up empty.
void CScopePaneRoutingTable::Reload()
{
    std::vector<RoutingTableRow> rows;
    CAccessCDS* access = Access();
    if (access)
        access->GetRoutingTable(&rows);
    // Items whose sheet is open stay (the console and the sheet hold them); the rest go.
    std::unordered_map<int, std::unique_ptr<RoutingTableItem>> open;
    // Both lists are searched, so an item detached by an earlier refresh returns to the list when
    // its record is listed again.
    for (auto* list : {&m_items, &m_detached})
        for (auto& item : *list)
            if (item->sheet && item->sheet->IsOpen())
                open.emplace(item->row.RoutedNumbersEntryID, std::move(item));
    // Only now, after the items with open sheets have been moved out, may the lists be cleared:
    // clearing frees what is left in them.
    m_detached.clear();
    m_items.clear();
    m_items.reserve(rows.size());
    for (RoutingTableRow& row : rows) {
        std::unique_ptr<RoutingTableItem> item;
        // ID 0 can belong to several rows and so cannot serve as a key.
        if (row.RoutedNumbersEntryID != 0) {
            auto it = open.find(row.RoutedNumbersEntryID);
            if (it != open.end()) {
                // Using the same object again keeps its address, and with it the value the console
                // and the sheet know. Only the row data is replaced below.
                item = std::move(it->second);
                open.erase(it);
            }
        }
        if (!item)
            item = std::make_unique<RoutingTableItem>();
        item->owner = this;
        item->value = reinterpret_cast<LPARAM>(item.get());
        item->row = std::move(row);
        m_items.push_back(std::move(item));
    }
    // An open sheet whose record is no longer listed keeps its item, unlisted, until it closes.
    for (auto& [key, item] : open)
        m_detached.push_back(std::move(item));
    // Marks the rows as fresh for the enumeration now running. GetNextResultItem clears the mark
    // at the end, so the next pass reads the store again.
    m_loaded = TRUE;
}

// Hands out one row per call with the cursor as index into m_items. Cursor 0 starts a pass and
// reads the rows unless a pass is still unfinished; running past the last row ends it.
BOOL CScopePaneRoutingTable::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    if (*cursor == 0 && !m_loaded)
        Reload();
    if (*cursor >= m_items.size()) {
        m_loaded = FALSE;
        return FALSE;
    }
    RoutingTableItem* item = m_items[*cursor].get();
    *record = item;
    if (image)
        *image = GetResultImage(item->value);
    ++*cursor;
    return TRUE;
}

BOOL CScopePaneRoutingTable::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    const RoutingTableItem* live = LiveItem(item);
    if (!live || !text)
        return FALSE;
    // Kept in a member because the caller gets only a pointer: the text stays valid until the next
    // call overwrites it.
    m_text = m_texts.Cell(column, live->row);
    *text = m_text.GetString();
    return TRUE;
}

int CScopePaneRoutingTable::GetResultImage(LPARAM item)
{
    const RoutingTableItem* live = LiveItem(item);
    // An item that is no longer held gets the enabled image.
    return live && !live->row.Enabled ? kRoutingRecordDisabledImage : kRoutingRecordEnabledImage;
}

BOOL CScopePaneRoutingTable::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command,
                                         long* flags)
{
    // Item 0 means the node itself. It has a single entry, so index 1 already ends the
    // enumeration, and rows have none.
    if (item != 0 || index != 0)
        return FALSE;
    CAccessCDS* access = Access();
    return FillMenuEntry(text, statusText, command, flags, MenuText(), MenuStatusText(), ID_NEW_ROUTING_RECORD,
                         access && access->HasRight(kRoutingRight));
}

DWORD CScopePaneRoutingTable::GetToolbarState(LPARAM)
{
    CAccessCDS* access = Access();
    return FolderFlags::ToolbarDefault | (access && access->HasRight(kRoutingRight) ? kToolbarNewRecord : 0);
}

// A flag of 0, or no items, gives the size of the list; above 1 it is the number selected, so 3
// selected of 40 rows formats with 3 and 40. Otherwise the first item is described.
BOOL CScopePaneRoutingTable::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    const int rows = static_cast<int>(m_items.size());
    if (countOrItemFlag == 0 || !items) {
        *text = CFolder::ItemCountText(rows);
        return TRUE;
    }
    if (countOrItemFlag > 1) {
        text->Format(LoadText(IDS_STATUS_SELECTED_COUNT), countOrItemFlag, rows);
        return TRUE;
    }
    const RoutingTableItem* live = LiveItem(items[0]);
    // A row that is gone clears the text and still counts as handled.
    if (!live) {
        text->Empty();
        return TRUE;
    }
    const RoutingTableRow& row = live->row;
    *text = LoadText(IDS_COLUMN_ACCESS) + L": " + m_texts.AccessText(row);
    // The priority is shown only for rows that grant access.
    if (row.GrantAccess) {
        CString priority;
        priority.Format(L"%d", row.Priority);
        *text += L", " + LoadText(IDS_COLUMN_PRIORITY) + L": " + priority;
    }
    *text += L", " + LoadText(IDS_COLUMN_NUMBER_FILTER) + L": " + row.NumberFilter;
    return TRUE;
}

UINT CScopePaneRoutingTable::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    UINT result = CServerChildFolder::OnCommand(item, command, out);
    // The base class sees the command first; for a new record its result is then replaced.
    if (command == ID_NEW_ROUTING_RECORD)
        result = NewRecord();
    return result;
}

// Runs the sheet again and again on the same record, so a refused entry or a failed write loses
// nothing the user typed. Only cancelling or a successful write leaves the loop.
UINT CScopePaneRoutingTable::NewRecord()
{
    CAccessCDS* access = Access();
    if (!access || !access->HasRight(kRoutingRight))
        return 0;
    RoutingRecord record;
    InitRoutingRecord(&record);
    // The sheet comes back with what was entered until it is cancelled or the record is stored.
    for (;;) {
        CAddRoutingRecordWizard sheet;
        sheet.Setup(&record, access, FALSE, FALSE);
        if (!sheet.Run(nullptr, TRUE)) {
            // Run returns false both for a cancel and for a refused entry; only the second goes
            // round again, with the entered values taken over first.
            if (!sheet.Refused())
                return 0;
            record = sheet.Entered();
            continue;
        }
        const SheetSaveResult written = CSheetController::WriteOnce(this, [&] {
            SheetSaveResult r;
            r.saved = access->AddRoutingRecord(&record, record.PortBundleID) != FALSE;
            if (!r.saved) {
                r.failure.captionId = IDS_ERROR_CAPTION;
                r.failure.text = WithoutTabs(access->GetLastErrorText());
            }
            return r;
        }, access->OneWriteHook());
        if (written.saved)
            return FolderFlags::CmdSelectNode;
    }
}

// Names a record in questions, titles and errors by group and filter, for example "Office: 0*".
CString CScopePaneRoutingTable::RowInsert(const RoutingTableRow& row) const
{
    return WithoutTabs(row.PortBundleName + L": " + row.NumberFilter);
}

// The array is input and output: once the deletion starts, each entry ends as its old value if the
// record was deleted and as 0 if not. For three items with the second refused, the console gets
// back first, 0, third.
UINT CScopePaneRoutingTable::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count < 1 || !items || !access->HasRight(kRoutingRight))
        return 0;
    CString question;
    UINT failureStyle = MB_ICONERROR;
    if (count == 1) {
        const RoutingTableItem* only = LiveItem(items[0]);
        if (!only || only->row.RoutedNumbersEntryID == 0)
            return 0;
        question.FormatMessage(LoadText(IDS_DELETE_ROUTING_ONE), RowInsert(only->row).GetString());
    } else {
        question.Format(LoadText(IDS_DELETE_ROUTING_MANY), count);
        // With several records a failure message also asks whether to go on, so it needs the three
        // buttons.
        failureStyle = MB_ICONERROR | MB_YESNOCANCEL;
    }
    if (!AskYesNoIdText(IDS_DELETE_ROUTING_CAPTION, question, TRUE))
        return 0;

    std::unordered_set<const RoutingTableItem*> deleted;
    bool report = true;
    for (int i = 0; i < count; ++i) {
        const LPARAM value = items[i];
        // Cleared before anything can fail, so each early continue leaves the entry marked as not
        // deleted.
        items[i] = 0;
        RoutingTableItem* item = LiveItem(value);
        if (!item || item->row.RoutedNumbersEntryID == 0)
            continue;
        BeginWaitCursor();
        const BOOL ok = access->DeleteRoutedNumber(item->row);
        EndWaitCursor();
        if (ok) {
            deleted.insert(item);
            items[i] = value;
            continue;
        }
        // After a No the remaining records are still deleted, but further failures stay silent.
        if (!report)
            continue;
        // Another console's change since the list showed the record: named by its column and the record.
        CString named;
        named.FormatMessage(LoadText(IDS_SHEET_ITEM_ROUTING_RECORD).GetString(), RowInsert(item->row).GetString());
        const CString reason = CSheetController::NameRefusal(access->GetLastErrorText(), RoutingRecordFieldLabel, named);
        const CString text = DeleteFailureText(IDS_DELETE_ROUTING_FAILED, RowInsert(item->row), reason, count > 1);
        const int answer = ShowMessageBox(text, LoadText(IDS_DELETE_ROUTING_CAPTION), failureStyle);
        // Cancel ends the run. The untouched entries are cleared so that their rows stay, while
        // records already deleted remain deleted.
        if (count > 1 && answer == IDCANCEL) {
            for (int j = i + 1; j < count; ++j)
                items[j] = 0;
            break;
        }
        if (count > 1 && answer == IDNO)
            report = false;
    }
    if (deleted.empty())
        return 0;
    // Deleted records leave the list (and its count) at once; the console still holds their
    // items until it has taken their rows away.
    auto listed = std::stable_partition(m_items.begin(), m_items.end(), [&](const auto& i) { return !deleted.count(i.get()); });
    std::move(listed, m_items.end(), std::back_inserter(m_detached));
    m_items.erase(listed, m_items.end());
    return FolderFlags::DeleteItems;
}

int CScopePaneRoutingTable::GetResultPageCount(LPARAM item)
{
    const RoutingTableItem* live = LiveItem(item);
    return live && live->row.RoutedNumbersEntryID != 0 && Access() ? kPageCount : 0;
}

// The callbacks keep the raw item pointer, so the item must live as long as its sheet. That is why
// Reload keeps items with open sheets.
SheetDef CScopePaneRoutingTable::ItemSheetDef(RoutingTableItem* item)
{
    SheetDef def;
    def.read = [this, item](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = Access();
        auto data = std::make_unique<RoutingSheetData>();
        // The sheet edits the record as the store has it now, not the values the row was listed
        // with.
        if (!access || !access->GetRoutingRecord(item->row.RoutedNumbersEntryID, item->row.PortBundleID, &data->record)) {
            why->captionId = IDS_ERROR_CAPTION;
            why->text = access ? WithoutTabs(access->GetLastErrorText()) : CString();
            return nullptr;
        }
        data->storedPortBundleID = data->record.PortBundleID;
        return data;
    };
    // Named as the list names it, never by a description another console gave it meanwhile.
    def.itemName = [this, item] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_ROUTING_RECORD).GetString(), RowInsert(item->row).GetString());
        return text;
    };
    // The priority the list leads with names no record: the title names it as the console does
    // elsewhere, by its trunk group and filter.
    def.titleName = [this, item] { return RowInsert(item->row); };
    CAccessCDS* access = Access();
    def.pages = {
        RoutingPage<CRoutingRecordPropGeneralPage>(IDD_ROUTING_GENERAL, [access](auto& p, const RoutingRecord& r) {
            p.Initialise(&r, access, FALSE);
        }),
        RoutingPage<CRoutingRecordPropertiesType>(IDD_ROUTING_TYPE, [](auto& p, const RoutingRecord& r) { p.Initialise(&r); }),
        RoutingPage<CRoutingRecordPropSourcePage>(IDD_ROUTING_SOURCE,
                                                 [access](auto& p, const RoutingRecord& r) { p.Initialise(&r, access); }),
        RoutingPage<CRoutingRecordPropertiesTimelyConditions>(
            IDD_ROUTING_TIME, [access](auto& p, const RoutingRecord& r) { p.Initialise(&r, access); }),
    };
    if (access)
        def.oneWrite = access->OneWriteHook();
    def.save = [this, item](SheetData& sheetData) {
        auto& data = static_cast<RoutingSheetData&>(sheetData);
        SheetSaveResult result;
        result.failure.captionId = IDS_ERROR_CAPTION;
        CAccessCDS* access = Access();
        if (!access)
            return result;
        RoutingRecord& record = data.record;
        // Another trunk group: added there and removed from the old one in one transaction.
        const BOOL saved = record.PortBundleID == data.storedPortBundleID
            ? access->ModifyRoutedNumber(&record)
            : access->MoveRoutedNumber(&record, data.storedPortBundleID);
        if (!saved) {
            result.failure.text.FormatMessage(LoadText(IDS_SAVE_ROUTING_RECORD_FAILED).GetString(), RowInsert(item->row).GetString());
            result.failure.text += L"\n\n" + WithoutTabs(access->GetLastErrorText());
            return result;
        }
        result.saved = true;
        result.refresh = FolderFlags::ItemUpdate;
        // Only once the Apply is stored: a rolled-back move is still in the old group.
        result.stored = [this, item, &data] {
            // From here on the new group counts as the stored one. Without this, a second Apply
            // after a move from 3 to 5 would try to move the record out of 3 again.
            data.storedPortBundleID = data.record.PortBundleID;
            if (CAccessCDS* stored = Access())
                stored->GetRoutingTableRecord(data.record.RoutedNumbersEntryID, &item->row);
            return 0u;
        };
        return result;
    };
    return def;
}

BOOL CScopePaneRoutingTable::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle,
                                             HPROPSHEETPAGE_VALUE* page)
{
    RoutingTableItem* live = LiveItem(item);
    if (!live || live->row.RoutedNumbersEntryID == 0 || !Access())
        return FALSE;
    // Page 0 opens a new controller unless one is still open. The later pages go to that same
    // controller, so page 0 has to be requested first.
    if (index == 0 && (!live->sheet || !live->sheet->IsOpen()))
        live->sheet = std::make_unique<CSheetController>(this, ItemSheetDef(live));
    return live->sheet ? live->sheet->CreatePage(index, param, notifyHandle, page) : FALSE;
}

UINT CScopePaneRoutingTable::OnPropertyChange(LPARAM param)
{
    // Only items still listed: a sheet's notice never reaches a freed one.
    RoutingTableItem* live = LiveItem(param);
    return live && live->sheet ? live->sheet->TakeRefresh() : 0;
}

void CScopePaneRoutingTable::ReleaseData()
{
    // Sheets are closed before the items are freed, because their callbacks point to the items.
    for (auto* list : {&m_items, &m_detached})
        for (auto& item : *list)
            if (item->sheet && item->sheet->IsOpen())
                item->sheet->Close();
    m_items.clear();
    m_detached.clear();
    m_loaded = FALSE;
    CServerChildFolder::ReleaseData();
}
