#pragma once
// Plain records of the trunks: a trunk group (port bundle) with its line-out number replacements
// and routed numbers, and one trunk (port) with its number ranges and published items. Copies are
// deep: every list is the copy's own.
#include "platform/storeclient/cmzrowread.h"
#include "platform/mfc/cstring.h"
#include "store/routingrecords.h"
#include "platform/win/wintypes.h"
#include "store/listedrow.h"
// One number range or SIP address of a trunk: the record the number selection dialogs read too.
#include "console/controls/numberrangerecord.h"

#include <QVariantList>

#include <optional>
#include <set>
#include <vector>

// One trunk as the trunk nodes, pages and wizard hold it; copies copy every field.
struct TrunkRecord {
    // The controllers a trunk may use; its page shows the first where the trunk keeps none.
    static constexpr int kControllerMin = 1;
    static constexpr int kControllerMax = 20;
    int PortID = 0;
    int PortBundleID = 0;
    BOOL Enabled = FALSE;
    BOOL LoggedIn = FALSE;
    CString Name;
    CString Description;
    CString Host;
    int PortBundleType = 0;
    BOOL IsExtension = FALSE;
    std::vector<NumberRangeRecord> NumberRanges;
    // Internal numbers whose public numbers a save of the ranges deleted (their owners' lists
    // are refreshed after it).
    std::set<int> ChangedInternalNumbers;
    int NonMatchingNumberBehavior = 0;
    CString NonMatchingNumberCallingNumber;
    BOOL CodecG711 = FALSE;
    BOOL CodecG729 = FALSE;
    BOOL CodecT38 = FALSE;
    int MaxCalls = 0;
    int MaxIncommingCalls = 0;
    int MaxOutgoingCalls = 0;
    int CAPIController = 0;        // -1: none
    int LinkType = 0;              // -1: none
    CString RemoteServer;
    CString RemoteStandbyServer;
    CString SIPUserID;
    CString SIPUserName;
    // In plain text only once typed on a page: the store keeps it sealed and never gives it back,
    // so an empty one leaves the stored password.
    CString SIPPassword;
    BOOL SIPPasswordSet = FALSE;   // one is stored
    int SIPAuthMode = 0;           // 0 none, 1 own account, 2 (or null stored) the server's setting
    CString PortBundleName;
    CString ProviderSettingsName;
    CString StaticPresharedKey;    // as SIPPassword: empty unless newly typed
    BOOL StaticPresharedKeySet = FALSE;
    int SiteConnectionType = 0;
    int SyncDataType = 0;
    BYTE TransportData4 = 0;
    BYTE TransportData2 = 0;
    BYTE TransportData8 = 0;
    BYTE TransportData1 = 0;
    std::set<int> PublishedItemIDs; // stored with item type 1
    QVariantList AsRead;   // the row as the sheet read it (CMZEntry::Values), handed back at the save
    qint64 Version = 0;    // the record's version read with AsRead; its removal states it
    // The list's row as the list read it; unset once a read of the whole row or a save renewed AsRead.
    ListedRow Listed;
    // The published items as the sheet read them: they are written only when the administrator
    // changed them, and refused when another console changed them meanwhile (unset: never read).
    std::optional<std::set<int>> PublishedItemIDsAsRead;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// One line-out number replacement of a trunk group, with its edit state.
struct LineOutNumberReplacementRecord {
    int ID = 0;                    // > 0 stored; < 0 added in the editor
    int ReplacementType = 0;
    int PartyType = 0;
    CString Number;
    CString Replacement;
    BOOL Deleted = FALSE;          // removed in the editor
    bool operator==(const LineOutNumberReplacementRecord&) const = default;
};

// One trunk group. Fields up to MasterPBXPublicAccessPrefix, and the location and profile, come
// from the trunk-group view too; the lists and the SIP settings only from the store's group.
struct TrunkGroupRecord {
    // The port a SIP proxy or registrar takes where the group keeps none.
    static constexpr int kSipPortDefault = 5060;
    int PortBundleID = 0;
    CString Name;
    CString Description;
    CString AccessPrefix;          // empty: none
    BOOL EnableCallRecording = FALSE;
    int PortBundleType = 0;
    CString ProviderID;
    CString ProviderSettingsName;
    BOOL CustomProviderSettingsEnabled = FALSE;
    CString InBoundCalledNumberConversion;   // "Extension": the trunks take DDI ranges
    CString InBoundCallingNumberConversion;
    CString OutBoundCalledNumberConversion;
    CString OutBoundCallingNumberConversion;
    CString MasterPBXPublicAccessPrefix;
    std::vector<LineOutNumberReplacementRecord> LineOutNumberReplacements;
    // The replacements as the sheet read them: each is written only where the administrator
    // changed it, and refused where another console changed it meanwhile (unset: never read).
    std::optional<std::vector<LineOutNumberReplacementRecord>> LineOutNumberReplacementsAsRead;
    std::vector<RoutingRecord> RoutedNumbers;
    int LocationID = -1;           // -1: none
    CString LocationName;
    int ProfileID = 0;
    CString AccessProfileName;
    BOOL SIPSTUNEnable = FALSE;
    CString SIPSTUNServerName;
    int SIPSTUNServerPort = 0;
    CString SIPProxyName;
    int SIPProxyPort = 0;
    CString SIPRealm;
    int DTMFMode = 0;
    BOOL SIPRegistrarEnable = FALSE;
    int SIPRegistrarInterval = 0;
    CString SIPRegistrarName;
    int SIPRegistrarPort = 0;
    // The row as the sheet read it, with the group's version (CMZEntry::RowRead), handed back at the save.
    ZConfigStore::CMZRowRead AsRead;
    // The list's row as the list read it; unset once a read of the whole row or a save renewed AsRead.
    ListedRow Listed;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// The kinds of trunk group (PortBundleType flags).
constexpr int TRUNK_KIND_ANALOG = 1;
constexpr int TRUNK_KIND_ISDN = 2;
constexpr int TRUNK_KIND_SIP_PROVIDER = 4;
constexpr int TRUNK_KIND_ENUM = 8;
constexpr int TRUNK_KIND_LINK = 16;
constexpr int TRUNK_KIND_SIP_GATEWAY = 32;
// A group converting called numbers with this profile takes extension (DDI) ranges; exact case.
constexpr const wchar_t* kExtensionNumberProfile = L"Extension";
// The provider profile standing for a SIP provider's own settings.
constexpr const wchar_t* kCustomDefaultsProvider = L"customDefaults";
