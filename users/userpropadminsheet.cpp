/*
 * Makes up the administration variant of the user property sheet. Pages pairs each page class with
 * its dialog ID and gives two of the pages a callback, one into the users folder and one into the
 * directory picker. WriteBackOrder names the pages whose values go back to the user record.
 * AfterWriteBack then settles two codec flags from the fax type those pages left there.
 */
#include "users/userpropadminsheet.h"

#include "console/directorypickercall.h"

#include "users/usereditpage.h"
#include "users/userfolder.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropertiesadmin.h"
#include "users/userpropertiesadminenh.h"
#include "users/userpropertiesauthentication.h"
#include "users/userpropertiescallintrusion.h"
#include "users/userpropertiesfiles.h"
#include "users/userpropertiesh323.h"
#include "users/userpropertiesphone.h"
#include "users/userpropertiessip.h"

CUserPropAdminSheet::CUserPropAdminSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access,
                                         CUserFolder* folder)
    : CUserPropSheet(captionId, parent, user, access, folder)
{
}

std::vector<SheetPageDef> CUserPropAdminSheet::Pages()
{
    return {UserEditPage<CUserPropertiesAdmin>(IDD_USER_ADMIN),
            UserEditPage<CUserPropertiesAuthentication>(IDD_USER_AUTHENTICATION),
            UserEditPage<CUserPropertiesSIP>(IDD_USER_SIP,
                                             [](CUserPropertiesSIP& page, UserSheetData& d) {
                                                 // Without a folder the SIP page gets no check. The
                                                 // callback holds the bare folder pointer, so the
                                                 // folder must outlive the page.
                                                 if (CUserFolder* folder = d.folder)
                                                     page.SetSipIdCheck([folder](const CString& id, CUserData* editing, CString* owner) {
                                                         return folder->IsSipUserIdFree(&id, editing, owner);
                                                     });
                                             }),
            UserEditPage<CUserPropertiesFiles>(IDD_USER_FILES),
            UserEditPage<CUserPropertiesPhone>(IDD_USER_PHONE),
            UserEditPage<CUserPropertiesH323>(IDD_USER_H323),
            UserEditPage<CUserPropertiesCallIntrusion>(IDD_USER_CALL_INTRUSION,
                                                       [](CUserPropertiesCallIntrusion& page, UserSheetData&) {
                                                           // Nothing is captured: the server and the user ID
                                                           // come from the record passed at the time of the
                                                           // call.
                                                           page.SetNumberPicker([](CWnd*, CUserData* user, BOOL wide, CString* number) {
                                                               return CDirectoryPickerCall::Pick(user->AccessServer, user->UserID,
                                                                                                 wide != FALSE, nullptr, number)
                                                                          ? TRUE
                                                                          : FALSE;
                                                           });
                                                       }),
            UserEditPage<CUserPropertiesAdminEnh>(IDD_USER_MAILBOX)};
}

std::vector<UINT> CUserPropAdminSheet::WriteBackOrder()
{
    // The files page hands nothing back.
    return {IDD_USER_ADMIN, IDD_USER_AUTHENTICATION, IDD_USER_SIP,     IDD_USER_PHONE,
            IDD_USER_H323,  IDD_USER_CALL_INTRUSION, IDD_USER_MAILBOX};
}

void CUserPropAdminSheet::ApplyFaxCodecRule(CUserData& user)
{
    // A fax type other than 1 and 2 leaves both flags as the pages wrote them. With type 2, a user
    // whose G.729 flag was set ends with both FALSE; CodecT38 is not touched here, since the
    // administration page derives it from the same type.
    if (user.FaxType == 1) {
        user.CodecG711 = TRUE;
        user.CodecG729 = FALSE;
    } else if (user.FaxType == 2) {
        user.CodecG711 = FALSE;
        user.CodecG729 = FALSE;
    }
}

void CUserPropAdminSheet::AfterWriteBack(UserSheetData& data)
{
    if (data.user) ApplyFaxCodecRule(*data.user);
}
