#pragma once
// CNewGroupCommonDialog: the new group's name, comment and everyone flag; Next checks the name,
// the everyone group and the alias as the group's page does.
#include "platform/mfc/ui/propertypage.h"

class CAccessCDS;

class CNewGroupCommonDialog : public CPropertyPage {
public:
    explicit CNewGroupCommonDialog(CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_name;
    CString m_comment;
    BOOL m_everyone = FALSE;
    CString m_alias;

protected:
    void OnNameChange();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateButtons();
    CAccessCDS* m_access;
};
