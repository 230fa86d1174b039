/*
 * Lists the routing records of one trunk group and lets them be added, edited, deleted and sorted.
 * Changes are made in m_values.RoutedNumbers and not in the store, and deleted records stay there
 * with a mark. A row is tied to its record by the RoutedNumbersEntryID in its item data, because
 * sorting changes row numbers; new records get negative temporary IDs for this. Wherever rows are
 * sorted, the vector has to be up to date first, as the comparison looks the records up in it.
 * After a save, ReplaceRecords puts the stored records in place of the edited ones.
 */
#include "trunks/trunkgroupproproutingrecordspage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "store/accesscds.h"
#include "trunks/addroutingrecordwizard.h"
#include "trunks/routingrules.h"
#include "trunks/trunkids.h"

#include <algorithm>

namespace {

constexpr int kPageColumns = 7;
// Page columns as columns of the routing table's texts, with their titles and widths.
struct PageColumn {
    CRoutingTableTexts::Column cell;
    UINT title;
    int width;
};
// The position in this table is the column number that CompareRows switches on, so reordering the
// entries means changing the case numbers there too.
const PageColumn kColumns[kPageColumns] = {
    {CRoutingTableTexts::ColPriority, IDS_COLUMN_PRIORITY, 65}, {CRoutingTableTexts::ColAccess, IDS_COLUMN_ACCESS, 130},
    {CRoutingTableTexts::ColFilter, IDS_COLUMN_NUMBER_FILTER, 110}, {CRoutingTableTexts::ColDays, IDS_COLUMN_DAYS, 60},
    {CRoutingTableTexts::ColWindow, IDS_COLUMN_TIME_WINDOW, 95}, {CRoutingTableTexts::ColPrefix, IDS_COLUMN_PREFIX, 95},
    {CRoutingTableTexts::ColRetries, IDS_COLUMN_RETRIES, 110},
};

// The cell texts are made from a RoutingTableRow, so a field that a cell shows has to be copied
// here.
RoutingTableRow RowOf(const RoutingRecord& r)
{
    RoutingTableRow row;
    row.RoutedNumbersEntryID = r.RoutedNumbersEntryID;
    row.Enabled = r.Enabled;
    row.Description = r.Description;
    row.GrantAccess = r.GrantAccess;
    row.NumberFilter = r.NumberFilter;
    row.Priority = r.Priority;
    row.NoFurtherRetries = r.NoFurtherRetries;
    row.Prefix = r.Prefix;
    row.PortBundleID = r.PortBundleID;
    row.Retries = r.Retries;
    row.TimeSlices = r.TimeSlices;
    return row;
}

// Handed to CompareRows through the LPARAM of SortItems; it needs to live just as long as that
// call.
struct SortContext {
    CTrunkGroupPropRoutingRecordsPage* page;
    const std::vector<RoutingRecord>* records;
    int column;
    BOOL ascending;
};

// Records marked as deleted are found too. The pointer holds until the vector is changed.
const RoutingRecord* Find(const std::vector<RoutingRecord>& records, LPARAM id)
{
    for (const RoutingRecord& r : records)
        if (r.RoutedNumbersEntryID == static_cast<int>(id))
            return &r;
    return nullptr;
}

int Compare(int a, int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The list passes the item data of two rows, which are record IDs and not row numbers.
int CompareRows(LPARAM a, LPARAM b, LPARAM param)
{
    const auto* c = reinterpret_cast<const SortContext*>(param);
    const RoutingRecord* x = Find(*c->records, a);
    const RoutingRecord* y = Find(*c->records, b);
    // An ID without a record compares as equal, so such a row has no defined place.
    if (!x || !y)
        return 0;
    int result = 0;
    switch (c->column) {
    // In ascending order the records without GrantAccess come first.
    case 1: result = Compare(x->GrantAccess ? 1 : 0, y->GrantAccess ? 1 : 0); break;
    case 2: result = x->NumberFilter.q().compare(y->NumberFilter.q()); break;
    case 5: result = x->Prefix.q().compare(y->Prefix.q()); break;
    case 6: result = Compare(x->Retries, y->Retries); break;
    // Priority (0), days (3) and time window (4) have no comparison of their own and are ordered
    // by priority below.
    default: break;
    }
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
    if (result == 0)
        result = Compare(x->Priority, y->Priority);
    // The direction turns the priority order within equal values as well: two rows with the same
    // filter and priorities 2 and 5 stand 2, 5 ascending and 5, 2 descending.
    return c->ascending ? result : -result;
}

} // namespace

CTrunkGroupPropRoutingRecordsPage::CTrunkGroupPropRoutingRecordsPage() : CRecordPage<TrunkGroupRecord>(IDD_TG_ROUTING)
{
    m_table.Carried(IDC_TG_ROUTES, &TrunkGroupRecord::RoutedNumbers, "RoutedNumbers");
    DeclareDialogButtons({IDC_TG_ROUTE_ADD, IDC_TG_ROUTE_EDIT, IDC_TG_ROUTE_DELETE});
}

void CTrunkGroupPropRoutingRecordsPage::LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access)
{
    m_access = access;
    // Temporary IDs need to be unique within one loaded record only, so the count starts anew.
    m_nextTemporaryId = 0;
    Load(record);
}

void CTrunkGroupPropRoutingRecordsPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkGroupRecord>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TG_ROUTES, m_list);
}

BOOL CTrunkGroupPropRoutingRecordsPage::OnInitDialog()
{
    // The base class runs the exchange that binds m_list to its control; the list cannot be used
    // before that.
    const BOOL result = CRecordPage<TrunkGroupRecord>::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < kPageColumns; ++i)
        m_list.InsertColumn(i, LoadText(kColumns[i].title).GetString(), LVCFMT_LEFT, kColumns[i].width);
    FillRows();
    return result;
}

void CTrunkGroupPropRoutingRecordsPage::FillRows()
{
    // Rebuilds the rows from m_values, so a repeated call does not double them. Records marked as
    // deleted get no row.
    m_list.DeleteAllItems();
    for (const RoutingRecord& r : m_values.RoutedNumbers)
        if (!r.Deleted) {
            const int row = m_list.InsertItem(m_list.GetItemCount(), L"");
            m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LPARAM>(r.RoutedNumbersEntryID)));
            WriteRow(row, r);
        }
    Sort();
    UpdateButtons();
}

void CTrunkGroupPropRoutingRecordsPage::ReplaceRecords(const std::vector<RoutingRecord>& records)
{
    // Both copies take the stored records, so that the page holds no difference between loaded and
    // current values.
    m_values.RoutedNumbers = records;
    m_loaded.RoutedNumbers = records;
    // A page not opened yet has no list to fill; OnInitDialog will do it from m_values.
    if (GetSafeHwnd())
        FillRows();
}

RoutingRecord* CTrunkGroupPropRoutingRecordsPage::RecordOf(int id)
{
    for (RoutingRecord& r : m_values.RoutedNumbers)
        if (r.RoutedNumbersEntryID == id)
            return &r;
    return nullptr;
}

void CTrunkGroupPropRoutingRecordsPage::WriteRow(int row, const RoutingRecord& record)
{
    const RoutingTableRow cells = RowOf(record);
    // Without a store the cells stay blank.
    for (int i = 0; i < kPageColumns; ++i)
        m_list.SetItemText(row, i, m_access ? m_texts.Cell(kColumns[i].cell, cells).GetString() : L"");
}

void CTrunkGroupPropRoutingRecordsPage::Sort()
{
    // The context points at the live vector and stays on the stack, which is enough because
    // SortItems returns after the last comparison.
    SortContext context{this, &m_values.RoutedNumbers, m_sortColumn, m_ascending};
    m_list.SetRedraw(FALSE);
    m_list.SortItems(CompareRows, reinterpret_cast<LPARAM>(&context));
    m_list.SetRedraw(TRUE);
    m_list.GetHeaderCtrl()->SetSortArrow(m_sortColumn, m_ascending);
    // Every cell and heading whole, the sort arrow's heading too.
    FitListColumnsToContents(m_list);
    if (const int row = FirstSelectedRow(); row >= 0)
        m_list.EnsureVisible(row, FALSE);
}

void CTrunkGroupPropRoutingRecordsPage::SortByColumn(int column)
{
    // A click on the column already sorted by turns the direction; another column starts
    // ascending.
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else
        m_ascending = TRUE;
    m_sortColumn = column;
    Sort();
}

int CTrunkGroupPropRoutingRecordsPage::FirstSelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CTrunkGroupPropRoutingRecordsPage::UpdateButtons()
{
    // Editing needs exactly one row, deleting at least one, and adding depends on the store and
    // not on the selection.
    const UINT selected = m_list.GetSelectedCount();
    if (CWnd* edit = GetDlgItem(IDC_TG_ROUTE_EDIT))
        edit->EnableWindow(selected == 1);
    if (CWnd* del = GetDlgItem(IDC_TG_ROUTE_DELETE))
        del->EnableWindow(selected >= 1);
    if (CWnd* add = GetDlgItem(IDC_TG_ROUTE_ADD))
        add->EnableWindow(m_access != nullptr);
}

