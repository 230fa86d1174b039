/*
 * Configures the base dialog for a first-to-last number range, through a field table and the range
 * settings.
 */
#include "trunks/addmsnnumbersrangedlg.h"

#include "trunks/trunkids.h"

CAddMsnNumbersRangeDlg::CAddMsnNumbersRangeDlg(CWnd* parent) : CNumberEntryDialog(IDD_ADD_MSN_RANGE, parent)
{
    m_fields = {{IDC_NUMBER_COUNTRY, &m_countryCode, kNumberCodeChars, true},
                {IDC_NUMBER_AREA, &m_areaCode, kNumberCodeChars, true},
                {IDC_MSN_FIRST, &m_firstNumber, kNumberChars, true},
                {IDC_MSN_LAST, &m_lastNumber, kNumberChars, true}};
    m_okFields = {IDC_MSN_FIRST};
    // The first number is both the field OK depends on and the start of the range.
    m_startId = IDC_MSN_FIRST;
    m_endId = IDC_MSN_LAST;
    m_lengthMessage = IDS_MSN_END_LENGTH;
    m_orderMessage = IDS_MSN_END_ORDER;
}
