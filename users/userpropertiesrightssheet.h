#pragma once
// CUserPropertiesRightsSheet: the rights page on its own, opened from a user's context menu. On
// OK the page's values go into the user record, which the opener then saves.
#include "platform/mfc/ui/propertysheet.h"
#include "users/userpropertiesrights.h"

class CUserPropertiesRightsSheet : public CPropertySheet {
public:
    CUserPropertiesRightsSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessServer* access);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CUserPropertiesRights m_page;

private:
    CUserData* m_pUser;
    CAccessServer* m_pAccess;
};
