/*
 * Describes the access_profiles table to the store's generic row code, with the profile's rules as
 * a child collection.
 */
#include "platform/storeclient/cmaccessprofileentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMAccessProfileEntry::Definition()
{
    // Built once and shared. Fields must stand in the order of the Field enum, whose values index
    // them.
    static const CMZTableDef def{
        "CMAccessProfileEntry",
        "access_profiles",
        {
            {"ProfileID", CMZFieldType::Int, false, {}, true},
            {"Name", CMZFieldType::Text, false, QString()},
            {"Description", CMZFieldType::Text},
        },
        {ProfileID},
        Name,
        CMRoleRightsProfilesChange,
        {{"AccessProfileItemEntryCollection", &CMAccessProfileItemEntry::Definition, CMAccessProfileItemEntry::ProfileID}},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
