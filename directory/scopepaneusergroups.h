#pragma once
// CScopePaneUserGroups: The groups node of a server.
#include "console/serverchildfolder.h"

class CScopePaneUserGroups : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server);
};
