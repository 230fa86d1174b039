#include "server/pbxserverpropreportingpage.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "server/serverids.h"
#include "server/viewregisteredsystemsdlg.h"
#include "server/viewreportsdlg.h"

#include <algorithm>

namespace {

constexpr int kLastReportDay = 31;

// The combo holds the days 1..31; a record without a day (0) shows the first.
void DDX_ReportDay(CDataExchange* pDX, int id, int& day)
{
    const int shown = std::clamp(day, 1, kLastReportDay) - 1;
    int index = shown;
    DDX_CBIndex(pDX, id, index);
    // The held day, as shown, stays as it is (also none).
    if (pDX->m_bSaveAndValidate && index != shown) day = std::max(index, 0) + 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CPBXServerPropReportingPage, CServerSettingsPage)
ON_BN_CLICKED(IDC_REPORTING_REPORTS, &CPBXServerPropReportingPage::OnReports)
ON_BN_CLICKED(IDC_REPORTING_CLIENTS, &CPBXServerPropReportingPage::OnClients)
END_MESSAGE_MAP()

CPBXServerPropReportingPage::CPBXServerPropReportingPage() : CServerSettingsPage(IDD_SERVER_REPORTING)
{
    using R = ServerSettingsRecord;
    m_table.Text(IDC_REPORTING_EMAIL, &R::ReportEMailAddress, "ReportEMailAddress")
        .Field<int>(IDC_REPORTING_DAY, &R::ReportDay, "ReportDay", &DDX_ReportDay);
    DeclareDialogButtons({IDC_REPORTING_REPORTS, IDC_REPORTING_CLIENTS});
}

BOOL CPBXServerPropReportingPage::OnInitDialog()
{
    // The days go in before the base fills the controls from the values.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_REPORTING_DAY))) {
        combo->ResetContent();
        for (int day = 1; day <= kLastReportDay; ++day) {
            CString text;
            text.Format(L"%d", day);
            combo->AddString(text.GetString());
        }
        combo->SetCurSel(0);
    }
    return CServerSettingsPage::OnInitDialog();
}

void CPBXServerPropReportingPage::StoreMembers()
{
    // A record without a day shows the first.
    if (m_loaded.ReportDay < 1) SaveShownOnEdit(&ServerSettingsRecord::ReportDay, 1);
}

BOOL CPBXServerPropReportingPage::OnSetActive()
{
    m_bPageShown = TRUE;
    return CServerSettingsPage::OnSetActive();
}

void CPBXServerPropReportingPage::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    // Only a typed address is judged: a stored one is kept as it is.
    if (!pDX->m_bSaveAndValidate || m_values.ReportEMailAddress == m_loaded.ReportEMailAddress || m_values.ReportEMailAddress.IsEmpty() ||
        IsValidEmailAddress(m_values.ReportEMailAddress))
        return;
    CMsgBox(GetSafeHwnd()).ShowInfo(IDS_REPORTING_CAPTION, IDS_REPORTING_ADDRESS_INVALID);
    pDX->PrepareEditCtrl(IDC_REPORTING_EMAIL);
    if (CWnd* edit = GetDlgItem(IDC_REPORTING_EMAIL)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
    pDX->Fail();
}

void CPBXServerPropReportingPage::OnReports()
{
    CViewReportsDlg dialog(this);
    dialog.m_pAccess = m_access;
    dialog.DoModal();
}

void CPBXServerPropReportingPage::OnClients()
{
    CViewRegisteredSystemsDlg dialog(this);
    dialog.m_pAccess = m_access;
    dialog.DoModal();
}
