/*
 * Sets up new routing records and turns time slices into display text: slices are copied to items,
 * the caller fills in their texts, and the items are joined in display order.
 */
#include "store/routingrecords.h"

namespace {
constexpr int kNewRecordPriority = 500;
// Days in the order the console names them: Monday first, Sunday (0) last.
constexpr int kDayDisplayOrder[kRoutingDaysPerWeek] = {1, 2, 3, 4, 5, 6, 0};
} // namespace

void InitRoutingRecord(RoutingRecord* record)
{
    if (!record)
        return;
    *record = RoutingRecord{};
    record->Enabled = TRUE;
    record->GrantAccess = TRUE;
    record->Priority = kNewRecordPriority;
    // The reset above emptied the list, so a second call still leaves seven slices, not fourteen.
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        record->TimeSlices.push_back(TimeSliceRecord{0, 0, day, 0, kRoutingMinutesPerDay});
}

std::vector<TimeSliceItem>* CopyTimeSlices(std::vector<TimeSliceItem>* out, const std::list<TimeSliceRecord>& slices)
{
    out->clear();
    out->reserve(slices.size());
    for (const TimeSliceRecord& s : slices)
        out->push_back(TimeSliceItem{s.DayOfWeek, s.StartMinOfDay, s.EndMinOfDay, CString()});
    return out;
}

CString FormatCodeListText(const std::vector<TimeSliceItem>* items)
{
    CString text;
    if (!items)
        return text;
    const TimeSliceItem* first[kRoutingDaysPerWeek] = {};
    // The range check keeps a stray day from indexing outside the array; later items of a day are
    // skipped, so days 0, 1, 1 give day 1's first text, then day 0's.
    for (const TimeSliceItem& item : *items)
        if (item.DayOfWeek >= 0 && item.DayOfWeek < kRoutingDaysPerWeek && !first[item.DayOfWeek])
            first[item.DayOfWeek] = &item;
    for (int day : kDayDisplayOrder) {
        if (!first[day])
            continue;
        if (!text.IsEmpty())
            text += L", ";
        text += first[day]->Text;
    }
    return text;
}
