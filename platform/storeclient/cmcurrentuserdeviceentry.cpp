/*
 * Describes the user_current_devices table, with a GUID key and the user's ID as an ordinary
 * column, so one user can have several rows.
 */
#include "platform/storeclient/cmcurrentuserdeviceentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMCurrentUserDeviceEntry::Definition()
{
    using T = CMZFieldType;
    // The -1 stands where other tables name their display field: these rows have none. Reading and
    // changing take different roles, CMRoleUsers and CMRoleUsersChange.
    static const CMZTableDef def{
        "CMCurrentUserDeviceEntry",
        "user_current_devices",
        {
            {"EntryID", T::Guid, false},
            {"UserID", T::Int, false, 0},
            {"DeviceType", T::Int, false, 0},
            {"CTIMaster", T::Int, false, 0},
            {"Version", T::Text},
            {"IPAddress", T::Text},
            {"MACAddress", T::Text},
            {"LoginTime", T::DateTime},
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
