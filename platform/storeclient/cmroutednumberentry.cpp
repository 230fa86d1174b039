/*
 * Describes the routed_numbers table for the generic entry code: its columns with their defaults,
 * its key, the roles tied to it and the time slices held as children, joined through
 * RoutedNumbersEntryID.
 */
#include "platform/storeclient/cmroutednumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMRoutedNumberEntry::Definition()
{
    using T = CMZFieldType;
    // Columns stand in the order of the Field enum, because the key below names its column by
    // enumerator; a column added here goes to the same place there.
    static const CMZTableDef def{
        "CMRoutedNumberEntry",
        "routed_numbers",
        {
            {"RoutedNumbersEntryID", T::Int, false, {}, true},
            {"PortBundleID", T::Int, false},
            {"Enabled", T::Bool, false, true},
            {"Description", T::Text},
            {"GrantAccess", T::Bool, false, true},
            {"NumberFilter", T::Text, false, QString()},
            {"Priority", T::Int, false, 500},
            {"NoFurtherRetries", T::Bool, false, false},
            {"Prefix", T::Text},
            {"Retries", T::Int, false, 0},
            {"SourceNumberRestriction", T::Text},
            {"UserRestriction", T::Int},
            {"GroupRestriction", T::Int},
            {"LocationRestriction", T::Int},
        },
        {RoutedNumbersEntryID},
        -1,
        CMRoleTrunksChange,
        {{"TimeSliceEntryCollection", &CMTimeSliceEntry::Definition, CMTimeSliceEntry::RoutedNumbersEntryID}},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
