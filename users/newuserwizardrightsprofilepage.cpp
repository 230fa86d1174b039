/*
 * Sets up the general profile page for rights profiles by giving it the controls, the list number
 * and the ProfileID field.
 */
#include "users/newuserwizardrightsprofilepage.h"

#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

namespace {
constexpr int kRightsProfileList = 3;
} // namespace

CNewUserWizardRightsProfilePage::CNewUserWizardRightsProfilePage(CNewUserWizard* wizard)
    : CNewUserWizardProfilePage(wizard, {IDD_NU_RIGHTS, IDS_NU_RIGHTS_TITLE, IDS_NU_RIGHTS_SUBTITLE, IDC_NU_RIGHTS, kRightsProfileList,
                                         &NewUserWizardValues::ProfileID, IDS_NU_DEFAULT_RIGHTS})
{
}

int CNewUserWizardRightsProfilePage::DefaultId() const
{
    // If no entry has the ID -1, Fill goes on to the fallback text.
    return m_wizard->Access() ? m_wizard->Access()->GetDefaultCallAccessProfileID() : -1;
}
