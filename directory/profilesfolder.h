#pragma once
// CProfilesFolder: the base of a profiles node (feature or rights profiles): one child per profile,
// a menu item that starts the new-profile wizard, deleting profiles, and the status line.
#include "console/serverchildfolder.h"

#include <functional>
#include <vector>

class CAccessCDS;
class CProfileUserFolder;

struct ProfilesFolderTexts {
    UINT newCommand;        // menu text id and command
    UINT newStatus;
    UINT deleteCaption;
    UINT deleteConfirmOne;
    UINT deleteConfirmMany;
    UINT deleteFailed;
    int writeRight;
    DWORD newToolbarButton;
};

class CProfilesFolder : public CServerChildFolder {
public:
    CProfilesFolder(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind, const ProfilesFolderTexts& texts);

    BOOL AllowMultiSelect() override { return TRUE; }
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

    // Deletes the profiles of the nodes (see DeleteProfileNodes for removeNodes).
    UINT DeleteProfiles(std::vector<CFolder*> nodes, bool removeNodes);
    // Tells the console the images of every child again (the default profile changed).
    void UpdateChildItems();
    CAccessCDS* Access() const;
    bool CanWrite() const;

protected:
    // Runs the wizard and stores the new profile; its node is handed to AddNewChild.
    virtual UINT NewProfile(FolderInsertion* out) = 0;
    // Deletes the profile as its node read it, which the removal compares with.
    virtual bool DeleteInStore(CProfileUserFolder* node) = 0;
    // The store's table of the profiles.
    virtual const char* StoreTable() const = 0;
    // Appends the node; the console inserts it when the children are shown already.
    UINT AddNewChild(CFolder* node, FolderInsertion* out);
    // The wizard's finish as one write: the profile named `name` added, then, with makeDefault,
    // made the server's default. True once both are stored; else nothing of it is, and the box
    // says which step failed and why.
    bool StoreNewProfile(const CString& name, const std::function<bool()>& add, const std::function<bool()>& makeDefault);

private:
    ProfilesFolderTexts m_texts;
    CString m_menuText;
    CString m_menuStatus;
};
