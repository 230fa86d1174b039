#pragma once
// CNewUserWizardPage: what every page of the new-user wizard shares: the back pointer, its values
// bound to its controls, Next and Back answered by the wizard's sequence after the page's check,
// the sheet's buttons by the values 0 none, 1 back, 2 next, 3 back and next, 5 back and finish, and
// a failed check's focus.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "users/newuserwizardvalues.h"

class CNewUserWizard;

class CNewUserWizardPage : public CBasePropertyPage {
public:
    enum Buttons { ButtonsNone = 0, ButtonsBack = 1, ButtonsNext = 2, ButtonsBackNext = 3, ButtonsBackFinish = 5 };

    CNewUserWizardPage(CNewUserWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

protected:
    // The page's own check on Next; FALSE keeps the page.
    virtual BOOL CheckNext() { return TRUE; }
    // The buttons the page offers now.
    virtual int CurrentButtons() { return ButtonsBackNext; }
    void SetButtons(int buttons);
    void UpdateButtons() { SetButtons(CurrentButtons()); }
    // Focuses a control after a failed check, its text selected.
    void FocusControl(int id);
    CString ControlText(int id) const;
    NewUserWizardValues& Values();
    CNewUserWizard* m_wizard;
    CRecordBinding<NewUserWizardValues> m_table;
};
