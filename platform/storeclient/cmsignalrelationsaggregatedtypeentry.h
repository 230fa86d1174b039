#pragma once
// One pair of parties linked by signal relations; Type holds the relation types as bits.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMSignalRelationsAggregatedTypeEntry : public CMZEntry {
public:
    enum Field { SigRelID, UserId, GroupId, SiteId, SignalToUserId, SignalToGroupId, SignalToSiteId, Type };
    static const CMZTableDef& Definition();
    CMSignalRelationsAggregatedTypeEntry() : CMZEntry(Definition()) {}
    explicit CMSignalRelationsAggregatedTypeEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(SigRelID, SigRelID)
    CMZ_INT(UserId, UserId)
    CMZ_INT(GroupId, GroupId)
    CMZ_INT(SiteId, SiteId)
    CMZ_INT(SignalToUserId, SignalToUserId)
    CMZ_INT(SignalToGroupId, SignalToGroupId)
    CMZ_INT(SignalToSiteId, SignalToSiteId)
    CMZ_INT(Type, Type)
};

CMZ_DECLARE_COLLECTIONS(CMSignalRelationsAggregatedType)

} // namespace ZConfigStore::ZUsers
