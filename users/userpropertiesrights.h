#pragma once
// CUserPropertiesRights: the user's client permissions (a check list), rights profile and feature
// profile. The permissions go into the user record whenever the page is left.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "console/recordpage.h"
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecords.h"
#include "users/userpropertypage.h"

#include <array>
#include <functional>

// What the rights page edits, each member named as the user record's (its client configuration
// items and profiles).
struct UserRightsValues {
    int ClientItem90 = 1, ClientItem50 = 0, ClientItem68 = 0, ClientItem66 = 0, ClientItem88 = 1, ClientItem87 = 1,
        ClientItem89 = 1, ClientItem23 = 1, ClientItem22 = 0, ClientItem56 = 1, ClientItem101 = 0, ClientItem103 = 0;
    int ProfileID = -1;
    int FeatureProfileID = -1;
};

class CUserPropertiesRights : public CRecordPage<UserRightsValues, CUserPropertyPage> {
public:
    static constexpr int Positions = 12;
    // Positions with a row in the list; the last one is carried without a row.
    static constexpr int Rows = 11;
    // Whether a feature profile is full for the user: FALSE when the question could not be
    // answered, else TRUE with *reached. Without one the store is asked.
    using ProfileLimitCheck = std::function<BOOL(int featureProfileId, int userId, int* reached)>;

    CUserPropertiesRights();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void SetProfileLimitCheck(ProfileLimitCheck check) { m_limitCheck = std::move(check); }

    // The permission flags as the page holds them.
    std::array<int, Positions> Flags() const;
    // What a check change of a row does to the others (the dependencies 0 -> 1 -> 2 and 7 -> 8).
    static void ApplyRowChange(std::array<int, Positions>& flags, int row, int checked);
    // The dependencies applied to loaded flags: a permission without the one it needs is off.
    static void ApplyDependencies(std::array<int, Positions>& flags);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelectRow();
    void OnCheckRow();
    void OnSelectRightsProfile();
    void OnSelectFeatureProfile();
    DECLARE_MESSAGE_MAP()

private:
    void SetFlags(const std::array<int, Positions>& flags);
    // The flags as the user record holds them, with the dependencies applied.
    void TakeFlags(const CUserData& user);
    void WriteFlags(CUserData* user) const;
    CString DescriptionOf(const ValueListMap& map, CComboBox& combo) const;
    void ShowDescription(const CString& text);

    ValueListMap m_rightsProfiles;
    ValueListMap m_featureProfiles;
    ProfileLimitCheck m_limitCheck;
    CQuadrelCheckListBox m_ctlList;
    CQuadrelBuddyCheckBox m_ctlBuddy;
    CComboBox m_ctlRightsProfiles;
    CComboBox m_ctlFeatureProfiles;
};
