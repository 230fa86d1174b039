/*
 * Lets callers enumerate administration profiles through the generic CMZEnumT, whose constructors
 * it inherits without adding anything.
 */
#pragma once
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmadminprofileentry.h"

namespace ZConfigStore::ZAdmin {

class CMAdminProfileEnum : public CMZEnumT<CMAdminProfileEntry, CMAdminProfilePrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
};

} // namespace ZConfigStore::ZAdmin
