#pragma once
// CUserPropertiesH323: H.323 log-on and the user's alias.
#include "console/recordpage.h"
#include "users/userpropertypage.h"

// What the H.323 page edits, each member named as the user record's.
struct UserH323Values {
    int H323LoginAllowed = 0;
    CString H323Alias;
};

class CUserPropertiesH323 : public CRecordPage<UserH323Values, CUserPropertyPage> {
public:
    CUserPropertiesH323();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void OnAllowedClicked();
    DECLARE_MESSAGE_MAP()
};
