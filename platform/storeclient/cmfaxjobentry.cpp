/*
 * Describes the fax_jobs table behind CMFaxJobEntry, keyed by JobID. Viewing goes by CMRoleFax,
 * while changes go by CMRoleFaxSettings.
 */
#include "platform/storeclient/cmfaxjobentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxJobEntry::Definition()
{
    using T = CMZFieldType;
    // After the type come whether null is allowed, the default, and a mark that only the key JobID
    // carries. Counters such as TotalTries start at 0 and Status at 1, while OwnerID, the two
    // DateTime columns and the text columns may stay null. The order must match the Field enum:
    // Status is entry 15 in both, counting from 0.
    static const CMZTableDef def{
        "CMFaxJobEntry",
        "fax_jobs",
        {
            {"JobID", T::Int, false, {}, true},
            {"OwnerType", T::Int, false, 0},
            {"OwnerID", T::Int},
            {"Description", T::Text},
            {"SendReceiveTime", T::DateTime},
            {"SenderName", T::Text},
            {"SenderFaxNumber", T::Text},
            {"SenderStationID", T::Text},
            {"RecipientName", T::Text},
            {"RecipientFaxNumber", T::Text},
            {"RecipientStationID", T::Text},
            {"Priority", T::Int, false, 0},
            {"RetryLimit", T::Int, false, 0},
            {"RetryInterval", T::Int, false, 0},
            {"ScheduledTime", T::DateTime},
            {"Status", T::Int, false, 1},
            {"StatusString", T::Text},
            {"PageDelivered", T::Int, false, 0},
            {"TotalTries", T::Int, false, 0},
            {"TotalTime", T::Int, false, 0},
            {"LastTime", T::Int, false, 0},
            {"LastFaxRate", T::Int, false, 0},
            {"DestinationType", T::Int, false, 0},
            {"Destination", T::Text},
            {"RecipientEmail", T::Text},
            {"CalledNumber", T::Text},
        },
        {JobID},
        -1,
        CMRoleFaxSettings,
        {},
        CMRoleFax,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
