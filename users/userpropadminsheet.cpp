#include "users/userpropadminsheet.h"

#include "users/userdata.h"
#include "users/userids.h"

CUserPropAdminSheet::CUserPropAdminSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access,
                                         CUserFolder* folder)
    : CUserPropSheet(captionId, parent, user, access, folder)
{
}

std::vector<SheetPageDef> CUserPropAdminSheet::Pages()
{
    return {UserStandInPage(IDD_USER_ADMIN),  UserStandInPage(IDD_USER_AUTHENTICATION),
            UserStandInPage(IDD_USER_SIP),    UserStandInPage(IDD_USER_FILES),
            UserStandInPage(IDD_USER_PHONE),  UserStandInPage(IDD_USER_H323),
            UserStandInPage(IDD_USER_CALL_INTRUSION), UserStandInPage(IDD_USER_MAILBOX)};
}

std::vector<UINT> CUserPropAdminSheet::WriteBackOrder()
{
    // The files page hands nothing back.
    return {IDD_USER_ADMIN, IDD_USER_AUTHENTICATION, IDD_USER_SIP,     IDD_USER_PHONE,
            IDD_USER_H323,  IDD_USER_CALL_INTRUSION, IDD_USER_MAILBOX};
}

void CUserPropAdminSheet::ApplyFaxCodecRule(CUserData& user)
{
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
