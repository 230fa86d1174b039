#pragma once
// CMgrSecretaryNameKeys: the pairing wizard's name keys: for each user, whether the key for the
// other replaces its first name key or goes in before it, and which of the other's numbers it dials.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertypage.h"

class CUserData;
class MgrSecretaryWizard;

class CMgrSecretaryNameKeys : public CPropertyPage {
public:
    CMgrSecretaryNameKeys();
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    void SetRecords(CUserData* manager, CUserData* secretary);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    // Captions the replace radio after the user's first name key (its title, else its number,
    // else its image): TRUE. A user without a first key: the radio is disabled, FALSE.
    BOOL DescribeFirstNameKey(const CUserData* user, int radioId, BOOL managerSide);
    // The user's own numbers, the first selected; disabled when there are none.
    static void FillNumberCombo(const CUserData* user, CComboBox& combo);

    CUserData* m_manager = nullptr;
    CUserData* m_secretary = nullptr;
    BOOL m_managerReplaces = FALSE;
    BOOL m_secretaryReplaces = FALSE;
    CString m_managerNumber;
    CString m_secretaryNumber;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    static CString SelectedText(CComboBox& combo);
    MgrSecretaryWizard* m_wizard = nullptr;
    CComboBox m_managerNumbers;
    CComboBox m_secretaryNumbers;
};
