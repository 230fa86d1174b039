#pragma once
// The groups of the server.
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
    // The group with this ID as the enumerator's collection; a null entry when there is none.
    CMGroupEntry AddUserToEnumByGroupID(int groupId);
};

} // namespace ZConfigStore::ZUsers
