/*
 * Describes the table of a trunk's number ranges, which CMPortEntry names as a child table.
 */
#include "platform/storeclient/cmportnumberrangeentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMPortNumberRangeEntry::Definition()
{
    using T = CMZFieldType;
    // The rows keep the order of the Field enum. The number parts are text, so a tail such as 007
    // keeps its leading zeros.
    static const CMZTableDef def{
        "CMPortNumberRangeEntry",
        "port_number_ranges",
        {
            {"PortNumberRangeID", T::Int, false, {}, true},
            {"PortID", T::Int, false},
            {"NumberType", T::Int, false, 0},
            {"CountryCode", T::Text},
            {"AreaCode", T::Text},
            {"HeadNumber", T::Text},
            {"TailNumberStart", T::Text},
            {"TailNumberEnd", T::Text},
            {"Realm", T::Text},
        },
        {PortNumberRangeID},
        -1,
        CMRoleTrunksChange,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
