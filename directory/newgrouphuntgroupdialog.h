#pragma once
// CNewGroupHuntGroupDialog: the new group's calling type and its timeout in seconds (0 to 60).
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertypage.h"

class CNewGroupHuntGroupDialog : public CPropertyPage {
public:
    static constexpr int MaxTimeoutSeconds = 60;
    CNewGroupHuntGroupDialog();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    // The chosen type (by the combo's text) and the timeout in milliseconds, -1 for none.
    int CallingType() const;
    int CallingTimeout() const { return m_timeout; }
    void SelectType(int type);

protected:
    void OnTypeChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyCallingTypeRule();
    CComboBox m_type;
    int m_chosenText = 0;
    int m_timeout = -1;
};
