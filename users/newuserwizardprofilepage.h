#pragma once
// CNewUserWizardProfilePage: a profile page of the new-user wizard: a profile from a value list of
// the store, the server's default at first, with its description.
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecords.h"
#include "users/newuserwizardpage.h"

class CNewUserWizardProfilePage : public CNewUserWizardPage {
public:
    struct Kind {
        UINT templateId, titleId, subtitleId;
        int comboId;
        int valueListKind;
        int NewUserWizardValues::*member;
        UINT fallbackTextId; // the item chosen without a default; 0: the first
    };
    CNewUserWizardProfilePage(CNewUserWizard* wizard, const Kind& kind);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL CheckNext() override;
    // The server's default profile of the page's kind.
    virtual int DefaultId() const = 0;
    void TakeSelection();
    CComboBox m_combo;

private:
    Kind m_kind;
    ValueListMap m_map;
};
