/*
 * Lists number mappings whose row addresses double as the console's item handles, so much of the
 * code is about keeping those addresses valid. GetNextResultItem reads the store at the start of a
 * listing and walks m_rows; RowOf turns a handle back into a row for texts, menus and commands.
 * Rows that leave the list move to m_earlier and live there until the next reload or ReleaseData.
 * Commands pass the rights check in OnCommand, run a wizard, write to the store, and then either
 * insert one row or have the node selected again for a new listing.
 */
#include "directory/scopepanenumbermappings.h"

#include "console/coreids.h"
#include "console/consoleids.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/sheetcontroller.h"
#include "directory/addnumbermappingwizard.h"
#include "directory/directoryids.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

#include <unordered_set>

namespace {
// The masks differ in bits 0x4000 and 0x2000, which are present only when CanWrite() holds.
constexpr DWORD MappingToolbarWithChange = 0x8006001;
constexpr DWORD MappingToolbarWithoutChange = 0x8000001;

struct MappingMenuRow {
    UINT command; // also the text
    UINT status;
};
// The position here is also the index into m_menuText and m_menuStatus, which have two slots each;
// a third entry needs larger arrays.
constexpr MappingMenuRow NodeMenu[] = {{IDS_NM_NEW_MAPPING, IDS_NM_NEW_MAPPING_STATUS}, {IDS_NM_NEW_RANGE, IDS_NM_NEW_RANGE_STATUS}};
constexpr MappingMenuRow RowMenu = {IDS_NM_CHANGE_MAPPING, IDS_NM_CHANGE_MAPPING_STATUS};

// Names a mapping in questions and error messages, internal number first: 201 and 5550201 give
// "201 -> 5550201".
CString Arrow(const NumberMappingRecord& r)
{
    return r.InternalNumber + L" -> " + r.PublicNumber;
}

} // namespace

const CNodeKind& CScopePaneNumberMappings::Kind()
{
    // GetResultText picks its field by column position, so the order here and its cases 0 to 3
    // must change together.
    static const CNodeKind kind{.nodeType = MakeGuid("60a3eea6-162e-4c27-9d6f-a864a4e93da6"),
                                .nameId = IDS_NUMBER_MAPPINGS,
                                .closedImage = NM_IMAGE_CLOSED,
                                .openImage = NM_IMAGE_OPEN,
                                .rowImage = NM_IMAGE_CLOSED,
                                .columns = {{IDS_NM_COLUMN_PUBLIC, 200}, {IDS_NM_COLUMN_TRUNKS, 200}, {IDS_NM_COLUMN_OWNER, 200},
                                            {IDS_NM_COLUMN_INTERNAL, 200}},
                                .serverSlot = CPBXServer::SlotNumberMappings,
                                .createServerChild = &MakeServerChild<CScopePaneNumberMappings>};
    return kind;
}

CScopePaneNumberMappings::CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}

// Null without a server or access object; ReloadMappings then leaves the list empty, and OnCommand
// and OnDelete do nothing.
CAccessCDS* CScopePaneNumberMappings::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

BOOL CScopePaneNumberMappings::CanWrite()
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_NUMBER_MAPPINGS_CHANGE);
}

// Returns null for the node itself (item 0), for a multiple selection and for a row that belongs
// to another node. Any other value is dereferenced to read the owner, so it must be the address of
// a row that still exists.
NumberMappingRow* CScopePaneNumberMappings::RowOf(LPARAM item) const
{
    if (item == 0 || item == MultiSelection)
        return nullptr;
    // The item is a record the console had from this node; rows of an earlier listing stay
    // readable until the next one.
    auto* row = reinterpret_cast<NumberMappingRow*>(item);
    return row->owner == this ? row : nullptr;
}

