#pragma once
// CTime: a point in time as seconds since 1970 (time_t); fields and formatting are in local time.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ctimespan.h"
#include "platform/win/systemtime.h"

#include <ctime>

class CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // Local fields; fields out of range (or before 1900) give the time -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& time, int dst = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime-style codes (see timeformat.h), in local time or in UTC.
    CString Format(const wchar_t* format) const;
    CString FormatGmt(const wchar_t* format) const;

    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
    bool operator==(CTime other) const { return m_time == other.m_time; }
    bool operator!=(CTime other) const { return m_time != other.m_time; }
    bool operator<(CTime other) const { return m_time < other.m_time; }
    bool operator>(CTime other) const { return m_time > other.m_time; }
    bool operator<=(CTime other) const { return m_time <= other.m_time; }
    bool operator>=(CTime other) const { return m_time >= other.m_time; }

private:
    time_t m_time = 0;
};
