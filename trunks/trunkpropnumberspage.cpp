/*
 * Shows and edits a trunk's public number ranges and the choice of what happens to a called number
 * outside them. LoadFromRecord sets two flags, analogue and DDI mode: AskRange picks one of three
 * dialogs by them, and DDI mode also decides how a range is written in the list. The base class
 * keeps the ranges and the list control and calls back into RowTexts, ColumnTitles and AskRange.
 */
#include "trunks/trunkpropnumberspage.h"

#include "trunks/addanaloguenumberdlg.h"
#include "trunks/addddinumbersrangedlg.h"
#include "trunks/addmsnnumbersrangedlg.h"
#include "trunks/trunkids.h"

namespace {
constexpr int kCallingNumberBehaviour = 2;
// Behaviours 0 to 3 have a radio button each; a stored value outside them cannot be shown.
constexpr int kBehaviours = 4;
} // namespace

CTrunkPropNumbersPage::CTrunkPropNumbersPage()
    : CTrunkRangesPage(IDD_TRUNK_NUMBERS, NUMBER_RANGE_TELEPHONE,
                       {IDC_TRUNK_RANGES, IDC_TRUNK_RANGE_ADD, IDC_TRUNK_RANGE_EDIT, IDC_TRUNK_RANGE_DELETE})
{
    m_table.Radio(IDC_TRUNK_BEHAVIOUR_0, &TrunkRecord::NonMatchingNumberBehavior, "NonMatchingNumberBehavior")
        .Text(IDC_TRUNK_CALLING_NUMBER, &TrunkRecord::NonMatchingNumberCallingNumber, "NonMatchingNumberCallingNumber");
}

void CTrunkPropNumbersPage::LoadFromRecord(const TrunkRecord& record, CAccessCDS* access)
{
    m_ddiMode = record.IsExtension;
    m_analogue = record.PortBundleType == TRUNK_KIND_ANALOG;
    TrunkRecord shown = record;
    // A value such as -1 or 7 is shown as behaviour 0. Only the copy is corrected, so the caller's
    // record keeps its value until a save.
    if (shown.NonMatchingNumberBehavior < 0 || shown.NonMatchingNumberBehavior >= kBehaviours)
        shown.NonMatchingNumberBehavior = 0;
    // The number's edit is enabled for behaviour 2 alone, so a number stored with another
    // behaviour is not shown in it.
    if (shown.NonMatchingNumberBehavior != kCallingNumberBehaviour)
        shown.NonMatchingNumberCallingNumber.Empty();
    Load(shown);
    LoadRanges(record, access);
}

bool CTrunkPropNumbersPage::SaveToRecord(TrunkRecord& record)
{
    if (!Save(record))
        return false;
    // This assigns and does not append: ranges of the other number type leave the record too. The
    // URIs page must therefore save after this page, or its ranges would be lost.
    record.NumberRanges = m_ranges;
    return true;
}

BOOL CTrunkPropNumbersPage::OnInitDialog()
{
    const BOOL result = CTrunkRangesPage::OnInitDialog();
    // Reads the checked radio button, so it has to follow the base call that fills the controls.
    EnableCallingNumber();
    return result;
}

void CTrunkPropNumbersPage::EnableCallingNumber()
{
    // With no button checked the call returns 0, the difference below matches no behaviour and the
    // edit is disabled. The subtraction needs the button IDs to be consecutive.
    const int checked = GetCheckedRadioButton(IDC_TRUNK_BEHAVIOUR_0, IDC_TRUNK_BEHAVIOUR_3);
    if (CWnd* edit = GetDlgItem(IDC_TRUNK_CALLING_NUMBER))
        edit->EnableWindow(checked - IDC_TRUNK_BEHAVIOUR_0 == kCallingNumberBehaviour);
}

BOOL CTrunkPropNumbersPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CTrunkRangesPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_TRUNK_BEHAVIOUR_0 && id <= IDC_TRUNK_BEHAVIOUR_3)
        EnableCallingNumber();
    return handled;
}

// In DDI mode head 5550 with tails 10 and 19 gives "5550" and "10-19"; an empty end, or one equal
// to the start, gives just "10".
std::array<CString, 4> CTrunkPropNumbersPage::NumberRowTexts(const NumberRangeRecord& r, bool ddiMode)
{
    std::array<CString, 4> texts{r.CountryCode, r.AreaCode, CString(), CString()};
    if (ddiMode) {
        texts[2] = r.HeadNumber;
        texts[3] = r.TailNumberStart;
        if (!r.TailNumberEnd.IsEmpty() && r.TailNumberEnd != r.TailNumberStart)
            texts[3] += L"-" + r.TailNumberEnd;
        return texts;
    }
    // Outside DDI mode the same range becomes "555010-555019" in the third column, and the fourth
    // stays empty.
    const CString first = r.HeadNumber + r.TailNumberStart;
    // An empty end must stay empty: with the head put before it, the row would read "555010-5550".
    CString last = r.TailNumberEnd.IsEmpty() ? CString() : r.HeadNumber + r.TailNumberEnd;
    if (last == first)
        last.Empty();
    texts[2] = last.IsEmpty() ? first : first + L"-" + last;
    return texts;
}