// Runs the wizard on a fresh record and takes it into the list when it is confirmed and no
// duplicate. Until then neither the list nor m_values is touched.
void CTrunkGroupPropRoutingRecordsPage::AddRecord()
{
    if (!m_access)
        return;
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.PortBundleID = m_values.PortBundleID;
    CAddRoutingRecordWizard sheet;
    // The store's test leaves the records of this list to the list's own test: one deleted here
    // but not yet saved is no duplicate.
    sheet.Setup(&record, m_access, TRUE, FALSE, &m_values.RoutedNumbers);
    if (!sheet.Run(this, TRUE))
        return;
    // This is the list's own test. The null says that no record is to be left out of the
    // comparison, since the new one is not in the vector yet.
    if (IsDuplicateRoutingRecord(&record, &m_values.RoutedNumbers, nullptr)) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_ROUTING_WARNING_CAPTION, IDS_DUPLICATE_ROUTING_RECORD);
        return;
    }
    // The first new record gets -1, the next -2. RecordOf needs distinct IDs to tell unsaved
    // records apart.
    record.RoutedNumbersEntryID = --m_nextTemporaryId;
    record.Deleted = FALSE;
    const int row = m_list.InsertItem(m_list.GetItemCount(), L"");
    m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LPARAM>(record.RoutedNumbersEntryID)));
    WriteRow(row, record);
    FitListColumnsToContents(m_list);
    // The record has to be in the vector before Sort, or CompareRows would not find it and the new
    // row would not be placed.
    m_values.RoutedNumbers.push_back(record);
    Sort();
    SetModified(TRUE);
}

void CTrunkGroupPropRoutingRecordsPage::EditRecord()
{
    // With several rows selected, a double click edits the first of them; with none it does
    // nothing.
    const int row = FirstSelectedRow();
    if (row < 0 || !m_access)
        return;
    const int id = static_cast<int>(static_cast<LPARAM>(m_list.GetItemData(row)));
    const RoutingRecord* stored = RecordOf(id);
    if (!stored)
        return;
    // The wizard works on a copy, so cancelling it or a refusal as duplicate leaves the list's
    // record unchanged.
    RoutingRecord copy = *stored;
    CAddRoutingRecordWizard sheet;
    sheet.Setup(&copy, m_access, TRUE, TRUE);
    if (!sheet.Run(this, FALSE))
        return;
    // The list's own record is the one being edited: it is never its own duplicate.
    if (IsDuplicateRoutingRecord(&copy, &m_values.RoutedNumbers, stored) ||
        m_access->RoutingRecordExists(&copy, stored, &m_values.RoutedNumbers)) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_ROUTING_WARNING_CAPTION, IDS_DUPLICATE_ROUTING_RECORD);
        return;
    }
    // The pointer stored leads into this vector and is invalid after the erase, so both duplicate
    // tests have to come before it.
    auto& records = m_values.RoutedNumbers;
    records.erase(std::remove_if(records.begin(), records.end(), [id](const RoutingRecord& r) { return r.RoutedNumbersEntryID == id; }),
                  records.end());
    // The row keeps its item data, so the edited record must carry the same ID to be found again.
    copy.RoutedNumbersEntryID = id;
    records.push_back(copy);
    WriteRow(row, copy);
    Sort();
    SetModified(TRUE);
}

void CTrunkGroupPropRoutingRecordsPage::DeleteRecords()
{
    m_list.SetRedraw(FALSE);
    // Runs from the bottom up because DeleteItem moves the later rows: with rows 1 and 3 selected,
    // deleting 1 first would bring row 3 to position 2.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The record is marked and not erased, so the deletion is still there to be saved. The
        // mark also keeps FillRows from listing it again.
        if (RoutingRecord* r = RecordOf(static_cast<int>(static_cast<LPARAM>(m_list.GetItemData(row)))))
            r->Deleted = TRUE;
        m_list.DeleteItem(row);
    }
    m_list.SetRedraw(TRUE);
    UpdateButtons();
    SetModified(TRUE);
}

BOOL CTrunkGroupPropRoutingRecordsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkGroupRecord>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return handled;
    switch (LOWORD(wParam)) {
    case IDC_TG_ROUTE_ADD: AddRecord(); break;
    case IDC_TG_ROUTE_EDIT: EditRecord(); break;
    case IDC_TG_ROUTE_DELETE: DeleteRecords(); break;
    default: break;
    }
    return handled;
}

BOOL CTrunkGroupPropRoutingRecordsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The list's messages are acted on here and still passed to the base class at the end.
    if (header && static_cast<int>(header->idFrom) == IDC_TG_ROUTES) {
        // Each change of an item may change the selection, on which the edit and delete buttons
        // depend.
        if (header->code == LVN_ITEMCHANGED)
            UpdateButtons();
        else if (header->code == NM_DBLCLK)
            EditRecord();
        else if (header->code == HDN_ITEMCLICK)
            SortByColumn(reinterpret_cast<const NMHEADER*>(lParam)->iItem);
    }
    return CRecordPage<TrunkGroupRecord>::OnNotify(wParam, lParam, result);
}
