#pragma once
// CScopePaneRightProfiles: The rights profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRightProfiles : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server);
};
