/*
 * Gives the numbers by which code finds dialog templates, controls, strings, bitmaps and icons,
 * along with limits and scope values that go with them. A control number has to be unique only
 * inside its own dialog, and several are used again on other pages: 1066 is the title field of the
 * name, line and URL key pages. Templates, bitmaps and strings are numbered separately by resource
 * type, so equal numbers there do not clash. A number must agree with the resource that bears it,
 * so change both together.
 */
#pragma once
// Templates, controls and texts of the telephony client settings pages and their dialogs.
#include "clientcfg/pages/soundicons.h"
#include "platform/win/wintypes.h"

// The file-name question and the recording confirmation, shared with the server's sound pages.
constexpr UINT IDD_OVERWRITE_FILE = 543;
constexpr int IDC_OVERWRITE_FILE_NAME = 1159;
constexpr int IDC_OVERWRITE_MESSAGE = 1190;
constexpr int kOverwriteFileNameMax = 260;
constexpr UINT IDD_START_RECORDING_WAV = 553;

// Caller list page.
constexpr int IDC_CALLER_LIST_LENGTH = 1087;
constexpr int IDC_REDIAL_LIST_LENGTH = 1090;
constexpr int IDC_REDIAL_IMMEDIATELY = 1145;
constexpr int IDC_CALLER_LIST_ITEM54 = 1266;
constexpr int IDC_CALLER_LIST_SECONDS = 1288;
constexpr int IDC_CALLER_LIST_SECONDS_SPIN = 1289;
// DDX_Radio is given this first button alone and finds the second by its place in the group, so
// the order in the dialog decides the value stored, not the numbers.
constexpr int IDC_CALLER_LIST_MODE_FIRST = 1314;
constexpr int IDC_CALLER_LIST_MODE_SECOND = 1315;
// Upper limit of both the call list and the redial list; the lower limit is 0, and for the call
// list 0 also switches it off.
constexpr int kMaxCallListLength = 90;
// The spin's range and the check of a typed value both use this pair, so the arrows can't reach a
// number that the check refuses.
constexpr int kMinListSeconds = 1;
constexpr int kMaxListSeconds = 3600;
// A step for the arrows only: a typed 65 is accepted, and an arrow up from there goes to 75.
constexpr int kListSecondsStep = 10;

// Call recording page.
constexpr int IDC_RECORD_ALLOWED = 1268;
constexpr int IDC_RECORD_ITEM64 = 1267;
constexpr int IDC_RECORD_FOLDER = 1269;
constexpr int IDC_RECORD_BROWSE = 1270;
constexpr int IDC_RECORD_FOLDER_DEFAULT = 1293;
constexpr int IDC_RECORD_FOLDER_OWN = 1294;
constexpr int kRecordFolderMax = 260;
constexpr UINT IDS_RECORD_FOLDER_TITLE = 40187;
constexpr UINT IDS_RECORD_FOLDER_FORM = 48150;

// General client page.
constexpr int IDC_CLIENT_NO_SECOND_CALL = 1106;
constexpr int IDC_CLIENT_SUPPRESS_OWN_NUMBER = 1110;
constexpr int IDC_CLIENT_ITEM27 = 1108;
constexpr int IDC_CLIENT_ITEM69 = 1308;
constexpr int IDC_CLIENT_ITEM104 = 1477;
constexpr int IDC_CLIENT_ITEM49 = 1109;
constexpr int IDC_CLIENT_ITEM58 = 1245;
constexpr int IDC_CLIENT_ITEM59 = 1286;
constexpr int IDC_CLIENT_ITEM61 = 1292;
constexpr int IDC_CLIENT_ITEM65 = 1295;
constexpr int IDC_CLIENT_ITEM72 = 1296;

// Login device page.
constexpr int IDC_LOGIN_USE_SERVER = 1370;
constexpr int IDC_LOGIN_STATIC1 = 1371;
constexpr int IDC_LOGIN_STATIC2 = 1372;
constexpr int IDC_LOGIN_DESCRIPTION = 1373;
constexpr int IDC_LOGIN_KINDS = 1374;
constexpr int IDC_LOGIN_NOTE = 1375;
constexpr int IDC_LOGIN_STATIC4 = 1376;
// The four texts fill the numbers right up to IDS_LOGIN_NOTE, so a fifth would run into 40326.
constexpr UINT IDS_LOGIN_DESCRIPTION_FIRST = 40322; // 40322-40325
constexpr UINT IDS_LOGIN_NOTE = 40326;
constexpr UINT IDS_LOGIN_NOTE_CONF = 40327;

