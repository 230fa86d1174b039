#pragma once
// Numbers of the telephony client configuration: record tags and sub-tags, limits, result codes and
// the string ids of the messages this subsystem gives.
#include "platform/win/wintypes.h"

namespace ClientCfg {

// Record versions read; only the newest is written.
constexpr int kOldestVersion = 3;
constexpr int kWrittenVersion = 8;

// Sizes of the version 8 form.
constexpr int kHeaderBytes = 16;
constexpr int kItemHeaderBytes = 8;
constexpr int kKnownItemCount = 87;
constexpr unsigned kMaxItemLength = 0xFFFF; // the telephony client reads no longer item

// Results of ReadFromBlob.
constexpr HRESULT kResultInvalidData = static_cast<HRESULT>(0x8007000Du);   // version below 3, damaged record
constexpr HRESULT kResultVersionTooNew = static_cast<HRESULT>(0x8007065Du); // version above 8

// Most elements a list may hold (the key pages allow no more).
constexpr int kMaxNameKeys = 250;
constexpr int kMaxLineKeys = 99;
constexpr int kMaxUrlKeys = 99;
constexpr int kMaxHotKeys = 100;
// Elements all lists of one record may have together: far above any real record, and a bound on
// what a damaged count can make the reader build.
constexpr int kMaxListElementsPerRecord = 65536;

// Key-function table.
constexpr int kHotKeyTableSize = 51;
constexpr int kHotKeyTableOldSize = 29; // tables shorter than this stem from records with doubled volumes
constexpr int kHotKeyF11Entry = 25;
constexpr int kVirtualKeyF11 = 122;
constexpr int kKeyDataF11 = 0x08570001;
constexpr int kNameKeyCommandBase = 37001;

// List item tags.
enum ListTag : int {
    kTagLineKeys = 4,
    kTagNameKeys = 6,
    kTagProgKeys = 36,
    kTagUrlKeys = 45,
    kTagHotKeys = 48,
    kTagList52 = 52,
    kTagSpecialRelations = 53,
    kTagPhones = 63,
    kTagRingingSounds = 75,
    kTagList80 = 80,
    kTagList102 = 102,
};
constexpr int kTagNeverWritten = 24;
constexpr int kTagCorrectionMarker = 84;
constexpr int kSubTagPhoneProgKeys = 34;

} // namespace ClientCfg

// Messages of a refused save of the client configuration record.
constexpr UINT IDS_CLIENTCFG_VERSION_TOO_NEW = 47100;
constexpr UINT IDS_CLIENTCFG_UNREADABLE = 47101;
constexpr UINT IDS_CLIENTCFG_ITEM_TOO_LARGE = 47102;
// Names of the lists in those messages.
constexpr UINT IDS_CLIENTCFG_LIST_LINEKEYS = 47110;
constexpr UINT IDS_CLIENTCFG_LIST_NAMEKEYS = 47111;
constexpr UINT IDS_CLIENTCFG_LIST_URLKEYS = 47112;
constexpr UINT IDS_CLIENTCFG_LIST_HOTKEYS = 47113;
constexpr UINT IDS_CLIENTCFG_LIST_PHONES = 47114;
constexpr UINT IDS_CLIENTCFG_LIST_RINGINGSOUNDS = 47115;
constexpr UINT IDS_CLIENTCFG_LIST_OTHER = 47116;
