#pragma once
// CScopePaneUserGroups: the groups node of a server: one child per group in alphabetical order
// (without regard to case), the new-group wizard, deleting groups and a refresh against the store.
// Shown with right 3; changes need right 4.
#include "console/serverchildfolder.h"

#include <vector>

class CAccessCDS;
class CScopePaneUserGroup;
struct GroupListRecord;
struct NewGroupValues;
struct UserListRecord;

class CScopePaneUserGroups : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server);

    CAccessCDS* Access() const;
    bool CanWrite() const;

    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void CreateChildren() override;

    // Deletes the groups after asking (a group with an open sheet refuses all); removeNodes: the
    // deleted nodes are taken away here, else the answer lets the one node go.
    UINT DeleteGroups(const std::vector<CScopePaneUserGroup*>& nodes, bool removeNodes);
    // Every child group node takes the user's row; the OR of whether their lists are shown.
    UINT UpdateUserInChildren(UserListRecord* row, int reserved);
    // Inserts the node before the first child whose name is greater (without regard to case).
    void InsertChildSorted(CScopePaneUserGroup* node, FolderInsertion* out);
    // Creates a group from the new-group wizard's values and its members; the node result.
    UINT NewGroup(FolderInsertion* out);

private:
    // The wizard's one write; false when it was refused (the box said why). `*created` is the
    // stored group's row.
    bool StoreNewGroup(const NewGroupValues& values, GroupListRecord** created);
    CString m_menuText;
    CString m_menuStatus;
};