std::vector<CString> CTrunkPropNumbersPage::RowTexts(const NumberRangeRecord& range) const
{
    const std::array<CString, 4> texts = NumberRowTexts(range, m_ddiMode);
    return {texts.begin(), texts.end()};
}

std::vector<UINT> CTrunkPropNumbersPage::ColumnTitles() const
{
    return {IDS_COLUMN_COUNTRY_CODE, IDS_COLUMN_AREA_CODE, IDS_COLUMN_RANGE_NUMBER, IDS_COLUMN_RANGE_EXTENSIONS};
}

// A cancelled dialog returns false with *out and *unchanged untouched. Fields that a dialog does
// not offer stay as the caller passed them in *out.
bool CTrunkPropNumbersPage::AskRange(const NumberRangeRecord* preset, NumberRangeRecord* out, bool* unchanged)
{
    // Tested first, so the analogue dialog wins if both flags are set.
    if (m_analogue) {
        CAddAnalogueNumberDlg dialog(this);
        if (preset) {
            dialog.m_countryCode = preset->CountryCode;
            dialog.m_areaCode = preset->AreaCode;
            dialog.m_number = preset->TailNumberStart;
        }
        // Taken after the preset is filled in and before the dialog runs, so the comparison shows
        // whether the user altered a value.
        const CString was[] = {dialog.m_countryCode, dialog.m_areaCode, dialog.m_number};
        if (dialog.DoModal() != IDOK)
            return false;
        *unchanged = was[0] == dialog.m_countryCode && was[1] == dialog.m_areaCode && was[2] == dialog.m_number;
        out->CountryCode = dialog.m_countryCode;
        out->AreaCode = dialog.m_areaCode;
        out->TailNumberStart = dialog.m_number;
        // A single number is kept as a range whose start and end are equal.
        out->TailNumberEnd = dialog.m_number;
        return true;
    }
    if (m_ddiMode) {
        CAddDdiNumbersRangeDlg dialog(this);
        if (preset) {
            dialog.m_countryCode = preset->CountryCode;
            dialog.m_areaCode = preset->AreaCode;
            dialog.m_headNumber = preset->HeadNumber;
            dialog.m_rangeStart = preset->TailNumberStart;
            dialog.m_rangeEnd = preset->TailNumberEnd;
        }
        const CString was[] = {dialog.m_countryCode, dialog.m_areaCode, dialog.m_headNumber, dialog.m_rangeStart, dialog.m_rangeEnd};
        if (dialog.DoModal() != IDOK)
            return false;
        *unchanged = was[0] == dialog.m_countryCode && was[1] == dialog.m_areaCode && was[2] == dialog.m_headNumber &&
                     was[3] == dialog.m_rangeStart && was[4] == dialog.m_rangeEnd;
        out->CountryCode = dialog.m_countryCode;
        out->AreaCode = dialog.m_areaCode;
        out->HeadNumber = dialog.m_headNumber;
        out->TailNumberStart = dialog.m_rangeStart;
        // An end left empty closes the range at its start: 10 and nothing is kept as 10 to 10,
        // which the row shows as "10".
        out->TailNumberEnd = dialog.m_rangeEnd.IsEmpty() ? dialog.m_rangeStart : dialog.m_rangeEnd;
        return true;
    }
    CAddMsnNumbersRangeDlg dialog(this);
    if (preset) {
        // The first and last number as the row shows them.
        const QStringList shown = NumberRowTexts(*preset, false)[2].q().split(u'-');
        dialog.m_countryCode = preset->CountryCode;
        dialog.m_areaCode = preset->AreaCode;
        dialog.m_firstNumber = CString(shown.value(0));
        dialog.m_lastNumber = CString(shown.value(1));
    }
    const CString was[] = {dialog.m_countryCode, dialog.m_areaCode, dialog.m_firstNumber, dialog.m_lastNumber};
    if (dialog.DoModal() != IDOK)
        return false;
    *unchanged = was[0] == dialog.m_countryCode && was[1] == dialog.m_areaCode && was[2] == dialog.m_firstNumber &&
                 was[3] == dialog.m_lastNumber;
    out->CountryCode = dialog.m_countryCode;
    out->AreaCode = dialog.m_areaCode;
    // The whole numbers go into the tails and the head is not written: 5550 with 10 and 19 comes
    // back as 555010 and 555019, which gives the same row text.
    out->TailNumberStart = dialog.m_firstNumber;
    out->TailNumberEnd = dialog.m_lastNumber.IsEmpty() ? dialog.m_firstNumber : dialog.m_lastNumber;
    return true;
}
