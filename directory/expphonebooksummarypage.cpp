/*
 * Sums up the chosen rows and runs the export when the user presses Next. OnSetActive counts the
 * checked rows into m_checked, and OnWizardNext uses that count as the end of the progress range
 * while the wizard writes from the list page's control. The write runs on the window's own thread,
 * so the progress callback has to let the window repaint.
 */
#include "directory/expphonebooksummarypage.h"

#include "directory/directoryids.h"
#include "directory/expphonebooklistselectionpage.h"
#include "platform/mfc/ui/progressctrl.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// The window is painted anew at least this often while the file is written.
constexpr int RepaintMs = 100;
} // namespace

CExpPhonebookSummaryPage::CExpPhonebookSummaryPage(CExportPhonebookWizard* wizard, CExpPhonebookListSelectionPage* list)
    : CBasePropertyPage(IDD_EXPORT_PHONEBOOK_SUMMARY), m_wizard(wizard), m_list(list)
{
    Construct(IDD_EXPORT_PHONEBOOK_SUMMARY, 0, IDS_EXPORT_SUMMARY_TITLE, IDS_EXPORT_SUMMARY_SUBTITLE);
}

BOOL CExpPhonebookSummaryPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_EXPORT_PROGRESS, this);
    for (int id : {IDC_EXPORT_PROGRESS, IDC_EXPORT_PROGRESS_TEXT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    return result;
}

BOOL CExpPhonebookSummaryPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CListCtrl& list = m_list->List();
    const int rows = list.GetItemCount();
    // Counted anew on each activation, as the user may have gone back and changed the check marks.
    m_checked = 0;
    for (int i = 0; i < rows; ++i)
        m_checked += list.GetCheck(i) ? 1 : 0;
    CString summary;
    summary.FormatMessage(IDS_PHONEBOOK_EXPORT_SUMMARY, m_checked, rows);
    SetDlgItemText(IDC_EXPORT_SUMMARY, (summary + m_wizard->m_choices.Path).GetString());
    CString progress;
    progress.FormatMessage(IDS_PHONEBOOK_EXPORT_PROGRESS, 0, m_checked);
    SetDlgItemText(IDC_EXPORT_PROGRESS_TEXT, progress.GetString());
    return active;
}

LRESULT CExpPhonebookSummaryPage::OnWizardNext()
{
    CProgressCtrl& bar = m_progress;
    bar.SetRange32(0, m_checked);
    bar.SetPos(0);
    for (int id : {IDC_EXPORT_PROGRESS, IDC_EXPORT_PROGRESS_TEXT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    CWaitCursor wait;
    QElapsedTimer clock;
    clock.start();
    m_wizard->Write(m_list->List(), [&](int done) {
        // Repaints are limited to one per RepaintMs, but the last line gets through: of 250
        // entries, number 7 after 40 ms is skipped, while number 250 is shown at any time.
        if (clock.elapsed() < RepaintMs && done != m_checked)
            return;
        clock.restart();
        bar.SetPos(done);
        CString text;
        text.FormatMessage(IDS_PHONEBOOK_EXPORT_PROGRESS, done, m_checked);
        SetDlgItemText(IDC_EXPORT_PROGRESS_TEXT, text.GetString());
        // Lets painting happen but holds back mouse and keyboard input, so no button can be
        // pressed while Write is still running.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The wizard moves on after a failed write too; the completion page tells the user.
    return CBasePropertyPage::OnWizardNext();
}
