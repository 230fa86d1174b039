/*
 * Lets the user enter an internal number and goes on only once that number may be used. Typing
 * runs through OnNumberChanged, which keeps m_number, the digits on screen and the buttons in step
 * and drops an earlier check result. The Check button and Next both rely on Validate and share its
 * result through m_checked, so a number accepted once is not asked about twice. The wizard object
 * supplies the store, the fax flag and the calling page's list, and receives the number when the
 * page loses activation.
 */
#include "directory/addnumbermappingwizardinternalnumberpage.h"

#include "console/msgbox.h"
#include "console/util/numberstring.h"
#include "console/util/stringhelpers.h"
#include "directory/addnumbermappingwizard.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

CAddNumberMappingWizardInternalNumberPage::CAddNumberMappingWizardInternalNumberPage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_INTERNAL_NUMBER, 0, IDS_NM_INTERNAL_NUMBER_TITLE, IDS_NM_INTERNAL_NUMBER_SUBTITLE),
      m_wizard(wizard)
{
}

void CAddNumberMappingWizardInternalNumberPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NM_NUMBER, m_number);
    DDX_Check(pDX, IDC_NM_VISIBLE, m_visible);
}

BOOL CAddNumberMappingWizardInternalNumberPage::OnInitDialog()
{
    // Fax numbers are never shown in the phonebook.
    if (m_wizard->m_fax)
        m_visible = 0;
    // The base call copies the members into the controls, so m_visible has to be cleared before it
    // for the check box to come up empty.
    CPropertyPage::OnInitDialog();
    if (CWnd* visible = GetDlgItem(IDC_NM_VISIBLE))
        visible->EnableWindow(!m_wizard->m_fax);
    return TRUE;
}

BOOL CAddNumberMappingWizardInternalNumberPage::OnSetActive()
{
    if (m_activated)
        UpdateData(FALSE);
    m_activated = true;
    UpdateButtons();
    return CPropertyPage::OnSetActive();
}

BOOL CAddNumberMappingWizardInternalNumberPage::OnKillActive()
{
    UpdateData(TRUE);
    m_wizard->m_currentNumber = m_number;
    return CPropertyPage::OnKillActive();
}

