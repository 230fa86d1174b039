/*
 * Runs the dialog that swaps the roles of a standby pair. OnAction reads the pair's state and
 * either switches at once or picks the active server as m_counted and counts its calls. With calls
 * left it sets m_bWaiting and starts a timer, and OnTimer counts again until none are left or
 * counting fails. StopWaiting undoes that state and Reset restores the controls. OnOK and OnCancel
 * refuse to close the dialog during a wait.
 */
#include "server/pbxserverswitchover.h"

#include "console/msgbox.h"
#include "server/serverids.h"
#include "store/accesscds.h"
#include "store/ifbstatesrecord.h"

#include "platform/mfc/ui/waitcursor.h"

namespace {
constexpr UINT kPollMilliseconds = 5000;
}

std::function<std::unique_ptr<CAccessCDS>(const CString&, const CString&)> CPBXServerSwitchOver::s_connectPartner =
    [](const CString& server, const CString& user) -> std::unique_ptr<CAccessCDS> {
    CAccessCDS* access = nullptr;
    CString logOn = user;
    // Zero is success, and the new object then belongs to the unique_ptr. Any other result becomes
    // null.
    if (CreateAccessServer(&access, server, logOn) != 0) return nullptr;
    return std::unique_ptr<CAccessCDS>(access);
};

BEGIN_MESSAGE_MAP(CPBXServerSwitchOver, CDialog)
ON_BN_CLICKED(IDC_SWITCH_ACTION, &CPBXServerSwitchOver::OnAction)
ON_WM_TIMER()
END_MESSAGE_MAP()

CPBXServerSwitchOver::CPBXServerSwitchOver(CWnd* parent) : CDialog(IDD_SWITCH_OVER, parent) {}

CPBXServerSwitchOver::~CPBXServerSwitchOver()
{
    // Log off before m_partner is destroyed. m_pAccess is the caller's and stays connected.
    if (m_partner) m_partner->Disconnect();
}

void CPBXServerSwitchOver::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SWITCH_NOW, m_nOption);
}

BOOL CPBXServerSwitchOver::OnInitDialog()
{
    // Set before the base call, whose data exchange puts m_nOption on the radio buttons.
    m_nOption = 0;
    CDialog::OnInitDialog();
    Reset();
    return TRUE;
}

void CPBXServerSwitchOver::Reset()
{
    if (CWnd* waiting = GetDlgItem(IDC_SWITCH_WAITING)) waiting->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_SWITCH_ACTION, LoadText(IDS_SWITCH_START).GetString());
    for (int id : {IDC_SWITCH_NOW, IDC_SWITCH_WHEN_IDLE, IDOK})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(TRUE);
}

void CPBXServerSwitchOver::StopWaiting()
{
    m_bWaiting = false;
    KillTimer(IDT_SWITCH_POLL);
    Reset();
}

int CPBXServerSwitchOver::CountCalls() const
{
    // Zero must mean "no calls", because it triggers the switch, so a missing server and a failed
    // request both give -1.
    int count = -1;
    if (!m_counted || !m_counted->GetActiveCallCount(&count)) return -1;
    return count;
}

// Sets *active only when it returns true; it tells whether the server behind m_pAccess is the
// active one. A server outside a pair, or one without its peer, gives false.
bool CPBXServerSwitchOver::ReadPair(bool* active) const
{
    IFBStatesRecord pair;
    if (!m_pAccess || !m_pAccess->GetIFBStates(&pair) || !pair.IsMss || !pair.ConnectedToPeerServer) return false;
    *active = pair.Active != 0;
    return true;
}

