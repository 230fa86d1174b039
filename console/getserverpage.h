#pragma once
// CGetServerPage: the one page of the server selection wizard: this computer, or another server
// typed or picked from the server list source. A name longer than a server entry holds keeps
// Finish disabled, with a hint that says why.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertypage.h"

class CGetServerPage : public CPropertyPage {
public:
    CGetServerPage(wchar_t* nameBuffer, int capacity);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    const CString& GetChosenName() const { return m_chosenName; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnThisComputer();
    void OnOtherComputer();
    void OnComboEditChange();
    void OnComboSelChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillCombo();
    void SetButtonsByName();
    int GetMaxNameLength() const;
    CString GetNameToFinish() const;

    CComboBox m_combo;
    CString m_chosenName;
    wchar_t* m_buffer = nullptr;
    int m_capacity = 0;
};
