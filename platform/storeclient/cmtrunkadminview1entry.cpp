/*
 * Describes trunk_admin_view1, whose rows put a trunk's own columns beside those of its trunk
 * group. The definition also points to the one of CMPortEntry and lists the view's fields that go
 * with it. PortBundleType, PortBundleName and LocationID are outside that list, while
 * PortBundleID, the link to the group, is in it.
 */
#include "platform/storeclient/cmtrunkadminview1entry.h"
#include "platform/storeclient/cmportentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMTrunkAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    // The enumerators used below count the field rows from 0: Host is 5 and means the sixth row. A
    // column added in only one of the two places shifts the meaning of those after it.
    static const CMZTableDef def{
        "CMTrunkAdminView1Entry",
        "trunk_admin_view1",
        {
            {"PortID", T::Int, false},
            {"PortBundleID", T::Int, false},
            {"Enabled", T::Bool},
            {"Name", T::Text},
            {"Description", T::Text},
            {"Host", T::Text},
            {"LoginTime", T::DateTime},
            {"PortBundleType", T::Int},
            {"PortBundleName", T::Text},
            {"LocationID", T::Int},
            {"RemoteServer", T::Text},
            {"MaxCalls", T::Int},
            {"SiteConnectionType", T::Int},
            {"SyncDataType", T::Int},
            {"TransportDataType", T::Int},
            {"LinkType", T::Int},
        },
        {PortID},
        Name,
        -1,
        {},
        CMRoleTrunks,
        nullptr,
        &CMPortEntry::Definition,
        // Not its log-on time, which the telephone server keeps.
        {PortBundleID, Enabled, Name, Description, Host, RemoteServer, MaxCalls, SiteConnectionType, SyncDataType, TransportDataType,
         LinkType},
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
