/*
 * Exchanges the internal number range and the conference room limit, then judges them when the
 * page is saved. The record holds the limit as one integer, which DDX_RoomLimit splits into a
 * check box and an edit and joins again. DoDataExchange lets the base fill m_values first and
 * compares them with m_loaded to find what was edited. Its checks run in order, and a refusal
 * leaves through pDX->Fail(), so later checks can rely on earlier ones.
 */
#include "server/pbxserverpropinternalnumberspage.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/edit.h"

namespace {

// Ten digits can exceed a 32-bit int, so the range bounds stay text and are compared as digit
// strings.
constexpr int kNumberChars = 10;
// A freshly typed limit is at most 99999, which toInt can hold and which cannot collide with
// kNoLimit.
constexpr int kLimitChars = 5;

// Takes only the ASCII digits 0 to 9. Empty text passes, so callers that need a number test for it
// separately.
bool OnlyDigits(const CString& text)
{
    for (QChar c : text.q())
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The value's digits without leading zeros ("0" for zeros only).
CString Significant(const CString& digits)
{
    // "0042" becomes "42" and "000" becomes "0". The range check compares both bounds in this
    // form, so "0099" and "99" count as equal.
    QString text = digits.q();
    while (text.size() > 1 && text.front() == u'0') text.remove(0, 1);
    return CString(text);
}

// The limit as a check box (on: a limit) and its edit; the record keeps 0x7FFFFFFF for none.
// A held limit, as shown, stays as it is (also a negative one, shown as none).
void DDX_RoomLimit(CDataExchange* pDX, int id, int& limit)
{
    // What the held limit looks like is worked out in both directions; when saving, it is the
    // yardstick for whether the user changed anything.
    const BOOL shownOn = limit >= 0 && limit != CPBXServerPropInternalNumbersPage::kNoLimit ? TRUE : FALSE;
    CString shownText;
    if (shownOn) shownText.Format(L"%d", limit);
    BOOL on = shownOn;
    CString text = shownText;
    DDX_Check(pDX, IDC_NUMBERS_LIMIT_ON, on);
    DDX_Text(pDX, id, text);
    if (pDX->m_bSaveAndValidate) {
        text.Trim();
        // A held -3 shows as an unticked box and survives a save as -3. With 50 held, "050"
        // differs as text but is parsed to 50 again.
        if (on == shownOn && (!on || text == shownText)) return;
        limit = on && !text.IsEmpty() && OnlyDigits(text) ? text.q().toInt() : CPBXServerPropInternalNumbersPage::kNoLimit;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CPBXServerPropInternalNumbersPage, CServerSettingsPage)
ON_BN_CLICKED(IDC_NUMBERS_LIMIT_ON, &CPBXServerPropInternalNumbersPage::OnLimitClicked)
END_MESSAGE_MAP()

CPBXServerPropInternalNumbersPage::CPBXServerPropInternalNumbersPage() : CServerSettingsPage(IDD_SERVER_INTERNAL_NUMBERS)
{
    using R = ServerSettingsRecord;
    m_table.Text(IDC_NUMBERS_START, &R::NumberRangeStart, "NumberRangeStart", kNumberChars)
        .Text(IDC_NUMBERS_END, &R::NumberRangeEnd, "NumberRangeEnd", kNumberChars)
        .Field<int>(IDC_NUMBERS_LIMIT, &R::MaximumNumbersOfConferenceRooms, "MaximumNumbersOfConferenceRooms", &DDX_RoomLimit);
}

BOOL CPBXServerPropInternalNumbersPage::OnInitDialog()
{
    CServerSettingsPage::OnInitDialog();
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_NUMBERS_LIMIT))) edit->SetLimitText(kLimitChars);
    // Runs after the base call, because it reads the check box that call has filled.
    EnableLimit();
    return TRUE;
}

