/*
 * Describes the public_access_prefixes table, whose rows each belong to a location, for the
 * generic entry code.
 */
#include "platform/storeclient/cmpublicaccessprefixentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZLocations {

const CMZTableDef& CMPublicAccessPrefixEntry::Definition()
{
    using T = CMZFieldType;
    // Keep the columns in the order of enum Field: PublicAccessPrefixID and Prefix below are
    // positions in this list.
    static const CMZTableDef def{
        "CMPublicAccessPrefixEntry",
        "public_access_prefixes",
        {
            {"PublicAccessPrefixID", T::Int, false, {}, true},
            {"LocationID", T::Int, false},
            {"Prefix", T::Text, false, QString()},
        },
        {PublicAccessPrefixID},
        Prefix,
        CMRoleLocationsChange,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZLocations
