/*
 * Turns the group's members page into the finishing page of the new-group wizard. The base class
 * handles the members; this class adds the header texts, the Finish button and a way back that
 * depends on the number page.
 */
#include "directory/newgroupmemberdialog.h"

#include "directory/directoryids.h"
#include "directory/newgrouphuntgroupdialog.h"
#include "directory/newgroupwizard.h"
#include "directory/newgroupwizardnumberpage.h"
#include "platform/mfc/ui/propertysheet.h"

CNewGroupMemberDialog::CNewGroupMemberDialog(CNewGroupWizard* wizard, CGroupData* group)
    : CGroupPropPageMembers(group, IDD_NEW_GROUP_MEMBERS), m_wizard(wizard)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    // The sheet uses the two header strings only when these flags are set.
    m_psp.dwFlags |= PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE;
    m_psp.strHeaderTitle = LoadText(IDS_NEW_GROUP_MEMBERS_TITLE);
    m_psp.strHeaderSubTitle = LoadText(IDS_NEW_GROUP_MEMBERS_SUBTITLE);
}

BOOL CNewGroupMemberDialog::OnSetActive()
{
    // Fetched on each activation, because the user may have gone back and changed the type.
    SetCallingType(m_wizard->Hunt().CallingType());
    const BOOL result = CGroupPropPageMembers::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

// Besides 0 and -1 the result may be a page's dialog ID, and the sheet then goes to that page
// instead of the preceding one.
LRESULT CNewGroupMemberDialog::OnWizardBack()
{
    // The mapping page was skipped without an internal number.
    if (m_wizard->Number().m_number.IsEmpty())
        return IDD_NEW_GROUP_NUMBER;
    return CGroupPropPageMembers::OnWizardBack();
}
