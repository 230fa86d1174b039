#pragma once
// CFaxChannelWizardNumbersPage: Reserved numbers of the new channels, or a default number (the next page).
#include "fax/faxchannelwizardpage.h"
#include "platform/mfc/ui/edit.h"

class CFaxChannelWizardNumbersPage : public CFaxChannelWizardPage {
public:
    explicit CFaxChannelWizardNumbersPage(CFaxChannelWizard* wizard);
    DWORD Buttons() override;

protected:
    void OnTextChanged(int controlId) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit m_reserved;
};
