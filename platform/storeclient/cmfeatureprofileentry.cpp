/*
 * Describes the feature_profiles table and ties a profile's feature rows to it as children.
 */
#include "platform/storeclient/cmfeatureprofileentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMFeatureProfileEntry::Definition()
{
    // The child entry stands at position 0, matching Features in the Children enum. Its link
    // column is the FeatureProfileID of the child table, not the key of this one.
    static const CMZTableDef def{
        "CMFeatureProfileEntry",
        "feature_profiles",
        {
            {"FeatureProfileID", CMZFieldType::Int, false, {}, true},
            {"Name", CMZFieldType::Text, false, QString()},
            {"DisplayName", CMZFieldType::Text},
            {"Description", CMZFieldType::Text},
            {"MaxUsers", CMZFieldType::Int},
        },
        {FeatureProfileID},
        Name,
        CMRoleFeatureProfilesChange,
        {{"FeatureEntryCollection", &CMFeatureEntry::Definition, CMFeatureEntry::FeatureProfileID}},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