void CPBXServerPropInternalNumbersPage::EnableLimit()
{
    const bool on = IsDlgButtonChecked(IDC_NUMBERS_LIMIT_ON) == BST_CHECKED;
    for (int id : {IDC_NUMBERS_LIMIT_LABEL, IDC_NUMBERS_LIMIT})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

void CPBXServerPropInternalNumbersPage::OnLimitClicked()
{
    EnableLimit();
    SetModified(TRUE);
}

void CPBXServerPropInternalNumbersPage::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) return;
    // The checks judge what the administrator typed; a held range or limit is kept as it is.
    ServerSettingsRecord& v = m_values;
    const ServerSettingsRecord& was = m_loaded;
    // Edits are detected before trimming, so a held bound with spaces around it is not altered,
    // while a typed one loses them.
    const bool startEdited = v.NumberRangeStart != was.NumberRangeStart;
    const bool endEdited = v.NumberRangeEnd != was.NumberRangeEnd;
    if (startEdited) v.NumberRangeStart.Trim();
    if (endEdited) v.NumberRangeEnd.Trim();
    const bool limitEdited = v.MaximumNumbersOfConferenceRooms != was.MaximumNumbersOfConferenceRooms;
    // DDX_RoomLimit has already turned empty or non-digit text into kNoLimit, so the raw text is
    // read again to tell a bad entry from no limit.
    CString limit;
    GetDlgItemText(IDC_NUMBERS_LIMIT, limit);
    limit.Trim();
    const bool limitOn = IsDlgButtonChecked(IDC_NUMBERS_LIMIT_ON) == BST_CHECKED;
    // Fail throws in MFC, so nothing after a call to refuse runs; the message, focus and selection
    // have to come before it.
    const auto refuse = [&](int id, UINT captionId, UINT textId) {
        CMsgBox(GetSafeHwnd()).ShowError(captionId, textId);
        pDX->PrepareEditCtrl(id);
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) {
            edit->SetFocus();
            edit->SetSel(0, -1);
        }
        pDX->Fail();
    };
    if (startEdited && (v.NumberRangeStart.IsEmpty() || !OnlyDigits(v.NumberRangeStart)))
        refuse(IDC_NUMBERS_START, IDS_NUMBERS_CAPTION, IDS_NUMBERS_DIGITS_ONLY);
    if (endEdited && (v.NumberRangeEnd.IsEmpty() || !OnlyDigits(v.NumberRangeEnd)))
        refuse(IDC_NUMBERS_END, IDS_NUMBERS_CAPTION, IDS_NUMBERS_DIGITS_ONLY);
    if (!OnlyDigits(limit)) refuse(IDC_NUMBERS_LIMIT, IDS_NUMBERS_CAPTION, IDS_NUMBERS_DIGITS_ONLY);
    // A range end none is held for bounds nothing yet.
    if ((startEdited || endEdited) && !v.NumberRangeStart.IsEmpty() && !v.NumberRangeEnd.IsEmpty() &&
        CompareDigitStrings(Significant(v.NumberRangeStart), Significant(v.NumberRangeEnd)) > 0)
        refuse(IDC_NUMBERS_START, IDS_NUMBERS_CAPTION, IDS_NUMBERS_END_BELOW_START);
    if (!limitOn) return;
    // Must precede the limitEdited test: ticking the box on a record without a limit and leaving
    // the edit empty still gives kNoLimit, which counts as unedited.
    if (limit.IsEmpty()) refuse(IDC_NUMBERS_LIMIT, IDS_NUMBERS_CAPTION, IDS_NUMBERS_LIMIT_EMPTY);
    if (!limitEdited || !m_access || v.MaximumNumbersOfConferenceRooms == kNoLimit) return;
    // The store is asked only for a changed limit. With 12 rooms in place, 12 is accepted and 11
    // is refused.
    const int rooms = m_access->GetNumberOfConferenceRooms();
    if (rooms < 0) {
        // The rooms could not be counted: the limit is not taken unchecked.
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_NUMBERS_ROOMS_CAPTION, m_access->GetLastErrorText());
        pDX->PrepareEditCtrl(IDC_NUMBERS_LIMIT);
        pDX->Fail();
    }
    if (v.MaximumNumbersOfConferenceRooms < rooms)
        refuse(IDC_NUMBERS_LIMIT, IDS_NUMBERS_ROOMS_CAPTION, IDS_NUMBERS_LIMIT_BELOW_ROOMS);
}
