#pragma once
// CImpPhonebookCompletionPage: how the import went: the counts in the title (or that it failed),
// and one line per action, refused row and failure.
#include "console/basepropertypage.h"
#include "directory/phonebookstatuslist.h"

class CImportPhonebookWizard;

class CImpPhonebookCompletionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookCompletionPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

private:
    CImportPhonebookWizard* m_wizard;
    CPhonebookStatusList m_status;
};
