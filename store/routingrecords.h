#pragma once
// Plain records of the routing table: a routed number of a trunk group with the times of the week
// it applies at, and a row of the routing table as its node shows it.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "store/listedrow.h"

#include <QVariantList>

#include <list>
#include <optional>
#include <vector>

// Days of a week and minutes of a day of the time slices; day 0 to 6 are the store's values.
constexpr int kRoutingDaysPerWeek = 7;
constexpr int kRoutingMinutesPerDay = 1440;

// One time of the week at which a routing record applies.
struct TimeSliceRecord {
    int EntryID = 0;               // the store's key (read only)
    int RoutedNumbersEntryID = 0;
    int DayOfWeek = 0;             // 0 to 6
    int StartMinOfDay = 0;         // first minute, 0 to 1440
    int EndMinOfDay = 0;           // minute after the last one; 1440 for the end of the day
    bool operator==(const TimeSliceRecord&) const = default;
};

// One routed number. A new record has empty texts and no slices; InitRoutingRecord gives it the
// defaults of a new routing record.
struct RoutingRecord {
    int RoutedNumbersEntryID = 0;  // 0 not stored yet; below 0 added in a trunk group's editor
    BOOL Enabled = FALSE;
    CString Description;
    BOOL GrantAccess = FALSE;
    CString NumberFilter;          // as entered: digits with '*', or a "sip:" pattern
    int Priority = 0;
    BOOL NoFurtherRetries = FALSE;
    CString Prefix;
    int PortBundleID = 0;
    int Retries = 0;
    CString PortBundleName;        // read only
    std::list<TimeSliceRecord> TimeSlices;
    CString SourceNumberRestriction;
    int UserRestriction = 0;       // 0: none
    int GroupRestriction = 0;
    int LocationRestriction = 0;
    BOOL Deleted = FALSE;          // removed in a trunk group's editor
    // The routed number's row (CMZEntry::Values) and its slices as the sheet read them: a save
    // writes only what was changed since, and refuses what another console changed meanwhile.
    // Empty and unset for a record not read from the store.
    QVariantList AsRead;
    std::optional<std::list<TimeSliceRecord>> TimeSlicesAsRead;
    bool operator==(const RoutingRecord&) const = default;
};

// One row of the routing table: the fields of a routing record up to its slices, then the
// restrictions by name (empty for none).
struct RoutingTableRow {
    int RoutedNumbersEntryID = 0;
    BOOL Enabled = FALSE;
    CString Description;
    BOOL GrantAccess = FALSE;
    CString NumberFilter;
    int Priority = 0;
    BOOL NoFurtherRetries = FALSE;
    CString Prefix;
    int PortBundleID = 0;
    int Retries = 0;
    CString PortBundleName;
    std::list<TimeSliceRecord> TimeSlices;
    CString SourceNumberRestriction;
    CString UserRestrictionName;
    CString GroupRestrictionName;
    CString LocationRestrictionName;
    // The routed number's row and its slices as the list read them: its Delete compares them as a
    // routing record's removal does.
    ListedRow Listed;
    std::optional<std::list<TimeSliceRecord>> TimeSlicesAsRead;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// A time slice as a list item for display: the caller may put the day's name into Text.
struct TimeSliceItem {
    int DayOfWeek = 0;
    int StartMinOfDay = 0;
    int EndMinOfDay = 0;
    CString Text;
};

// A trunk group as the pages choose it.
struct TrunkGroupListItem {
    int PortBundleID = 0;
    CString Name;
    CString Description;
    int PortBundleType = 0;
};

// The defaults of a new routing record: enabled, routing, priority 500, no retries, no
// restrictions, seven whole-day slices for the days 0 to 6. Nothing for null.
void InitRoutingRecord(RoutingRecord* record);
// One item per slice, in list order, with an empty text; out is returned.
std::vector<TimeSliceItem>* CopyTimeSlices(std::vector<TimeSliceItem>* out, const std::list<TimeSliceRecord>& slices);
// The texts of the items' days in the order 1, 2, 3, 4, 5, 6, 0, each day once (its first item),
// joined by ", "; empty for null.
CString FormatCodeListText(const std::vector<TimeSliceItem>* items);
