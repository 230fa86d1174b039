/*
 * Describes the admin_users table to the generic entry code, keyed by AdminUserID.
 * WindowsIdentitiy stands where the profile table gives its Name field. The definition is built
 * once and shared by all calls.
 */
#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMAdminUserEntry::Definition()
{
    static const CMZTableDef def{
        "CMAdminUserEntry",
        "admin_users",
        {
            {"AdminUserID", CMZFieldType::Int, false, {}, true},
            {"AdminProfileID", CMZFieldType::Int},
            {"WindowsIdentitiy", CMZFieldType::Text, false},
            {"SID", CMZFieldType::Text},
        },
        {AdminUserID},
        WindowsIdentitiy,
        CMRoleAdminProfiles,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
