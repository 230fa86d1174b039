#include "platform/storeclient/cmserverrequestentry.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMServerRequestEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMServerRequestEntry",
        "server_requests",
        {
            {"RequestID", T::Int, false, {}, true},
            {"Kind", T::Int, false},
            {"TargetID", T::Int},
            {"Argument", T::Int},
            {"RequestedAt", T::DateTime, false},
            {"RequestedBy", T::Int},
        },
        {RequestID},
        -1,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
