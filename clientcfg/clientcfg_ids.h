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

// The items of the record as a refusal and the change log name them.
constexpr UINT IDS_CLIENTITEM_LINEKEY = 49000;          // "Line key %1"
constexpr UINT IDS_CLIENTITEM_LINEKEY_COUNT = 49001;
constexpr UINT IDS_CLIENTITEM_NAMEKEY = 49002;
constexpr UINT IDS_CLIENTITEM_NAMEKEY_COUNT = 49003;
constexpr UINT IDS_CLIENTITEM_URLKEY = 49004;
constexpr UINT IDS_CLIENTITEM_URLKEY_COUNT = 49005;
constexpr UINT IDS_CLIENTITEM_HOTKEY = 49006;
constexpr UINT IDS_CLIENTITEM_HOTKEY_COUNT = 49007;
constexpr UINT IDS_CLIENTITEM_PHONE = 49008;
constexpr UINT IDS_CLIENTITEM_PHONE_COUNT = 49009;
constexpr UINT IDS_CLIENTITEM_RINGINGSOUND = 49010;
constexpr UINT IDS_CLIENTITEM_RINGINGSOUND_COUNT = 49011;
constexpr UINT IDS_CLIENTITEM_RELATION = 49012;
constexpr UINT IDS_CLIENTITEM_RELATION_COUNT = 49013;
constexpr UINT IDS_CLIENTITEM_OTHER = 49014;            // "Client setting %1"
constexpr UINT IDS_CLIENTITEM_OTHER_ELEMENT = 49015;
constexpr UINT IDS_CLIENTITEM_OTHER_COUNT = 49016;
constexpr UINT IDS_CLIENTITEM_OTHER_COLUMNS = 49017;
constexpr UINT IDS_CLIENTITEM_FOREIGN = 49018;
constexpr UINT IDS_CLIENTITEM_HEADER = 49019;
constexpr UINT IDS_CLIENTITEM_FWD_ALL = 49020;
constexpr UINT IDS_CLIENTITEM_FWD_ALL_NUMBER = 49021;
constexpr UINT IDS_CLIENTITEM_FWD_ALL_VOICEMAIL = 49022;
constexpr UINT IDS_CLIENTITEM_FWD_NOANSWER = 49023;
constexpr UINT IDS_CLIENTITEM_FWD_NOANSWER_TIMEOUT = 49024;
constexpr UINT IDS_CLIENTITEM_FWD_NOANSWER_NUMBER = 49025;
constexpr UINT IDS_CLIENTITEM_FWD_NOANSWER_VOICEMAIL = 49026;
constexpr UINT IDS_CLIENTITEM_FWD_BUSY = 49027;
constexpr UINT IDS_CLIENTITEM_FWD_BUSY_NUMBER = 49028;
constexpr UINT IDS_CLIENTITEM_FWD_BUSY_VOICEMAIL = 49029;
constexpr UINT IDS_CLIENTITEM_SKIN = 49030;
constexpr UINT IDS_CLIENTITEM_RINGING_INTERNAL_SOUND = 49031;
constexpr UINT IDS_CLIENTITEM_RINGING_EXTERNAL_SOUND = 49032;
constexpr UINT IDS_CLIENTITEM_RINGING_INTERNAL_MODE = 49033;
constexpr UINT IDS_CLIENTITEM_RINGING_EXTERNAL_MODE = 49034;
constexpr UINT IDS_CLIENTITEM_RINGING_INTERNAL_VOLUME = 49035;
constexpr UINT IDS_CLIENTITEM_RINGING_EXTERNAL_VOLUME = 49036;
constexpr UINT IDS_CLIENTITEM_RINGING_HERE = 49037;
constexpr UINT IDS_CLIENTITEM_RINGING_SOFTLY = 49038;
constexpr UINT IDS_CLIENTITEM_RINGING = 49039;
constexpr UINT IDS_CLIENTITEM_GROUP_CALLS = 49040;
constexpr UINT IDS_CLIENTITEM_GROUP_SECONDS = 49041;
constexpr UINT IDS_CLIENTITEM_GROUP_SHOWN = 49042;
constexpr UINT IDS_CLIENTITEM_RECORD_CLIENT_COPY = 49043;
constexpr UINT IDS_CLIENTITEM_RECORD_FOLDER = 49044;
constexpr UINT IDS_CLIENTITEM_RECORD_ALL = 49045;
constexpr UINT IDS_CLIENTITEM_CALL_WINDOW = 49046;
constexpr UINT IDS_CLIENTITEM_NOTIFICATIONS = 49047;
constexpr UINT IDS_CLIENTITEM_PRESENCE = 49048;
constexpr UINT IDS_CLIENTITEM_AUTOSTART = 49049;
constexpr UINT IDS_CLIENTITEM_ON_TOP = 49050;
constexpr UINT IDS_CLIENTITEM_VOICEMAIL_SOUND = 49051;
constexpr UINT IDS_CLIENTITEM_LOGOFF_ON_CLOSE = 49052;
constexpr UINT IDS_CLIENTITEM_RECORD_ON_REQUEST = 49053;
constexpr UINT IDS_CLIENTITEM_CALLER_PICTURE = 49054;
constexpr UINT IDS_CLIENTITEM_HOTKEYS_BACKGROUND = 49055;
constexpr UINT IDS_CLIENTITEM_HOTKEYS_IN_MENUS = 49056;
constexpr UINT IDS_CLIENTITEM_DESK_PHONE = 49057;
constexpr UINT IDS_CLIENTITEM_INTRUSION_NUMBERS = 49058;
// The Rights page's rows name the permissions they show.
constexpr UINT IDS_CLIENTITEM_RIGHT_SETTINGS = 726, IDS_CLIENTITEM_RIGHT_FORWARDINGS = 9034,
               IDS_CLIENTITEM_RIGHT_RULES = 9247, IDS_CLIENTITEM_RIGHT_RECORD_ON_DEMAND = 9066,
               IDS_CLIENTITEM_RIGHT_NAMEKEYS = 723, IDS_CLIENTITEM_RIGHT_URLKEYS = 724, IDS_CLIENTITEM_RIGHT_LINEKEYS = 725,
               IDS_CLIENTITEM_RIGHT_CHOOSE_SKIN = 739, IDS_CLIENTITEM_RIGHT_OWN_SKINS = 740,
               IDS_CLIENTITEM_RIGHT_RECORD = 741, IDS_CLIENTITEM_RIGHT_PHONEBOOK = 1082;
