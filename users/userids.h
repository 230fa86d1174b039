#pragma once
// Resource ids of user administration.
#include "platform/win/wintypes.h"

constexpr UINT IDS_USERS = 8132;
// Column headers of the users list
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_INTERNAL_NUMBERS = 8131;
constexpr UINT IDS_COLUMN_PUBLIC_NUMBERS = 786;
constexpr UINT IDS_COLUMN_LOCATION = 873;
constexpr UINT IDS_COLUMN_RIGHTS_PROFILE = 923;
constexpr UINT IDS_COLUMN_FEATURE_PROFILE = 1012;
constexpr UINT IDS_COLUMN_LOGIN_TIME = 8190;
constexpr UINT IDS_COLUMN_DEVICES = 9588;
constexpr UINT IDS_COLUMN_FWD_DEFAULT = 8189;
constexpr UINT IDS_COLUMN_FWD_NO_ANSWER = 9065;
constexpr UINT IDS_COLUMN_FWD_BUSY = 8850;
constexpr UINT IDS_COLUMN_SIP_USER_ID = 738;
constexpr UINT IDS_COLUMN_H323_ALIAS = 8851;
constexpr UINT IDS_COLUMN_ENABLED = 8369; // "Yes" for a user who may log on, "No" for a locked one
constexpr UINT IDS_COLUMN_NT_ACCOUNTS = 874;
constexpr UINT IDS_COLUMN_COMMENT = 8130;
constexpr UINT IDS_COLUMN_FILE_SIZE = 1150;
constexpr UINT IDS_COLUMN_INTERNAL_FAX_NUMBERS = 1368;
constexpr UINT IDS_COLUMN_PUBLIC_FAX_NUMBERS = 1374;
constexpr UINT IDS_COLUMN_FAX_FORWARDING = 1375;
// Texts of the users list's cells and status bar
constexpr UINT IDS_USER_UNLOCKED = 9539;
constexpr UINT IDS_USER_LOCKED = 9540; // also the login time of a user who is not logged on
constexpr UINT IDS_FWD_VOICEMAIL = 8591;
// Standard file names a user's client settings fall back to
constexpr UINT IDS_STANDARD_SKIN = 40148;
constexpr UINT IDS_DEFAULT_GREETING = 40162;
constexpr UINT IDS_RINGING_INTERNAL = 40163;
constexpr UINT IDS_RINGING_EXTERNAL = 40164;