// Keeps two generations of rows. Those of the first listing move to m_earlier at the second and
// are destroyed at the third. Splicing relinks the list elements without copying them, so handles
// the console still holds stay readable in between.
void CScopePaneNumberMappings::ReloadMappings()
{
    m_earlier.clear();
    m_earlier.splice(m_earlier.end(), m_rows);
    CAccessCDS* access = Access();
    if (!access)
        return;
    NumberMappingRecord record;
    for (BOOL more = access->GetFirstNumberMapping(&record); more; more = access->GetNextNumberMapping(&record)) {
        // The element is created first and filled in place, because its handle is its own address.
        // A std::list never moves its elements, so later additions do not disturb it.
        NumberMappingRow& row = m_rows.emplace_back();
        row.owner = this;
        row.value = reinterpret_cast<LPARAM>(&row);
        row.record = record;
    }
}

// The position is kept in m_cursor; the caller's cursor only marks the start, when it is 0, and
// counts the rows handed out.
BOOL CScopePaneNumberMappings::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    // A cleared m_loaded also restarts a listing that is under way, since m_cursor may no longer
    // fit the rows after a reload.
    if (*cursor == 0 || !m_loaded) {
        if (!m_loaded) {
            ReloadMappings();
            m_loaded = true;
        }
        m_cursor = m_rows.begin();
    }
    // The rows themselves stay in m_rows after the end, so RowCount() and the status line keep
    // working until the next read.
    if (m_cursor == m_rows.end()) {
        // The next listing reads the store again.
        m_loaded = false;
        return FALSE;
    }
    *record = &*m_cursor;
    if (image)
        *image = NM_IMAGE_ROW;
    ++m_cursor;
    ++*cursor;
    return TRUE;
}

// The text points into the row's own strings and is valid only as long as the row. On an unknown
// item or column the caller gets an empty string together with FALSE.
BOOL CScopePaneNumberMappings::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    static const wchar_t kEmpty[] = L"";
    if (!text)
        return FALSE;
    const NumberMappingRow* row = RowOf(item);
    *text = kEmpty;
    if (!row)
        return FALSE;
    switch (column) {
    case 0: *text = row->record.PublicNumber.GetString(); return TRUE;
    case 1: *text = row->record.Trunks.GetString(); return TRUE;
    case 2: *text = row->record.UserOrGroupName.GetString(); return TRUE;
    case 3: *text = row->record.InternalNumber.GetString(); return TRUE;
    default: return FALSE;
    }
}

int CScopePaneNumberMappings::GetResultImage(LPARAM)
{
    return NM_IMAGE_ROW;
}

DWORD CScopePaneNumberMappings::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

// Refresh is available on rows in either case; only deletion depends on the right.
DWORD CScopePaneNumberMappings::GetResultVerbs(LPARAM)
{
    return CanWrite() ? FolderFlags::VerbDelete | FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh
                      : FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

DWORD CScopePaneNumberMappings::GetToolbarState(LPARAM)
{
    return CanWrite() ? MappingToolbarWithChange : MappingToolbarWithoutChange;
}

BOOL CScopePaneNumberMappings::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    if (!text || !statusText || !command || !flags || index < 0)
        return FALSE;
    const bool onRow = item != 0;
    // A row has one entry, at index 0, and must be a row of this node. The node itself has two, so
    // index 2 ends its menu.
    if (onRow ? (index != 0 || !RowOf(item)) : index >= static_cast<int>(std::size(NodeMenu)))
        return FALSE;
    const MappingMenuRow& row = onRow ? RowMenu : NodeMenu[index];
    // The strings are kept per index, so that fetching the second entry does not overwrite the
    // text whose pointer was returned for the first.
    m_menuText[index].LoadString(row.command);
    m_menuStatus[index].LoadString(row.status);
    *text = m_menuText[index].GetString();
    *statusText = m_menuStatus[index].GetString();
    *command = static_cast<long>(row.command);
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

// The commands arrive here after OnCommand has found an access object. The method is public,
// though, so a null one is tolerated and leaves the list of public numbers as it was.
void CScopePaneNumberMappings::PrepareWizard(CAddNumberMappingWizard& wizard, int mode)
{
    wizard.m_mode = mode;
    wizard.m_access = Access();
    if (wizard.m_access)
        wizard.m_access->ExpandNumberRanges(&wizard.m_publicNumbers);
}

UINT CScopePaneNumberMappings::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    // Every change needs the right to change number mappings, however it was asked for.
    if (!Access() || !CanWrite())
        return 0;
    switch (command) {
    case IDS_NM_NEW_MAPPING: return NewMapping(out);
    case IDS_NM_NEW_RANGE: return NewRange();
    // An item that is not a row of this node is ignored rather than passed to the base class.
    case IDS_NM_CHANGE_MAPPING: return RowOf(item) ? ChangeMapping(RowOf(item)) : 0;
    default: return CServerChildFolder::OnCommand(item, command, out);
    }
}

