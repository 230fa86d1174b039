#pragma once
// CScopePaneAdminProfiles: The administration profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneAdminProfiles : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server);
};
