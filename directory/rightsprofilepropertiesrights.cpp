/*
 * Shows the rules of a profile and lets the administrator add, edit and remove them, working
 * directly on the record given to the constructor, which the page does not own. After a removal,
 * or a rule dialog closed with OK, the list is filled again from the record's Items and the page
 * is marked modified. The refill matters because a selected row finds its rule by position in
 * Items.
 */
#include "directory/rightsprofilepropertiesrights.h"

#include "directory/addrightstorightsprofile.h"
#include "directory/directoryids.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CRightsProfilePropertiesRights, CBasePropertyPage)
ON_BN_CLICKED(IDC_RULE_ADD, &CRightsProfilePropertiesRights::OnAdd)
ON_BN_CLICKED(IDC_RULE_EDIT, &CRightsProfilePropertiesRights::OnEdit)
ON_BN_CLICKED(IDC_RULE_REMOVE, &CRightsProfilePropertiesRights::OnRemove)
ON_NOTIFY(NM_DBLCLK, IDC_RULE_LIST, &CRightsProfilePropertiesRights::OnDoubleClick)
END_MESSAGE_MAP()

CRightsProfilePropertiesRights::CRightsProfilePropertiesRights(AccessProfileRecord* record, CAccessCDS* access)
    : CBasePropertyPage(IDD_RIGHTS_PROFILE_RULES), m_record(record), m_access(access)
{
}

void CRightsProfilePropertiesRights::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    m_list.Bind(pDX);
}

BOOL CRightsProfilePropertiesRights::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    // The columns have to exist before Fill writes texts into them.
    m_list.SetUpColumns();
    m_list.Fill(m_record->Items);
    return result;
}

BOOL CRightsProfilePropertiesRights::OnSetActive()
{
    const BOOL result = CBasePropertyPage::OnSetActive();
    // Filled again at each activation, so the rows match Items even if the record changed while
    // another page was shown.
    m_list.Fill(m_record->Items);
    return result;
}

void CRightsProfilePropertiesRights::RunRuleDialog(AccessProfileItemRecord* rule)
{
    CAddRightsToRightsProfile dialog(this);
    // A null rule asks the dialog for a new one (third argument TRUE); otherwise rule points into
    // m_record->Items.
    dialog.SetRights(m_record, m_access, rule ? FALSE : TRUE, rule);
    if (rule)
        dialog.SetCaptionId(IDS_RULE_EDIT_CAPTION);
    if (dialog.DoModal() != IDOK)
        return;
    m_list.Fill(m_record->Items);
    SetModified(TRUE);
}

void CRightsProfilePropertiesRights::OnAdd()
{
    RunRuleDialog(nullptr);
}

void CRightsProfilePropertiesRights::OnEdit()
{
    if (AccessProfileItemRecord* rule = m_list.Selected(m_record->Items))
        RunRuleDialog(rule);
}

void CRightsProfilePropertiesRights::OnDoubleClick(NMHDR*, LRESULT* result)
{
    // With no row selected, OnEdit does nothing.
    OnEdit();
    if (result)
        *result = 0;
}

void CRightsProfilePropertiesRights::OnRemove()
{
    const AccessProfileItemRecord* selected = m_list.Selected(m_record->Items);
    if (!selected)
        return;
    // The first rule equal to the selected one goes.
    const AccessProfileItemRecord rule = *selected;
    for (auto it = m_record->Items.begin(); it != m_record->Items.end(); ++it) {
        // HasAccessProfileItem looks in a list of pointers; a list of one makes it compare with
        // this rule alone.
        std::list<AccessProfileItemRecord*> one{&*it};
        if (CAccessCDS::HasAccessProfileItem(&rule, &one)) {
            m_record->Items.erase(it);
            // The erase made the iterator invalid, so the loop must end before its ++it.
            break;
        }
    }
    m_list.Fill(m_record->Items);
    SetModified(TRUE);
}

int CRightsProfilePropertiesRights::ControlOfList(const QString& field) const
{
    return field == QLatin1String("AccessProfileItems") ? IDC_RULE_LIST : 0;
}
