#pragma once
// CScopePaneFeaturesProfiles: The feature profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneFeaturesProfiles : public CServerChildFolder {
public:
    CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server);
};
