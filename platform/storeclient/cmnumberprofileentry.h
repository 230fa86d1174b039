#pragma once
// A number format (number profile) a trunk group converts called and calling numbers with.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMNumberProfileEntry : public CMZEntry {
public:
    enum Field { ProfileID, ProfileName };
    static const CMZTableDef& Definition();
    CMNumberProfileEntry() : CMZEntry(Definition()) {}
    explicit CMNumberProfileEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_TEXT(ProfileID, ProfileID)
    CMZ_TEXT(ProfileName, ProfileName)
};

CMZ_DECLARE_COLLECTIONS(CMNumberProfile)

} // namespace ZConfigStore::ZPortBundle
