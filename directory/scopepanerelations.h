#pragma once
// CScopePaneRelations: The relations node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRelations : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneRelations(SnapinRootState* root, CPBXServer* server);
};
