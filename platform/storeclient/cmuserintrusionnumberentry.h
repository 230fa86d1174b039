/*
 * Gives typed access to one row through CMZEntry, starting either from the table definition or
 * from row data that already exists.
 */
#pragma once
// A number a user may intrude on.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserIntrusionNumberEntry : public CMZEntry {
public:
    // These values index the field list in Definition(), so both must change together.
    enum Field { EntryID, UserID, InternalNumberID };
    static const CMZTableDef& Definition();
    CMUserIntrusionNumberEntry() : CMZEntry(Definition()) {}
    explicit CMUserIntrusionNumberEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_INT(UserID, UserID)
    CMZ_INT(InternalNumberID, InternalNumberID)
};

CMZ_DECLARE_COLLECTIONS(CMUserIntrusionNumber)

} // namespace ZConfigStore::ZUsers