BOOL CAddNumberMappingWizardInternalNumberPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_NM_NUMBER && code == EN_CHANGE) {
        OnNumberChanged();
        return TRUE;
    }
    if (id == IDC_NM_CHECK && code == BN_CLICKED) {
        UpdateData(TRUE);
        m_checked = Validate(TRUE);
        return TRUE;
    }
    if (id == IDC_NM_NEXT_FREE && code == BN_CLICKED) {
        ProposeNextNumber();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CAddNumberMappingWizardInternalNumberPage::OnNumberChanged()
{
    if (m_filtering)
        return;
    CString text;
    GetDlgItemText(IDC_NM_NUMBER, text);
    CString digits;
    for (QChar c : text.q())
        if (c >= u'0' && c <= u'9')
            digits += CString(QString(c));
    // Pasted text such as 12-34 5 becomes 12345. Writing it back raises EN_CHANGE again while this
    // call is still running, and m_filtering makes that nested call return at once.
    if (digits != text) {
        m_filtering = true;
        SetDlgItemText(IDC_NM_NUMBER, digits.GetString());
        m_filtering = false;
    }
    m_number = digits;
    // An edited number is checked again.
    m_checked = FALSE;
    UpdateButtons();
}

void CAddNumberMappingWizardInternalNumberPage::UpdateButtons()
{
    CString number = m_number;
    RemoveChar(number, L' ');
    number.Trim();
    if (CWnd* check = GetDlgItem(IDC_NM_CHECK))
        check->EnableWindow(!number.IsEmpty());
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(number.IsEmpty() ? 0 : PSWIZB_NEXT);
}

void CAddNumberMappingWizardInternalNumberPage::Refuse(UINT textId)
{
    CMsgBox(GetSafeHwnd()).ShowInfoFormat(IDS_NM_CHECK_CAPTION, textId, m_number.GetString());
    if (CWnd* edit = GetDlgItem(IDC_NM_NUMBER)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

// An entry with both flags was added and deleted again before it was stored. It counts neither as
// new here nor as deleted in IsPendingDeleted.
BOOL CAddNumberMappingWizardInternalNumberPage::IsPendingNew(const std::vector<_InternalNumberDef>* numbers, const CString& number)
{
    if (!numbers)
        return FALSE;
    for (const _InternalNumberDef& n : *numbers)
        if ((n.State & NUMBER_STATE_NEW) && !(n.State & NUMBER_STATE_REMOVED) && n.Number == number)
            return TRUE;
    return FALSE;
}

// A number can stand in the list twice, deleted as a stored entry and added again as a new one.
// The new entry wins, so 200 deleted and added again is not free for a second use.
BOOL CAddNumberMappingWizardInternalNumberPage::IsPendingDeleted(const std::vector<_InternalNumberDef>* numbers, const CString& number)
{
    if (!numbers || IsPendingNew(numbers, number))
        return FALSE;
    for (const _InternalNumberDef& n : *numbers)
        if ((n.State & NUMBER_STATE_REMOVED) && !(n.State & NUMBER_STATE_NEW) && n.Number == number)
            return TRUE;
    return FALSE;
}

BOOL CAddNumberMappingWizardInternalNumberPage::Validate(BOOL askedByButton)
{
    CAccessCDS* access = m_wizard->m_access;
    if (!access)
        return TRUE;
    // With a range length of 4, 12345 is refused as too long, 1200 is looked up in the range as it
    // stands, and 12 is treated as a prefix. A length of 0 switches off both the length test and
    // the prefix case.
    const int rangeLength = access->GetNumberRangeLength();
    if (rangeLength > 0 && m_number.GetLength() > rangeLength) {
        Refuse(IDS_NM_NUMBER_TOO_LONG);
        return FALSE;
    }
    ServerSettingsRecord settings;
    access->GetServerConfiguration(&settings, FALSE);
    CString low, high;
    const bool shorter = rangeLength > 0 && m_number.GetLength() < rangeLength;
    // A shorter number stands for the block of the range that begins with it.
    const bool inRange = shorter ? GetPrefixRangeBounds(m_number, settings.NumberRangeStart, settings.NumberRangeEnd, &low, &high) &&
                                       CompareDigitStrings(low, high) <= 0
                                 : access->IsInNumberRange(m_number.GetString()) != FALSE;
    if (!inRange) {
        Refuse(IDS_NM_NUMBER_OUTSIDE_RANGE);
        return FALSE;
    }
    // The store's answer is corrected by the calling page's pending edits: a number free in the
    // store is refused when the page has already added it, and one taken there is accepted when
    // the page has deleted it. Without a list both helpers return FALSE and the store's answer
    // stands.
    const BOOL free = access->IsNewInternalNumberValid(m_number.GetString());
    if (free ? IsPendingNew(m_wizard->m_internalNumbers, m_number) : !IsPendingDeleted(m_wizard->m_internalNumbers, m_number)) {
        Refuse(IDS_NM_NUMBER_TAKEN);
        return FALSE;
    }
    // The question about a prefix comes up for Check and Next alike, and No counts as a refusal.
    // The message that a number is free appears just for the button, so Next goes on silently.
    if (shorter) {
        CString format, text;
        format.LoadString(IDS_NM_NUMBER_STANDS_FOR);
        text.FormatMessage(format, m_number.GetString(), low.GetString(), high.GetString());
        if (!CMsgBox(GetSafeHwnd()).AskYesNoIdText(IDS_NM_CHECK_CAPTION, text, TRUE)) {
            if (CWnd* edit = GetDlgItem(IDC_NM_NUMBER))
                edit->SetFocus();
            return FALSE;
        }
    } else if (askedByButton) {
        CMsgBox(GetSafeHwnd()).ShowInfoFormat(IDS_NM_CHECK_CAPTION, IDS_NM_NUMBER_FREE, m_number.GetString());
    }
    return TRUE;
}

LRESULT CAddNumberMappingWizardInternalNumberPage::OnWizardNext()
{
    UpdateData(TRUE);
    if (!m_checked && !Validate(FALSE))
        return IDD_NUMBER_MAPPING_INTERNAL_NUMBER;
    m_checked = TRUE;
    return CPropertyPage::OnWizardNext();
}

void CAddNumberMappingWizardInternalNumberPage::ProposeNextNumber()
{
    UpdateData(TRUE);
    CAccessCDS* access = m_wizard->m_access;
    CString next;
    bool found = false;
    if (access) {
        ServerSettingsRecord settings;
        access->GetServerConfiguration(&settings, FALSE);
        CString start = m_number;
        const CString& rangeStart = settings.NumberRangeStart;
        // Digit strings are compared by length first and as text only at equal length. With a
        // range start of 200, an empty field, 15 and 150 all begin the search at 200, while 250 is
        // kept.
        if (start.IsEmpty() || (!rangeStart.IsEmpty() && (start.GetLength() < rangeStart.GetLength() ||
                                                          (start.GetLength() == rangeStart.GetLength() && start < rangeStart))))
            start = rangeStart;
        found = access->GetNextInternalNumber(start, &next) != FALSE;
        if (found && IsPendingNew(m_wizard->m_internalNumbers, next)) {
            // Past the highest number the calling page added and has not stored yet.
            CString highest;
            // Length comes before text here too: among 98, 99 and 100, plain text order would pick
            // 99, and the search would then run into the pending 100. From 100 it goes on at 101.
            for (const _InternalNumberDef& n : *m_wizard->m_internalNumbers)
                if ((n.State & NUMBER_STATE_NEW) && !(n.State & NUMBER_STATE_REMOVED) &&
                    (highest.IsEmpty() || n.Number.GetLength() > highest.GetLength() ||
                     (n.Number.GetLength() == highest.GetLength() && n.Number > highest)))
                    highest = n.Number;
            found = AddToNumberString(highest, 1) && access->GetNextInternalNumber(highest, &next);
        }
    }
    if (!found || next.IsEmpty()) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_NM_NEXT_FREE_CAPTION, IDS_NM_NO_NEXT_FREE);
        return;
    }
    m_number = next;
    UpdateData(FALSE);
    UpdateButtons();
}
