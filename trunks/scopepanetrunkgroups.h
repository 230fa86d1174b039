#pragma once
// CScopePaneTrunkGroups: The trunk groups node of a server (location -1: all locations).
#include "console/serverchildfolder.h"

class CScopePaneTrunkGroups : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneTrunkGroups(SnapinRootState* root, CPBXServer* server, int locationId);
    int GetLocationId() const { return m_locationId; }

private:
    int m_locationId;
};
