#include "server/pbxserverpropgeneralpage.h"

#include "server/serverids.h"

CPBXServerPropGeneralPage::CPBXServerPropGeneralPage(CPBXServer*) : CServerSettingsPage(IDD_SERVER_GENERAL)
{
    m_table.Text(IDC_SERVER_DESCRIPTION, &ServerSettingsRecord::ServerDescription, "ServerDescription");
}

void CPBXServerPropGeneralPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName)
{
    m_serverName = serverName;
    CServerSettingsPage::LoadConfig(record, access);
}
