#pragma once
// The enumerator of the global configuration: it comes positioned on the one record.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmglobalconfigentry.h"

namespace ZConfigStore::ZAdmin {

class CMGlobalConfigEnum : public CMZEnumT<CMGlobalConfigEntry, CMGlobalConfigPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The server description, stored at once.
    void SetServerDescription(const wchar_t* text);
    wchar_t* GetServerDescriptionPTR() const;
};

} // namespace ZConfigStore::ZAdmin
