/*
 * Describes feature_profile_entries, the child table that CMFeatureProfileEntry links to through
 * FeatureProfileID.
 */
#include "platform/storeclient/cmfeatureentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMFeatureEntry::Definition()
{
    // FeatureProfileID and FeatureID may not be null and have no default, so a new row needs both
    // set.
    static const CMZTableDef def{
        "CMFeatureEntry",
        "feature_profile_entries",
        {
            {"EntryID", CMZFieldType::Int, false, {}, true},
            {"FeatureProfileID", CMZFieldType::Int, false},
            {"FeatureID", CMZFieldType::Guid, false},
        },
        {EntryID},
        -1,
        CMRoleFeatureProfilesChange,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
