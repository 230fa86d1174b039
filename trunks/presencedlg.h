#pragma once
// CPresenceDlg: the presence settings of an inter-site link: how closely the sites are connected,
// what is synchronised, two transport options and the groups of this server published over the
// link. Nothing is written to the store here: on OK the caller lets it write into the trunk's
// record, which is saved with the trunk.
#include "platform/mfc/ui/dialog.h"
#include "store/trunkrecords.h"
#include "store/valuelistrecord.h"

#include <set>
#include <vector>

class CAccessCDS;

class CPresenceDlg : public CDialog {
public:
    CPresenceDlg(CAccessCDS* access, int portId, int portBundleId, TrunkRecord* record, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // After OK: the settings into the record (transport bits 0 and 1 cleared).
    void StoreToTrunk();

    // Which controls a site connection type enables: the synchronisation controls, the group controls.
    static bool SyncEnabled(int connectionType) { return connectionType != 0; }
    static bool GroupsEnabled(int connectionType) { return connectionType == 2; }

    void AddGroups();
    void RemoveSelectedGroups();
    const std::set<int>& PublishedGroups() const { return m_published; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void LoadFromTrunk();
    void FillPublishedList();
    void EnableControls();

    CAccessCDS* m_access;
    int m_portId;
    int m_portBundleId;
    TrunkRecord* m_record;
    int m_connectionType = 0;
    int m_syncType = 0;
    BOOL m_transport2 = FALSE;
    BOOL m_transport3 = FALSE;
    std::set<int> m_published;
    std::vector<ValueListRecord> m_groups;
};
