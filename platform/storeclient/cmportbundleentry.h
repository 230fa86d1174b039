/*
 * Gives typed access to one row of the trunk group table and to the rows that belong to it. The
 * accessors carry no logic of their own: each passes a Field or Children value to the base class,
 * which works from the table description returned by Definition. The child collections are wrapped
 * afresh on each call around what Child returns.
 */
#pragma once
// A trunk group (port bundle): a named group of trunks of one kind with its dialling, number
// conversion, provider and SIP settings, and the routed numbers that lead calls into it.
#include "platform/storeclient/cmroutednumberentry.h"
#include "platform/storeclient/cmportentry.h"
#include "platform/storeclient/cmportbundlelineoutnumreplentry.h"

namespace ZConfigStore::ZPortBundle {

class CMPortBundleEntry : public CMZEntry {
public:
    // Positions in the column list of Definition, counted from 0: LocationID is 14 and
    // SIPRegistrarPort, the last, is 26. Add, remove or move a name here only together with its
    // column there.
    enum Field {
        PortBundleID, Name, Description, AccessPrefix, EnableCallRecording, PortBundleType, ProviderID,
        ProviderSettingsName, CustomProviderSettingsEnabled, InBoundCalledNumberConversion,
        InBoundCallingNumberConversion, OutBoundCalledNumberConversion, OutBoundCallingNumberConversion,
        MasterPBXPublicAccessPrefix, LocationID, ProfileID, SIPSTUNEnable, SIPSTUNServerName, SIPSTUNServerPort,
        SIPProxyName, SIPProxyPort, SIPRealm, DTMFMode, SIPRegistrarEnable, SIPRegistrarInterval, SIPRegistrarName,
        SIPRegistrarPort
    };
    // Positions in the child list of Definition, where Ports, at 2, is the entry named
    // PortEntryCollection.
    enum Children { RoutedNumbers, LineOutNumRepls, Ports };
    static const CMZTableDef& Definition();
    CMPortBundleEntry() : CMZEntry(Definition()) {}
    // Wraps row data that already exists; other holders of the same pointer share it, whereas the
    // default constructor starts from the table definition alone.
    explicit CMPortBundleEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_TEXT(AccessPrefix, AccessPrefix)
    CMZ_BOOL(EnableCallRecording, EnableCallRecording)
    CMZ_INT(PortBundleType, PortBundleType)
    CMZ_TEXT(ProviderID, ProviderID)
    CMZ_TEXT(ProviderSettingsName, ProviderSettingsName)
    CMZ_BOOL(CustomProviderSettingsEnabled, CustomProviderSettingsEnabled)
    CMZ_TEXT(InBoundCalledNumberConversion, InBoundCalledNumberConversion)
    CMZ_TEXT(InBoundCallingNumberConversion, InBoundCallingNumberConversion)
    CMZ_TEXT(OutBoundCalledNumberConversion, OutBoundCalledNumberConversion)
    CMZ_TEXT(OutBoundCallingNumberConversion, OutBoundCallingNumberConversion)
    CMZ_TEXT(MasterPBXPublicAccessPrefix, MasterPBXPublicAccessPrefix)
    CMZ_INT(LocationID, LocationID)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_BOOL(SIPSTUNEnable, SIPSTUNEnable)
    CMZ_TEXT(SIPSTUNServerName, SIPSTUNServerName)
    CMZ_INT(SIPSTUNServerPort, SIPSTUNServerPort)
    CMZ_TEXT(SIPProxyName, SIPProxyName)
    CMZ_INT(SIPProxyPort, SIPProxyPort)
    CMZ_TEXT(SIPRealm, SIPRealm)
    CMZ_INT(DTMFMode, DTMFMode)
    CMZ_BOOL(SIPRegistrarEnable, SIPRegistrarEnable)
    CMZ_INT(SIPRegistrarInterval, SIPRegistrarInterval)
    CMZ_TEXT(SIPRegistrarName, SIPRegistrarName)
    CMZ_INT(SIPRegistrarPort, SIPRegistrarPort)
    CMRoutedNumberEntryCollection get_RoutedNumberEntryCollection() const
    {
        // The collection type must fit the entry type that Definition lists at this position,
        // since Child is told only the number.
        return CMRoutedNumberEntryCollection(Child(RoutedNumbers));
    }
    CMPortBundleLineOutNumReplEntryCollection GetLineOutNumRepls() const
    {
        return CMPortBundleLineOutNumReplEntryCollection(Child(LineOutNumRepls));
    }
    CMPortEntryCollection get_PortEntryCollection() const { return CMPortEntryCollection(Child(Ports)); }
};

CMZ_DECLARE_COLLECTIONS(CMPortBundle)

} // namespace ZConfigStore::ZPortBundle
