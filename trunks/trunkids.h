/*
 * Gives names to the numbers by which the trunk and routing code refers to its texts, dialog
 * templates, controls and commands, together with input limits and the numbers of user rights.
 * Strings, templates and controls are looked up separately, so one number can appear in several of
 * these groups: 861 is both a column title and a time control. Template ids also serve as entries
 * of the page tables, where 0 means no page.
 */
#pragma once
// Resource ids of trunks and call routing.
#include "platform/win/wintypes.h"

constexpr UINT IDS_TRUNKS = 772;
constexpr UINT IDS_TRUNK_GROUPS = 782;
constexpr UINT IDS_ROUTING_TABLE = 784;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
constexpr UINT IDS_COLUMN_NUMBER = 9167;

// Routing table
constexpr UINT IDS_DAY_1 = 937; // days 1 to 6, then day 0
constexpr UINT IDS_DAY_2 = 938;
constexpr UINT IDS_DAY_3 = 939;
constexpr UINT IDS_DAY_4 = 940;
constexpr UINT IDS_DAY_5 = 941;
constexpr UINT IDS_DAY_6 = 942;
// Day 0 follows day 6, so the text of day d is IDS_DAY_1 + (d + 6) % 7: day 3 gives 937 + 2 = 939,
// and day 0 gives 937 + 6 = 943.
constexpr UINT IDS_DAY_0 = 943;
constexpr UINT IDS_COLUMN_TRUNK_GROUP = 944;
constexpr UINT IDS_NO_PREFIX = 946;
constexpr UINT IDS_ROUTING_RECORD = 949;
constexpr UINT IDS_EMPTY_TIME_WINDOW = 962;
constexpr UINT IDS_DUPLICATE_ROUTING_RECORD = 963;
constexpr UINT IDS_COLUMN_PRIORITY = 858;
constexpr UINT IDS_COLUMN_NUMBER_FILTER = 859;
constexpr UINT IDS_COLUMN_DAYS = 860;
constexpr UINT IDS_COLUMN_TIME_WINDOW = 861;
constexpr UINT IDS_COLUMN_PREFIX = 862;
constexpr UINT IDS_COLUMN_ACCESS = 863;
constexpr UINT IDS_COLUMN_RETRIES = 864;
constexpr UINT IDS_COLUMN_ENABLED = 979;
constexpr UINT IDS_COLUMN_SOURCE_NUMBER = 9991;
constexpr UINT IDS_COLUMN_USER = 1162;
constexpr UINT IDS_COLUMN_GROUP = 1163;
constexpr UINT IDS_COLUMN_LOCATION = 1164;
constexpr UINT IDS_ENABLED_YES = 9539;
constexpr UINT IDS_ENABLED_NO = 9540;
constexpr UINT IDS_ACCESS_BLOCK = 9936;
constexpr UINT IDS_ACCESS_ROUTE = 9937;
// Has the same value as the command ID_NEW_ROUTING_RECORD.
constexpr UINT IDS_NEW_ROUTING_RECORD_MENU = 9701;
constexpr UINT IDS_NEW_ROUTING_RECORD_STATUS = 9702;
constexpr UINT IDS_DELETE_ROUTING_CAPTION = 9971;
constexpr UINT IDS_DELETE_ROUTING_ONE = 9972;
// This is not IDS_DELETE_ROUTING_ONE + 1, so the text for several records has to be chosen by name
// and not by arithmetic.
constexpr UINT IDS_DELETE_ROUTING_MANY = 1100;
constexpr UINT IDS_DELETE_ROUTING_FAILED = 1104;
constexpr UINT IDS_NEW_ROUTING_RECORD = 9435;
constexpr UINT IDS_ROUTING_WARNING_CAPTION = 8888;
constexpr UINT IDS_ERROR_CAPTION = 714;

