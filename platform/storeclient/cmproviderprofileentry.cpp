/*
 * Describes the provider_profiles table to the store's generic entry code: its columns, key,
 * naming column and the roles that go with it. The entry class reads and writes its values by
 * position in this description.
 */
#include "platform/storeclient/cmproviderprofileentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMProviderProfileEntry::Definition()
{
    using T = CMZFieldType;
    // The columns must stand in the order of enum Field, whose values index this list: Realm is 13
    // and so the fourteenth column. Built once, on the first call, so its address can identify the
    // table.
    static const CMZTableDef def{
        "CMProviderProfileEntry",
        "provider_profiles",
        {
            {"ProviderProfileID", T::Int, false, {}, true},
            {"PortBundleType", T::Int, false},
            {"ProviderID", T::Text, false},
            {"ProviderName", T::Text, false},
            {"Inbound_Called_NumberFormat", T::Text},
            {"Inbound_Calling_NumberFormat", T::Text},
            {"Outbound_Called_NumberFormat", T::Text},
            {"Outbound_Calling_NumberFormat", T::Text},
            {"UseRegistration", T::Bool},
            {"Registrar", T::Text},
            {"ReRegistrationTimeout", T::Int},
            {"Proxy", T::Text},
            {"Stun", T::Text},
            {"Realm", T::Text},
            {"DtmfMode", T::Int},
        },
        {ProviderProfileID},
        ProviderName,
        CMRoleTrunksChange,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
