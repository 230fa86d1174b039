#pragma once
// The access object's copy of the server-wide settings, filled by the configuration reader and
// compared against by the configuration save.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "store/serveradminrecords.h"

#include <climits>
#include <list>
#include <map>
#include <vector>

struct ServerSettingsCache {
    // The values after a reset; the access object's constructor then puts back its own two.
    void Reset();
    // The values of a new access object: a reset, then its own codec and skin.
    static ServerSettingsCache Constructed();

    CString ServerDescription;
    CString DefaultVoiceMailFile;
    int VoiceMailRecCodec = 3;
    BOOL LCREnabled = FALSE;
    CString LCROwnProviderRateId;
    CString MailServer;
    int SmtpPort = 0;
    BOOL VoicemailRetrievalDefaultSSL = FALSE;
    BOOL UseSMTPAuthentication = FALSE;
    CString SMTPUser;
    // Secrets are never read back: only whether the store holds one.
    BOOL SMTPPasswordSet = FALSE;
    CString VoiceMailSenderAddress;
    CString HoldMusicFile;
    int HoldmusicVolume = 100;
    CString CDRFileFolder;
    int MaxCDRFileSize = 0;
    BOOL CDRDBConnSet = FALSE;
    int HiddenCDRNumberDigits = 0;
    CString DefaultSkinFileName;
    CString ChargingUnitCurrency;
    double ChargingUnitValue = 0;
    int SIPAuthMode = 1;
    CString DefaultSIPRealm;
    CString StunServer;
    int StunServerPort = 0;
    BYTE LoginDeviceType = 2;
    CString NonDeliverableNumber;
    CString RecFolder;
    int RecCodec = 0;
    int RecDirections = 0;
    int RecEnabled = 0;
    CString RecDTMFOn;
    CString RecDTMFOff;
    BOOL RecAll = FALSE;
    CString RecAutoNumbers;
    CString DefaultConversationRecordingPath;
    int MediaEncryptionType = 0;
    BOOL LoginsDisabled = FALSE;
    BOOL CallsDisabled = FALSE;
    int DefaultLocationID = 0;
    int DefaultCallAccessProfileID = 0;
    int DefaultFeatureProfileID = 0;
    int DefaultAdminProfileID = 0;
    CString ServerTypeText;
    CString ReportingServerAddress;
    BOOL RemoteReportingServer = FALSE;
    GUID ClientID{};
    int MaximumNumbersOfConferenceRooms = INT_MAX;
    DWORD PublicServerAddress = 0;
    GUID ResellerID{};
    CString ResellerEMail;
    int ReportDay = 1;
    CString ProductVersion;
    CString ProductVersionDisplay;
    // The update address the store names, kept only when it is an http or https address.
    CString UpdateAddress;
    CString OwnProviderRateText;
    CString InfoText;
    int InfoNumber = 0;
    int StandbyState1 = 0;
    int StandbyState2 = 0;
    int StandbyServerType = 0;
    int StandbyStateRead = 0;
    std::vector<RecordingCodecItem> RecordingCodecs;
    CString OSVersion;
    LONGLONG DatabaseUsage[6] = {};
    // Provider profiles by trunk-group type (2, 4, 8, 16, 32).
    std::map<int, std::list<ProviderProfileRecord>> ProviderProfiles;
};
