#pragma once
// CUserPropertiesRightsSheet: the rights page on its own, opened from a user's context menu. OK
// hands the page's values into the user record, which the opener then saves.
#include "users/userpropsheet.h"

class CUserPropertiesRightsSheet : public CUserPropSheet {
public:
    CUserPropertiesRightsSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);

protected:
    std::vector<SheetPageDef> Pages() override;
};
