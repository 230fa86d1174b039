#pragma once
// COleDateTime: a local date and time held as a variant time (DATE: days since 1899-12-30), valid
// from year 100 to 9999, with a status: valid, invalid (out of range or failed to parse) or null
// (no value). Fields, formatting and comparison work to the second.
#include "platform/mfc/coledatetimespan.h"
#include "platform/mfc/cstring.h"
#include "platform/win/systemtime.h"

#include <ctime>

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // valid, 1899-12-30 00:00:00
    COleDateTime(DATE date);
    COleDateTime(time_t time); // as local time
    COleDateTime(const SYSTEMTIME& time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // -1 when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const; // 1 = 1 January

    // 0 when the fields make a valid date; otherwise 1 and the date becomes invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    COleDateTime& operator=(DATE date) { return *this = COleDateTime(date); }
    COleDateTime& operator=(time_t time) { return *this = COleDateTime(time); }
    COleDateTime& operator=(const SYSTEMTIME& time) { return *this = COleDateTime(time); }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    // Reads the ISO forms (2024-02-29, with " HH:mm[:ss]" or "THH:mm[:ss]") and the system locale's
    // date, date and time, and time forms. flags: VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY. On failure
    // the date becomes invalid and the result is false.
    bool ParseDateTime(const wchar_t* text, DWORD flags = 0);

    // strftime-style codes (see timeformat.h); "%#x" is the locale's long date.
    CString Format(const wchar_t* format) const;
    // The locale's date and time; the time is left out at midnight, the date on day 0.
    CString Format() const;

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};
