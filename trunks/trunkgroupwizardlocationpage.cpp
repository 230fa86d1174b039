/*
 * Hands the location list and its control IDs to the list page and proposes the entry whose ID
 * equals m_id.
 */
#include "trunks/trunkgroupwizardlocationpage.h"

#include "trunks/trunkids.h"

CTrunkGroupWizardLocationPage::CTrunkGroupWizardLocationPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardListPage(wizard, IDD_TGW_LOCATION, IDS_TGW_LOCATION_TITLE, IDS_TGW_LOCATION_SUB,
                                IDC_TGW_LOCATION, kLocationList)
{
}

bool CTrunkGroupWizardLocationPage::IsProposed(int id, const ValueListItem&) const
{
    return id == m_id;
}
