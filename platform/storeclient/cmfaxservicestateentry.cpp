/*
 * Describes the fax_service_state table, which has a view role but, with -1, no write role.
 */
#include "platform/storeclient/cmfaxservicestateentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxServiceStateEntry::Definition()
{
    using T = CMZFieldType;
    // DriveAvailable starts as true and DriveType as 3, so a new row shows the drive as available
    // until something else is written. qlonglong(0) makes the size defaults 64 bits wide like
    // their columns.
    static const CMZTableDef def{
        "CMFaxServiceStateEntry",
        "fax_service_state",
        {
            {"StateID", T::Int, false},
            {"Host", T::Text},
            {"Version", T::Text},
            {"StatusText", T::Text},
            {"FilesNumber", T::Int, false, 0},
            {"FilesSizeA", T::Int64, false, qlonglong(0)},
            {"FilesSizeB", T::Int64, false, qlonglong(0)},
            {"FilesSizeC", T::Int64, false, qlonglong(0)},
            {"DriveAvailable", T::Bool, false, true},
            {"DriveType", T::Int, false, 3},
        },
        {StateID},
        -1,
        -1,
        {},
        CMRoleFax,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
