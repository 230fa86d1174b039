#pragma once
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmzintlist.h"
#include "platform/storeclient/cmfeatureprofileentry.h"

namespace ZConfigStore::ZUsers {

class CMFeatureProfileEnum : public CMZEnumT<CMFeatureProfileEntry, CMFeatureProfilePrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The one profile with that key (none when there is no such profile).
    void ExecuteFilter(int featureProfileId, const CMOrderByList& order = CMOrderByList()) { ExecuteIDFilter(featureProfileId, order); }
    // How many users have each profile, in the order of the IDs (0 for an unknown ID); one query.
    CMZIntList GetAssignedUserCounts(const CMZIntList& featureProfileIds) const;
};

} // namespace ZConfigStore::ZUsers
