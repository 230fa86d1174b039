/*
 * Describes fax_fwd_table_view, keyed by InternalNumberID and not by UserID, so a user with two
 * numbers can appear in two rows.
 */
#include "platform/storeclient/cmfaxfwdtableviewentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxFwdTableViewEntry::Definition()
{
    using T = CMZFieldType;
    // The two -1 values stand for no name column and no write role, as suits a view; reading goes
    // by CMRoleUsers.
    static const CMZTableDef def{
        "CMFaxFwdTableViewEntry",
        "fax_fwd_table_view",
        {
            {"InternalNumberID", T::Int, false},
            {"UserID", T::Int, false},
            {"Number", T::Text},
            {"PublicNumbers", T::Text},
            {"Name", T::Text},
            {"FaxClientForwarding", T::Bool},
            {"EmailForwardings", T::Text},
            {"PrinterForwardings", T::Text},
        },
        {InternalNumberID},
        -1,
        -1,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
