/*
 * Shows a server's phonebook entries as the rows of a list node and carries out the commands on
 * them: adding, importing, exporting, editing and deleting. Rows are read from the store on first
 * demand and kept in a std::list, so a pointer to one row stays valid while others come and go.
 * Item values coming from the console are turned back into live rows by RowOf before they are
 * used. A deleted row moves to a second list and is destroyed later, while a reload replaces all
 * rows at once.
 */
#include "directory/phonebookfolder.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "directory/directoryids.h"
#include "directory/exportphonebookwizard.h"
#include "directory/importphonebookwizard.h"
#include "directory/newphonebookentrywizard.h"
#include "directory/phonebookentrysheetdef.h"
#include "platform/com/unknwn.h"
#include "console/util/stringhelpers.h"
#include "store/accesscds.h"

#include <memory>

namespace {

// The console marks a selection of several items with this value.
// The toolbar buttons of the new-entry and import commands (their bits in the console's table).
constexpr DWORD ToolbarNewEntry = 0x80;
constexpr DWORD ToolbarImport = 0x100;
constexpr DWORD ToolbarExport = 0x200;

struct MenuRow {
    UINT command;  // also the text
    UINT status;
};
// The index of a row here is also its slot in m_menuText and m_menuStatus, which hold three texts
// each, so a fourth row needs larger arrays.
constexpr MenuRow MenuRows[] = {{IDS_PHONEBOOK_NEW_ENTRY, IDS_PHONEBOOK_NEW_ENTRY_STATUS},
                                {IDS_PHONEBOOK_IMPORT, IDS_PHONEBOOK_IMPORT_STATUS},
                                {IDS_PHONEBOOK_EXPORT, IDS_PHONEBOOK_EXPORT_STATUS}};
// Position of the export row in MenuRows, which GetMenuItem treats apart; it has to move when that
// row moves.
constexpr int ExportMenuRow = 2;

wchar_t* Duplicate(const CString& text)
{
    return CAccessCDS::DuplicateString(text.GetString());
}

} // namespace

const CNodeKind& CPhonebookFolder::Kind()
{
    // The column order gives the indexes that GetResultText, CompareItems and the sort keys use:
    // name 0, description 1, number 2, visibility 3.
    static const CNodeKind kind{.nodeType = MakeGuid("25ceb000-e49d-11d3-87c5-0020afe0094e"),
                                .nameId = IDS_PHONEBOOK,
                                .closedImage = PHONEBOOK_IMAGE_CLOSED,
                                .openImage = PHONEBOOK_IMAGE_OPEN,
                                .rowImage = PHONEBOOK_IMAGE_CLOSED,
                                .columns = {{IDS_COLUMN_NAME, 200}, {IDS_COLUMN_DESCRIPTION, 250}, {IDS_COLUMN_NUMBER, 200}, {IDS_COLUMN_VISIBILITY, 150}},
                                .serverSlot = CPBXServer::SlotPhonebook,
                                .createServerChild = &MakeServerChild<CPhonebookFolder>};
    return kind;
}

CPhonebookFolder::CPhonebookFolder(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    // Loaded once and kept as members, because GetResultText hands out pointers into these
    // strings.
    m_shownText.LoadString(IDS_PHONEBOOK_SHOWN);
    m_hiddenText.LoadString(IDS_PHONEBOOK_HIDDEN);
}

CPhonebookFolder::~CPhonebookFolder()
{
    FreeRows();
}

CAccessCDS* CPhonebookFolder::Access() const
{
    // Null without a server, so callers test the result before each use of the store.
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

BOOL CPhonebookFolder::CanWrite()
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_PHONEBOOK_CHANGE);
}

// ---- rows ----

PhonebookRow* CPhonebookFolder::RowOf(LPARAM item) const
{
    // The item is a record the console had from this node (it checked the record's owner).
    auto* row = reinterpret_cast<PhonebookRow*>(item);
    // A null item, a row of another node and a removed row all give null, so callers need one test
    // for the three.
    return row && row->owner == this && row->live ? row : nullptr;
}

