#pragma once
// An administrator: a Linux account (its name) or a store account ("quadrel:" and its name), with
// the administration profile that gives its roles (none: no roles).
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMAdminUserEntry : public CMZEntry {
public:
    enum Field { AdminUserID, AdminProfileID, WindowsIdentitiy, SID };
    static const CMZTableDef& Definition();
    CMAdminUserEntry() : CMZEntry(Definition()) {}
    explicit CMAdminUserEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(AdminUserID, AdminUserID)
    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(WindowsIdentitiy, WindowsIdentitiy)
    CMZ_TEXT(SID, SID)
};

CMZ_DECLARE_COLLECTIONS(CMAdminUser)

} // namespace ZConfigStore::ZAdmin
