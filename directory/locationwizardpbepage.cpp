/*
 * Edits the public access prefixes and the undeliverable-calls number over the wizard's shared
 * values. Next saves them, has them checked and normalised in place, then loads the page again;
 * Back saves without a check.
 */
#include "directory/locationwizardpbepage.h"

#include "directory/directoryids.h"
#include "directory/locationwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CLocationWizardPBEPage::CLocationWizardPBEPage(CLocationWizard* wizard)
    : CRecordPage<LocationValues>(IDD_LOCATION_WIZARD_PREFIXES), m_wizard(wizard)
{
    Construct(IDD_LOCATION_WIZARD_PREFIXES, 0, IDS_LW_PREFIXES_TITLE, IDS_LW_PREFIXES_SUBTITLE);
    m_table.Text(IDC_LOCATION_WIZARD_PREFIXES, &LocationValues::PublicAccessPrefixes, "PublicAccessPrefixes")
        .Text(IDC_LOCATION_WIZARD_UNDELIVERABLE, &LocationValues::UndeliverableCallsNumber, "UndeliverableCallsNumber");
}

BOOL CLocationWizardPBEPage::OnInitDialog()
{
    // The edit is subclassed before the base class initialises the page, so its own message
    // handling is in place by then.
    m_prefixes.SubclassDlgItem(IDC_LOCATION_WIZARD_PREFIXES, this);
    return CRecordPage<LocationValues>::OnInitDialog();
}

BOOL CLocationWizardPBEPage::OnSetActive()
{
    Load(m_wizard->m_values);
    const BOOL result = CRecordPage<LocationValues>::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return result;
}

LRESULT CLocationWizardPBEPage::OnWizardNext()
{
    if (!Save(m_wizard->m_values))
        return -1;
    // A reference, not a copy: the check rewrites the prefixes joined by semicolons and the number
    // trimmed, and both must land in the wizard's values.
    LocationValues& v = m_wizard->m_values;
    // A new location has no prefixes of its own yet: every location's count.
    if (!LocationValues::CheckPrefixesAndNumber(this, m_wizard->m_access, 0, v.Name, CString(), &v.PublicAccessPrefixes, &v.UndeliverableCallsNumber,
                                                IDC_LOCATION_WIZARD_PREFIXES, IDC_LOCATION_WIZARD_UNDELIVERABLE))
        return -1;
    // Brings the page in line with the normalised values, so it does not keep the text as it was
    // typed.
    Load(v);
    return CRecordPage<LocationValues>::OnWizardNext();
}

LRESULT CLocationWizardPBEPage::OnWizardBack()
{
    // Saved unchecked, so the input is not tested against the store until Next.
    Save(m_wizard->m_values);
    return CRecordPage<LocationValues>::OnWizardBack();
}
