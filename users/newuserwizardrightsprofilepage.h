#pragma once
// CNewUserWizardRightsProfilePage: the new user's rights profile.
#include "users/newuserwizardprofilepage.h"

class CNewUserWizardRightsProfilePage : public CNewUserWizardProfilePage {
public:
    explicit CNewUserWizardRightsProfilePage(CNewUserWizard* wizard);

protected:
    int DefaultId() const override;
};
