#pragma once
// A public number (a number of the server's number ranges, or a SIP address) and the internal
// number it is mapped to; none when it is mapped to no internal number.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMPublicNumberEntry : public CMZEntry {
public:
    enum Field { PublicNumberID, InternalNumberID, Number, Hide };
    static const CMZTableDef& Definition();
    CMPublicNumberEntry() : CMZEntry(Definition()) {}
    explicit CMPublicNumberEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PublicNumberID, PublicNumberID)
    CMZ_INT(InternalNumberID, InternalNumberID)
    CMZ_TEXT(Number, Number)
    CMZ_BOOL(Hide, Hide)
};

CMZ_DECLARE_COLLECTIONS(CMPublicNumber)

} // namespace ZConfigStore::ZUsers
