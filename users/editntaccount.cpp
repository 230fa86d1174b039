/*
 * Takes one account name from an edit and lets OK close the dialog only after the access server
 * has accepted it. OK starts disabled, and each change of the edit turns it on or off by whether
 * there is text.
 */
#include "users/editntaccount.h"

#include "console/msgbox.h"
#include "store/accessserver.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CEditNTAccount, CDialog)
ON_EN_CHANGE(IDC_NT_ACCOUNT_NAME, &CEditNTAccount::OnChangeAccount)
END_MESSAGE_MAP()

CEditNTAccount::CEditNTAccount(CWnd* parent) : CDialog(IDD_EDIT_NT_ACCOUNT, parent) {}

void CEditNTAccount::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NT_ACCOUNT_NAME, m_strAccount);
}

BOOL CEditNTAccount::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    if (CWnd* edit = GetDlgItem(IDC_NT_ACCOUNT_NAME))
        edit->SetFocus();
    // FALSE keeps the focus set above; TRUE would move it to the first control.
    return FALSE;
}

void CEditNTAccount::OnChangeAccount()
{
    CString text;
    GetDlgItemText(IDC_NT_ACCOUNT_NAME, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(text.IsEmpty() ? FALSE : TRUE);
}

void CEditNTAccount::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // With no server set, the name is taken unchecked.
    if (!m_pAccess || m_pAccess->IsValidAccountName(&m_strAccount)) {
        CDialog::OnOK();
        return;
    }
    CMsgBox(GetSafeHwnd()).ShowInfoFormat(IDS_ACCOUNT_UNKNOWN_CAPTION, IDS_ACCOUNT_UNKNOWN, m_strAccount.GetString());
}
