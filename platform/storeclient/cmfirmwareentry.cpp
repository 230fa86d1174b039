/*
 * Describes the table "firmware" and its fields to the entry classes, in one definition built on
 * the first call and shared by every entry afterwards.
 */
#include "platform/storeclient/cmfirmwareentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMFirmwareEntry::Definition()
{
    // The fields must keep the order of the enum Field, whose values name them by position.
    static const CMZTableDef def{
        "CMFirmwareEntry",
        "firmware",
        {
            {"FirmwareID", CMZFieldType::Int, false, {}, true},
            {"PhoneID", CMZFieldType::Text, false, QString()},
            {"FirmwareFile", CMZFieldType::Text},
            {"FirmwareVersion", CMZFieldType::Text},
            {"Enabled", CMZFieldType::Bool, false, false},
        },
        {FirmwareID},
        PhoneID,
        CMRoleServerProperties,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
