/*
 * Converts between calendar fields and a count of seconds since 1970 with Qt's date classes. The
 * two field constructors reduce their input to that single count, and the getters, GetAsSystemTime
 * and Format each expand it to local time again on every call, while FormatGmt expands it as UTC.
 * Both formatting methods leave the codes themselves to FormatTimeCodes.
 */
#include "platform/mfc/ctime.h"

#include "platform/win/timeformat.h"

#include <QDateTime>

namespace {
constexpr int kFirstYear = 1900;

QDateTime local(time_t t) { return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t)); }
} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    (void)dst; // the zone rules decide whether daylight saving applies
    // QDate rejects days the month lacks, such as 31 April, so the -1 below covers these as well
    // as hour 24 or second 60; nothing is carried over into the next unit.
    const QDate d(year, month, day);
    const bool ok = year >= kFirstYear && d.isValid() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
                    second >= 0 && second < 60;
    m_time = ok ? static_cast<time_t>(QDateTime(d, QTime(hour, minute, second)).toSecsSinceEpoch()) : -1;
}

// Milliseconds and the weekday of the structure are ignored, the weekday being computed from the
// date when asked for.
CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst)
{
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<time_t>(QDateTime::currentSecsSinceEpoch())); }

int CTime::GetYear() const { return local(m_time).date().year(); }
int CTime::GetMonth() const { return local(m_time).date().month(); }
int CTime::GetDay() const { return local(m_time).date().day(); }
int CTime::GetHour() const { return local(m_time).time().hour(); }
int CTime::GetMinute() const { return local(m_time).time().minute(); }
int CTime::GetSecond() const { return local(m_time).time().second(); }
// Qt counts Monday as 1 to Sunday as 7: Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
int CTime::GetDayOfWeek() const { return local(m_time).date().dayOfWeek() % 7 + 1; }

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    const QDateTime t = local(m_time);
    // Tested before the first assignment, so a false result leaves the caller's structure as it
    // was.
    if (!t.isValid() || t.date().year() < kFirstYear || t.date().year() > 9999) return false;
    time.wYear = static_cast<WORD>(t.date().year());
    time.wMonth = static_cast<WORD>(t.date().month());
    // Sunday is 0 here, one less than GetDayOfWeek returns.
    time.wDayOfWeek = static_cast<WORD>(t.date().dayOfWeek() % 7);
    time.wDay = static_cast<WORD>(t.date().day());
    time.wHour = static_cast<WORD>(t.time().hour());
    time.wMinute = static_cast<WORD>(t.time().minute());
    time.wSecond = static_cast<WORD>(t.time().second());
    time.wMilliseconds = 0;
    return true;
}

CString CTime::Format(const wchar_t* format) const
{
    if (!format) return CString();
    const QDateTime t = local(m_time);
    return CString(FormatTimeCodes(QString::fromWCharArray(format), t.date(), t.time()));
}

CString CTime::FormatGmt(const wchar_t* format) const
{
    if (!format) return CString();
    const QDateTime t = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(m_time), Qt::UTC);
    return CString(FormatTimeCodes(QString::fromWCharArray(format), t.date(), t.time()));
}
