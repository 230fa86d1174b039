#pragma once
// The console interfaces: what a snap-in implements (IComponentData, IComponent, the IExtend…
// interfaces, IPersistStream, ISnapinHelp, ISnapinAbout, IResultDataCompareEx) and what the host
// implements for it to call (IConsole2, IConsoleNameSpace2, IResultData, IHeaderCtrl, …).
// Texts handed out by either side are CoTaskMemAlloc copies that the receiver frees.
#include "platform/mmc/mmctypes.h"

struct IConsole;
struct IComponent;
struct IContextMenuCallback;
struct IControlbar;
struct IExtendControlbar;
struct IPropertySheetCallback;
struct IToolbar;
using LPCONSOLE = IConsole*;
using LPCOMPONENT = IComponent*;
using LPCONTEXTMENUCALLBACK = IContextMenuCallback*;
using LPCONTROLBAR = IControlbar*;
using LPEXTENDCONTROLBAR = IExtendControlbar*;
using LPPROPERTYSHEETCALLBACK = IPropertySheetCallback*;
using LPTOOLBAR = IToolbar*;

// ---- implemented by the snap-in ----

struct IComponentData : IUnknown {
    // console: the host's IUnknown; query IConsole2, IConsoleNameSpace2 and IPropertySheetProvider.
    virtual HRESULT Initialize(LPUNKNOWN console) = 0;
    virtual HRESULT CreateComponent(LPCOMPONENT* component) = 0;
    virtual HRESULT Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) = 0;
    virtual HRESULT Destroy() = 0;
    virtual HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject) = 0;
    // Fills item->displayname for an item inserted with MMC_CALLBACK (the text stays the snap-in's).
    virtual HRESULT GetDisplayInfo(SCOPEDATAITEM* item) = 0;
    virtual HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) = 0;
};
using LPCOMPONENTDATA = IComponentData*;

struct IComponent : IUnknown {
    // console: IConsole2 of this view; query IResultData, IHeaderCtrl, IConsoleVerb, IColumnData…
    virtual HRESULT Initialize(LPCONSOLE console) = 0;
    virtual HRESULT Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) = 0;
    virtual HRESULT Destroy(MMC_COOKIE cookie) = 0;
    virtual HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject) = 0;
    // S_FALSE: the host's list. S_OK with *viewType a class id text "{…}": a control of that class
    // (the summary view); options MMC_VIEW_OPTIONS_….
    virtual HRESULT GetResultViewType(MMC_COOKIE cookie, LPOLESTR* viewType, long* options) = 0;
    // Fills item->str (valid until the next call) and item->nImage for callback items.
    virtual HRESULT GetDisplayInfo(RESULTDATAITEM* item) = 0;
    virtual HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) = 0;
};

struct IExtendContextMenu : IUnknown {
    // allowed: in CCM_INSERTIONALLOWED_…; the snap-in may clear bits it used.
    virtual HRESULT AddMenuItems(LPDATAOBJECT dataObject, LPCONTEXTMENUCALLBACK callback, long* allowed) = 0;
    virtual HRESULT Command(long commandId, LPDATAOBJECT dataObject) = 0;
};

struct IExtendControlbar : IUnknown {
    // null on the view's end: release what was held.
    virtual HRESULT SetControlbar(LPCONTROLBAR controlbar) = 0;
    // MMCN_SELECT (arg MAKELONG(scope, select), param IDataObject*) and MMCN_BTN_CLICK
    // (arg IDataObject* of the selection, param the button's command).
    virtual HRESULT ControlbarNotify(MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) = 0;
};

struct IExtendPropertySheet : IUnknown {
    virtual HRESULT CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT dataObject) = 0;
    virtual HRESULT QueryPagesFor(LPDATAOBJECT dataObject) = 0;
};
struct IExtendPropertySheet2 : IExtendPropertySheet {
    virtual HRESULT GetWatermarks(LPDATAOBJECT dataObject, HBITMAP* watermark, HBITMAP* header, HPALETTE* palette,
                                  BOOL* stretch) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};
struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0; // S_OK when dirty
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
};

struct ISnapinHelp : IUnknown {
    virtual HRESULT GetHelpTopic(LPOLESTR* helpFile) = 0;
};

struct ISnapinAbout : IUnknown {
    virtual HRESULT GetSnapinDescription(LPOLESTR* description) = 0;
    virtual HRESULT GetProvider(LPOLESTR* name) = 0;
    virtual HRESULT GetSnapinVersion(LPOLESTR* version) = 0;
    virtual HRESULT GetSnapinImage(HICON* appIcon) = 0;
    virtual HRESULT GetStaticFolderImage(HBITMAP* smallImage, HBITMAP* smallImageOpen, HBITMAP* largeImage,
                                         COLORREF* mask) = 0;
};

struct IResultDataCompareEx : IUnknown {
    // *result < 0, 0, > 0 in ascending order; the host reverses it for a descending sort.
    virtual HRESULT Compare(RDCOMPARE* compare, int* result) = 0;
};

// ---- implemented by the host ----

struct IHeaderCtrl;
struct IImageList;
struct IConsoleVerb;
struct IResultData;

struct IConsole : IUnknown {
    virtual HRESULT SetHeader(IHeaderCtrl* header) = 0;
    virtual HRESULT SetToolbar(IToolbar* toolbar) = 0;
    virtual HRESULT QueryResultView(LPUNKNOWN* unknown) = 0;
    virtual HRESULT QueryScopeImageList(IImageList** imageList) = 0;
    virtual HRESULT QueryResultImageList(IImageList** imageList) = 0;
    // Every view's IComponent gets MMCN_VIEW_CHANGE(dataObject, data, hint).
    virtual HRESULT UpdateAllViews(LPDATAOBJECT dataObject, LPARAM data, LONG_PTR hint) = 0;
    // style: MB_… of the message box layer; *result the button id (IDOK, IDYES…).
    virtual HRESULT MessageBox(LPCWSTR text, LPCWSTR title, UINT style, int* result) = 0;
    virtual HRESULT QueryConsoleVerb(IConsoleVerb** verb) = 0;
    virtual HRESULT SelectScopeItem(HSCOPEITEM item) = 0;
    virtual HRESULT GetMainWindow(HWND* window) = 0;
    virtual HRESULT NewWindow(HSCOPEITEM item, DWORD options) = 0;
};
struct IConsole2 : IConsole {
    virtual HRESULT Expand(HSCOPEITEM item, BOOL expand) = 0;
    virtual HRESULT IsTaskpadViewPreferred() = 0;
    // "text", "text|%NN" (a progress bar at NN percent) or "|" (cleared).
    virtual HRESULT SetStatusText(LPOLESTR text) = 0;
};

struct IConsoleNameSpace : IUnknown {
    // item->relativeID and SDI_FIRST/SDI_NEXT/SDI_PREVIOUS place it; item->ID receives the new item.
    virtual HRESULT InsertItem(LPSCOPEDATAITEM item) = 0;
    // deleteThis FALSE removes only the children.
    virtual HRESULT DeleteItem(HSCOPEITEM item, long deleteThis) = 0;
    virtual HRESULT SetItem(LPSCOPEDATAITEM item) = 0;
    virtual HRESULT GetItem(LPSCOPEDATAITEM item) = 0;
    // S_OK with *child 0 when there is none.
    virtual HRESULT GetChildItem(HSCOPEITEM item, HSCOPEITEM* child, MMC_COOKIE* cookie) = 0;
    virtual HRESULT GetNextItem(HSCOPEITEM item, HSCOPEITEM* next, MMC_COOKIE* cookie) = 0;
    virtual HRESULT GetParentItem(HSCOPEITEM item, HSCOPEITEM* parent, MMC_COOKIE* cookie) = 0;
};
struct IConsoleNameSpace2 : IConsoleNameSpace {
    // Sends MMCN_EXPAND when the item was never expanded, without opening it in the tree.
    virtual HRESULT Expand(HSCOPEITEM item) = 0;
    virtual HRESULT AddExtension(HSCOPEITEM item, const CLSID* extension) = 0;
};

