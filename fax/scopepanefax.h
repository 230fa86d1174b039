#pragma once
// CScopePaneFax: The fax server node of a server.
#include "console/serverchildfolder.h"

class CScopePaneFax : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneFax(SnapinRootState* root, CPBXServer* server);
};
