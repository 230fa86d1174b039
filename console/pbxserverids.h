/*
 * Gives names to the numbers by which the server node, its wizard and its watchdog address texts,
 * dialogs, controls, commands, rights, timers and one window message. They are compile-time
 * constants, so including the header brings in no state and needs no set-up call. The types follow
 * their use in Win32 calls: UINT for texts, dialogs, commands and the message, int for controls,
 * UINT_PTR for timers. A resource id has to equal the number in the resources, so changing it here
 * alone breaks the lookup.
 */
#pragma once
// Resource ids, commands and fixed values of the server node, the server selection wizard and
// the connection watchdog.
#include "platform/win/wintypes.h"

// Node
constexpr UINT IDS_SERVER_NAME_PREFIX = 8108;
constexpr UINT IDS_REMOVE_SERVER_TITLE = 8158;
constexpr UINT IDS_REMOVE_SERVER_TEXT = 8159;
constexpr UINT IDS_SERVER_SHEET_OPEN = 9109;
constexpr UINT IDS_USER_SHEETS_NOT_CLOSED = 19901;

// Connection failures: titles and texts
constexpr UINT IDS_CONNECT_ACCESS_DENIED_TITLE = 9431;
constexpr UINT IDS_CONNECT_ACCESS_DENIED = 9433;
constexpr UINT IDS_CONNECT_FAILED_TITLE = 9424;
// The 1157 belongs to the name only; the text is loaded by id 8445.
constexpr UINT IDS_CONNECT_ERROR_1157 = 8445;
constexpr UINT IDS_CONNECT_CANCELLED = 1025;
constexpr UINT IDS_CONNECT_CONFIGURATION_TITLE = 1175;
// A text id can't be worked out from its title: here the text is the title minus one (1175, 1174),
// for access denied it is the title plus two (9431, 9433).
constexpr UINT IDS_CONNECT_CONFIGURATION = 1174;
constexpr UINT IDS_CONNECT_CLIENT_VERSION = 8447;
constexpr UINT IDS_CONNECT_NOT_REGISTERED = 8442;
constexpr UINT IDS_CONNECT_OTHER = 9428;
constexpr int kMessageIcon = 32515;

// Summary rows
constexpr UINT IDS_SUM_PRODUCT = 9052;
constexpr UINT IDS_SUM_STANDBY_ONE = 881;
constexpr UINT IDS_SUM_STANDBY_ONE_ON = 882;
constexpr UINT IDS_SUM_STANDBY_ONE_OFF = 883;
constexpr UINT IDS_SUM_STANDBY_TWO = 880;
constexpr UINT IDS_SUM_LOGINS_DISABLED = 9537;
constexpr UINT IDS_SUM_CALLS_DISABLED = 9538;
constexpr UINT IDS_YES = 9539;
constexpr UINT IDS_NO = 9540;
constexpr UINT IDS_SUM_MAIL_SERVER = 8390;
constexpr UINT IDS_SUM_SENDER = 8393;
constexpr UINT IDS_SUM_CDR_MODE = 9053;
constexpr UINT IDS_CDR_OFF = 8306;
constexpr UINT IDS_CDR_FILE = 8303;
constexpr UINT IDS_CDR_DATABASE = 9548;
constexpr UINT IDS_SUM_CDR_FOLDER = 9054;
constexpr UINT IDS_SUM_DB_USAGE_1 = 1151;
constexpr UINT IDS_SUM_DB_USAGE_2 = 1152;
constexpr UINT IDS_SUM_DB_USAGE_3 = 1153;
constexpr UINT IDS_SUM_DB_USAGE_4 = 1154;
constexpr UINT IDS_SUM_OS = 9055;
constexpr UINT IDS_DB_USAGE_UNLIMITED = 8820;
constexpr UINT IDS_UPDATE_INFO = 9522;

// Summary links
constexpr UINT IDS_LINK_PROPERTIES = 8859;
constexpr UINT IDS_LINK_USERS = 8429;
constexpr UINT IDS_LINK_GROUPS = 8505;
constexpr UINT IDS_LINK_TRUNKS = 878;
constexpr UINT IDS_LINK_ACTIVE_CONNECTIONS = 879;

