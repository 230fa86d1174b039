#pragma once
// A feature profile: the client features its users may use, and how many users it may take
// (MaxUsers null: no limit).
#include "platform/storeclient/cmfeatureentry.h"

namespace ZConfigStore::ZUsers {

class CMFeatureProfileEntry : public CMZEntry {
public:
    enum Field { FeatureProfileID, Name, DisplayName, Description, MaxUsers };
    enum Children { Features };
    static const CMZTableDef& Definition();
    CMFeatureProfileEntry() : CMZEntry(Definition()) {}
    explicit CMFeatureProfileEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(FeatureProfileID, FeatureProfileID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(DisplayName, DisplayName)
    CMZ_TEXT(Description, Description)
    CMZ_INT(MaxUsers, MaxUsers)
    CMFeatureEntryCollection get_FeatureEntryCollection() const { return CMFeatureEntryCollection(Child(Features)); }
};

CMZ_DECLARE_COLLECTIONS(CMFeatureProfile)

} // namespace ZConfigStore::ZUsers
