#include "server/pbxserverchargesdialog.h"

#include "server/serverids.h"

CPbxServerChargesDialog::CPbxServerChargesDialog() : CServerSettingsPage(IDD_SERVER_CHARGES)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::ChargingUnitCurrency, "ChargingUnitCurrency")
        .Carried(&ServerSettingsRecord::ChargingUnitValue, "ChargingUnitValue");
}
