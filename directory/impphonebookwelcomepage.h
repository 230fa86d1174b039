#pragma once
// CImpPhonebookWelcomePage: the first page of the import wizard.
#include "console/basepropertypage.h"

class CImportPhonebookWizard;

class CImpPhonebookWelcomePage : public CBasePropertyPage {
public:
    explicit CImpPhonebookWelcomePage(CImportPhonebookWizard* wizard);
    BOOL OnSetActive() override;

private:
    CImportPhonebookWizard* m_wizard;
};
