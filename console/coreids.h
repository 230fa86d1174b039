#pragma once
// Resource ids (beside those of consoleids.h), command ids and fixed values of the console core (module, root state, nodes base,
// snap-in objects). Texts, bitmaps and icons live in the resource library.
#include "console/consoleids.h"
#include "platform/com/unknwn.h"

// Strings
constexpr UINT IDS_VIEW_FULL = 1118;
constexpr UINT IDS_VIEW_FULL_STATUS = 1119;
constexpr UINT IDS_VIEW_SMALL = 1133;
constexpr UINT IDS_VIEW_SMALL_STATUS = 1149;
constexpr UINT IDS_ROOT_NAME = 8105;
constexpr UINT IDS_PROVIDER = 8107;
constexpr UINT IDS_ADD_SERVER = 8133;
constexpr UINT IDS_ADD_SERVER_STATUS = 8134;
constexpr UINT IDS_SNAPIN_DESCRIPTION = 8137;
constexpr UINT IDS_SERVER_NAME_PROMPT = 8201;
constexpr UINT IDS_SERVER_NAME_TOO_LONG = 8203;
constexpr UINT IDS_ABOUT = 8475;
constexpr UINT IDS_ABOUT_STATUS = 8476;
constexpr UINT IDS_CONVERT_CONSOLE_TITLE = 8581;
constexpr UINT IDS_CONVERT_CONSOLE_TEXT = 8582;
constexpr UINT IDS_CONSOLE_NOT_READ_TITLE = 47340;
constexpr UINT IDS_CONSOLE_NOT_READ_TEXT = 47341;
constexpr UINT IDS_CONSOLE_TOO_LARGE = 47342;
constexpr UINT IDS_CONSOLE_READ_FAILED = 47343;
constexpr UINT IDS_CONSOLE_UNKNOWN_FORM = 47344;
constexpr UINT IDS_CONSOLE_TAIL_NOT_READ = 47345;
// Shared by every list node: its status line, and the question after a failed deletion of several.
constexpr UINT IDS_STATUS_ITEM_COUNT = 9560;
constexpr UINT IDS_STATUS_ONE_ITEM = 47346;
constexpr UINT IDS_STATUS_ROWS_CUT = 47347;
constexpr UINT IDS_STATUS_SELECTED_COUNT = 9559;
constexpr UINT IDS_DELETE_GO_ON = 1099;
constexpr UINT IDS_OPENING_PAGES = 8995;
constexpr UINT IDS_CONNECTING_TO = 9000;
// Long operations: the progress window and the report.
constexpr UINT IDS_PROGRESS_CANCEL = 20101;
constexpr UINT IDS_PROGRESS_STEP = 20102;
constexpr UINT IDS_PROGRESS_REPORT_SUMMARY = 20103;
constexpr UINT IDS_PROGRESS_CANCELLED = 20104;
constexpr UINT IDS_PROGRESS_STEP_DONE = 20105;
constexpr UINT IDS_PROGRESS_STEP_REFUSED = 20106;
constexpr UINT IDS_PROGRESS_STEP_ROLLED_BACK = 20107;
constexpr UINT IDS_PROGRESS_CANCELLING = 20108;

// Bitmaps and icons
constexpr UINT IDB_SCOPE_IMAGES = 0x1FF8;
constexpr UINT IDB_RESULT_IMAGES_SMALL = 0x1FF9;
constexpr UINT IDB_RESULT_IMAGES_LARGE = 0x200C;
constexpr UINT IDB_TOOLBAR = 0x20BC;
constexpr UINT IDB_ROOT_LARGE = 0x2015;
constexpr UINT IDB_ROOT_SMALL = 0x2017;
constexpr UINT IDB_ROOT_SMALL_OPEN = 0x201B;
constexpr UINT IDI_SNAPIN = 0x147;

// Commands of the static root and the view menu
constexpr UINT ID_ADD_SERVER = 10;
constexpr UINT ID_VIEW_SMALL = IDS_VIEW_SMALL;
constexpr UINT ID_VIEW_FULL = IDS_VIEW_FULL;
constexpr UINT ID_ABOUT = IDS_ABOUT;

// Longest server name a server entry holds (40 characters with the terminator).
constexpr int kMaxServerNameLength = 39;

// Class ids, the type library and the automation interface
inline constexpr CLSID CLSID_PBXRootCompData = MakeGuid("f8e5559b-4c00-11d3-80bc-00105a653379");
inline constexpr CLSID CLSID_PBXAbout = MakeGuid("f8e5559c-4c00-11d3-80bc-00105a653379");
inline constexpr GUID LIBID_QUADRELLib = MakeGuid("f8e5559a-4c00-11d3-80bc-00105a653379");

// Node types
inline constexpr GUID NODETYPE_STATIC_ROOT = MakeGuid("a39b87c0-b13e-11d3-97a3-0000c0e03aad");
inline constexpr GUID NODETYPE_SERVER = MakeGuid("60a8c240-b13f-11d3-97a3-0000c0e03aad");
