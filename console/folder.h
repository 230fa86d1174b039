#pragma once
// CFolder: the base of every node of the console tree. The snap-in objects turn each console
// notification, menu command, toolbar button, verb, sheet request and paste into one of the
// virtual operations below and act on the flags the node answers. The class also keeps the node's
// place in the tree, its property-sheet bookkeeping and the console message boxes of the nodes.
#include "console/folderchildlist.h"
#include "console/foldersummary.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <vector>

class SnapinRootState;
class CBasePropertyPage;
using HSCOPEITEM_VALUE = LONG_PTR;
using HPROPSHEETPAGE_VALUE = void*;

// A column of a node's result list; the title is loaded from its string id on first use.
struct FolderColumn {
    UINT titleId = 0;
    int width = 0;
    DWORD extra[3] = {0, 0, 0};
    CString title;
};

// The console parameter of a result item: owned by its node, which may extend it.
struct FolderResultRecord {
    CFolder* owner = nullptr;
    LPARAM value = 0;
    LONG_PTR itemId = 0; // the console's item id, filled by the views
};

// What a command or a reload hands back: a new child node or result record, a second value
// (position or image) and a sibling.
struct FolderInsertion {
    void* object = nullptr;
    LPARAM second = 0;
    CFolder* sibling = nullptr;
};

// Result flags of the node operations.
namespace FolderFlags {
// OnPropertyChange of a scope node
constexpr UINT PropRefresh = 0x1, PropSelect = 0x2, PropRefillSummary = 0x4, PropRemoveItem = 0x8,
               PropSortParent = 0x10;
// OnPropertyChange of a result item
constexpr UINT ItemUpdate = 0x1, ItemSelectNode = 0x2, ItemDelete = 0x8, ItemUpdateSort = 0x80;
// OnCommand
constexpr UINT CmdInsertChild = 0x10, CmdSelectNode = 0x100, CmdUpdateItem = 0x800, CmdInsertItem = 0x1000,
               CmdSelectNewItem = 0x4000, CmdSortChildren = 0x40000;
// ReloadResultData
constexpr UINT ReloadEnumerate = 0x80, ReloadInsertChild = 0x10, ReloadDeleteChild = 0x20, ReloadSortChildren = 0x40000,
               ReloadAgain = 0x80000000u, ReloadIncremental = 0x200, ReloadSelectNode = 0x100,
               ReloadSelectOther = 0x20000;
// GetNextChange
constexpr UINT ChangeUpdate = 0x800, ChangeInsert = 0x1000, ChangeDelete = 0x2000;
// OnDelete
constexpr UINT DeleteSelectNode = 0x100, DeleteItems = 0x2000, DeleteNodeMayGo = 0x20;
// Paste
constexpr UINT PasteAccepted = 0x10000000, PasteRemoveItem = 0x2000, PasteReselect = 0x100;
// OnOcxLink (exact values)
constexpr UINT LinkEnumerate = 128, LinkSelectNode = 0x10000, LinkOpenSheet = 0x1000000;
// Verbs
constexpr DWORD VerbProperties = 0x1, VerbPaste = 0x2, VerbDelete = 0x4, VerbRefresh = 0x8, VerbOpen = 0x10,
                VerbCopy = 0x20, VerbCut = 0x40, DefaultProperties = 0x100, DefaultPaste = 0x200,
                DefaultDelete = 0x400, DefaultRefresh = 0x800, DefaultOpen = 0x1000, AutoRefresh = 0x1000000;
// Toolbar state of a node with a root: add a server and about.
constexpr DWORD ToolbarDefault = 0x8000001;
// The verbs of a list that only refreshes.
constexpr DWORD RefreshVerbs = VerbRefresh | DefaultRefresh;
} // namespace FolderFlags

// The result item of a multiple selection in a list.
constexpr LPARAM MultiSelection = -2;
// A context-menu entry shown greyed and disabled.
constexpr long MenuGreyed = 3;

// Result of a tree visitor: descend into the children, go on with the next sibling, or stop.
constexpr BYTE VisitDescend = 1, VisitNext = 2, VisitStop = 255;

class CFolder {
public:
    using Visitor = BYTE (CFolder::*)(CFolder* node, LPARAM param);

    explicit CFolder(SnapinRootState* root);
    virtual ~CFolder();
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;

