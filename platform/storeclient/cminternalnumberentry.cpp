/*
 * Describes the internal_numbers table: a number with its flags, its possible user or group, and
 * the public numbers attached to it through InternalNumberID.
 */
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMInternalNumberEntry::Definition()
{
    using T = CMZFieldType;
    // UserID and GroupID carry no default; CMGroupEntry links a group's numbers by the GroupID
    // position.
    static const CMZTableDef def{
        "CMInternalNumberEntry",
        "internal_numbers",
        {
            {"InternalNumberID", T::Int, false, {}, true},
            {"Number", T::Text, false, QString()},
            {"Hide", T::Bool, false, false},
            {"IsFaxNumber", T::Bool, false, false},
            {"UserID", T::Int},
            {"GroupID", T::Int},
        },
        {InternalNumberID},
        Number,
        CMRoleNumberMappingsChange,
        {{"PublicNumberEntryCollection", &CMPublicNumberEntry::Definition, CMPublicNumberEntry::InternalNumberID}},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
