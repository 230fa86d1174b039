#pragma once
// CPBXServerPropConnectedSitesPage: the other sites linked to this server, newest last in the store
// and first in the list; sites marked for removal go when the sheet is applied.
#include "console/basepropertypage.h"
#include "console/controls/sortlistctrl.h"
#include "store/connectedsiterecord.h"
#include "store/serverrecords.h"

#include <set>
#include <vector>

class CAccessCDS;

class CPBXServerPropConnectedSitesPage : public CBasePropertyPage {
public:
    CPBXServerPropConnectedSitesPage();
    void LoadSites(CAccessCDS* access);
    // Moves the sites marked for deletion into the list, in ascending order.
    void TakeMarkedSites(const ServerSettingsRecord* record, std::vector<ConnectedSiteRecord>* sites);
    void MarkForDeletion(int siteId) { m_marked.insert(siteId); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnRemove();
    void OnRefresh();
    void OnFullSync();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();

    CAccessCDS* m_access = nullptr;
    CSortListCtrl m_ctlList;
    std::vector<ConnectedSiteRecord> m_sites;
    std::set<int> m_marked;
};
