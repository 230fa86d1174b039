#pragma once
// The public numbers of the server and their removal.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmpublicnumberentry.h"

namespace ZConfigStore::ZUsers {

class CMPublicNumberEnum : public CMZEnumT<CMPublicNumberEntry, CMPublicNumberPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // Deletes the public number in its own transaction, only as its caller read it: `listed`, the
    // row a list showed (of the number mappings' view), or `asRead`, the number's row
    // (CMPublicNumberEntry's fields) as read in the caller's transaction. A number another
    // connection changed since is kept and the removal refused, naming the field; a read of another
    // form is refused. CMZSecurityException without the right to change number mappings;
    // CMUserDbException (CMErrNotFound) when no such number is stored. A collection loaded before
    // keeps its entry, so callers may go on walking it.
    void DeletePublicNumberEntry(int publicNumberId, const CMZEntryData& listed);
    void DeletePublicNumberEntry(int publicNumberId, const QVariantList& asRead);

private:
    void DeleteAsRead(int publicNumberId, const std::function<void(CMZEntry& stored)>& holdRead);
};

} // namespace ZConfigStore::ZUsers
