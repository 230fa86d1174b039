#pragma once
// A group of users, as far as joining it reads it.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMGroupEntry : public CMZEntry {
public:
    enum Field { GroupID, Name, Comment, IsEveryoneGroup, CallingType };
    static const CMZTableDef& Definition();
    CMGroupEntry() : CMZEntry(Definition()) {}
    explicit CMGroupEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(GroupID, GroupID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_BOOL(IsEveryoneGroup, IsEveryoneGroup)
    CMZ_INT(CallingType, CallingType)
};

CMZ_DECLARE_COLLECTIONS(CMGroup)

} // namespace ZConfigStore::ZUsers