struct IResultData : IUnknown {
    virtual HRESULT InsertItem(LPRESULTDATAITEM item) = 0;
    virtual HRESULT DeleteItem(HRESULTITEM item, int column) = 0;
    virtual HRESULT FindItemByLParam(LPARAM lParam, HRESULTITEM* item) = 0;
    virtual HRESULT DeleteAllRsltItems() = 0;
    virtual HRESULT SetItem(LPRESULTDATAITEM item) = 0;
    virtual HRESULT GetItem(LPRESULTDATAITEM item) = 0;
    // Walks the items from item->nIndex + 1 (start with -1) having every state bit of item->nState;
    // S_FALSE and nIndex -1 at the end.
    virtual HRESULT GetNextItem(LPRESULTDATAITEM item) = 0;
    virtual HRESULT ModifyItemState(int index, HRESULTITEM item, UINT add, UINT remove) = 0;
    virtual HRESULT ModifyViewStyle(MMC_RESULT_VIEW_STYLE add, MMC_RESULT_VIEW_STYLE remove) = 0;
    virtual HRESULT SetViewMode(long mode) = 0;
    virtual HRESULT GetViewMode(long* mode) = 0;
    virtual HRESULT UpdateItem(HRESULTITEM item) = 0;
    virtual HRESULT Sort(int column, DWORD options, LPARAM userParam) = 0;
    virtual HRESULT SetDescBarText(LPOLESTR text) = 0;
    virtual HRESULT SetItemCount(int count, DWORD options) = 0;
};

struct IHeaderCtrl : IUnknown {
    virtual HRESULT InsertColumn(int column, LPCWSTR title, int format, int width) = 0;
    virtual HRESULT DeleteColumn(int column) = 0;
    virtual HRESULT SetColumnText(int column, LPCWSTR title) = 0;
    virtual HRESULT GetColumnText(int column, LPOLESTR* title) = 0;
    virtual HRESULT SetColumnWidth(int column, int width) = 0;
    virtual HRESULT GetColumnWidth(int column, int* width) = 0;
};

// Column widths and sort kept per column set; the Get… results are CoTaskMemAlloc blocks
// (the structure with its array behind it) that the caller frees.
struct IColumnData : IUnknown {
    virtual HRESULT SetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA* data) = 0;
    virtual HRESULT GetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA** data) = 0;
    virtual HRESULT SetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA* data) = 0;
    virtual HRESULT GetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA** data) = 0;
};

struct IImageList : IUnknown {
    // icon: HICON passed as LONG_PTR*.
    virtual HRESULT ImageListSetIcon(LONG_PTR* icon, long index) = 0;
    // Bitmaps (HBITMAP passed as LONG_PTR*) cut into square images of their height from start on.
    virtual HRESULT ImageListSetStrip(LONG_PTR* smallStrip, LONG_PTR* largeStrip, long start, COLORREF mask) = 0;
};

struct IConsoleVerb : IUnknown {
    virtual HRESULT GetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL* set) = 0;
    virtual HRESULT SetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL set) = 0;
    virtual HRESULT SetDefaultVerb(MMC_CONSOLE_VERB verb) = 0;
    virtual HRESULT GetDefaultVerb(MMC_CONSOLE_VERB* verb) = 0;
};

struct IPropertySheetCallback : IUnknown {
    virtual HRESULT AddPage(HPROPSHEETPAGE page) = 0;
    virtual HRESULT RemovePage(HPROPSHEETPAGE page) = 0;
};

