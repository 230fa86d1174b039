/*
 * Builds the description of the user_client_config table once, on the first call to Definition.
 */
#include "platform/storeclient/cmuserconfigentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserConfigEntry::Definition()
{
    using T = CMZFieldType;
    // UserID is both the key and the link to the user, and neither field has a default, so a new
    // record needs both values from its caller.
    static const CMZTableDef def{
        "CMUserConfigEntry",
        "user_client_config",
        {
            {"UserID", T::Int, false},
            {"Data", T::Bytes, false},
        },
        {UserID},
        -1,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
