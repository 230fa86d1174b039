/*
 * Describes group_admin_view1, whose rows stand for groups: it refers to CMGroupEntry's definition
 * and lists the group's own columns apart from the two joined ones.
 */
#include "platform/storeclient/cmgroupadminview1entry.h"
#include "platform/storeclient/cmgroupentry.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMGroupAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    // Positions are this view's own: InternalName is 3 here but 5 in CMGroupEntry, so the two
    // Field enumerations must not be mixed.
    static const CMZTableDef def{
        "CMGroupAdminView1Entry",
        "group_admin_view1",
        {
            {"GroupID", T::Int, false},
            {"Name", T::Text},
            {"Comment", T::Text},
            {"InternalName", T::Text},
            {"CallingType", T::Int},
            {"IsEveryoneGroup", T::Bool},
            {"CallingTimeout", T::Int},
            {"AllowMemCalls", T::Bool},
            {"GroupNumbers", T::Text},
            {"Members", T::Text},
        },
        {GroupID},
        Name,
        -1,
        {},
        -1,
        nullptr,
        &CMGroupEntry::Definition,
        {Name, Comment, InternalName, CallingType, IsEveryoneGroup, CallingTimeout, AllowMemCalls},
        {GroupNumbers, Members},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
