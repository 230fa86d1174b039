/*
 * Builds a public number from a list of ranges. OnInitDialog loads the ranges into m_ranges and
 * gives each row its index there as item data, which is how a selected row finds its range again.
 * A click or an arrow key runs ChooseRange, which sets the head, the extension field and the OK
 * button; typing an extension only decides OK anew through UpdateOk. OnOK checks the extension
 * once more and joins head and extension into m_strResult.
 */
#include "console/controls/publicnumberselectiondlg.h"

#include "console/controls/controlsids.h"
#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"

namespace {
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_DOWN = 0x28;

CString withoutBlanks(CString text)
{
    RemoveChar(text, L' ');
    return text;
}

// An empty text is not a number here, so IsExtensionInRange refuses an empty extension or tail.
bool allDigits(const CString& text)
{
    for (QChar c : text.q())
        if (c < u'0' || c > u'9')
            return false;
    return !text.IsEmpty();
}
} // namespace

BEGIN_MESSAGE_MAP(CPublicNumberSelectionDlg, CDialog)
ON_NOTIFY(NM_CLICK, IDC_NUMBER_RANGES, &CPublicNumberSelectionDlg::OnClickRanges)
ON_NOTIFY(LVN_KEYDOWN, IDC_NUMBER_RANGES, &CPublicNumberSelectionDlg::OnKeyDownRanges)
ON_EN_CHANGE(IDC_NUMBER_EXTENSION, &CPublicNumberSelectionDlg::OnChangeExtension)
END_MESSAGE_MAP()

CPublicNumberSelectionDlg::CPublicNumberSelectionDlg(CWnd* parent) : CDialog(IDD_PUBLIC_NUMBER_SELECTION, parent) {}

void CPublicNumberSelectionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NUMBER_RANGES, m_ctlRanges);
    DDX_Control(pDX, IDC_NUMBER_EXTENSION, m_ctlExtension);
    DDX_Text(pDX, IDC_NUMBER_HEAD, m_strHead);
    DDX_Text(pDX, IDC_NUMBER_EXTENSION, m_strExtension);
}

// Country code 49, area 711, head 5 and tails 00 to 99 give "+497115 (00 - 99)"; equal tails mean
// one number and are simply appended. An unknown type gives an empty text.
CString CPublicNumberSelectionDlg::RangeText(const NumberRangeRecord& range)
{
    if (range.NumberType == NUMBER_RANGE_SIP)
        return L"sip:" + range.HeadNumber + range.Realm;
    if (range.NumberType != NUMBER_RANGE_TELEPHONE)
        return CString();
    CString text = L"+" + range.CountryCode + range.AreaCode + range.HeadNumber;
    if (range.TailNumberStart != range.TailNumberEnd)
        text += L" (" + range.TailNumberStart + L" - " + range.TailNumberEnd + L")";
    else
        text += range.TailNumberStart;
    return text;
}

BOOL CPublicNumberSelectionDlg::IsExtensionInRange(const NumberRangeRecord& range, const CString& extension)
{
    const CString tail = withoutBlanks(extension);
    const CString start = withoutBlanks(range.TailNumberStart);
    const CString end = withoutBlanks(range.TailNumberEnd);
    if (!allDigits(tail) || !allDigits(start) || !allDigits(end))
        return FALSE;
    // The range's numbers are written with leading zeros to the width of its first tail (a number
    // with more digits is written whole): only the tail written that way is one of its numbers.
    int digits = tail.GetLength();
    // Counts the digits without leading zeros but keeps the last one, so "000" counts as 1.
    for (int i = 0; i + 1 < tail.GetLength() && tail[i] == L'0'; ++i)
        --digits;
    // With tails 00 to 150, "05" (width 2) and "120" (3 digits) pass this test, while "5" is too
    // short and "005" too long.
    if (tail.GetLength() != std::max(start.GetLength(), digits))
        return FALSE;
    return CompareDigitStrings(tail, start) >= 0 && CompareDigitStrings(tail, end) <= 0 ? TRUE : FALSE;
}

