/*
 * Shows what is about to be written and does the writing inside OnWizardNext, before the sheet
 * moves on. OnSetActive takes the count of checked rows anew at each visit and resets the bar,
 * since the user can go back and change the selection or the file.
 */
#include "users/expusersummarypage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "users/exportuserlistwizard.h"
#include "users/userids.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// The window is painted anew at least this often while the file is written.
constexpr int kRepaintMs = 100;
} // namespace

CExpUserSummaryPage::CExpUserSummaryPage(CExportUserListWizard* wizard) : CBasePropertyPage(IDD_EXPUSER_SUMMARY), m_wizard(wizard)
{
    Construct(IDD_EXPUSER_SUMMARY, 0, IDS_EXPUSER_SUMMARY_TITLE, IDS_EXPUSER_SUMMARY_SUBTITLE);
}

BOOL CExpUserSummaryPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_EXPUSER_PROGRESS, this);
    for (int id : {IDC_EXPUSER_PROGRESS, IDC_EXPUSER_PROGRESS_TEXT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    return result;
}

void CExpUserSummaryPage::ShowProgress(int done)
{
    m_progress.SetPos(done);
    CString text;
    text.FormatMessage(IDS_EXPUSER_PROGRESS, done, m_chosen);
    SetDlgItemText(IDC_EXPUSER_PROGRESS_TEXT, text.GetString());
}

BOOL CExpUserSummaryPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CUserListExport& e = m_wizard->Export();
    m_chosen = e.CheckedCount();
    m_progress.SetRange32(0, m_chosen);
    CString summary;
    summary.FormatMessage(IDS_EXPUSER_SUMMARY, m_chosen, e.MadeCount());
    SetDlgItemText(IDC_EXPUSER_SUMMARY, (summary + e.Choices().Path).GetString());
    ShowProgress(0);
    return active;
}

LRESULT CExpUserSummaryPage::OnWizardNext()
{
    for (int id : {IDC_EXPUSER_PROGRESS, IDC_EXPUSER_PROGRESS_TEXT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_EXPUSER_PROGRESS_TEXT, L"");
    CWaitCursor wait;
    QElapsedTimer clock;
    clock.start();
    // The callback redraws only once 100 ms have passed or when done reaches m_chosen. A write of
    // 250 ms redraws about twice on the way and once at the end, so the bar finishes full.
    m_wizard->Write([&](int done) {
        if (clock.elapsed() < kRepaintMs && done != m_chosen)
            return;
        clock.restart();
        ShowProgress(done);
        // Paints the page while Write still runs. User input is held back so that a click cannot
        // change pages or close the sheet in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Reached after a failed write too, as the next page reports either outcome.
    return CBasePropertyPage::OnWizardNext();
}
