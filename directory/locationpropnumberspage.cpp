/*
 * Edits a location's dialling data, public access prefixes and number for undeliverable calls. The
 * binding table moves the texts between the boxes and the record; on a save the page then runs two
 * checks on the record and fails the exchange when either refuses.
 */
#include "directory/locationpropnumberspage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"

CLocationPropNumbersPage::CLocationPropNumbersPage(CAccessCDS* access)
    : CRecordPage<LocationValues>(IDD_LOCATION_NUMBERS), m_access(access)
{
    m_table.Text(IDC_LOCATION_COUNTRY, &LocationValues::CountryCode, "CountryCode")
        .Text(IDC_LOCATION_AREA, &LocationValues::AreaCode, "AreaCode")
        .Text(IDC_LOCATION_INTERNATIONAL, &LocationValues::InternationalCallPrefix, "InternationalCallPrefix")
        .Text(IDC_LOCATION_LONG_DISTANCE, &LocationValues::LongDistCallPrefix, "LongDistCallPrefix")
        .Text(IDC_LOCATION_PREFIXES, &LocationValues::PublicAccessPrefixes, "PublicAccessPrefixes")
        .Text(IDC_LOCATION_UNDELIVERABLE, &LocationValues::UndeliverableCallsNumber, "UndeliverableCallsNumber");
}

BOOL CLocationPropNumbersPage::OnInitDialog()
{
    // Done before the base class call, so the special edit control is already attached when the
    // boxes are first filled.
    m_prefixes.SubclassDlgItem(IDC_LOCATION_PREFIXES, this);
    return CRecordPage<LocationValues>::OnInitDialog();
}

void CLocationPropNumbersPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<LocationValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The two arrays run in parallel: index 1 is the area code in one and its box in the other.
    // Keep their order the same when changing either.
    CString* dialling[4] = {&m_values.CountryCode, &m_values.AreaCode, &m_values.InternationalCallPrefix, &m_values.LongDistCallPrefix};
    static const UINT ids[4] = {IDC_LOCATION_COUNTRY, IDC_LOCATION_AREA, IDC_LOCATION_INTERNATIONAL, IDC_LOCATION_LONG_DISTANCE};
    // The second check is not reached while the first refuses. It gets the prefixes both as loaded
    // and as edited.
    if (!LocationValues::CheckDialling(this, dialling, ids) ||
        !LocationValues::CheckPrefixesAndNumber(this, m_access, m_values.LocationID, m_values.Name, m_loaded.PublicAccessPrefixes,
                                                &m_values.PublicAccessPrefixes,
                                                &m_values.UndeliverableCallsNumber, IDC_LOCATION_PREFIXES, IDC_LOCATION_UNDELIVERABLE))
        pDX->Fail();
}
