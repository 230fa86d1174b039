#pragma once
// A time of the week at which a routed number applies: one day, from a first minute to the minute
// after the last one (1440 ends the day).
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMTimeSliceEntry : public CMZEntry {
public:
    enum Field { EntryID, RoutedNumbersEntryID, DayOfWeek, StartMinOfDay, EndMinOfDay };
    static const CMZTableDef& Definition();
    CMTimeSliceEntry() : CMZEntry(Definition()) {}
    explicit CMTimeSliceEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_INT(RoutedNumbersEntryID, RoutedNumbersEntryID)
    CMZ_INT(DayOfWeek, DayOfWeek)
    CMZ_INT(StartMinOfDay, StartMinOfDay)
    CMZ_INT(EndMinOfDay, EndMinOfDay)
};

CMZ_DECLARE_COLLECTIONS(CMTimeSlice)

} // namespace ZConfigStore::ZPortBundle
