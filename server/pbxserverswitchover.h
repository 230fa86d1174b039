#pragma once
// CPBXServerSwitchOver: makes the other server of the standby pair the active one, at once or as
// soon as the active server has no calls (its calls counted every five seconds).
#include "platform/mfc/ui/dialog.h"

#include <functional>
#include <memory>

class CAccessCDS;

class CPBXServerSwitchOver : public CDialog {
public:
    explicit CPBXServerSwitchOver(CWnd* parent = nullptr);
    ~CPBXServerSwitchOver() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // The server's access object; set before DoModal.
    CAccessCDS* m_pAccess = nullptr;
    bool IsWaiting() const { return m_bWaiting; }

    // Connects an access object to the partner server as the logged-on administrator; null when
    // it can't. Tests connect their own.
    static std::function<std::unique_ptr<CAccessCDS>(const CString& server, const CString& user)> s_connectPartner;

protected:
    void OnAction();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void Reset();
    void StopWaiting();
    // The calls of the counted server; -1 when they can't be counted.
    int CountCalls() const;
    // Switches the pair over and says how it went.
    void SwitchNow(bool active);
    void ShowUnreachable();
    bool ReadPair(bool* active) const;
    // While waiting the dialog does not close: says so and points at the action.
    bool RefuseWhileWaiting();

    int m_nOption = 0;
    bool m_bWaiting = false;
    std::unique_ptr<CAccessCDS> m_partner;
    CString m_strPartnerName;
    CAccessCDS* m_counted = nullptr;
};
