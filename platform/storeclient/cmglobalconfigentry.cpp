/*
 * Describes the global_config table as data: its columns with types and defaults, its key and the
 * role that guards it. CMGlobalConfigEntry builds a fresh entry from this description, and
 * CMGlobalConfigEnum passes it to the change log when the server description is written.
 */
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

// Built at the first call and kept until the program ends, so callers may hold the reference.
// Being a function, it does not depend on the order in which files initialise their statics.
const CMZTableDef& CMGlobalConfigEntry::Definition()
{
    using T = CMZFieldType;
    // A field is found by its position, so this list and the Field enumeration have to keep the
    // same order: HoldmusicVolume is 10 in both, counted from 0. A column added in the middle
    // without its enumerator would shift the fields behind it. The -1 stands where other
    // definitions name a field such as Name; this table names none.
    static const CMZTableDef def{
        "CMGlobalConfigEntry",
        "global_config",
        {
            {"GlobalConfigID", T::Int, false, 1},
            {"ServerDescription", T::Text},
            {"NumberRangeStart", T::Text},
            {"NumberRangeEnd", T::Text},
            {"DefaultVoiceMailFile", T::Text},
            {"LCREnabled", T::Bool, false, false},
            {"LCROwnProviderRateId", T::Text},
            {"MailServer", T::Text},
            {"VoiceMailSenderAddress", T::Text},
            {"HoldMusicFile", T::Text},
            {"HoldmusicVolume", T::Int, false, 100},
            {"LogCDRMode", T::Int, false, 0},
            {"CDRFileFolder", T::Text},
            {"MaxCDRFileSize", T::Int, false, 0},
            {"HiddenCDRNumberDigits", T::Int, false, 0},
            {"CDRDBConn", T::Secret},
            {"DefaultSkinFileName", T::Text},
            {"ChargingUnitCurrency", T::Text},
            {"ChargingUnitValue", T::Double, false, 0.0},
            {"VoiceMailRecCodec", T::Int, false, 3},
            {"SIPAuthMode", T::Int, false, 1},
            {"DefaultSIPRealm", T::Text},
            {"LoginDeviceType", T::Int, false, 2},
            {"RecFolder", T::Text},
            {"RecCodec", T::Int, false, 0},
            {"RecDirections", T::Int, false, 0},
            {"RecEnabled", T::Bool, false, false},
            {"RecDTMFOn", T::Text},
            {"RecDTMFOff", T::Text},
            {"RecAll", T::Bool, false, false},
            {"RecAutoNumbers", T::Text},
            {"VoicemailRetrievalDefaultSSL", T::Bool, false, false},
            {"SmtpPort", T::Int, false, 25},
            {"UseSMTPAuthentication", T::Bool, false, false},
            {"SMTPUser", T::Text},
            {"SMTPPassword", T::Secret},
            {"StunServer", T::Text},
            {"StunServerPort", T::Int, false, 3478},
            {"DefaultConversationRecordingPath", T::Text},
            {"MediaEncryptionType", T::Int, false, 0},
            {"LicenseAndReportingServer", T::Text},
            {"FirmwareUpdateEnabled", T::Bool, false, false},
            {"FTPServerName", T::Text},
            {"FTPUserName", T::Text},
            {"FTPPassword", T::Secret},
            {"FTPFirmwarePath", T::Text},
            {"CallsEnabled", T::Bool, false, true},
            {"LoginsEnabled", T::Bool, false, true},
        },
        {GlobalConfigID},
        -1,
        CMRoleServerProperties,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