// Takes over the record and returns the address of its new row at the end of the list.
PhonebookRow* CPhonebookFolder::Append(PhonebookRecord* record)
{
    PhonebookRow& row = m_rows.emplace_back();
    row.owner = this;
    // RowOf casts an item straight back to a row, so the value has to be the row's own address.
    row.value = reinterpret_cast<LPARAM>(&row);
    row.record = record;
    row.live = true;
    // Before the first delete there is no index to keep up. Once there is one, a row missing from
    // it could not be found by Remove.
    if (m_indexed)
        m_live.emplace(&row, std::prev(m_rows.end()));
    return &row;
}

// Makes the key at the first comparison that needs it and returns the kept one from then on. The
// column must be 0 to 2; visibility has no key.
const PhonebookRow::SortKey& CPhonebookFolder::SortKeyOf(PhonebookRow* row, int column)
{
    PhonebookRow::SortKey& key = row->sortKeys[column];
    if (key.ready)
        return key;
    const PhonebookRecord* r = row->record;
    const wchar_t* texts[] = {r ? r->Name : nullptr, r ? r->Description : nullptr, r ? r->Number : nullptr};
    const CString text(texts[column] ? texts[column] : L"");
    // Digits get a numeric value so that 9 sorts before 10, which text order would reverse. For
    // other texts the value stays 0 and CompareItems does not read it.
    key.number = IsPositiveDigitString(text) != FALSE;
    key.value = key.number ? text.q().toULongLong() : 0;
    key.folded = text.q().toCaseFolded();
    key.ready = true;
    return key;
}

// Notes where each row stands in the list, so that Remove need not walk the list for every entry
// of a large deletion. Later calls return at once, since Append and Remove keep the index current.
void CPhonebookFolder::IndexRows()
{
    if (m_indexed)
        return;
    m_live.reserve(m_rows.size());
    for (auto at = m_rows.begin(); at != m_rows.end(); ++at)
        m_live.emplace(&*at, at);
    m_indexed = true;
}

// Takes a row out of the list without destroying it. The record is freed at once, but the row
// itself goes to m_removed, where it stays valid until the next OnDelete or FreeRows.
void CPhonebookFolder::Remove(PhonebookRow* row)
{
    IndexRows();
    const auto found = m_live.find(row);
    // A row that is not in the index is left alone, so a second call cannot free its record twice.
    if (found == m_live.end())
        return;
    const auto at = found->second;
    m_live.erase(found);
    row->live = false;
    CAccessCDS::FreePhonebookRecord(row->record, TRUE);
    row->record = nullptr;
    // Splicing keeps iterators valid but carries them along into m_removed. A cursor resting on
    // this row would go on through the wrong list, so it steps to the next row first.
    if (m_cursor == at)
        ++m_cursor;
    m_removed.splice(m_removed.end(), m_rows, at);
}

void CPhonebookFolder::LoadRows()
{
    // Set before the access check: a node without access counts as loaded with no rows and is not
    // tried again until FreeRows clears the flag.
    m_loaded = true;
    CAccessCDS* access = Access();
    if (!access)
        return;
    BeginWaitCursor();
    std::vector<PhonebookRecord*> records;
    access->ReadPhonebookRecords(&records);
    for (PhonebookRecord* record : records)
        Append(record);
    EndWaitCursor();
}

// Destroys the rows, deleted ones included, and resets the index and the loaded flag together, so
// the next use starts from an empty list. No sheet may still be working on a row.
void CPhonebookFolder::FreeRows()
{
    for (PhonebookRow& row : m_rows)
        CAccessCDS::FreePhonebookRecord(row.record, TRUE);
    m_rows.clear();
    // These rows gave up their records in Remove, so there is nothing more to free for them.
    m_removed.clear();
    m_live.clear();
    m_indexed = false;
    m_loaded = false;
}

bool CPhonebookFolder::AnySheetOpen() const
{
    for (const PhonebookRow& row : m_rows)
        if (row.sheet && row.sheet->IsOpen())
            return true;
    return false;
}

// ---- result list ----

BOOL CPhonebookFolder::GetScopeRowText(int column, LPCWSTR* text)
{
    // Only column 1 is answered here, with the number of rows held now, which is 0 until the list
    // is read. The text is a member because the caller gets just a pointer into it.
    if (column != 1 || !text)
        return CServerChildFolder::GetScopeRowText(column, text);
    m_countText.Format(L"%d", EntryCount());
    *text = m_countText.GetString();
    return TRUE;
}

