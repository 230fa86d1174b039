/*
 * Builds the description of the substituted_numbers table on the first call to Definition and
 * returns that same object from then on; default-constructed CMSubstitutedNumberEntry objects
 * start from it.
 */
#include "platform/storeclient/cmsubstitutednumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMSubstitutedNumberEntry::Definition()
{
    using T = CMZFieldType;
    // The field rows stand in the order of the Field enum: InternalNumberID is 3 and has the
    // fourth row.
    static const CMZTableDef def{
        "CMSubstitutedNumberEntry",
        "substituted_numbers",
        {
            {"SubstitutedNumberID", T::Int, false, {}, true},
            {"UserID", T::Int},
            {"GroupID", T::Int},
            {"InternalNumberID", T::Int, false, 0},
        },
        {SubstitutedNumberID},
        -1,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
