/*
 * Describes the access_profile_items table, whose rows belong to a profile through ProfileID.
 */
#include "platform/storeclient/cmaccessprofileitementry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMAccessProfileItemEntry::Definition()
{
    // The order must match the Field enum, which indexes this list. Writing needs the same role as
    // the profile itself, so both can be changed together.
    static const CMZTableDef def{
        "CMAccessProfileItemEntry",
        "access_profile_items",
        {
            {"ProfileItemID", CMZFieldType::Int, false, {}, true},
            {"ProfileID", CMZFieldType::Int, false},
            {"CalledParty", CMZFieldType::Text, false, QString()},
            {"Deny", CMZFieldType::Bool, false, false},
            {"PortBundleID", CMZFieldType::Int},
            {"PublicAccessPrefix", CMZFieldType::Text},
        },
        {ProfileItemID},
        -1,
        CMRoleRightsProfilesChange,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