// Hands out one row for each call. A cursor of 0 starts a new pass; after that the caller's value
// merely counts, while the real position is m_cursor, so two passes cannot run side by side.
BOOL CPhonebookFolder::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    if (!m_loaded)
        LoadRows();
    // The console takes the rows in one pass, in list order, while the list stays as it is.
    if (*cursor == 0)
        m_cursor = m_rows.begin();
    if (m_cursor == m_rows.end())
        return FALSE;
    *record = &*m_cursor;
    if (image)
        *image = PHONEBOOK_IMAGE_ENTRY;
    ++m_cursor;
    ++*cursor;
    return TRUE;
}

// The returned pointer leads into the record or a member string, so it must not be kept beyond a
// save, removal or reload of the row. A row that is gone gives an empty text and still TRUE.
BOOL CPhonebookFolder::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    static const wchar_t kEmpty[] = L"";
    const PhonebookRow* row = RowOf(item);
    if (!row || !row->record) {
        *text = kEmpty;
        return TRUE;
    }
    const PhonebookRecord* r = row->record;
    switch (column) {
    case 0: *text = r->Name ? r->Name : kEmpty; return TRUE;
    case 1: *text = r->Description ? r->Description : kEmpty; return TRUE;
    case 2: *text = r->Number ? r->Number : kEmpty; return TRUE;
    case 3: *text = (r->Hide ? m_hiddenText : m_shownText).GetString(); return TRUE;
    default: *text = L"Out of Data"; return TRUE;
    }
}

// Visibility is compared by the words shown, not by the flag. The other columns compare by value
// when both texts are digits, so 9 against 10 gives -1, and otherwise by their case-folded texts.
// A missing row or an unknown column gives FALSE and leaves the result unset.
BOOL CPhonebookFolder::CompareItems(int column, LPARAM item1, LPARAM item2, int* result)
{
    PhonebookRow* a = RowOf(item1);
    PhonebookRow* b = RowOf(item2);
    if (!a || !b || !result || column < 0 || column > 3)
        return FALSE;
    if (column == 3) {
        *result = (a->record && a->record->Hide ? m_hiddenText : m_shownText).CompareNoCase(b->record && b->record->Hide ? m_hiddenText : m_shownText);
        return TRUE;
    }
    const PhonebookRow::SortKey& x = SortKeyOf(a, column);
    const PhonebookRow::SortKey& y = SortKeyOf(b, column);
    if (x.number && y.number)
        *result = x.value < y.value ? -1 : x.value > y.value ? 1 : 0;
    else
        *result = x.folded.compare(y.folded);
    return TRUE;
}

int CPhonebookFolder::GetResultImage(LPARAM)
{
    return PHONEBOOK_IMAGE_ENTRY;
}

DWORD CPhonebookFolder::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

// ---- commands ----

BOOL CPhonebookFolder::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // These commands belong to the node itself, which is item 0. Without the right to write, new
    // entry and import come back greyed, while export stays usable.
    if (item != 0 || index < 0 || index >= static_cast<int>(std::size(MenuRows)) || !text || !statusText || !command || !flags)
        return FALSE;
    // Whether export is offered depends on there being rows, so the list has to be read before
    // that can be told.
    if (!m_loaded)
        LoadRows();
    // Export only with entries to export.
    if (index == ExportMenuRow && m_rows.empty())
        return FALSE;
    const MenuRow& row = MenuRows[index];
    // Each index has its own strings, so the pointers given out for one command are not
    // overwritten when the next is asked for.
    m_menuText[index].LoadString(row.command);
    m_menuStatus[index].LoadString(row.status);
    *text = m_menuText[index].GetString();
    *statusText = m_menuStatus[index].GetString();
    *command = static_cast<long>(row.command);
    *flags = CanWrite() || index == ExportMenuRow ? 0 : MenuGreyed;
    return TRUE;
}

