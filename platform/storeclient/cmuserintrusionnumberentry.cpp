/*
 * Describes the user_intrusion_numbers table for the generic entry code, in one definition built
 * on first use.
 */
#include "platform/storeclient/cmuserintrusionnumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserIntrusionNumberEntry::Definition()
{
    using T = CMZFieldType;
    // The fields stand in the order of the Field enum, because the primary key refers to them by
    // index.
    static const CMZTableDef def{
        "CMUserIntrusionNumberEntry",
        "user_intrusion_numbers",
        {
            {"EntryID", T::Int, false, {}, true},
            {"UserID", T::Int, false, 0},
            {"InternalNumberID", T::Int},
        },
        {EntryID},
        -1,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
