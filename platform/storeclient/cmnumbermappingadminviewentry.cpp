/*
 * Describes the view number_mapping_admin_view1 to the entry class, with its fields in the order
 * of enum Field. The key pairs both number IDs, although a public number without a mapping has no
 * internal one. CMPublicNumberEntry's definition is handed over as a function, so building this
 * definition does not build that one.
 */
#include "platform/storeclient/cmnumbermappingadminviewentry.h"
#include "platform/storeclient/cmpublicnumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMNumberMappingAdminViewEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMNumberMappingAdminViewEntry",
        "number_mapping_admin_view1",
        {
            {"PublicNumberID", T::Int, false},
            {"PublicNumber", T::Text},
            {"InternalNumberID", T::Int},
            {"InternalNumber", T::Text},
            {"UserID", T::Int},
            {"GroupID", T::Int},
            {"UserOrGroupName", T::Text},
            {"Trunks", T::Text},
        },
        {PublicNumberID, InternalNumberID},
        PublicNumber,
        -1,
        {},
        CMRoleNumberMappings,
        nullptr,
        &ZUsers::CMPublicNumberEntry::Definition,
        {InternalNumberID},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
