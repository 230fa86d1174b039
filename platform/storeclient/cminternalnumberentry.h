#pragma once
// An internal number of a user or a group, with the public numbers mapped to it.
#include "platform/storeclient/cmpublicnumberentry.h"

namespace ZConfigStore::ZUsers {

class CMInternalNumberEntry : public CMZEntry {
public:
    enum Field { InternalNumberID, Number, Hide, IsFaxNumber, UserID, GroupID };
    enum Children { PublicNumbers };
    static const CMZTableDef& Definition();
    CMInternalNumberEntry() : CMZEntry(Definition()) {}
    explicit CMInternalNumberEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(InternalNumberID, InternalNumberID)
    CMZ_TEXT(Number, Number)
    CMZ_BOOL(Hide, Hide)
    CMZ_BOOL(IsFaxNumber, IsFaxNumber)
    CMZ_INT(UserID, UserID)
    CMZ_INT(GroupID, GroupID)
    CMPublicNumberEntryCollection get_PublicNumberEntryCollection() const
    {
        return CMPublicNumberEntryCollection(Child(PublicNumbers));
    }
};

CMZ_DECLARE_COLLECTIONS(CMInternalNumber)

} // namespace ZConfigStore::ZUsers
