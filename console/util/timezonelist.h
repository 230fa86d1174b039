#pragma once
// The computer's time zones, named by their Windows zone key names and sorted west to east.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QTimeZone>
#include <vector>

// A transition date of a zone's rules, laid out as the 16-byte system time of the "TZI" value.
// With wYear 0 it is a recurring date: wDay is the occurrence (1..4, 5 = last) of the weekday
// wDayOfWeek (0 = Sunday) in wMonth, at wHour:wMinute:wSecond local time.
struct TimeZoneTransitionDate {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
    friend bool operator==(const TimeZoneTransitionDate&, const TimeZoneTransitionDate&) = default;
};
static_assert(sizeof(TimeZoneTransitionDate) == 16);

// The 44-byte "TZI" block: biases in minutes, UTC = local time + bias.
struct TimeZoneTzi {
    LONG Bias = 0;
    LONG StandardBias = 0;
    LONG DaylightBias = 0;
    TimeZoneTransitionDate StandardDate;
    TimeZoneTransitionDate DaylightDate;
};
static_assert(sizeof(TimeZoneTzi) == 44);

struct TimeZoneEntry {
    CString KeyName;      // the name under which the store keeps a location's zone
    CString DisplayName;
    CString DaylightName;
    CString StandardName;
    TimeZoneTzi Tzi;
};

class CTimeZoneList {
public:
    CTimeZoneList();

    // The list shared by the whole process, built on first use.
    static CTimeZoneList& Global();

    // Rebuilds the list from the tz database. Always TRUE.
    BOOL Load();

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Throws std::out_of_range for an index outside the list.
    const TimeZoneEntry& operator[](int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    // Copies the entry; FALSE when the index is outside the list.
    BOOL GetAt(int index, TimeZoneEntry* out) const;

    // The first entry whose key name equals name (case-sensitive); index unchanged when none.
    BOOL FindByName(const CString& name, int* index) const;
    // The entry that matches this computer's zone settings; FALSE when none does.
    BOOL FindCurrent(int* index) const;
    // The same for the given zone playing this computer's zone.
    BOOL FindCurrent(const QTimeZone& current, int* index) const;

    // An entry for a zone with the rules it follows in the given year; FALSE when the zone is
    // invalid or has no Windows zone name.
    static BOOL MakeEntry(const QTimeZone& zone, int year, TimeZoneEntry* out);

private:
    std::vector<TimeZoneEntry> m_entries;
};
