#pragma once
// Plain records of the trunks: one trunk (port) with its number ranges and published items.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
// One number range or SIP address of a trunk: the record the number selection dialogs read too.
#include "console/controls/numberrangerecord.h"

#include <set>
#include <vector>

// One trunk as the trunk nodes, pages and wizard hold it; copies copy every field.
struct TrunkRecord {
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
    // In plain text only while the page edits it; the store keeps it sealed and never gives it back.
    CString SIPPassword;
    int SIPAuthMode = 0;           // -1: none
    CString PortBundleName;
    CString ProviderSettingsName;
    CString StaticPresharedKey;
    int SiteConnectionType = 0;
    int SyncDataType = 0;
    BYTE TransportData4 = 0;
    BYTE TransportData2 = 0;
    BYTE TransportData8 = 0;
    BYTE TransportData1 = 0;
    std::set<int> PublishedItemIDs; // stored with item type 1
};
