/*
 * Lets the user choose a new group's calling type and timeout. Each combo entry carries the ID of
 * its text as item data, and CGroupCallingType turns that ID into the type, so the position in the
 * list means nothing. Type 0 fixes the timeout at 0 and disables its controls. Next stores both
 * choices for use when the combo has no window.
 */
#include "directory/newgrouphuntgroupdialog.h"

#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "platform/mfc/ui/propertysheet.h"

BEGIN_MESSAGE_MAP(CNewGroupHuntGroupDialog, CPropertyPage)
ON_CBN_SELCHANGE(IDC_GROUP_CALLING_TYPE, &CNewGroupHuntGroupDialog::OnTypeChanged)
END_MESSAGE_MAP()

CNewGroupHuntGroupDialog::CNewGroupHuntGroupDialog()
    : CPropertyPage(IDD_NEW_GROUP_HUNT, 0, IDS_NEW_GROUP_HUNT_TITLE, IDS_NEW_GROUP_HUNT_SUBTITLE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    // Gives CallingType an answer before the page's window exists, as when the page has not been
    // visited.
    m_chosenText = static_cast<int>(IDS_CALLING_TYPE_0);
}

BOOL CNewGroupHuntGroupDialog::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_type.SubclassDlgItem(IDC_GROUP_CALLING_TYPE, this);
    for (UINT textId : CGroupCallingType::ComboOrder()) {
        const int index = m_type.AddString(LoadText(textId).GetString());
        // The ID is attached at the index AddString returned, which stays right even if the combo
        // sorts its entries.
        m_type.SetItemData(index, textId);
    }
    m_type.SetCurSel(0);
    SetDlgItemText(IDC_GROUP_TIMEOUT, LoadText(IDS_TIMEOUT_DEFAULT).GetString());
    // SetCurSel sends no CBN_SELCHANGE, so the rule has to be applied by hand, here and in
    // SelectType.
    ApplyCallingTypeRule();
    return TRUE;
}

BOOL CNewGroupHuntGroupDialog::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return result;
}

int CNewGroupHuntGroupDialog::CallingType() const
{
    // The live selection wins over the stored one. The window is tested first, because GetCurSel
    // needs one.
    if (m_type.GetSafeHwnd() && m_type.GetCurSel() >= 0)
        return CGroupCallingType::TypeOfText(static_cast<UINT>(m_type.GetItemData(m_type.GetCurSel())));
    return CGroupCallingType::TypeOfText(static_cast<UINT>(m_chosenText));
}

void CNewGroupHuntGroupDialog::SelectType(int type)
{
    // A type not in the list leaves the selection alone; if several texts stand for the type, the
    // last one is selected.
    for (int i = 0; i < m_type.GetCount(); ++i)
        if (CGroupCallingType::TypeOfText(static_cast<UINT>(m_type.GetItemData(i))) == type)
            m_type.SetCurSel(i);
    ApplyCallingTypeRule();
}

void CNewGroupHuntGroupDialog::ApplyCallingTypeRule()
{
    const bool atOnce = CallingType() == 0;
    if (CWnd* edit = GetDlgItem(IDC_GROUP_TIMEOUT)) {
        // The edit's enabled state still tells which rule applied before. Leaving type 0 brings
        // the default timeout back, while changing between two other types keeps a typed 25.
        if (atOnce)
            edit->SetWindowText(L"0");
        else if (!edit->IsWindowEnabled())
            edit->SetWindowText(LoadText(IDS_TIMEOUT_DEFAULT).GetString());
        // Must follow the text change, since the branch above depends on the old state.
        edit->EnableWindow(!atOnce);
    }
    for (int id : {IDC_GROUP_TIMEOUT_LABEL, IDC_GROUP_TIMEOUT_UNIT})
        if (CWnd* label = GetDlgItem(id))
            label->EnableWindow(!atOnce);
}

void CNewGroupHuntGroupDialog::OnTypeChanged()
{
    ApplyCallingTypeRule();
}

LRESULT CNewGroupHuntGroupDialog::OnWizardNext()
{
    CString text;
    GetDlgItemText(IDC_GROUP_TIMEOUT, text);
    int timeout = -1;
    if (!CGroupCallingType::TimeoutOfText(text, MaxTimeoutSeconds, &timeout)) {
        CString title;
        GetWindowText(title);
        MessageBox(LoadText(IDS_NEW_GROUP_TIMEOUT_RANGE).GetString(), title.GetString(), MB_OK | MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(IDC_GROUP_TIMEOUT))
            edit->SetFocus();
        return -1;
    }
    // Type and timeout are stored only once the timeout is accepted, so a refused Next keeps the
    // former pair.
    m_timeout = timeout;
    if (m_type.GetCurSel() >= 0)
        m_chosenText = static_cast<int>(m_type.GetItemData(m_type.GetCurSel()));
    return CPropertyPage::OnWizardNext();
}
