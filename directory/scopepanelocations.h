#pragma once
// CScopePaneLocations: the locations node of a server. Its children are the locations, sorted by
// name and shown as rows of nine columns; it creates a location through the new-location wizard
// (made the default when asked), refreshes them from the store and deletes them. Shown with right
// 18; every change needs right 19.
#include "console/serverchildfolder.h"
#include "store/locationrecords.h"

class CAccessCDS;
class CScopePaneLocation;

class CScopePaneLocations : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneLocations(SnapinRootState* root, CPBXServer* server);

    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    void CreateChildren() override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    BOOL AllowMultiSelect() override { return TRUE; }

    CAccessCDS* Access() const;
    BOOL CanWrite();
    // The status line of a node whose rows are its child nodes: their count, or n of them selected.
    static BOOL ChildCountStatusText(CString* text, int countOrItemFlag, int children);

private:
    // A child for the record, in front of the first child whose name sorts after it.
    CScopePaneLocation* InsertSorted(const LocationRecord& record);
    UINT NewLocation(FolderInsertion* out);
    CString m_menuText;
    CString m_menuStatus;
};
