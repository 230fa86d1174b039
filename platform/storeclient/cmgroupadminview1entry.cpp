#include "platform/storeclient/cmgroupadminview1entry.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMGroupAdminView1Entry::Definition()
{
    using T = CMZFieldType;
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
        },
        {GroupID},
        Name,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
