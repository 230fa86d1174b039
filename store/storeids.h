#pragma once
// Resource ids and result codes of the store access layer.
#include "platform/win/wintypes.h"

// Strings of the resource library
constexpr UINT IDS_PROMPT_TITLE = 0xE000; // the program title the credentials prompt carries
constexpr UINT IDS_CREDENTIALS_PROMPT = 1022;
// Devices a user is logged on with, and the desk phone models by code
constexpr UINT IDS_DEVICE_SIP_UNKNOWN = 731;
constexpr UINT IDS_PHONE_KD42 = 759;
constexpr UINT IDS_PHONE_KD50 = 760;
constexpr UINT IDS_PHONE_KT20C = 1093;
constexpr UINT IDS_PHONE_KT30C = 1094;
constexpr UINT IDS_PHONE_KD60 = 1249;
constexpr UINT IDS_PHONE_KD71 = 1250;
constexpr UINT IDS_PHONE_KD72 = 1251;
constexpr UINT IDS_PHONE_KD73 = 1252;
constexpr UINT IDS_PHONE_KD20 = 9577;
constexpr UINT IDS_PHONE_KD21 = 9578;
constexpr UINT IDS_PHONE_KD30 = 9579;
constexpr UINT IDS_PHONE_KT40 = 9580;
constexpr UINT IDS_PHONE_KD10 = 9581;
constexpr UINT IDS_DEVICE_MOBILE_UNKNOWN = 9582;
constexpr UINT IDS_DEVICE_UNKNOWN = 9583;
constexpr UINT IDS_PHONE_KT10 = 9584;
constexpr UINT IDS_DEVICE_WEB_CLIENT = 9587;
constexpr UINT IDS_PHONE_KD22 = 9629;
// A user named like this gets the short name "operator"
constexpr UINT IDS_OPERATOR_NAME = 9601;
// The server's sample script that a new user's copy renames, and the name the copy gets
constexpr UINT IDS_SAMPLE_SCRIPT_NAME = 8949;
constexpr UINT IDS_SAMPLE_SCRIPT_COPY_NAME = 8948;
constexpr UINT IDS_CDR_FOLDER_NOT_CHECKABLE = 47310;
// Profiles: still in use, or full
constexpr UINT IDS_ACCESS_PROFILE_IN_USE = 971;
constexpr UINT IDS_FEATURE_PROFILE_IN_USE = 1024;
constexpr UINT IDS_FEATURE_PROFILE_FULL = 1170;
// A location that users or trunk groups still use; a public number that already has an owner
constexpr UINT IDS_LOCATION_IN_USE = 8142;
constexpr UINT IDS_PUBLIC_NUMBER_OWNED = 1054;
// A mapping whose numbers another console removed meanwhile
constexpr UINT IDS_MAPPING_INTERNAL_NUMBER_GONE = 50055;
constexpr UINT IDS_MAPPING_PUBLIC_NUMBER_GONE = 50056;
// A routing record a trunk group's sheet changed, which another console deleted meanwhile
constexpr UINT IDS_ROUTING_RECORD_GONE_FROM_GROUP = 50550;
// Blocks of new numbers that cannot be made
constexpr UINT IDS_NUMBER_BLOCK_NOT_DIGITS = 47550;
constexpr UINT IDS_NUMBER_BLOCK_WIDTHS_DIFFER = 47551;
constexpr UINT IDS_NUMBER_BLOCK_DESCENDING = 47552;
constexpr UINT IDS_NUMBER_BLOCK_TOO_LARGE = 47553;
// Texts the change log reads stored values by, which pages and lists show too: the file store's
// categories and scopes, a phone controller's search state, a routing record without a prefix,
// the columns of lists that show a field no form shows (the firmware list's titles 9616..9619 in
// column order), a signal relation's two kinds, the server's default codec.
constexpr UINT IDS_CATEGORY_RINGTONES = 1047;
constexpr UINT IDS_CATEGORY_CALL_ROUTING_SCRIPTS = 1048;
constexpr UINT IDS_CATEGORY_BITMAPS = 1049;
constexpr UINT IDS_CATEGORY_ANNOUNCEMENTS = 1050;
constexpr UINT IDS_CATEGORY_HOLD_MUSIC = 1051;
constexpr UINT IDS_CATEGORY_SYSTEM_ANNOUNCEMENTS = 1052;
constexpr UINT IDS_CATEGORY_SAMPLE_ANNOUNCEMENTS = 1053;
constexpr UINT IDS_CATEGORY_SKINS = 1056;
constexpr UINT IDS_CATEGORY_OTHER = 1057;
constexpr UINT IDS_CATEGORY_SAMPLE_SCRIPTS = 1065;
constexpr UINT IDS_CATEGORY_FAX_COVER_PAGES = 1276;
constexpr UINT IDS_CATEGORY_FAX_COVER_GRAPHICS = 1277;
constexpr UINT IDS_CATEGORY_FAX_LETTERHEAD = 1278;
constexpr UINT IDS_FILES_SCOPE_USER = 1018;
constexpr UINT IDS_FILES_SCOPE_USER_SHARED = 1060;
constexpr UINT IDS_FILES_SCOPE_SERVER = 1017;
constexpr UINT IDS_FILES_SCOPE_SERVER_SHARED = 1068;
constexpr UINT IDS_PHONECTRL_RUNNING = 9602;
constexpr UINT IDS_PHONECTRL_IDLE = 9603;
constexpr UINT IDS_NO_PREFIX = 946;
constexpr UINT IDS_COLUMN_TRUNK_KIND = 777;
constexpr UINT IDS_FIRMWARE_COLUMN_FIRST = 9616;
constexpr UINT IDS_CLIENTS_COLUMN_DEACTIVATION = 9986;  // the fifth of the columns from the status on
constexpr UINT IDS_RELATION_TYPE1 = 1393;
constexpr UINT IDS_RELATION_TYPE2 = 1394;
constexpr UINT IDS_CODEC_SERVER_DEFAULT = 9541;
constexpr UINT IDS_GROUP_NAME_TAKEN = 9232;
// The most numbers one block may make at once.
constexpr int ACCESS_MAX_NUMBER_BLOCK = 10000;

