#pragma once
#include "platform/mfc/coledatetime.h"
// Plain records of administrators, active calls, the standby pair, recording codecs and provider
// profiles, as the access layer hands them to the server's nodes and pages.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include <QVariantList>

// One member of an administration profile: an administrator entry or a user of the profile.
struct AdminProfileMemberRecord {
    int ID = 0;
    CString Name;
    int AdministratorEntry = 0;
    QVariantList AsRead = {};   // an administrator account's row as read (CMZEntry::Values)
};

// One call in progress; handed out on the heap, its texts freed by FreeActiveCallRecordStrings.
struct ActiveCallRecord {
    ActiveCallRecord* Self;
    wchar_t* OriginationNumber;
    wchar_t* CalledNumber;
    wchar_t* DestinationNumber;
    wchar_t* OriginationName;
    wchar_t* CalledName;
    wchar_t* DestinationName;
    wchar_t* OriginationDeviceName;
    wchar_t* DestinationDeviceName;
    wchar_t* ProjectNumber;
    wchar_t* Charges;
    int StartDay;
    int StartHour;
    int StartMinute;
    int StartSecond;
    int DurationDays;
    int DurationHours;
    int DurationMinutes;
    int DurationSeconds;
    int CallID;
    int CallStatus;
    // The full start in local time (invalid when the store holds none): the day alone misleads
    // once the month has turned.
    COleDateTime Start;
};

// What the standby pair reports of this server.
struct StandbyStatesRecord {
    BOOL IsMss = FALSE;
    BOOL ConnectedToPeerServer = FALSE;
    int Active = 0;
    CString RemoteServer;
};

// A codec calls can be recorded with.
struct RecordingCodecItem {
    int CodecID = 0;
    CString CodecName;
};

// A number format (number profile) of the trunk groups' conversions.
struct NumberFormatProfileRecord {
    CString ProfileID;
    CString ProfileName;
};

// A provider profile of one trunk-group type (SIP fields only for type 4).
struct ProviderProfileRecord {
    CString ProviderID;
    CString ProviderName;
    CString InboundCalledNumberFormat;
    CString InboundCallingNumberFormat;
    CString OutboundCalledNumberFormat;
    CString OutboundCallingNumberFormat;
    BOOL Registration = FALSE;
    int ReRegistrationTimeout = 0;
    CString RegistrarHost;
    int RegistrarPort = 0;
    BOOL Stun = FALSE;
    CString StunHost;
    int StunPort = 0;
    CString Realm;
    int DtmfMode = 0;
    CString ProxyHost;
    int ProxyPort = 0;
};
