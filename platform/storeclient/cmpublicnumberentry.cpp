/*
 * Describes the public_numbers table for the generic entry code.
 */
#include "platform/storeclient/cmpublicnumberentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMPublicNumberEntry::Definition()
{
    using T = CMZFieldType;
    // The order must match enum Field. DeletePublicNumberEntry also takes a row as a plain list
    // with one value per column, so a new column changes what its callers must pass.
    static const CMZTableDef def{
        "CMPublicNumberEntry",
        "public_numbers",
        {
            {"PublicNumberID", T::Int, false, {}, true},
            {"InternalNumberID", T::Int},
            {"Number", T::Text, false, QString()},
            {"Hide", T::Bool, false, false},
        },
        {PublicNumberID},
        Number,
        CMRoleNumberMappingsChange,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
