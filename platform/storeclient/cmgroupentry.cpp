#include "platform/storeclient/cmgroupentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMGroupEntry::Definition()
{
    using T = CMZFieldType;
    // Every administrator reads the group names (users' pages name their groups); a group's
    // numbers and members are written with the group's own right.
    static const CMZTableDef def{
        "CMGroupEntry",
        "groups",
        {
            {"GroupID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Comment", T::Text},
            {"IsEveryoneGroup", T::Bool, false, false},
            {"CallingType", T::Int, false, 0},
            {"InternalName", T::Text},
            {"CallingTimeout", T::Int},
            {"AllowMemCalls", T::Bool},
        },
        {GroupID},
        Name,
        CMRoleGroupsChange,
        {
            {"InternalNumberEntryCollection", &CMInternalNumberEntry::Definition, CMInternalNumberEntry::GroupID, CMRoleGroupsChange},
            {"SubstitutedNumberEntryCollection", &CMSubstitutedNumberEntry::Definition, CMSubstitutedNumberEntry::GroupID,
             CMRoleGroupsChange},
            {"MembershipEntryCollection", &CMMembershipEntry::Definition, CMMembershipEntry::GroupID},
        },
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
