#pragma once
// CScopePaneNumberMappings: The number mappings node of a server.
#include "console/serverchildfolder.h"

class CScopePaneNumberMappings : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server);
};