UINT CPhonebookFolder::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    // The base class sees the command first; its flags are the answer unless an entry is added or
    // an import leads to a reload.
    const UINT flags = CServerChildFolder::OnCommand(item, command, out);
    if (command == IDS_PHONEBOOK_NEW_ENTRY && Access() && CanWrite())
        return AddEntry(out);
    // The right is tested again here and not just for greying the menu. When the wizard reports
    // success the store has moved on behind the list, so the rows are read afresh.
    if (command == IDS_PHONEBOOK_IMPORT && Access() && CanWrite()) {
        CImportPhonebookWizard wizard(Access());
        if (wizard.Run())
            return ReloadResultData(out);
    }
    if (command == IDS_PHONEBOOK_EXPORT && Access()) {
        CExportPhonebookWizard wizard(Access());
        wizard.Run();
    }
    return flags;
}

// Runs the wizard on a new record, stores it and adds it to the list. Returns 0 when the wizard is
// left or the store refuses, otherwise the flags that tell the console what to select.
UINT CPhonebookFolder::AddEntry(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    // The record is the list's once it is appended; on every other way out it is freed.
    std::unique_ptr<PhonebookRecord, void (*)(PhonebookRecord*)> record(
        new PhonebookRecord(), [](PhonebookRecord* r) { CAccessCDS::FreePhonebookRecord(r, TRUE); });
    record->Self = record.get();
    if (!RunNewPhonebookEntryWizard(record.get(), access))
        return 0;
    BeginWaitCursor();
    const HRESULT added = access->AddPhonebookEntry(record.get());
    EndWaitCursor();
    // Anything but S_OK counts as a failure. The store's own text, if it has one, goes on a second
    // line under the general message.
    if (added != S_OK) {
        const CString storeText = access->GetLastErrorText();
        if (storeText.IsEmpty())
            ShowErrorIdText(IDS_PHONEBOOK_APP_TITLE, LoadText(IDS_PHONEBOOK_ADD_FAILED));
        else
            ShowErrorIdText(IDS_PHONEBOOK_APP_TITLE, LoadText(IDS_PHONEBOOK_ADD_FAILED) + L"\n" + storeText);
        return 0;
    }
    // A list not read yet reads the new entry with the others.
    if (!m_loaded) {
        // The local record is not appended, or the entry would stand in the list twice; its
        // unique_ptr frees it on return.
        LoadRows();
        return FolderFlags::CmdSelectNode;
    }
    PhonebookRow* row = Append(record.release());
    // Without out the new row cannot be named to the console, so the node as a whole is selected.
    if (!out)
        return FolderFlags::CmdSelectNode;
    out->object = static_cast<FolderResultRecord*>(row);
    out->second = PHONEBOOK_IMAGE_ENTRY;
    return FolderFlags::CmdInsertItem | FolderFlags::CmdSelectNewItem;
}

DWORD CPhonebookFolder::GetToolbarState(LPARAM item)
{
    // The rows are taken as they stand, without loading them: the export bit appears once the list
    // has been read and is not empty.
    return CServerChildFolder::GetToolbarState(item) | (CanWrite() ? ToolbarNewEntry | ToolbarImport : 0) | (m_rows.empty() ? 0 : ToolbarExport);
}

DWORD CPhonebookFolder::GetResultVerbs(LPARAM item)
{
    if (!CanWrite())
        return FolderFlags::VerbRefresh;
    DWORD verbs = FolderFlags::VerbDelete | FolderFlags::VerbRefresh | FolderFlags::DefaultProperties;
    if (item != MultiSelection)
        verbs |= FolderFlags::VerbProperties;
    return verbs;
}

