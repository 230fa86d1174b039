#pragma once
// CTrunkGroupWizardStunPage: the STUN server of a new ENUM group or SIP provider group with
// settings of its own; its port is checked only while STUN is on.
#include "trunks/trunkgroupwizardpage.h"

class CTrunkGroupWizardStunPage : public CTrunkGroupWizardPage {
public:
    explicit CTrunkGroupWizardStunPage(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;
    DWORD Buttons() override;

    int m_stun = 0;
    CString m_server;
    CString m_port;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableFields();
};
