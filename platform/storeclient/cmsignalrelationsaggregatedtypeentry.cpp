/*
 * Describes the signal_relations_aggregated table for the generic entry code: one shared
 * definition, built on first use, which the default constructor passes to its base.
 */
#include "platform/storeclient/cmsignalrelationsaggregatedtypeentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMSignalRelationsAggregatedTypeEntry::Definition()
{
    using T = CMZFieldType;
    // The columns stand in the order of the Field enum, whose SigRelID also names the key.
    static const CMZTableDef def{
        "CMSignalRelationsAggregatedTypeEntry",
        "signal_relations_aggregated",
        {
            {"SigRelID", T::Int, false},
            {"UserId", T::Int},
            {"GroupId", T::Int},
            {"SiteId", T::Int},
            {"SignalToUserId", T::Int},
            {"SignalToGroupId", T::Int},
            {"SignalToSiteId", T::Int},
            {"Type", T::Int},
        },
        {SigRelID},
        -1,
        -1,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
