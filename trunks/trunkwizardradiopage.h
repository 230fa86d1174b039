#pragma once
// CTrunkWizardRadioPage: a choice of a new trunk that steers the wizard's sequence: the link type
// (1 skips the remote server) or the inter-site type (0 skips settings and groups, 1 the groups).
#include "trunks/trunkwizardpage.h"

class CTrunkWizardRadioPage : public CTrunkWizardPage {
public:
    CTrunkWizardRadioPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId, int radioId, int value);
    LRESULT OnWizardBack() override { return BackAfterReading(); }

    int m_value;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_radioId;
};
