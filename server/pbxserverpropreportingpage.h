#pragma once
// CPBXServerPropReportingPage: the reporting page of the server sheet: the address the server's
// reports go to (empty: none) and the day of the month they are made on.
#include "server/serversettingspage.h"

class CPBXServerPropReportingPage : public CServerSettingsPage {
public:
    CPBXServerPropReportingPage();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set on the first activation and never cleared: the node reports a failed reporting save
    // only when the administrator saw the page.
    BOOL m_bPageShown = FALSE;

protected:
    void StoreMembers() override;
    void OnReports();
    void OnClients();
    DECLARE_MESSAGE_MAP()
};
