#pragma once
// One feature enabled in a feature profile; a profile names each feature once.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMFeatureEntry : public CMZEntry {
public:
    enum Field { EntryID, FeatureProfileID, FeatureID };
    static const CMZTableDef& Definition();
    CMFeatureEntry() : CMZEntry(Definition()) {}
    explicit CMFeatureEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_INT(FeatureProfileID, FeatureProfileID)
    CMZ_GUID(FeatureID, FeatureID)
};

CMZ_DECLARE_COLLECTIONS(CMFeature)

} // namespace ZConfigStore::ZUsers
