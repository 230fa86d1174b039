#pragma once
// The internal numbers of the server's users and groups.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cminternalnumberentry.h"

namespace ZConfigStore::ZUsers {

class CMInternalNumberEnum : public CMZEnumT<CMInternalNumberEntry, CMInternalNumberPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The entries with exactly this number: wildcard characters in it match only themselves.
    void ExecuteNumberFilter(const wchar_t* number, const CMOrderByList& order = CMOrderByList());
};

} // namespace ZConfigStore::ZUsers
