#pragma once
// A device a user is logged on with, as the telephone server records it.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMCurrentUserDeviceEntry : public CMZEntry {
public:
    enum Field { EntryID, UserID, DeviceType, CTIMaster, Version, IPAddress, MACAddress, LoginTime };
    static const CMZTableDef& Definition();
    CMCurrentUserDeviceEntry() : CMZEntry(Definition()) {}
    explicit CMCurrentUserDeviceEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_GUID(EntryID, EntryID)
    CMZ_INT(UserID, UserID)
    CMZ_INT(DeviceType, DeviceType)
    CMZ_INT(CTIMaster, CTIMaster)
    CMZ_TEXT(Version, Version)
    CMZ_TEXT(IPAddress, IPAddress)
    CMZ_TEXT(MACAddress, MACAddress)
    CMZ_DATETIME(LoginTime, LoginTime)
};

CMZ_DECLARE_COLLECTIONS(CMCurrentUserDevice)

} // namespace ZConfigStore::ZUsers