// One sheet per cookie: FindPropertySheet finds an open one and brings it to the front (S_OK),
// S_FALSE when there is none. A sheet is built by CreatePropertySheet, AddPrimaryPages
// (the snap-in's IExtendPropertySheet::CreatePropertyPages), AddExtensionPages and Show.
struct IPropertySheetProvider : IUnknown {
    // propertySheet TRUE for a sheet, FALSE for a wizard.
    virtual HRESULT CreatePropertySheet(LPCWSTR title, BOOL propertySheet, MMC_COOKIE cookie, LPDATAOBJECT dataObject,
                                        DWORD options) = 0;
    virtual HRESULT FindPropertySheet(MMC_COOKIE cookie, LPCOMPONENT component, LPDATAOBJECT dataObject) = 0;
    // snapin: IComponentData or IComponent that implements IExtendPropertySheet.
    virtual HRESULT AddPrimaryPages(LPUNKNOWN snapin, BOOL createHandle, HWND notifyWindow, BOOL scopePane) = 0;
    virtual HRESULT AddExtensionPages() = 0;
    // window -1: discard the sheet being built. A wizard's Show returns when it has ended
    // (S_OK finished, S_FALSE cancelled); a sheet is modeless.
    virtual HRESULT Show(LONG_PTR window, int page) = 0;
};

struct IContextMenuCallback : IUnknown {
    virtual HRESULT AddItem(CONTEXTMENUITEM* item) = 0;
};

struct IControlbar : IUnknown {
    virtual HRESULT Create(MMC_CONTROL_TYPE type, LPEXTENDCONTROLBAR extension, LPUNKNOWN* control) = 0;
    virtual HRESULT Attach(MMC_CONTROL_TYPE type, LPUNKNOWN control) = 0;
    virtual HRESULT Detach(LPUNKNOWN control) = 0;
};

struct IToolbar : IUnknown {
    virtual HRESULT AddBitmap(int images, HBITMAP bitmap, int width, int height, COLORREF mask) = 0;
    virtual HRESULT AddButtons(int count, LPMMCBUTTON buttons) = 0;
    virtual HRESULT InsertButton(int index, LPMMCBUTTON button) = 0;
    virtual HRESULT DeleteButton(int index) = 0;
    virtual HRESULT GetButtonState(int command, MMC_BUTTON_STATE state, BOOL* set) = 0;
    virtual HRESULT SetButtonState(int command, MMC_BUTTON_STATE state, BOOL set) = 0;
};

struct IDisplayHelp : IUnknown {
    // topic: "file::topic" or a path; the host shows it in its help window.
    virtual HRESULT ShowTopic(LPOLESTR topic) = 0;
};

