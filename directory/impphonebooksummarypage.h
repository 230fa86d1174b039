#pragma once
// CImpPhonebookSummaryPage: what the import will do; Next runs it (the progress facility shows how
// far it got) and goes on to the completion page.
#include "console/basepropertypage.h"

class CImportPhonebookWizard;

class CImpPhonebookSummaryPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookSummaryPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    CImportPhonebookWizard* m_wizard;
};
