/*
 * Describes the admin_profile_roles table to the generic entry code. Profile and role together
 * form the key, so a profile holds a given role at most once.
 */
#include "platform/storeclient/cmadminprofileroleentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMAdminProfileRoleEntry::Definition()
{
    static const CMZTableDef def{
        "CMAdminProfileRoleEntry",
        "admin_profile_roles",
        {
            {"AdminProfileID", CMZFieldType::Int, false},
            {"Role", CMZFieldType::Int, false},
        },
        {AdminProfileID, Role},
        -1,
        CMRoleAdminProfiles,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
