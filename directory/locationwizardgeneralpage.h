#pragma once
// The first page of the new-location wizard: name, description and whether the new location
// becomes the server's default. Next only with a name.
#include "console/recordpage.h"
#include "directory/locationvalues.h"

class CLocationWizard;

class CLocationWizardGeneralPage : public CRecordPage<LocationValues> {
public:
    explicit CLocationWizardGeneralPage(CLocationWizard* wizard);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    CLocationWizard* m_wizard;
};
