#pragma once
// A row of the groups' administration view: the group with its numbers and its members' keys, each
// joined by ";".
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMGroupAdminView1Entry : public CMZEntry {
public:
    enum Field { GroupID, Name, Comment, InternalName, CallingType, IsEveryoneGroup, CallingTimeout, AllowMemCalls, GroupNumbers, Members };
    static const CMZTableDef& Definition();
    CMGroupAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMGroupAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(GroupID, GroupID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_TEXT(InternalName, InternalName)
    CMZ_INT(CallingType, CallingType)
    CMZ_BOOL(IsEveryoneGroup, IsEveryoneGroup)
    CMZ_INT(CallingTimeout, CallingTimeout)
    CMZ_BOOL(AllowMemCalls, AllowMemCalls)
    CMZ_TEXT(GroupNumbers, GroupNumbers)
    CMZ_TEXT(Members, Members)   // the members' keys, joined by ";"
};

CMZ_DECLARE_COLLECTIONS(CMGroupAdminView1)

} // namespace ZConfigStore::ZUsers
