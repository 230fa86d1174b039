#pragma once
// CMgrSecretaryAlignSkin: the pairing wizard's skin: which user takes the other's, or the one skin
// both already share.
#include "platform/mfc/ui/propertypage.h"

class CUserData;
class MgrSecretaryWizard;

class CMgrSecretaryAlignSkin : public CPropertyPage {
public:
    CMgrSecretaryAlignSkin();
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    void SetRecords(CUserData* manager, CUserData* secretary);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    CUserData* m_manager = nullptr;
    CUserData* m_secretary = nullptr;
    BOOL m_skinsEqual = FALSE;
    BOOL m_managerToSecretary = TRUE;
    CString m_skinName;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowSkinOf(const CUserData* user);
    MgrSecretaryWizard* m_wizard = nullptr;
};
