#pragma once
// CPhonebookFolder: The phonebook node of a server.
#include "console/serverchildfolder.h"

class CPhonebookFolder : public CServerChildFolder {
public:
    CPhonebookFolder(SnapinRootState* root, CPBXServer* server);
};
