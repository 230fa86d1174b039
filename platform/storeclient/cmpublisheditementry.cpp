/*
 * Describes the published_items table for the generic entry code.
 */
#include "platform/storeclient/cmpublisheditementry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMPublishedItemEntry::Definition()
{
    using T = CMZFieldType;
    // Keep the order of enum Field. The -1 stands where tables with a naming column give its
    // position; these rows have none.
    static const CMZTableDef def{
        "CMPublishedItemEntry",
        "published_items",
        {
            {"PublishedItemID", T::Int, false, {}, true},
            {"PortID", T::Int, false},
            {"ItemType", T::Int, false},
            {"ItemID", T::Int, false},
        },
        {PublishedItemID},
        -1,
        CMRoleTrunksChange,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
