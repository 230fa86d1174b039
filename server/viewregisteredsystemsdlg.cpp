/*
 * Lists the reporting clients and sets or removes the deactivation date of the selected one. Load
 * reads the records into m_clients, which owns them, and gives each row a raw pointer to its
 * record as item data; sorting, selection and the command button work through that pointer, so
 * rows and records must be replaced together. A change goes to the store first, and the row is
 * rewritten from its record only after the store reports success. UpdateCommands then brings the
 * button in line with the selected record.
 */
#include "server/viewregisteredsystemsdlg.h"

#include "console/msgbox.h"
#include "console/nothingstoredtext.h"
#include "console/util/datecompare.h"
#include "server/deactivatesystemdlg.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/dialogwindow.h"
#include "platform/mfc/ui/waitcursor.h"

#include <algorithm>
#include <list>

namespace {

constexpr int kClientsMinimumWidth = 500;
constexpr int kClientsMinimumHeight = 300;
constexpr int kClientsOpeningWidth = 820;
constexpr int kClientColumns = 8;
// Indexed directly by a client's Status, so the order has to follow the values 0 to 3.
constexpr UINT kStatusTexts[] = {IDS_CLIENT_STATUS_0, IDS_CLIENT_STATUS_1, IDS_CLIENT_STATUS_2, IDS_CLIENT_STATUS_3};

CString DateText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(L"%x") : CString();
}

// Uses the same column numbers as CellText and CompareRows. Column 5 lands in the default branch,
// as would any unhandled number, so callers deal with 0, 1, 6 and 7 first. The reference points
// into the record and lives no longer than it.
const COleDateTime& ClientDate(const ReportingClientRecord& client, int column)
{
    switch (column) {
    case 2: return client.FirstClientAccess;
    case 3: return client.LastClientAccess;
    case 4: return client.ExpirationDate;
    default: return client.DeactivationDate;
    }
}

// A valid date alone counts, whether it lies in the past or the future. Both the button's text and
// the direction OnDeactivation takes depend on this test.
bool HasDeactivation(const ReportingClientRecord& client)
{
    return client.DeactivationDate.GetStatus() == COleDateTime::valid;
}

CString CellText(const ReportingClientRecord& client, int column)
{
    switch (column) {
    case 0: return client.Name;
    case 1:
        // A status outside the table, such as -1 or 4, gives an empty cell instead of an index
        // past the four texts.
        return client.Status >= 0 && client.Status < static_cast<int>(std::size(kStatusTexts))
                   ? LoadText(kStatusTexts[client.Status])
                   : CString();
    case 6: return client.DataSource;
    case 7: return client.DataBaseName;
    default: return DateText(ClientDate(client, column));
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CViewRegisteredSystemsDlg, CDialog)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_CLIENTS_LIST, &CViewRegisteredSystemsDlg::OnColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_CLIENTS_LIST, &CViewRegisteredSystemsDlg::OnItemChanged)
ON_NOTIFY(LVN_KEYDOWN, IDC_CLIENTS_LIST, &CViewRegisteredSystemsDlg::OnKeyDown)
ON_BN_CLICKED(IDC_CLIENTS_DEACTIVATION, &CViewRegisteredSystemsDlg::OnDeactivation)
END_MESSAGE_MAP()

CViewRegisteredSystemsDlg::CViewRegisteredSystemsDlg(CWnd* parent) : CDialog(IDD_VIEW_REGISTERED_SYSTEMS, parent) {}

void CViewRegisteredSystemsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLIENTS_LIST, m_ctlList);
}

