#include "platform/storeclient/cmgroupentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMGroupEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMGroupEntry",
        "groups",
        {
            {"GroupID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Comment", T::Text},
            {"IsEveryoneGroup", T::Bool, false, false},
            {"CallingType", T::Int, false, 0},
        },
        {GroupID},
        Name,
        CMRoleGroupsChange,
        {},
        CMRoleGroups,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
