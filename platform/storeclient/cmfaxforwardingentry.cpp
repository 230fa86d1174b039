/*
 * Describes the fax_forwardings table, with FaxForwardingID as its key, CMRoleUsersChange as write
 * role and CMRoleUsers as view role.
 */
#include "platform/storeclient/cmfaxforwardingentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMFaxForwardingEntry::Definition()
{
    using T = CMZFieldType;
    // The -1 says that no column serves as the row's name. Data and Address may be null, the other
    // columns may not.
    static const CMZTableDef def{
        "CMFaxForwardingEntry",
        "fax_forwardings",
        {
            {"FaxForwardingID", T::Int, false, {}, true},
            {"UserID", T::Int, false, 0},
            {"Position", T::Int, false, 0},
            {"Type", T::Int, false, 0},
            {"Data", T::Text},
            {"Address", T::Text},
        },
        {FaxForwardingID},
        -1,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
