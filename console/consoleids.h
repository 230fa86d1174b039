#pragma once
// Resource ids of the console core (strings, bitmaps) in the resource library.
#include "platform/win/wintypes.h"

constexpr UINT IDS_APP_TITLE = 714;
constexpr UINT IDS_INPUT_ERROR = 8365;
constexpr UINT IDS_COMPANY_KEY = 8997;
constexpr UINT IDS_PRODUCT_KEY = 8998;
constexpr UINT IDS_HELP_MAP_NOT_READ = 9026;
constexpr UINT IDS_HELP_FILE_NOT_OPENED = 9110;
constexpr UINT IDB_WIZARD_HEADER = 609;
constexpr UINT IDB_WIZARD_WATERMARK = 610;
