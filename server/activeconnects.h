#pragma once
// CActiveConnects: The active connections node of a server.
#include "console/serverchildfolder.h"

class CActiveConnects : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CActiveConnects(SnapinRootState* root, CPBXServer* server);
};
