#pragma once
// CPBXServerPropGeneralPage: a page of the server sheet (general): the server's description.
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropGeneralPage : public CServerSettingsPage {
public:
    explicit CPBXServerPropGeneralPage(CPBXServer* server);
    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName);
    using CServerSettingsPage::LoadConfig;

private:
    CString m_serverName;
};
