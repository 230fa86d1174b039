#pragma once
// CPBXServerPropGeneralPage: the general page of the server sheet: calls and log-ons switched off,
// the reporting server's address (checked once edited), the public address and the hash option.
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropGeneralPage : public CServerSettingsPage {
public:
    explicit CPBXServerPropGeneralPage(CPBXServer* server);
    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName);
    bool SaveConfig(ServerSettingsRecord* record);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_serverName;
    // The address as last found usable or asked about; an edit makes it differ and checks again.
    CString m_strCheckedAddress;
};
