/*
 * Shows the fax server's host and edits the interval at which the queue is scanned. The interval
 * goes through m_table with DDX_Interval as its exchange function, while the host is passed in
 * beside the settings and is only displayed. Without the right to write, the page also disables
 * the sheet's OK button.
 */
#include "fax/faxsrvpropgeneralpage.h"

#include "console/util/stringhelpers.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

namespace {
constexpr int kIntervalMin = 1;
constexpr int kIntervalMax = 100;
constexpr int kIntervalChars = 3;
} // namespace

CFaxSrvPropGeneralPage::CFaxSrvPropGeneralPage() : CFaxSettingsPage(IDD_FAX_GENERAL)
{
    m_table.Field<int>(IDC_FAX_QUEUE_INTERVAL, &FaxServerSettingsRecord::QueueScanInterval, "QueueScanInterval", &DDX_Interval);
}

// Runs as a plain callback without a page object. Showing writes the number; saving compares,
// checks and only then assigns, so a refused input leaves the value unchanged.
void CFaxSrvPropGeneralPage::DDX_Interval(CDataExchange* pDX, int id, int& value)
{
    CString text;
    if (!pDX->m_bSaveAndValidate) {
        text.Format(L"%d", value);
        DDX_Text(pDX, id, text);
        DDV_MaxChars(pDX, text, kIntervalChars);
        return;
    }
    DDX_Text(pDX, id, text);
    // The held interval, as it is shown, stays as it is (also outside the range: none reads as 0).
    if (text.q().trimmed() == QString::number(value))
        return;
    // The page is needed only for its messages. Refuse does not return, so the general Fail below
    // is reached when the exchange runs in some other window.
    auto* page = dynamic_cast<CFaxSrvPropGeneralPage*>(pDX->m_pDlgWnd);
    int taken = 0;
    const int check = CheckNumberInRange(text, &taken, kIntervalMin, kIntervalMax);
    if (page && check == NUMBER_EMPTY)
        page->Refuse(pDX, id, IDS_FAX_INPUT_ERROR, IDS_FAX_INTERVAL_EMPTY);
    if (page && check == NUMBER_NOT_DIGITS)
        page->Refuse(pDX, id, IDS_FAX_INPUT_ERROR, IDS_FAX_NUMBER_NOT_DIGITS);
    if (page && check == NUMBER_OUT_OF_RANGE)
        page->Refuse(pDX, id, IDS_FAX_INPUT_ERROR, IDS_FAX_INTERVAL_RANGE);
    if (check == NUMBER_EMPTY || check == NUMBER_NOT_DIGITS || check == NUMBER_OUT_OF_RANGE)
        pDX->Fail();
    value = taken;
}

void CFaxSrvPropGeneralPage::LoadFromSettings(const FaxServerSettingsRecord& settings, const CString& host, CAccessCDS* access)
{
    // The host is not part of the settings record, so the page keeps its own copy until the
    // controls are filled.
    m_host = host;
    CFaxSettingsPage::LoadFromSettings(settings, access);
}

BOOL CFaxSrvPropGeneralPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    // Without the right the sheet can be looked at, not applied.
    if (!CanWrite())
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    Enable(IDC_FAX_QUEUE_INTERVAL, true);
    return result;
}

BOOL CFaxSrvPropGeneralPage::OnSetActive()
{
    const BOOL result = CFaxSettingsPage::OnSetActive();
    // Puts the focus on the interval each time the page is brought to the front.
    if (CWnd* interval = GetDlgItem(IDC_FAX_QUEUE_INTERVAL))
        interval->SetFocus();
    return result;
}

void CFaxSrvPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxSettingsPage::DoDataExchange(pDX);
    // Shown with the values, so that filling the page offers no Apply.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(IDC_FAX_HOST, m_host);
}
