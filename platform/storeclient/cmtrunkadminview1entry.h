#pragma once
// A row of the trunks' administration view: a trunk with its trunk group's name, kind and location
// and the login time the telephone server writes.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMTrunkAdminView1Entry : public CMZEntry {
public:
    enum Field {
        PortID, PortBundleID, Enabled, Name, Description, Host, LoginTime, PortBundleType, PortBundleName, LocationID,
        RemoteServer, MaxCalls, SiteConnectionType, SyncDataType, TransportDataType, LinkType
    };
    static const CMZTableDef& Definition();
    CMTrunkAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMTrunkAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PortID, PortID)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_BOOL(Enabled, Enabled)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_TEXT(Host, Host)
    CMZ_DATETIME(LoginTime, LoginTime)
    CMZ_INT(PortBundleType, PortBundleType)
    CMZ_TEXT(PortBundleName, PortBundleName)
    CMZ_INT(LocationID, LocationID)
    CMZ_TEXT(RemoteServer, RemoteServer)
    CMZ_INT(MaxCalls, MaxCalls)
    CMZ_INT(SiteConnectionType, SiteConnectionType)
    CMZ_INT(SyncDataType, SyncDataType)
    CMZ_INT(TransportDataType, TransportDataType)
    CMZ_INT(LinkType, LinkType)
};

CMZ_DECLARE_COLLECTIONS(CMTrunkAdminView1)

} // namespace ZConfigStore::ZPortBundle
