#include "trunks/trunkpropcontrollerpage.h"

#include "trunks/trunkids.h"

CTrunkPropControllerPage::CTrunkPropControllerPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_CONTROLLER)
{
    m_table.Number(IDC_TRUNK_CONTROLLER, &TrunkRecord::CAPIController, "CAPIController", kControllerMin, kControllerMax);
}

void CTrunkPropControllerPage::LoadFromRecord(const TrunkRecord& record)
{
    TrunkRecord shown = record;
    if (shown.CAPIController < kControllerMin)
        shown.CAPIController = kControllerMin;
    Load(shown);
}