UINT CScopePaneNumberMappings::OnDoubleClick(LPARAM item, BOOL* handled)
{
    NumberMappingRow* row = RowOf(item);
    if (!row)
        return CServerChildFolder::OnDoubleClick(item, handled);
    // Reported as handled before OnCommand checks the right, so a double-click without that right
    // does nothing but still counts as handled.
    if (handled)
        *handled = TRUE;
    return OnCommand(item, IDS_NM_CHANGE_MAPPING, nullptr);
}

void CScopePaneNumberMappings::ShowStoreFailure(UINT notStoredId, const NumberMappingRecord* mapping)
{
    // What was not stored in the console's words (a mapping as this list names it), then the
    // store's reason where it gave one; a mapping's public number another console changed is
    // named as this list names it.
    CString text = LoadText(notStoredId);
    if (mapping)
        text.FormatMessage(LoadText(notStoredId).GetString(), Arrow(*mapping).GetString());
    CAccessCDS* access = Access();
    CString reason = access ? access->GetLastErrorText() : CString();
    // The callback returns the public number's column title whatever field it is asked about, as
    // that is the field a change of mapping touches.
    if (mapping)
        reason = CSheetController::NameRefusal(reason, [](const QString&) { return LoadText(IDS_NM_COLUMN_PUBLIC); }, Arrow(*mapping));
    if (!reason.IsEmpty())
        text += L"\n" + reason;
    ShowErrorIdText(IDS_APP_TITLE, text);
}

UINT CScopePaneNumberMappings::NewMapping(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    CAddNumberMappingWizard wizard;
    PrepareWizard(wizard, CAddNumberMappingWizard::NewMapping);
    // Declared outside the callback, which fills it by reference, because its two ids are needed
    // after the wizard has closed.
    NumberMappingRecord record;
    // Finish stores the mapping while the wizard is open: a refusal leaves the input there.
    wizard.SetFinishWrite([&] {
        wizard.GetMappingInput(&record);
        BeginWaitCursor();
        const BOOL added = access->AddNumberMapping(&record);
        EndWaitCursor();
        if (!added)
            ShowStoreFailure(IDS_NM_MAPPING_NOT_STORED);
        return added != FALSE;
    });
    if (!wizard.Run(nullptr, IDS_NUMBER_MAPPING_WIZARD))
        return 0;
    NumberMappingRecord stored;
    // Reads the mapping back, so that the row shows what the store holds rather than what was
    // typed. If that fails the mapping exists all the same, so the node is selected again instead
    // of reporting an error.
    if (!access->GetNumberMapping(record.PublicNumberID, record.InternalNumberID, &stored))
        return FolderFlags::CmdSelectNode;
    // Added straight to the current list, which lets the console insert one item without a new
    // listing.
    NumberMappingRow& row = m_rows.emplace_back();
    row.owner = this;
    row.value = reinterpret_cast<LPARAM>(&row);
    row.record = stored;
    if (out) {
        // Hands out the same address that row.value holds; the list element stays put, so the
        // console can keep it.
        out->object = static_cast<FolderResultRecord*>(&row);
        out->second = NM_IMAGE_ROW;
    }
    return FolderFlags::CmdInsertItem | FolderFlags::CmdSelectNewItem;
}

