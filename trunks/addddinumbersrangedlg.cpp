/*
 * Configures the base dialog for a head number with an extension range, through a field table and
 * the range settings.
 */
#include "trunks/addddinumbersrangedlg.h"

#include "trunks/trunkids.h"

CAddDdiNumbersRangeDlg::CAddDdiNumbersRangeDlg(CWnd* parent) : CNumberEntryDialog(IDD_ADD_DDI_RANGE, parent)
{
    m_fields = {{IDC_NUMBER_COUNTRY, &m_countryCode, kNumberCodeChars, true},
                {IDC_NUMBER_AREA, &m_areaCode, kNumberCodeChars, true},
                {IDC_DDI_HEAD, &m_headNumber, kNumberChars, true},
                {IDC_DDI_START, &m_rangeStart, kNumberChars, true},
                {IDC_DDI_END, &m_rangeEnd, kNumberChars, true}};
    m_okFields = {IDC_DDI_HEAD, IDC_DDI_START};
    // These ids match the controls bound to m_rangeStart and m_rangeEnd above, so change them
    // together.
    m_startId = IDC_DDI_START;
    m_endId = IDC_DDI_END;
    m_lengthMessage = IDS_DDI_END_LENGTH;
    m_orderMessage = IDS_DDI_END_ORDER;
}
