#pragma once
// CTrunkGroupWizardCompletePage: the last page of the trunk-group wizard. Cancel is off while it
// is shown: Finish or Back are the ways on.
#include "trunks/wizardwelcomepage.h"

class CTrunkGroupWizardCompletePage : public CWizardWelcomePage {
public:
    CTrunkGroupWizardCompletePage();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    DWORD Buttons() override { return PSWIZB_BACK | PSWIZB_FINISH; }

private:
    void EnableCancel(bool enable);
};
