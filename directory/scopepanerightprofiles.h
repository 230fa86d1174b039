#pragma once
// CScopePaneRightProfiles: The rights profiles node of a server.
#include "console/serverchildfolder.h"

class CScopePaneRightProfiles : public CServerChildFolder {
public:
    CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server);
};
