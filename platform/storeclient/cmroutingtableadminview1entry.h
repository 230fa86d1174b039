#pragma once
// A row of the routing table view: one routed number with its trunk group's name, the names of the
// parties it is restricted to, its days as a mask (bit d + 1 for day d) and its first slice's window.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMRoutingTableAdminView1Entry : public CMZEntry {
public:
    enum Field {
        RoutedNumbersEntryID, Enabled, Description, GrantAccess, NumberFilter, Priority, NoFurtherRetries, Prefix,
        PortBundleID, Retries, PortBundleName, DayOfWeek, StartMinOfDay, EndMinOfDay, SourceNumberRestriction,
        UserRestriction, UserRestrictionName, GroupRestriction, GroupRestrictionName, LocationRestriction,
        LocationRestrictionName
    };
    static const CMZTableDef& Definition();
    CMRoutingTableAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMRoutingTableAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(RoutedNumbersEntryID, RoutedNumbersEntryID)
    CMZ_BOOL(Enabled, Enabled)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(GrantAccess, GrantAccess)
    CMZ_TEXT(NumberFilter, NumberFilter)
    CMZ_INT(Priority, Priority)
    CMZ_BOOL(NoFurtherRetries, NoFurtherRetries)
    CMZ_TEXT(Prefix, Prefix)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_INT(Retries, Retries)
    CMZ_TEXT(PortBundleName, PortBundleName)
    CMZ_INT(DayOfWeek, DayOfWeek)
    CMZ_INT(StartMinOfDay, StartMinOfDay)
    CMZ_INT(EndMinOfDay, EndMinOfDay)
    CMZ_TEXT(SourceNumberRestriction, SourceNumberRestriction)
    CMZ_INT(UserRestriction, UserRestriction)
    CMZ_TEXT(UserRestrictionName, UserRestrictionName)
    CMZ_INT(GroupRestriction, GroupRestriction)
    CMZ_TEXT(GroupRestrictionName, GroupRestrictionName)
    CMZ_INT(LocationRestriction, LocationRestriction)
    CMZ_TEXT(LocationRestrictionName, LocationRestrictionName)
};

CMZ_DECLARE_COLLECTIONS(CMRoutingTableAdminView1)

} // namespace ZConfigStore::ZPortBundle
