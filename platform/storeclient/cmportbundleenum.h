#pragma once
// The trunk groups (port bundles) of the telephone server with their routed numbers, and the value
// lists their pages choose from.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmvaluelistcollection.h"
#include "platform/storeclient/cmproviderprofileentry.h"
#include "platform/storeclient/cmnumberprofileentry.h"

namespace ZConfigStore::ZPortBundle {

// The lists getValueLists can produce; several may be asked for at once.
enum CMValueLists {
    CMValueListLocationID = 2,
    CMValueListProfileID = 4,
    CMValueListUserID = 8,
    CMValueListGroupID = 16,
};

class CMPortBundleEnum : public CMZEnumT<CMPortBundleEntry, CMPortBundlePrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    CMValueListCollection getValueLists(int selector) const;
    // The routed numbers of one trunk group in key order, their slices read with them in one query
    // (the enumerator's own collection is left as it is).
    CMRoutedNumberPrimaryCollection GetRoutedNumbers(int portBundleId) const;
    // Within a write's transaction, before its check of the group's routing records: another
    // console's check waits here for this transaction's end (CMStoreSecurity::LockRoutingRecords).
    void LockRoutedNumbers(int portBundleId) const;
    // The provider profiles of one trunk-group kind, and every number profile, in key order.
    CMProviderProfilePrimaryCollection GetProviderProfileByPortBundleType(int portBundleType) const;
    CMNumberProfilePrimaryCollection GetAllNumberFormatProfiles() const;
};

} // namespace ZConfigStore::ZPortBundle
