/*
 * Moves the four dialling texts between the page and the wizard's shared values: loaded on each
 * activation, saved on Next and on Back, checked only on Next. The check runs on the shared
 * values, after the save.
 */
#include "directory/locationwizardnumberspage.h"

#include "directory/directoryids.h"
#include "directory/locationwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CLocationWizardNumbersPage::CLocationWizardNumbersPage(CLocationWizard* wizard)
    : CRecordPage<LocationValues>(IDD_LOCATION_WIZARD_NUMBERS), m_wizard(wizard)
{
    Construct(IDD_LOCATION_WIZARD_NUMBERS, 0, IDS_LW_NUMBERS_TITLE, IDS_LW_NUMBERS_SUBTITLE);
    m_table.Text(IDC_LOCATION_COUNTRY, &LocationValues::CountryCode, "CountryCode")
        .Text(IDC_LOCATION_AREA, &LocationValues::AreaCode, "AreaCode")
        .Text(IDC_LOCATION_INTERNATIONAL, &LocationValues::InternationalCallPrefix, "InternationalCallPrefix")
        .Text(IDC_LOCATION_LONG_DISTANCE, &LocationValues::LongDistCallPrefix, "LongDistCallPrefix");
}

BOOL CLocationWizardNumbersPage::OnSetActive()
{
    Load(m_wizard->m_values);
    const BOOL result = CRecordPage<LocationValues>::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return result;
}

LRESULT CLocationWizardNumbersPage::OnWizardNext()
{
    if (!Save(m_wizard->m_values))
        return -1;
    LocationValues& v = m_wizard->m_values;
    // Both arrays must keep the same order, since CheckDialling puts the focus on ids[i] when
    // texts[i] fails: 4a as the area code fails at index 1 and leads to IDC_LOCATION_AREA.
    CString* dialling[4] = {&v.CountryCode, &v.AreaCode, &v.InternationalCallPrefix, &v.LongDistCallPrefix};
    static const UINT ids[4] = {IDC_LOCATION_COUNTRY, IDC_LOCATION_AREA, IDC_LOCATION_INTERNATIONAL, IDC_LOCATION_LONG_DISTANCE};
    // The texts are trimmed through the pointers, so a country code typed with outer blanks is
    // stored without them even when a later text is refused.
    return LocationValues::CheckDialling(this, dialling, ids) ? CRecordPage<LocationValues>::OnWizardNext() : -1;
}

LRESULT CLocationWizardNumbersPage::OnWizardBack()
{
    // The result is ignored, so unfinished input does not hold the user here; Next checks the
    // texts when the user comes through again.
    Save(m_wizard->m_values);
    return CRecordPage<LocationValues>::OnWizardBack();
}
