#include "server/pbxserverpropgeneralpage.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerPropGeneralPage::CPBXServerPropGeneralPage(CPBXServer* server) : CServerSettingsPage(IDD_SERVER_GENERAL), m_server(server) {}

CPBXServerPropGeneralPage::~CPBXServerPropGeneralPage()
{
    if (m_server) m_server->DetachGeneralPage(this);
}

void CPBXServerPropGeneralPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access, const CString& serverName)
{
    m_serverName = serverName;
    CServerSettingsPage::LoadConfig(record, access);
}

void CPBXServerPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SERVER_DESCRIPTION, m_values.ServerDescription);
}

void CPBXServerPropGeneralPage::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.ServerDescription = from.ServerDescription;
}
