/*
 * Reads the reports once when the dialog opens, lists their dates and passes requests to resend or
 * create reports to the store. m_reports owns the records and each row points to its own through
 * the item data. ReportDate maps a column to a date for both the cell text and the sort, so what
 * is shown and how it is ordered agree. Requests end in ShowOutcome and do not read the list
 * again.
 */
#include "server/viewreportsdlg.h"

#include "console/msgbox.h"
#include "console/util/datecompare.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/dialogwindow.h"
#include "platform/mfc/ui/waitcursor.h"

#include <algorithm>

namespace {

constexpr int kReportsMinimumWidth = 500;
constexpr int kReportsMinimumHeight = 300;
// Has to match the columns 0 to 6 that ReportDate answers and the run of heading ids from
// IDS_REPORTS_COLUMN_FIRST.
constexpr int kReportColumns = 7;
// Room for the seven dates at first; the administrator may make it smaller or larger.
constexpr int kReportsOpeningWidth = 760;
constexpr int kReportsOpeningHeight = 360;

// The first document of a recipient: its first or last send date; none without documents.
COleDateTime FirstDocumentDate(const std::vector<ReportDocRecord>& documents, bool last)
{
    COleDateTime none;
    // A default-constructed COleDateTime counts as valid, so it must be marked invalid to give an
    // empty cell.
    none.SetStatus(COleDateTime::invalid);
    if (documents.empty()) return none;
    return last ? documents.front().SendDateLast : documents.front().SendDateFirst;
}

// Returns by value because columns 1 to 4 may have no stored date to refer to: a recipient without
// documents gets an invalid one made on the spot. Column 0 is served by the default branch.
COleDateTime ReportDate(const ReportRecord& report, int column)
{
    switch (column) {
    case 1: return FirstDocumentDate(report.DocumentsRecipient0, false);
    case 2: return FirstDocumentDate(report.DocumentsRecipient1, false);
    case 3: return FirstDocumentDate(report.DocumentsRecipient0, true);
    case 4: return FirstDocumentDate(report.DocumentsRecipient1, true);
    case 5: return report.PeriodBegin;
    case 6: return report.PeriodEnd;
    default: return report.GenerationDate;
    }
}

CString ReportDateText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(L"%x") : CString();
}

} // namespace

BEGIN_MESSAGE_MAP(CViewReportsDlg, CDialog)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_REPORTS_LIST, &CViewReportsDlg::OnColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_REPORTS_LIST, &CViewReportsDlg::OnItemChanged)
ON_BN_CLICKED(IDC_REPORTS_RESEND, &CViewReportsDlg::OnResend)
ON_BN_CLICKED(IDC_REPORTS_CREATE_NOW, &CViewReportsDlg::OnCreateNow)
END_MESSAGE_MAP()

CViewReportsDlg::CViewReportsDlg(CWnd* parent) : CDialog(IDD_VIEW_REPORTS, parent) {}

void CViewReportsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPORTS_LIST, m_ctlList);
}

BOOL CViewReportsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QmfcDialogWindow* window = GetDialogWindow()) {
        window->setSizeGripEnabled(true);
        window->setMinimumSize(kReportsMinimumWidth, kReportsMinimumHeight);
        // Grows the window to 760 by 360 where it is smaller and never shrinks it.
        window->resize(std::max(window->width(), kReportsOpeningWidth), std::max(window->height(), kReportsOpeningHeight));
    }
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client;
    m_ctlList.GetClientRect(&client);
    // Takes the list as at least 760 - 40 = 720 wide, which makes the seven columns 720 / 7 = 102
    // each.
    const int width = std::max<int>(client.right - client.left, kReportsOpeningWidth - 40);
    for (int column = 0; column < kReportColumns; ++column)
        m_ctlList.InsertColumn(column, LoadText(IDS_REPORTS_COLUMN_FIRST + column).GetString(), LVCFMT_LEFT,
                               width / kReportColumns);
    m_reports.clear();
    if (m_pAccess) {
        CWaitCursor wait;
        m_pAccess->GetReports(&m_reports);
    }
    m_ctlList.SetRedraw(FALSE);
    // Iterates by reference because the address of the element becomes the item data. A std::list
    // does not move its elements, but clearing m_reports while rows exist would leave them
    // pointing at freed records.
    for (ReportRecord& report : m_reports) {
        const int row = m_ctlList.InsertItem(m_ctlList.GetItemCount(), ReportDateText(report.GenerationDate).GetString());
        for (int column = 1; column < kReportColumns; ++column)
            m_ctlList.SetItemText(row, column, ReportDateText(ReportDate(report, column)).GetString());
        m_ctlList.SetItemData(row, reinterpret_cast<DWORD_PTR>(&report));
    }
    // Sorts while redrawing is still off, so the rows appear once and in order.
    SortList();
    m_ctlList.SetRedraw(TRUE);
    UpdateCommands();
    // Leaves the initial focus to the dialog, as no control was given it here.
    return TRUE;
}