    // Identity
    virtual const GUID& GetNodeType() = 0;
    virtual void GetDisplayName(LPCWSTR* out);
    virtual void GetScopeImages(int* closedImage, int* openImage) = 0;
    // Result pane
    virtual BOOL GetColumn(UINT index, int* width, LPCWSTR* title);
    virtual BOOL GetColumnTable(int* count, FolderColumn** table);
    virtual BOOL VetoExpand();
    virtual void ReleaseData();
    virtual BOOL GetScopeRowText(int column, LPCWSTR* text);
    virtual int GetScopeRowImage();
    virtual BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image);
    virtual void SetResultItemId(LPARAM item, LONG_PTR itemId);
    virtual BOOL GetResultText(int column, LPARAM item, LPCWSTR* text);
    virtual int GetResultImage(LPARAM item);
    virtual int GetResultImageOfRecord(LPARAM item);
    virtual BOOL CompareCells(int column, LPCWSTR text1, LPCWSTR text2, int* result);
    // Compares two result items of the node before their texts are fetched, for a node that keeps
    // its texts ready (a large list sorts without a text conversion per comparison); FALSE: the
    // texts are compared.
    virtual BOOL CompareItems(int column, LPARAM item1, LPARAM item2, int* result);
    // The same over two records the node handed out, for a node whose records carry their sort
    // keys; by default the records' items are compared.
    virtual BOOL CompareRecords(int column, const FolderResultRecord& a, const FolderResultRecord& b, int* result);
    virtual BOOL UsesHtmlView();
    virtual BOOL GetHtmlView(BOOL* relativeToModule, LPCWSTR* page);
    virtual BOOL UsesOcxView();
    virtual BOOL BuildOcxData(FolderSummaryData* data);
    virtual BOOL BuildOcxLinks(FolderSummaryLinks* links);
    virtual BOOL GetOcxRows(int* count, const FolderSummaryRow** rows);
    virtual BOOL GetOcxLinks(int* count, const UINT** ids);
    virtual BOOL GetOcxHeader(int* mode, LPCWSTR* title, int* value);
    virtual BOOL GetOcxMessage(int* number, UINT* firstTextId, UINT* secondTextId);
    virtual UINT OnOcxLink(UINT linkId, CFolder** node);
    virtual BOOL UsesTaskpad(BOOL* flag);
    virtual BOOL AllowMultiSelect();
    // Commands
    virtual BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags);
    virtual BOOL GetViewMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags);
    virtual UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out);
    virtual DWORD GetToolbarState(LPARAM item);
    virtual DWORD GetResultVerbs(LPARAM item);
    virtual DWORD GetScopeVerbs();
    virtual UINT OnDelete(int count, LPARAM* items);
    // Property sheets
    virtual int GetResultPageCount(LPARAM item);
    virtual BOOL HasScopePages();
    virtual BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle,
                                  HPROPSHEETPAGE_VALUE* page);
    virtual BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page);
    // The first page of the node's open sheet.
    virtual void SetSheetPage(CBasePropertyPage* page);
    virtual BOOL IsSheetOpen();
    virtual void ActivateSheet();
    virtual BOOL CloseSheet();
    // The result item of that name (exact), for a node whose rows are named; null by default.
    virtual FolderResultRecord* FindResultRecordByName(const CString& name);
    virtual UINT OnPropertyChange(LPARAM param);
    virtual UINT GetHelpId(LPARAM item);
    // Tree and refresh
    virtual UINT ReloadResultData(FolderInsertion* out);
    // Reads the node's list (its rows and children) again in every view, as a refresh does: what
    // the store no longer holds leaves the list and the tree (CGoneWatch).
    void ReadListAgain();
    virtual UINT GetNextChange(UINT_PTR* cursor, FolderResultRecord** record, int* image);
    virtual int GetRefreshInterval();
    virtual UINT OnDoubleClick(LPARAM item, BOOL* handled);
    virtual BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items);
    // The status line of a list of `count` rows ("1 item", "12 items").
    static CString ItemCountText(int count);
    // The status line of the node's own list (GetStatusText with nothing selected), saying once
    // after it how many of its rows show a stored text cut (CutRows).
    BOOL ListStatusText(CString* text);
    // How many rows of the node's list show a stored text cut (at a NUL character, where the
    // console's texts end): by default its children marked so (m_rowCut); a node listing result
    // records counts those whose record the store layer marked so (the records' Cut).
    virtual int CutRows() const;
    template <typename Rows, typename Cut> static int CountCut(const Rows& rows, Cut cut)
    {
        int n = 0;
        for (const auto& row : rows)
            n += cut(row) ? 1 : 0;
        return n;
    }
    // The status line of a node listing its children: how many, or how many of them are selected;
    // one selected row has its own text (FALSE).
    BOOL ChildrenStatusText(CString* text, int countOrItemFlag) const;
    virtual BOOL CopyItem(LPARAM item, void** copy);
    virtual UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove);
    virtual UINT OnCut(LPARAM item, LPARAM reserved);
    virtual BOOL OnPasted(int count);
    virtual SnapinRootState* GetRoot();
    virtual CFolder* GetParent();
    virtual void SetColumnWidth(int index, BOOL visible, int width);
    virtual void SetViewMode(int mode);
    virtual int GetViewMode();
    virtual BOOL CompareScopeItems(CFolder* other, int column, int* result);
    virtual BOOL GetNextChild(CFolder** child, int* closedImage, int* openImage, BOOL* hasChildren);
    virtual CFolder* ResetChildEnum();
    virtual void CreateChildren();
    virtual void DestroyChildren();

    // Tree
    BOOL HasChildren() const;
    BOOL AddChild(CFolder* child);
    BOOL InsertChild(CFolder* child, CFolder* before);
    BOOL RemoveChild(CFolder* child);
    CFolder* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    CFolder* GetNextSibling() const { return m_nextSibling; }
    CFolder* GetPreviousSibling() const { return m_previousSibling; }
    CFolderChildList GetChildList() { return CFolderChildList(&m_children); }
    BOOL VisitTree(Visitor visitor, CFolder* object, LPARAM param);
    BOOL VisitChildren(CFolder* top, Visitor visitor, LPARAM param);

    void BeginWaitCursor();
    void EndWaitCursor();

    // Console message boxes, inside the activation-context guard; nothing without a console.
    // While an owner is set (a sheet saving), the boxes are that window's.
    void SetBoxOwner(HWND owner) { m_boxOwner = owner; }
    int ShowMessageBox(const CString& text, const CString& caption, UINT style);
    void ShowErrorIdText(UINT captionId, const CString& text);
    void ShowErrorWithDetail(UINT captionId, UINT textId, LPCWSTR insert, UINT detailId);
    void ShowError(UINT textId, LPCWSTR insert, UINT detailId);
    BOOL AskYesNoIdText(UINT captionId, const CString& text, BOOL defaultNo);
    BOOL AskYesNo(UINT captionId, UINT textId, LPCWSTR insert, BOOL defaultNo);
    void ShowInfo(UINT captionId, UINT textId, LPCWSTR insert);

    // Sheet closing: one close may be pending in the process.
    static BOOL CloseSheetAndWait(HWND sheet);
    static void CloseOwnedWindows(HWND window);
    CBasePropertyPage* GetSheetPage() const { return m_sheetPage; }
    // A live node of any root behind a pointer; null for anything else.
    static CFolder* FindLive(const void* pointer);

    HSCOPEITEM_VALUE m_scopeItem = 0;
    CString m_displayName;
    BOOL m_resultPaneShown = FALSE;
    BOOL m_canHaveChildren = FALSE;
    // A node listed as a row of its parent's list that shows a stored text cut.
    bool m_rowCut = false;

protected:
    SnapinRootState* m_root = nullptr;
    int m_viewMode = 4;
    CBasePropertyPage* m_sheetPage = nullptr;
    CFolder* m_parent = nullptr;
    CFolder* m_nextSibling = nullptr;
    CFolder* m_previousSibling = nullptr;
    std::vector<CFolder*> m_children;
    BOOL m_childrenCreated = FALSE;
    CFolder* m_enumCursor = nullptr;

private:
    friend class SnapinRootState;
    bool ConsoleBox(const CString& text, const CString& caption, UINT style, int* answer);
    HWND m_boxOwner = nullptr;
    void DetachFromParent();

    CFolder* m_registryNext = nullptr;
    CFolder* m_registryPrev = nullptr;
    int m_waitDepth = 0;
};

// Release hook that nodes give to their console pages (the page's parameter is the node): forgets
// the node's open sheet page and ends a pending CloseSheetAndWait.
void FolderPageReleaseHook(CBasePropertyPage* page);
