#pragma once
// An access profile (a rights profile of the console): the call rules its users are held to.
#include "platform/storeclient/cmaccessprofileitementry.h"

namespace ZConfigStore::ZUsers {

class CMAccessProfileEntry : public CMZEntry {
public:
    enum Field { ProfileID, Name, Description };
    enum Children { Items };
    static const CMZTableDef& Definition();
    CMAccessProfileEntry() : CMZEntry(Definition()) {}
    explicit CMAccessProfileEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ProfileID, ProfileID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    // The rules in the store's order; replaced as a whole, they go with the profile.
    CMAccessProfileItemEntryCollection get_AccessProfileItemEntryCollection() const
    {
        return CMAccessProfileItemEntryCollection(Child(Items));
    }
};

CMZ_DECLARE_COLLECTIONS(CMAccessProfile)

} // namespace ZConfigStore::ZUsers
