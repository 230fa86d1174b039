#pragma once
// CPBXServerPropGeneralPage: a page of the server sheet (general).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropGeneralPage : public CServerSettingsPage {
public:
    explicit CPBXServerPropGeneralPage(CPBXServer* server);
    ~CPBXServerPropGeneralPage() override;
    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName);
    using CServerSettingsPage::LoadConfig;
    // The node is going away before the sheet released this page.
    void ForgetServer() { m_server = nullptr; }

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CPBXServer* m_server = nullptr;
    CString m_serverName;
};
