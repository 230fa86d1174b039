#pragma once
// Types, notifications, structures and flags shared by the console host and its snap-ins.
//
// Handles: HSCOPEITEM and HRESULTITEM are the host's own item ids; MMC_COOKIE is the snap-in's
// value behind an item and stays opaque to the host. HBITMAP points to a QPixmap and HICON to a
// QIcon, both owned by the caller. HPROPSHEETPAGE is a page handle of the property-sheet layer.
#include "platform/com/dataobject.h"
#include "platform/com/oleauto.h"
#include "platform/com/stream.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/uidefs.h"

using MMC_COOKIE = LONG_PTR;
using HSCOPEITEM = LONG_PTR;
using HRESULTITEM = LONG_PTR;
using LPMMC_COOKIE = MMC_COOKIE*;

// Cookie of a multi-selection; its data object lists the selected items.
inline constexpr MMC_COOKIE MMC_MULTI_SELECT_COOKIE = -2;
// A text or image the host asks the snap-in for through GetDisplayInfo.
inline const LPOLESTR MMC_CALLBACK = reinterpret_cast<LPOLESTR>(static_cast<LONG_PTR>(-1));
inline constexpr int MMC_IMAGECALLBACK = -1;
inline constexpr int MMCLV_AUTO = -1;
inline constexpr int MMCLV_NOPARAM = -2;
inline constexpr int MMCLV_NOICON = -1;
inline constexpr int MMCLV_NOPTR = 0;
// Column widths of IHeaderCtrl.
inline constexpr int MMCLV_HIDE_COLUMN = -4;
inline constexpr int MMCLV_AUTO_WIDTH = -1;
inline constexpr int LVCFMT_MMC_LEFT = 0;

// Special data objects the console passes instead of a real one.
using MMC_COOKIE_SPECIAL = LONG_PTR;
inline constexpr LONG_PTR DOBJ_NULL = 0;
inline constexpr LONG_PTR DOBJ_CUSTOMOCX = -1;
inline constexpr LONG_PTR DOBJ_CUSTOMWEB = -2;
inline bool IS_SPECIAL_DATAOBJECT(IDataObject* d)
{
    const auto v = reinterpret_cast<LONG_PTR>(d);
    return v >= -10 && v <= 0;
}

enum DATA_OBJECT_TYPES : int {
    CCT_SCOPE = 0x8000,
    CCT_RESULT = 0x8001,
    CCT_SNAPIN_MANAGER = 0x8002,
    CCT_UNINITIALIZED = 0xFFFF,
};

