#pragma once
// The server's locations with their public access prefixes.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmlocationentry.h"

namespace ZConfigStore::ZLocations {

class CMLocationEnum : public CMZEnumT<CMLocationEntry, CMLocationPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The default location of the server's configuration; none when it names no location.
    void ExecuteFilterDefaultLocation();
};

} // namespace ZConfigStore::ZLocations
