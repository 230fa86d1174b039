#pragma once
// CNewUserWizardWindowsAccount: how the new user logs on at the client: with a computer account
// (known on the server) and/or a password typed twice.
#include "console/controls/adobjectpicker.h"
#include "console/controls/iserveraccounts.h"
#include "users/newuserwizardpage.h"

class CNewUserWizardWindowsAccount : public CNewUserWizardPage, private IServerAccounts {
public:
    explicit CNewUserWizardWindowsAccount(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    BOOL GetServerName(const wchar_t** out) override;
    IAccountDirectory* GetAccountDirectory() override { return nullptr; }
    void EnableEdits();
    CADObjectPicker m_picker;
    CString m_checking;
    bool m_activated = false;
};
