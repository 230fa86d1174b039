#pragma once
// CPBXServerPropConnectedSitesPage: the connected sites page of the server sheet.
#include "console/basepropertypage.h"
#include "store/serverrecords.h"

#include <vector>

class CAccessCDS;

class CPBXServerPropConnectedSitesPage : public CBasePropertyPage {
public:
    CPBXServerPropConnectedSitesPage();
    void LoadSites(CAccessCDS* access);
    // Moves the sites marked for deletion into the list.
    void TakeMarkedSites(const ServerSettingsRecord* record, std::vector<int>* siteIds);
    void MarkForDeletion(int siteId) { m_marked.push_back(siteId); }

private:
    CAccessCDS* m_access = nullptr;
    std::vector<int> m_marked;
};
