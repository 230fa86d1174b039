#pragma once
// The groups of the server, as far as a new user's memberships need them.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmgroupentry.h"

namespace ZConfigStore::ZUsers {

class CMGroupEnum : public CMZEnumT<CMGroupEntry, CMGroupPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The everyone groups and the group with this ID (none for an ID of 0 or less), in one query.
    void ExecuteJoinFilter(int groupId);
    // How many members the group has.
    int MemberCount(int groupId) const;
};

} // namespace ZConfigStore::ZUsers
