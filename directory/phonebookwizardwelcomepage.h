#pragma once
// CPhonebookWizardWelcomePage: the first page of the phonebook's import and export wizards.
#include "console/basepropertypage.h"

class CPhonebookWizardWelcomePage : public CBasePropertyPage {
public:
    explicit CPhonebookWizardWelcomePage(UINT templateId);
    BOOL OnSetActive() override;
};
