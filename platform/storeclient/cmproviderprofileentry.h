#pragma once
// A provider profile of one trunk-group kind: the number formats and, for SIP providers, the
// registrar, proxy, STUN server, realm and DTMF mode a new trunk group starts from. The store
// seeds them; hosts carry their port after the last ":".
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMProviderProfileEntry : public CMZEntry {
public:
    enum Field {
        ProviderProfileID, PortBundleType, ProviderID, ProviderName, Inbound_Called_NumberFormat,
        Inbound_Calling_NumberFormat, Outbound_Called_NumberFormat, Outbound_Calling_NumberFormat, UseRegistration,
        Registrar, ReRegistrationTimeout, Proxy, Stun, Realm, DtmfMode
    };
    static const CMZTableDef& Definition();
    CMProviderProfileEntry() : CMZEntry(Definition()) {}
    explicit CMProviderProfileEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ProviderProfileID, ProviderProfileID)
    CMZ_INT(PortBundleType, PortBundleType)
    CMZ_TEXT(ProviderID, ProviderID)
    CMZ_TEXT(ProviderName, ProviderName)
    CMZ_TEXT(Inbound_Called_NumberFormat, Inbound_Called_NumberFormat)
    CMZ_TEXT(Inbound_Calling_NumberFormat, Inbound_Calling_NumberFormat)
    CMZ_TEXT(Outbound_Called_NumberFormat, Outbound_Called_NumberFormat)
    CMZ_TEXT(Outbound_Calling_NumberFormat, Outbound_Calling_NumberFormat)
    CMZ_BOOL(UseRegistration, UseRegistration)
    CMZ_TEXT(Registrar, Registrar)
    CMZ_INT(ReRegistrationTimeout, ReRegistrationTimeout)
    CMZ_TEXT(Proxy, Proxy)
    CMZ_TEXT(Stun, Stun)
    CMZ_TEXT(Realm, Realm)
    CMZ_INT(DtmfMode, DtmfMode)
};

CMZ_DECLARE_COLLECTIONS(CMProviderProfile)

} // namespace ZConfigStore::ZPortBundle
