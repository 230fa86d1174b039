#pragma once
// CScopePaneFeaturesProfiles: The feature profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneFeaturesProfiles : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server);
};
