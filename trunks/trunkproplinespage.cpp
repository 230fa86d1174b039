#include "trunks/trunkproplinespage.h"

#include "trunks/trunkids.h"

CTrunkPropLinesPage::CTrunkPropLinesPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_LINES)
{
    m_table.Number(IDC_TRUNK_LINES, &TrunkRecord::CAPIController, "Lines", 0, kLinesMax);
}
