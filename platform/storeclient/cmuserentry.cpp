#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMUserEntry",
        "users",
        {
            {"UserID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Comment", T::Text},
            {"PIN", T::Text},
            {"LocationID", T::Int},
            {"ProfileID", T::Int},
            {"FeatureProfileID", T::Int},
            {"AdminProfileID", T::Int},
            {"ADOwnerSID", T::Text},
            {"AutoLoginPhone", T::Text},
        },
        {UserID},
        Name,
        CMRoleUsers,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