// Routing-record pages
constexpr UINT IDD_ROUTING_GENERAL = 9967;
constexpr UINT IDD_ROUTING_TYPE = 9927;
constexpr UINT IDD_ROUTING_SOURCE = 9989;
constexpr UINT IDD_ROUTING_TIME = 9928;
// Control ids are int, the type GetDlgItem takes, while string and template ids are UINT, the type
// LoadString takes.
constexpr int IDC_ROUTING_TRUNK_GROUP = 852;
constexpr int IDC_ROUTING_DESCRIPTION = 547;
constexpr int IDC_ROUTING_ENABLED = 971;
constexpr int IDC_ROUTING_ROUTE = 796;
constexpr int IDC_ROUTING_BLOCK = 797;
constexpr int IDC_ROUTING_ROUTE_FILTER = 928;
constexpr int IDC_ROUTING_BLOCK_FILTER = 929;
constexpr int IDC_ROUTING_PREFIX = 969;
constexpr int IDC_ROUTING_PRIORITY = 537;
constexpr int IDC_ROUTING_RETRIES = 538;
constexpr int IDC_ROUTING_RETRIES_SPIN = 864;
constexpr int IDC_ROUTING_SOURCE_CHECK = 1011;
// Shares 537 with IDC_ROUTING_PRIORITY, so only the dialog a control belongs to tells the two
// apart. They could not both be placed on one page.
constexpr int IDC_ROUTING_SOURCE_TEXT = 537;
constexpr int IDC_ROUTING_USER_CHECK = 930;
constexpr int IDC_ROUTING_USER = 1017;
constexpr int IDC_ROUTING_GROUP_CHECK = 1013;
constexpr int IDC_ROUTING_GROUP = 1048;
constexpr int IDC_ROUTING_LOCATION_CHECK = 1014;
constexpr int IDC_ROUTING_LOCATION = 1046;
// Shares 929 with IDC_ROUTING_BLOCK_FILTER; a handler for this number must belong to the right
// page.
constexpr int IDC_ROUTING_DAYS_CHECK = 929;
// Shares 930 with IDC_ROUTING_USER_CHECK, under the same condition that the two stay on different
// pages.
constexpr int IDC_ROUTING_WINDOW_CHECK = 930;
constexpr int IDC_ROUTING_START = 861;
constexpr int IDC_ROUTING_END = 862;
// Day checks of days 0 to 6
constexpr int IDC_ROUTING_DAY[7] = {859, 854, 856, 858, 860, 855, 500};
// Limits of the pages
constexpr int kRoutingDescriptionMax = 50;
constexpr int kRoutingFilterMax = 30;
constexpr int kRoutingPrefixMax = 50;
constexpr int kRoutingSourceMax = 150;
// The largest value of a signed 16-bit integer.
constexpr int kRoutingNumberMax = 32767;
// The same number as kTrunksChangeRight, so routing and trunks are governed by one right.
constexpr int kRoutingRight = 12;
// Command of the routing table: a new routing record
constexpr UINT ID_NEW_ROUTING_RECORD = 9701;
constexpr UINT IDS_ROUTING_CHOOSE_TRUNK_GROUP = 47330;
constexpr UINT IDS_ROUTING_TIMES_UNSHOWN = 47331;
constexpr int IDC_ROUTING_TIME_NOTE = 1901;

