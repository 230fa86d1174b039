#pragma once
// CScopePaneUserGroup: one group below the groups node: the users list of its members, the
// group's texts for its row in the parent's list, its four pages (run by a sheet controller:
// every Apply saves, a failed save keeps the sheet), member removal and users pasted onto it.
#include "console/sheetcontroller.h"
#include "store/listedrow.h"
#include "users/userfolder.h"

#include <QVariantList>

#include <memory>

class CAccessCDS;
struct GroupSheetData;

class CScopePaneUserGroup : public CUserFolder {
public:
    static const GUID& NodeType();
    static constexpr int NameLength = 80;
    static constexpr int CommentLength = 100;
    static constexpr int NumbersLength = 200;
    CScopePaneUserGroup(int groupId, SnapinRootState* root, CPBXServer* server, BOOL everyone);
    ~CScopePaneUserGroup() override;

    int GroupID() const { return GetFolderId(); }
    const CString& Name() const { return m_name; }
    BOOL IsEveryone() const { return m_everyone; }
    void SetEveryone(BOOL everyone) { m_everyone = everyone; }
    bool TakesEveryUser() const override { return m_everyone != FALSE; }
    CAccessCDS* Access() const;
    bool CanWrite() const;
    bool SheetOpen() const { return m_sheet && m_sheet->IsOpen(); }
    void ActivateSheet() override;
    // A change to wait for until the sheet closes (a refresh of the groups node).
    void WhenSheetClosed(std::function<void()> update);

    // The group as this node last read it (a row of the groups view, else the group's row), which
    // deleting it compares with.
    const ListedRow& Listed() const { return m_listed; }
    const QVariantList& AsRead() const { return m_asRead; }
    // The texts from the loaded groups view; nothing changes when the group is not in it.
    void RefreshFromGroupView();
    // The texts from the group read anew.
    void RefreshFromGroup();
    // Takes the row of a user when the user is listed here; whether the list is shown.
    BOOL UpdateUserRow(UserListRecord* row);
    // The numbers text of the numbers, cut before the first that would not fit.
    static CString NumbersText(const std::vector<CString>& numbers);
    // A text cut to fit its buffer of that many characters.
    static CString Cut(const CString& text, int buffer);

    const GUID& GetNodeType() override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    int GetScopeRowImage() override;
    void GetDisplayName(LPCWSTR* out) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    UINT GetHelpId(LPARAM item) override;
    BOOL HasScopePages() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override { return SheetOpen() ? TRUE : FALSE; }
    UINT OnPropertyChange(LPARAM param) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove) override;

    // The sheet's save: the group, then its relations; the store's text on a failure.
    SheetSaveResult Save(GroupSheetData& data);

private:
    CString m_name;
    CString m_comment;
    ListedRow m_listed;
    QVariantList m_asRead;
    CString m_numbers;
    CString m_callingType;
    CString m_rowText;
    BOOL m_everyone;
    std::unique_ptr<CSheetController> m_sheet;
};
