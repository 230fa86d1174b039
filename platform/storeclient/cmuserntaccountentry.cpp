/*
 * Describes the user_nt_accounts table for the generic entry code, in one definition built on
 * first use.
 */
#include "platform/storeclient/cmuserntaccountentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserNTAccountEntry::Definition()
{
    using T = CMZFieldType;
    // UserNTAccountID and NTAccount are indexes into this field list, so its order must follow the
    // Field enum.
    static const CMZTableDef def{
        "CMUserNTAccountEntry",
        "user_nt_accounts",
        {
            {"UserNTAccountID", T::Int, false, {}, true},
            {"UserID", T::Int, false, 0},
            {"NTAccount", T::Text, false, QString()},
        },
        {UserNTAccountID},
        NTAccount,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
