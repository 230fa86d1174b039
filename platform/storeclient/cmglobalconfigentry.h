/*
 * Gives typed access to the fields of one configuration record held in shared entry data. The
 * Field enumeration ties an accessor to its column in the definition, and the constructors either
 * start from that definition or wrap data that already exists. The collection types declared at
 * the end are what CMGlobalConfigEnum is built on.
 */
#pragma once
// The server-wide settings: the one record of the global configuration. Passwords and the call
// record database connection text are secrets: they can be set or cleared, never read back.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMGlobalConfigEntry : public CMZEntry {
public:
    // The values are positions, from GlobalConfigID at 0 to LoginsEnabled at 47, and index the
    // definition's field list. Give none of them an explicit value, and insert or move one only
    // together with its line in the definition.
    enum Field {
        GlobalConfigID, ServerDescription, NumberRangeStart, NumberRangeEnd, DefaultVoiceMailFile, LCREnabled,
        LCROwnProviderRateId, MailServer, VoiceMailSenderAddress, HoldMusicFile, HoldmusicVolume, LogCDRMode,
        CDRFileFolder, MaxCDRFileSize, HiddenCDRNumberDigits, CDRDBConn, DefaultSkinFileName, ChargingUnitCurrency,
        ChargingUnitValue, VoiceMailRecCodec, SIPAuthMode, DefaultSIPRealm, LoginDeviceType, RecFolder, RecCodec,
        RecDirections, RecEnabled, RecDTMFOn, RecDTMFOff, RecAll, RecAutoNumbers, VoicemailRetrievalDefaultSSL,
        SmtpPort, UseSMTPAuthentication, SMTPUser, SMTPPassword, StunServer, StunServerPort,
        DefaultConversationRecordingPath, MediaEncryptionType, LicenseAndReportingServer, FirmwareUpdateEnabled,
        FTPServerName, FTPUserName, FTPPassword, FTPFirmwarePath, CallsEnabled, LoginsEnabled,
    };
    static const CMZTableDef& Definition();
    CMGlobalConfigEntry() : CMZEntry(Definition()) {}
    // Shares the data it is given instead of starting a new record. SetServerDescription relies on
    // that when it writes through an entry taken from the collection and expects the collection to
    // show the text.
    explicit CMGlobalConfigEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The macro's type has to agree with the column's type in the definition: CDRDBConn,
    // SMTPPassword and FTPPassword are Secret there and use CMZ_SECRET here, and ChargingUnitValue
    // is the one Double.
    CMZ_INT(GlobalConfigID, GlobalConfigID)
    CMZ_TEXT(ServerDescription, ServerDescription)
    CMZ_TEXT(NumberRangeStart, NumberRangeStart)
    CMZ_TEXT(NumberRangeEnd, NumberRangeEnd)
    CMZ_TEXT(DefaultVoiceMailFile, DefaultVoiceMailFile)
    CMZ_BOOL(LCREnabled, LCREnabled)
    CMZ_TEXT(LCROwnProviderRateId, LCROwnProviderRateId)
    CMZ_TEXT(MailServer, MailServer)
    CMZ_TEXT(VoiceMailSenderAddress, VoiceMailSenderAddress)
    CMZ_TEXT(HoldMusicFile, HoldMusicFile)
    CMZ_INT(HoldmusicVolume, HoldmusicVolume)
    CMZ_INT(LogCDRMode, LogCDRMode)
    CMZ_TEXT(CDRFileFolder, CDRFileFolder)
    CMZ_INT(MaxCDRFileSize, MaxCDRFileSize)
    CMZ_INT(HiddenCDRNumberDigits, HiddenCDRNumberDigits)
    CMZ_SECRET(CDRDBConn, CDRDBConn)
    CMZ_TEXT(DefaultSkinFileName, DefaultSkinFileName)
    CMZ_TEXT(ChargingUnitCurrency, ChargingUnitCurrency)
    CMZ_DOUBLE(ChargingUnitValue, ChargingUnitValue)
    CMZ_INT(VoiceMailRecCodec, VoiceMailRecCodec)
    CMZ_INT(SIPAuthMode, SIPAuthMode)
    CMZ_TEXT(DefaultSIPRealm, DefaultSIPRealm)
    CMZ_INT(LoginDeviceType, LoginDeviceType)
    CMZ_TEXT(RecFolder, RecFolder)
    CMZ_INT(RecCodec, RecCodec)
    CMZ_INT(RecDirections, RecDirections)
    CMZ_BOOL(RecEnabled, RecEnabled)
    CMZ_TEXT(RecDTMFOn, RecDTMFOn)
    CMZ_TEXT(RecDTMFOff, RecDTMFOff)
    CMZ_BOOL(RecAll, RecAll)
    CMZ_TEXT(RecAutoNumbers, RecAutoNumbers)
    CMZ_BOOL(VoicemailRetrievalDefaultSSL, VoicemailRetrievalDefaultSSL)
    CMZ_INT(SmtpPort, SmtpPort)
    CMZ_BOOL(UseSMTPAuthentication, UseSMTPAuthentication)
    CMZ_TEXT(SMTPUser, SMTPUser)
    CMZ_SECRET(SMTPPassword, SMTPPassword)
    CMZ_TEXT(StunServer, StunServer)
    CMZ_INT(StunServerPort, StunServerPort)
    CMZ_TEXT(DefaultConversationRecordingPath, DefaultConversationRecordingPath)
    CMZ_INT(MediaEncryptionType, MediaEncryptionType)
    CMZ_TEXT(LicenseAndReportingServer, LicenseAndReportingServer)
    CMZ_BOOL(FirmwareUpdateEnabled, FirmwareUpdateEnabled)
    CMZ_TEXT(FTPServerName, FTPServerName)
    CMZ_TEXT(FTPUserName, FTPUserName)
    CMZ_SECRET(FTPPassword, FTPPassword)
    CMZ_TEXT(FTPFirmwarePath, FTPFirmwarePath)
    CMZ_BOOL(CallsEnabled, CallsEnabled)
    CMZ_BOOL(LoginsEnabled, LoginsEnabled)
};

// Makes the collection types named after the prefix, among them the
// CMGlobalConfigPrimaryCollection that the enumerator takes as its template argument.
CMZ_DECLARE_COLLECTIONS(CMGlobalConfig)

} // namespace ZConfigStore::ZAdmin
