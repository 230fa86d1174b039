#pragma once
// CNewUserWizardNumberPage: the new user's internal number (digits only), whether it is visible,
// a check against the server's range and numbers, and the next free number. A number that passed
// the check button is not checked again on Next while it stays as it was.
#include "users/newuserwizardpage.h"

class CNewUserWizardNumberPage : public CNewUserWizardPage {
public:
    explicit CNewUserWizardNumberPage(CNewUserWizard* wizard);
    // The checks with their messages; explicit: a full free number is reported too.
    BOOL CheckNumber(BOOL explicit_);
    bool IsVerified() const { return m_verified; }

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnNumberChange();
    void OnNextFree();
    bool m_verified = false;
    bool m_filtering = false;
};
