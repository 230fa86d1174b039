#pragma once
// A user's client configuration record, kept apart from the user so that lists never read it.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserConfigEntry : public CMZEntry {
public:
    enum Field { UserID, Data };
    static const CMZTableDef& Definition();
    CMUserConfigEntry() : CMZEntry(Definition()) {}
    explicit CMUserConfigEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(UserID, UserID)
    CMZ_BYTES(Data, Data)
};

CMZ_DECLARE_COLLECTIONS(CMUserConfig)

} // namespace ZConfigStore::ZUsers
