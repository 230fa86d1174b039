#pragma once
// Resource ids of user administration.
#include "platform/win/wintypes.h"

constexpr UINT IDS_USERS = 8132;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_NUMBERS = 8141;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
// Standard file names a user's client settings fall back to
constexpr UINT IDS_STANDARD_SKIN = 40148;
constexpr UINT IDS_DEFAULT_GREETING = 40162;
constexpr UINT IDS_RINGING_INTERNAL = 40163;
constexpr UINT IDS_RINGING_EXTERNAL = 40164;
