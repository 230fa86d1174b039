#pragma once
// CUserPropSkinTonesSheet: the user's telephony client: general switches, caller list, call recording,
// keys, skin, ringing, keyboard, log-on devices and desk phone.
#include "users/userpropsheet.h"

class CUserPropSkinTonesSheet : public CUserPropSheet {
public:
    CUserPropSkinTonesSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);

protected:
    std::vector<SheetPageDef> Pages() override;
    std::vector<UINT> WriteBackOrder() override;
};
