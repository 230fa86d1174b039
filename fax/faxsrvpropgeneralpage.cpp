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
    m_table.Carried(&FaxServerSettingsRecord::QueueScanInterval, "QueueScanInterval");
}

void CFaxSrvPropGeneralPage::LoadFromSettings(const FaxServerSettingsRecord& settings, const CString& host, CAccessCDS* access)
{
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
    if (CWnd* interval = GetDlgItem(IDC_FAX_QUEUE_INTERVAL))
        interval->SetFocus();
    return result;
}

void CFaxSrvPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxSettingsPage::DoDataExchange(pDX);
    CString text;
    if (!pDX->m_bSaveAndValidate) {
        // Shown with the values, so that filling the page offers no Apply.
        SetDlgItemText(IDC_FAX_HOST, m_host);
        text.Format(L"%d", m_values.QueueScanInterval);
        DDX_Text(pDX, IDC_FAX_QUEUE_INTERVAL, text);
        DDV_MaxChars(pDX, text, kIntervalChars);
        return;
    }
    DDX_Text(pDX, IDC_FAX_QUEUE_INTERVAL, text);
    // The held interval, as it is shown, stays as it is (also outside the range: none reads as 0).
    if (text.q().trimmed() == QString::number(m_values.QueueScanInterval))
        return;
    int value = 0;
    switch (CheckNumberInRange(text, &value, kIntervalMin, kIntervalMax)) {
    case NUMBER_EMPTY: Refuse(pDX, IDC_FAX_QUEUE_INTERVAL, IDS_FAX_INPUT_ERROR, IDS_FAX_INTERVAL_EMPTY);
    case NUMBER_NOT_DIGITS: Refuse(pDX, IDC_FAX_QUEUE_INTERVAL, IDS_FAX_INPUT_ERROR, IDS_FAX_NUMBER_NOT_DIGITS);
    case NUMBER_OUT_OF_RANGE: Refuse(pDX, IDC_FAX_QUEUE_INTERVAL, IDS_FAX_INPUT_ERROR, IDS_FAX_INTERVAL_RANGE);
    default: break;
    }
    m_values.QueueScanInterval = value;
}
