/*
 * Collects the internal number and its visibility, and lets the user go on only with an empty
 * number or one that passes the check. Edits are filtered to digits as they are typed and void an
 * earlier check. The Check button and Next share RunCheck; m_checked carries a passed check from
 * the one to the other, so that Next need not repeat it. An empty number leads past the mapping
 * page.
 */
#include "directory/newgroupwizardnumberpage.h"

#include "console/util/numberstring.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "users/internalnumbercheck.h"

BEGIN_MESSAGE_MAP(CNewGroupWizardNumberPage, CPropertyPage)
ON_EN_CHANGE(IDC_NEW_GROUP_NUMBER, &CNewGroupWizardNumberPage::OnNumberChange)
ON_BN_CLICKED(IDC_NEW_GROUP_CHECK, &CNewGroupWizardNumberPage::OnCheck)
ON_BN_CLICKED(IDC_NEW_GROUP_NEXT_FREE, &CNewGroupWizardNumberPage::OnNextFree)
END_MESSAGE_MAP()

CNewGroupWizardNumberPage::CNewGroupWizardNumberPage(CAccessCDS* access)
    : CPropertyPage(IDD_NEW_GROUP_NUMBER, 0, IDS_NEW_GROUP_NUMBER_TITLE, IDS_NEW_GROUP_NUMBER_SUBTITLE), m_access(access)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CNewGroupWizardNumberPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW_GROUP_NUMBER, m_number);
    DDX_Check(pDX, IDC_NEW_GROUP_VISIBLE, m_visible);
}

BOOL CNewGroupWizardNumberPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    UpdateCheckButton();
    return TRUE;
}

BOOL CNewGroupWizardNumberPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return result;
}

CString CNewGroupWizardNumberPage::DigitsOnly(const CString& text)
{
    return InternalNumberCheck::DigitsOnly(text);
}

void CNewGroupWizardNumberPage::UpdateCheckButton()
{
    CString number;
    GetDlgItemText(IDC_NEW_GROUP_NUMBER, number);
    if (CWnd* check = GetDlgItem(IDC_NEW_GROUP_CHECK))
        check->EnableWindow(!number.IsEmpty());
}

void CNewGroupWizardNumberPage::OnNumberChange()
{
    // SetDlgItemText below raises EN_CHANGE again before it returns; the flag stops that nested
    // call.
    if (m_filtering)
        return;
    m_checked = false;
    CString number;
    GetDlgItemText(IDC_NEW_GROUP_NUMBER, number);
    const CString digits = DigitsOnly(number);
    // Typing "12a3" gives "123", which is written back. Text that is already clean is left alone,
    // so ordinary typing does not reset the caret.
    if (digits != number) {
        m_filtering = true;
        SetDlgItemText(IDC_NEW_GROUP_NUMBER, digits.GetString());
        m_filtering = false;
    }
    m_number = digits;
    UpdateCheckButton();
}

void CNewGroupWizardNumberPage::OnNextFree()
{
    // The number in the edit control is passed to the lookup, so it has to be read first. It is
    // replaced only when the lookup succeeds.
    UpdateData(TRUE);
    CString next;
    if (m_access && m_access->GetNextInternalNumber(m_number, &next)) {
        m_number = next;
        UpdateData(FALSE);
    } else {
        MessageBox(LoadText(IDS_NEXT_FREE_FAILED).GetString(), LoadText(IDS_NEXT_FREE_CAPTION).GetString(), MB_OK | MB_ICONERROR);
    }
    UpdateCheckButton();
}

UINT CNewGroupWizardNumberPage::CheckNumber(CAccessCDS* access, const CString& number)
{
    return InternalNumberCheck::Refusal(access, number);
}

void CNewGroupWizardNumberPage::FocusNumber()
{
    if (CWnd* edit = GetDlgItem(IDC_NEW_GROUP_NUMBER)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

// True means that the user may go on with the number: it passed, the user confirmed it as a
// prefix, or there is no access object to check against. On false the user has already seen a box
// and the focus is back in the edit control.
bool CNewGroupWizardNumberPage::RunCheck(bool report)
{
    UpdateData(TRUE);
    if (!m_access)
        return true;
    const CString caption = LoadText(IDS_NUMBER_CHECK_CAPTION);
    // The refusal code doubles as the id of the message, which is formatted with the number.
    if (const UINT refused = CheckNumber(m_access, m_number)) {
        CString text;
        text.FormatMessage(refused, m_number.GetString());
        MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
        FocusNumber();
        return false;
    }
    // A shorter number is the prefix of a block of the range.
    if (m_number.GetLength() < m_access->GetNumberRangeLength()) {
        CString low, high;
        GetPrefixRangeBounds(m_number, m_access->GetNumberRangeStart(), m_access->GetNumberRangeEnd(), &low, &high);
        CString text;
        text.FormatMessage(IDS_NUMBER_PREFIX, m_number.GetString(), low.GetString(), high.GetString());
        // With a range length of 4, "12" asks this question and "1234" does not. No is the default
        // button, so a hasty Enter keeps the user on the page.
        if (MessageBox(text.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            FocusNumber();
            return false;
        }
        // Returns before the report: a confirmed prefix gets no message that the number is free.
        return true;
    }
    if (report) {
        CString text;
        text.FormatMessage(IDS_NUMBER_FREE, m_number.GetString());
        MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
    }
    return true;
}

void CNewGroupWizardNumberPage::OnCheck()
{
    // Next then skips the check, and a prefix confirmed here is not asked about a second time.
    if (RunCheck(true))
        m_checked = true;
}

BOOL CNewGroupWizardNumberPage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The base call reads the controls into m_number again, so the trim has to come after it.
    m_number.Trim();
    return TRUE;
}

LRESULT CNewGroupWizardNumberPage::OnWizardNext()
{
    UpdateData(TRUE);
    m_number.Trim();
    // Without an internal number there is nothing to map: on to the members.
    if (m_number.IsEmpty())
        return IDD_NEW_GROUP_MEMBERS;
    // A check that passes here does not set m_checked, so coming back and pressing Next checks the
    // number again unless the Check button was used.
    if (m_checked || RunCheck(false))
        return CPropertyPage::OnWizardNext();
    m_checked = false;
    FocusNumber();
    // -1 keeps the wizard on this page.
    return -1;
}
