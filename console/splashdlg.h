#pragma once
// CSplashDlg: the modeless window the snap-in shows while it is busy (start-up and every
// connection, with the server's name). Its hide timer takes it away again; its watchdog timer
// asks the store of each connected server whether it is still reachable and, for a lost one,
// offers to connect again. It also rebuilds a server node on request (message 2174).
#include "platform/mfc/ui/dialog.h"

class CComponentData;
class CPBXServer;
class SnapinRootState;

class CSplashDlg : public CDialog {
public:
    CSplashDlg(CComponentData* snapin, CWnd* parent);

    BOOL OnInitDialog() override;
    void SetBusy(BOOL busy);
    BOOL IsBusy() const { return m_busy; }
    // The two timers: 333 the watchdog, 666 the hide timer.
    void OnTimer(UINT_PTR id);
    BOOL ReconnectServer(CPBXServer* node, LONG_PTR item, BOOL select);
    // A node that found its store gone says so as the watchdog does: the same question, and the
    // node is rebuilt once the caller has returned (selected when the administrator said Yes).
    // One question at a time: while one is open, nothing more is asked.
    void OfferReconnect(CPBXServer* node);
    BOOL IsAsking() const { return m_asking; }
    // lParam of message 2174: rebuild the node without selecting it.
    static constexpr LPARAM kReconnectQuietly = 1;

protected:
    LRESULT OnReconnectServer(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void WatchdogTick();
    // The reconnect question for a server: IDYES or IDNO, -1 when another question is open.
    int AskReconnect(const CString& serverName);

    int m_tickCount = 0;
    BOOL m_inTick = FALSE;
    BOOL m_asking = FALSE;
    BOOL m_busy = TRUE;
    CString m_title;
    CComponentData* m_snapin = nullptr;
    SnapinRootState* m_root = nullptr;
};
