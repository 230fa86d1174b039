#pragma once
// CUserPropertiesH323: H.323 log-on and the user's alias.
#include "users/userpropertypage.h"

class CUserPropertiesH323 : public CUserPropertyPage {
public:
    CUserPropertiesH323();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAllowedClicked();
    DECLARE_MESSAGE_MAP()

private:
    int m_bAllowed = FALSE;
    CString m_strAlias;
};
