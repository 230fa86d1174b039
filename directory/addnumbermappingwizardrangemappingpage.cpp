/*
 * Takes the first public number for a range of internal numbers and derives the last one from the
 * length of the range. OnSetActive copies the range from the wizard, and Refill must follow that
 * copy because it searches with the first internal number. Choices in the combo box or the
 * selection dialog update m_firstPublic and pass through ComputeLastPublicNumber, which refreshes
 * texts and buttons. OnWizardFinish reads the box once more and, in PageRange mode, appends one
 * entry per internal number to the wizard's list.
 */
#include "directory/addnumbermappingwizardrangemappingpage.h"

#include "console/controls/publicnumberselectiondlg.h"
#include "console/util/numberstring.h"
#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"
#include "directory/addnumbermappingwizard.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

CAddNumberMappingWizardRangeMappingPage::CAddNumberMappingWizardRangeMappingPage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_RANGE_MAPPING, 0, IDS_NM_RANGE_MAPPING_TITLE, IDS_NM_RANGE_MAPPING_SUBTITLE), m_wizard(wizard)
{
    m_placeholder.LoadString(IDS_NM_NO_PUBLIC_NUMBER);
}

void CAddNumberMappingWizardRangeMappingPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NM_RANGE_PUBLIC_COMBO, m_combo);
}

void CAddNumberMappingWizardRangeMappingPage::ShowTexts()
{
    SetDlgItemText(IDC_NM_RANGE_FIRST_TEXT, m_firstNumber.GetString());
    SetDlgItemText(IDC_NM_RANGE_LAST_TEXT, m_lastNumber.GetString());
    SetDlgItemText(IDC_NM_RANGE_LAST_PUBLIC, m_lastPublic.GetString());
}

void CAddNumberMappingWizardRangeMappingPage::Refill()
{
    m_combo.ResetContent();
    m_combo.AddString(m_placeholder.GetString());
    const QString internal = m_firstNumber.q();
    int selected = -1;
    // Only numbers that end with the first internal number are suggested: 4930100 is offered for
    // 100, 4930200 is not. The raw number is compared, the normalized form is shown.
    for (const CString& n : m_wizard->m_publicNumbers) {
        if (IsSipUri(n) || n.GetLength() < internal.size() || !n.q().endsWith(internal, Qt::CaseInsensitive))
            continue;
        CString normalized;
        NormalizePhoneNumber(&normalized, n);
        const int index = m_combo.AddString(normalized.GetString());
        if (selected < 0)
            selected = index;
    }
    // The first match is preselected, or row 0, the placeholder, when there is none. Both indexes
    // hold only while rows keep the order they were added in.
    m_combo.SetCurSel(selected < 0 ? 0 : selected);
    // Setting the selection from code sends no CBN_SELCHANGE, so m_firstPublic is taken here.
    m_combo.GetLBText(selected < 0 ? 0 : selected, m_firstPublic);
}

BOOL CAddNumberMappingWizardRangeMappingPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    m_firstNumber = m_wizard->m_currentNumber;
    // An empty range end means a range of one number.
    m_lastNumber = m_wizard->m_rangeEnd.IsEmpty() ? m_firstNumber : m_wizard->m_rangeEnd;
    m_combo.SetDigitsOnly(TRUE);
    Refill();
    UpdateButtons();
    ComputeLastPublicNumber(true);
    return result;
}

