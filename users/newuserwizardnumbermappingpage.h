#pragma once
// CNewUserWizardNumberMappingPage: the new user's public number: the range numbers whose tail is
// the internal number, SIP addresses, a number from the selection dialog, or none. A number must
// be configured on a trunk.
#include "console/controls/publicnumbercombobox.h"
#include "users/newuserwizardpage.h"

#include <vector>

class CNewUserWizardNumberMappingPage : public CNewUserWizardPage {
public:
    explicit CNewUserWizardNumberMappingPage(CNewUserWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The combo's texts for the internal number: the "none" text, then each matching range number
    // (normalised) and every SIP address, in range order; *selected the first matching number, or 0.
    static std::vector<CString> Choices(const std::vector<CString>& rangeNumbers, const CString& internalNumber,
                                        const CString& noneText, int* selected);

protected:
    BOOL CheckNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPublicNumberComboBox m_combo;
    std::vector<CString> m_rangeNumbers;
    CString m_noneText;
};
