#pragma once
// Plain records of the users area as the access layer hands them out and takes them in.
#include "platform/win/wintypes.h"
#include "platform/mfc/cstring.h"
#include "store/listedrow.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// A user's child rows and lists as the user's record read them or last saved them, handed back
// at the save as the user row is: what the sheet left is not written, and what another console
// changed meanwhile is refused when the sheet changed it too. A row the user did not have is an
// empty list; unset where the record never read it (the save then goes by what is stored).
struct UserChildrenAsRead {
    std::optional<QVariantList> clientConfig;
    // The record as the sheet writes it when the administrator changed nothing in it.
    QByteArray clientConfigUnchanged;
    std::optional<QVariantList> faxClient;
    std::optional<QList<QVariantList>> faxForwardings;
    std::optional<QList<int>> intrusionNumbers;
    std::optional<QStringList> ntAccounts;   // lower case, sorted
};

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
    ListedRow Listed;   // the view's row the list read (CAccessCDS::UserListColumns)
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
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

// State bits of an internal or public number the pages and the user model hold.
constexpr int NUMBER_STATE_STORED = 0x01;
constexpr int NUMBER_STATE_NEW = 0x02;
constexpr int NUMBER_STATE_REMOVED = 0x08;   // removed, or refused when it was to be stored
constexpr int NUMBER_STATE_CHANGED = 0x10;

// A public number mapped to an internal number.
struct _PublicNumberDef {
    CString Number;
    int Hide = 0;
    int InternalNumberID = 0;
    int PublicNumberID = 0;
    int State = 0;
};

// An internal number of a user or group with its public numbers.
struct _InternalNumberDef {
    CString Number;
    int Hide = 0;
    int State = 0;
    int InternalNumberID = 0;
    int IsFaxNumber = 0;
    std::vector<_PublicNumberDef> PublicNumbers;
};

// A number the user stands in for: the number's text, its public numbers and its owner's name.
struct _SubstitutedNumberDef {
    int SubstitutedNumberID = 0;
    int InternalNumberID = 0;
    CString InternalNumber;
    CString PublicNumbers;
    CString OwnerName;
    int State = 0;
};

// A number the user may intrude on.
struct _IntrusionNumberDef {
    int EntryID = 0;
    int UserID = 0;
    int InternalNumberID = 0;
    CString InternalNumber;
};

// Where the user's received faxes go.
struct _FaxForwardingDef {
    int FaxForwardingID = 0;
    short Type = 0;
    CString Data;
    CString Address;
};

// The settings the server keeps for one user's fax client, in the store's order.
struct FaxClientSettingsRecord {
    int RefreshTime = 0;
    CString StationID;
    int InternalNumber = 0;
    CString Company;
    CString Address;
    CString Department;
    CString Name;
    CString Email;
    CString Phone;
    CString Fax;
    int Priority = 0;
    BOOL Cover = FALSE;
    CString LetterHeadFirst;
    CString LetterHeadFollowing;
    int RedialMode = 0;
    int RedialAttempts = 0;
    int RedialInterval = 0;
    BOOL KeepSent = FALSE;
    BOOL KeepFailed = FALSE;
    BOOL SucceedConfirmationToEmailEnabled = FALSE;
    int SucceedConfirmationToEmailMode = 0;
    int SucceedConfirmationToEmailAttachmentFormat = 0;
    BOOL SucceedConfirmationToPrinterEnabled = FALSE;
    int SucceedConfirmationToPrinterMode = 0;
    CString SucceedConfirmationPrinterName;
    CString SucceedConfirmationPrinterGateway;
    BOOL FailedNotificationToEmailEnabled = FALSE;
    int FailedNotificationToEmailMode = 0;
    int FailedNotificationToEmailAttachmentFormat = 0;
    BOOL FailedNotificationToPrinterEnabled = FALSE;
    int FailedNotificationToPrinterMode = 0;
    CString FailedNotificationPrinterName;
    CString FailedNotificationPrinterGateway;
    CString TextFontFace;
    int TextFontSize = 0;
    int TextFontWeight = 0;
    BOOL TextFontItalic = FALSE;
    BOOL TextFontUnderline = FALSE;
    int TextMarginLeft = 0;
    int TextMarginTop = 0;
    int TextMarginRight = 0;
    int TextMarginBottom = 0;
    BOOL ConfirmationCancel = FALSE;
    BOOL ConfirmationDelete = FALSE;
    BOOL ConfirmationReactivate = FALSE;
    BOOL ActionFailedMsg = FALSE;
    BOOL ActionFailedSound = FALSE;
    BOOL ArchiveEnabled = FALSE;
    int ArchiveInterval = 0;
};
