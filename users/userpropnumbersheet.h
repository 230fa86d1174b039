#pragma once
// CUserPropNumberSheet: the user's numbers and fax numbers. Whether it ends with OK or Cancel, the
// user's number lists then go to the store's trace; it answers help for its active page itself.
#include "users/userpropsheet.h"

class CUserPropNumberSheet : public CUserPropSheet {
public:
    CUserPropNumberSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);
    INT_PTR DoModal() override;

protected:
    std::vector<SheetPageDef> Pages() override;
    std::vector<UINT> WriteBackOrder() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