// Does not insert rows itself as NewMapping does: a range can add many, so the whole list is read
// again.
UINT CScopePaneNumberMappings::NewRange()
{
    CAccessCDS* access = Access();
    CAddNumberMappingWizard wizard;
    PrepareWizard(wizard, CAddNumberMappingWizard::NewRange);
    // The write runs inside the wizard as in NewMapping, and false keeps it open with the input.
    wizard.SetFinishWrite([&] {
        CString first, last, firstPublic;
        BOOL visible = TRUE;
        int userId = 0;
        wizard.GetRangeInput(&first, &last, &visible, &firstPublic, &userId);
        BeginWaitCursor();
        const BOOL added = access->AddInternalNumberWithPublicNumber(&first, &last, visible, &firstPublic, userId);
        EndWaitCursor();
        if (!added)
            ShowStoreFailure(IDS_NM_RANGE_NOT_STORED);
        return added != FALSE;
    });
    if (!wizard.Run(nullptr, IDS_NM_NEW_RANGE_TITLE))
        return 0;
    // Without this a listing could start from the rows read before the range was added.
    m_loaded = false;
    return FolderFlags::CmdSelectNode;
}

// Runs the wizard first and writes after it has closed, so a refused change is reported with the
// wizard already gone.
UINT CScopePaneNumberMappings::ChangeMapping(NumberMappingRow* row)
{
    CAccessCDS* access = Access();
    CAddNumberMappingWizard wizard;
    PrepareWizard(wizard, CAddNumberMappingWizard::ChangeMapping);
    // Only the mapping's own internal number is offered.
    std::vector<_InternalNumberDef> numbers;
    // Id 0 means the mapping has no internal number, and the wizard then gets an empty list.
    if (row->record.InternalNumberID != 0) {
        _InternalNumberDef own;
        own.Number = row->record.InternalNumber;
        own.InternalNumberID = row->record.InternalNumberID;
        own.State = NUMBER_STATE_STORED;
        numbers.push_back(own);
    }
    // The wizard receives a pointer to this local vector, which must stay alive and unchanged
    // until Run returns.
    wizard.m_internalNumbers = &numbers;
    wizard.m_selectedMapping = row->record;
    if (!wizard.Run(nullptr, IDS_NM_CHANGE_TITLE) || !wizard.m_target)
        return 0;
    const int oldPublicNumberId = row->record.PublicNumberID;
    BeginWaitCursor();
    // Sends the previous public number's id and text along with the new target, so the store
    // receives both the old and the new side of the change.
    const BOOL changed = access->AddPublicNumbersToInternalNumber(wizard.m_target, &oldPublicNumberId, &row->record.PublicNumber);
    EndWaitCursor();
    // A mapping another console removed leaves the list at once (CGoneWatch), not at the next refresh.
    if (!changed) {
        ShowStoreFailure(IDS_NM_CHANGE_NOT_STORED, &row->record);
        return 0;
    }
    m_loaded = false;
    return FolderFlags::CmdSelectNode;
}

