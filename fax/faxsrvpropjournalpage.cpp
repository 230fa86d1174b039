/*
 * Edits when and on which printer the fax journals are printed. The stored schedule is one text
 * whose meaning depends on the schedule type, so loading parses it into m_schedule, the exchange
 * moves that between the record and the controls, and saving turns it back into text. The type in
 * the record decides which fields are enabled, which picker is read and which checks run. A
 * changed type must therefore be in the record before the enabling is refreshed.
 */
#include "fax/faxsrvpropjournalpage.h"

#include "console/util/stringhelpers.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

#include <QLocale>
#include <QStringList>

namespace {

// The position is the weekday number and also the item index of the weekday list, so the order
// here must match that list. The match with stored text is case-sensitive.
const wchar_t* const kWeekdayKeys[] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};
constexpr int kScheduleDaily = 0;
constexpr int kScheduleWeekly = 1;
constexpr int kScheduleCount = 2;
constexpr int kCountMin = 1;
constexpr int kCountMax = 10000;
// Five characters hold the largest count, 10000.
constexpr int kCountChars = 5;

// Tries the form with seconds first, then the one without: "7:05" fails the first and matches the
// second. Empty or unreadable text gives 8:00.
QTime ParseJournalTime(const QString& text)
{
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return QTime(8, 0);
}

} // namespace

CFaxSrvPropJournalPage::CFaxSrvPropJournalPage() : CFaxSettingsPage(IDD_FAX_JOURNAL)
{
    m_table.Check(IDC_FAX_JOURNAL_IN, &FaxServerSettingsRecord::JournalIncomingEnabled, "JournalIncomingEnabled")
        .Check(IDC_FAX_JOURNAL_OUT, &FaxServerSettingsRecord::JournalOutgoingEnabled, "JournalOutgoingEnabled")
        .Radio(IDC_FAX_SCHEDULE_DAILY, &FaxServerSettingsRecord::JournalScheduleType, "JournalScheduleType")
        .Carried(&FaxServerSettingsRecord::JournalScheduleData, "JournalScheduleData")
        .Carried(&FaxServerSettingsRecord::JournalPrinterName, "JournalPrinterName")
        .Carried(&FaxServerSettingsRecord::JournalPrinterGateway, "JournalPrinterGateway");
}

CFaxSrvPropJournalPage::Schedule CFaxSrvPropJournalPage::ParseSchedule(int type, const CString& data)
{
    Schedule s;
    // For other types the whole text is kept as the number, and the time and weekday keep their
    // defaults.
    if (type != kScheduleDaily && type != kScheduleWeekly) {
        s.number = data;
        return s;
    }
    const QStringList tokens = data.q().split(u' ', Qt::SkipEmptyParts);
    QString time = tokens.value(0);
    // A leading day name moves the time to the second token: "Wed 14:30" gives weekday 2 and
    // 14:30. Without one, the first token is read as the time and the weekday stays 0.
    for (int i = 0; i < 7; ++i)
        if (tokens.value(0) == QString::fromWCharArray(kWeekdayKeys[i])) {
            s.weekday = i;
            time = tokens.value(1);
        }
    s.time = ParseJournalTime(time);
    return s;
}

// The reverse of ParseSchedule: weekday 2 at 14:30 becomes "Wed 14:30". The weekday must be 0 to
// 6, as it indexes the key table. An unknown type returns the previous text, so its data passes
// through unchanged.
CString CFaxSrvPropJournalPage::ScheduleData(int type, const Schedule& schedule, const CString& previous)
{
    const QString time = schedule.time.toString(QStringLiteral("HH:mm"));
    switch (type) {
    case kScheduleDaily: return CString(time);
    case kScheduleWeekly: return CString(QString::fromWCharArray(kWeekdayKeys[schedule.weekday]) + u' ' + time);
    case kScheduleCount: return schedule.number;
    default: return previous;
    }
}

CString CFaxSrvPropJournalPage::TimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // An "a" in the locale's pattern is the AM/PM marker: "h:mm AP" selects the 12-hour format,
    // "HH:mm" the 24-hour one.
    return format.contains(u'a', Qt::CaseInsensitive) ? CString(L"hh:mm AP") : CString(L"HH:mm");
}

void CFaxSrvPropJournalPage::OnLoaded()
{
    m_schedule = ParseSchedule(m_values.JournalScheduleType, m_values.JournalScheduleData);
}

BOOL CFaxSrvPropJournalPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    m_dailyTime.SetFormat(TimeFormat());
    m_weeklyTime.SetFormat(TimeFormat());
    m_printer.Fill(m_access, m_values.JournalPrinterName, m_values.JournalPrinterGateway);
    ApplyEnabling();
    return result;
}

