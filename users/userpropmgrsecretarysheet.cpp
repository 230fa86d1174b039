#include "users/userpropmgrsecretarysheet.h"

#include "users/userids.h"

CUserPropMgrSecretarySheet::CUserPropMgrSecretarySheet(UINT captionId, CWnd* parent, CUserData* user,
                                                       CAccessCDS* access, CUserFolder* folder)
    : CUserPropSheet(captionId, parent, user, access, folder)
{
}

std::vector<SheetPageDef> CUserPropMgrSecretarySheet::Pages()
{
    return {UserStandInPage(IDD_USER_MGR_SECRETARY)};
}
