/*
 * Gives typed access to one profile row, either a new one or one wrapped around existing entry
 * data. The accessors address fields by enum position, and the role rows are reached as a child
 * collection of the entry.
 */
#pragma once
// An administration profile: a named set of roles that administrators are given.
#include "platform/storeclient/cmadminprofileroleentry.h"

namespace ZConfigStore::ZAdmin {

class CMAdminProfileEntry : public CMZEntry {
public:
    // The order must match the field list in Definition(), which uses these values as indexes.
    enum Field { AdminProfileID, Name, DisplayName, Description, Hidden };
    enum Children { RoleEntries };
    static const CMZTableDef& Definition();
    CMAdminProfileEntry() : CMZEntry(Definition()) {}
    explicit CMAdminProfileEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(DisplayName, DisplayName)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(Hidden, Hidden)
    CMAdminProfileRoleEntryCollection get_AdminProfileRoleEntryCollection() const
    {
        return CMAdminProfileRoleEntryCollection(Child(RoleEntries));
    }
};

CMZ_DECLARE_COLLECTIONS(CMAdminProfile)

} // namespace ZConfigStore::ZAdmin
