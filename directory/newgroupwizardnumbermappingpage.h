#pragma once
// CNewGroupWizardNumberMappingPage: the public number mapped to the new group's internal number:
// none, or one of the server's numbers that end like it (SIP addresses offered as they are).
// Skipped when the group gets no internal number.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertypage.h"

#include <vector>

class CNewGroupWizard;

class CNewGroupWizardNumberMappingPage : public CPropertyPage {
public:
    explicit CNewGroupWizardNumberMappingPage(CNewGroupWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // The combo's items after "none": SIP addresses unchanged, numbers at least as long as the
    // internal number that end with it (any case) normalised; *selected the first of those (or -1).
    static std::vector<CString> Choices(const CString& internal, const std::vector<CString>& numbers, int* selected);

    CString m_shown;
    CString m_public;

protected:
    void OnPick();
    DECLARE_MESSAGE_MAP()

private:
    CNewGroupWizard* m_wizard;
    CComboBox m_combo;
};
