/*
 * Holds the shared rules for routing records: the duplicate test, the day names, and the
 * conversion between minutes of the day and time values. Times pass through MinuteOfDayToTime on
 * their way to a control or text and return through TimeToMinuteOfDay; both keep within one day.
 * RoutingTimeFormat supplies the pattern for showing them.
 */
#include "trunks/routingrules.h"

#include "store/accessrecordops.h"
#include "trunks/trunkids.h"

#include <QRegularExpression>

namespace {

// A moment ten days after 1970-01-01: no daylight saving time and no date change around it.
const QDate kTimeControlDate(1970, 1, 11);

} // namespace

BOOL IsDuplicateRoutingRecord(const RoutingRecord* record, const std::vector<RoutingRecord>* list,
                              const RoutingRecord* edited)
{
    if (!record || !list)
        return FALSE;
    // A copy, so that normalising the filter does not alter the caller's record.
    RoutingRecord wanted = *record;
    wanted.NumberFilter = NormalizedNumberFilter(wanted.NumberFilter);
    RoutingRecord entry;
    for (const RoutingRecord& candidate : *list) {
        // edited is compared by address, so it must point into this very list; a copy of the entry
        // would be found as a duplicate of itself.
        if (&candidate == edited || candidate.Deleted)
            continue;
        entry = candidate;
        entry.NumberFilter = NormalizedNumberFilter(entry.NumberFilter);
        if (RoutingRecordFieldsEqual(&wanted, &entry) && RoutingRecordTimeSlicesEqual(&wanted, &entry))
            return TRUE;
    }
    return FALSE;
}

int SetTimeSliceDayNames(std::vector<TimeSliceItem>* items, const std::vector<UINT>* ids)
{
    if (!items || !ids)
        return 0;
    // Items whose day has no id keep the text they had.
    for (TimeSliceItem& item : *items)
        if (item.DayOfWeek >= 0 && item.DayOfWeek < static_cast<int>(ids->size()))
            item.Text.LoadString((*ids)[static_cast<size_t>(item.DayOfWeek)]);
    return 1;
}

const std::vector<UINT>& RoutingDayNameIds()
{
    static const std::vector<UINT> ids{IDS_DAY_0, IDS_DAY_1, IDS_DAY_2, IDS_DAY_3, IDS_DAY_4, IDS_DAY_5, IDS_DAY_6};
    return ids;
}

int TimeToMinuteOfDay(const QDateTime& time, QString* format)
{
    if (format)
        *format = RoutingTimeFormat();
    const QTime local = time.toLocalTime().time();
    // 08:30 gives 8 * 60 + 30 = 510.
    return (local.hour() * 60 + local.minute()) % kRoutingMinutesPerDay;
}

QDateTime MinuteOfDayToTime(int minute, QString* format)
{
    if (format)
        *format = RoutingTimeFormat();
    // The second step lifts negative remainders into the day: -30 becomes 1410, and 1440 becomes
    // 0.
    const int m = ((minute % kRoutingMinutesPerDay) + kRoutingMinutesPerDay) % kRoutingMinutesPerDay;
    return QDateTime(kTimeControlDate, QTime(m / 60, m % 60));
}

QString RoutingTimeFormat(const QLocale& locale)
{
    const QString shortFormat = locale.timeFormat(QLocale::ShortFormat);
    // The separator is what stands between the hours and the minutes.
    QString separator = QStringLiteral(":");
    const qsizetype hour = shortFormat.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    const qsizetype minutes = shortFormat.indexOf(u'm');
    if (hour >= 0 && minutes > hour) {
        // Skips a doubled hour letter, so "HH:mm" yields ":" and not "H:".
        qsizetype from = hour;
        while (from < minutes && (shortFormat[from] == u'h' || shortFormat[from] == u'H'))
            ++from;
        const QString between = shortFormat.mid(from, minutes - from);
        // A quote marks literal text in the pattern, as in "HH'h'mm"; such a separator is not
        // taken and ":" stays.
        if (!between.isEmpty() && !between.contains(u'\''))
            separator = between;
    }
    // "h:mm AP" therefore becomes "hh:mm AP", and "H.mm" becomes "HH.mm".
    const bool twelveHours = shortFormat.contains(u'a', Qt::CaseInsensitive);
    return twelveHours ? QStringLiteral("hh") + separator + QStringLiteral("mm AP") : QStringLiteral("HH") + separator + QStringLiteral("mm");
}

CString FormatRoutingMinute(int minute, const QLocale& locale)
{
    return CString(locale.toString(MinuteOfDayToTime(minute).time(), RoutingTimeFormat(locale)));
}