void CFaxSrvPropJournalPage::ApplyEnabling()
{
    const int type = m_values.JournalScheduleType;
    Enable(IDC_FAX_TIME_DAILY, type == kScheduleDaily);
    Enable(IDC_FAX_WEEKDAY, type == kScheduleWeekly);
    Enable(IDC_FAX_TIME_WEEKLY, type == kScheduleWeekly);
    Enable(IDC_FAX_SCHEDULE_NUMBER, type == kScheduleCount);
    Enable(IDC_FAX_JOURNAL_PRINTER, true);
}

BOOL CFaxSrvPropJournalPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_FAX_SCHEDULE_DAILY || id == IDC_FAX_SCHEDULE_WEEKLY || id == IDC_FAX_SCHEDULE_COUNT)) {
        int type = m_values.JournalScheduleType;
        // This exchange reads the radio group alone and so runs none of the checks in
        // DoDataExchange.
        CDataExchange dx(this, TRUE);
        DDX_Radio(&dx, IDC_FAX_SCHEDULE_DAILY, type);
        m_values.JournalScheduleType = type;
        ApplyEnabling();
    }
    return result;
}

void CFaxSrvPropJournalPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_TIME_DAILY, m_dailyTime);
    DDX_Control(pDX, IDC_FAX_TIME_WEEKLY, m_weeklyTime);
    DDX_Control(pDX, IDC_FAX_WEEKDAY, m_weekday);
    DDX_Control(pDX, IDC_FAX_JOURNAL_PRINTER, m_printer);
    if (!pDX->m_bSaveAndValidate) {
        // The date is arbitrary; just the time part is shown and read back. Both pickers start
        // from the same time.
        const QDateTime at(QDate(2000, 1, 1), m_schedule.time);
        m_dailyTime.SetTime(at);
        m_weeklyTime.SetTime(at);
        m_weekday.SetCurSel(m_schedule.weekday);
        DDX_Text(pDX, IDC_FAX_SCHEDULE_NUMBER, m_schedule.number);
        DDV_MaxChars(pDX, m_schedule.number, kCountChars);
        return;
    }
    const int type = m_values.JournalScheduleType;
    QDateTime at;
    // Both pickers share one held time, so the picker of the chosen type alone is read; otherwise
    // the disabled one could overwrite the new time.
    if (type == kScheduleDaily && m_dailyTime.GetTime(at) == GDT_VALID)
        m_schedule.time = at.time();
    if (type == kScheduleWeekly && m_weeklyTime.GetTime(at) == GDT_VALID)
        m_schedule.time = at.time();
    // Without a selection the index is negative; the old weekday stays, which keeps it valid for
    // the key table.
    if (m_weekday.GetCurSel() >= 0)
        m_schedule.weekday = m_weekday.GetCurSel();
    DDX_Text(pDX, IDC_FAX_SCHEDULE_NUMBER, m_schedule.number);
    if (type == kScheduleCount) {
        int count = 0;
        // The cases have no break and count on Refuse not returning; if it returned, one bad input
        // would run on into the next message.
        switch (CheckNumberInRange(m_schedule.number, &count, kCountMin, kCountMax)) {
        case NUMBER_EMPTY: Refuse(pDX, IDC_FAX_SCHEDULE_NUMBER, IDS_FAX_INPUT_ERROR, IDS_FAX_SCHEDULE_EMPTY);
        case NUMBER_NOT_DIGITS: Refuse(pDX, IDC_FAX_SCHEDULE_NUMBER, IDS_FAX_INPUT_ERROR, IDS_FAX_NUMBER_NOT_DIGITS);
        case NUMBER_OUT_OF_RANGE: Refuse(pDX, IDC_FAX_SCHEDULE_NUMBER, IDS_FAX_INPUT_ERROR, IDS_FAX_SCHEDULE_RANGE);
        default: break;
        }
    }
    // Must precede the check below, which tests the printer name just taken from the list.
    m_printer.Take(&m_values.JournalPrinterName, &m_values.JournalPrinterGateway);
    if ((m_values.JournalIncomingEnabled || m_values.JournalOutgoingEnabled) && m_values.JournalPrinterName.IsEmpty())
        Refuse(pDX, IDC_FAX_JOURNAL_PRINTER, IDS_FAX_CAPTION, IDS_FAX_JOURNAL_PRINTER_EMPTY);
    // The held text stays while the kind is as loaded and the text stands for the schedule shown
    // (none reads as daily at 8:00).
    const CString data = ScheduleData(type, m_schedule, m_values.JournalScheduleData);
    // Both sides are compared in rewritten form. A held daily "8:00:00" and an untouched picker
    // both give "08:00", so the held text stays; choosing 9:15 gives "09:15" and replaces it.
    if (type != m_loaded.JournalScheduleType ||
        data != ScheduleData(type, ParseSchedule(type, m_values.JournalScheduleData), m_values.JournalScheduleData))
        m_values.JournalScheduleData = data;
}
