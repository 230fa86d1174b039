/*
 * Describes the view number_range_admin_view1 to the entry class, with its fields in the order of
 * enum Field. PortNumberRangeID alone is the key, since the trunk, trunk group and location
 * columns repeat for each range of the same trunk. It names CMRoleTrunks but, unlike
 * number_profiles, not CMRoleTrunksChange.
 */
#include "platform/storeclient/cmnumberrangeadminviewentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMNumberRangeAdminViewEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMNumberRangeAdminViewEntry",
        "number_range_admin_view1",
        {
            {"PortNumberRangeID", T::Int, false},
            {"NumberType", T::Int},
            {"CountryCode", T::Text},
            {"AreaCode", T::Text},
            {"HeadNumber", T::Text},
            {"TailNumberStart", T::Text},
            {"TailNumberEnd", T::Text},
            {"Realm", T::Text},
            {"PortID", T::Int},
            {"PortName", T::Text},
            {"PortBundleID", T::Int},
            {"PortBundleName", T::Text},
            {"LocationID", T::Int},
        },
        {PortNumberRangeID},
        -1,
        -1,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
