#pragma once
// The dialling data of a new location: country and area code, international and long-distance
// call prefixes, digits only (empty allowed).
#include "console/recordpage.h"
#include "directory/locationvalues.h"

class CLocationWizard;

class CLocationWizardNumbersPage : public CRecordPage<LocationValues> {
public:
    explicit CLocationWizardNumbersPage(CLocationWizard* wizard);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

private:
    CLocationWizard* m_wizard;
};
