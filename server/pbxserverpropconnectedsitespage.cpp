#include "server/pbxserverpropconnectedsitespage.h"

#include "server/serverids.h"

CPBXServerPropConnectedSitesPage::CPBXServerPropConnectedSitesPage() : CBasePropertyPage(IDD_SERVER_CONNECTED_SITES) {}

void CPBXServerPropConnectedSitesPage::LoadSites(CAccessCDS* access)
{
    m_access = access;
}

void CPBXServerPropConnectedSitesPage::TakeMarkedSites(const ServerSettingsRecord*, std::vector<int>* siteIds)
{
    if (!siteIds) return;
    siteIds->insert(siteIds->end(), m_marked.begin(), m_marked.end());
    m_marked.clear();
}
