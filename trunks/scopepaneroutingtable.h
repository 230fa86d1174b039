#pragma once
// CScopePaneRoutingTable: The routing table node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRoutingTable : public CServerChildFolder {
public:
    CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server);
};
