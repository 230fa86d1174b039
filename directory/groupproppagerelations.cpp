/*
 * Adds two check boxes for the group's relations with itself to the shared relations page.
 * ShowOwnerValues fills them from the relation data, and Collect writes them back before the base
 * class collects the rest.
 */
#include "directory/groupproppagerelations.h"

#include "directory/directoryids.h"
#include "directory/relationdata.h"

BEGIN_MESSAGE_MAP(CGroupPropPageRelations, CRelationsPage)
ON_BN_CLICKED(IDC_RELATION_SELF_1, &CGroupPropPageRelations::OnSelfChanged)
ON_BN_CLICKED(IDC_RELATION_SELF_2, &CGroupPropPageRelations::OnSelfChanged)
END_MESSAGE_MAP()

CGroupPropPageRelations::CGroupPropPageRelations() : CRelationsPage(IDD_GROUP_RELATIONS) {}

void CGroupPropPageRelations::ShowOwnerValues()
{
    CheckDlgButton(IDC_RELATION_SELF_1, m_data->Self1Wanted ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RELATION_SELF_2, m_data->Self2Wanted ? BST_CHECKED : BST_UNCHECKED);
}

void CGroupPropPageRelations::OnSelfChanged()
{
    SetModified(TRUE);
}

void CGroupPropPageRelations::Collect()
{
    // Without data or a window there is nothing to read, so the values in the data stay as they
    // are.
    if (!m_data || !GetSafeHwnd())
        return;
    m_data->Self1Wanted = IsDlgButtonChecked(IDC_RELATION_SELF_1) == BST_CHECKED;
    m_data->Self2Wanted = IsDlgButtonChecked(IDC_RELATION_SELF_2) == BST_CHECKED;
    CRelationsPage::Collect();
}
