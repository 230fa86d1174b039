/*
 * Puts together the eleven pages of the telephony client sheet and sets the order in which they
 * write back. The base class asks for both lists when the sheet starts, shows the pages in the
 * first order and collects their values in the second.
 */
#include "users/userpropskintonessheet.h"

#include "clientcfg/pages/callerlistproperties.h"
#include "clientcfg/pages/keyboardproppage.h"
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/loadskinproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonesettingsproppage.h"
#include "clientcfg/pages/recordcallsproperties.h"
#include "clientcfg/pages/ringingproppage.h"
#include "clientcfg/pages/urlkeyproperties.h"
#include "clientcfg/pages/userpropertiesdialogadmin.h"
#include "clientcfg/pages/userpropertieslogindevice.h"
#include "users/userdata.h"
#include "users/usereditpage.h"
#include "users/userids.h"

// The local server is attached to the opener's record during construction, thus before DoModal
// copies that record for the pages.
CUserPropSkinTonesSheet::CUserPropSkinTonesSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
    // The ringing sounds are played and recorded on this computer.
    if (user)
        user->AttachLocalServer(access);
}

std::vector<SheetPageDef> CUserPropSkinTonesSheet::Pages()
{
    // One call supplies three of the pages, which are then placed among the others by hand to give
    // the tab order.
    auto keys = CPhoneSettingsPropPage::UserSheetPages();
    return {UserEditPage<CUserPropertiesDialogAdmin>(IDD_CLIENT_GENERAL_ADMIN), UserEditPage<CCallerListProperties>(IDD_CALLER_LIST),
            UserEditPage<CRecordCallsProperties>(IDD_RECORD_CALLS),         keys.nameKeys,
            UserEditPage<CUrlKeyProperties>(IDD_URL_KEYS),             keys.lineKeys,
            UserEditPage<CLoadSkinProperties>(IDD_SKIN),                 UserEditPage<CRingingPropPage>(IDD_RINGING),
            UserEditPage<CKeyboardPropPage>(IDD_KEYBOARD),             keys.phone,
            UserEditPage<CUserPropertiesLoginDevice>(IDD_LOGIN_DEVICE)};
}

std::vector<UINT> CUserPropSkinTonesSheet::WriteBackOrder()
{
    // Differs from the tab order: ringing is the eighth tab but writes second. The pages write one
    // after another into the same user copy, so for a value that two pages set, the later one
    // wins.
    return {IDD_CLIENT_GENERAL_ADMIN, IDD_RINGING,  IDD_SKIN,      IDD_RECORD_CALLS, IDD_CALLER_LIST,   IDD_NAME_KEYS,
            IDD_URL_KEYS,             IDD_LINE_KEYS, IDD_KEYBOARD, IDD_LOGIN_DEVICE, IDD_PHONE_SETTINGS};
}
