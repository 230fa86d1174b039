#pragma once
// CServerChildFolder: a node below a server node that shows the name, images and result-list
// columns of its kind. The subsystems' nodes build on it; each fills the list with its own rows.
#include "console/folder.h"
#include "console/nodekind.h"
#include "console/serverfolderaccess.h"

#include <vector>

class CServerChildFolder : public CFolder, public CServerFolderAccess {
public:
    // The kind outlives the node: kinds are made once per process.
    CServerChildFolder(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind);
    const CNodeKind& GetKind() const { return m_kind; }

    const GUID& GetNodeType() override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    int GetScopeRowImage() override;
    BOOL GetColumnTable(int* count, FolderColumn** table) override;
    UINT GetHelpId(LPARAM item) override;

private:
    const CNodeKind& m_kind;
    std::vector<FolderColumn> m_columns;
};
