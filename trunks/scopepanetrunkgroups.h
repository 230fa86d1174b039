#pragma once
// CScopePaneTrunkGroups: The trunk groups node of a server (location -1) or of a location: one
// child node per trunk group, listed with their kind, provider, location and rights profile. It
// creates trunk groups through the trunk-group wizard and deletes them.
#include "console/serverchildfolder.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CScopePaneTrunkGroups : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneTrunkGroups(SnapinRootState* root, CPBXServer* server, int locationId);
    int GetLocationId() const { return m_locationId; }

    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetToolbarState(LPARAM item) override;
    void CreateChildren() override;
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    UINT OnDelete(int count, LPARAM* items) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

    // Copies the record into the child node of that trunk group; no other child is touched.
    void UpdateGroupNode(int portBundleId, const TrunkGroupRecord& record);

private:
    CAccessCDS* Access() const;
    BOOL CanChange() const;
    UINT NewTrunkGroup(FolderInsertion* out, UINT result);

    int m_locationId;
};
