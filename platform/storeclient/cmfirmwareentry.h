#pragma once
// The firmware a phone model is given: one entry per model (its type code, PhoneID).
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMFirmwareEntry : public CMZEntry {
public:
    enum Field { FirmwareID, PhoneID, FirmwareFile, FirmwareVersion, Enabled };
    static const CMZTableDef& Definition();
    CMFirmwareEntry() : CMZEntry(Definition()) {}
    explicit CMFirmwareEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(FirmwareID, FirmwareID)
    CMZ_TEXT(PhoneID, PhoneID)
    CMZ_TEXT(FirmwareFile, FirmwareFile)
    CMZ_TEXT(FirmwareVersion, FirmwareVersion)
    CMZ_BOOL(Enabled, Enabled)
};

CMZ_DECLARE_COLLECTIONS(CMFirmware)

} // namespace ZConfigStore::ZAdmin
