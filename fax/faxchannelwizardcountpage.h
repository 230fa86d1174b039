/*
 * Declares a page with Finish in place of Next, whose count reaches the wizard's values in
 * OnWizardFinish and not through the bound field table.
 */
#pragma once
// CFaxChannelWizardCountPage: How many channels to create (1 to 100).
#include "fax/faxchannelwizardpage.h"
#include "platform/mfc/ui/combobox.h"

class CFaxChannelWizardCountPage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardCountPage(CFaxChannelWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    DWORD Buttons() override { return PSWIZB_BACK | PSWIZB_FINISH; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CComboBox m_count;
};
