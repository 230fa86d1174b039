#pragma once
// A line-out number replacement of a trunk group: a number the group replaces on the way out.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMPortBundleLineOutNumReplEntry : public CMZEntry {
public:
    enum Field { EntryID, PortBundleID, ReplacementType, PartyType, Number, Replacement };
    static const CMZTableDef& Definition();
    CMPortBundleLineOutNumReplEntry() : CMZEntry(Definition()) {}
    explicit CMPortBundleLineOutNumReplEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_INT(ReplacementType, ReplacementType)
    CMZ_INT(PartyType, PartyType)
    CMZ_TEXT(Number, Number)
    CMZ_TEXT(Replacement, Replacement)
};

CMZ_DECLARE_COLLECTIONS(CMPortBundleLineOutNumRepl)

} // namespace ZConfigStore::ZPortBundle
