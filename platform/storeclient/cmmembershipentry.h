#pragma once
// A user's membership of a group, with its position there.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMMembershipEntry : public CMZEntry {
public:
    enum Field { GroupID, UserID, Position };
    static const CMZTableDef& Definition();
    CMMembershipEntry() : CMZEntry(Definition()) {}
    explicit CMMembershipEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(GroupID, GroupID)
    CMZ_INT(UserID, UserID)
    CMZ_INT(Position, Position)
};

CMZ_DECLARE_COLLECTIONS(CMMembership)

} // namespace ZConfigStore::ZUsers
