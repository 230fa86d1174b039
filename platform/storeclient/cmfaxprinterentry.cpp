/*
 * Describes the fax_printers table: changes go by CMRoleFaxSettings, while viewing goes by
 * CMRoleUsers.
 */
#include "platform/storeclient/cmfaxprinterentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxPrinterEntry::Definition()
{
    using T = CMZFieldType;
    // Name doubles as the row's name column. Name and Gateway may not be null, so both have a
    // default; Description may be null.
    static const CMZTableDef def{
        "CMFaxPrinterEntry",
        "fax_printers",
        {
            {"FaxPrinterID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Gateway", T::Text, false, QString()},
            {"Description", T::Text},
        },
        {FaxPrinterID},
        Name,
        CMRoleFaxSettings,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
