/*
 * Declares a page that borrows the wizard and the list page by pointer, so both must outlive it.
 */
#pragma once
// CExpPhonebookSummaryPage: how many entries go to which file; Next writes them.
#include "console/basepropertypage.h"
#include "platform/mfc/ui/progressctrl.h"

class CExportPhonebookWizard;
class CExpPhonebookListSelectionPage;

class CExpPhonebookSummaryPage : public CBasePropertyPage {
public:
    CExpPhonebookSummaryPage(CExportPhonebookWizard* wizard, CExpPhonebookListSelectionPage* list);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    CExportPhonebookWizard* m_wizard;
    CExpPhonebookListSelectionPage* m_list;
    // The checked rows at the last activation, and the final value of the progress bar.
    int m_checked = 0;
    CProgressCtrl m_progress;
};
