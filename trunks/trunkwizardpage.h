#pragma once
// CTrunkWizardPage: a page of the trunk wizard. Next reads the controls and runs the page's own
// check before the wizard's sequence names the page to show.
#include "trunks/wizardsteppage.h"

class CTrunkWizard;

class CTrunkWizardPage : public CWizardStepPage {
public:
    CTrunkWizardPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId);
    LRESULT OnWizardNext() override;

protected:
    // After the controls were read: false keeps the page (the page said why).
    virtual bool CheckBeforeNext() { return true; }
    // Reads the controls on Back too (pages whose values steer the sequence).
    LRESULT BackAfterReading();

    CTrunkWizard* m_wizard;
};
