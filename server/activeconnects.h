#pragma once
// CActiveConnects: The active connections node of a server.
#include "console/serverchildfolder.h"

class CActiveConnects : public CServerChildFolder {
public:
    CActiveConnects(SnapinRootState* root, CPBXServer* server);
};
