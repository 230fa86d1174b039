/*
 * Describes the locations table to the generic entry code: its columns, key, the role tied to it
 * and the child collection of prefixes.
 */
#include "platform/storeclient/cmlocationentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZLocations {

const CMZTableDef& CMLocationEntry::Definition()
{
    using T = CMZFieldType;
    // The columns must stand in the order of enum Field, which indexes them.
    // CMLocationAdminView1Entry copies them by position, so a new column also needs its place in
    // that class's enum.
    static const CMZTableDef def{
        "CMLocationEntry",
        "locations",
        {
            {"LocationID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Description", T::Text},
            {"DefaultPublicAccessPrefix", T::Text, true, {}, false, 0, "PublicAccessPrefixEntryCollection"},
            {"CountryCode", T::Text},
            {"AreaCode", T::Text},
            {"InternationalCallPrefix", T::Text},
            {"LongDistCallPrefix", T::Text},
            {"InternalNumberIDForUndeliverableCalls", T::Int},
            {"SystemTimeZoneID", T::Text},
            {"MaxInterlocationCalls", T::Int},
        },
        {LocationID},
        Name,
        CMRoleLocationsChange,
        {{"PublicAccessPrefixEntryCollection", &CMPublicAccessPrefixEntry::Definition, CMPublicAccessPrefixEntry::LocationID}},
    };
    return def;
}

} // namespace ZConfigStore::ZLocations
