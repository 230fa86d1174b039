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

// Access rights the users node and its sheets check.
constexpr int RIGHT_CHANGE_USER = 1;
constexpr int RIGHT_VIEW_PHONEBOOK = 7;
constexpr int RIGHT_EXPORT_DIRECTORY = 9;
constexpr int RIGHT_IMPORT_DIRECTORY = 10;
constexpr int RIGHT_LOG_OFF_USER = 36;

// The user's main page and its buttons
constexpr UINT IDD_USER_MAIN = 9464;
constexpr int IDC_USER_ADMIN_SHEET = 8656;
constexpr int IDC_USER_NUMBERS_SHEET = 8659;
constexpr int IDC_USER_KEYS_SHEET = 8661;
constexpr int IDC_USER_REDIRECTION = 8663;
constexpr int IDC_USER_SKINS_SHEET = 8665;
constexpr int IDC_USER_FAX_CLIENT_SHEET = 8666;
constexpr int IDC_USER_RULE_EDITOR = 8668;

// Pages of the user's sheets
constexpr UINT IDD_USER_ADMIN = 9483;
constexpr UINT IDD_USER_AUTHENTICATION = 9956;
constexpr UINT IDD_USER_SIP = 9511;
constexpr UINT IDD_USER_FILES = 9951;
constexpr UINT IDD_USER_PHONE = 9490;
constexpr UINT IDD_USER_H323 = 9502;
constexpr UINT IDD_USER_CALL_INTRUSION = 9693;
constexpr UINT IDD_USER_MAILBOX = 9493;
constexpr UINT IDD_FAX_CLIENT_GENERAL = 10021;
constexpr UINT IDD_FAX_CLIENT_SENDER = 6023;
constexpr UINT IDD_FAX_CLIENT_SEND_OPTIONS = 10045;
constexpr UINT IDD_FAX_CLIENT_REPORTING = 10025;
constexpr UINT IDD_FAX_CLIENT_TEXT = 10026;
constexpr UINT IDD_FAX_CLIENT_MISC = 10027;
constexpr UINT IDD_USER_NUMBERS = 9838;
constexpr UINT IDD_USER_FAX_NUMBERS = 10005;
constexpr UINT IDD_NAME_KEYS = 108;
constexpr UINT IDD_LINE_KEYS = 110;
constexpr UINT IDD_CALLER_LIST = 111;
constexpr UINT IDD_URL_KEYS = 119;
constexpr UINT IDD_CLIENT_GENERAL_ADMIN = 120;
constexpr UINT IDD_LOGIN_DEVICE = 124;
constexpr UINT IDD_RINGING = 534;
constexpr UINT IDD_SKIN = 544;
constexpr UINT IDD_KEYBOARD = 554;
constexpr UINT IDD_RECORD_CALLS = 564;
constexpr UINT IDD_PHONE_SETTINGS = 593;
constexpr UINT IDD_USER_MGR_SECRETARY = 335;
constexpr UINT IDD_USER_RIGHTS = 338;
constexpr UINT IDD_USER_RELATIONS = 8414;
constexpr UINT IDD_USER_INFO = 9503;

// Captions of the user's sheets (%1: the user's name)
constexpr UINT IDS_FAX_CLIENT_SHEET = 1288;
constexpr UINT IDS_KEYS_SHEET = 8824;
constexpr UINT IDS_SKINS_SHEET = 8826;
constexpr UINT IDS_ADMIN_SHEET = 8827;
constexpr UINT IDS_NUMBERS_SHEET = 8828;
constexpr UINT IDS_MGR_SECRETARY_SHEET = 8936;
constexpr UINT IDS_RIGHTS_SHEET = 8957;
constexpr UINT IDS_RELATIONS_SHEET = 9561;
constexpr UINT IDS_INFO_SHEET = 9570;
// The skin page's web address
constexpr UINT IDS_SKIN_WEB_ADDRESS = 20010;

// Messages of the users node and its sheets
constexpr UINT IDS_FAX_USER_NO_SHEET = 1282;
constexpr UINT IDS_USER_NOT_SAVED = 8318;
constexpr UINT IDS_RELATIONS_NOT_SAVED = 8868;
constexpr UINT IDS_RULE_EDITOR_CAPTION = 8856;
constexpr UINT IDS_RULE_EDITOR_MISSING = 8857;
constexpr UINT IDS_RULE_EDITOR_INCOMPLETE = 8858;
constexpr UINT IDS_RULE_EDITOR_RUNNING_CAPTION = 8888;
constexpr UINT IDS_RULE_EDITOR_RUNNING = 8975;

// Titles of the pages whose editing comes with later work (our own texts)
constexpr UINT IDS_PAGE_TITLE_FIRST = 47400;
constexpr UINT IDS_PAGE_NOT_YET = 47430;
constexpr UINT IDS_USER_NOT_READ = 47431;
