/*
 * Turns a routing record's time slices into seven day boxes and one time window, and back.
 * Initialise asks CanShow whether the slices fit that form and loads the page values that ValuesOf
 * makes of them; Store writes back what SlicesOf builds. m_shown and m_initialised decide whether
 * Store touches the record at all, so Initialise has to run before the dialog opens and Store
 * after it.
 */
#include "trunks/routingrecordpropertiestimelyconditions.h"

#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "trunks/routingrules.h"
#include "trunks/trunkids.h"

#include <set>

namespace {

// Pointers to members let loops reach a day's value by its number. The order must stay day 0 to 6,
// because slices carry that number in DayOfWeek.
int RoutingTimeValues::*const kDays[kRoutingDaysPerWeek] = {&RoutingTimeValues::Day0, &RoutingTimeValues::Day1,
                                                            &RoutingTimeValues::Day2, &RoutingTimeValues::Day3,
                                                            &RoutingTimeValues::Day4, &RoutingTimeValues::Day5,
                                                            &RoutingTimeValues::Day6};

// The window's end: 00:00 ends the day.
int EndMinute(const QDateTime& end)
{
    // A window from 18:00 to 00:00 thus runs from 1080 to 1440, so its end still compares as later
    // than its start.
    const int minute = TimeToMinuteOfDay(end);
    return minute == 0 ? kRoutingMinutesPerDay : minute;
}

// Same order as kDays: the constructor pairs both with one control by index.
const char* const kDayNames[kRoutingDaysPerWeek] = {"Day0", "Day1", "Day2", "Day3", "Day4", "Day5", "Day6"};

} // namespace

CRoutingRecordPropertiesTimelyConditions::CRoutingRecordPropertiesTimelyConditions()
    : CRecordPage<RoutingTimeValues>(IDD_ROUTING_TIME)
{
    m_table.Check(IDC_ROUTING_DAYS_CHECK, &RoutingTimeValues::DaysCheck, "DaysCheck");
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        m_table.Check(IDC_ROUTING_DAY[day], kDays[day], kDayNames[day]);
    m_table.Check(IDC_ROUTING_WINDOW_CHECK, &RoutingTimeValues::WindowCheck, "WindowCheck")
        .Field<QDateTime>(IDC_ROUTING_START, &RoutingTimeValues::Start, "Start", &DDX_RoutingTime)
        .Field<QDateTime>(IDC_ROUTING_END, &RoutingTimeValues::End, "End", &DDX_RoutingTime);
}

// An empty list passes. Two slices for days 1 and 2, both 480 to 1020, pass too; if the second
// ended at 1080, one window could not stand for both.
bool CRoutingRecordPropertiesTimelyConditions::CanShow(const std::list<TimeSliceRecord>& slices)
{
    std::set<int> days;
    for (const TimeSliceRecord& s : slices) {
        // insert reports false in its second part when the day is already in the set, which
        // catches a repeated day.
        if (s.DayOfWeek < 0 || s.DayOfWeek >= kRoutingDaysPerWeek || !days.insert(s.DayOfWeek).second)
            return false;
        if (s.StartMinOfDay != slices.front().StartMinOfDay || s.EndMinOfDay != slices.front().EndMinOfDay)
            return false;
    }
    return true;
}

RoutingTimeValues CRoutingRecordPropertiesTimelyConditions::ValuesOf(const std::list<TimeSliceRecord>& slices)
{
    RoutingTimeValues v;
    for (const TimeSliceRecord& s : slices)
        if (s.DayOfWeek >= 0 && s.DayOfWeek < kRoutingDaysPerWeek)
            v.*kDays[s.DayOfWeek] = 1;
    // Counting is enough for slices that CanShow accepts: their days are valid and distinct, so
    // seven slices mean the whole week and no day limit.
    v.DaysCheck = slices.size() == static_cast<size_t>(kRoutingDaysPerWeek) ? 0 : 1;
    if (!slices.empty()) {
        const TimeSliceRecord& first = slices.front();
        // The window box stays clear just for a whole day, whose end may be held as 1440 or as 0.
        v.WindowCheck = first.StartMinOfDay == 0 && (first.EndMinOfDay == kRoutingMinutesPerDay || first.EndMinOfDay == 0) ? 0 : 1;
        v.Start = MinuteOfDayToTime(first.StartMinOfDay);
        // An end of 1440 becomes 00:00 here; EndMinute turns it back into 1440 on the way out.
        v.End = MinuteOfDayToTime(first.EndMinOfDay);
    } else {
        v.Start = MinuteOfDayToTime(0);
        v.End = MinuteOfDayToTime(0);
    }
    return v;
}

