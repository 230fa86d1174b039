#pragma once
// CNewUserWizardLanPhoneEx: the PIN the new user logs on with at a desk phone: up to 16 digits,
// not used by another user; the server proposes an unused one.
#include "users/newuserwizardpage.h"

class CNewUserWizardLanPhoneEx : public CNewUserWizardPage {
public:
    explicit CNewUserWizardLanPhoneEx(CNewUserWizard* wizard);

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
