#pragma once
// The public number for one internal number: the server's numbers that end with it and every SIP
// address are offered; any other may be typed or built in the selection dialog.
#include "console/controls/publicnumbercombobox.h"
#include "platform/mfc/ui/propertypage.h"

class CAddNumberMappingWizard;

class CAddNumberMappingWizardMappingPage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardMappingPage(CAddNumberMappingWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateButtons();
    // Whether the text names a public number (not empty, not the placeholder).
    BOOL IsChosen(const CString& text) const;

    CString m_choice;
    CString m_placeholder;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refill();
    void ReadCombo();
    // The store's refusals of a public number (not on a trunk, owned); FALSE after a box.
    BOOL CheckPublicNumber(const CString& number);
    CAddNumberMappingWizard* m_wizard;
    CPublicNumberComboBox m_combo;
    bool m_activated = false;
};
