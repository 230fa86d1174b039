/*
 * Describes the admin_profiles table to the generic entry code, with the role rows as its one
 * child collection, linked through their AdminProfileID. The definition is built on the first call
 * and the same object is returned afterwards.
 */
#include "platform/storeclient/cmadminprofileentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMAdminProfileEntry::Definition()
{
    static const CMZTableDef def{
        "CMAdminProfileEntry",
        "admin_profiles",
        {
            {"AdminProfileID", CMZFieldType::Int, false, {}, true},
            {"Name", CMZFieldType::Text, false, QString()},
            {"DisplayName", CMZFieldType::Text},
            {"Description", CMZFieldType::Text},
            {"Hidden", CMZFieldType::Bool, false, false},
        },
        {AdminProfileID},
        Name,
        CMRoleAdminProfiles,
        {{"AdminProfileRoleEntryCollection", &CMAdminProfileRoleEntry::Definition, CMAdminProfileRoleEntry::AdminProfileID}},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
