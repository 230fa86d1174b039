#pragma once
// CScopePaneRelations: The relations node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRelations : public CServerChildFolder {
public:
    CScopePaneRelations(SnapinRootState* root, CPBXServer* server);
};
