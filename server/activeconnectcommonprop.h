#pragma once
// CActiveConnectCommonProp: the active connections node's page: automatic refresh on or off and
// its cycle in seconds (5..100; 0 = off).
#include "console/basepropertypage.h"
#include "platform/mfc/ui/spinbuttonctrl.h"

class CActiveConnectCommonProp : public CBasePropertyPage {
public:
    static constexpr int kMinimumCycle = 5;
    static constexpr int kMaximumCycle = 100;

    CActiveConnectCommonProp();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;

    int m_nRefreshCycle = 0; // 0 = no automatic refresh

protected:
    void OnRefreshOn();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();

    BOOL m_bRefreshOn = FALSE;
    CString m_strCycle;
    CSpinButtonCtrl m_ctlSpin;
};
