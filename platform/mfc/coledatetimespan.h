/*
 * Keeps a length of time as one double counting days, with a status flag beside it. The compound
 * assignments go through operator+ and operator-, and four of the six comparisons are derived from
 * == and <. A change to those base operators therefore reaches the others by itself.
 */
#pragma once
// COleDateTimeSpan: a span of days as a double (fraction = part of a day), with a status.
// Whole-unit getters round the span to the nearest second first.
#include "platform/win/wintypes.h"

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    // Not explicit, so a plain double turns into a span: 1.5 is one day and twelve hours, with the
    // status left valid.
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    LONG GetDays() const;
    LONG GetHours() const;    // -23..23
    LONG GetMinutes() const;  // -59..59
    LONG GetSeconds() const;  // -59..59
    // Hands out the raw days without looking at m_status; callers that care must ask GetStatus
    // first.
    operator double() const { return m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan operator*(double factor) const;
    COleDateTimeSpan operator/(double divisor) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
    // Built by negating <, so two spans for which < is false both ways answer true to both <= and
    // >=.
    bool operator<=(const COleDateTimeSpan& other) const { return !(other < *this); }
    bool operator>=(const COleDateTimeSpan& other) const { return !(*this < other); }

    // Writing this directly leaves m_status as it was.
    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    long long roundedSeconds() const;
    static COleDateTimeSpan combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value);
};
