/*
 * Describes trunk_group_admin_view1, which shows a trunk group together with names looked up
 * through its keys. The definition points to the one of CMPortBundleEntry and lists the view's
 * fields that go with it. LocationID and ProfileID are in that list, but LocationName and
 * AccessProfileName are not: the group refers to its location and profile by key.
 */
#include "platform/storeclient/cmtrunkgroupadminview1entry.h"
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMTrunkGroupAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    // Key, name and the last list are given as Field numbers, which count the field rows from 0.
    // LocationID is 14 and means the fifteenth row, so a row inserted above it needs an enumerator
    // at the same place.
    static const CMZTableDef def{
        "CMTrunkGroupAdminView1Entry",
        "trunk_group_admin_view1",
        {
            {"PortBundleID", T::Int, false},
            {"Name", T::Text},
            {"Description", T::Text},
            {"AccessPrefix", T::Text},
            {"EnableCallRecording", T::Bool},
            {"PortBundleType", T::Int},
            {"ProviderID", T::Text},
            {"ProviderSettingsName", T::Text},
            {"CustomProviderSettingsEnabled", T::Bool},
            {"InBoundCalledNumberConversion", T::Text},
            {"InBoundCallingNumberConversion", T::Text},
            {"OutBoundCalledNumberConversion", T::Text},
            {"OutBoundCallingNumberConversion", T::Text},
            {"MasterPBXPublicAccessPrefix", T::Text},
            {"LocationID", T::Int},
            {"LocationName", T::Text},
            {"ProfileID", T::Int},
            {"AccessProfileName", T::Text},
        },
        {PortBundleID},
        Name,
        -1,
        {},
        CMRoleTrunks,
        nullptr,
        &CMPortBundleEntry::Definition,
        {Name, Description, AccessPrefix, EnableCallRecording, PortBundleType, ProviderID, ProviderSettingsName,
         CustomProviderSettingsEnabled, InBoundCalledNumberConversion, InBoundCallingNumberConversion, OutBoundCalledNumberConversion,
         OutBoundCallingNumberConversion, MasterPBXPublicAccessPrefix, LocationID, ProfileID},
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
