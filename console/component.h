#pragma once
// CComponent: the snap-in's object of one console view. It fills the result pane of the selected
// node, keeps verbs and toolbar in step with the selection and turns the result pane's
// notifications, menus, commands and sheets into calls of the node's operations.
#include "platform/com/comobject.h"
#include "platform/mfc/cstring.h"
#include "platform/com/comptr.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QPixmap>
#include <QStringList>
#include <array>

// Clears the selection of every item of a result pane.
void DeselectAllResultItems(IResultData* resultData);

class CComponentData;
class CDataObject;
class CFolder;
class SnapinRootState;
struct FolderResultRecord;

class CComponent : public CComObjectRootEx<CComSingleThreadModel>,
                   public IComponent,
                   public IExtendContextMenu,
                   public IExtendPropertySheet,
                   public IExtendControlbar,
                   public IResultDataCompareEx {
public:
    BEGIN_COM_MAP(CComponent)
    COM_INTERFACE_ENTRY(IComponent)
    COM_INTERFACE_ENTRY(IExtendContextMenu)
    COM_INTERFACE_ENTRY(IExtendPropertySheet)
    COM_INTERFACE_ENTRY(IExtendControlbar)
    COM_INTERFACE_ENTRY(IResultDataCompareEx)
    END_COM_MAP()

    // The toolbar: 28 buttons and 2 separators; kind 0 runs the root's command, kind 1 the view's.
    struct ToolbarRow {
        bool separator;
        int image;
        int command;
        int kind;
        UINT tooltip;
    };
    static constexpr int kToolbarRows = 30;
    static const std::array<ToolbarRow, kToolbarRows>& ToolbarTable();
    // Which rows a node's toolbar state shows (bit n shows button n; separators between shown buttons).
    static std::array<bool, kToolbarRows> ToolbarVisibility(DWORD state);
    // Sets the console verbs from a node's verb flags.
    static void ApplyVerbs(IConsoleVerb* verb, DWORD flags);
    // List view style <-> node view mode.
    static int ViewModeFromStyle(long style);
    static long StyleFromViewMode(int mode);

    CComponent() = default;
    ~CComponent();
    void Bind(CComponentData* owner);

    // IComponent
    HRESULT Initialize(LPCONSOLE console) override;
    HRESULT Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override;
    HRESULT Destroy(MMC_COOKIE cookie) override;
    HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject) override;
    HRESULT GetResultViewType(MMC_COOKIE cookie, LPOLESTR* viewType, long* options) override;
    HRESULT GetDisplayInfo(RESULTDATAITEM* item) override;
    HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) override;
    // IExtendContextMenu
    HRESULT AddMenuItems(LPDATAOBJECT dataObject, LPCONTEXTMENUCALLBACK callback, long* allowed) override;
    HRESULT Command(long commandId, LPDATAOBJECT dataObject) override;
    // IExtendPropertySheet
    HRESULT CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT dataObject) override;
    HRESULT QueryPagesFor(LPDATAOBJECT dataObject) override;
    // IExtendControlbar
    HRESULT SetControlbar(LPCONTROLBAR controlbar) override;
    HRESULT ControlbarNotify(MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override;
    // IResultDataCompareEx
    HRESULT Compare(RDCOMPARE* compare, int* result) override;

    // Reads the node's list again; `rows`: the view's rows are the node's (the node is shown).
    HRESULT UpdateView(CFolder* node, bool rows = true);
    bool StartRefreshWorker(CFolder* node);
    void StopRefreshWorker();
    void SetStatusProgress(const CString& text, int percent);
    // Shows the list's count in the status bar again, or the text of the rows selected: a delete,
    // paste, refresh, sheet or save changes the list or the bar after the selection was announced.
    void ShowListCount();

private:
    // The node and item value a data object stands for; item -2 for a multi-selection.
    bool FindNodeAndItem(CDataObject* own, CFolder** node, LPARAM* item);
    // liveOwner: a node already confirmed live, so a record of it needs no second look-up.
    FolderResultRecord* FindRecord(MMC_COOKIE cookie, const CFolder* liveOwner = nullptr);
    HRESULT OnShow(LPDATAOBJECT dataObject, BOOL showing, HSCOPEITEM item);
    HRESULT OnSelect(LPDATAOBJECT dataObject, LPARAM arg);
    // The bar's text for a selection: several rows (item -2, their values), one record, or a node.
    BOOL SelectionStatus(CFolder* node, LPARAM item, const std::vector<LPARAM>& values, CString* status);
    // The rows selected in the list shown, as FindNodeAndItem answers for a data object of them.
    bool SelectedInList(CFolder** node, LPARAM* item, std::vector<LPARAM>* values);
    HRESULT OnRefresh(LPDATAOBJECT dataObject);
    HRESULT OnDoubleClick(LPDATAOBJECT dataObject);
    HRESULT OnResultDelete(LPDATAOBJECT dataObject);
    void OnResultPropertyChange(LPARAM param);
    HRESULT OnContextHelp(LPDATAOBJECT dataObject);
    HRESULT OnQueryPaste(LPDATAOBJECT target, LPDATAOBJECT source);
    HRESULT OnPaste(LPDATAOBJECT target, LPDATAOBJECT source, LPDATAOBJECT* cut);
    HRESULT OnCutOrMove(LPDATAOBJECT cut);
    HRESULT InsertResultItems(CFolder* node, bool tellNode);
    // The first-column texts of the selected rows, and selecting the rows of such texts again.
    // A result row's texts as the list shows them, column by column.
    static QStringList RowTexts(const FolderResultRecord* record);
    std::vector<QStringList> SelectedRowTexts();
    void SelectRowsByText(const std::vector<QStringList>& rows);
    void SortBySavedColumn(CFolder* node);
    void DeselectAll();

    IConsole2* m_console = nullptr;
    CComPtr<IHeaderCtrl> m_header;
    CComPtr<IResultData> m_resultData;
    CComPtr<IConsoleVerb> m_verb;
    CComPtr<IDisplayHelp> m_help;
    CComPtr<IColumnData> m_columnData;
    CComPtr<IImageList> m_images;
    CComPtr<IControlbar> m_controlbar;
    CComPtr<IToolbar> m_toolbar;
    QPixmap m_toolbarBitmap;
    CComponentData* m_owner = nullptr;
    SnapinRootState* m_root = nullptr;
    HSCOPEITEM m_shownScopeItem = 0;
    MMC_COOKIE m_shownCookie = 0; // the node shown, looked up again since it may be gone
    bool m_rootShown = false;
    bool m_updating = false;
    CString m_displayText; // text handed out by GetDisplayInfo
};
