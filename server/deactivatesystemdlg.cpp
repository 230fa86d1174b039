/*
 * Lets the user choose between refusing a client from today or from a picked day, and asks for
 * confirmation before closing. The option and the date travel between controls and members through
 * the data exchange, so handlers fetch them first and then redraw the summary and the enabled
 * state. The summary shows the date that the current option would give.
 */
#include "server/deactivatesystemdlg.h"

#include "console/msgbox.h"
#include "server/serverids.h"

#include "platform/mfc/ui/dialogwindow.h"

#include <QWidget>

namespace {

constexpr int kSummaryPointSize = 8;

QDateTime ToQt(const COleDateTime& date)
{
    return QDateTime(QDate(date.GetYear(), date.GetMonth(), date.GetDay()),
                     QTime(date.GetHour(), date.GetMinute(), date.GetSecond()));
}

COleDateTime FromQt(const QDateTime& date)
{
    return COleDateTime(date.date().year(), date.date().month(), date.date().day(), date.time().hour(),
                        date.time().minute(), date.time().second());
}

// The day in the locale's short form, without the time.
CString DayText(const COleDateTime& date) { return date.Format(L"%x"); }

} // namespace

BEGIN_MESSAGE_MAP(CDeactivateSystemDlg, CDialog)
ON_BN_CLICKED(IDC_DEACTIVATE_TODAY, &CDeactivateSystemDlg::OnOptionClicked)
ON_BN_CLICKED(IDC_DEACTIVATE_FROM_DATE, &CDeactivateSystemDlg::OnOptionClicked)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DEACTIVATE_DATE, &CDeactivateSystemDlg::OnDateChanged)
END_MESSAGE_MAP()

CDeactivateSystemDlg::CDeactivateSystemDlg(CWnd* parent)
    : CDialog(IDD_DEACTIVATE_SYSTEM, parent), m_date(COleDateTime::GetCurrentTime())
{
}

void CDeactivateSystemDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEACTIVATE_DATE, m_ctlDate);
    DDX_Radio(pDX, IDC_DEACTIVATE_TODAY, m_nOption);
    // The picker is exchanged by hand in both directions. When it holds no valid time, m_date
    // keeps its last value.
    if (pDX->m_bSaveAndValidate) {
        QDateTime chosen;
        if (m_ctlDate.GetTime(chosen) == GDT_VALID) m_date = FromQt(chosen);
    } else {
        m_ctlDate.SetTime(ToQt(m_date));
    }
}

BOOL CDeactivateSystemDlg::OnInitDialog()
{
    // Set before the base call, whose data exchange puts m_date into the picker. A dialog that is
    // shown again therefore starts from the current time, not from the day chosen before.
    m_date = COleDateTime::GetCurrentTime();
    CDialog::OnInitDialog();
    if (!m_strName.IsEmpty()) {
        CString title;
        GetWindowText(title);
        SetWindowText(title + L" '" + m_strName + L"'");
    }
    if (CWnd* summary = GetDlgItem(IDC_DEACTIVATE_SUMMARY)) {
        QFont bold = summary->GetWidget()->font();
        bold.setPointSize(kSummaryPointSize);
        bold.setBold(true);
        summary->GetWidget()->setFont(bold);
    }
    CString explanation;
    explanation.FormatMessage(IDS_DEACTIVATE_EXPLANATION, m_strName.GetString());
    SetDlgItemText(IDC_DEACTIVATE_EXPLANATION, explanation.GetString());
    UpdateSummary();
    UpdateControls();
    return TRUE;
}

COleDateTime CDeactivateSystemDlg::EffectiveDate() const
{
    // Today is read from the clock at each call, so m_date keeps the picked day while the first
    // option is selected.
    return m_nOption == 1 ? m_date : COleDateTime::GetCurrentTime();
}

void CDeactivateSystemDlg::UpdateSummary()
{
    CString summary;
    summary.FormatMessage(IDS_DEACTIVATE_SUMMARY, m_strName.GetString(), DayText(EffectiveDate()).GetString());
    SetDlgItemText(IDC_DEACTIVATE_SUMMARY, summary.GetString());
}

void CDeactivateSystemDlg::UpdateControls()
{
    // The click has changed only the radio button so far; m_nOption must be fetched before the
    // labels and the picker are switched by it.
    UpdateData(TRUE);
    if (CWnd* label = GetDlgItem(IDC_DEACTIVATE_TODAY_LABEL)) label->EnableWindow(m_nOption == 0);
    if (CWnd* label = GetDlgItem(IDC_DEACTIVATE_DATE_LABEL)) label->EnableWindow(m_nOption == 1);
    m_ctlDate.EnableWindow(m_nOption == 1);
}

void CDeactivateSystemDlg::OnOptionClicked()
{
    // The controls come first because that step refreshes m_nOption, on which the summary's date
    // depends.
    UpdateControls();
    UpdateSummary();
}

void CDeactivateSystemDlg::OnDateChanged(NMHDR*, LRESULT* result)
{
    UpdateData(TRUE);
    UpdateSummary();
    if (result) *result = 0;
}

void CDeactivateSystemDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    CString caption;
    GetWindowText(caption);
    CString question;
    if (m_nOption == 1) {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        // Both sides are cut to midnight so that only days are compared. With the clock at 15:00,
        // a picked time of 09:00 today still passes, while 23:59 yesterday is refused and the
        // dialog stays open.
        const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        const COleDateTime day(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay(), 0, 0, 0);
        if (day < today) {
            CMsgBox(GetSafeHwnd()).ShowError(IDS_REPORTING_CAPTION, IDS_DEACTIVATE_DATE_PAST);
            return;
        }
        const CString text = DayText(m_date);
        // The date is passed twice to fill two separate inserts of the message.
        question.FormatMessage(IDS_DEACTIVATE_ASK_DATE, m_strName.GetString(), text.GetString(), text.GetString());
    } else {
        question.FormatMessage(IDS_DEACTIVATE_ASK_TODAY, m_strName.GetString());
    }
    // Answering no leaves the dialog open with the choices intact. Only a yes reaches the base
    // class, which closes with IDOK.
    if (CMsgBox(GetSafeHwnd()).AskYesNoStr(caption, question, TRUE)) CDialog::OnOK();
}
