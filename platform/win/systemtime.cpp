/*
 * Converts between broken-down time, Qt dates and variant times, with the day count from epoch()
 * as the link in both directions. Both conversions treat the whole part as the day and the size of
 * the fraction as the time of day, and write their output after the last check has passed.
 */
#include "platform/win/systemtime.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {
constexpr int kSecondsPerDay = 86400;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

QDate epoch() { return QDate(1899, 12, 30); }

void fill(SYSTEMTIME* out, const QDate& d, const QTime& t)
{
    out->wYear = static_cast<WORD>(d.year());
    out->wMonth = static_cast<WORD>(d.month());
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others.
    out->wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    out->wDay = static_cast<WORD>(d.day());
    out->wHour = static_cast<WORD>(t.hour());
    out->wMinute = static_cast<WORD>(t.minute());
    out->wSecond = static_cast<WORD>(t.second());
    out->wMilliseconds = static_cast<WORD>(t.msec());
}
} // namespace

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time) return;
    const QDateTime now = QDateTime::currentDateTime();
    fill(time, now.date(), now.time());
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (!time) return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    fill(time, now.date(), now.time());
}

INT SystemTimeToVariantTime(const SYSTEMTIME* time, double* date)
{
    if (!time || !date) return FALSE;
    if (time->wYear < kMinYear || time->wYear > kMaxYear || time->wHour > 23 || time->wMinute > 59 ||
        time->wSecond > 59)
        return FALSE;
    const QDate day(time->wYear, time->wMonth, time->wDay);
    if (!day.isValid()) return FALSE;
    const double days = static_cast<double>(epoch().daysTo(day));
    // The fraction is added away from zero: 06:00 is 0.25, so 1899-12-29 06:00, day -1, becomes
    // -1.25 and not -0.75.
    const double fraction = (time->wHour * 3600 + time->wMinute * 60 + time->wSecond) / double(kSecondsPerDay);
    *date = days < 0 ? days - fraction : days + fraction;
    return TRUE;
}

INT VariantTimeToSystemTime(double date, SYSTEMTIME* time)
{
    if (!time || !std::isfinite(date)) return FALSE;
    // Outside this window no representable year can come out; it also keeps the casts defined.
    if (date < -700000.0 || date > 3000000.0) return FALSE;
    const double whole = std::trunc(date);
    long long days = static_cast<long long>(whole);
    // The absolute value makes -1.25 give 0.25, that is 21600 seconds or 06:00 on day -1. A date
    // of 2.999999 rounds to 86400 seconds, which the next step turns into midnight of day 3.
    long long seconds = std::llround(std::fabs(date - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) { // rounded up into the next calendar day
        seconds -= kSecondsPerDay;
        ++days;
    }
    const QDate day = epoch().addDays(days);
    // Checked after the carry, which can lead past the last day of 9999.
    if (day.year() < kMinYear || day.year() > kMaxYear) return FALSE;
    fill(time, day, QTime(0, 0).addSecs(static_cast<int>(seconds)));
    return TRUE;
}