// Notifications the host sends to IComponentData::Notify and IComponent::Notify. Arguments:
//   MMCN_ACTIVATE        arg TRUE when the view gets the focus
//   MMCN_ADD_IMAGES      arg IImageList* of the result pane, param the scope item shown
//   MMCN_BTN_CLICK       arg 0, param the verb (MMC_CONSOLE_VERB) clicked on the standard bar
//   MMCN_CLICK           not sent
//   MMCN_COLUMN_CLICK    arg the column, param the sort options (RSI_DESCENDING)
//   MMCN_CONTEXTMENU     not sent (menus come through IExtendContextMenu)
//   MMCN_CUTORMOVE       arg the data object handed back by MMCN_PASTE
//   MMCN_DBLCLICK        data object of the item; S_FALSE runs the default verb
//   MMCN_DELETE          data object of the item or of a multi-selection
//   MMCN_DESELECT_ALL    sent when the list's selection is cleared
//   MMCN_EXPAND          arg TRUE expanding / FALSE collapsing, param the HSCOPEITEM; once per item
//   MMCN_MINIMIZED       arg TRUE when the view window is minimised
//   MMCN_PASTE           arg the source data object, param IDataObject** to receive the cut object
//   MMCN_PROPERTY_CHANGE arg TRUE for a scope item, param the value given to MMCPropertyChangeNotify
//   MMCN_QUERY_PASTE     arg the source data object
//   MMCN_REFRESH         data object of the selection
//   MMCN_REMOVE_CHILDREN arg the HSCOPEITEM whose children are removed
//   MMCN_RENAME          arg TRUE to ask, param the new name (LPOLESTR)
//   MMCN_SELECT          arg MAKELONG(scope item?, selecting?), data object of the selection
//   MMCN_SHOW            arg TRUE showing / FALSE hiding, param the HSCOPEITEM
//   MMCN_VIEW_CHANGE     arg and param as given to IConsole::UpdateAllViews, data object from it
//   MMCN_CONTEXTHELP     data object of the selection (F1)
//   MMCN_SNAPINHELP      the snap-in's help on the Help menu
//   MMCN_INITOCX         param IUnknown* of the control made for the view type of the node
//   MMCN_PRELOAD         arg the HSCOPEITEM of the static root, before MMCN_EXPAND
//   MMCN_LISTPAD         arg TRUE when attached
//   MMCN_COLUMNS_CHANGED param MMC_VISIBLE_COLUMNS*
enum MMC_NOTIFY_TYPE : int {
    MMCN_ACTIVATE = 0x8001,
    MMCN_ADD_IMAGES = 0x8002,
    MMCN_BTN_CLICK = 0x8003,
    MMCN_CLICK = 0x8004,
    MMCN_COLUMN_CLICK = 0x8005,
    MMCN_CONTEXTMENU = 0x8006,
    MMCN_CUTORMOVE = 0x8007,
    MMCN_DBLCLICK = 0x8008,
    MMCN_DELETE = 0x8009,
    MMCN_DESELECT_ALL = 0x800A,
    MMCN_EXPAND = 0x800B,
    MMCN_HELP = 0x800C,
    MMCN_MENU_BTNCLICK = 0x800D,
    MMCN_MINIMIZED = 0x800E,
    MMCN_PASTE = 0x800F,
    MMCN_PROPERTY_CHANGE = 0x8010,
    MMCN_QUERY_PASTE = 0x8011,
    MMCN_REFRESH = 0x8012,
    MMCN_REMOVE_CHILDREN = 0x8013,
    MMCN_RENAME = 0x8014,
    MMCN_SELECT = 0x8015,
    MMCN_SHOW = 0x8016,
    MMCN_VIEW_CHANGE = 0x8017,
    MMCN_SNAPINHELP = 0x8018,
    MMCN_CONTEXTHELP = 0x8019,
    MMCN_INITOCX = 0x801A,
    MMCN_FILTER_CHANGE = 0x801B,
    MMCN_FILTERBTN_CLICK = 0x801C,
    MMCN_RESTORE_VIEW = 0x801D,
    MMCN_PRINT = 0x801E,
    MMCN_PRELOAD = 0x801F,
    MMCN_LISTPAD = 0x8020,
    MMCN_EXPANDSYNC = 0x8021,
    MMCN_COLUMNS_CHANGED = 0x8022,
    MMCN_CANPASTE_OUTOFPROC = 0x8023,
};

// SCOPEDATAITEM masks and insertion positions.
inline constexpr DWORD SDI_STR = 0x2;
inline constexpr DWORD SDI_IMAGE = 0x4;
inline constexpr DWORD SDI_OPENIMAGE = 0x8;
inline constexpr DWORD SDI_STATE = 0x10;
inline constexpr DWORD SDI_PARAM = 0x20;
inline constexpr DWORD SDI_CHILDREN = 0x40;
inline constexpr DWORD SDI_PARENT = 0;            // relativeID is the parent; appended last
inline constexpr DWORD SDI_PREVIOUS = 0x10000000; // relativeID is a sibling; inserted behind it
inline constexpr DWORD SDI_NEXT = 0x20000000;     // relativeID is a sibling; inserted in front of it
inline constexpr DWORD SDI_FIRST = 0x08000000;    // relativeID is the parent; inserted first

enum MMC_SCOPE_ITEM_STATE : int {
    MMC_SCOPE_ITEM_STATE_NORMAL = 0x1,
    MMC_SCOPE_ITEM_STATE_BOLD = 0x2,
    MMC_SCOPE_ITEM_STATE_EXPANDEDONCE = 0x3,
};

struct SCOPEDATAITEM {
    DWORD mask = 0;
    LPOLESTR displayname = nullptr;
    int nImage = 0;
    int nOpenImage = 0;
    UINT nState = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
    HSCOPEITEM relativeID = 0;
    HSCOPEITEM ID = 0;
};
using LPSCOPEDATAITEM = SCOPEDATAITEM*;

// RESULTDATAITEM masks.
inline constexpr DWORD RDI_STR = 0x2;
inline constexpr DWORD RDI_IMAGE = 0x4;
inline constexpr DWORD RDI_STATE = 0x8;
inline constexpr DWORD RDI_PARAM = 0x10;
inline constexpr DWORD RDI_INDEX = 0x20;
inline constexpr DWORD RDI_INDENT = 0x40;

// Result item states are the list's LVIS_FOCUSED and LVIS_SELECTED.

struct RESULTDATAITEM {
    DWORD mask = 0;
    BOOL bScopeItem = FALSE;
    HRESULTITEM itemID = 0;
    int nIndex = 0;
    int nCol = 0;
    LPOLESTR str = nullptr;
    int nImage = 0;
    UINT nState = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};
using LPRESULTDATAITEM = RESULTDATAITEM*;

