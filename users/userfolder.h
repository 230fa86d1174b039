#pragma once
// CUserFolder: The users node of a server: the users of the filter given by kind and id (kind 0: all users).
#include "console/serverchildfolder.h"

class CUserFolder : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId);
    UINT GetFolderKind() const { return m_folderKind; }
    int GetFolderId() const { return m_folderId; }

private:
    UINT m_folderKind;
    int m_folderId;
};
