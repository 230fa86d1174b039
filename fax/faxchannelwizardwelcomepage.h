#pragma once
// CFaxChannelWizardWelcomePage: The wizard's first page: what it does.
#include "fax/faxchannelwizardpage.h"

class CFaxChannelWizardWelcomePage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardWelcomePage(CFaxChannelWizard* wizard);
    BOOL OnInitDialog() override;
    DWORD Buttons() override { return PSWIZB_NEXT; }
};
