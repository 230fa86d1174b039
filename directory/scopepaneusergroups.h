#pragma once
// CScopePaneUserGroups: The groups node of a server.
#include "console/serverchildfolder.h"

class CScopePaneUserGroups : public CServerChildFolder {
public:
    CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server);
};
