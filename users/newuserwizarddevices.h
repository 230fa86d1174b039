#pragma once
// CNewUserWizardDevices: the devices the new user logs on with, or none (a locked user). A fax
// user of type 2 has neither the client nor the desk phone.
#include "users/newuserwizardpage.h"

class CNewUserWizardDevices : public CNewUserWizardPage {
public:
    explicit CNewUserWizardDevices(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
