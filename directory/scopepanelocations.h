#pragma once
// CScopePaneLocations: The locations node of a server.
#include "console/serverchildfolder.h"

class CScopePaneLocations : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneLocations(SnapinRootState* root, CPBXServer* server);
};
