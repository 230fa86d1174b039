#pragma once
// A signal relation: the owning party (a user or a group, of a site) signals to another party.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMSignalRelationEntry : public CMZEntry {
public:
    enum Field {
        SigRelID, UserId, GroupId, SiteId, SignalToUserId, SignalToGroupId, SignalToSiteId, Type,
        // The same keys again where the party is of the local site: the store removes the
        // relations with their local parties. The library fills them (CMAdminFacade::AddSignalRelation).
        LocalUserId, LocalGroupId, LocalSignalToUserId, LocalSignalToGroupId
    };
    static const CMZTableDef& Definition();
    CMSignalRelationEntry() : CMZEntry(Definition()) {}
    explicit CMSignalRelationEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(SigRelID, SigRelID)
    CMZ_INT(UserId, UserId)
    CMZ_INT(GroupId, GroupId)
    CMZ_INT(SiteId, SiteId)
    CMZ_INT(SignalToUserId, SignalToUserId)
    CMZ_INT(SignalToGroupId, SignalToGroupId)
    CMZ_INT(SignalToSiteId, SignalToSiteId)
    CMZ_INT(Type, Type)
};

CMZ_DECLARE_COLLECTIONS(CMSignalRelation)

} // namespace ZConfigStore::ZUsers