// Trunk groups and trunks
constexpr UINT IDS_STORE_CAPTION = 714;
constexpr UINT IDS_TRUNK_KIND_ISDN = 925;
constexpr UINT IDS_TRUNK_KIND_LINK = 926;
constexpr UINT IDS_TRUNK_KIND_SIP_PROVIDER = 927;
constexpr UINT IDS_TRUNK_KIND_ENUM = 928;
constexpr UINT IDS_TRUNK_KIND_SIP_GATEWAY = 929;
constexpr UINT IDS_TRUNK_KIND_ANALOGUE = 49700;
constexpr UINT IDS_DEFAULT_ACCESS_PROFILE = 8220;
constexpr UINT IDS_LINK_CHECK_FAILED = 9210;
constexpr UINT IDS_LINK_MALFORMED = 9215;
constexpr UINT IDS_LINK_NO_SITE = 9217;
constexpr UINT IDS_LINK_TAKEN = 9219;
constexpr UINT IDS_ABANDONED_PUBLIC_NUMBERS = 1064;
constexpr UINT IDS_TRUNK_IN_USE = 721;
// The fax server: placeholder of an unread summary value, channel states 0 to 10, document
// states by lowest bit (the first for none), the unknown state, the server as a job's owner.
constexpr UINT IDS_FAX_NOT_AVAILABLE = 8162;
constexpr UINT IDS_FAX_CHANNEL_STATE_FIRST = 1216;
constexpr int FAX_CHANNEL_STATE_COUNT = 11;
constexpr UINT IDS_FAX_DOCUMENT_STATE_FIRST = 1294;
constexpr int FAX_DOCUMENT_STATE_COUNT = 15;
constexpr UINT IDS_FAX_STATE_UNKNOWN = 9267;
constexpr UINT IDS_FAX_OWNER_SERVER = 1309;
constexpr UINT IDS_REPORT_HAS_NO_DOCUMENTS = 47701;

