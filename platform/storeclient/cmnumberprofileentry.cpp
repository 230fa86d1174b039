/*
 * Describes the number_profiles table to the entry class; it has no roles of its own but names
 * those of the trunks, CMRoleTrunksChange and CMRoleTrunks.
 */
#include "platform/storeclient/cmnumberprofileentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMNumberProfileEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMNumberProfileEntry",
        "number_profiles",
        {
            {"ProfileID", T::Text, false},
            {"ProfileName", T::Text, false},
        },
        {ProfileID},
        ProfileName,
        CMRoleTrunksChange,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