std::list<TimeSliceRecord> CRoutingRecordPropertiesTimelyConditions::SlicesOf(const RoutingTimeValues& v, int routedNumberId)
{
    std::list<TimeSliceRecord> slices;
    // The times count only while the window box is ticked. Days 0 and 2 with 08:00 to 17:00 give
    // two slices, each from 480 to 1020; without the window they run from 0 to 1440.
    const int start = v.WindowCheck ? TimeToMinuteOfDay(v.Start) : 0;
    const int end = v.WindowCheck ? EndMinute(v.End) : kRoutingMinutesPerDay;
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        if (!v.DaysCheck || v.*kDays[day])
            slices.push_back(TimeSliceRecord{0, routedNumberId, day, start, end});
    return slices;
}

void CRoutingRecordPropertiesTimelyConditions::Initialise(const RoutingRecord* record, CAccessCDS* access)
{
    m_access = access;
    // Store does nothing until OnInitDialog sets this again, so a page that was not opened leaves
    // the slices alone.
    m_initialised = false;
    m_shown = !record || CanShow(record->TimeSlices);
    // Slices that do not fit load the same values as an empty list, not a partial picture of
    // themselves.
    Load(record && m_shown ? ValuesOf(record->TimeSlices) : ValuesOf({}));
}

void CRoutingRecordPropertiesTimelyConditions::Store(RoutingRecord* record) const
{
    if (!record || !m_initialised)
        return;
    if (!m_shown && ChangedMembers().empty())
        return;
    // The whole list is replaced, and each new slice takes its owner's ID from the record.
    record->TimeSlices = SlicesOf(Values(), record->RoutedNumbersEntryID);
}

BOOL CRoutingRecordPropertiesTimelyConditions::OnInitDialog()
{
    // Hours and minutes as the routing table shows them.
    for (int id : {IDC_ROUTING_START, IDC_ROUTING_END})
        if (auto* field = qobject_cast<QmfcDateTime*>(GetDlgItemWidget(id)))
            field->setCustomFormat(RoutingTimeFormat());
    const BOOL result = CRecordPage<RoutingTimeValues>::OnInitDialog();
    if (CWnd* note = GetDlgItem(IDC_ROUTING_TIME_NOTE)) {
        CString text;
        if (!m_shown)
            text.LoadString(IDS_ROUTING_TIMES_UNSHOWN);
        note->SetWindowText(text);
        note->ShowWindow(m_shown ? SW_HIDE : SW_SHOW);
    }
    // Reads the ticks from the controls, so it has to follow the base class's set-up of the
    // dialog.
    ApplyEnableRule();
    m_initialised = true;
    return result;
}

void CRoutingRecordPropertiesTimelyConditions::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<RoutingTimeValues>::DoDataExchange(pDX);
    const RoutingTimeValues& v = Values();
    // The base exchange has run by now, so Values() holds the new input. 17:00 to 08:00 gives 480
    // <= 1020 and is refused; 17:00 to 00:00 gives 1440 and passes.
    if (pDX->m_bSaveAndValidate && v.WindowCheck && EndMinute(v.End) <= TimeToMinuteOfDay(v.Start)) {
        pDX->PrepareCtrl(IDC_ROUTING_END);
        ::MessageBox(GetSafeHwnd(), LoadText(IDS_EMPTY_TIME_WINDOW), LoadText(IDS_ROUTING_WARNING_CAPTION),
                     MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
}

BOOL CRoutingRecordPropertiesTimelyConditions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<RoutingTimeValues>::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_ROUTING_DAYS_CHECK) {
        // Ticking or clearing the days box sets all seven days, so a new limit starts from the
        // full week and days are then taken away.
        for (int day : IDC_ROUTING_DAY)
            CheckDlgButton(day, 1);
    }
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_ROUTING_DAYS_CHECK || id == IDC_ROUTING_WINDOW_CHECK))
        ApplyEnableRule();
    return handled;
}

void CRoutingRecordPropertiesTimelyConditions::ApplyEnableRule()
{
    // Day boxes follow the days box, and the two time controls follow the window box.
    const bool days = IsDlgButtonChecked(IDC_ROUTING_DAYS_CHECK) != 0;
    for (int day : IDC_ROUTING_DAY)
        if (CWnd* w = GetDlgItem(day))
            w->EnableWindow(days);
    const bool window = IsDlgButtonChecked(IDC_ROUTING_WINDOW_CHECK) != 0;
    for (int id : {IDC_ROUTING_START, IDC_ROUTING_END})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(window);
}

int CRoutingRecordPropertiesTimelyConditions::ControlOfList(const QString& field) const
{
    // 0 stands for a field that has no control on this page.
    return field == QLatin1String("TimeSlices") ? IDC_ROUTING_DAYS_CHECK : 0;
}
