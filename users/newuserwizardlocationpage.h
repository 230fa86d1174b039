#pragma once
// CNewUserWizardLocationPage: the new user's location, the server's default at first.
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecords.h"
#include "users/newuserwizardpage.h"

class CNewUserWizardLocationPage : public CNewUserWizardPage {
public:
    explicit CNewUserWizardLocationPage(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL CheckNext() override;

private:
    CComboBox m_locations;
    ValueListMap m_map;
};
