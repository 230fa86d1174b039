#pragma once
// CScopePaneNumberMappings: The number mappings node of a server.
#include "console/serverchildfolder.h"

class CScopePaneNumberMappings : public CServerChildFolder {
public:
    CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server);
};
