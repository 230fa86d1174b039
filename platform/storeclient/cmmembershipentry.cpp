#include "platform/storeclient/cmmembershipentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMMembershipEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMMembershipEntry",
        "group_members",
        {
            {"GroupID", T::Int, false},
            {"UserID", T::Int, false},
            {"Position", T::Int, false, 0, false, 0, nullptr, "CallingType"},
        },
        {GroupID, UserID},
        -1,
        // A group's members are its right; a user's own save writes them with the user's
        // (CMZChildDef::ownerWriteRole).
        CMRoleGroupsChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
