#pragma once
// CNewUserWizardH323Device: the new user's H.323 alias, the name's first word at first.
#include "users/newuserwizardpage.h"

class CNewUserWizardH323Device : public CNewUserWizardPage {
public:
    explicit CNewUserWizardH323Device(CNewUserWizard* wizard);

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
