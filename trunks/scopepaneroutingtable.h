#pragma once
// CScopePaneRoutingTable: The routing table node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRoutingTable : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server);
};
