#pragma once
// CScopePaneChangeLog: The change log node of a server.
#include "console/serverchildfolder.h"

class CScopePaneChangeLog : public CServerChildFolder {
public:
    CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server);
};
