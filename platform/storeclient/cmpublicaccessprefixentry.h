#pragma once
// A public access prefix of a location: what its users dial to reach the public network.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZLocations {

class CMPublicAccessPrefixEntry : public CMZEntry {
public:
    enum Field { PublicAccessPrefixID, LocationID, Prefix };
    static const CMZTableDef& Definition();
    CMPublicAccessPrefixEntry() : CMZEntry(Definition()) {}
    explicit CMPublicAccessPrefixEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PublicAccessPrefixID, PublicAccessPrefixID)
    CMZ_INT(LocationID, LocationID)
    CMZ_TEXT(Prefix, Prefix)
};

CMZ_DECLARE_COLLECTIONS(CMPublicAccessPrefix)

} // namespace ZConfigStore::ZLocations
