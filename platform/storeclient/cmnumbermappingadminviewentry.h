#pragma once
// A row of the number-mapping view: a public number, the internal number it is mapped to (none:
// null) with that number's owner, and the trunks whose number ranges carry the public number.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMNumberMappingAdminViewEntry : public CMZEntry {
public:
    enum Field { PublicNumberID, PublicNumber, InternalNumberID, InternalNumber, UserID, GroupID, UserOrGroupName, Trunks };
    static const CMZTableDef& Definition();
    CMNumberMappingAdminViewEntry() : CMZEntry(Definition()) {}
    explicit CMNumberMappingAdminViewEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PublicNumberID, PublicNumberID)
    CMZ_TEXT(PublicNumber, PublicNumber)
    CMZ_INT(InternalNumberID, InternalNumberID)
    CMZ_TEXT(InternalNumber, InternalNumber)
    CMZ_INT(UserID, UserID)
    CMZ_INT(GroupID, GroupID)
    CMZ_TEXT(UserOrGroupName, UserOrGroupName)
    CMZ_TEXT(Trunks, Trunks)
};

CMZ_DECLARE_COLLECTIONS(CMNumberMappingAdminView)

} // namespace ZConfigStore::ZAdmin
