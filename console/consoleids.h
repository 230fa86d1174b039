#pragma once
// Resource ids of the console core (strings, bitmaps) in the resource library.
#include "platform/win/wintypes.h"

constexpr UINT IDS_APP_TITLE = 714;
// Column titles several subsystems' lists share.
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
constexpr UINT IDS_COLUMN_NUMBER = 9167;
constexpr UINT IDS_COLUMN_RIGHTS_PROFILE = 923;
constexpr UINT IDS_INPUT_ERROR = 8365;
constexpr UINT IDS_COMPANY_KEY = 8997;
constexpr UINT IDS_PRODUCT_KEY = 8998;
constexpr UINT IDS_HELP_MAP_NOT_READ = 9026;
constexpr UINT IDS_HELP_FILE_NOT_OPENED = 9110;
// A save whose every part went through but whose commit the store refused.
constexpr UINT IDS_COMMIT_REFUSED = 49100;
constexpr UINT IDS_COMMIT_REFUSED_ITEM = 49101;
// The store's closing sentence of a refusal ("Nothing was saved."), said once a box.
constexpr UINT IDS_STORE_NOTHING_SAVED = 51152;
constexpr UINT IDB_WIZARD_HEADER = 609;
constexpr UINT IDB_WIZARD_WATERMARK = 610;
// A value that cannot be kept as typed, and why (a number filter's among others); one whose
// value is not named.
constexpr UINT IDS_FILTER_NOT_KEPT = 47333;
constexpr UINT IDS_FIELD_NOT_KEPT = 48881;
constexpr UINT IDS_FILTER_WILDCARD_NOT_AT_END = 47334;
constexpr UINT IDS_FILTER_BLANK = 47335;
constexpr UINT IDS_FILTER_USER_PATTERN = 47336;
constexpr UINT IDS_FILTER_SEVERAL_ATS = 47337;
constexpr UINT IDS_FILTER_NO_DOMAIN = 47338;
constexpr UINT IDS_FILTER_OTHER_SCHEME = 49200;
constexpr UINT IDS_FILTER_DOMAIN_PATTERN = 49201;
// Records of an object that its sheet writes besides the object's own, as a refusal names them
// ("%1": the object).
constexpr UINT IDS_SHEET_RECORD_CLIENT_CONFIG = 50201;
constexpr UINT IDS_SHEET_RECORD_FAX_CLIENT = 50202;
constexpr UINT IDS_SHEET_RECORD_MEMBERS = 50203;
constexpr UINT IDS_SHEET_RECORD_MEMBER = 50204;
