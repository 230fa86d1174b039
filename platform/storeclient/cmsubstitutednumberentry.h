/*
 * Gives typed access to one row of substituted_numbers: the accessors name a column by its Field
 * number, and Definition supplies the column behind that number.
 */
#pragma once
// A number a user or a group stands in for.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMSubstitutedNumberEntry : public CMZEntry {
public:
    // Keep this order equal to the field rows in Definition, where SubstitutedNumberID also names
    // the key.
    enum Field { SubstitutedNumberID, UserID, GroupID, InternalNumberID };
    static const CMZTableDef& Definition();
    CMSubstitutedNumberEntry() : CMZEntry(Definition()) {}
    explicit CMSubstitutedNumberEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(SubstitutedNumberID, SubstitutedNumberID)
    CMZ_INT(UserID, UserID)
    CMZ_INT(GroupID, GroupID)
    CMZ_INT(InternalNumberID, InternalNumberID)
};

CMZ_DECLARE_COLLECTIONS(CMSubstitutedNumber)

} // namespace ZConfigStore::ZUsers
