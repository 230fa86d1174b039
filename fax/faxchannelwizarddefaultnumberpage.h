#pragma once
// CFaxChannelWizardDefaultNumberPage: The default number of the new channels: empty, or an internal number of the server.
#include "fax/faxchannelwizardpage.h"

class CFaxChannelWizardDefaultNumberPage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardDefaultNumberPage(CFaxChannelWizard* wizard);
    DWORD Buttons() override;
};
