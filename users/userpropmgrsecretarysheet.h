#pragma once
// CUserPropMgrSecretarySheet: the user's managers and secretaries; the page works through its own
// wizards, so nothing is handed back.
#include "users/userpropsheet.h"

class CUserPropMgrSecretarySheet : public CUserPropSheet {
public:
    CUserPropMgrSecretarySheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access, CUserFolder* folder);

protected:
    std::vector<SheetPageDef> Pages() override;
};
