/*
 * Fills the field table that ties three controls to the public strings, and adds no handlers of
 * its own.
 */
#include "trunks/addanaloguenumberdlg.h"

#include "trunks/trunkids.h"

CAddAnalogueNumberDlg::CAddAnalogueNumberDlg(CWnd* parent) : CNumberEntryDialog(IDD_ADD_ANALOGUE_NUMBER, parent)
{
    m_fields = {{IDC_NUMBER_COUNTRY, &m_countryCode, kNumberCodeChars, true},
                {IDC_NUMBER_AREA, &m_areaCode, kNumberCodeChars, true},
                {IDC_NUMBER_ANALOGUE, &m_number, kNumberChars, true}};
}
