#pragma once
// CTrunkGroupWizardEnumPage: the realm and DTMF mode of a new ENUM trunk group.
#include "trunks/trunkgroupwizardpage.h"

class CTrunkGroupWizardEnumPage : public CTrunkGroupWizardPage {
public:
    explicit CTrunkGroupWizardEnumPage(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;

    int m_dtmf = 0;
    CString m_realm;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