// Ringing sounds page and the sound editor.
constexpr UINT IDD_EDIT_RINGING_SOUND = 591;
constexpr int IDC_RINGING_LIST = 1325;
constexpr int IDC_RINGING_EDIT = 1159;
constexpr int IDC_RINGING_ADD = 1160;
constexpr int IDC_RINGING_DELETE = 1161;
constexpr int IDC_RINGING_ITEM47 = 1212;
constexpr int IDC_RINGING_ITEM73 = 1213;
constexpr int IDC_RINGING_ITEM81 = 1328;
constexpr int IDC_SOUND_CAPTION = 1316;
constexpr int IDC_SOUND_PATTERN = 1317;
constexpr int IDC_SOUND_PLAY_VALUE = 1324;
constexpr int IDC_SOUND_VOLUME_ALL = 1315;
constexpr int IDC_SOUND_FILES = 1318;
constexpr int IDC_SOUND_VOLUME = 1181;
constexpr int IDC_SOUND_STOP = 1321;
constexpr int IDC_SOUND_RECORD = 1320;
constexpr int IDC_SOUND_PLAY = 1322;
constexpr int IDC_SOUND_DELETE = 1319;
constexpr int IDC_SOUND_PICKER = 1158;
constexpr int IDC_SOUND_IMPORT = 1323;
// The sound editor accepts 0 to 60, both included; 61 stops OK with the dialog still open.
constexpr int kMaxSoundPlayValue = 60;
constexpr int kNewSoundPlayValue = 3;
// Halfway along the editor's volume slider, which runs from 0 to 100.
constexpr int kNewSoundVolume = 50;
// A file record with this scope belongs to the standard files: the sound editor neither deletes it
// nor enables the delete button for it. The editor compares for equality, not by bit mask.
constexpr int kStandardFileScope = 64;
constexpr int kUserFileScope = 1;
constexpr int kNameKeyIndexNone = -1;
constexpr UINT IDI_DIRECTORY_PICKER = 578;
// The text of the sound list's first entry, which carries no file record.
constexpr UINT IDS_NO_SOUND_FILE = 33283;
constexpr UINT IDS_DUPLICATE_PATTERN = 33290;
constexpr UINT IDS_EMPTY_CAPTION = 33291;
constexpr UINT IDS_EMPTY_PATTERN = 33292;
// A label set on the line above the reason in the editor's failure message.
constexpr UINT IDS_IMPORT_REASON = 40141;
constexpr UINT IDS_CONFIRM_DELETE_FILE = 40144;
// A file of the user's the store did not remove or did not keep (its name).
constexpr UINT IDS_FILE_NOT_DELETED = 50110;
constexpr UINT IDS_FILE_NOT_IMPORTED = 50111;
// Appended to a standard file's name after a space. The sound editor also searches the list for
// name and suffix together, so both places must build the entry alike.
constexpr UINT IDS_STANDARD_SUFFIX = 40146;
// More than a caption: the sound editor falls back to a file of this name when the row's own file
// is missing, so changing the text changes the default sound.
constexpr UINT IDS_NEW_RING_SOUND = 40164;
constexpr UINT IDS_NAME_IS_OWN = 40165;
constexpr UINT IDS_NAME_FOR_RECORDING = 40166;
constexpr UINT IDS_NAME_IS_STANDARD = 40167;
// If this text is empty, the failure message starts with the reason's label.
constexpr UINT IDS_IMPORT_FAILED = 40179;
constexpr UINT IDS_RINGING_COL_CAPTION = 40209;
constexpr UINT IDS_RINGING_COL_PATTERN = 40210;
constexpr UINT IDS_RINGING_COL_SOUND = 40258;
constexpr UINT IDS_RINGING_INTERNAL_ROW = 40259;
constexpr UINT IDS_RINGING_EXTERNAL_ROW = 40260;
constexpr UINT IDS_SOUND_FILE_FILTER = 40347;
// Takes the path of the local recording as its insert, so the user can find it after a failed
// upload.
constexpr UINT IDS_RECORDING_KEPT = 48151;
constexpr UINT IDS_NOT_A_SOUND_FILE = 48152;
constexpr UINT IDS_NOT_SAVED_SUFFIX = 48153;
constexpr int ERROR_SOUND_CONVERSION = 82;
constexpr int ERROR_FILE_UPLOAD = 266;

