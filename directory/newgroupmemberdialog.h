#pragma once
// CNewGroupMemberDialog: the new group's members, collected as new members of the wizard's group
// model; they are added once the group exists.
#include "directory/groupproppagemembers.h"

class CNewGroupWizard;

class CNewGroupMemberDialog : public CGroupPropPageMembers {
public:
    CNewGroupMemberDialog(CNewGroupWizard* wizard, CGroupData* group);
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;

private:
    CNewGroupWizard* m_wizard;
};
