#pragma once
// The public access prefixes of a new location and the internal number that takes its
// undeliverable calls.
#include "console/controls/semicolonseparatednumbersedit.h"
#include "console/recordpage.h"
#include "directory/locationvalues.h"

class CLocationWizard;

class CLocationWizardPBEPage : public CRecordPage<LocationValues> {
public:
    explicit CLocationWizardPBEPage(CLocationWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

private:
    CLocationWizard* m_wizard;
    CSemicolonSeparatedNumbersEdit m_prefixes;
};
