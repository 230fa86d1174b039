#pragma once
// A trunk (port) of a trunk group: codecs, call limits, host, ISDN controller, the link settings of
// an inter-site link, the SIP account, transport flags, its number ranges and the items it
// publishes. The SIP password and the static pre-shared key are sealed secrets; the login time is
// written by the telephone server while the trunk is logged in.
#include "platform/storeclient/cmportnumberrangeentry.h"
#include "platform/storeclient/cmpublisheditementry.h"

namespace ZConfigStore::ZPortBundle {

// Bits of TransportDataType.
enum CMTransportDataType { CMTransportData1 = 1, CMTransportData2 = 2, CMTransportData4 = 4, CMTransportData8 = 8 };

class CMPortEntry : public CMZEntry {
public:
    enum Field {
        PortID, PortBundleID, Name, Description, Enabled, Host, NonMatchingNumberBehavior,
        NonMatchingNumberCallingNumber, CodecG711, CodecG729, CodecT38, MaxCalls, MaxIncommingCalls, MaxOutgoingCalls,
        CAPIController, LinkType, RemoteServer, RemoteKelvaneStandByServer, SIPUserID, SIPUserName, SIPPassword,
        SIPAuthMode, StaticPresharedKey, SiteConnectionType, SyncDataType, TransportDataType, LoginTime
    };
    enum Children { NumberRanges, PublishedItems };
    static const CMZTableDef& Definition();
    CMPortEntry() : CMZEntry(Definition()) {}
    explicit CMPortEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PortID, PortID)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(Enabled, Enabled)
    CMZ_TEXT(Host, Host)
    CMZ_INT(NonMatchingNumberBehavior, NonMatchingNumberBehavior)
    CMZ_TEXT(NonMatchingNumberCallingNumber, NonMatchingNumberCallingNumber)
    CMZ_BOOL(CodecG711, CodecG711)
    CMZ_BOOL(CodecG729, CodecG729)
    CMZ_BOOL(CodecT38, CodecT38)
    CMZ_INT(MaxCalls, MaxCalls)
    CMZ_INT(MaxIncommingCalls, MaxIncommingCalls)
    CMZ_INT(MaxOutgoingCalls, MaxOutgoingCalls)
    CMZ_INT(CAPIController, CAPIController)
    CMZ_INT(LinkType, LinkType)
    CMZ_TEXT(RemoteServer, RemoteServer)
    CMZ_TEXT(RemoteKelvaneStandByServer, RemoteKelvaneStandByServer)
    CMZ_TEXT(SIPUserID, SIPUserID)
    CMZ_TEXT(SIPUserName, SIPUserName)
    CMZ_SECRET(SIPPassword, SIPPassword)
    CMZ_INT(SIPAuthMode, SIPAuthMode)
    CMZ_SECRET(StaticPresharedKey, StaticPresharedKey)
    CMZ_INT(SiteConnectionType, SiteConnectionType)
    CMZ_INT(SyncDataType, SyncDataType)
    CMZ_INT(TransportDataType, TransportDataType)
    CMZ_DATETIME(LoginTime, LoginTime)
    CMPortNumberRangeEntryCollection get_PortNumberRangeEntryCollection() const
    {
        return CMPortNumberRangeEntryCollection(Child(NumberRanges));
    }
    CMPublishedItemEntryCollection get_PublishedItemEntryCollection() const
    {
        return CMPublishedItemEntryCollection(Child(PublishedItems));
    }
};

CMZ_DECLARE_COLLECTIONS(CMPort)

} // namespace ZConfigStore::ZPortBundle