BOOL CPublicNumberSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The extension and OK stay off until ChooseRange has a row to judge.
    m_ctlExtension.EnableWindow(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    m_ctlRanges.SetExtendedStyle(m_ctlRanges.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_ctlRanges.ModifyStyle(0, LVS_SINGLESEL);
    RECT client;
    m_ctlRanges.GetClientRect(&client);
    const int width = client.right - client.left;
    CString title;
    title.LoadString(IDS_COLUMN_TRUNK);
    m_ctlRanges.InsertColumn(0, title.GetString(), LVCFMT_LEFT, width / 3);
    title.LoadString(IDS_COLUMN_NUMBER_RANGE);
    // The columns take a third and seven twelfths of the width: of 360, 120 and 210 are used and
    // 30 stay free.
    m_ctlRanges.InsertColumn(1, title.GetString(), LVCFMT_LEFT, width / 12 * 7);

    m_ranges.clear();
    if (m_pAccess) {
        std::vector<CString> trunks;
        if (!m_pAccess->GetNumberRanges(m_ranges, &trunks, m_bWithSip))
            m_ranges.clear();
        // The names run parallel to the ranges; with differing counts the index could overrun
        // trunks, so the trunk column stays empty.
        const bool namesMatch = trunks.size() == m_ranges.size();
        m_ctlRanges.SetItemCount(static_cast<int>(m_ranges.size()));
        for (std::size_t i = 0; i < m_ranges.size(); ++i) {
            const int row = m_ctlRanges.InsertItem(m_ctlRanges.GetItemCount(), L"");
            if (namesMatch)
                m_ctlRanges.SetItemText(row, 0, trunks[i].GetString());
            m_ctlRanges.SetItemText(row, 1, RangeText(m_ranges[i]).GetString());
            m_ctlRanges.SetItemData(row, static_cast<DWORD_PTR>(i));
        }
    }
    UpdateData(FALSE);
    return TRUE;
}

// The pointer leads into m_ranges and holds only while that vector is unchanged; it is null
// without a selection.
const NumberRangeRecord* CPublicNumberSelectionDlg::SelectedRange() const
{
    const int row = m_ctlRanges.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return nullptr;
    const auto index = static_cast<std::size_t>(m_ctlRanges.GetItemData(row));
    return index < m_ranges.size() ? &m_ranges[index] : nullptr;
}

void CPublicNumberSelectionDlg::UpdateOk()
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    const NumberRangeRecord* range = SelectedRange();
    // A single number needs no extension, and asking IsExtensionInRange would refuse the empty
    // one.
    BOOL enable = FALSE;
    if (range && range->NumberType == NUMBER_RANGE_SIP)
        enable = TRUE;
    else if (range && range->NumberType == NUMBER_RANGE_TELEPHONE)
        enable = range->TailNumberStart == range->TailNumberEnd ? TRUE : IsExtensionInRange(*range, m_strExtension);
    ok->EnableWindow(enable);
}

void CPublicNumberSelectionDlg::ChooseRange()
{
    // Takes the typed extension first, since the UpdateData(FALSE) at the end writes the member
    // back to the field.
    UpdateData(TRUE);
    int row = m_ctlRanges.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        m_nKeyStep = 0;
        return;
    }
    // The key notification arrives before the list moves its selection, so the step points at the
    // coming row: Down on row 2 gives 3, and at either end of the list the row stays.
    row = std::clamp(row + m_nKeyStep, 0, m_ctlRanges.GetItemCount() - 1);
    // Used up at once, or the next click would be off by a row.
    m_nKeyStep = 0;
    const auto index = static_cast<std::size_t>(m_ctlRanges.GetItemData(row));
    const NumberRangeRecord* range = index < m_ranges.size() ? &m_ranges[index] : nullptr;
    CWnd* ok = GetDlgItem(IDOK);
    BOOL enableOk = FALSE;
    if (range && range->NumberType == NUMBER_RANGE_SIP) {
        m_strHead = L"sip:" + range->HeadNumber + range->Realm;
        m_strExtension.Empty();
        m_ctlExtension.EnableWindow(FALSE);
        enableOk = TRUE;
    } else if (range && range->NumberType == NUMBER_RANGE_TELEPHONE) {
        NormalizePhoneNumber(&m_strHead, range->CountryCode + range->AreaCode + range->HeadNumber);
        if (m_strHead.IsEmpty())
            m_strHead = L"+";
        if (range->TailNumberStart != range->TailNumberEnd) {
            m_ctlExtension.EnableWindow(TRUE);
            enableOk = IsExtensionInRange(*range, m_strExtension);
        } else {
            m_ctlExtension.EnableWindow(FALSE);
            enableOk = TRUE;
            // The whole number goes into the head, so OnOK has nothing to append.
            m_strExtension.Empty();
            m_strHead += range->TailNumberStart;
        }
    } else {
        // No range of a known type: the fields are cleared and OK stays off.
        m_strHead.Empty();
        m_strExtension.Empty();
        m_ctlExtension.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
    if (ok)
        ok->EnableWindow(enableOk);
}

void CPublicNumberSelectionDlg::OnClickRanges(NMHDR*, LRESULT* result)
{
    ChooseRange();
    if (result)
        *result = 0;
}

void CPublicNumberSelectionDlg::OnKeyDownRanges(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    if (key && (key->wVKey == VK_UP || key->wVKey == VK_DOWN)) {
        m_nKeyStep = key->wVKey == VK_UP ? -1 : 1;
        ChooseRange();
    }
    if (result)
        *result = 0;
}

void CPublicNumberSelectionDlg::OnChangeExtension()
{
    // UpdateOk reads m_strExtension, so the member must be refreshed first.
    UpdateData(TRUE);
    UpdateOk();
}

void CPublicNumberSelectionDlg::OnOK()
{
    UpdateData(TRUE);
    const NumberRangeRecord* range = SelectedRange();
    // Only a number the chosen range holds is handed back.
    if (range && range->NumberType == NUMBER_RANGE_TELEPHONE && range->TailNumberStart != range->TailNumberEnd
        && !IsExtensionInRange(*range, m_strExtension))
        return;
    // Blanks typed within the extension, as in "1 2", are accepted by the range check but left out
    // of the result.
    m_strResult = m_strHead + withoutBlanks(m_strExtension);
    CDialog::OnOK();
}
