/*
 * Collects the new location's name, description and default flag, and lets the wizard go on only
 * with an acceptable name. Activation loads the shared values into the page, typing in the name
 * switches the Next button, and Next saves into the shared values before it checks the name there.
 */
#include "directory/locationwizardgeneralpage.h"

#include "console/consoleids.h"
#include "directory/directoryids.h"
#include "directory/pagerefusal.h"
#include "directory/locationpropgeneralpage.h"
#include "directory/locationwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CLocationWizardGeneralPage::CLocationWizardGeneralPage(CLocationWizard* wizard)
    : CRecordPage<LocationValues>(IDD_LOCATION_WIZARD_GENERAL), m_wizard(wizard)
{
    Construct(IDD_LOCATION_WIZARD_GENERAL, 0, IDS_LW_GENERAL_TITLE, IDS_LW_GENERAL_SUBTITLE);
    // The length limits are those of the property sheet's general page, so both ways of entering a
    // name accept the same lengths.
    m_table.Text(IDC_LOCATION_NAME, &LocationValues::Name, "Name", CLocationPropGeneralPage::NameLimit)
        .Text(IDC_LOCATION_DESCRIPTION, &LocationValues::Description, "Description", CLocationPropGeneralPage::DescriptionLimit)
        .Check(IDC_LOCATION_DEFAULT, &LocationValues::IsDefault, "IsDefault");
}

BOOL CLocationWizardGeneralPage::OnSetActive()
{
    Load(m_wizard->m_values);
    const BOOL result = CRecordPage<LocationValues>::OnSetActive();
    UpdateButtons();
    return result;
}

void CLocationWizardGeneralPage::UpdateButtons()
{
    // The control is read directly, because typed text reaches the shared values only on Next. A
    // name of three blanks trims to empty and leaves Next disabled.
    CString name;
    GetDlgItemText(IDC_LOCATION_NAME, name);
    name.Trim();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(name.IsEmpty() ? 0 : PSWIZB_NEXT);
}

BOOL CLocationWizardGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_LOCATION_NAME && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return CRecordPage<LocationValues>::OnCommand(wParam, lParam);
}

LRESULT CLocationWizardGeneralPage::OnWizardNext()
{
    // A result of -1 keeps the wizard on this page.
    if (!Save(m_wizard->m_values))
        return -1;
    // The trim changes the shared name itself, so the check below and the later pages see it
    // without outer blanks.
    m_wizard->m_values.Name.Trim();
    if (m_wizard->m_values.Name.IsEmpty())
        return -1;
    // A name another location has is said here, before the pages that follow are filled in.
    const CString refusal = NameRefusal(m_wizard->m_access, CAccessCDS::NamedKind::Location)(m_wizard->m_values.Name);
    if (!refusal.IsEmpty()) {
        ShowPageRefusal(this, IDC_LOCATION_NAME, IDS_INPUT_ERROR, refusal);
        return -1;
    }
    return CRecordPage<LocationValues>::OnWizardNext();
}
