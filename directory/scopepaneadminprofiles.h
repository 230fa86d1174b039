#pragma once
// CScopePaneAdminProfiles: The administration profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneAdminProfiles : public CServerChildFolder {
public:
    CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server);
};
