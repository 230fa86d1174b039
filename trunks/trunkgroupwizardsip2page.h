#pragma once
// CTrunkGroupWizardSip2Page: the SIP proxy, realm and DTMF mode of a new SIP provider group with
// settings of its own.
#include "trunks/trunkgroupwizardpage.h"

class CTrunkGroupWizardSip2Page : public CTrunkGroupWizardPage {
public:
    explicit CTrunkGroupWizardSip2Page(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;
    DWORD Buttons() override;

    CString m_proxy;
    CString m_realm;
    int m_dtmf = 0;
    CString m_port;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
