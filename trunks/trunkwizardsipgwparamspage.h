#pragma once
// CTrunkWizardSIPGwParamsPage: how a new SIP gateway trunk authenticates (the server's setting,
// none, or its own account) and its account; the password is masked.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardSIPGwParamsPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardSIPGwParamsPage(CTrunkWizard* wizard);
    BOOL OnInitDialog() override;
    DWORD Buttons() override { return 0; }

    // The trunk's SIPAuthMode of the choice.
    int AuthMode() const;

    int m_auth = 0;
    CString m_userId;
    CString m_userName;
    CString m_password;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableAccount();
};
