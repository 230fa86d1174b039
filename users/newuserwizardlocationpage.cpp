/*
 * Offers the server's locations with the default preselected and keeps LocationID in step with the
 * combo. No fields are added to the binding table here: NewUserWizardProfileCombo fills the list
 * and reads it back, using m_map for the descriptions.
 */
#include "users/newuserwizardlocationpage.h"

#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/newuserwizardprofilecombo.h"
#include "users/userids.h"

namespace {
constexpr int kLocationList = 6;
} // namespace

CNewUserWizardLocationPage::CNewUserWizardLocationPage(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_LOCATION, IDS_NU_LOCATION_TITLE, IDS_NU_LOCATION_SUBTITLE)
{
}

BOOL CNewUserWizardLocationPage::OnInitDialog()
{
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_locations.SubclassDlgItem(IDC_NU_LOCATION, this);
    CAccessCDS* access = m_wizard->Access();
    // Without server access the wanted id is -1 and the list is empty.
    NewUserWizardProfileCombo::Fill(m_locations, access, kLocationList, access ? access->GetDefaultLocationID() : -1, CString(), &m_map);
    // Stored at once, so a user who never touches the list still gets the location shown.
    Values().LocationID = NewUserWizardProfileCombo::TakeSelection(m_locations, m_map, this, IDC_NU_DESCRIPTION);
    return result;
}

BOOL CNewUserWizardLocationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NU_LOCATION && HIWORD(wParam) == CBN_SELCHANGE)
        Values().LocationID = NewUserWizardProfileCombo::TakeSelection(m_locations, m_map, this, IDC_NU_DESCRIPTION);
    return CNewUserWizardPage::OnCommand(wParam, lParam);
}

BOOL CNewUserWizardLocationPage::CheckNext()
{
    Values().LocationID = NewUserWizardProfileCombo::TakeSelection(m_locations, m_map, this, IDC_NU_DESCRIPTION);
    return TRUE;
}
