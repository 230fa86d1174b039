/*
 * Sets up the list page to pick ProfileID from the rights profiles, with AccessProfileName
 * following it.
 */
#include "trunks/trunkgroupproprightspage.h"

#include "trunks/trunkids.h"

CTrunkGroupPropRightsPage::CTrunkGroupPropRightsPage()
    : CTrunkGroupListPage(IDD_TG_RIGHTS, IDC_TG_PROFILE, kRightsProfileList, &TrunkGroupRecord::ProfileID,
                          &TrunkGroupRecord::AccessProfileName)
{
}
