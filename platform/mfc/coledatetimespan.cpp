/*
 * Holds a length of time as a fractional number of days with a status. The getters and comparisons
 * go through roundedSeconds, so they agree on the same whole second, and the arithmetic operators
 * go through combine, which settles the status of the result.
 */
#include "platform/mfc/coledatetimespan.h"

#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // Parts may be negative or exceed their usual range: 1 day and 36 hours give 2.5.
    m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay;
    m_status = valid;
}

long long COleDateTimeSpan::roundedSeconds() const
{
    // Rounding comes before any division, or a span a hair under 3 hours would show as 2:59:59.
    return std::isfinite(m_span) ? std::llround(m_span * kSecondsPerDay) : 0;
}

double COleDateTimeSpan::GetTotalDays() const { return static_cast<double>(roundedSeconds() / 86400); }
// Totals drop the remainder: 90 minutes are 1 hour.
double COleDateTimeSpan::GetTotalHours() const { return static_cast<double>(roundedSeconds() / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const { return static_cast<double>(roundedSeconds() / 60); }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(roundedSeconds()); }
LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(roundedSeconds() / 86400); }
// 1.75 days are 42 hours, and 42 % 24 leaves 18. Negative spans give negative parts: -1.5 days are
// -1 day and -12 hours.
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(roundedSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(roundedSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(roundedSeconds() % 60); }

COleDateTimeSpan COleDateTimeSpan::combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value)
{
    COleDateTimeSpan r(value);
    if (a.m_status == invalid || b.m_status == invalid) r.m_status = invalid;
    else if (a.m_status == null || b.m_status == null) r.m_status = null;
    // Last, so that an overflow or a division by zero overrides even null.
    if (!std::isfinite(value)) r.m_status = invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    return combine(*this, other, m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return combine(*this, other, m_span - other.m_span);
}

// Operators with a single span pass it twice, which keeps its own status.
COleDateTimeSpan COleDateTimeSpan::operator-() const { return combine(*this, *this, -m_span); }
COleDateTimeSpan COleDateTimeSpan::operator*(double factor) const { return combine(*this, *this, m_span * factor); }
COleDateTimeSpan COleDateTimeSpan::operator/(double divisor) const { return combine(*this, *this, m_span / divisor); }

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    return m_status == other.m_status && roundedSeconds() == other.roundedSeconds();
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    return roundedSeconds() < other.roundedSeconds();
}
