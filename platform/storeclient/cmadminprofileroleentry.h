#pragma once
// One role (right) of an administration profile; keyed by profile and role.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMAdminProfileRoleEntry : public CMZEntry {
public:
    enum Field { AdminProfileID, Role };
    static const CMZTableDef& Definition();
    CMAdminProfileRoleEntry() : CMZEntry(Definition()) {}
    explicit CMAdminProfileRoleEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_INT(Role, Role)
};

CMZ_DECLARE_COLLECTIONS(CMAdminProfileRole)

} // namespace ZConfigStore::ZAdmin
