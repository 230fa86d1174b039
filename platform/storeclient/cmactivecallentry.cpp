/*
 * Describes the active_calls table for the generic row code, keyed by CallID and without child
 * collections.
 */
#include "platform/storeclient/cmactivecallentry.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMActiveCallEntry::Definition()
{
    using T = CMZFieldType;
    // Keep the order equal to the Field enum, which indexes these fields. The second -1 stands
    // where other tables name the role needed for writing; this table names none.
    static const CMZTableDef def{
        "CMActiveCallEntry",
        "active_calls",
        {
            {"CallID", T::Int, false},
            {"OriginationNumber", T::Text},
            {"CalledNumber", T::Text},
            {"DestinationNumber", T::Text},
            {"OriginationName", T::Text},
            {"CalledName", T::Text},
            {"DestinationName", T::Text},
            {"OriginationDeviceName", T::Text},
            {"DestinationDeviceName", T::Text},
            {"ProjectNumber", T::Text},
            {"Charges", T::Text},
            {"Start", T::DateTime},
            {"Duration", T::Int64},
            {"CallStatus", T::Int},
        },
        {CallID},
        -1,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
