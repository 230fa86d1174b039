#pragma once
// CUserPropertiesInfoSheet: the devices page alone, for a user chosen in a list.
#include "users/userpropsheet.h"

class CUserPropertiesInfoSheet : public CUserPropSheet {
public:
    CUserPropertiesInfoSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);

protected:
    std::vector<SheetPageDef> Pages() override;
};
