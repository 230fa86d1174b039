#pragma once
// CTrunkGroupWizardPage: a page of the trunk-group wizard, with the wizard it belongs to.
#include "trunks/wizardsteppage.h"

class CTrunkGroupWizard;

class CTrunkGroupWizardPage : public CWizardStepPage {
public:
    CTrunkGroupWizardPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId,
                          Moves moves = BothBySequence);

protected:
    CTrunkGroupWizard* m_wizard;
};
