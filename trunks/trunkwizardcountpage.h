#pragma once
// CTrunkWizardCountPage: one number of a new trunk with its up-down control: the channels, the
// ISDN controller or the analogue lines (0 to 9999).
#include "trunks/trunkwizardpage.h"

class CTrunkWizardCountPage : public CTrunkWizardPage {
public:
    CTrunkWizardCountPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId, int editId, int spinId);
    BOOL OnInitDialog() override;

    int m_value = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_editId;
    int m_spinId;
};
