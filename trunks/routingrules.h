#pragma once
// Rules of routing records shared by the routing-table node, the routing-record pages and the trunk
// group's routing-records page: the duplicate test on a list, day names, and the conversion between
// minutes of the day and the values of the time controls.
#include "store/routingrecords.h"

#include <QDateTime>
#include <QLocale>

#include <vector>

// Whether the list holds a record equal to record (Enabled, Description and the restrictions do not
// count; filters compare as the store would hold them). Entries marked Deleted do not count, nor
// does edited itself (the list's entry being edited, by its place in the list). FALSE for a missing
// record or list.
BOOL IsDuplicateRoutingRecord(const RoutingRecord* record, const std::vector<RoutingRecord>* list,
                              const RoutingRecord* edited);

// Each item's text := the string whose id stands at its day in ids. 1, or 0 when either is missing.
int SetTimeSliceDayNames(std::vector<TimeSliceItem>* items, const std::vector<UINT>* ids);
// The string ids of the day names, by day 0 to 6.
const std::vector<UINT>& RoutingDayNameIds();

// The minute of the day (0 to 1439) a time control's value shows; format, when given, receives
// the time format.
int TimeToMinuteOfDay(const QDateTime& time, QString* format = nullptr);
// A local time on the eleventh day after 1970-01-01 that shows the minute (1440 shows as 0:00), so
// that a time control shows no date effects.
QDateTime MinuteOfDayToTime(int minute, QString* format = nullptr);
// Times of the routing table in the locale's short format: a 12-hour clock with AM/PM when the
// locale uses one, else 24 hours; the locale's separator.
QString RoutingTimeFormat(const QLocale& locale = QLocale::system());
CString FormatRoutingMinute(int minute, const QLocale& locale = QLocale::system());
