#include "platform/storeclient/cmuseradminview1entry.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMUserAdminView1Entry",
        "user_admin_view1",
        {
            {"UserID", T::Int, false},
            {"Name", T::Text},
            {"Comment", T::Text},
            {"AdminProfileID", T::Int},
            {"AdminProfileName", T::Text},
            {"LocationID", T::Int},
            {"ProfileID", T::Int},
            {"FeatureProfileID", T::Int},
        },
        {UserID},
        Name,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