// Deletes the selected entries one by one after a single question. Past the opening checks,
// items[i] keeps its value if entry i was deleted and becomes 0 if it was not, which tells the
// caller which rows to take out. One open sheet among the selected entries stops the whole
// deletion.
UINT CPhonebookFolder::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count <= 0 || !items)
        return 0;
    // The console is done with the rows of an earlier deletion.
    m_removed.clear();
    std::vector<PhonebookRow*> rows;
    // A null from RowOf is kept as well, so that rows[i] goes on matching items[i].
    for (int i = 0; i < count; ++i)
        rows.push_back(RowOf(items[i]));
    // An entry whose sheet is open stays: the administrator closes the sheet first.
    bool open = false;
    for (PhonebookRow* row : rows)
        if (row && row->sheet && row->sheet->IsOpen()) {
            open = true;
            row->sheet->Activate();
        }
    if (open) {
        ShowInfo(IDS_PHONEBOOK_DELETE_CAPTION, count == 1 ? IDS_PHONEBOOK_DELETE_OPEN_ONE : IDS_PHONEBOOK_DELETE_OPEN_MANY, nullptr);
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    CString question;
    if (count == 1) {
        const PhonebookRow* row = rows[0];
        question.FormatMessage(IDS_PHONEBOOK_DELETE_CONFIRM_ONE,
                               row && row->record ? NameOrKey(CString(row->record->Name ? row->record->Name : L""), row->record->EntryID).GetString()
                                                  : L"");
    } else {
        question.FormatMessage(IDS_PHONEBOOK_DELETE_CONFIRM_MANY, count);
    }
    if (!AskYesNoIdText(IDS_PHONEBOOK_DELETE_CAPTION, question, TRUE)) {
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    // These steer the loop after a failure. If the second of five entries fails, Cancel leaves the
    // last three untouched, while No still tries them but shows no further messages.
    bool report = true, cancelled = false, deleted = false;
    for (int i = 0; i < count; ++i) {
        PhonebookRow* row = rows[static_cast<size_t>(i)];
        const LPARAM slot = items[i];
        // Cleared first and put back only on success, so every way out of this round leaves the
        // right mark.
        items[i] = 0;
        if (cancelled || !row || !row->record)
            continue;
        BeginWaitCursor();
        const int result = access->DeletePhonebookEntry(row->record->EntryID, row->record);
        EndWaitCursor();
        // Remove frees the record, so the name must not be read after it; the failure text below
        // is built only while the record is still there.
        if (result == 0) {
            Remove(row);
            items[i] = slot;
            deleted = true;
            continue;
        }
        if (!report)
            continue;
        CString text;
        const CString name(row->record->Name ? row->record->Name : L"");
        text.FormatMessage(IDS_PHONEBOOK_DELETE_FAILED, name.GetString());
        text += L"\n" + access->RemovalFailureText("phonebook_entries", name);
        // With a single entry there is nothing to go on with, so the message has just an OK
        // button.
        if (count == 1) {
            ShowMessageBox(text, LoadText(IDS_PHONEBOOK_DELETE_CAPTION), MB_OK | MB_ICONERROR);
            continue;
        }
        text += LoadText(IDS_DELETE_GO_ON);
        const int answer = ShowMessageBox(text, LoadText(IDS_PHONEBOOK_DELETE_CAPTION), MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL)
            cancelled = true;
        else if (answer == IDNO)
            report = false;
    }
    return deleted ? FolderFlags::DeleteItems : 0;
}

// ---- the entry's sheet ----

int CPhonebookFolder::GetResultPageCount(LPARAM item)
{
    return RowOf(item) ? 1 : 0;
}

// The controller is made at the first request and kept with the row, so later requests use the
// same one, and OnDelete and AnySheetOpen can ask it whether the sheet is open.
BOOL CPhonebookFolder::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    PhonebookRow* row = RowOf(item);
    if (!row || !Access())
        return FALSE;
    if (!row->sheet)
        row->sheet = std::make_unique<CSheetController>(this, MakePhonebookEntrySheetDef(this, row));
    return row->sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CPhonebookFolder::OnPropertyChange(LPARAM param)
{
    auto* record = reinterpret_cast<FolderResultRecord*>(param);
    PhonebookRow* row = RowOf(reinterpret_cast<LPARAM>(record));
    // A row that has gone or never had a sheet has no refresh to collect and gives 0.
    return row && row->sheet ? row->sheet->TakeRefresh() : 0;
}

bool CPhonebookFolder::EntryValues(const PhonebookRow* row, PhonebookEntryValues* values, SheetMessage* why) const
{
    CAccessCDS* access = Access();
    // These failures leave why as it was; only a failed store read below fills it in.
    if (!values || !row || !row->live || !row->record || !access)
        return false;
    PhonebookImportRow stored;
    if (!access->GetPhonebookEntry(row->record->EntryID, &stored, &values->AsRead)) {
        if (why) {
            why->captionId = IDS_PHONEBOOK_APP_TITLE;
            why->text = access->GetLastErrorText();
        }
        return false;
    }
    values->EntryID = stored.EntryID;
    values->Name = stored.Name;
    values->Number = stored.Number;
    values->Description = stored.Description;
    // The store keeps a hide flag and the page a visible one, so the value is turned round here
    // and back again in SaveEntry.
    values->Visible = stored.Hide ? FALSE : TRUE;
    return true;
}

// Writes through a temporary record and changes the row only after the store has accepted it, so a
// failed save leaves the list as it was.
SheetSaveResult CPhonebookFolder::SaveEntry(PhonebookRow* row, PhonebookEntryValues& values)
{
    SheetSaveResult result;
    // The general failure is filled in beforehand, so the early return for a row that is gone
    // already carries a message.
    result.failure.captionId = IDS_PHONEBOOK_APP_TITLE;
    result.failure.text = LoadText(IDS_PHONEBOOK_SAVE_FAILED);
    CAccessCDS* access = Access();
    if (!access || !row || !row->live || !row->record)
        return result;
    // This record is on the stack, so both exits free it with FALSE, where records made with new
    // are freed with TRUE.
    PhonebookRecord changed;
    changed.Name = Duplicate(values.Name);
    // The normalized form goes to the store and, through the swap below, into the row, so both get
    // the same number.
    changed.Number = Duplicate(CPhonebookPropGeneralPage::NormalizedNumber(values.Number));
    changed.Description = Duplicate(values.Description);
    changed.Hide = values.Visible ? FALSE : TRUE;
    changed.Self = &changed;
    if (access->ModifyPhonebookEntry(row->record->EntryID, &changed, &values.AsRead) != 0) {
        // The entry as the list shows it, not as just typed.
        result.failure.text.FormatMessage(IDS_PHONEBOOK_ENTRY_SAVE_FAILED, row->record->Name ? row->record->Name : L"");
        const CString storeText = access->GetLastErrorText();
        if (!storeText.IsEmpty())
            result.failure.text += L"\n\n" + storeText;
        CAccessCDS::FreePhonebookRecord(&changed, FALSE);
        return result;
    }
    // The row takes the texts over; the temporary record keeps none.
    std::swap(row->record->Name, changed.Name);
    std::swap(row->record->Number, changed.Number);
    std::swap(row->record->Description, changed.Description);
    row->record->Hide = changed.Hide;
    CAccessCDS::HoldPhonebookAsSaved(row->record, values.AsRead);
    // The texts may have changed, so the keys are made anew at the next sort; with the old ones
    // the row would keep its former place.
    for (PhonebookRow::SortKey& key : row->sortKeys)
        key.ready = false;
    // After the swaps this releases the row's former texts.
    CAccessCDS::FreePhonebookRecord(&changed, FALSE);
    result.saved = true;
    result.refresh = FolderFlags::ItemUpdate;
    return result;
}

// ---- refresh, status, release ----

UINT CPhonebookFolder::ReloadResultData(FolderInsertion*)
{
    // A sheet edits a row of the list: the list stays while one is open.
    if (!AnySheetOpen()) {
        // Freeing has to come first: LoadRows only appends, so the old entries would otherwise
        // stay beside the new ones.
        FreeRows();
        LoadRows();
    }
    return FolderFlags::ReloadSelectNode;
}

// With nothing selected the text is the total, with one item its name and number, and with more
// the selected count together with the total, such as 3 and 20.
BOOL CPhonebookFolder::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(EntryCount());
        return TRUE;
    }
    if (countOrItemFlag == 1) {
        const PhonebookRow* row = items ? RowOf(items[0]) : nullptr;
        if (!row || !row->record)
            return FALSE;
        *text = LoadText(IDS_COLUMN_NAME) + L": " + CString(row->record->Name ? row->record->Name : L"") + L", " +
                LoadText(IDS_COLUMN_NUMBER_STATUS) + L": " + CString(row->record->Number ? row->record->Number : L"");
        return TRUE;
    }
    text->Format(IDS_STATUS_SELECTED_COUNT, countOrItemFlag, EntryCount());
    return TRUE;
}

void CPhonebookFolder::ReleaseData()
{
    // A sheet's callbacks hold a plain pointer to its row, so the sheets are closed before
    // FreeRows destroys the rows.
    for (PhonebookRow& row : m_rows)
        if (row.sheet)
            row.sheet->Close();
    FreeRows();
    CServerChildFolder::ReleaseData();
}
