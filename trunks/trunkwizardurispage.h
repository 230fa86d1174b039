#pragma once
// CTrunkWizardUrisPage: the SIP URI of a new SIP provider or ENUM trunk; empty fields give none.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardUrisPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardUrisPage(CTrunkWizard* wizard);

    CString m_userPart;
    CString m_domain;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
