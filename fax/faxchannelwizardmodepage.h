#pragma once
// CFaxChannelWizardModePage: Whether the new channels send and receive faxes.
#include "fax/faxchannelwizardpage.h"

class CFaxChannelWizardModePage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardModePage(CFaxChannelWizard* wizard);
};
