#pragma once
// CPBXServerFallbackDialog: the standby page of the server sheet: both servers of the standby pair
// with their states, refreshed every five seconds while the page is shown, and the switch-over.
#include "console/basepropertypage.h"

class CAccessCDS;

class CPBXServerFallbackDialog : public CBasePropertyPage {
public:
    CPBXServerFallbackDialog();
    void SetServer(const CString& serverName, CAccessCDS* access);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Reads the pair's states and shows them.
    void Refresh();

protected:
    void OnSwitchOver();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    // A server's state: active, inactive, or undetermined (its partner unreachable).
    void ShowState(int iconId, CString* text, UINT textId, UINT iconResource);

    CString m_serverName;
    CAccessCDS* m_access = nullptr;
    CString m_strPrimaryName, m_strStandbyName, m_strPrimaryState, m_strStandbyState;
};
