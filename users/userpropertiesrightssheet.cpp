/*
 * Puts the rights page alone into a user sheet; the base sheet gets the user and access object,
 * but a null folder.
 */
#include "users/userpropertiesrightssheet.h"

#include "users/usereditpage.h"
#include "users/userids.h"
#include "users/userpropertiesrights.h"

CUserPropertiesRightsSheet::CUserPropertiesRightsSheet(UINT captionId, CWnd* parent, CUserData* user,
                                                       CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropertiesRightsSheet::Pages()
{
    return {UserEditPage<CUserPropertiesRights>(IDD_USER_RIGHTS)};
}
