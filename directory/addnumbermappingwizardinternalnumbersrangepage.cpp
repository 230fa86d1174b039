/*
 * Takes the first and last internal number of a range and lets Next through once they form a block
 * of acceptable size. OnCommand keeps the members and the Next button in step with the edits.
 * OnWizardNext trims both numbers, has CountNumberBlock judge them against RangeLimit and then
 * hands both ends to the wizard. Whether single numbers are already in use is not looked up here.
 */
#include "directory/addnumbermappingwizardinternalnumbersrangepage.h"

#include "console/msgbox.h"
#include "console/util/longint.h"
#include "console/util/numberstring.h"
#include "directory/addnumbermappingwizard.h"
#include "console/consoleids.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

namespace {
constexpr int kNumberChars = 10;
} // namespace

CAddNumberMappingWizardInternalNumbersRangePage::CAddNumberMappingWizardInternalNumbersRangePage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_RANGE, 0, IDS_NM_RANGE_TITLE, IDS_NM_RANGE_SUBTITLE), m_wizard(wizard)
{
}

void CAddNumberMappingWizardInternalNumbersRangePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NM_NUMBER, m_first);
    DDX_Text(pDX, IDC_NM_LAST_NUMBER, m_last);
    DDX_Check(pDX, IDC_NM_VISIBLE, m_visible);
}

BOOL CAddNumberMappingWizardInternalNumbersRangePage::OnInitDialog()
{
    if (m_wizard->m_fax)
        m_visible = 0;
    CPropertyPage::OnInitDialog();
    for (int id : {IDC_NM_NUMBER, IDC_NM_LAST_NUMBER})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, kNumberChars);
    if (CWnd* visible = GetDlgItem(IDC_NM_VISIBLE))
        visible->EnableWindow(!m_wizard->m_fax);
    return TRUE;
}

BOOL CAddNumberMappingWizardInternalNumbersRangePage::OnSetActive()
{
    if (m_activated)
        UpdateData(FALSE);
    m_activated = true;
    UpdateButtons();
    return CPropertyPage::OnSetActive();
}

BOOL CAddNumberMappingWizardInternalNumbersRangePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if ((id == IDC_NM_NUMBER || id == IDC_NM_LAST_NUMBER) && HIWORD(wParam) == EN_CHANGE) {
        // While Next shows the trimmed numbers, reading them back would undo the trimming of the other.
        if (m_showingTrimmed)
            return TRUE;
        UpdateData(TRUE);
        UpdateButtons();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CAddNumberMappingWizardInternalNumbersRangePage::UpdateButtons()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(m_first.IsEmpty() ? 0 : PSWIZB_NEXT);
}

void CAddNumberMappingWizardInternalNumbersRangePage::Refuse(UINT textId, int control, int insert)
{
    CString format, text;
    format.LoadString(textId);
    text.FormatMessage(format, insert);
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_INPUT_ERROR, text);
    if (CWnd* edit = GetDlgItem(control)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

int CAddNumberMappingWizardInternalNumbersRangePage::RangeLimit() const
{
    int limit = ACCESS_MAX_NUMBER_BLOCK;
    if (CAccessCDS* access = m_wizard->m_access) {
        ServerSettingsRecord settings;
        access->GetServerConfiguration(&settings, FALSE);
        if (!settings.NumberRangeStart.IsEmpty() && !settings.NumberRangeEnd.IsEmpty()) {
            // The bounds are subtracted as CLongInt because a number such as 9999999999 does not
            // fit 32 bits. A range of 100 to 149 gives a span of 49 and so a limit of 50, both
            // ends counted.
            const CLongInt span = CLongInt(settings.NumberRangeEnd.GetString(), 10) - CLongInt(settings.NumberRangeStart.GetString(), 10);
            // Reversed bounds give a negative span and leave the store's limit in force. Comparing
            // before narrowing ensures that the low 32 bits hold the whole span.
            if (!span.IsNegative() && span.Compare(CLongInt(limit - 1)) < 0)
                limit = int(span.GetLow32()) + 1;
        }
    }
    return limit;
}

LRESULT CAddNumberMappingWizardInternalNumbersRangePage::OnWizardNext()
{
    UpdateData(TRUE);
    m_first.Trim();
    m_last.Trim();
    m_showingTrimmed = true;
    UpdateData(FALSE);
    m_showingTrimmed = false;
    // An empty last number means a range of one. Just this local copy is filled in; the wizard
    // gets the empty m_last, and GetRangeInput reads that as the first number.
    const CString last = m_last.IsEmpty() ? m_first : m_last;
    const int limit = RangeLimit();
    int count = 0;
    switch (CountNumberBlock(m_first, last, limit, &count)) {
    case NUMBER_BLOCK_OK:
        break;
    case NUMBER_BLOCK_NOT_DIGITS:
        // The result does not tell which end is at fault, so the first number is tried alone as a
        // block of one. For 200 and 21x it passes and the focus goes to the last field; for 20x
        // and 210 it fails and the focus goes to the first.
        Refuse(IDS_NM_RANGE_NOT_DIGITS, CountNumberBlock(m_first, m_first, 1, nullptr) == NUMBER_BLOCK_OK ? IDC_NM_LAST_NUMBER : IDC_NM_NUMBER);
        return IDD_NUMBER_MAPPING_RANGE;
    case NUMBER_BLOCK_WIDTHS_DIFFER:
        Refuse(IDS_NUMBER_BLOCK_WIDTHS_DIFFER, IDC_NM_LAST_NUMBER);
        return IDD_NUMBER_MAPPING_RANGE;
    case NUMBER_BLOCK_DESCENDING:
        Refuse(IDS_NM_RANGE_DESCENDING, IDC_NM_NUMBER);
        return IDD_NUMBER_MAPPING_RANGE;
    case NUMBER_BLOCK_TOO_LARGE:
        Refuse(IDS_NUMBER_BLOCK_TOO_LARGE, IDC_NM_LAST_NUMBER, limit);
        return IDD_NUMBER_MAPPING_RANGE;
    }
    // The return value names the page to show, so the page's own id keeps the wizard here, after a
    // No just as after a refusal above.
    if (count > NM_ASK_ABOVE_NUMBERS) {
        CString format, text;
        format.LoadString(IDS_NM_RANGE_ASK_MANY);
        text.FormatMessage(format, count);
        if (!CMsgBox(GetSafeHwnd()).AskYesNoIdText(IDS_NM_CHECK_CAPTION, text, TRUE))
            return IDD_NUMBER_MAPPING_RANGE;
    }
    m_wizard->m_currentNumber = m_first;
    m_wizard->m_rangeEnd = m_last;
    return CPropertyPage::OnWizardNext();
}
