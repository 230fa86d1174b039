#pragma once
// CAddRightsProfileWizardRightsPage: the last page of the new-rights-profile wizard: the rules the
// new profile starts with.
#include "directory/rightsprofilerulelist.h"
#include "platform/mfc/ui/propertypage.h"

class CAccessCDS;

class CAddRightsProfileWizardRightsPage : public CPropertyPage {
public:
    CAddRightsProfileWizardRightsPage(AccessProfileRecord* record, CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAdd();
    DECLARE_MESSAGE_MAP()

private:
    AccessProfileRecord* m_record;
    CAccessCDS* m_access;
    CRightsProfileRuleList m_list;
};
