#pragma once
// CNewUserWizardFeaturesProfilePage: the new user's feature profile, refused when it already has
// as many users as it may take.
#include "users/newuserwizardprofilepage.h"

class CNewUserWizardFeaturesProfilePage : public CNewUserWizardProfilePage {
public:
    explicit CNewUserWizardFeaturesProfilePage(CNewUserWizard* wizard);
    // FALSE (the message shown) when the chosen profile's user limit is reached.
    BOOL CheckUserLimit();

protected:
    int DefaultId() const override;
    BOOL CheckNext() override;
};