// View modes of the result list.
inline constexpr long MMCLV_VIEWSTYLE_ICON = 0;
inline constexpr long MMCLV_VIEWSTYLE_REPORT = 1;
inline constexpr long MMCLV_VIEWSTYLE_SMALLICON = 2;
inline constexpr long MMCLV_VIEWSTYLE_LIST = 3;
inline constexpr long MMCLV_VIEWSTYLE_FILTERED = 4;

enum MMC_RESULT_VIEW_STYLE : int {
    MMC_SINGLESEL = 0x1,
    MMC_SHOWSELALWAYS = 0x2,
    MMC_NOSORTHEADER = 0x4,
    MMC_ENSUREFOCUSVISIBLE = 0x8,
};

// Options returned by IComponent::GetResultViewType.
inline constexpr long MMC_VIEW_OPTIONS_NONE = 0;
inline constexpr long MMC_VIEW_OPTIONS_NOLISTVIEWS = 0x1;
inline constexpr long MMC_VIEW_OPTIONS_MULTISELECT = 0x2;
inline constexpr long MMC_VIEW_OPTIONS_OWNERDATALIST = 0x4;
inline constexpr long MMC_VIEW_OPTIONS_FILTERED = 0x8;
inline constexpr long MMC_VIEW_OPTIONS_CREATENEW = 0x10;
inline constexpr long MMC_VIEW_OPTIONS_LEXICAL_SORT = 0x80;

// Sort options of IResultData::Sort and MMC_SORT_DATA.
inline constexpr DWORD RSI_DESCENDING = 0x1;
inline constexpr DWORD RSI_NOSORTICON = 0x2;

// IResultDataCompareEx.
inline constexpr DWORD RDCI_ScopeItem = 0x80000000;
struct RDITEMHDR {
    DWORD dwFlags = 0; // RDCI_ScopeItem when cookie is a scope item's lParam
    MMC_COOKIE cookie = 0;
    LPARAM lpReserved = 0;
};
struct RDCOMPARE {
    DWORD cbSize = sizeof(RDCOMPARE);
    DWORD dwFlags = 0;
    int nColumn = 0;
    LPARAM lUserParam = 0;
    RDITEMHDR* prdch1 = nullptr;
    RDITEMHDR* prdch2 = nullptr;
};

// Console verbs and their button states.
enum MMC_CONSOLE_VERB : int {
    MMC_VERB_NONE = 0,
    MMC_VERB_OPEN = 0x8000,
    MMC_VERB_COPY = 0x8001,
    MMC_VERB_PASTE = 0x8002,
    MMC_VERB_DELETE = 0x8003,
    MMC_VERB_PROPERTIES = 0x8004,
    MMC_VERB_RENAME = 0x8005,
    MMC_VERB_REFRESH = 0x8006,
    MMC_VERB_PRINT = 0x8007,
    MMC_VERB_CUT = 0x8008,
};
enum MMC_BUTTON_STATE : int {
    ENABLED = 0x1,
    CHECKED = 0x2,
    HIDDEN = 0x4,
    INDETERMINATE = 0x8,
    BUTTONPRESSED = 0x10,
};

// Context menus: insertion points, what the host allows, flags of an item.
inline constexpr long CCM_INSERTIONPOINTID_PRIMARY_TOP = static_cast<long>(0xA0000000u);
inline constexpr long CCM_INSERTIONPOINTID_PRIMARY_NEW = static_cast<long>(0xA0000001u);
inline constexpr long CCM_INSERTIONPOINTID_PRIMARY_TASK = static_cast<long>(0xA0000002u);
inline constexpr long CCM_INSERTIONPOINTID_PRIMARY_VIEW = static_cast<long>(0xA0000003u);
inline constexpr long CCM_INSERTIONALLOWED_TOP = 0x1;
inline constexpr long CCM_INSERTIONALLOWED_NEW = 0x2;
inline constexpr long CCM_INSERTIONALLOWED_TASK = 0x4;
inline constexpr long CCM_INSERTIONALLOWED_VIEW = 0x8;
inline constexpr long CCM_SPECIAL_SEPARATOR = 0x1;
inline constexpr long CCM_SPECIAL_SUBMENU = 0x2;
inline constexpr long CCM_SPECIAL_DEFAULT_ITEM = 0x4;
inline constexpr long CCM_SPECIAL_INSERTION_POINT = 0x8;
inline constexpr long CCM_SPECIAL_TESTONLY = 0x10;

// Menu item flags (fFlags of CONTEXTMENUITEM): MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP and
// MF_SEPARATOR of the menu layer, and these.
inline constexpr UINT MF_MENUBARBREAK = 0x20;
inline constexpr UINT MF_MENUBREAK = 0x40;
inline constexpr UINT MF_RADIOCHECK = 0x200;

