#pragma once
// A user of the telephone server, as far as the server-wide checks and value lists read it.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserEntry : public CMZEntry {
public:
    enum Field {
        UserID, Name, Comment, PIN, LocationID, ProfileID, FeatureProfileID, AdminProfileID, ADOwnerSID, AutoLoginPhone,
    };
    static const CMZTableDef& Definition();
    CMUserEntry() : CMZEntry(Definition()) {}
    explicit CMUserEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_TEXT(PIN, PIN)
    CMZ_INT(LocationID, LocationID)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_INT(FeatureProfileID, FeatureProfileID)
    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(ADOwnerSID, ADOwnerSID)
    CMZ_TEXT(AutoLoginPhone, AutoLoginPhone)
};

CMZ_DECLARE_COLLECTIONS(CMUser)

} // namespace ZConfigStore::ZUsers
