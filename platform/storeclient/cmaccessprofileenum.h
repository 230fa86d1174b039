/*
 * Binds the generic enumerator to access profiles; behaviour and constructors come from CMZEnumT
 * unchanged.
 */
#pragma once
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmaccessprofileentry.h"

namespace ZConfigStore::ZUsers {

class CMAccessProfileEnum : public CMZEnumT<CMAccessProfileEntry, CMAccessProfilePrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
};

} // namespace ZConfigStore::ZUsers
