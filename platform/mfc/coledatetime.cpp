/*
 * Converts between variant times, calendar fields and text, and does date arithmetic. The
 * constructors that take fields, a time_t or a SYSTEMTIME, and a successful parse, end in
 * SetDateTime, which sets value and status together. Reading goes the other way through
 * GetAsSystemTime, which refuses a date whose status is not valid. Sums and differences first move
 * to a linear day scale, because a negative variant time keeps its time of day as a positive
 * fraction.
 */
#include "platform/mfc/coledatetime.h"

#include "platform/win/timeformat.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {
const wchar_t kInvalidDateTime[] = L"Invalid DateTime";
constexpr int kDayZeroYear = 1899;
constexpr int kDayZeroMonth = 12;
constexpr int kDayZeroDay = 30;
constexpr int kTwoDigitYearLimit = 30; // two-digit years below this are 20xx

// A variant time as a point on a straight line of days (negative times count forward from their day).
double toLinear(DATE d)
{
    if (d >= 0) return d;
    const double whole = std::trunc(d);
    // -1.25 is 06:00 on the day before day 0, so it becomes -1 + 0.25 = -0.75.
    return whole + std::fabs(d - whole);
}

DATE fromLinear(double l)
{
    if (l >= 0) return l;
    const double day = std::floor(l);
    return day - (l - day);
}

long long linearSeconds(DATE d)
{
    const double l = toLinear(d) * 86400.0;
    // Rounding to whole seconds hides the small errors of fractions of a day. Infinity and NaN
    // count as 0, since llround has no meaningful result for them.
    return std::isfinite(l) ? std::llround(l) : 0;
}

QDate dateOf(const SYSTEMTIME& st) { return QDate(st.wYear, st.wMonth, st.wDay); }
QTime timeOf(const SYSTEMTIME& st) { return QTime(st.wHour, st.wMinute, st.wSecond); }

// Parses with a Qt format, reading a two-digit year the way variant dates do (00-29 are 20xx).
QDateTime parseWith(const QLocale& locale, const QString& text, const QString& format, bool hasDate, bool hasTime)
{
    QDateTime result;
    if (hasDate && hasTime) {
        result = locale.toDateTime(text, format);
    } else if (hasDate) {
        const QDate d = locale.toDate(text, format);
        if (d.isValid()) result = QDateTime(d, QTime(0, 0));
    } else {
        const QTime t = locale.toTime(text, format);
        if (t.isValid()) result = QDateTime(QDate(kDayZeroYear, kDayZeroMonth, kDayZeroDay), t);
    }
    // Qt reads a two-digit year as 19xx. So 24 arrives as 1924, lies below 1930 and becomes 2024,
    // while 30 stays 1930. Formats with a four-digit year are left alone, or a real 1924 would
    // move too.
    if (result.isValid() && hasDate && format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy")) &&
        result.date().year() < 1900 + kTwoDigitYearLimit)
        result = result.addYears(100);
    return result;
}
} // namespace

COleDateTime::COleDateTime(DATE date) : m_dt(date)
{
    SYSTEMTIME st;
    // A date out of range keeps its number in m_dt and only the status tells, unlike a failed
    // SetDateTime, which resets the value to 0.
    m_status = VariantTimeToSystemTime(date, &st) ? valid : invalid;
}

COleDateTime::COleDateTime(time_t time)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time));
    SetDateTime(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                local.time().minute(), local.time().second());
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return COleDateTime(now);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The fields of SYSTEMTIME are 16 bits wide. Without this check the casts below would wrap,
    // and month 65537 would pass as January.
    const auto inWord = [](int v) { return v >= 0 && v <= 0xFFFF; };
    SYSTEMTIME st;
    double date = 0;
    if (inWord(year) && inWord(month) && inWord(day) && inWord(hour) && inWord(minute) && inWord(second)) {
        st.wYear = static_cast<WORD>(year);
        st.wMonth = static_cast<WORD>(month);
        st.wDay = static_cast<WORD>(day);
        st.wHour = static_cast<WORD>(hour);
        st.wMinute = static_cast<WORD>(minute);
        st.wSecond = static_cast<WORD>(second);
        if (SystemTimeToVariantTime(&st, &date)) {
            m_dt = date;
            m_status = valid;
            return 0;
        }
    }
    m_dt = 0;
    m_status = invalid;
    return 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    // The status is tested first, so time is left untouched when the date is null or invalid.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &time);
}

int COleDateTime::GetYear() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wYear : -1;
}

int COleDateTime::GetMonth() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wMonth : -1;
}

int COleDateTime::GetDay() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wDay : -1;
}

int COleDateTime::GetHour() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wHour : -1;
}

int COleDateTime::GetMinute() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wMinute : -1;
}

