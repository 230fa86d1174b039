/*
 * Takes a new group's name, comment and everyone flag as a wizard page. Next moves the controls
 * into the public members, then has CheckNames of the group's property page judge them and supply
 * the alias. The Next button follows the name while it is typed.
 */
#include "directory/newgroupcommondialog.h"

#include "directory/directoryids.h"
#include "directory/groupproppagecommon.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CNewGroupCommonDialog, CPropertyPage)
ON_EN_CHANGE(IDC_NEW_GROUP_NAME, &CNewGroupCommonDialog::OnNameChange)
END_MESSAGE_MAP()

CNewGroupCommonDialog::CNewGroupCommonDialog(CAccessCDS* access)
    : CPropertyPage(IDD_NEW_GROUP_COMMON, 0, IDS_NEW_GROUP_COMMON_TITLE, IDS_NEW_GROUP_COMMON_SUBTITLE), m_access(access)
{
    // Without this flag the sheet's Help button is not enabled for the page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CNewGroupCommonDialog::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW_GROUP_NAME, m_name);
    DDV_MaxChars(pDX, m_name, CGroupPropPageCommon::NameLimit);
    DDX_Text(pDX, IDC_NEW_GROUP_COMMENT, m_comment);
    // A comment of 256 characters makes UpdateData fail, and OnWizardNext then stays on the page.
    DDV_MaxChars(pDX, m_comment, 255);
    DDX_Check(pDX, IDC_GROUP_EVERYONE, m_everyone);
}

BOOL CNewGroupCommonDialog::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_access)
        m_access->LoadAllGroups();
    if (CWnd* edit = GetDlgItem(IDC_NEW_GROUP_NAME))
        edit->SendMessage(EM_LIMITTEXT, CGroupPropPageCommon::NameLimit, 0);
    return TRUE;
}

BOOL CNewGroupCommonDialog::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    UpdateButtons();
    return result;
}

void CNewGroupCommonDialog::OnNameChange()
{
    UpdateButtons();
}

void CNewGroupCommonDialog::UpdateButtons()
{
    // Read from the control, because m_name is filled only by UpdateData; a name of blanks alone
    // counts as none.
    CString name;
    GetDlgItemText(IDC_NEW_GROUP_NAME, name);
    name.Trim();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(name.IsEmpty() ? 0 : PSWIZB_NEXT);
}

LRESULT CNewGroupCommonDialog::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    m_name.Trim();
    GroupCommonValues values;
    values.Name = m_name;
    values.Everyone = m_everyone;
    // CheckNames is told whether the user could change the everyone box; a missing box counts as
    // disabled.
    const CWnd* everyoneBox = GetDlgItem(IDC_GROUP_EVERYONE);
    CString text;
    UINT refused = 0;
    {
        // The block ends the wait cursor before the message box opens, as CWaitCursor restores the
        // pointer in its destructor.
        CWaitCursor wait;
        refused = CGroupPropPageCommon::CheckNames(m_access, CString(), &values, everyoneBox && everyoneBox->IsWindowEnabled(), &text);
    }
    // The alias is taken over even after a refusal; the next attempt overwrites it.
    m_alias = values.Alias;
    if (refused) {
        CString title;
        GetWindowText(title);
        MessageBox(text.GetString(), title.GetString(), MB_OK | MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(IDC_NEW_GROUP_NAME)) {
            edit->SetFocus();
            // The range 0 to -1 selects the whole name, so typing replaces it.
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return -1;
    }
    return CPropertyPage::OnWizardNext();
}
