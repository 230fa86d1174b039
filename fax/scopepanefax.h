#pragma once
// CScopePaneFax: The fax server node of a server.
#include "console/serverchildfolder.h"

class CScopePaneFax : public CServerChildFolder {
public:
    CScopePaneFax(SnapinRootState* root, CPBXServer* server);
};