QUADREL_INTERFACE_IID(IComponentData, "955ab28a-5218-11d0-a985-00c04fd8d565")
QUADREL_INTERFACE_IID(IComponent, "43136eb2-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IExtendContextMenu, "4f3b7a4f-cfac-11cf-b8e3-00c04fd8d5b0")
QUADREL_INTERFACE_IID(IExtendControlbar, "49506520-6f40-11d0-a98b-00c04fd8d565")
QUADREL_INTERFACE_IID(IExtendPropertySheet, "85de64dc-ef21-11cf-a285-00c04fd8dbe6")
QUADREL_INTERFACE_IID(IExtendPropertySheet2, "b7a87232-4a51-11d1-a7ea-00c04fd909dd")
QUADREL_INTERFACE_IID(IPersist, "0000010c-0000-0000-c000-000000000046")
QUADREL_INTERFACE_IID(IPersistStream, "00000109-0000-0000-c000-000000000046")
QUADREL_INTERFACE_IID(ISnapinHelp, "a6b15ace-df59-11d0-a7dd-00c04fd909dd")
QUADREL_INTERFACE_IID(ISnapinAbout, "1245208c-a151-11d0-a7d7-00c04fd909dd")
QUADREL_INTERFACE_IID(IResultDataCompareEx, "96933476-0251-11d3-aeb0-00c04f8ecd78")
QUADREL_INTERFACE_IID(IConsole, "43136eb1-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IConsole2, "103d842a-aa63-11d1-a7e1-00c04fd8d565")
QUADREL_INTERFACE_IID(IConsoleNameSpace, "bedeb620-f24d-11cf-8afc-00aa003ca9f6")
QUADREL_INTERFACE_IID(IConsoleNameSpace2, "255f18cc-65db-11d1-a7dc-00c04fd8d565")
QUADREL_INTERFACE_IID(IResultData, "31da5fa0-e0eb-11cf-9f21-00aa003ca9f6")
QUADREL_INTERFACE_IID(IHeaderCtrl, "43136eb3-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IColumnData, "547c1354-024d-11d3-a707-00c04f8ef4cb")
QUADREL_INTERFACE_IID(IImageList, "43136eb8-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IConsoleVerb, "e49f7a60-74af-11d0-a286-00c04fd8fe93")
QUADREL_INTERFACE_IID(IPropertySheetCallback, "85de64dd-ef21-11cf-a285-00c04fd8dbe6")
QUADREL_INTERFACE_IID(IPropertySheetProvider, "85de64de-ef21-11cf-a285-00c04fd8dbe6")
QUADREL_INTERFACE_IID(IContextMenuCallback, "43136eb7-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IControlbar, "69fb811e-6c1c-11d0-a2cb-00c04fd909dd")
QUADREL_INTERFACE_IID(IToolbar, "43136eb9-d36c-11cf-adbc-00aa00a80033")
QUADREL_INTERFACE_IID(IDisplayHelp, "cc593830-b926-11d1-8063-0000f875a9ce")

inline constexpr IID IID_IComponentData = QUUIDOF(IComponentData);
inline constexpr IID IID_IComponent = QUUIDOF(IComponent);
inline constexpr IID IID_IExtendContextMenu = QUUIDOF(IExtendContextMenu);
inline constexpr IID IID_IExtendControlbar = QUUIDOF(IExtendControlbar);
inline constexpr IID IID_IExtendPropertySheet = QUUIDOF(IExtendPropertySheet);
inline constexpr IID IID_IExtendPropertySheet2 = QUUIDOF(IExtendPropertySheet2);
inline constexpr IID IID_IPersistStream = QUUIDOF(IPersistStream);
inline constexpr IID IID_ISnapinHelp = QUUIDOF(ISnapinHelp);
inline constexpr IID IID_ISnapinAbout = QUUIDOF(ISnapinAbout);
inline constexpr IID IID_IResultDataCompareEx = QUUIDOF(IResultDataCompareEx);
inline constexpr IID IID_IConsole = QUUIDOF(IConsole);
inline constexpr IID IID_IConsole2 = QUUIDOF(IConsole2);
inline constexpr IID IID_IConsoleNameSpace = QUUIDOF(IConsoleNameSpace);
inline constexpr IID IID_IConsoleNameSpace2 = QUUIDOF(IConsoleNameSpace2);
inline constexpr IID IID_IResultData = QUUIDOF(IResultData);
inline constexpr IID IID_IHeaderCtrl = QUUIDOF(IHeaderCtrl);
inline constexpr IID IID_IColumnData = QUUIDOF(IColumnData);
inline constexpr IID IID_IImageList = QUUIDOF(IImageList);
inline constexpr IID IID_IConsoleVerb = QUUIDOF(IConsoleVerb);
inline constexpr IID IID_IPropertySheetCallback = QUUIDOF(IPropertySheetCallback);
inline constexpr IID IID_IPropertySheetProvider = QUUIDOF(IPropertySheetProvider);
inline constexpr IID IID_IContextMenuCallback = QUUIDOF(IContextMenuCallback);
inline constexpr IID IID_IControlbar = QUUIDOF(IControlbar);
inline constexpr IID IID_IToolbar = QUUIDOF(IToolbar);
inline constexpr IID IID_IDisplayHelp = QUUIDOF(IDisplayHelp);

// Shows a help topic from a property page in the console's help window; E_UNEXPECTED when no
// console window is there to show it.
HRESULT MMCPropertyHelp(LPOLESTR topic);
