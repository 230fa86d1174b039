/*
 * Takes the internal number and puts it through the server's checks. Edits are reduced to digits
 * as they are typed; the check button and Next both use CheckNumber, which reads the shared value,
 * so the field must be transferred first. m_verified links the two: a pass on the button spares
 * Next the check until the field changes.
 */
#include "users/newuserwizardnumberpage.h"

#include "console/msgbox.h"
#include "console/util/numberstring.h"
#include "store/accesscds.h"
#include "users/internalnumbercheck.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

CNewUserWizardNumberPage::CNewUserWizardNumberPage(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_NUMBER, IDS_NU_NUMBER_TITLE, IDS_NU_NUMBER_SUBTITLE)
{
    m_table.Text(IDC_NU_NUMBER, &NewUserWizardValues::InternalNumber, "InternalNumber")
        .Check(IDC_NU_VISIBLE, &NewUserWizardValues::NumberVisible, "NumberVisible");
}

int CNewUserWizardNumberPage::CurrentButtons()
{
    CString number = ControlText(IDC_NU_NUMBER);
    number.Trim();
    if (CWnd* check = GetDlgItem(IDC_NU_CHECK))
        check->EnableWindow(!number.IsEmpty());
    return number.IsEmpty() ? ButtonsBack : ButtonsBackNext;
}

void CNewUserWizardNumberPage::OnNumberChange()
{
    // Writing the filtered text back raises EN_CHANGE again; the flag stops that second call.
    if (m_filtering)
        return;
    // A changed number has not passed any check.
    m_verified = false;
    const CString number = ControlText(IDC_NU_NUMBER);
    const CString digits = InternalNumberCheck::DigitsOnly(number);
    // "12a3" is put back as "123"; text that is already all digits is left alone.
    if (digits != number) {
        m_filtering = true;
        SetDlgItemText(IDC_NU_NUMBER, digits.GetString());
        m_filtering = false;
    }
    UpdateButtons();
}

void CNewUserWizardNumberPage::OnNextFree()
{
    // The search starts from what is typed now, so the field goes into the value first.
    UpdateData(TRUE);
    CString next;
    CAccessCDS* access = m_wizard->Access();
    if (access && access->GetNextInternalNumber(Values().InternalNumber, &next)) {
        Values().InternalNumber = next;
        UpdateData(FALSE);
    } else {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_NU_NEXT_FREE_CAPTION, IDS_NU_NEXT_FREE_FAILED);
    }
    UpdateButtons();
}

BOOL CNewUserWizardNumberPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_NU_NUMBER && code == EN_CHANGE)
        OnNumberChange();
    else if (id == IDC_NU_NEXT_FREE && code == BN_CLICKED)
        OnNextFree();
    else if (id == IDC_NU_CHECK && code == BN_CLICKED) {
        UpdateData(TRUE);
        // A block confirmed with Yes counts as passed too, so Next does not ask again.
        if (CheckNumber(TRUE))
            m_verified = true;
        return TRUE;
    }
    return CNewUserWizardPage::OnCommand(wParam, lParam);
}

BOOL CNewUserWizardNumberPage::CheckNumber(BOOL explicit_)
{
    CAccessCDS* access = m_wizard->Access();
    const CString number = Values().InternalNumber;
    if (!access)
        return TRUE;
    const CMsgBox box(GetSafeHwnd());
    // The answer is the id of the message to show, with 0 for an accepted number.
    if (const UINT refused = InternalNumberCheck::Refusal(access, number)) {
        box.ShowInfoFormat(IDS_NU_NUMBER_CAPTION, refused, number.GetString());
        FocusControl(IDC_NU_NUMBER);
        return FALSE;
    }
    // A shorter number stands for a block of the range.
    if (number.GetLength() < access->GetNumberRangeLength()) {
        // In a four-digit range, 12 comes here and is asked about with the block's lower and upper
        // bounds; 1234 skips this.
        CString low, high;
        GetPrefixRangeBounds(number, access->GetNumberRangeStart(), access->GetNumberRangeEnd(), &low, &high);
        CString text;
        text.FormatMessage(IDS_NU_NUMBER_PREFIX, number.GetString(), low.GetString(), high.GetString());
        if (!box.AskYesNoIdText(IDS_NU_NUMBER_CAPTION, text, TRUE)) {
            FocusControl(IDC_NU_NUMBER);
            return FALSE;
        }
        return TRUE;
    }
    // Next passes FALSE, so a free number goes through without a message.
    if (explicit_)
        box.ShowInfoFormat(IDS_NU_NUMBER_CAPTION, IDS_NU_NUMBER_FREE, number.GetString());
    return TRUE;
}

BOOL CNewUserWizardNumberPage::CheckNext()
{
    Values().InternalNumber.Trim();
    if (m_verified || CheckNumber(FALSE))
        return TRUE;
    FocusControl(IDC_NU_NUMBER);
    return FALSE;
}
