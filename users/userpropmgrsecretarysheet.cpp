/*
 * Builds a sheet from the one definition its page class supplies, and passes the user folder on to
 * the base sheet.
 */
#include "users/userpropmgrsecretarysheet.h"

#include "users/userids.h"
#include "users/userpropertiesmgrsecretary.h"

CUserPropMgrSecretarySheet::CUserPropMgrSecretarySheet(UINT captionId, CWnd* parent, CUserData* user,
                                                       CAccessCDS* access, CUserFolder* folder)
    : CUserPropSheet(captionId, parent, user, access, folder)
{
}

std::vector<SheetPageDef> CUserPropMgrSecretarySheet::Pages()
{
    return {CUserPropertiesMgrSecretary::PageDef()};
}
