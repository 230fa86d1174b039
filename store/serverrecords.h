#pragma once
// Plain records of the server-wide settings, firmware, phone controller and least-cost routing.
#include "platform/win/wintypes.h"
#include "platform/mfc/cstring.h"
#include "store/connectedsiterecord.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <list>
#include <map>
#include <optional>
#include <vector>

// The server configuration as the server node and its pages read and hand it back.
// Texts are copies, so a record stays valid after the access object reloads or disconnects.
struct ServerSettingsRecord {
    DWORD ServerAddress = 0;
    CString NumberRangeStart;
    CString NumberRangeEnd;
    CString DefaultVoiceMailFile;
    BOOL LCREnabled = FALSE;
    CString OwnProviderRateText;
    CString LCROwnProviderRateId;
    CString MailServer;
    CString VoiceMailSenderAddress;
    CString HoldMusicFile;
    int LogCDRMode = 0;
    CString CDRFileFolder;
    int MaxCDRFileSize = 0;
    CString CDRDBConn;
    CString DefaultSkinFileName;
    CString OSVersion;
    CString InfoText;
    int InfoNumber = 0;
    CString ProductVersion;
    CString ChargingUnitCurrency;
    double ChargingUnitValue = 0;
    CString ProductVersionDisplay;
    BOOL LoginsDisabled = FALSE;
    BOOL CallsDisabled = FALSE;
    int VoiceMailRecCodec = 0;
    int HoldmusicVolume = 0;
    int SIPAuthMode = 0;
    BYTE LoginDeviceType = 0;
    CString NonDeliverableNumber;
    int HiddenCDRNumberDigits = 0;
    CString ServerDescription;
    CString DefaultSIPRealm;
    CString RecFolder;
    int RecCodec = 0;
    int RecDirections = 0;
    int RecEnabled = 0;
    CString RecDTMFOn;
    CString RecDTMFOff;
    BOOL RecAll = FALSE;
    CString RecAutoNumbers;
    int SmtpPort = 0;
    int VoicemailRetrievalDefaultSSL = 0;
    int UseSMTPAuthentication = 0;
    CString SMTPUser;
    CString SMTPPasswordDecrypted;
    int StandbyState1 = 0;
    int StandbyState2 = 0;
    int StandbyServerType = 0;
    int StandbyStateRead = 0;
    CString StunServer;
    int StunServerPort = 0;
    BOOL ServerTypeOne = FALSE;
    BOOL RemoteReportingServer = FALSE;
    CString ReportingServerAddress;
    CString ReportEMailAddress;
    int ReportDay = 0;
    CString DefaultConversationRecordingPath;
    int MediaEncryptionType = 0;
    int MaximumNumbersOfConferenceRooms = 0;
    DWORD PublicServerAddress = 0;
    std::int64_t DatabaseUsage[4] = {};
    BOOL WaitForHashOnConnect = FALSE;
    QVariantList AsRead;   // the global configuration row as read (CMZEntry::Values), handed back at the save
    // The general page's named items as stored when read (null: absent), in ServerItem order.
    QVariantList ItemsAsRead;
    // The reporting settings as stored when read (CMReportingFacade::SettingsAsRead).
    QVariantList ReportingAsRead;
};

struct PBXPhoneFirmwareInfo {
    CString PhoneID;
    CString FirmwareFile;
    CString FirmwareVersion;
    BOOL Enabled = FALSE;
};

// Firmware update settings; the FTP password is held in the clear in memory only.
struct FirmwareSettingsRecord {
    BOOL FirmwareUpdateEnabled = FALSE;
    CString FTPServerName;
    CString FTPUserName;
    CString FTPPassword;
    CString FTPFirmwarePath;
    std::list<PBXPhoneFirmwareInfo> Firmware;
    // The global configuration row as the page read it (CMZEntry::Values; empty: not read), and each
    // model's row by PhoneID (unset: not read), handed back at the save.
    QVariantList AsRead;
    std::optional<QHash<QString, QVariantList>> FirmwareAsRead;
};

struct PBXPhoneCtrlIpAddressRange {
    int PhoneControllerAddressRangeID = 0;
    CString BeginAddress;
    CString EndAddress;
    CString PhoneMgr;
    CString FallbackPhoneMgr;
};

struct PBXPhoneCtrlConfig {
    int PhoneControllerID = 0;
    BOOL Loaded = FALSE;
    int RescanInterval = 30;
    int Period = 3600;
    std::int64_t StartTime = 0;
    // The start a null one read as (the time of the read); 0 when one is stored.
    std::int64_t NullStartTime = 0;
    int State = 0;
    std::list<PBXPhoneCtrlIpAddressRange> Ranges;
    // The controller's row as read (CMZEntry::Values; empty: not read) and its ranges in the
    // store's form (unset: not read), handed back at the save.
    QVariantList AsRead;
    std::optional<QStringList> RangesAsRead;
};

// One least-cost-routing rate; freed through CAccessServer::FreeLCRRateRecord (Self must match).
struct LCRRateRecord {
    std::uint32_t ID;
    LCRRateRecord* Self;
    wchar_t* Name;
    wchar_t* ProviderName;
    BOOL Enabled;
    BOOL RegistrationRequired;
    wchar_t* DialCode;
    BOOL Mobile;
    BOOL Fax;
    BOOL ForeignCountries;
};

// The rates the server sheet's page enables, and each rate it listed with whether it was enabled
// when read: a save switches only the rates the page switched.
struct LCRRateSwitches {
    std::vector<int> Enabled;
    std::map<int, bool> AsRead;
};

// What one Apply of the server sheet writes, in one transaction: the settings and the sites to
// delete always, each of the others where its page was on the sheet (null: not).
struct ServerSheetWrite {
    ServerSettingsRecord* settings = nullptr;
    std::vector<ConnectedSiteRecord> sitesToDelete;
    FirmwareSettingsRecord* firmware = nullptr;
    PBXPhoneCtrlConfig* controller = nullptr;
    LCRRateSwitches* rates = nullptr;
};
