#pragma once
// CMgrSecretaryFinal: the pairing wizard's summary, one line per change; Finish makes the changes
// step by step and marks each line as it is done.
#include "platform/mfc/ui/propertypage.h"
#include "users/mgrsecretaryintro.h"
#include "platform/mfc/ui/static.h"

class CUserData;
class MgrSecretaryWizard;

class CMgrSecretaryFinal : public CPropertyPage {
public:
    static constexpr int LineCount = 7;

    CMgrSecretaryFinal();
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    void SetRecords(CUserData* manager, CUserData* secretary);
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    // The choices of the intro page and, for the skin, of the skin page.
    MgrSecretaryChoices m_choices{FALSE, FALSE, FALSE, FALSE, FALSE};
    BOOL m_skinsEqual = FALSE;
    BOOL m_managerToSecretary = TRUE;
    // The step machine's state: 0 at each Finish, 5 after a full run.
    int m_state = 0;
    CUserData* m_manager = nullptr;
    CUserData* m_secretary = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SetLine(int line, UINT iconId, const CString& text = CString());
    void SetLineIcon(int line, UINT iconId);
    MgrSecretaryWizard* m_wizard = nullptr;
    int m_usedLines = 0;
    int m_relationsLine = -1;
    CStatic m_icons[LineCount];
};
