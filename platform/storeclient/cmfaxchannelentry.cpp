/*
 * Describes the fax_channels table, where fields set by the console and live state share one row;
 * viewing takes CMRoleFax and changing CMRoleFaxSettings.
 */
#include "platform/storeclient/cmfaxchannelentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxChannelEntry::Definition()
{
    using T = CMZFieldType;
    // The column order must match the Field enum, which also indexes the value lists compared when
    // a channel is deleted. A new channel starts with an empty Name and Status 0.
    static const CMZTableDef def{
        "CMFaxChannelEntry",
        "fax_channels",
        {
            {"ChannelID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Status", T::Int, false, 0},
            {"StatusString", T::Text},
            {"Description", T::Text},
            {"SendMode", T::Bool},
            {"ReceiveMode", T::Bool},
            {"StationID", T::Text},
            {"ReservationMode", T::Int},
            {"ReservedNumbers", T::Text},
            {"DefaultNumbers", T::Text},
        },
        {ChannelID},
        Name,
        CMRoleFaxSettings,
        {},
        CMRoleFax,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
