#pragma once
// CUserFolder: The users node of a server: the users of the filter given by kind and id (kind 0: all users).
// This least version lists the rows through the store's users list: name, numbers and comment.
#include "console/serverchildfolder.h"

#include <memory>
#include <vector>

struct UserCacheEntry;

class CUserFolder : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId);
    ~CUserFolder() override;
    UINT GetFolderKind() const { return m_folderKind; }
    int GetFolderId() const { return m_folderId; }

    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    void ReleaseData() override;

private:
    void ReadRows();
    void ReleaseRows();

    UINT m_folderKind;
    int m_folderId;
    // The rows in the order read; the server node owns the shared records, this node holds a
    // reference on each.
    std::vector<UserCacheEntry*> m_rows;
    // Their user IDs: references are given back by ID, since the server may have dropped its cache.
    std::vector<int> m_userIds;
    std::vector<std::unique_ptr<FolderResultRecord>> m_records;
};
