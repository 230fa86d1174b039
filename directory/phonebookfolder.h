#pragma once
// CPhonebookFolder: The phonebook node of a server.
#include "console/serverchildfolder.h"

class CPhonebookFolder : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CPhonebookFolder(SnapinRootState* root, CPBXServer* server);
};
