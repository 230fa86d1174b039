/*
 * Binds the shared list page to the location list and the record's LocationID and LocationName.
 */
#include "trunks/trunkgrouproplocationpage.h"

#include "trunks/trunkids.h"

CTrunkGroupPropLocationPage::CTrunkGroupPropLocationPage()
    : CTrunkGroupListPage(IDD_TG_LOCATION, IDC_TG_LOCATION, kLocationList, &TrunkGroupRecord::LocationID,
                          &TrunkGroupRecord::LocationName)
{
}
