#pragma once
// CScopePaneFeaturesProfile: one feature profile: the users who have it, and the profile's general
// and features pages.
#include "directory/profileuserfolder.h"
#include "directory/directoryids.h"
#include "store/profilerecords.h"

class CScopePaneFeaturesProfile : public CProfileUserFolder {
public:
    static const GUID& NodeType();
    CScopePaneFeaturesProfile(SnapinRootState* root, CPBXServer* server, const FeatureProfileRecord& record);

    const FeatureProfileRecord& Record() const { return m_record; }
    int Id() const override { return m_record.FeatureProfileID; }
    CString Name() const override { return m_record.Name; }
    UINT SaveFailedId() const override { return IDS_FEATURE_PROFILE_SAVE_FAILED; }
    bool IsDefault() const override;
    // The store's record of the profile (a refresh); the name shown follows.
    void SetRecord(const FeatureProfileRecord& record);

    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    DWORD GetScopeVerbs() override;

    // The sheet's save: the profile and, when asked, the server's default, in one transaction.
    // record is the sheet's own (its read is renewed there and must outlive the Apply);
    // takeOver runs, with the node's own taking over, once the Apply is stored.
    SheetSaveResult Save(FeatureProfileRecord& record, bool makeDefault, std::function<void()> takeOver = {});

protected:
    SheetDef MakeSheet() override;
    int UserRowsRight() const override { return RIGHT_FEATURE_PROFILES_CHANGE; }
    int PasteRight() const override { return RIGHT_FEATURE_PROFILES_CHANGE; }
    // Refused with the profile's user limit before the store is asked (which holds the limit too).
    bool AssignUser(int userId) override;
    void ShowProfileInRow(UserListRecord* row) override;

private:
    FeatureProfileRecord m_record;
};