void CAddNumberMappingWizardRangeMappingPage::UpdateButtons()
{
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    // In PageRange mode Finish is offered even without a public number; otherwise Next waits for
    // text that is more than spaces, plus signs or the placeholder.
    if (m_wizard->m_mode == CAddNumberMappingWizard::PageRange) {
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return;
    }
    CString number = m_firstPublic;
    RemoveChar(number, L' ');
    RemoveChar(number, L'+');
    sheet->SetWizardButtons(!number.IsEmpty() && m_firstPublic != m_placeholder ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

// Works only on its arguments. For internal 100 to 104 the count is 5, so first public 4930100
// advances by 4 to 4930104, which is then normalized. The first number itself comes back, without
// spaces, when it is a SIP address or when the block cannot be counted.
CString CAddNumberMappingWizardRangeMappingPage::LastPublicNumber(CString firstPublic, const CString& firstInternal,
                                                                  const CString& lastInternal)
{
    RemoveChar(firstPublic, L' ');
    if (IsSipUri(firstPublic))
        return firstPublic;
    RemoveChar(firstPublic, L'+');
    // The range was checked on the page before: digits of one width, counted exactly once.
    int count = 0;
    if (CountNumberBlock(firstInternal, lastInternal, ACCESS_MAX_NUMBER_BLOCK, &count) != NUMBER_BLOCK_OK || firstPublic.IsEmpty())
        return firstPublic;
    CString last = firstPublic;
    if (!AddToNumberString(last, count - 1))
        return firstPublic;
    CString normalized;
    return *NormalizePhoneNumber(&normalized, last);
}

void CAddNumberMappingWizardRangeMappingPage::ComputeLastPublicNumber(bool selectionChanged)
{
    // The placeholder picked from the list is shown as the last number too, because no arithmetic
    // applies to it.
    if (selectionChanged && m_firstPublic == m_placeholder)
        m_lastPublic = m_placeholder;
    else
        m_lastPublic = LastPublicNumber(m_firstPublic, m_firstNumber, m_lastNumber);
    ShowTexts();
    UpdateButtons();
}

BOOL CAddNumberMappingWizardRangeMappingPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_NM_RANGE_PUBLIC_COMBO && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // At CBN_SELCHANGE the edit field still holds the old text, so the new choice is read from
        // the list; at CBN_EDITCHANGE the field is current.
        if (code == CBN_SELCHANGE) {
            if (const int index = m_combo.GetCurSel(); index >= 0)
                m_combo.GetLBText(index, m_firstPublic);
        } else {
            GetDlgItemText(IDC_NM_RANGE_PUBLIC_COMBO, m_firstPublic);
        }
        ComputeLastPublicNumber(code == CBN_SELCHANGE);
        return TRUE;
    }
    if (id == IDC_NM_SELECT_PUBLIC && code == BN_CLICKED) {
        CPublicNumberSelectionDlg dialog(this);
        dialog.SetListOption(FALSE);
        dialog.m_pAccess = m_wizard->m_access;
        if (dialog.DoModal() == IDOK) {
            NormalizePhoneNumber(&m_firstPublic, dialog.GetResult());
            SetDlgItemText(IDC_NM_RANGE_PUBLIC_COMBO, m_firstPublic.GetString());
            ComputeLastPublicNumber(false);
        }
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CAddNumberMappingWizardRangeMappingPage::OnKillActive()
{
    GetDlgItemText(IDC_NM_RANGE_PUBLIC_COMBO, m_firstPublic);
    return CPropertyPage::OnKillActive();
}

BOOL CAddNumberMappingWizardRangeMappingPage::OnWizardFinish()
{
    GetDlgItemText(IDC_NM_RANGE_PUBLIC_COMBO, m_firstPublic);
    ComputeLastPublicNumber(false);
    CString first = m_firstPublic;
    CString last = m_lastPublic;
    RemoveChar(first, L'+');
    RemoveChar(last, L'+');
    first.Trim();
    last.Trim();
    // A missing public number becomes the placeholder at both ends, which the loop below reads as
    // no public number. First and last are then equal, so nothing is advanced.
    if (first.IsEmpty() || last.IsEmpty() || first == m_placeholder)
        first = last = m_placeholder;
    std::vector<_InternalNumberDef>* numbers = m_wizard->m_internalNumbers;
    int count = 0;
    // The range is counted again here, and nothing is appended unless the count succeeds.
    if (m_wizard->m_mode == CAddNumberMappingWizard::PageRange && numbers &&
        CountNumberBlock(m_firstNumber, m_lastNumber, ACCESS_MAX_NUMBER_BLOCK, &count) == NUMBER_BLOCK_OK) {
        // Exactly the counted numbers: a range of public numbers advances with the internal ones,
        // one public number (a SIP address) goes to each, the placeholder to none.
        const bool advance = first != last;
        // Internal and public number step together: 100 gets 4930100, 101 gets 4930101, and so on
        // until count entries exist.
        CString internal = m_firstNumber;
        CString pub = first;
        numbers->reserve(numbers->size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            _InternalNumberDef n;
            n.Number = internal;
            n.Hide = m_wizard->GetRangeVisible() ? 0 : 1;
            n.State = NUMBER_STATE_NEW;
            n.IsFaxNumber = m_wizard->m_fax ? 1 : 0;
            if (pub != m_placeholder) {
                CString normalized;
                NormalizePhoneNumber(&normalized, pub);
                n.PublicNumbers.push_back({normalized, 0, 0, 0, NUMBER_STATE_NEW});
            }
            numbers->push_back(n);
            AddToNumberString(internal, 1);
            if (advance)
                AddToNumberString(pub, 1);
        }
    }
    return CPropertyPage::OnWizardFinish();
}
