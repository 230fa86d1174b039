/*
 * Describes the port_bundles table to the generic entry code: its columns with their defaults,
 * key, roles and three child collections. The header's enums and these lists must run in the same
 * order, because the accessors there name a column or collection by its enum value. Inserting a
 * column in only one of them would shift the accessors after it onto the wrong columns.
 */
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMPortBundleEntry::Definition()
{
    using T = CMZFieldType;
    // Initialised on the first call and shared by all entries afterwards. PortBundleID is 0 and
    // Name is 1 in Field, matching the first two columns below. In the same way RoutedNumbers,
    // LineOutNumRepls and Ports are 0, 1 and 2, matching the child list at the end.
    static const CMZTableDef def{
        "CMPortBundleEntry",
        "port_bundles",
        {
            {"PortBundleID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Description", T::Text},
            {"AccessPrefix", T::Text},
            {"EnableCallRecording", T::Bool, false, false},
            {"PortBundleType", T::Int, false, 2},
            {"ProviderID", T::Text},
            {"ProviderSettingsName", T::Text},
            {"CustomProviderSettingsEnabled", T::Bool, false, false},
            {"InBoundCalledNumberConversion", T::Text},
            {"InBoundCallingNumberConversion", T::Text},
            {"OutBoundCalledNumberConversion", T::Text},
            {"OutBoundCallingNumberConversion", T::Text},
            {"MasterPBXPublicAccessPrefix", T::Text},
            {"LocationID", T::Int},
            {"ProfileID", T::Int},
            {"SIPSTUNEnable", T::Bool},
            {"SIPSTUNServerName", T::Text},
            {"SIPSTUNServerPort", T::Int},
            {"SIPProxyName", T::Text},
            {"SIPProxyPort", T::Int},
            {"SIPRealm", T::Text},
            {"DTMFMode", T::Int},
            {"SIPRegistrarEnable", T::Bool},
            {"SIPRegistrarInterval", T::Int},
            {"SIPRegistrarName", T::Text},
            {"SIPRegistrarPort", T::Int},
        },
        {PortBundleID},
        Name,
        CMRoleTrunksChange,
        {{"RoutedNumberEntryCollection", &CMRoutedNumberEntry::Definition, CMRoutedNumberEntry::PortBundleID},
         {"LineOutNumRepls", &CMPortBundleLineOutNumReplEntry::Definition, CMPortBundleLineOutNumReplEntry::PortBundleID},
         // A trunk group with trunks stays: its trunks' public numbers must not go unasked.
         {"PortEntryCollection", &CMPortEntry::Definition, CMPortEntry::PortBundleID, -1, false}},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
