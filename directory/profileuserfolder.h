#pragma once
// CProfileUserFolder: the base of one profile's node (feature or rights profile): the users list
// of the users who have the profile, its images (the server's default profile has its own), its
// sheet run by a sheet controller (every Apply saves), and its deletion through the parent.
#include "console/sheetcontroller.h"
#include "users/userfolder.h"

#include <memory>

struct ProfileNodeLook {
    GUID nodeType;
    int closedImage, openImage, defaultClosedImage, defaultOpenImage, rowImage, defaultRowImage;
    UINT helpId;
    int writeRight;      // changing the profile
};

class CProfileUserFolder : public CUserFolder {
public:
    CProfileUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int profileId, const ProfileNodeLook& look);
    ~CProfileUserFolder() override;

    virtual int Id() const = 0;
    virtual CString Name() const = 0;
    // "The … profile %1 could not be saved": the box names the kind of profile.
    virtual UINT SaveFailedId() const = 0;
    virtual bool IsDefault() const = 0;
    CAccessCDS* Access() const;
    bool HasRight(int right) const;
    bool CanWrite() const { return HasRight(m_look.writeRight); }
    bool SheetOpen() const { return m_sheet && m_sheet->IsOpen(); }
    void ActivateSheet() override;
    BOOL IsSheetOpen() override { return SheetOpen() ? TRUE : FALSE; }

    const GUID& GetNodeType() override { return m_look.nodeType; }
    void GetScopeImages(int* closedImage, int* openImage) override;
    int GetScopeRowImage() override;
    UINT GetHelpId(LPARAM) override { return m_look.helpId; }
    BOOL HasScopePages() override { return TRUE; }
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    // A user pasted here gets this profile: the user's row leaves the other lists of this kind and
    // the shared row shows the profile's name.
    UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove) override;

protected:
    // The store's assignment of the user to this profile; false after a refusal (shown) or failure.
    virtual bool AssignUser(int userId) = 0;
    // The shared users-list row of a user who now has this profile.
    virtual void ShowProfileInRow(UserListRecord* row) = 0;
    // The right that lets a user be pasted here.
    virtual int PasteRight() const = 0;
    virtual SheetDef MakeSheet() = 0;
    // The right that changes the users listed here (copy, delete, properties of a user row).
    virtual int UserRowsRight() const = 0;
    // After a save: the result; once the Apply is stored, `takeOver` runs (what the node and the
    // sheet go on from) and the images of every profile follow a new default.
    SheetSaveResult Saved(bool madeDefault, std::function<void()> takeOver);
    // A failed save: the store's text, the sheet keeps its input.
    SheetSaveResult Failed() const;
    CString m_rowText;

private:
    BYTE VisitDropMovedUser(CFolder* node, LPARAM userId);
    ProfileNodeLook m_look;
    LONG_PTR m_droppedItem = 0;
    std::unique_ptr<CSheetController> m_sheet;
};
