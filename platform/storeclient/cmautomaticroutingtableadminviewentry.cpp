/*
 * Describes the automatic routing view to the generic entry code, so its rows are read like those
 * of a table. ConnectedQuadrelID serves as the key, and the field order must match the entry's
 * Field enum.
 */
#include "platform/storeclient/cmautomaticroutingtableadminviewentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMAutomaticRoutingTableAdminViewEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMAutomaticRoutingTableAdminViewEntry",
        "automatic_routing_table_admin_view",
        {
            {"ConnectedQuadrelID", T::Int, false},
            {"Name", T::Text},
            {"MasterServer", T::Text},
        },
        {ConnectedQuadrelID},
        Name,
        -1,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
