/*
 * Edits the controller number of a trunk; a number below the minimum is raised to it in a copy, so
 * loading leaves the caller's record unchanged.
 */
#include "trunks/trunkpropcontrollerpage.h"

#include "trunks/trunkids.h"

CTrunkPropControllerPage::CTrunkPropControllerPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_CONTROLLER)
{
    m_table.Number(IDC_TRUNK_CONTROLLER, &TrunkRecord::CAPIController, "CAPIController", TrunkRecord::kControllerMin, TrunkRecord::kControllerMax);
}

void CTrunkPropControllerPage::LoadFromRecord(const TrunkRecord& record)
{
    TrunkRecord shown = record;
    if (shown.CAPIController < TrunkRecord::kControllerMin)
        shown.CAPIController = TrunkRecord::kControllerMin;
    Load(shown);
}
