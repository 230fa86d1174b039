#pragma once
// CScopePaneFeaturesProfiles: the feature profiles node of a server: one child per profile; it
// creates profiles through the wizard, deletes them and refreshes them from the store.
#include "console/serverchildfolder.h"

#include <vector>

class CAccessCDS;
class CScopePaneFeaturesProfile;

class CScopePaneFeaturesProfiles : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server);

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

    // Deletes the profiles of the nodes (see DeleteProfileNodes for removeNodes).
    UINT DeleteProfiles(std::vector<CFolder*> nodes, bool removeNodes);
    // Tells the console the images of every child again (the default profile changed).
    void UpdateChildItems();
    CAccessCDS* Access() const;
    bool CanWrite() const;
    CScopePaneFeaturesProfile* FindProfile(int profileId) const;

private:
    UINT NewProfile(FolderInsertion* out);
    CString m_menuText;
    CString m_menuStatus;
};
