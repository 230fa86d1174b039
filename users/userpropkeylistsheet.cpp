/*
 * Assembles the user's key pages from two sources: three come ready-made from the phone settings
 * page, the others are built here. The order of the tabs and the order of writing back are set
 * separately.
 */
#include "users/userpropkeylistsheet.h"

#include "clientcfg/pages/callerlistproperties.h"
#include "clientcfg/pages/keyboardproppage.h"
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonesettingsproppage.h"
#include "clientcfg/pages/urlkeyproperties.h"
#include "users/usereditpage.h"
#include "users/userids.h"

CUserPropKeyListSheet::CUserPropKeyListSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropKeyListSheet::Pages()
{
    auto keys = CPhoneSettingsPropPage::UserSheetPages();
    return {keys.nameKeys, keys.lineKeys, keys.phone,
            UserEditPage<CUrlKeyProperties>(IDD_URL_KEYS),    UserEditPage<CCallerListProperties>(IDD_CALLER_LIST), UserEditPage<CKeyboardPropPage>(IDD_KEYBOARD)};
}

std::vector<UINT> CUserPropKeyListSheet::WriteBackOrder()
{
    // Differs from the tab order: the phone settings are written last, after all the key pages.
    return {IDD_NAME_KEYS, IDD_LINE_KEYS, IDD_URL_KEYS, IDD_CALLER_LIST, IDD_KEYBOARD, IDD_PHONE_SETTINGS};
}