int COleDateTime::GetSecond() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wSecond : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME st;
    // SYSTEMTIME counts days from 0 for Sunday, so Saturday's 6 becomes 7.
    return GetAsSystemTime(st) ? st.wDayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? dateOf(st).dayOfYear() : -1;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    // Invalid outranks null: an invalid operand makes the result invalid even if the other one is
    // null.
    if (m_status == invalid || span.GetStatus() == COleDateTimeSpan::invalid) {
        r.m_status = invalid;
    } else if (m_status == null || span.GetStatus() == COleDateTimeSpan::null) {
        r.m_status = null;
    } else {
        // Adding half a day to -1.25 (29 December 1899, 06:00) gives -0.75 + 0.5 = -0.25 on the
        // linear scale, and -1.75 as a variant time, which is 18:00 the same day. Adding to the
        // raw value would give -0.75, a day too late. The constructor checks the range of the
        // result.
        r = COleDateTime(fromLinear(toLinear(m_dt) + span.m_span));
    }
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    COleDateTimeSpan negative(-span.m_span);
    // The span's status is carried over separately, so that a null or invalid span still decides
    // the result of the addition.
    negative.SetStatus(span.GetStatus());
    return *this + negative;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan r(toLinear(m_dt) - toLinear(other.m_dt));
    if (m_status == invalid || other.m_status == invalid) r.SetStatus(COleDateTimeSpan::invalid);
    else if (m_status == null || other.m_status == null) r.SetStatus(COleDateTimeSpan::null);
    return r;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // Status counts here, so a null date and a valid one differ even when they hold the same
    // value. The order in operator< looks at the value alone.
    return m_status == other.m_status && linearSeconds(m_dt) == linearSeconds(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    return linearSeconds(m_dt) < linearSeconds(other.m_dt);
}

bool COleDateTime::ParseDateTime(const wchar_t* text, DWORD flags)
{
    // Null text is read as empty and fails below. Outer blanks are dropped and inner runs of them
    // shrink to one space, which the combined formats rely on.
    const QString input = QString::fromWCharArray(text ? text : L"").simplified();
    const QLocale locale = QLocale::system();
    const QStringList dateFormats = {LocaleDateFormatFullYear(locale), locale.dateFormat(QLocale::ShortFormat),
                                     locale.dateFormat(QLocale::LongFormat)};
    const QStringList timeFormats = {LocaleTimeFormat(locale), locale.timeFormat(QLocale::ShortFormat),
                                     QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
    const QLocale c = QLocale::c();
    QDateTime found;
    if (!input.isEmpty()) {
        // The first format that fits wins. ISO forms go first and use the C locale, so they read
        // the same under any system locale; then come the locale's date with time, date alone and
        // time alone.
        for (const char* iso : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm"}) {
            if (found.isValid()) break;
            found = parseWith(c, input, QString::fromLatin1(iso), true, true);
        }
        if (!found.isValid()) found = parseWith(c, input, QStringLiteral("yyyy-MM-dd"), true, false);
        for (const QString& d : dateFormats)
            for (const QString& t : timeFormats)
                if (!found.isValid()) found = parseWith(locale, input, d + u' ' + t, true, true);
        for (const QString& d : dateFormats)
            if (!found.isValid()) found = parseWith(locale, input, d, true, false);
        for (const QString& t : timeFormats)
            if (!found.isValid()) found = parseWith(locale, input, t, false, true);
    }
    if (!found.isValid()) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    QDate d = found.date();
    QTime t = found.time();
    if (flags & VAR_DATEVALUEONLY) t = QTime(0, 0);
    // With this flag "2024-02-29 13:30" becomes 13:30 on day 0. Both flags together leave midnight
    // of day 0.
    if (flags & VAR_TIMEVALUEONLY) d = QDate(kDayZeroYear, kDayZeroMonth, kDayZeroDay);
    // Text that parsed can still fail here, when its year lies outside the range of a variant
    // time.
    return SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()) == 0;
}

CString COleDateTime::Format(const wchar_t* format) const
{
    if (m_status == null || !format) return CString();
    SYSTEMTIME st;
    if (!GetAsSystemTime(st)) return CString(kInvalidDateTime);
    return CString(FormatTimeCodes(QString::fromWCharArray(format), dateOf(st), timeOf(st)));
}

CString COleDateTime::Format() const
{
    if (m_status == null) return CString();
    SYSTEMTIME st;
    if (!GetAsSystemTime(st)) return CString(kInvalidDateTime);
    const QDate d = dateOf(st);
    const QTime t = timeOf(st);
    // Day 0 stands for a time without a date. This comes before the midnight test, so midnight on
    // day 0 is shown as a time and not as an empty date.
    if (d == QDate(kDayZeroYear, kDayZeroMonth, kDayZeroDay)) {
        const QLocale locale = QLocale::system();
        return CString(locale.toString(t, LocaleTimeFormat(locale)));
    }
    return CString(t == QTime(0, 0) ? LocaleDateText(d) : LocaleDateTimeText(d, t));
}
