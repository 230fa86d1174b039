#pragma once
// CExpPhonebookCompletionPage: whether the file was written, with its path or the system's text
// of the failure; Back leads to the file page.
#include "console/basepropertypage.h"
#include "directory/phonebookstatuslist.h"

class CExportPhonebookWizard;

class CExpPhonebookCompletionPage : public CBasePropertyPage {
public:
    explicit CExpPhonebookCompletionPage(CExportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;

private:
    CExportPhonebookWizard* m_wizard;
    CPhonebookStatusList m_status;
};
