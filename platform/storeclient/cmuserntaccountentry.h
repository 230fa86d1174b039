#pragma once
// A Windows account (its SID text) a user logs on with.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserNTAccountEntry : public CMZEntry {
public:
    enum Field { UserNTAccountID, UserID, NTAccount };
    static const CMZTableDef& Definition();
    CMUserNTAccountEntry() : CMZEntry(Definition()) {}
    explicit CMUserNTAccountEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(UserNTAccountID, UserNTAccountID)
    CMZ_INT(UserID, UserID)
    CMZ_TEXT(NTAccount, NTAccount)
};

CMZ_DECLARE_COLLECTIONS(CMUserNTAccount)

} // namespace ZConfigStore::ZUsers
