/*
 * Gives names to the numbers by which the user administration code reaches its dialogs, controls,
 * strings, icons and bitmaps, and to the access rights it checks. Control ids are int, while the
 * other resource ids are UINT. A number alone identifies nothing: Windows keeps strings, dialogs,
 * icons and bitmaps apart by type and looks a control up within its own dialog, so several values
 * occur here more than once. A new id must be unique within its type, and a control id within its
 * dialog. The names are constexpr, so the preprocessor cannot test them with #if or #ifdef.
 */
#pragma once
// Resource ids of user administration.
#include "console/consoleids.h"
#include "platform/win/wintypes.h"

constexpr UINT IDS_USERS = 8132;
// Column headers of the users list
constexpr UINT IDS_COLUMN_NAME = 8140;
// The header ids follow no sequence: the first four columns are 8140, 8131, 786 and 873. A
// column's text has to be looked up by its name or through a table, not computed from the column's
// position.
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
// 874 is also IDC_ADMIN_ADMIN_PROFILE. One is a string and the other a control, so the two do not
// clash.
constexpr UINT IDS_COLUMN_NT_ACCOUNTS = 874;
constexpr UINT IDS_COLUMN_COMMENT = 8130;
constexpr UINT IDS_COLUMN_FILE_SIZE = 1150;
constexpr UINT IDS_COLUMN_INTERNAL_FAX_NUMBERS = 1368;
constexpr UINT IDS_COLUMN_PUBLIC_FAX_NUMBERS = 1374;
constexpr UINT IDS_COLUMN_FAX_FORWARDING = 1375;
// Texts of the users list's cells and status bar
constexpr UINT IDS_USER_UNLOCKED = 9539;
// Because of this double use, rewording the string changes the login time cell as well as the
// locked state.
constexpr UINT IDS_USER_LOCKED = 9540; // also the login time of a user who is not logged on
constexpr UINT IDS_FWD_VOICEMAIL = 8591;
// Standard file names a user's client settings fall back to
constexpr UINT IDS_STANDARD_SKIN = 40148;
constexpr UINT IDS_DEFAULT_GREETING = 40162;
constexpr UINT IDS_RINGING_INTERNAL = 40163;
constexpr UINT IDS_RINGING_EXTERNAL = 40164;

