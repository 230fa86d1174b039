#pragma once
// CTrunkWizardHostPage: the computer that runs the new trunk; the last page of every kind.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardHostPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardHostPage(CTrunkWizard* wizard);
    DWORD Buttons() override { return PSWIZB_BACK | PSWIZB_FINISH; }

    CString m_host;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
