#pragma once
// CScopePaneAdminProfile: one administration profile: its members (users and administrator
// accounts) as rows, read afresh at every listing; members are removed here, user members copied
// and users pasted in; its pages add and remove members.
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "console/usermemberlist.h"
#include "store/profilerecords.h"

#include <list>
#include <memory>

class CAccessCDS;

struct AdminMemberRow : FolderResultRecord {
    int memberId = 0;
    CString name;
    int kind = 0; // 0 user, 1 administrator account
    QVariantList asRead; // an account's row as listed; its removal compares with it
    bool live = true;
};

class CScopePaneAdminProfile : public CServerChildFolder, public IUserMemberList {
public:
    static const CNodeKind& Kind();
    CScopePaneAdminProfile(SnapinRootState* root, CPBXServer* server, const AdminProfileListItem& record);
    ~CScopePaneAdminProfile() override;

    const AdminProfileListItem& Record() const { return m_record; }
    CAccessCDS* Access() const;
    bool CanWrite() const;
    bool IsDefault() const;
    // The sheet wrote members: the next listing reads them again.
    void MembersChanged() override;
    int MemberListID() const override { return m_record.AdminProfileID; }
    bool ListsUser(int userId) override { return FindMember(userId) != nullptr; }
    LONG_PTR RemoveUserMember(int userId) override { return RemoveMemberEntry(userId, 0); }
    // The member row of a user, or null.
    AdminMemberRow* FindMember(int userId);
    // Takes a user's row away (the user moved to another profile); its console item when shown.
    LONG_PTR RemoveMemberEntry(int memberId, int kind);
    int MemberCount() const;

    void GetDisplayName(LPCWSTR* out) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL HasScopePages() override { return TRUE; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override;
    void ActivateSheet() override;
    UINT OnPropertyChange(LPARAM param) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    BOOL CopyItem(LPARAM item, void** copy) override;
    UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove) override;
    BOOL OnPasted(int count) override;
    void ReleaseData() override;

private:
    AdminMemberRow* RowOf(LPARAM item) const;
    void ReloadMembers();
    BYTE VisitRemoveMovedUser(CFolder* node, LPARAM userId);
    AdminProfileListItem m_record;
    std::unique_ptr<CSheetController> m_sheet;
    std::list<AdminMemberRow> m_rows;
    // Rows of the listing before: the console may still hold them until it lists again.
    std::list<AdminMemberRow> m_previous;
    std::list<AdminMemberRow>::iterator m_cursor;
    bool m_loaded = false;
    CString m_kindTexts[2];
    CString m_text;
    LONG_PTR m_removedItem = 0;
};