void CPBXServerSwitchOver::SwitchNow(bool active)
{
    BOOL switched = FALSE;
    {
        CWaitCursor wait;
        // The request goes to m_pAccess whichever role it has: an active server is told FALSE and
        // gives the role up, a standby is told TRUE and takes it.
        switched = m_pAccess->SetIFBServerState(active ? FALSE : TRUE);
    }
    const CMsgBox box(GetSafeHwnd());
    if (switched) {
        box.ShowInfo(IDS_STANDBY_CAPTION, IDS_SWITCH_DONE);
        return;
    }
    CString text = LoadText(IDS_SWITCH_FAILED);
    if (!m_pAccess->GetLastErrorText().IsEmpty() && m_pAccess->GetLastErrorCode() != 0)
        text += L"\r\n\r\n" + m_pAccess->GetLastErrorText();
    box.ShowErrorIdText(IDS_STANDBY_CAPTION, text);
}

void CPBXServerSwitchOver::ShowUnreachable()
{
    // The partner's name is the default; the own server's name replaces it when its calls were the
    // ones being counted.
    CString name = m_strPartnerName;
    const wchar_t* own = nullptr;
    if (m_counted == m_pAccess && m_pAccess->GetServerName(&own) && own) name = own;
    CMsgBox(GetSafeHwnd()).ShowErrorFormat(IDS_STANDBY_CAPTION, IDS_SWITCH_UNREACHABLE, name.GetString());
}

void CPBXServerSwitchOver::OnAction()
{
    if (!m_pAccess) return;
    UpdateData(TRUE);
    bool active = false;
    if (!ReadPair(&active)) return;
    if (m_nOption == 0) {
        SwitchNow(active);
        return;
    }
    // The radio buttons are disabled during a wait, so m_nOption still selects this branch and the
    // same button now stops the wait.
    if (m_bWaiting) {
        StopWaiting();
        return;
    }
    // The calls that must end are those of the server active now.
    if (active) {
        m_counted = m_pAccess;
    } else {
        // The partner is connected once and kept for later attempts.
        if (!m_partner) {
            IFBStatesRecord pair;
            m_pAccess->GetIFBStates(&pair);
            m_strPartnerName = pair.RemoteServer;
            m_partner = s_connectPartner(m_strPartnerName, m_pAccess->GetLoginUserName());
        }
        m_counted = m_partner.get();
        if (!m_counted) return;
    }
    const int calls = CountCalls();
    if (calls < 0) {
        ShowUnreachable();
        return;
    }
    if (calls == 0) {
        SwitchNow(active);
        return;
    }
    m_bWaiting = true;
    SetDlgItemText(IDC_SWITCH_ACTION, LoadText(IDS_SWITCH_STOP_WAITING).GetString());
    for (int id : {IDC_SWITCH_NOW, IDC_SWITCH_WHEN_IDLE, IDOK})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    if (CWnd* waiting = GetDlgItem(IDC_SWITCH_WAITING)) waiting->ShowWindow(SW_SHOW);
    SetTimer(IDT_SWITCH_POLL, kPollMilliseconds);
}

void CPBXServerSwitchOver::OnTimer(UINT_PTR id)
{
    // A tick already queued when the timer was killed can still arrive; m_bWaiting filters it out.
    if (id != IDT_SWITCH_POLL || !m_bWaiting) return;
    const int calls = CountCalls();
    if (calls > 0) return;
    // End the wait before any message box: a modal box keeps dispatching messages, and further
    // ticks would come back in here.
    StopWaiting();
    // A server that can no longer be asked ends the wait with a word, never in silence.
    if (calls < 0) {
        ShowUnreachable();
        return;
    }
    // Read the state again, since the roles may have changed during the wait.
    bool active = false;
    if (ReadPair(&active)) SwitchNow(active);
}

bool CPBXServerSwitchOver::RefuseWhileWaiting()
{
    if (!m_bWaiting) return false;
    CMsgBox(GetSafeHwnd()).ShowInfo(IDS_STANDBY_CAPTION, IDS_SWITCH_STILL_WAITING);
    if (CWnd* action = GetDlgItem(IDC_SWITCH_ACTION)) action->SetFocus();
    return true;
}

void CPBXServerSwitchOver::OnOK()
{
    if (!RefuseWhileWaiting()) CDialog::OnOK();
}

void CPBXServerSwitchOver::OnCancel()
{
    if (!RefuseWhileWaiting()) CDialog::OnCancel();
}