BOOL CViewRegisteredSystemsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QmfcDialogWindow* window = GetDialogWindow()) {
        window->setSizeGripEnabled(true);
        window->setMinimumSize(kClientsMinimumWidth, kClientsMinimumHeight);
        // Only ever widens: a window 600 wide opens at 820, one of 900 keeps its width, and the
        // height stays as it was.
        window->resize(std::max(window->width(), kClientsOpeningWidth), window->height());
    }
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client;
    m_ctlList.GetClientRect(&client);
    // Counts the list as at least 820 - 40 = 780 wide, so a list that reports less still gets
    // columns of 780 / 8 = 97 each.
    const int width = std::max<int>(client.right - client.left, kClientsOpeningWidth - 40);
    m_ctlList.InsertColumn(0, LoadText(IDS_COLUMN_NAME).GetString(), LVCFMT_LEFT, width / kClientColumns);
    // The headings after the name use consecutive text ids: column 1 takes
    // IDS_CLIENTS_COLUMN_STATUS itself and column 7 that id plus 6. A new id in between would
    // shift the headings.
    for (int column = 1; column < kClientColumns; ++column)
        m_ctlList.InsertColumn(column, LoadText(IDS_CLIENTS_COLUMN_STATUS + column - 1).GetString(), LVCFMT_LEFT,
                               width / kClientColumns);
    // Comes after the columns are inserted, because WriteRow fills cells in all of them.
    Load();
    m_ctlList.SetFocus();
    if (m_ctlList.GetItemCount() > 0) m_ctlList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Called explicitly so that the button is also set when the list is empty and no row gets
    // selected.
    UpdateCommands();
    // FALSE tells the dialog that the focus was set here; TRUE would let it move the focus to its
    // first control.
    return FALSE;
}

void CViewRegisteredSystemsDlg::Load()
{
    m_ctlList.SetRedraw(FALSE);
    // The rows go before the records, since their item data points at what m_clients.clear()
    // frees.
    m_ctlList.DeleteAllItems();
    m_clients.clear();
    if (m_pAccess) {
        CWaitCursor wait;
        std::list<ReportingClientRecord*> read;
        m_pAccess->GetReportingClients(&read, nullptr);
        // The store hands out raw pointers; from here m_clients owns them and frees them at the
        // next Load or with the dialog.
        for (ReportingClientRecord* client : read) m_clients.emplace_back(client);
    }
    for (const auto& client : m_clients) {
        const int row = m_ctlList.InsertItem(m_ctlList.GetItemCount(), client->Name.GetString());
        WriteRow(row, *client);
        // The record sits on the heap, so this pointer stays good when the vector grows and
        // follows the row through each sort.
        m_ctlList.SetItemData(row, reinterpret_cast<DWORD_PTR>(client.get()));
    }
    SortList();
    m_ctlList.SetRedraw(TRUE);
}

void CViewRegisteredSystemsDlg::WriteRow(int row, const ReportingClientRecord& client)
{
    for (int column = 0; column < kClientColumns; ++column)
        m_ctlList.SetItemText(row, column, CellText(client, column).GetString());
}

// Receives two rows' item data and the dialog that SortList passes along. Equal values are ordered
// by name without regard to case, and the final negation turns that tie-break round too: sorted by
// status descending, clients of one status run from Z to A.
int CViewRegisteredSystemsDlg::CompareRows(LPARAM a, LPARAM b, LPARAM self)
{
    const auto* dlg = reinterpret_cast<const CViewRegisteredSystemsDlg*>(self);
    const auto& x = *reinterpret_cast<const ReportingClientRecord*>(a);
    const auto& y = *reinterpret_cast<const ReportingClientRecord*>(b);
    const int column = dlg->m_nSortColumn;
    int result = 0;
    switch (column) {
    // Leaves the result at 0, so the name comparison below decides.
    case 0: break;
    case 1: result = x.Status < y.Status ? -1 : (x.Status > y.Status ? 1 : 0); break;
    case 6: result = x.DataSource.CompareNoCase(y.DataSource); break;
    case 7: result = x.DataBaseName.CompareNoCase(y.DataBaseName); break;
    default: result = CompareOleDateTime(ClientDate(x, column), ClientDate(y, column)); break;
    }
    if (result == 0) result = x.Name.CompareNoCase(y.Name);
    return dlg->m_bSortAscending ? result : -result;
}