// On return, a slot that still holds its item marks a deleted row and 0 marks one that stays.
// Unlike the checks at the top, a refused question also zeroes the slots.
UINT CScopePaneNumberMappings::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || !CanWrite() || count <= 0 || !items)
        return 0;
    std::vector<NumberMappingRow*> rows;
    // Foreign or empty items become null but keep their index, so rows[i] continues to match
    // items[i].
    for (int i = 0; i < count; ++i)
        rows.push_back(RowOf(items[i]));
    CString question;
    if (count == 1)
        question.FormatMessage(LoadText(IDS_NM_DELETE_ONE), (rows[0] ? Arrow(rows[0]->record) : CString()).GetString());
    else
        question.FormatMessage(LoadText(IDS_NM_DELETE_MANY), count);
    // A setting elsewhere that the deletion clears is named before the administrator decides.
    std::vector<int> keys;
    for (const NumberMappingRow* row : rows)
        if (row)
            keys.push_back(row->record.PublicNumberID);
    const bool named = access->AddDeletionClears("public_numbers", keys, &question);
    // When the affected settings cannot be listed, the administrator sees the error instead of an
    // incomplete question, and nothing is deleted.
    if (!named)
        ShowErrorIdText(IDS_NM_DELETE_CAPTION, access->GetLastErrorText());
    if (!named || !AskYesNoIdText(IDS_NM_DELETE_CAPTION, question, TRUE)) {
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    bool report = true, cancelled = false, deleted = false;
    // Only remembers the deleted rows; they stay in m_rows until the loop is over.
    std::unordered_set<const NumberMappingRow*> gone;
    for (int i = 0; i < count; ++i) {
        NumberMappingRow* row = rows[static_cast<size_t>(i)];
        const LPARAM slot = items[i];
        // Cleared in advance and restored only on success, so each way of skipping or failing
        // leaves 0. If the first of three is deleted and the second fails with Cancel, the slots
        // end as item, 0, 0.
        items[i] = 0;
        if (cancelled || !row)
            continue;
        BeginWaitCursor();
        const BOOL ok = access->DeletePublicNumberEntry(row->record.PublicNumberID, row->record.Listed);
        EndWaitCursor();
        if (ok) {
            items[i] = slot;
            deleted = true;
            gone.insert(row);
            continue;
        }
        // After an answer of No the remaining rows are still tried, but their failures are no
        // longer shown.
        if (!report)
            continue;
        CString text;
        text.FormatMessage(LoadText(IDS_NM_DELETE_FAILED), Arrow(row->record).GetString());
        text += L"\n" + access->RemovalFailureText("public_numbers", Arrow(row->record));
        if (count == 1) {
            ShowMessageBox(text, LoadText(IDS_NM_DELETE_CAPTION), MB_OK | MB_ICONERROR);
            continue;
        }
        text += LoadText(IDS_DELETE_GO_ON);
        const int answer = ShowMessageBox(text, LoadText(IDS_NM_DELETE_CAPTION), MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL)
            cancelled = true;
        else if (answer == IDNO)
            report = false;
    }
    // Deleted rows leave the list in one pass; the console still reads them until it removed them.
    for (auto it = m_rows.begin(); !gone.empty() && it != m_rows.end();) {
        // Taken before the splice: afterwards the iterator belongs to m_earlier, and stepping it
        // would walk the wrong list.
        auto next = std::next(it);
        // erase returns 1 for a deleted row and also shrinks the set, which lets the loop stop as
        // soon as the last one is found.
        if (gone.erase(&*it))
            m_earlier.splice(m_earlier.end(), m_rows, it);
        it = next;
    }
    return deleted ? FolderFlags::DeleteItems : 0;
}

UINT CScopePaneNumberMappings::ReloadResultData(FolderInsertion*)
{
    // Nothing is read here; the rows remain usable until GetNextResultItem starts the next
    // listing.
    m_loaded = false;
    return FolderFlags::ReloadSelectNode;
}

// Nothing selected gives the total, one row gives its numbers and its owner if it has one, and
// several give the selected count with the total.
BOOL CScopePaneNumberMappings::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(RowCount());
        return TRUE;
    }
    if (countOrItemFlag == 1) {
        const NumberMappingRow* row = items ? RowOf(items[0]) : nullptr;
        if (!row)
            return FALSE;
        *text = LoadText(IDS_NM_COLUMN_PUBLIC) + L": " + row->record.PublicNumber + L", " + LoadText(IDS_NM_COLUMN_INTERNAL) + L": " +
                row->record.InternalNumber;
        if (!row->record.UserOrGroupName.IsEmpty())
            *text += L", " + LoadText(IDS_NM_COLUMN_OWNER) + L": " + row->record.UserOrGroupName;
        return TRUE;
    }
    text->Format(IDS_STATUS_SELECTED_COUNT, countOrItemFlag, RowCount());
    return TRUE;
}

// Destroys both generations, so handles given out earlier must not be used after this. m_cursor
// becomes invalid too; clearing m_loaded makes the next listing set it again before it is read.
void CScopePaneNumberMappings::ReleaseData()
{
    m_rows.clear();
    m_earlier.clear();
    m_loaded = false;
    CServerChildFolder::ReleaseData();
}
