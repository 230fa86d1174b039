#pragma once
// A point in time as the store keeps it: UTC, millisecond precision. An empty one is invalid.
#include <QDateTime>
#include "platform/win/wintypes.h"

namespace ZConfigStore {

class CMZDateTime {
public:
    CMZDateTime() = default;
    CMZDateTime(int year, int month, int day);
    CMZDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
    explicit CMZDateTime(const QDateTime& value) : m_value(value) {}

    static CMZDateTime get_Now();
    // The same moment in the local time zone.
    CMZDateTime ToLocalTime() const;
    CMZDateTime ToUniversalTime() const;

    BOOL IsValid() const { return m_value.isValid(); }
    int get_Year() const { return m_value.date().year(); }
    int get_Month() const { return m_value.date().month(); }
    int get_Day() const { return m_value.date().day(); }
    int get_Hour() const { return m_value.time().hour(); }
    int get_Minute() const { return m_value.time().minute(); }
    int get_Second() const { return m_value.time().second(); }
    int get_Millisecond() const { return m_value.time().msec(); }
    int get_DayOfWeek() const { return m_value.date().dayOfWeek() % 7; } // 0 Sunday

    const QDateTime& Value() const { return m_value; }
    // Milliseconds since 1970 UTC, as stored.
    qint64 ToStoreValue() const { return m_value.toMSecsSinceEpoch(); }
    static CMZDateTime FromStoreValue(qint64 ms);

    friend bool operator==(const CMZDateTime& a, const CMZDateTime& b) { return a.m_value == b.m_value; }

private:
    QDateTime m_value;
};

} // namespace ZConfigStore
