#pragma once
// CExpUserSummaryPage: how many numbers go to which file; Next writes them with a progress bar.
#include "console/basepropertypage.h"
#include "platform/mfc/ui/progressctrl.h"

class CExportUserListWizard;

class CExpUserSummaryPage : public CBasePropertyPage {
public:
    explicit CExpUserSummaryPage(CExportUserListWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

private:
    void ShowProgress(int done);
    CExportUserListWizard* m_wizard;
    int m_chosen = 0;
    CProgressCtrl m_progress;
};
