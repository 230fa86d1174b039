#pragma once
// Resource ids of user administration.
#include "platform/win/wintypes.h"

constexpr UINT IDS_USERS = 8132;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_NUMBERS = 8141;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
