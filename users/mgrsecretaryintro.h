#pragma once
// CMgrSecretaryIntro: the pairing wizard's choice of what it changes for the two users.
#include "platform/mfc/ui/propertypage.h"

class MgrSecretaryWizard;

// The changes the pairing wizard makes.
struct MgrSecretaryChoices {
    BOOL skin = FALSE;
    BOOL nameKeys = TRUE;
    BOOL forwarding = TRUE;
    BOOL voicemail = TRUE;
    BOOL relations = TRUE;
};

class CMgrSecretaryIntro : public CPropertyPage {
public:
    CMgrSecretaryIntro();
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    MgrSecretaryChoices m_choices;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    MgrSecretaryWizard* m_wizard = nullptr;
};
