#pragma once
// Plain records of the users area as the access layer hands them out and takes them in.
#include "platform/win/wintypes.h"
#include "platform/mfc/cstring.h"

#include <vector>

// One users-list row. Allocated zero-filled by the access layer, owned by the caller and
// given back through CAccessServer::FreeUserRecord, which refuses a record whose Self differs.
struct UserListRecord {
    int UserID;
    wchar_t* Name;
    wchar_t* Comment;
    wchar_t* Profile;
    wchar_t* FeatureProfile;
    wchar_t* Location;
    wchar_t* InternalNumbers;
    wchar_t* PublicNumbers;
    wchar_t* SubstitutedNumbers;
    wchar_t* DefaultFwdNumber;
    int DefaultFwdToVoicemail;
    int LoggedIn;
    int Locked;
    int FaxType;
    wchar_t* H323Alias;
    wchar_t* SIPUserID;
    wchar_t* BusyFwdNumber;
    int BusyFwdToVoicemail;
    wchar_t* NoAnswerFwdNumber;
    wchar_t* NTAccounts;
    int NoAnswerFwdToVoicemail;
    int NoAnswerTimeout;
    int LoginYear;
    int LoginMonth;
    int LoginDay;
    int LoginHour;
    int LoginMinute;
    int LoginSecond;
    int ConferenceUser;
    wchar_t* Devices;
    BYTE LoginDeviceType;
    BYTE LoggedInDevices;
    BYTE LoggedInDevicesClient;
    std::int64_t FileSize;
    wchar_t* ShortName;
    wchar_t* InternalFaxNumbers;
    wchar_t* PublicFaxNumbers;
    wchar_t* FaxForwarding;
    int Position;
    int LocationID;
    int ProfileID;
    int FeatureProfileID;
    UserListRecord* Self;
};

// What the new-user wizard collected; texts belong to the caller, null or empty = not given.
struct NewUserRecord {
    const wchar_t* Name = nullptr;
    const wchar_t* Comment = nullptr;
    int FaxType = 0;
    int LocationID = 0;
    const wchar_t* InternalNumber = nullptr;
    BOOL WindowsLoginAllowed = FALSE;
    const wchar_t* NTAccount = nullptr;
    BOOL QuadrelLoginAllowed = FALSE;
    const wchar_t* QuadrelPassword = nullptr;
    const wchar_t* LanPhonePin = nullptr;
    const wchar_t* H323Alias = nullptr;
    const wchar_t* SIPUserID = nullptr;
    const wchar_t* SIPUserName = nullptr;
    const wchar_t* SIPPassword = nullptr;
    int SIPAuthMode = 0;
    const wchar_t* EMailAddr = nullptr;
    BOOL CopySampleFiles = FALSE;
    int TemplateUserID = -1;
    int ProfileID = 0;
    BOOL Locked = FALSE;
    BOOL InternalNumberVisible = FALSE;
    const wchar_t* PublicNumber = nullptr;
    int AdminProfileID = 0;
    int FeatureProfileID = 0;
    int GroupID = 0;
};

// One element of the account resolution of user SIDs.
struct UserSIDAccountInfo {
    BYTE Resolved = 0;
    CString SID;
    CString AccountName;
};

// One device a user is logged on with: read from the user's current devices, or unpacked from
// the users list's devices text (then only DeviceType and Version are set).
struct UserDeviceRecord {
    GUID EntryID{};
    int UserID = 0;
    CString Version;
    CString IPAddress;
    CString MACAddress;
    int DeviceType = 0;
    BYTE CTIMaster = 0;
};
using UserDeviceList = std::vector<UserDeviceRecord>;
