/*
 * Shows which server of a standby pair is active and starts a switch-over between them. Refresh
 * asks the access object for the states, fills four text members and pushes them to the controls.
 * It runs when the page is set up, on activation, on each timer tick and after the switch-over
 * dialog closes. SetServer has to supply the name and access object beforehand, or both servers
 * show as unknown.
 */
#include "server/pbxserverfallbackdialog.h"

#include "server/pbxserverswitchover.h"
#include "server/serverids.h"
#include "store/accesscds.h"
#include "store/ifbstatesrecord.h"

#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/static.h"

namespace {
constexpr UINT kRefreshMilliseconds = 5000;
constexpr int kPrimary = 1;
constexpr int kStandby = 2;
} // namespace

BEGIN_MESSAGE_MAP(CPBXServerFallbackDialog, CBasePropertyPage)
ON_BN_CLICKED(IDC_STANDBY_SWITCH, &CPBXServerFallbackDialog::OnSwitchOver)
ON_WM_TIMER()
END_MESSAGE_MAP()

CPBXServerFallbackDialog::CPBXServerFallbackDialog() : CBasePropertyPage(IDD_SERVER_STANDBY) {}

void CPBXServerFallbackDialog::SetServer(const CString& serverName, CAccessCDS* access)
{
    // The access object is kept as a plain pointer and not deleted here, so it must stay alive as
    // long as the page can refresh.
    m_serverName = serverName;
    m_access = access;
}

void CPBXServerFallbackDialog::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STANDBY_PRIMARY_NAME, m_strPrimaryName);
    DDX_Text(pDX, IDC_STANDBY_SECONDARY_NAME, m_strStandbyName);
    DDX_Text(pDX, IDC_STANDBY_PRIMARY_STATE, m_strPrimaryState);
    DDX_Text(pDX, IDC_STANDBY_SECONDARY_STATE, m_strStandbyState);
}

BOOL CPBXServerFallbackDialog::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    Refresh();
    return TRUE;
}

void CPBXServerFallbackDialog::ShowState(int iconId, CString* text, UINT textId, UINT iconResource)
{
    *text = LoadText(textId);
    if (auto* icon = static_cast<CStatic*>(GetDlgItem(iconId))) icon->SetIcon(LoadResourceIcon(iconResource));
}

void CPBXServerFallbackDialog::Refresh()
{
    int thisActive = 0, partnerReachable = 0, type = 0;
    // The outputs count when the call succeeds and the type is one of the two known roles; a type
    // of 0 or 3, say, is shown as unknown.
    const bool known = m_access && m_access->GetIFBServerStateAndType(&thisActive, &partnerReachable, &type) &&
                       (type == kPrimary || type == kStandby);
    CWnd* button = GetDlgItem(IDC_STANDBY_SWITCH);
    if (!known) {
        m_strPrimaryName.Empty();
        m_strStandbyName.Empty();
        ShowState(IDC_STANDBY_PRIMARY_ICON, &m_strPrimaryState, IDS_STANDBY_UNKNOWN, IDI_STANDBY_UNKNOWN);
        ShowState(IDC_STANDBY_SECONDARY_ICON, &m_strStandbyState, IDS_STANDBY_UNKNOWN, IDI_STANDBY_UNKNOWN);
        if (button) button->EnableWindow(FALSE);
        UpdateData(FALSE);
        return;
    }
    IFBStatesRecord pair;
    // Failing to read the pair costs the partner's name, which turns empty; the states below are
    // still shown.
    const CString partner = m_access->GetIFBStates(&pair) ? pair.RemoteServer : CString();
    // This server's row shows its own state; the partner's row the opposite while it is reachable.
    const bool primary = type == kPrimary;
    // The role picks the row: with type 2, thisActive 1 and a reachable partner, the standby row
    // shows active, the primary row inactive, and the button is disabled.
    CString* ownText = primary ? &m_strPrimaryState : &m_strStandbyState;
    CString* partnerText = primary ? &m_strStandbyState : &m_strPrimaryState;
    const int ownIcon = primary ? IDC_STANDBY_PRIMARY_ICON : IDC_STANDBY_SECONDARY_ICON;
    const int partnerIcon = primary ? IDC_STANDBY_SECONDARY_ICON : IDC_STANDBY_PRIMARY_ICON;
    (primary ? m_strPrimaryName : m_strStandbyName) = m_serverName;
    (primary ? m_strStandbyName : m_strPrimaryName) = partner;
    if (thisActive) ShowState(ownIcon, ownText, IDS_STANDBY_ACTIVE, IDI_STANDBY_ACTIVE);
    else ShowState(ownIcon, ownText, IDS_STANDBY_INACTIVE, IDI_STANDBY_INACTIVE);
    if (!partnerReachable) ShowState(partnerIcon, partnerText, IDS_STANDBY_UNKNOWN, IDI_STANDBY_UNKNOWN);
    else if (thisActive) ShowState(partnerIcon, partnerText, IDS_STANDBY_INACTIVE, IDI_STANDBY_INACTIVE);
    else ShowState(partnerIcon, partnerText, IDS_STANDBY_ACTIVE, IDI_STANDBY_ACTIVE);
    if (button) button->EnableWindow(primary && partnerReachable);
    UpdateData(FALSE);
}

BOOL CPBXServerFallbackDialog::OnSetActive()
{
    Refresh();
    // The timer lives while the page is active; OnKillActive stops it, so a hidden page makes no
    // timed state calls.
    SetTimer(IDT_STANDBY_REFRESH, kRefreshMilliseconds);
    return CBasePropertyPage::OnSetActive();
}

BOOL CPBXServerFallbackDialog::OnKillActive()
{
    KillTimer(IDT_STANDBY_REFRESH);
    return CBasePropertyPage::OnKillActive();
}

void CPBXServerFallbackDialog::OnTimer(UINT_PTR id)
{
    if (id == IDT_STANDBY_REFRESH) Refresh();
}

void CPBXServerFallbackDialog::OnSwitchOver()
{
    if (!m_access) return;
    {
        // The block ends the dialog's life before the states are read again.
        CPBXServerSwitchOver dialog(this);
        dialog.m_pAccess = m_access;
        dialog.DoModal();
    }
    Refresh();
}
