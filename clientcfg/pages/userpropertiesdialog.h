#pragma once
// CUserPropertiesDialog: the general switches of the user's telephony client.
#include "users/userpropertypage.h"

class CUserPropertiesDialog : public CUserPropertyPage {
public:
    explicit CUserPropertiesDialog(UINT templateId);
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user);
    BOOL SaveUserData(CUserData* user);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadItem65();
    BOOL m_bNoSecondCall = FALSE;
    BOOL m_bSuppressOwnNumber = FALSE;
    // Items 27, 69, 104, 49, 58, 59, 61, 65, 72 in the order of their boxes.
    BOOL m_items[9] = {};
    int m_nItem7 = 0;
    int m_nItem66 = 0;
    BOOL m_bFirstActivation = TRUE;
};
