#include "users/userpropskintonessheet.h"

#include "users/userids.h"

CUserPropSkinTonesSheet::CUserPropSkinTonesSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropSkinTonesSheet::Pages()
{
    return {UserStandInPage(IDD_CLIENT_GENERAL_ADMIN), UserStandInPage(IDD_CALLER_LIST),
            UserStandInPage(IDD_RECORD_CALLS),         UserStandInPage(IDD_NAME_KEYS),
            UserStandInPage(IDD_URL_KEYS),             UserStandInPage(IDD_LINE_KEYS),
            UserStandInPage(IDD_SKIN),                 UserStandInPage(IDD_RINGING),
            UserStandInPage(IDD_KEYBOARD),             UserStandInPage(IDD_PHONE_SETTINGS),
            UserStandInPage(IDD_LOGIN_DEVICE)};
}

std::vector<UINT> CUserPropSkinTonesSheet::WriteBackOrder()
{
    return {IDD_CLIENT_GENERAL_ADMIN, IDD_RINGING,  IDD_SKIN,      IDD_RECORD_CALLS, IDD_CALLER_LIST,   IDD_NAME_KEYS,
            IDD_URL_KEYS,             IDD_LINE_KEYS, IDD_KEYBOARD, IDD_LOGIN_DEVICE, IDD_PHONE_SETTINGS};
}
