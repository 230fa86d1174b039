#pragma once
// CServerChildFolder: a node below a server node that shows its name and images and a result list
// with its columns. The subsystems' nodes build on it; each fills the list with its own rows.
#include "console/folder.h"
#include "console/serverfolderaccess.h"

#include <initializer_list>
#include <utility>
#include <vector>

class CServerChildFolder : public CFolder, public CServerFolderAccess {
public:
    struct Look {
        GUID nodeType{};
        UINT nameId = 0;
        int closedImage = 0;
        int openImage = 0;
        int rowImage = 0;
        UINT helpId = 0;
    };
    CServerChildFolder(SnapinRootState* root, CPBXServer* server, const Look& look,
                       std::initializer_list<std::pair<UINT, int>> columns);

    const GUID& GetNodeType() override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    int GetScopeRowImage() override;
    BOOL GetColumnTable(int* count, FolderColumn** table) override;
    UINT GetHelpId(LPARAM item) override;

private:
    Look m_look;
    std::vector<FolderColumn> m_columns;
};