// Last error codes of the access layer
constexpr int ACCESS_ERROR_NONE = 0;
constexpr int ACCESS_ERROR_BAD_ARGUMENT = 4;
constexpr int ACCESS_ERROR_STORE = 15;
// A feature profile's user limit would be exceeded.
constexpr int ACCESS_ERROR_PROFILE_FULL = 19;
// The public number already belongs to a user or group.
constexpr int ACCESS_ERROR_PUBLIC_NUMBER_OWNED = 18;
// A check that needs the telephone server's disk, which this computer cannot see.
constexpr int ACCESS_ERROR_NOT_CHECKABLE = 21;

// Results of the int operations
constexpr int ACCESS_OK = 0;
constexpr int ACCESS_FAILED = 6;

// Results of the connection and the factory (Windows error numbers)
constexpr int ACCESS_CONNECT_UNREACHABLE = 1243;
constexpr int ACCESS_CONNECT_CANCELLED = 1244;
constexpr int ACCESS_CONNECT_BAD_CLIENT_VERSION = 1638;
constexpr int ACCESS_CONNECT_BAD_CONFIGURATION = 1610;
constexpr int ACCESS_CONNECT_NO_OBJECT = 14;

// The forwarding target that means the user's voicemail (exact, case-sensitive)
constexpr const wchar_t* ACCESS_VOICEMAIL_TARGET = L"voicemail";
// The skin name that leaves the choice to the server
constexpr const wchar_t* ACCESS_SERVER_DEFAULT_SKIN = L"<use KelvaneServer default>";

// Highest store role that the rights mask holds
constexpr int ACCESS_HIGHEST_ROLE = 56;
// A name another location or profile has already, without regard to case (%1: that name).
constexpr UINT IDS_LOCATION_NAME_TAKEN = 47559;
constexpr UINT IDS_PROFILE_NAME_TAKEN = 47602;
constexpr UINT IDS_FAX_CHANNEL_NAME_HELD = 47603;

// A relation refused because another console removed one of its parties.
constexpr UINT IDS_RELATION_USER_GONE = 49330;
constexpr UINT IDS_RELATION_GROUP_GONE = 49331;
constexpr UINT IDS_RELATION_OWNER_USER_GONE = 49332;
constexpr UINT IDS_RELATION_OWNER_GROUP_GONE = 49333;
// A write the store refused for a record it refers to or that refers to it.
constexpr UINT IDS_STORE_REFERRED_GONE = 50150;
constexpr UINT IDS_STORE_STILL_USED_BY = 50151;
constexpr UINT IDS_STORE_REFERENCE_CHANGED = 50152;
// A deletion refused for the records that still use it: "the user Anna Berger and 2 more".
constexpr UINT IDS_STORE_STILL_USED_BY_RECORDS = 50700;
constexpr UINT IDS_STORE_USE = 50701;
constexpr UINT IDS_STORE_LAST_OF_LIST = 50702;
constexpr UINT IDS_STORE_MORE_USES = 50703;
// A setting elsewhere that a deletion clears: "“Undeliverable calls go to” of the location Berlin".
constexpr UINT IDS_STORE_DELETION_CLEARS = 50704;
constexpr UINT IDS_STORE_CLEARED_SETTING = 50705;
constexpr UINT IDS_STORE_MORE_SETTINGS = 50706;
// The routing records restricted to what a deletion removes, which go with it: "Deleting it also
// deletes the routing record ISDN: 0301*, restricted to it."; and the refusal of one restricted to
// it since the question was asked.
constexpr UINT IDS_STORE_DELETION_ROUTING = 50740;
constexpr UINT IDS_STORE_DELETED_ROUTING_RECORD = 50741;
constexpr UINT IDS_STORE_ROUTING_RESTRICTED_SINCE = 50743;
