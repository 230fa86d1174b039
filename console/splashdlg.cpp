/*
 * Watches the stores of connected servers and, once the administrator has been asked, replaces the
 * node of a lost one with a new node. WatchdogTick asks and rebuilds directly, while
 * OfferReconnect asks and posts a message, so the node that called it is not deleted during its
 * own call. Both ways end in ReconnectServer. The console's message box lets timers and messages
 * run while it is open, which is why m_inTick and m_asking bar a second tick or question.
 */
#include "console/splashdlg.h"

#include "console/componentdata.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/snapinrootstate.h"

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
ON_MESSAGE(WM_RECONNECT_SERVER, &CSplashDlg::OnReconnectServer)
END_MESSAGE_MAP()

CSplashDlg::CSplashDlg(CComponentData* snapin, CWnd* parent)
    : CDialog(IDD_SPLASH, parent), m_snapin(snapin), m_root(snapin ? snapin->GetRootState() : nullptr)
{
}

BOOL CSplashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_title.LoadString(IDS_RECONNECT_TITLE);
    return TRUE;
}

void CSplashDlg::SetBusy(BOOL busy)
{
    m_busy = busy;
    if (busy) m_tickCount = 0;
}

void CSplashDlg::OnTimer(UINT_PTR id)
{
    if (id == kHideTimer) {
        ++m_tickCount;
        // Ticks count during the busy time too: after a long job the first tick once m_busy is
        // cleared hides the window, after a very short one the second.
        if (!m_busy && m_tickCount >= 2 && GetSafeHwnd()) ShowWindow(SW_HIDE);
        return;
    }
    if (id == kWatchdogTimer) WatchdogTick();
}

void CSplashDlg::WatchdogTick()
{
    if (m_inTick || !m_snapin || !m_snapin->IsRootExpanded() || m_busy || !m_root) return;
    m_inTick = TRUE;
    for (SnapinServerEntry* entry = m_root->GetFirstServer(); entry; entry = entry->next) {
        CPBXServer* node = entry->node;
        if (!node || !node->IsConnected() || node->IsStoreReachable()) continue;
        const int answer = AskReconnect(entry->name);
        // Yes and No both rebuild the node; the answer only decides whether the new one is
        // selected. With -1 nothing was asked and nothing is done.
        if (answer >= 0) ReconnectServer(node, node->m_scopeItem, answer == IDYES);
        // One lost server per tick: the rebuild deletes the node and calls AddServer on the list
        // being walked, so the walk must not go on.
        break;
    }
    m_inTick = FALSE;
}

int CSplashDlg::AskReconnect(const CString& serverName)
{
    if (m_asking) return -1;
    m_asking = TRUE;
    CString question;
    CString format;
    format.LoadString(IDS_RECONNECT_QUESTION);
    question.FormatMessage(format.GetString(), serverName.GetString());
    // Stays the answer when there is no console to show the box.
    int answer = IDNO;
    if (IConsole2* console = m_snapin ? m_snapin->GetConsole() : nullptr)
        console->MessageBox(question.GetString(), m_title.GetString(), MB_YESNO | MB_ICONEXCLAMATION, &answer);
    m_asking = FALSE;
    return answer;
}

void CSplashDlg::OfferReconnect(CPBXServer* node)
{
    if (!node) return;
    const int answer = AskReconnect(node->GetServerName());
    if (answer < 0) return;
    PostMessage(WM_RECONNECT_SERVER, reinterpret_cast<WPARAM>(node), answer == IDYES ? 0 : kReconnectQuietly);
}

LRESULT CSplashDlg::OnReconnectServer(WPARAM wParam, LPARAM lParam)
{
    // The node may be gone by the time the posted message arrives, so the pointer is looked up
    // before it is used as an object. A null result, or a folder that is no server, ends here.
    auto* node = dynamic_cast<CPBXServer*>(CFolder::FindLive(reinterpret_cast<const void*>(wParam)));
    if (!node) return 0;
    ReconnectServer(node, node->m_scopeItem, lParam != kReconnectQuietly);
    return 1;
}

BOOL CSplashDlg::ReconnectServer(CPBXServer* node, LONG_PTR item, BOOL select)
{
    if (!node || !item || !m_snapin || !m_root) return FALSE;
    IConsoleNameSpace2* nameSpace = m_snapin->GetNameSpace();
    if (!nameSpace) return FALSE;
    SCOPEDATAITEM current{};
    current.mask = SDI_IMAGE | SDI_OPENIMAGE | SDI_STATE | SDI_PARAM | SDI_CHILDREN;
    current.ID = item;
    // The item must still carry this very node; a stale handle could otherwise delete another
    // node's item.
    if (FAILED(nameSpace->GetItem(&current)) || current.lParam != reinterpret_cast<LPARAM>(node)) return FALSE;
    // A node that refuses to go (a user sheet that would not close) stays as it is.
    if (!(node->OnDelete(0, nullptr) & FolderFlags::DeleteNodeMayGo)) return FALSE;
    m_snapin->StopRefreshWorkers();
    nameSpace->DeleteItem(item, TRUE);
    // Copied before the delete, because the new node is built from it.
    const CString name = node->GetServerName();
    if (name.IsEmpty()) return FALSE;
    delete node;
    auto* server = new CPBXServer(m_root, name.GetString());
    m_root->AddServer(name.GetString(), server);
    SCOPEDATAITEM inserted{};
    inserted.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM;
    inserted.relativeID = m_root->m_rootScopeItem;
    inserted.displayname = MMC_CALLBACK;
    inserted.lParam = reinterpret_cast<LPARAM>(server);
    inserted.nImage = 6;
    inserted.nOpenImage = 5;
    if (FAILED(nameSpace->InsertItem(&inserted))) return FALSE;
    // InsertItem has filled in the new ID. A later rebuild passes it back as the item to check and
    // delete.
    server->m_scopeItem = inserted.ID;
    server->SetConnectionState(FALSE, 6);
    if (select) {
        if (IConsole2* console = m_snapin->GetConsole()) console->SelectScopeItem(inserted.ID);
    }
    return TRUE;
}
