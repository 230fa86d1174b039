#pragma once
// CTrunkGroupWizardSipPage: the registrar of a new SIP provider group with settings of its own.
#include "trunks/trunkgroupwizardswitchpage.h"

class CTrunkGroupWizardSipPage : public CTrunkGroupWizardSwitchPage {
public:
    explicit CTrunkGroupWizardSipPage(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;

    int m_registrar = 0;
    CString m_registrarName;
    CString m_port;
    CString m_interval;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
