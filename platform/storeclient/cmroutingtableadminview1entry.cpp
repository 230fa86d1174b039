/*
 * Describes the rows of routing_table_admin_view1, where a routed number stands together with
 * names and slice times. It names no child tables, and it ties each row to the definition of
 * CMRoutedNumberEntry, so that a row can be compared as a routed number when it is deleted.
 */
#include "platform/storeclient/cmroutingtableadminview1entry.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmroutednumberentry.h"

namespace ZConfigStore::ZPortBundle {

const CMZTableDef& CMRoutingTableAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    // The last list picks, by this class's own enumerators, the columns that routed_numbers has
    // too. The names, DayOfWeek and the two minute columns are left out, since that table has none
    // of them; a column added to both belongs in the list as well.
    static const CMZTableDef def{
        "CMRoutingTableAdminView1Entry",
        "routing_table_admin_view1",
        {
            {"RoutedNumbersEntryID", T::Int, false},
            {"Enabled", T::Bool},
            {"Description", T::Text},
            {"GrantAccess", T::Bool},
            {"NumberFilter", T::Text},
            {"Priority", T::Int},
            {"NoFurtherRetries", T::Bool},
            {"Prefix", T::Text},
            {"PortBundleID", T::Int},
            {"Retries", T::Int},
            {"PortBundleName", T::Text},
            {"DayOfWeek", T::Int},
            {"StartMinOfDay", T::Int},
            {"EndMinOfDay", T::Int},
            {"SourceNumberRestriction", T::Text},
            {"UserRestriction", T::Int},
            {"UserRestrictionName", T::Text},
            {"GroupRestriction", T::Int},
            {"GroupRestrictionName", T::Text},
            {"LocationRestriction", T::Int},
            {"LocationRestrictionName", T::Text},
        },
        {RoutedNumbersEntryID},
        -1,
        -1,
        {},
        CMRoleTrunks,
        nullptr,
        // A row's routed number as the table read it, for its Delete to compare with.
        &CMRoutedNumberEntry::Definition,
        {RoutedNumbersEntryID, Enabled, Description, GrantAccess, NumberFilter, Priority, NoFurtherRetries, Prefix, PortBundleID,
         Retries, SourceNumberRestriction, UserRestriction, GroupRestriction, LocationRestriction},
    };
    return def;
}

} // namespace ZConfigStore::ZPortBundle
