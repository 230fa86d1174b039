#pragma once
// CScopePaneTrunkGroup: The node of one trunk group; index -1 stands for the trunks without a group.
#include "console/serverchildfolder.h"

class CScopePaneTrunkGroup : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneTrunkGroup(SnapinRootState* root, CPBXServer* server, int trunkGroupIndex, int locationId, int flag);
    int GetTrunkGroupIndex() const { return m_trunkGroupIndex; }
    int GetLocationId() const { return m_locationId; }
    int GetFlag() const { return m_flag; }

private:
    int m_trunkGroupIndex;
    int m_locationId;
    int m_flag;
};
