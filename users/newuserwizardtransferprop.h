#pragma once
// CNewUserWizardTransferProp: where the new user's settings come from: the defaults, the defaults
// with the sample files, or a template user whose settings, files, relations and groups are copied.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/imagelist.h"
#include "users/newuserwizardpage.h"

#include <vector>

struct UserSelectionEntry;

class CNewUserWizardTransferProp : public CNewUserWizardPage {
public:
    explicit CNewUserWizardTransferProp(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    // The template choices: sorted by the upper-case name, one per name whatever its case.
    static std::vector<const UserSelectionEntry*> TemplateChoices(const UserSelectionEntry* users, int count);

protected:
    BOOL CheckNext() override;
    int CurrentButtons() override { return ButtonsBackFinish; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableCombo();
    CComboBox m_users;
    CImageList m_images;
};
