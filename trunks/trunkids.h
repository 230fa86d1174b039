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
constexpr UINT IDS_NEW_ROUTING_RECORD_MENU = 9701;
constexpr UINT IDS_NEW_ROUTING_RECORD_STATUS = 9702;
constexpr UINT IDS_DELETE_ROUTING_CAPTION = 9971;
constexpr UINT IDS_DELETE_ROUTING_ONE = 9972;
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
constexpr int IDC_ROUTING_SOURCE_TEXT = 537;
constexpr int IDC_ROUTING_USER_CHECK = 930;
constexpr int IDC_ROUTING_USER = 1017;
constexpr int IDC_ROUTING_GROUP_CHECK = 1013;
constexpr int IDC_ROUTING_GROUP = 1048;
constexpr int IDC_ROUTING_LOCATION_CHECK = 1014;
constexpr int IDC_ROUTING_LOCATION = 1046;
constexpr int IDC_ROUTING_DAYS_CHECK = 929;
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
constexpr int kRoutingNumberMax = 32767;
constexpr int kRoutingRight = 12;
// Command of the routing table: a new routing record
constexpr UINT ID_NEW_ROUTING_RECORD = 9701;
constexpr UINT IDS_ROUTING_CHOOSE_TRUNK_GROUP = 47330;
constexpr UINT IDS_ROUTING_TIMES_UNSHOWN = 47331;
constexpr int IDC_ROUTING_TIME_NOTE = 1901;
