#pragma once
// CFeaturesProfilePropGeneralPage: a feature profile's name shown to administrators, description,
// whether it is the server's default for new users, and its maximum number of users.
#include "console/recordpage.h"
#include "store/profilerecords.h"

class CAccessCDS;

struct FeatureProfileGeneralValues {
    int ProfileID = 0;
    CString DisplayName;
    CString Description;
    int IsDefault = FALSE;
    int WasDefault = FALSE;
    int LimitEnabled = FALSE;
    CString MaxUsersText;

    // The profile's values, the default flags from the server's default profile.
    static FeatureProfileGeneralValues Of(const FeatureProfileRecord& record, int defaultProfileId);
    // Name, description and limit into the record: the limit only when enabled and typed.
    void To(FeatureProfileRecord* record) const;
    BOOL IsNewDefault() const { return IsDefault && !WasDefault; }
};

class CFeaturesProfilePropGeneralPage : public CRecordPage<FeatureProfileGeneralValues> {
public:
    static constexpr int MaxUsersChars = 5;
    // access: counts the profile's users for the limit check (may be null); canWrite: without the
    // right to change feature profiles the sheet's OK is disabled.
    CFeaturesProfilePropGeneralPage(CAccessCDS* access, BOOL canWrite);
    BOOL OnInitDialog() override;
    // The server's default feature profile, a setting of the server's, is shown by the default box.
    int ControlOfList(const QString& field) const override;

    // Which text refuses a typed limit: 0 none, else the message's id.
    static UINT MaxUsersRefusal(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMaxUsersEnabled();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateMaxUsersState();
    CAccessCDS* m_access;
    BOOL m_canWrite;
};
