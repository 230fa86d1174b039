/*
 * Builds the description of the time_slices table on the first call to Definition and hands out
 * that one object afterwards.
 */
#include "platform/storeclient/cmtimesliceentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMTimeSliceEntry::Definition()
{
    using T = CMZFieldType;
    // The defaults 0 and 1440 (24 x 60) together span one whole day; RoutedNumbersEntryID has no
    // default.
    static const CMZTableDef def{
        "CMTimeSliceEntry",
        "time_slices",
        {
            {"EntryID", T::Int, false, {}, true},
            {"RoutedNumbersEntryID", T::Int, false},
            {"DayOfWeek", T::Int, false, 0},
            {"StartMinOfDay", T::Int, false, 0},
            {"EndMinOfDay", T::Int, false, 1440},
        },
        {EntryID},
        -1,
        CMRoleTrunksChange,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
