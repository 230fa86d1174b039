#pragma once
// The user who owns the new numbers of the number-mappings node; a conference user only while the
// server has rooms left for them.
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/propertypage.h"

class CAddNumberMappingWizard;

class CAddNumberMappingWizardUserSelectionPage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardUserSelectionPage(CAddNumberMappingWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_userId = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int SelectedUser() const;
    void UpdateButtons();
    CAddNumberMappingWizard* m_wizard;
    CListCtrl m_users;
};
