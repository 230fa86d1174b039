#pragma once
// CScopePaneChangeLog: The change log node of a server.
#include "console/serverchildfolder.h"

class CScopePaneChangeLog : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server);
};
