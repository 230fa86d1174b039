/*
 * Produces the text of one cell of the routing table from a row and a column number. The
 * constructor loads the fixed texts and the time format once, and Cell picks from them or copies
 * the row's own fields. Texts loaded here do not follow a later change of locale or language.
 */
#include "trunks/routingtabletexts.h"

#include "trunks/routingrules.h"
#include "trunks/trunkids.h"

#include <QLocale>

CRoutingTableTexts::CRoutingTableTexts()
{
    // Index 1 is the true state and 0 the false one, matching the "? 1 : 0" in Cell.
    m_enabledText[1].LoadString(IDS_ENABLED_YES);
    m_enabledText[0].LoadString(IDS_ENABLED_NO);
    m_accessText[1].LoadString(IDS_ACCESS_ROUTE);
    m_accessText[0].LoadString(IDS_ACCESS_BLOCK);
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        m_dayNames[day].LoadString(RoutingDayNameIds()[static_cast<size_t>(day)]);
    m_timeFormat = RoutingTimeFormat();
}

CString CRoutingTableTexts::Cell(int column, const RoutingTableRow& row) const
{
    CString text;
    switch (column) {
    case ColPriority:
        // A blocking row leaves priority empty, as it does prefix and retries below.
        if (row.GrantAccess)
            text.Format(L"%d", row.Priority);
        break;
    case ColAccess: text = m_accessText[row.GrantAccess ? 1 : 0]; break;
    case ColFilter: text = row.NumberFilter; break;
    case ColTrunkGroup: text = row.PortBundleName; break;
    case ColEnabled: text = m_enabledText[row.Enabled ? 1 : 0]; break;
    case ColSource: text = row.SourceNumberRestriction; break;
    case ColUser: text = row.UserRestrictionName; break;
    case ColGroup: text = row.GroupRestrictionName; break;
    case ColLocation: text = row.LocationRestrictionName; break;
    case ColDays: {
        std::vector<TimeSliceItem> items;
        // The day names are set on a separate list of items, so the row's slices stay unchanged.
        CopyTimeSlices(&items, row.TimeSlices);
        for (TimeSliceItem& item : items)
            if (item.DayOfWeek >= 0 && item.DayOfWeek < kRoutingDaysPerWeek)
                item.Text = m_dayNames[item.DayOfWeek];
        text = FormatCodeListText(&items);
        break;
    }
    case ColWindow:
        if (!row.TimeSlices.empty()) {
            const TimeSliceRecord& first = row.TimeSlices.front();
            // Only the first slice's window is shown, and a whole day, 0 to 1440, leaves the cell
            // empty. 480 to 1020 reads "08:00 - 17:00" on a 24-hour clock with ":"; an end of 1440
            // after a later start reads "00:00".
            if (first.StartMinOfDay != 0 || first.EndMinOfDay != kRoutingMinutesPerDay) {
                const QLocale locale = QLocale::system();
                text = CString(locale.toString(MinuteOfDayToTime(first.StartMinOfDay).time(), m_timeFormat) +
                               QStringLiteral(" - ") +
                               locale.toString(MinuteOfDayToTime(first.EndMinOfDay).time(), m_timeFormat));
            }
        }
        break;
    case ColPrefix:
        if (row.GrantAccess)
            text = row.Prefix;
        break;
    case ColRetries:
        if (row.GrantAccess)
            text.Format(L"%d", row.Retries);
        break;
    case ColDescription: text = row.Description; break;
    default: break;
    }
    return text;
}
