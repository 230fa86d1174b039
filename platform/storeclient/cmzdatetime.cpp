/*
 * Builds points in time from UTC calendar parts, the clock or the store's millisecond count; the
 * zone conversions keep the moment and change only the calendar parts the getters give, so equal
 * moments compare equal in either zone.
 */
#include "platform/storeclient/cmzdatetime.h"
#include <QTimeZone>

namespace ZConfigStore {

CMZDateTime::CMZDateTime(int year, int month, int day) : m_value(QDate(year, month, day), QTime(0, 0), QTimeZone::utc())
{
}

CMZDateTime::CMZDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : m_value(QDate(year, month, day), QTime(hour, minute, second, millisecond), QTimeZone::utc())
{
}

CMZDateTime CMZDateTime::get_Now()
{
    return CMZDateTime(QDateTime::currentDateTimeUtc());
}

CMZDateTime CMZDateTime::ToLocalTime() const
{
    return CMZDateTime(m_value.toLocalTime());
}

CMZDateTime CMZDateTime::ToUniversalTime() const
{
    return CMZDateTime(m_value.toUTC());
}

CMZDateTime CMZDateTime::FromStoreValue(qint64 ms)
{
    return CMZDateTime(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
}

} // namespace ZConfigStore