struct CONTEXTMENUITEM {
    LPWSTR strName = nullptr;
    LPWSTR strStatusBarText = nullptr;
    long lCommandID = 0;         // a sub-menu's id is the insertion point of its own items
    long lInsertionPointID = 0;  // CCM_INSERTIONPOINTID_… or the id of a sub-menu
    long fFlags = 0;             // MF_…
    long fSpecialFlags = 0;      // CCM_SPECIAL_…
};
using LPCONTEXTMENUITEM = CONTEXTMENUITEM*;

// Toolbars.
enum MMC_CONTROL_TYPE : int { TOOLBAR = 0, MENUBUTTON = 1, COMBOBOXBAR = 2 };
inline constexpr BYTE TBSTATE_CHECKED = 0x1;
inline constexpr BYTE TBSTATE_PRESSED = 0x2;
inline constexpr BYTE TBSTATE_ENABLED = 0x4;
inline constexpr BYTE TBSTATE_HIDDEN = 0x8;
inline constexpr BYTE TBSTYLE_BUTTON = 0x0;
inline constexpr BYTE TBSTYLE_SEP = 0x1;
inline constexpr BYTE TBSTYLE_CHECK = 0x2;

struct MMCBUTTON {
    int nBitmap = 0;    // index into the bitmaps added with IToolbar::AddBitmap
    int idCommand = 0;  // sent back as param of MMCN_BTN_CLICK
    BYTE fsState = 0;   // TBSTATE_…
    BYTE fsType = 0;    // TBSTYLE_…
    LPOLESTR lpButtonText = nullptr;
    LPOLESTR lpTooltipText = nullptr;
};
using LPMMCBUTTON = MMCBUTTON*;

// Column sets of IColumnData: the id is opaque bytes (the design uses the node type's GUID).
struct SColumnSetID {
    DWORD dwFlags = 0;
    DWORD cBytes = 0;
    BYTE id[1] = {0};
};
// A column set id with room for a GUID.
struct SColumnSetIDGuid {
    DWORD dwFlags = 0;
    DWORD cBytes = sizeof(GUID);
    GUID id{};
    SColumnSetID* get() { return reinterpret_cast<SColumnSetID*>(this); }
};
inline constexpr DWORD HDI_HIDDEN = 0x1;
struct MMC_COLUMN_DATA {
    int nColIndex = 0;
    DWORD dwFlags = 0; // HDI_HIDDEN
    int nWidth = 0;
    ULONG_PTR ulReserved = 0;
};
struct MMC_COLUMN_SET_DATA {
    int cbSize = sizeof(MMC_COLUMN_SET_DATA);
    int nNumCols = 0;
    MMC_COLUMN_DATA* pColData = nullptr;
};
struct MMC_SORT_DATA {
    int nColIndex = 0;
    DWORD dwSortOptions = 0; // RSI_…
    ULONG_PTR ulReserved = 0;
};
struct MMC_SORT_SET_DATA {
    int cbSize = sizeof(MMC_SORT_SET_DATA);
    int nNumItems = 0;
    MMC_SORT_DATA* pSortData = nullptr;
};
struct MMC_VISIBLE_COLUMNS {
    INT nVisibleColumns = 0;
    INT rgVisibleCols[1] = {0};
};

// Clipboard formats of the console: the snap-in's data objects answer them in GetDataHere.
inline constexpr const wchar_t* CCF_NODETYPE = L"CCF_NODETYPE";
inline constexpr const wchar_t* CCF_SZNODETYPE = L"CCF_SZNODETYPE";
inline constexpr const wchar_t* CCF_DISPLAY_NAME = L"CCF_DISPLAY_NAME";
inline constexpr const wchar_t* CCF_SNAPIN_CLASSID = L"CCF_SNAPIN_CLASSID";
inline constexpr const wchar_t* CCF_SNAPIN_PRELOADS = L"CCF_SNAPIN_PRELOADS";
inline constexpr const wchar_t* CCF_OBJECT_TYPES_IN_MULTI_SELECT = L"CCF_OBJECT_TYPES_IN_MULTI_SELECT";
inline constexpr const wchar_t* CCF_MMC_MULTISELECT_DATAOBJECT = L"CCF_MMC_MULTISELECT_DATAOBJECT";
struct SMMCObjectTypes {
    DWORD count = 0;
    GUID guid[1];
};

// Private messages the snap-in sends to the console's main window:
// WM_COMMAND with this wParam (and lParam 0) runs the refresh of the current selection;
inline constexpr WPARAM MMC_REFRESH_COMMAND = 0x00013399;
// this message with lParam = the help topic (LPOLESTR) shows the topic in the console's help window.
inline constexpr UINT MMC_MSG_SHOW_HELP_TOPIC = 0x876;
