#pragma once
// One rule of an access (rights) profile: calls to the called-party pattern are allowed or denied,
// optionally only through one trunk group and with a public access prefix.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMAccessProfileItemEntry : public CMZEntry {
public:
    enum Field { ProfileItemID, ProfileID, CalledParty, Deny, PortBundleID, PublicAccessPrefix };
    static const CMZTableDef& Definition();
    CMAccessProfileItemEntry() : CMZEntry(Definition()) {}
    explicit CMAccessProfileItemEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ProfileItemID, ProfileItemID)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_TEXT(CalledParty, CalledParty)
    CMZ_BOOL(Deny, Deny)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_TEXT(PublicAccessPrefix, PublicAccessPrefix)
};

CMZ_DECLARE_COLLECTIONS(CMAccessProfileItem)

} // namespace ZConfigStore::ZUsers
