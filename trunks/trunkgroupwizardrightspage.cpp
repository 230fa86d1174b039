/*
 * Hands the rights profile list to the list page and proposes the entry whose whole text equals
 * m_name, ignoring case.
 */
#include "trunks/trunkgroupwizardrightspage.h"

#include "trunks/trunkids.h"

CTrunkGroupWizardRightsPage::CTrunkGroupWizardRightsPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardListPage(wizard, IDD_TGW_RIGHTS, IDS_TGW_RIGHTS_TITLE, IDS_TGW_RIGHTS_SUB, IDC_TGW_PROFILE,
                                kRightsProfileList)
{
}

bool CTrunkGroupWizardRightsPage::IsProposed(int, const ValueListItem& item) const
{
    return item.Text.CompareNoCase(m_name) == 0;
}
