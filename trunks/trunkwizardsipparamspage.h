#pragma once
// CTrunkWizardSIPParamsPage: the SIP account of a new SIP provider trunk, under the provider's
// name. The password is masked and only held until the trunk is stored.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardSIPParamsPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardSIPParamsPage(CTrunkWizard* wizard);
    BOOL OnSetActive() override;
    DWORD Buttons() override { return 0; }

    CString m_providerName;
    CString m_userId;
    CString m_userName;
    CString m_password;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