// Name keys page.
constexpr int IDC_NAMEKEY_KEYS = 1065;
constexpr int IDC_NAMEKEY_TITLE = 1066;
constexpr int IDC_NAMEKEY_NUMBER = 1067;
constexpr int IDC_NAMEKEY_IMPORT = 1069;
constexpr int IDC_NAMEKEY_DIAL_AT_ONCE = 1070;
constexpr int IDC_NAMEKEY_DELETE_BEFORE = 1072;
constexpr int IDC_NAMEKEY_DIRECT_CALL = 1074;
constexpr int IDC_NAMEKEY_COUNT = 1121;
constexpr int IDC_NAMEKEY_COUNT_SPIN = 1284;
constexpr int IDC_NAMEKEY_PICKER = 1158;
constexpr int IDC_NAMEKEY_IMAGES = 1164;
constexpr int IDC_NAMEKEY_DELETE_IMAGE = 1167;
constexpr int kNameKeyTextMax = 260;
constexpr int kNameKeyCountEditMax = 9999;
constexpr UINT IDS_KEY_ENTRY = 40202;
constexpr UINT IDS_NO_IMAGE = 40188;
constexpr UINT IDS_KEY_COUNT_RANGE = 40154;
constexpr UINT IDS_KEYS_IN_USE = 40381;
constexpr UINT IDS_IMAGE_FILE_FILTER = 40108;

// Line keys page.
constexpr int IDC_LINEKEY_TITLE = 1066;
constexpr int IDC_LINEKEY_KEYS = 1081;
constexpr int IDC_LINEKEY_OPTION1 = 1082;
constexpr int IDC_LINEKEY_FILTER = 1083;
constexpr int IDC_LINEKEY_NUMBER_LIST = 1084;
constexpr int IDC_LINEKEY_NUMBER_EDIT = 1085;
constexpr int IDC_LINEKEY_COUNT = 1281;
constexpr int IDC_LINEKEY_COUNT_SPIN = 1283;
constexpr int IDC_LINEKEY_TIMEOUT_ON = 1305;
constexpr int IDC_LINEKEY_TIMEOUT = 1306;
constexpr int IDC_LINEKEY_EXCLUSIVE = 1475;
// The default Timeout of CLineKeySetting, 120 seconds, lies inside this range from 5 to 1800.
constexpr int kMinLineKeyTimeout = 5;
constexpr int kMaxLineKeyTimeout = 1800;
constexpr UINT IDS_LINE_KEY_ENTRY = 40201;
constexpr UINT IDS_FILTER_ALL_CALLS = 40205;
constexpr UINT IDS_FILTER_OWN_EXTENSIONS = 40211;
constexpr UINT IDS_FILTER_GROUP_CALLS = 40235;
constexpr UINT IDS_SUBSTITUTED_SUFFIX = 20607;
constexpr UINT IDS_FOREIGN_NUMBER = 40308;
constexpr UINT IDS_NUMBER_DIGITS_ONLY = 40309;
constexpr UINT IDS_LINE_KEY_COUNT_RANGE = 40153;
constexpr UINT IDS_LINE_KEY_INACTIVE = 40170;

// Hot keys page.
constexpr int IDC_HOTKEY_CAPTURE = 1214;
constexpr int IDC_HOTKEY_FUNCTIONS = 1215;
constexpr int IDC_HOTKEY_SHOWN = 1216;
constexpr int IDC_HOTKEY_ASSIGN = 1217;
constexpr int IDC_HOTKEY_CLEAR = 1218;
constexpr int IDC_HOTKEY_OPTION1 = 1309;
constexpr int IDC_HOTKEY_OPTION2 = 1310;
constexpr UINT IDS_HOTKEY_TAKEN_BY_PROGRAM = 40230;
constexpr UINT IDS_HOTKEY_USED = 40231;
constexpr UINT IDS_HOTKEY_ALT = 40232;
constexpr UINT IDS_HOTKEY_CTRL = 40233;
constexpr UINT IDS_HOTKEY_SHIFT = 40234;

// URL keys page.
constexpr int IDC_URLKEY_TITLE = 1066;
constexpr int IDC_URLKEY_BROWSE = 1071;
constexpr int IDC_URLKEY_COMMAND = 1101;
constexpr int IDC_URLKEY_KEYS = 1103;
constexpr int IDC_URLKEY_COUNT = 1123;
constexpr int IDC_URLKEY_COUNT_SPIN = 1285;
constexpr int IDC_URLKEY_IMAGES = 1164;
constexpr int IDC_URLKEY_DELETE_IMAGE = 1167;
constexpr int IDC_URLKEY_IMPORT = 1069;
constexpr int IDC_URLKEY_FOLDER = 1210;
constexpr UINT IDS_URL_KEY_ENTRY = 40207;
constexpr UINT IDS_URL_KEY_COUNT_RANGE = 40155;
constexpr UINT IDS_PROGRAM_FILE_FILTER = 40114;

