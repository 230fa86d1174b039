/*
 * Fills a check list with the groups from the store and, on Next, turns the ticks into m_groupIds.
 * Each row carries its group's ID as item data, which is what links the two steps.
 */
#include "trunks/trunkwizardintersitegroupspage.h"

#include "platform/mfc/ui/checklistbox.h"
#include "store/accesscds.h"
#include "store/valuelistrecord.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"

#include <vector>

CTrunkWizardIntersiteGroupsPage::CTrunkWizardIntersiteGroupsPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_SITE_GROUPS, IDS_TW_SITE_GROUPS_TITLE, IDS_TW_SITE_GROUPS_SUB)
{
}

BOOL CTrunkWizardIntersiteGroupsPage::OnSetActive()
{
    const BOOL result = CTrunkWizardPage::OnSetActive();
    CAccessCDS* access = m_wizard->Access();
    if (m_filled || !access)
        return result;
    // Set only when there is store access; without it the next activation tries again.
    m_filled = TRUE;
    std::vector<ValueListRecord> groups;
    access->GetGroupValueList(&groups);
    CCheckListBox list;
    if (list.Attach(GetDlgItemWidget(IDC_TW_GROUPS))) {
        for (const ValueListRecord& g : groups)
            list.SetItemData(list.AddString((L" " + g.Text).GetString()), static_cast<DWORD_PTR>(g.ID));
        list.Detach();
    }
    return result;
}

bool CTrunkWizardIntersiteGroupsPage::CheckBeforeNext()
{
    // Built anew from the ticks, so a group unticked after an earlier Next drops out. With nothing
    // ticked the set is empty and the page still passes.
    m_groupIds.clear();
    CCheckListBox list;
    if (list.Attach(GetDlgItemWidget(IDC_TW_GROUPS))) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetCheck(i))
                m_groupIds.insert(static_cast<int>(list.GetItemData(i)));
        list.Detach();
    }
    return true;
}
