#pragma once
// CTrunkGroupWizardStunPage: the STUN server of a new ENUM group or SIP provider group with
// settings of its own; its port is checked only while STUN is on.
#include "trunks/trunkgroupwizardswitchpage.h"

class CTrunkGroupWizardStunPage : public CTrunkGroupWizardSwitchPage {
public:
    explicit CTrunkGroupWizardStunPage(CTrunkGroupWizard* wizard);

    int m_stun = 0;
    CString m_server;
    CString m_port;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
