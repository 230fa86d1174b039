#pragma once
// CScopePaneRightProfile: one rights profile: the users who have it, and the profile's general and
// rules pages.
#include "directory/profileuserfolder.h"
#include "directory/directoryids.h"
#include "store/profilerecords.h"

class CScopePaneRightProfile : public CProfileUserFolder {
public:
    static const GUID& NodeType();
    CScopePaneRightProfile(SnapinRootState* root, CPBXServer* server, const AccessProfileRecord& record);

    const AccessProfileRecord& Record() const { return m_record; }
    int Id() const override { return m_record.ProfileID; }
    CString Name() const override { return m_record.Name; }
    UINT SaveFailedId() const override { return IDS_RIGHTS_PROFILE_SAVE_FAILED; }
    bool IsDefault() const override;
    void SetRecord(const AccessProfileRecord& record);

    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    DWORD GetScopeVerbs() override;

    // The sheet's save: the profile with its rules, then (when asked) the server's default, in one
    // transaction.
    // record is the sheet's own (its read is renewed there and must outlive the Apply); takeOver
    // runs, with the node's own taking over, once the Apply is stored.
    SheetSaveResult Save(AccessProfileRecord& record, bool makeDefault, std::function<void()> takeOver = {});

protected:
    SheetDef MakeSheet() override;
    int UserRowsRight() const override { return RIGHT_USERS_CHANGE; }
    int PasteRight() const override { return RIGHT_USERS_CHANGE; }
    bool AssignUser(int userId) override;
    void ShowProfileInRow(UserListRecord* row) override;

private:
    AccessProfileRecord m_record;
};
