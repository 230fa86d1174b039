#pragma once
// The firmware entries, one per phone model.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmfirmwareentry.h"

namespace ZConfigStore::ZAdmin {

class CMFirmwareEnum : public CMZEnumT<CMFirmwareEntry, CMFirmwarePrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The entry of one phone model (exact comparison).
    void ExecutePhoneIDFilter(const wchar_t* phoneId, const CMOrderByList& order = CMOrderByList());
};

} // namespace ZConfigStore::ZAdmin