// User pages: templates
constexpr UINT IDD_EDIT_NT_ACCOUNT = 8274;
// Administration page and account dialog
constexpr int IDC_ADMIN_LOCKED_ICON = 9494;
constexpr int IDC_ADMIN_FAX_TYPE = 8717;
constexpr int IDC_ADMIN_NAME = 8248;
constexpr int IDC_ADMIN_COMMENT = 8252;
constexpr int IDC_ADMIN_LOCATION = 872;
constexpr int IDC_ADMIN_ADMIN_PROFILE = 874;
// 537 is the most reused control number here: it is also IDC_AUTH_PASSWORD, IDC_SIP_USER_ID and
// IDC_INTRUSION_NUMBERS. It finds the right field only when it is looked up on the page that owns
// the name.
constexpr int IDC_ADMIN_ACCOUNT = 537;
constexpr int IDC_ADMIN_CHOOSE_ACCOUNT = 1057;
constexpr int IDC_ADMIN_CLEAR_ACCOUNT = 1058;
constexpr int IDC_ADMIN_ACTIVE = 9491;
constexpr int IDC_NT_ACCOUNT_NAME = 8335;
constexpr UINT IDB_FAX_TYPES = 9157;
constexpr UINT IDI_USER_ACTIVE = 9474;
constexpr UINT IDI_USER_LOCKED = 9486;
// Three texts for as many fax types: UpdateUserListRecord accepts the types 0 to 2. A further type
// needs a text here and a wider range check there.
constexpr UINT IDS_FAX_TYPE_NONE = 8805;
constexpr UINT IDS_FAX_TYPE_FAX = 8806;
constexpr UINT IDS_FAX_TYPE_T38 = 8807;
constexpr UINT IDS_ACCOUNT_OWNS_USER = 10020;
constexpr UINT IDS_ACCOUNT_UNKNOWN_CAPTION = 8312;
constexpr UINT IDS_ACCOUNT_UNKNOWN = 8313;
constexpr UINT IDS_USER_PROPERTIES_CAPTION = 8344;
constexpr UINT IDS_USER_NAME_EMPTY = 8339;
constexpr UINT IDS_USER_NAME_BLANK = 1176;
constexpr UINT IDS_USER_NAME_RESERVED_CHARS = 905;
constexpr UINT IDS_USER_NAME_TAKEN = 9463;
// Authentication page
constexpr int IDC_AUTH_ACCOUNTS = 8324;
constexpr int IDC_AUTH_ADD = 8326;
constexpr int IDC_AUTH_REMOVE = 8328;
constexpr int IDC_AUTH_WINDOWS = 1011;
constexpr int IDC_AUTH_OWN = 1012;
constexpr int IDC_AUTH_LOGIN_NAME = 1013;
// On this page 537 and 538 are the password and its confirmation; on the SIP page the same numbers
// are the user id and the authentication name. Code copied from one page to the other must change
// the names, since a wrong one still compiles and reaches a different field.
constexpr int IDC_AUTH_PASSWORD = 537;
constexpr int IDC_AUTH_CONFIRM = 538;
constexpr int IDC_AUTH_WINDOWS_LABEL = 1022;
constexpr int IDC_AUTH_NAME_LABEL = 773;
constexpr int IDC_AUTH_PASSWORD_LABEL = 774;
constexpr int IDC_AUTH_CONFIRM_LABEL = 1023;
constexpr UINT IDS_AUTH_NO_ACCOUNT = 8340;
constexpr UINT IDS_AUTH_PASSWORD_EMPTY = 9968;
constexpr UINT IDS_AUTH_CONFIRM_EMPTY = 9969;
constexpr UINT IDS_PASSWORD_MISMATCH = 1000;
// SIP page
constexpr int IDC_SIP_ALLOWED = 759;
constexpr int IDC_SIP_MODE = 760;
constexpr int IDC_SIP_USER_ID = 537;
constexpr int IDC_SIP_AUTH_NAME = 538;
constexpr int IDC_SIP_PASSWORD = 539;
constexpr int IDC_SIP_CONFIRM = 540;
// Declared as server, none, authentication, but numbered 720, 718, 719. Neither the order here nor
// adding a position to the first id gives the matching text.
constexpr UINT IDS_SIP_MODE_SERVER = 720;
constexpr UINT IDS_SIP_MODE_NONE = 718;
constexpr UINT IDS_SIP_MODE_AUTH = 719;
constexpr UINT IDS_SIP_ID_EMPTY = 715;
constexpr UINT IDS_SIP_ID_TAKEN = 717;
constexpr UINT IDS_SIP_ID_CHARS = 730;
constexpr UINT IDS_SIP_AUTH_NAME_CHARS = 1157;
constexpr UINT IDS_SIP_AUTH_MISSING = 716;
// Phone page
constexpr int IDC_PHONE_ADDRESS = 8407;
constexpr int IDC_PHONE_AUTO_LOGIN = 8417;
constexpr int IDC_PHONE_G729_ONLY = 638;
constexpr int IDC_PHONE_PIN = 533;
// 534 is also IDD_RINGING, a dialog template, which Windows looks up separately from controls.
constexpr int IDC_PHONE_GENERATE_PIN = 534;
constexpr UINT IDS_PHONE_ADDRESS_PADDED = 8378;
constexpr UINT IDS_PHONE_ADDRESS_INVALID = 8379;
constexpr UINT IDS_PHONE_ADDRESS_TAKEN = 8890;
constexpr UINT IDS_PIN_CAPTION = 8864;
constexpr UINT IDS_PIN_TAKEN = 8865;
// H.323 page
constexpr int IDC_H323_ALLOWED = 8401;
constexpr int IDC_H323_ALIAS = 8403;
constexpr UINT IDS_H323_ALIAS_EMPTY = 9625;
// Call intrusion page
constexpr int IDC_INTRUSION_NUMBERS = 537;
constexpr int IDC_INTRUSION_PICK = 925;
constexpr UINT IDI_PICK_NUMBER = 578;
constexpr UINT IDS_INTRUSION_NOT_INTERNAL = 976;
// Mailbox page
constexpr int IDC_MAILBOX_ACCOUNT = 8750;
constexpr int IDC_MAILBOX_VERIFY = 8753;
constexpr int IDC_MAILBOX_CODEC = 729;
constexpr UINT IDS_MAILBOX_CAPTION = 8879;
constexpr UINT IDS_MAILBOX_FOUND_AS = 8894;
constexpr UINT IDS_MAILBOX_FOUND = 8893;
constexpr UINT IDS_MAILBOX_NOT_FOUND = 8880;
constexpr UINT IDS_CODEC_SERVER_DEFAULT = 9541;
constexpr UINT IDS_CODEC_UNKNOWN_CAPTION = 9546;
constexpr UINT IDS_CODEC_UNKNOWN = 9547;
// Files page
constexpr int IDC_FILES_OPEN = 974;
constexpr int IDC_FILES_SIZE = 975;
// Rights page and sheet
constexpr int IDC_RIGHTS_PROFILE = 835;
// The same number as the string IDS_COLUMN_LOCATION; the prefix tells which kind of resource is
// meant.
constexpr int IDC_RIGHTS_FEATURE_PROFILE = 873;
constexpr int IDC_RIGHTS_LIST = 612;
constexpr int IDC_RIGHTS_BUDDY = 613;
constexpr int IDC_RIGHTS_DESCRIPTION = 500;
// Fax client pages
constexpr int IDC_FAXCLIENT_REFRESH = 1146;
constexpr int IDC_FAXCLIENT_REFRESH_LABEL = 1148;
constexpr int IDC_FAXCLIENT_STATION_ID = 1126;
constexpr int IDC_FAXCLIENT_SENDER_NUMBER = 1127;
// The seven sender fields can be reached by adding an offset in the order listed: 1128 + 0 is the
// company, 1128 + 3 = 1131 the name and 1128 + 6 = 1134 the fax. Renumbering one of them breaks
// such a run.
constexpr int IDC_FAXCLIENT_COMPANY = 1128; // 1128 to 1134: company, address, department, name, e-mail, phone, fax
constexpr int IDC_FAXCLIENT_FAX = 1134;
constexpr int IDC_FAXCLIENT_PRIORITY = 1136;
constexpr int IDC_FAXCLIENT_COVER = 1138;
constexpr int IDC_FAXCLIENT_LETTERHEAD_FIRST = 1139;
constexpr int IDC_FAXCLIENT_LETTERHEAD_NEXT = 1140;
constexpr int IDC_FAXCLIENT_REDIAL_MODE = 1141;
constexpr int IDC_FAXCLIENT_REDIAL_ATTEMPTS = 1144;
// Shares 1145 with IDC_FAXCLIENT_FONT although both carry the same prefix. The two controls can be
// told apart only by the dialog they are looked up in, so they must not be placed on one page.
constexpr int IDC_FAXCLIENT_REDIAL_INTERVAL = 1145;
constexpr int IDC_FAXCLIENT_ATTEMPTS_LABEL = 1147;
constexpr int IDC_FAXCLIENT_INTERVAL_LABEL = 8440;
constexpr int IDC_FAXCLIENT_KEEP_SENT = 1157;
constexpr int IDC_FAXCLIENT_KEEP_FAILED = 1158;
// The six controls from here to 1164 have counterparts for failed faxes exactly 12 higher: 1159
// goes with 1171, 1161 with 1173 and 1164 with 1176. Keep that distance when adding to either
// group, so that the pairs still match.
constexpr int IDC_FAXCLIENT_OK_MAIL = 1159;
constexpr int IDC_FAXCLIENT_OK_MAIL_MODE = 1160;
constexpr int IDC_FAXCLIENT_OK_MAIL_FORMAT = 1161;
constexpr int IDC_FAXCLIENT_OK_PRINTER = 1162;
constexpr int IDC_FAXCLIENT_OK_PRINTER_NAME = 1163;
constexpr int IDC_FAXCLIENT_OK_PRINTER_MODE = 1164;
constexpr int IDC_FAXCLIENT_FAIL_MAIL = 1171;
constexpr int IDC_FAXCLIENT_FAIL_MAIL_MODE = 1172;
constexpr int IDC_FAXCLIENT_FAIL_MAIL_FORMAT = 1173;
constexpr int IDC_FAXCLIENT_FAIL_PRINTER = 1174;
constexpr int IDC_FAXCLIENT_FAIL_PRINTER_NAME = 1175;
constexpr int IDC_FAXCLIENT_FAIL_PRINTER_MODE = 1176;
constexpr int IDC_FAXCLIENT_FONT_TEXT = 1101;
constexpr int IDC_FAXCLIENT_FONT = 1145;
constexpr int IDC_FAXCLIENT_DEFAULTS = 1135;
// The margins are not numbered in reading order: left, top, right and bottom are 1082, 1090, 1083
// and 1081. Address each by name, as counting up from the left margin reaches the right one next.
constexpr int IDC_FAXCLIENT_MARGIN_LEFT = 1082;
constexpr int IDC_FAXCLIENT_MARGIN_TOP = 1090;
constexpr int IDC_FAXCLIENT_MARGIN_RIGHT = 1083;
constexpr int IDC_FAXCLIENT_MARGIN_BOTTOM = 1081;
constexpr int IDC_FAXCLIENT_CONFIRM_CANCEL = 1149;
constexpr int IDC_FAXCLIENT_CONFIRM_DELETE = 1150;
constexpr int IDC_FAXCLIENT_CONFIRM_REACTIVATE = 1151;
constexpr int IDC_FAXCLIENT_FAILED_SOUND = 1152;
constexpr int IDC_FAXCLIENT_FAILED_MESSAGE = 1153;
constexpr int IDC_FAXCLIENT_ARCHIVE = 1155;
constexpr int IDC_FAXCLIENT_ARCHIVE_DAYS = 1156;
constexpr UINT IDS_FAXCLIENT_OWN_NUMBER = 1291;
constexpr UINT IDS_FAXCLIENT_NO_LETTERHEAD = 1292;
constexpr UINT IDS_FAXCLIENT_NO_PRINTERS = 1293;
constexpr UINT IDS_FAXCLIENT_ARCHIVE_DAYS = 1322;
// Rights rows and their descriptions, by position
constexpr UINT IDS_RIGHT_ROW_0 = 726, IDS_RIGHT_DESC_0 = 9645;
// Neither the row texts nor the descriptions are numbered by position: row 1 is 9034 and row 2 is
// 9247. A row and its description belong together only through the number in their names, so a new
// right needs both ids entered as a pair.
constexpr UINT IDS_RIGHT_ROW_1 = 9034, IDS_RIGHT_DESC_1 = 9036;
constexpr UINT IDS_RIGHT_ROW_2 = 9247, IDS_RIGHT_DESC_2 = 9248;
constexpr UINT IDS_RIGHT_ROW_3 = 9066, IDS_RIGHT_DESC_3 = 9067;
constexpr UINT IDS_RIGHT_ROW_4 = 723, IDS_RIGHT_DESC_4 = 9554;
constexpr UINT IDS_RIGHT_ROW_5 = 724, IDS_RIGHT_DESC_5 = 9557;
constexpr UINT IDS_RIGHT_ROW_6 = 725, IDS_RIGHT_DESC_6 = 9558;
constexpr UINT IDS_RIGHT_ROW_7 = 739, IDS_RIGHT_DESC_7 = 742;
constexpr UINT IDS_RIGHT_ROW_8 = 740, IDS_RIGHT_DESC_8 = 9646;
constexpr UINT IDS_RIGHT_ROW_9 = 741, IDS_RIGHT_DESC_9 = 9647;
constexpr UINT IDS_RIGHT_ROW_10 = 1082, IDS_RIGHT_DESC_10 = 1083;
// Position 11 has a description id but no row text id beside it, so code that pairs the two by
// position cannot treat it like rows 0 to 10.
constexpr UINT IDS_RIGHT_DESC_11 = 1266;
// Controls of our own
constexpr int IDC_AUTH_REMOVE_PASSWORD = 47450;
constexpr int IDC_SIP_REMOVE_PASSWORD = 47451;
constexpr int IDC_PHONE_REMOVE_PIN = 47452;
// Access rights the users node and its sheets check.
constexpr int RIGHT_CHANGE_USER = 1;
// The rights are plain numbers, not bits to combine: 7 | 1 is 7 again, so a combined value would
// lose the right to change users. Each is checked by itself, as RunNewUserWizard does with
// HasRight(RIGHT_CHANGE_USER).
constexpr int RIGHT_VIEW_PHONEBOOK = 7;
constexpr int RIGHT_EXPORT_DIRECTORY = 9;
constexpr int RIGHT_IMPORT_DIRECTORY = 10;
constexpr int RIGHT_LOG_OFF_USER = 36;

// The user's main page and its buttons
constexpr UINT IDD_USER_MAIN = 9464;
// The button ids have gaps between 8656 and 8668. A handler for the whole range would also receive
// any other control numbered in between, such as 8657.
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
// The fax client pages do not form a run: this one is 6023 between 10021 and 10045. A sheet has to
// list its pages one by one.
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
// A translated caption must keep the %1, or the sheet no longer shows whose settings it holds.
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
// Titles counted up from 47400 can use the ids to 47429, thirty in all, before they run into this
// text.
constexpr UINT IDS_PAGE_NOT_YET = 47430;
constexpr UINT IDS_USER_NOT_READ = 47431;
