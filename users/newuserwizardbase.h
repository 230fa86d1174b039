#pragma once
// CNewUserWizardBase: the new user's name (unique, without reserved characters), fax type and
// comment.
#include "console/controls/edittext.h"
#include "platform/mfc/ui/combobox.h"
#include "users/newuserwizardpage.h"

class CNewUserWizardBase : public CNewUserWizardPage {
public:
    explicit CNewUserWizardBase(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    // The name without " * / : < > ? \ | and without leading dots.
    static CString SanitizeName(const CString& name);

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CEditText m_name;
    CComboBox m_faxType;
};