// Trunk groups node and trunk-group node
constexpr UINT IDS_NEW_TRUNK_GROUP_MENU = 828;
constexpr UINT IDS_NEW_TRUNK_GROUP_STATUS = 829;
constexpr UINT IDS_COLUMN_KIND = 832;
constexpr UINT IDS_COLUMN_PROVIDER = 954;
constexpr UINT IDS_COLUMN_GROUP_LOCATION = 922;
constexpr UINT IDS_COLUMN_RIGHTS_PROFILE = 923;
constexpr UINT IDS_DELETE_GROUPS_CAPTION = 1005;
constexpr UINT IDS_DELETE_GROUP_ONE = 1006;
constexpr UINT IDS_DELETE_GROUP_MANY = 1112;
constexpr UINT IDS_DELETE_GROUP_FAILED = 1113;
constexpr UINT IDS_DELETE_GROUP_SHEET_OPEN = 1023;
constexpr UINT IDS_TRUNK_GROUP = 894;
constexpr UINT IDS_NEW_TRUNK_MENU = 773;
constexpr UINT IDS_NEW_TRUNK_STATUS = 774;
constexpr UINT IDS_COLUMN_TRUNK_KIND = 777;
constexpr UINT IDS_COLUMN_HOST = 778;
constexpr UINT IDS_COLUMN_TRUNK_GROUP_NAME = 779;
constexpr UINT IDS_COLUMN_REMOTE_SERVER = 780;
constexpr UINT IDS_COLUMN_LOGGED_IN = 975;
constexpr UINT IDS_COLUMN_MAX_CALLS = 1182;
constexpr UINT IDS_COLUMN_SITE_CONNECTION = 1409;
constexpr UINT IDS_COLUMN_SYNC = 1410;
constexpr UINT IDS_SITE_CONNECTION_0 = 1381; // 1381 to 1383 for types 0 to 2
constexpr UINT IDS_SYNC_1 = 1384;            // 1384 to 1386 for types 1 to 3
constexpr UINT IDS_LOGOFF_TRUNK_MENU = 9124;
constexpr UINT IDS_LOGOFF_TRUNK_STATUS = 9125;
constexpr UINT IDS_LOGOFF_CAPTION = 9190;
constexpr UINT IDS_LOGOFF_LINK_QUESTION = 9191;
constexpr UINT IDS_LOGOFF_QUESTION = 1066;
constexpr UINT IDS_LOGOFF_FAILED = 9193;
constexpr UINT IDS_DELETE_TRUNKS_CAPTION = 735;
constexpr UINT IDS_DELETE_TRUNK_ONE = 743;
constexpr UINT IDS_DELETE_TRUNK_MANY = 1103;
constexpr UINT IDS_DELETE_TRUNK_NUMBERS = 977;
constexpr UINT IDS_DELETE_TRUNK_NUMBERS_MANY = 1116;
constexpr UINT IDS_DELETE_TRUNK_FAILED = 1111;
constexpr UINT IDS_SAVE_GROUP_FAILED = 1180;
// Commands
constexpr UINT ID_NEW_TRUNK_GROUP = 828;
constexpr UINT ID_NEW_TRUNK = 773;
constexpr UINT ID_LOGOFF_TRUNK = 9124;
// Rights: changing trunks, and logging a trunk off the server
constexpr int kTrunksChangeRight = 12;
constexpr int kTrunkLogoffRight = 32;

// Trunk-group and trunk pages
constexpr UINT IDD_TG_GENERAL = 9721;
constexpr UINT IDD_TG_PROVIDER = 9722;
constexpr UINT IDD_TG_SIP = 9723;
constexpr UINT IDD_TG_ENUM = 9724;
constexpr UINT IDD_TG_SIP_GATEWAY = 9725;
constexpr UINT IDD_TG_ROUTING = 9726;
constexpr UINT IDD_TG_RIGHTS = 9728;
constexpr UINT IDD_TG_LOCATION = 9729;
// The trunk templates are the entries of TrunkPageTable. Their numeric order is not the page
// order: a link trunk gets 9710, 9716, 9711, 9718 and 9713.
constexpr UINT IDD_TRUNK_GENERAL = 9710;
constexpr UINT IDD_TRUNK_NUMBERS = 9711;
constexpr UINT IDD_TRUNK_CODECS = 9713;
constexpr UINT IDD_TRUNK_CONTROLLER = 9715;
constexpr UINT IDD_TRUNK_LINK = 9716;
constexpr UINT IDD_TRUNK_SIP_REGISTRATION = 9717;
constexpr UINT IDD_TRUNK_URIS = 9718;
constexpr UINT IDD_TRUNK_LINES = 9719;
constexpr UINT IDD_TRUNK_SIP_ACCOUNT = 9720;
