/*
 * Offers the feature profiles and stops Next when the chosen one is full. The inherited profile
 * page is set up here with the list kind and the value to fill; this class adds the default and
 * the user limit.
 */
#include "users/newuserwizardfeaturesprofilepage.h"

#include "console/msgbox.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

namespace {
constexpr int kFeatureProfileList = 5;
} // namespace

CNewUserWizardFeaturesProfilePage::CNewUserWizardFeaturesProfilePage(CNewUserWizard* wizard)
    : CNewUserWizardProfilePage(wizard, {IDD_NU_FEATURES, IDS_NU_FEATURES_TITLE, IDS_NU_FEATURES_SUBTITLE, IDC_NU_FEATURES,
                                         kFeatureProfileList, &NewUserWizardValues::FeatureProfileID, 0})
{
}

int CNewUserWizardFeaturesProfilePage::DefaultId() const
{
    return m_wizard->Access() ? m_wizard->Access()->GetDefaultFeatureProfileID() : -1;
}

BOOL CNewUserWizardFeaturesProfilePage::CheckUserLimit()
{
    const int id = Values().FeatureProfileID;
    CAccessCDS* access = m_wizard->Access();
    // With no profile chosen or no server there is no limit to ask for.
    if (id <= 0 || !access)
        return TRUE;
    int reached = 0;
    // A limit that could not be read counts as not met: the store checks again when it assigns.
    if (!access->CheckFeatureProfileUserLimit(id, 0, &reached) || !reached)
        return TRUE;
    CMsgBox(GetSafeHwnd()).ShowError(IDS_NU_APP_TITLE, IDS_NU_PROFILE_FULL);
    m_combo.SetFocus();
    return FALSE;
}

BOOL CNewUserWizardFeaturesProfilePage::CheckNext()
{
    // The limit is asked for only after the inherited check has passed.
    return CNewUserWizardProfilePage::CheckNext() && CheckUserLimit();
}
