#pragma once
// CUserPropKeyListSheet: the user's keys: name keys, line keys, desk phone, URL keys, caller list and
// keyboard.
#include "users/userpropsheet.h"

class CUserPropKeyListSheet : public CUserPropSheet {
public:
    CUserPropKeyListSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);

protected:
    std::vector<SheetPageDef> Pages() override;
    std::vector<UINT> WriteBackOrder() override;
};
