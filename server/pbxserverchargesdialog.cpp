#include "server/pbxserverchargesdialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPbxServerChargesDialog::CPbxServerChargesDialog() : CServerSettingsPage(IDD_SERVER_CHARGES) {}

void CPbxServerChargesDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.ChargingUnitCurrency = from.ChargingUnitCurrency;
    to.ChargingUnitValue = from.ChargingUnitValue;
}
