/*
 * Ties the controls to fields of the settings record through m_table and adds what the table does
 * not cover: the address control's exchange, the server name and the question about an unusable
 * reporting address. LoadConfig must run before the page is shown, as it supplies the name, the
 * values and the address that later edits are compared with. Leaving the page checks an edited
 * address against the store, and SaveConfig drops the address when there is no remote reporting
 * server.
 */
#include "server/pbxserverpropgeneralpage.h"

#include "console/msgbox.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/ipaddresswidget.h"

#include <QTimer>
#include <QWidget>

namespace {

// The address control is blank for no address (0).
void DDX_PublicAddress(CDataExchange* pDX, int id, DWORD& value)
{
    pDX->PrepareCtrl(id);
    auto* ip = qobject_cast<QmfcIPAddress*>(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItemWidget(id) : nullptr);
    // Without an address control under this id the value stays as it was, in both directions.
    if (!ip) return;
    if (pDX->m_bSaveAndValidate) {
        std::uint32_t address = 0;
        value = ip->address(&address) > 0 ? address : 0;
    } else if (value == 0) {
        ip->clear();
    } else {
        ip->setAddress(value);
    }
}

constexpr int kUsableAddress = 1;

} // namespace

CPBXServerPropGeneralPage::CPBXServerPropGeneralPage(CPBXServer*) : CServerSettingsPage(IDD_SERVER_GENERAL)
{
    using R = ServerSettingsRecord;
    // RemoteReportingServer has no control here; it is carried along because the read-only rule,
    // OnInitDialog and OnKillActive depend on it.
    m_table.Check(IDC_GENERAL_CALLS_OFF, &R::CallsDisabled, "CallsDisabled")
        .Check(IDC_GENERAL_LOGINS_OFF, &R::LoginsDisabled, "LoginsDisabled")
        .Text(IDC_GENERAL_REPORTING_SERVER, &R::ReportingServerAddress, "ReportingServerAddress")
        .ReadOnlyWhen([](const R& r) { return !r.RemoteReportingServer; })
        .Field<DWORD>(IDC_GENERAL_PUBLIC_ADDRESS, &R::PublicServerAddress, "PublicServerAddress", &DDX_PublicAddress)
        .Check(IDC_GENERAL_WAIT_FOR_HASH, &R::WaitForHashOnConnect, "WaitForHashOnConnect")
        .Carried(&R::RemoteReportingServer, "RemoteReportingServer");
}

void CPBXServerPropGeneralPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName)
{
    m_serverName = serverName;
    CServerSettingsPage::LoadConfig(record, access);
    // Taken from the values just loaded, so a stored address raises no question until it is
    // edited.
    m_strCheckedAddress = m_values.ReportingServerAddress;
}

bool CPBXServerPropGeneralPage::SaveConfig(ServerSettingsRecord* record)
{
    if (!CServerSettingsPage::SaveConfig(record)) return false;
    // Emptied after the base has written the page's values, which would otherwise put the address
    // back.
    if (!record->RemoteReportingServer) record->ReportingServerAddress.Empty();
    return true;
}

void CPBXServerPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    // Shown with the page's values, so that showing it offers no Apply; it is never read back.
    if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, IDC_GENERAL_SERVER_NAME, m_serverName);
}

BOOL CPBXServerPropGeneralPage::OnInitDialog()
{
    CServerSettingsPage::OnInitDialog();
    const bool reporting = m_values.RemoteReportingServer != FALSE;
    for (int id : {IDC_GENERAL_REPORTING_SERVER, IDC_GENERAL_REPORTING_LABEL, IDC_GENERAL_REPORTING_NOTE})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(reporting);
    return TRUE;
}

// The zero-delay timer fires once control is back in the event loop; with the check box as its
// context object, the call is dropped if the box is destroyed first.
BOOL CPBXServerPropGeneralPage::OnSetActive()
{
    const BOOL shown = CServerSettingsPage::OnSetActive();
    // After the sheet has given the focus to its first control.
    if (QWidget* logins = GetDlgItemWidget(IDC_GENERAL_LOGINS_OFF))
        QTimer::singleShot(0, logins, [logins] { logins->setFocus(); });
    return shown;
}

// The base call comes first because it brings the typed text into m_values. If "a" was loaded and
// an unusable "b" is typed, the question appears once: No keeps the page open with the focus in
// the edit, but leaving again with "b" passes unasked, while "c" is checked anew.
BOOL CPBXServerPropGeneralPage::OnKillActive()
{
    if (!CServerSettingsPage::OnKillActive()) return FALSE;
    const CString address = m_values.ReportingServerAddress;
    if (!m_values.RemoteReportingServer || !m_access || address == m_strCheckedAddress) return TRUE;
    int messageId = 0;
    if (m_access->CheckLinkAddress(address.GetString(), &messageId) == kUsableAddress) return TRUE;
    // Asked once; the next edit checks again.
    m_strCheckedAddress = address;
    if (CMsgBox(GetSafeHwnd()).AskYesNoFormat(IDS_GENERAL_CAPTION, IDS_GENERAL_ADDRESS_UNUSABLE, address.GetString()))
        return TRUE;
    if (CWnd* edit = GetDlgItem(IDC_GENERAL_REPORTING_SERVER)) edit->SetFocus();
    return FALSE;
}