// Menu and commands
constexpr UINT ID_SERVER_LOGINS = 9535;
// The status text has the command's id plus one for all three commands: 9535 and 9536, 9533 and
// 9534, 1026 and 1027.
constexpr UINT IDS_SERVER_LOGINS_STATUS = 9536;
constexpr UINT ID_SERVER_CALLS = 9533;
constexpr UINT IDS_SERVER_CALLS_STATUS = 9534;
constexpr UINT ID_SERVER_LOGON_OTHER = 1026;
constexpr UINT IDS_SERVER_LOGON_OTHER_STATUS = 1027;
constexpr UINT IDS_CALLS_OFF_TITLE = 9542;
constexpr UINT IDS_CALLS_OFF_TEXT = 9543;
constexpr UINT IDS_LOGINS_OFF_TITLE = 9544;
constexpr UINT IDS_LOGINS_OFF_TEXT = 9545;

// Server sheet
constexpr UINT IDS_SETTINGS_NOT_READ_TITLE = 8478;
constexpr UINT IDS_SETTINGS_NOT_READ = 8480;
constexpr UINT IDS_SETTINGS_NOT_SAVED = 8327;
constexpr UINT IDS_LCR_DATA_AGE = 9057;

// Rights
constexpr int RIGHT_USERS = 0;
// Rights are plain numbers, not bits, and must not be combined with |: 1 | 5 gives 5 again, which
// is RIGHT_NUMBER_MAPPINGS alone.
constexpr int RIGHT_RELATIONS = 1;
constexpr int RIGHT_GROUPS = 3;
constexpr int RIGHT_NUMBER_MAPPINGS = 5;
constexpr int RIGHT_PHONEBOOK = 7;
constexpr int RIGHT_TRUNKS = 11;
constexpr int RIGHT_RIGHT_PROFILES = 13;
constexpr int RIGHT_FEATURE_PROFILES = 15;
constexpr int RIGHT_ADMIN_PROFILES = 17;
constexpr int RIGHT_LOCATIONS = 18;
constexpr int RIGHT_FIRMWARE = 20;
constexpr int RIGHT_ACTIVE_CONNECTIONS = 32;
constexpr int RIGHT_SERVER_PROPERTIES = 38;
constexpr int RIGHT_SERVER_PROPERTIES_READ = 39;
constexpr int RIGHT_CALLS_LOGINS = 41;
constexpr int RIGHT_REPORTING = 49;
constexpr int RIGHT_CHANGE_LOG = 54;
constexpr int RIGHT_FAX = 56;

// Server selection wizard
constexpr UINT IDD_GET_SERVER = 8202;
constexpr UINT IDS_GET_SERVER_TITLE = 8200;
constexpr UINT IDS_GET_SERVER_SUBTITLE = 8199;
constexpr int IDC_SERVER_COMBO = 727;
constexpr int IDC_THIS_COMPUTER = 8362;
constexpr int IDC_OTHER_COMPUTER = 8364;
constexpr int IDC_SERVER_NAME_HINT = 8366;

// Splash window and watchdog
constexpr UINT IDD_SPLASH = 8984;
constexpr int IDC_SPLASH_TEXT = 517;
constexpr UINT IDS_RECONNECT_TITLE = 8869;
constexpr UINT IDS_RECONNECT_QUESTION = 8992;
// 2174 lies between WM_USER (1024) and WM_APP (32768), the range private to a window class: send
// it only to a window that handles it, as another class may give the number its own meaning.
constexpr UINT WM_RECONNECT_SERVER = 2174;
// WM_TIMER carries the timer's id, so the two must stay different to be told apart in one window.
constexpr UINT_PTR kWatchdogTimer = 333;
constexpr UINT_PTR kHideTimer = 666;
// The object as a sheet's messages name it.
constexpr UINT IDS_SHEET_ITEM_SERVER = 8960;
