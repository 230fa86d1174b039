#pragma once
// A user or group of a connected site, as the telephone server learns it from that site: the
// site, whether it is a user (0) or a group (1), its ID there and its name. Read only for the
// console; the rows go with their site.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

enum CMExternalPartyKind { CMExternalPartyUser = 0, CMExternalPartyGroup = 1 };

class CMExternalPartyEntry : public CMZEntry {
public:
    enum Field { SiteID, Kind, PartyID, Name, Description };
    static const CMZTableDef& Definition();
    CMExternalPartyEntry() : CMZEntry(Definition()) {}
    explicit CMExternalPartyEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(SiteID, SiteID)
    CMZ_INT(Kind, Kind)
    CMZ_INT(PartyID, PartyID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
};

CMZ_DECLARE_COLLECTIONS(CMExternalParty)

} // namespace ZConfigStore::ZAdmin
