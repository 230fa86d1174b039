/*
 * Binds the station ID field and allows Next only when the ID is not empty.
 */
#include "fax/faxchannelwizardstationidpage.h"

#include "fax/faxids.h"
namespace {
constexpr int kWizardStationChars = 64;
} // namespace

CFaxChannelWizardStationIdPage::CFaxChannelWizardStationIdPage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_STATION, IDS_FAX_WIZARD_STATION_TITLE, IDS_FAX_WIZARD_STATION_SUBTITLE)
{
    m_table.Text(IDC_FAX_CHANNEL_STATION, &FaxChannelWizardValues::StationID, "StationID", kWizardStationChars);
}

DWORD CFaxChannelWizardStationIdPage::Buttons()
{
    // The base page refreshes the value before it asks, so Next follows the text as it is typed.
    return m_wizard->Values().StationID.IsEmpty() ? PSWIZB_BACK : (PSWIZB_BACK | PSWIZB_NEXT);
}
