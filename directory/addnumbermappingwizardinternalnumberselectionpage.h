#pragma once
// The internal number that gets a public number: one of the caller's numbers (mode 4), or only the
// changed mapping's own number (mode 5).
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertypage.h"

class CAddNumberMappingWizard;

class CAddNumberMappingWizardInternalNumberSelectionPage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardInternalNumberSelectionPage(CAddNumberMappingWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAddNumberMappingWizard* m_wizard;
    CComboBox m_numbers;
};
