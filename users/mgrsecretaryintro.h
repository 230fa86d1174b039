#pragma once
// CMgrSecretaryIntro: the pairing wizard's choice of what it changes for the two users.
#include "platform/mfc/ui/propertypage.h"

class MgrSecretaryWizard;

class CMgrSecretaryIntro : public CPropertyPage {
public:
    CMgrSecretaryIntro();
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    BOOL m_skin = FALSE;
    BOOL m_nameKeys = TRUE;
    BOOL m_forwarding = TRUE;
    BOOL m_voicemail = TRUE;
    BOOL m_relations = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    MgrSecretaryWizard* m_wizard = nullptr;
};
