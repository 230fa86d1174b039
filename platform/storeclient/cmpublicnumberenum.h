#pragma once
// The public numbers of the server and their removal.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmpublicnumberentry.h"

namespace ZConfigStore::ZUsers {

class CMPublicNumberEnum : public CMZEnumT<CMPublicNumberEntry, CMPublicNumberPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // Deletes the public number in its own transaction. CMZSecurityException without the right
    // to change number mappings; CMUserDbException (CMErrNotFound) when no such number is stored.
    // A collection loaded before keeps its entry, so callers may go on walking it. `listed`, when
    // given, is the row a list showed: a number another connection changed since is kept.
    void DeletePublicNumberEntry(int publicNumberId, const CMZEntryData* listed = nullptr);
};

} // namespace ZConfigStore::ZUsers
