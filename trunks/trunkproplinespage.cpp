/*
 * Edits a trunk's line count, kept in CAPIController; a negative value is raised to 0 in a copy
 * before showing.
 */
#include "trunks/trunkproplinespage.h"

#include "trunks/trunkids.h"

CTrunkPropLinesPage::CTrunkPropLinesPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_LINES)
{
    m_table.Number(IDC_TRUNK_LINES, &TrunkRecord::CAPIController, "Lines", 0, kLinesMax);
}

void CTrunkPropLinesPage::LoadFromRecord(const TrunkRecord& record)
{
    TrunkRecord shown = record;
    if (shown.CAPIController < 0)
        shown.CAPIController = 0;
    Load(shown);
}
