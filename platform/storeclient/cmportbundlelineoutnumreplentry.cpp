/*
 * Describes the table of line-out number replacements once, for the entry class to build on.
 */
#include "platform/storeclient/cmportbundlelineoutnumreplentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMPortBundleLineOutNumReplEntry::Definition()
{
    using T = CMZFieldType;
    // The rows follow the Field enum, whose value EntryID, 0, marks the first one as key; a column
    // inserted in one list belongs at the same place in the other.
    static const CMZTableDef def{
        "CMPortBundleLineOutNumReplEntry",
        "line_out_number_replacements",
        {
            {"EntryID", T::Int, false, {}, true},
            {"PortBundleID", T::Int, false},
            {"ReplacementType", T::Int, false, 0},
            {"PartyType", T::Int, false, 0},
            {"Number", T::Text, false, QString()},
            {"Replacement", T::Text, false, QString()},
        },
        {EntryID},
        -1,
        CMRoleTrunksChange,
        {},
        CMRoleTrunks,
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