// Skin page.
constexpr int IDC_SKIN_COMBO = 1171;
constexpr int IDC_SKIN_ALLOW_OWN = 1172;
constexpr int IDC_SKIN_ALLOW_CHOICE = 1173;
constexpr int IDC_SKIN_IMPORT = 1175;
constexpr int IDC_SKIN_DELETE = 1176;
constexpr int IDC_SKIN_PREVIEW = 1465;
constexpr int IDC_SKIN_LINK = 1476;
constexpr int kSkinServerScope = 128;
constexpr UINT IDS_SKIN_SERVER_DEFAULT = 20011;
constexpr UINT IDS_SKIN_FILE_FILTER = 40149;
constexpr UINT IDS_SKIN_PREVIEW_NONE = 48154;
constexpr UINT IDS_SKIN_PREVIEW_LOADING = 48155;
constexpr UINT IDS_SKIN_NOT_A_CABINET = 48300;
constexpr UINT IDS_KEY_FILE_NAME_KEYS_CUT = 48301;

// Desk phone page.
constexpr int IDC_PHONE_KEYS = 1329;
constexpr int IDC_PHONE_MODEL = 1330;
constexpr int IDC_PHONE_IMPORT = 1331;
constexpr int IDC_PHONE_EXPORT = 1332;
constexpr int IDC_PHONE_EXPORT_NAME_KEYS = 1333;
constexpr int IDC_PHONE_FLAG = 1363;
constexpr int IDC_PHONE_RESET = 1466;

// Desk phone key pages: their forms, the pictures behind the key buttons, and the controls.
constexpr UINT IDD_PHONE_KEYS_DESKLINE2 = 594;
constexpr UINT IDD_PHONE_KEYS_DESKLINE2_ADVANCE = 595;
constexpr UINT IDD_PHONE_KEYS_DESKLINE2_ENTRY = 596;
constexpr UINT IDD_PHONE_KEY_MODULE = 597;
constexpr UINT IDD_PHONE_KEY_TYPE = 598;
constexpr UINT IDD_PHONE_KEYS_KD60 = 614;
// 617 also numbers the bitmap IDB_PHONE_DESKLINE3_ADVANCE; a dialog and a bitmap are looked up by
// type as well, so they stay apart.
constexpr UINT IDD_PHONE_KEYS_DESKLINE3 = 617;
constexpr UINT IDD_PHONE_KEYS_DESKLINE3_ADVANCE = 618;
constexpr UINT IDD_PHONE_KEYS_PANOREL80 = 653;
constexpr UINT IDD_PHONE_KEYS_PANOREL40 = 654;
constexpr UINT IDD_PHONE_KEYS_PANOREL60 = 655;
constexpr UINT IDD_PHONE_PANOREL_MODULE = 656;
constexpr UINT IDD_PHONE_LAMP_FIELD = 657;
constexpr UINT IDB_PHONE_DESKLINE2_ADVANCE = 601;
constexpr UINT IDB_PHONE_DESKLINE2_ENTRY = 603;
constexpr UINT IDB_PHONE_DESKLINE2 = 604;
constexpr UINT IDB_PHONE_KD60 = 605;
constexpr UINT IDB_PHONE_MODULE_SELF_LABELLING = 606;
constexpr UINT IDB_PHONE_OUTLINE = 607;
constexpr UINT IDB_PHONE_MODULE_PAPER_LABELS = 608;
constexpr UINT IDB_PHONE_DESKLINE3 = 613;
constexpr UINT IDB_PHONE_DESKLINE3_ADVANCE = 617;
constexpr UINT IDB_PHONE_PANOREL40 = 657;
constexpr UINT IDB_PHONE_PANOREL60 = 658;
constexpr UINT IDB_PHONE_PANOREL80 = 659;
constexpr UINT IDB_PHONE_PANOREL_MODULE = 661;
// Numbers 1331 to 1342 lie between here and the first module key, room for twelve. 1331 to 1333
// also occur as import and export controls on the desk phone page, so these keys can't be placed
// on that form.
constexpr int IDC_PHONE_KEY_FIRST = 1331;
constexpr int IDC_PHONE_MODULE_KEY_FIRST = 1343;
constexpr int IDC_PHONE_PICTURE = 1350;
constexpr int IDC_PHONE_PAPER_LABELS = 1379;
constexpr int IDC_PHONE_SELF_LABELLING = 1380;
constexpr int IDC_PHONE_LAMP_COLUMN_FIRST = 1470;
// 1332 and 1333 fall inside the run that starts at IDC_PHONE_KEY_FIRST, so these two controls
// belong on a form without those key buttons.
constexpr int IDC_PHONE_KEY_FUNCTION = 1332;
constexpr int IDC_PHONE_KEY_INDEX = 1333;

// Desk phone key pages: the sheets, the titles and the label of a key without a function.
constexpr UINT IDS_PHONE_KEY_SHEET = 40100;
constexpr UINT IDS_PHONE_KEYS_SHEET = 40195;
constexpr UINT IDS_KEY_MODULE_TITLE = 40196;
constexpr UINT IDS_LAMP_FIELD_TITLE = 20003;
constexpr UINT IDS_NO_KEY_FUNCTION = 40313;
