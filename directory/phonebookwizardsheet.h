#pragma once
// CPhonebookWizardSheet: the sheet of the phonebook's wizards (new entry, import, export): the
// console's wizard sheet with Cancel kept from becoming the default button.
#include "console/wizardsheet.h"

class CPhonebookWizardSheet : public CWizardSheet {
public:
    explicit CPhonebookWizardSheet(UINT captionId);
};