int CViewReportsDlg::CompareRows(LPARAM a, LPARAM b, LPARAM self)
{
    const auto* dlg = reinterpret_cast<const CViewReportsDlg*>(self);
    const auto& x = *reinterpret_cast<const ReportRecord*>(a);
    const auto& y = *reinterpret_cast<const ReportRecord*>(b);
    int result = CompareOleDateTime(ReportDate(x, dlg->m_nSortColumn), ReportDate(y, dlg->m_nSortColumn));
    // Ties are broken by the generation date, which would only repeat the same comparison when
    // column 0 is the sort column. The negation below reverses the tie-break as well.
    if (result == 0 && dlg->m_nSortColumn != 0) result = CompareOleDateTime(x.GenerationDate, y.GenerationDate);
    return dlg->m_bSortAscending ? result : -result;
}

void CViewReportsDlg::SortList()
{
    m_ctlList.SortItems(&CViewReportsDlg::CompareRows, reinterpret_cast<LPARAM>(this));
    m_ctlList.GetHeaderCtrl()->SetSortArrow(m_nSortColumn, m_bSortAscending);
    // The selected row may have moved out of sight through the sort, so it is scrolled back into
    // view.
    const int first = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0) m_ctlList.EnsureVisible(first, FALSE);
}

void CViewReportsDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    // The lambda re-sorts from the two members whose addresses go along, so they are the only
    // place the sort state is kept.
    m_ctlList.SortByClick(header, &m_nSortColumn, &m_bSortAscending, [this] { SortList(); });
    if (result)
        *result = 0;
}

void CViewReportsDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    UpdateCommands();
    if (result) *result = 0;
}

// Only resending needs a selected row; creating a report does not depend on the list.
void CViewReportsDlg::UpdateCommands()
{
    if (CWnd* resend = GetDlgItem(IDC_REPORTS_RESEND))
        resend->EnableWindow(m_ctlList.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

// The error branch reads the text from m_pAccess without a check, so callers must have made sure
// that it is set.
void CViewReportsDlg::ShowOutcome(BOOL ok)
{
    const CMsgBox box(GetSafeHwnd());
    if (ok) box.ShowInfo(IDS_REPORTS_CAPTION, IDS_REPORTS_REQUESTED);
    else box.ShowErrorIdText(IDS_REPORTS_CAPTION, m_pAccess->GetLastErrorText());
}

void CViewReportsDlg::OnResend()
{
    const int row = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !m_pAccess) return;
    // The record still belongs to m_reports; the store only gets a pointer to it for the call.
    const auto* report = reinterpret_cast<const ReportRecord*>(m_ctlList.GetItemData(row));
    if (!report) return;
    ShowOutcome(m_pAccess->ResendReports(report));
}

// Needs no selection. The rows stay as they were read, so a new report is listed only when the
// dialog is opened again.
void CViewReportsDlg::OnCreateNow()
{
    if (!m_pAccess) return;
    ShowOutcome(m_pAccess->CreateReportNow());
}
