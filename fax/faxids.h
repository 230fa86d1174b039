#pragma once
// Resource ids of fax server administration.
#include "platform/win/wintypes.h"

constexpr UINT IDS_FAX_SERVER = 1199;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
