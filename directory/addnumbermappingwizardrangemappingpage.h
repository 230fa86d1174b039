#pragma once
// The first public number of a range; the last follows from the range's length (a SIP address
// stays the same for every number).
#include "console/controls/publicnumbercombobox.h"
#include "platform/mfc/ui/propertypage.h"

class CAddNumberMappingWizard;

class CAddNumberMappingWizardRangeMappingPage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardRangeMappingPage(CAddNumberMappingWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ComputeLastPublicNumber(bool selectionChanged);
    void UpdateButtons();
    // The last public number of a range from first public number and internal numbers.
    static CString LastPublicNumber(CString firstPublic, const CString& firstInternal, const CString& lastInternal);

    CString m_firstNumber;
    CString m_lastNumber;
    CString m_firstPublic;
    CString m_lastPublic;
    CString m_placeholder;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refill();
    void ShowTexts();
    CAddNumberMappingWizard* m_wizard;
    CPublicNumberComboBox m_combo;
};
