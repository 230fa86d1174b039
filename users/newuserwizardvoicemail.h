#pragma once
// CNewUserWizardVoicemail: the e-mail address the new user's voicemail goes to, from the account
// and the server's sender address at first.
#include "users/newuserwizardpage.h"

class CNewUserWizardVoicemail : public CNewUserWizardPage {
public:
    explicit CNewUserWizardVoicemail(CNewUserWizard* wizard);
    BOOL OnSetActive() override;

protected:
    BOOL CheckNext() override;
};
