#pragma once
// CScopePaneLocations: The locations node of a server.
#include "console/serverchildfolder.h"

class CScopePaneLocations : public CServerChildFolder {
public:
    CScopePaneLocations(SnapinRootState* root, CPBXServer* server);
};
