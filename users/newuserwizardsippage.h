#pragma once
// CNewUserWizardSipPage: the new user's SIP user ID (unique over the server, from the name at
// first), and the authentication name and password when authentication is required.
#include "platform/mfc/ui/combobox.h"
#include "users/newuserwizardpage.h"

class CNewUserWizardSipPage : public CNewUserWizardPage {
public:
    explicit CNewUserWizardSipPage(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The name's characters from '!' to '?' and from 'A' to '~'.
    static CString KeepPrintableAscii(const CString& name);

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableAuthentication();
    bool AuthenticationRequired();
    CComboBox m_auth;
    bool m_idEdited = false;
    bool m_filling = false;
};
