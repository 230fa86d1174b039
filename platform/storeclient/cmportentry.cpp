/*
 * Describes the table of trunks and ties two child tables to it, number ranges and published
 * items. The description is built on the first call of Definition() and shared by all later ones,
 * and the entry's accessors reach columns and children by their enum positions.
 */
#include "platform/storeclient/cmportentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMPortEntry::Definition()
{
    using T = CMZFieldType;
    // The columns stand in Field order, so Name, passed after the key, is 2 and means the third
    // row. The two child tables stand in the order of the Children enum: NumberRanges is 0, and
    // swapping them would make the accessors wrap the wrong collection. Each is joined by its own
    // PortID column.
    static const CMZTableDef def{
        "CMPortEntry",
        "ports",
        {
            {"PortID", T::Int, false, {}, true},
            {"PortBundleID", T::Int, false},
            {"Name", T::Text, false, QString()},
            {"Description", T::Text},
            {"Enabled", T::Bool, false, true},
            {"Host", T::Text},
            {"NonMatchingNumberBehavior", T::Int, false, 0},
            {"NonMatchingNumberCallingNumber", T::Text},
            {"CodecG711", T::Bool, false, true},
            {"CodecG729", T::Bool, false, false},
            {"CodecT38", T::Bool, false, false},
            {"MaxCalls", T::Int, false, 0},
            {"MaxIncommingCalls", T::Int, false, 0},
            {"MaxOutgoingCalls", T::Int, false, 0},
            {"CAPIController", T::Int},
            {"LinkType", T::Int},
            {"RemoteServer", T::Text},
            {"RemoteKelvaneStandByServer", T::Text},
            {"SIPUserID", T::Text},
            {"SIPUserName", T::Text},
            {"SIPPassword", T::Secret},
            {"SIPAuthMode", T::Int},
            {"StaticPresharedKey", T::Secret},
            {"SiteConnectionType", T::Int, false, 0},
            {"SyncDataType", T::Int, false, 0},
            {"TransportDataType", T::Int, false, 0},
            {"LoginTime", T::DateTime},
        },
        {PortID},
        Name,
        CMRoleTrunksChange,
        {{"PortNumberRangeEntryCollection", &CMPortNumberRangeEntry::Definition, CMPortNumberRangeEntry::PortID},
         {"PublishedItemEntryCollection", &CMPublishedItemEntry::Definition, CMPublishedItemEntry::PortID}},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
