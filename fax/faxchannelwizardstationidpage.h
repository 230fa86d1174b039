#pragma once
// CFaxChannelWizardStationIdPage: The station ID of the new channels; Next only with one.
#include "fax/faxchannelwizardpage.h"

class CFaxChannelWizardStationIdPage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardStationIdPage(CFaxChannelWizard* wizard);
    DWORD Buttons() override;
};
