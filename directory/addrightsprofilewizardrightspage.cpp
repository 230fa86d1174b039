/*
 * Shows the rules of the record it was given and adds new ones through the rule dialog. The record
 * belongs to the caller, and new rules go straight into it.
 */
#include "directory/addrightsprofilewizardrightspage.h"

#include "directory/addrightstorightsprofile.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

BEGIN_MESSAGE_MAP(CAddRightsProfileWizardRightsPage, CPropertyPage)
ON_BN_CLICKED(IDC_RULE_ADD, &CAddRightsProfileWizardRightsPage::OnAdd)
END_MESSAGE_MAP()

CAddRightsProfileWizardRightsPage::CAddRightsProfileWizardRightsPage(AccessProfileRecord* record, CAccessCDS* access)
    : CPropertyPage(IDD_RIGHTS_WIZARD_RULES, 0, IDS_RIGHTS_WIZARD_RULES_TITLE, IDS_RIGHTS_WIZARD_RULES_SUBTITLE),
      m_record(record), m_access(access)
{
    // Without this flag the page asks for no Help button.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CAddRightsProfileWizardRightsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    m_list.Bind(pDX);
}

BOOL CAddRightsProfileWizardRightsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list.SetUpColumns();
    m_list.Fill(m_record->Items);
    return TRUE;
}

BOOL CAddRightsProfileWizardRightsPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    // Finish is enabled whatever the list holds, so a profile may start without rules.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

void CAddRightsProfileWizardRightsPage::OnAdd()
{
    if (!m_access || !m_record)
        return;
    CAddRightsToRightsProfile dialog(this);
    // TRUE and the null rule ask for a new rule. The dialog appends it to the record itself, so
    // after OK the list only has to be filled again.
    dialog.SetRights(m_record, m_access, TRUE, nullptr);
    if (dialog.DoModal() == IDOK)
        m_list.Fill(m_record->Items);
}
