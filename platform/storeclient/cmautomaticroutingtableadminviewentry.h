#pragma once
// A row of the automatic routing view: a connected site other than the local one that has a master
// server, to which calls for that site are routed without a routed number.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMAutomaticRoutingTableAdminViewEntry : public CMZEntry {
public:
    enum Field { ConnectedQuadrelID, Name, MasterServer };
    static const CMZTableDef& Definition();
    CMAutomaticRoutingTableAdminViewEntry() : CMZEntry(Definition()) {}
    explicit CMAutomaticRoutingTableAdminViewEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ConnectedQuadrelID, ConnectedQuadrelID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(MasterServer, MasterServer)
};

CMZ_DECLARE_COLLECTIONS(CMAutomaticRoutingTableAdminView)

} // namespace ZConfigStore::ZPortBundle