void CViewRegisteredSystemsDlg::SortList()
{
    m_ctlList.SortItems(&CViewRegisteredSystemsDlg::CompareRows, reinterpret_cast<LPARAM>(this));
    m_ctlList.GetHeaderCtrl()->SetSortArrow(m_nSortColumn, m_bSortAscending);
    // Sorting moves the rows, so the first selected one is scrolled back into view.
    const int first = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0) m_ctlList.EnsureVisible(first, FALSE);
}

void CViewRegisteredSystemsDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    // SortList takes no arguments: it reads column and direction from the two members whose
    // addresses are passed here.
    m_ctlList.SortByClick(header, &m_nSortColumn, &m_bSortAscending, [this] { SortList(); });
    if (result) *result = 0;
}

void CViewRegisteredSystemsDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    UpdateCommands();
    if (result) *result = 0;
}

void CViewRegisteredSystemsDlg::OnKeyDown(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key && key->wVKey == VK_F5) {
        Load();
        // The reload replaced all records, so the button must not keep the state of a client that
        // is gone.
        UpdateCommands();
    }
    if (result) *result = 0;
}

// The record is borrowed from m_clients and valid until the next Load. Without a selection the
// result is null and row receives -1.
ReportingClientRecord* CViewRegisteredSystemsDlg::SelectedClient(int* row) const
{
    const int selected = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (row) *row = selected;
    return selected < 0 ? nullptr : reinterpret_cast<ReportingClientRecord*>(m_ctlList.GetItemData(selected));
}

// Enabling depends on the status, which must be 0 or 1, while the text depends on the deactivation
// date. With nothing selected the button is disabled and offers deactivation.
void CViewRegisteredSystemsDlg::UpdateCommands()
{
    CWnd* button = GetDlgItem(IDC_CLIENTS_DEACTIVATION);
    if (!button) return;
    const ReportingClientRecord* client = SelectedClient(nullptr);
    // The server's own client reads the data for the server itself and is never refused.
    button->EnableWindow(client && m_pAccess && !client->IsServer && (client->Status == 0 || client->Status == 1));
    button->SetWindowText(
        LoadText(client && HasDeactivation(*client) ? IDS_CLIENTS_REACTIVATE : IDS_CLIENTS_DEACTIVATE));
}

void CViewRegisteredSystemsDlg::OnDeactivation()
{
    int row = -1;
    ReportingClientRecord* client = SelectedClient(&row);
    if (!client || !m_pAccess || client->IsServer) return;
    const CMsgBox box(GetSafeHwnd());
    // Fixed before the store is called with the record, so that the error text and the sort below
    // follow the requested direction even if the call changes the date.
    const bool setting = !HasDeactivation(*client);
    BOOL ok = FALSE;
    if (setting) {
        CDeactivateSystemDlg dialog(this);
        dialog.m_strName = client->Name;
        if (dialog.DoModal() != IDOK) return;
        // Repaints what the closed dialog covered before the store call keeps the thread busy.
        UpdateWindow();
        COleDateTime from = dialog.m_date;
        // The store takes an invalid date as "from now".
        if (dialog.m_nOption == 0) from.SetStatus(COleDateTime::invalid);
        ok = m_pAccess->SetReportingClientDeactivation(client, from);
    } else {
        ok = m_pAccess->RemoveReportingClientDeactivation(client);
        if (ok) box.ShowInfo(IDS_REPORTING_CAPTION, IDS_CLIENTS_REACTIVATED);
    }
    if (!ok) {
        // What was not stored in the console's words, then the store's reason.
        box.ShowErrorIdText(IDS_REPORTING_CAPTION,
                            NothingStoredBoxText(setting ? IDS_CLIENTS_DEACTIVATION_NOT_STORED : IDS_CLIENTS_REACTIVATION_NOT_STORED,
                                                 client->Name, CString(), m_pAccess->GetLastErrorText()));
        return;
    }
    // The row number holds only until the list is sorted, so the cells are written before
    // SortList.
    WriteRow(row, *client);
    if (setting) SortList();
    UpdateCommands();
}
