#pragma once
// CConsoleHost: the console's main window and the console side of the snap-in interfaces: the
// scope tree, the result pane, verbs, menus, toolbars, status bar, column data and console files.
// One view; the snap-in reaches all of it through the interfaces this object answers.
//
// Besides the window, the public operations below are the driving API of tests: load a snap-in,
// expand and select items, read rows, open menus and run commands, run verbs, save and reopen.
#include "platform/com/comptr.h"
#include "platform/mmc/consolefile.h"
#include "platform/mmc/imagelist.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class CConsoleToolbar;
class CPropertySheetProvider;
class CSummaryView;
class CResultModel;
class CScopeTreeModel;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QStandardItem;
class QToolBar;
class QTreeView;

class CConsoleHost : public QMainWindow,
                     public IConsole2,
                     public IConsoleNameSpace2,
                     public IResultData,
                     public IHeaderCtrl,
                     public IColumnData,
                     public IConsoleVerb,
                     public IControlbar,
                     public IDisplayHelp {
    Q_OBJECT
public:
    explicit CConsoleHost(QWidget* parent = nullptr);
    ~CConsoleHost() override;

    // ---- driving API ----
    // Calls a module's DllRegisterServer (the registry is the one QUADREL_REGISTRY_DIR names).
    static HRESULT RegisterModule(const QString& path, QString* error = nullptr);
    // The snap-ins registered as stand-alone: class id and name.
    struct SnapinInfo {
        CLSID clsid{};
        QString name;
        CLSID about{};
        bool hasAbout = false;
    };
    static QList<SnapinInfo> RegisteredSnapins();

    // Creates the snap-in (CoCreateInstance), loads its saved stream when given, and shows its
    // static root. One snap-in per console.
    HRESULT AddSnapin(const CLSID& clsid, const QByteArray* savedStream = nullptr);
    bool HasSnapin() const { return m_data != nullptr; }
    // Console files; OpenConsole replaces the snap-in that is loaded (after CloseConsole).
    bool OpenConsole(const QString& path, QString* error = nullptr);
    bool SaveConsole(const QString& path, QString* error = nullptr);
    // Asks to save a dirty console (Yes saves, No discards, Cancel keeps it); false when kept.
    bool CloseConsole();
    bool IsDirty();
    QString ConsolePath() const { return m_path; }

    HSCOPEITEM RootItem() const { return m_root; }
    QList<HSCOPEITEM> ChildItems(HSCOPEITEM item) const;
    QString ScopeText(HSCOPEITEM item) const;
    MMC_COOKIE ScopeCookie(HSCOPEITEM item) const;
    // Opens the item in the tree (MMCN_EXPAND the first time).
    bool ExpandScope(HSCOPEITEM item);
    bool IsExpanded(HSCOPEITEM item) const;
    HSCOPEITEM SelectedScopeItem() const { return m_shown; }

    int ResultRowCount() const;
    int ResultColumnCount() const;
    QString ResultColumnTitle(int column) const;
    QString ResultText(int row, int column) const;
    LPARAM ResultParam(int row) const;
    // The image index a row was given (MMC_IMAGECALLBACK for one asked each time); -1 for no such row.
    int ResultImage(int row) const;
    int ResultColumnWidth(int column) const;
    void SetResultColumnWidth(int column, int width);
    // As a click on a column header.
    void ClickColumn(int column);
    void SelectResultRows(const QList<int>& rows);
    QList<int> SelectedResultRows() const;
    void DoubleClickResultRow(int row);
    long ResultViewMode() const { return m_viewMode; }
    QWidget* ResultWidget() const;
    // The summary view of nodes that ask for it (null until one did).
    CSummaryView* SummaryView() const { return m_summary; }

    // The context menu of the current selection (result rows when any are selected, else the
    // shown scope item) or of a scope item; the caller owns it.
    QMenu* BuildContextMenu();
    QMenu* BuildScopeContextMenu(HSCOPEITEM item);
    // Finds a menu entry by its path of texts ("All Tasks/Reset") and triggers it.
    static bool TriggerMenuPath(QMenu* menu, const QString& path);
    QMenu* ActionMenu() const { return m_actionMenu; }

    bool RunVerb(MMC_CONSOLE_VERB verb);
    bool VerbEnabled(MMC_CONSOLE_VERB verb) const;
    MMC_CONSOLE_VERB DefaultVerb() const { return m_defaultVerb; }

    // The snap-in's toolbars that are attached now, and their visible buttons' tooltips.
    QList<QToolBar*> SnapinToolbars() const;
    QString StatusText() const;
    int StatusProgress() const; // -1 when no progress is shown
    QString HelpTopicShown() const { return m_helpTopic; }

    // Property sheets: the provider, and the notification of a page's Apply (the hook of
    // MMCPropertyChangeNotify); E_UNEXPECTED without a console.
    CPropertySheetProvider* SheetProvider() const { return m_sheetProvider.get(); }
    static HRESULT PropertyChangeNotify(LONG_PTR handle, LPARAM param);

    // Messages the snap-in sends to the console window.
    Q_INVOKABLE LRESULT OnConsoleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Message boxes run through this (the modal hook); returns the button id.
    int RunMessageBox(const QString& text, const QString& title, UINT style);

    IComponentData* ComponentData() const { return m_data; }
    IComponent* Component() const { return m_component; }

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; } // lives as long as the window
    ULONG Release() override { return 1; }

    // ---- IConsole2 ----
    HRESULT SetHeader(IHeaderCtrl* header) override;
    HRESULT SetToolbar(IToolbar* toolbar) override;
    HRESULT QueryResultView(LPUNKNOWN* unknown) override;
    HRESULT QueryScopeImageList(IImageList** imageList) override;
    HRESULT QueryResultImageList(IImageList** imageList) override;
    HRESULT UpdateAllViews(LPDATAOBJECT dataObject, LPARAM data, LONG_PTR hint) override;
    HRESULT MessageBox(LPCWSTR text, LPCWSTR title, UINT style, int* result) override;
    HRESULT QueryConsoleVerb(IConsoleVerb** verb) override;
    HRESULT SelectScopeItem(HSCOPEITEM item) override;
    HRESULT GetMainWindow(HWND* window) override;
    HRESULT NewWindow(HSCOPEITEM item, DWORD options) override;
    HRESULT Expand(HSCOPEITEM item, BOOL expand) override;
    HRESULT IsTaskpadViewPreferred() override { return S_FALSE; }
    HRESULT SetStatusText(LPOLESTR text) override;

    // ---- IConsoleNameSpace2 ----
    HRESULT InsertItem(LPSCOPEDATAITEM item) override;
    HRESULT DeleteItem(HSCOPEITEM item, long deleteThis) override;
    HRESULT SetItem(LPSCOPEDATAITEM item) override;
    HRESULT GetItem(LPSCOPEDATAITEM item) override;
    HRESULT GetChildItem(HSCOPEITEM item, HSCOPEITEM* child, MMC_COOKIE* cookie) override;
    HRESULT GetNextItem(HSCOPEITEM item, HSCOPEITEM* next, MMC_COOKIE* cookie) override;
    HRESULT GetParentItem(HSCOPEITEM item, HSCOPEITEM* parent, MMC_COOKIE* cookie) override;
    HRESULT Expand(HSCOPEITEM item) override;
    HRESULT AddExtension(HSCOPEITEM, const CLSID*) override { return E_NOTIMPL; }

    // ---- IResultData ----
    HRESULT InsertItem(LPRESULTDATAITEM item) override;
    HRESULT DeleteItem(HRESULTITEM item, int column) override;
    HRESULT FindItemByLParam(LPARAM lParam, HRESULTITEM* item) override;
    HRESULT DeleteAllRsltItems() override;
    HRESULT SetItem(LPRESULTDATAITEM item) override;
    HRESULT GetItem(LPRESULTDATAITEM item) override;
    HRESULT GetNextItem(LPRESULTDATAITEM item) override;
    HRESULT ModifyItemState(int index, HRESULTITEM item, UINT add, UINT remove) override;
    HRESULT ModifyViewStyle(MMC_RESULT_VIEW_STYLE add, MMC_RESULT_VIEW_STYLE remove) override;
    HRESULT SetViewMode(long mode) override;
    HRESULT GetViewMode(long* mode) override;
    HRESULT UpdateItem(HRESULTITEM item) override;
    HRESULT Sort(int column, DWORD options, LPARAM userParam) override;
    HRESULT SetDescBarText(LPOLESTR text) override;
    HRESULT SetItemCount(int, DWORD) override { return E_NOTIMPL; }

    // ---- IHeaderCtrl ----
    HRESULT InsertColumn(int column, LPCWSTR title, int format, int width) override;
    HRESULT DeleteColumn(int column) override;
    HRESULT SetColumnText(int column, LPCWSTR title) override;
    HRESULT GetColumnText(int column, LPOLESTR* title) override;
    HRESULT SetColumnWidth(int column, int width) override;
    HRESULT GetColumnWidth(int column, int* width) override;

    // ---- IColumnData ----
    HRESULT SetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA* data) override;
    HRESULT GetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA** data) override;
    HRESULT SetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA* data) override;
    HRESULT GetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA** data) override;

    // ---- IConsoleVerb ----
    HRESULT GetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL* set) override;
    HRESULT SetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL set) override;
    HRESULT SetDefaultVerb(MMC_CONSOLE_VERB verb) override;
    HRESULT GetDefaultVerb(MMC_CONSOLE_VERB* verb) override;

    // ---- IControlbar ----
    HRESULT Create(MMC_CONTROL_TYPE type, LPEXTENDCONTROLBAR extension, LPUNKNOWN* control) override;
    HRESULT Attach(MMC_CONTROL_TYPE type, LPUNKNOWN control) override;
    HRESULT Detach(LPUNKNOWN control) override;

    // ---- IDisplayHelp ----
    HRESULT ShowTopic(LPOLESTR topic) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Notes which pane the administrator moved the focus to (see m_scopeFocused).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Selection {
        bool scope = true;          // the shown scope item itself (no result rows selected)
        QList<int> rows;            // selected result rows
        CComPtr<IDataObject> object;
        IUnknown* extender = nullptr; // who answers menus and pages for it (not held)
    };
    struct VerbState {
        bool enabled = false;
        bool hidden = true;
    };

    void BuildWindow();
    void BuildMenus();
    void ShowScopeItem(HSCOPEITEM item);
    void HideShownItem();
    void OnExpandRequest(HSCOPEITEM item);
    void OnResultSelectionChanged();
    // Tells the snap-in of a selection change not yet told.
    void TakePendingSelection();
    void ResetVerbs();
    void UpdateVerbActions();
    Selection CurrentSelection();
    CComPtr<IDataObject> ScopeDataObject(HSCOPEITEM item);
    CComPtr<IDataObject> ResultDataObject(int row);
    QString ResultCellText(int row, int column) const;
    void SortRows(int column, DWORD options, LPARAM userParam);
    QByteArray ColumnSetOf(HSCOPEITEM item);
    void SaveColumnState();
    void ApplyColumnState();
    // Widens the shown columns to their texts; for node types the console file has no widths of.
    void FitColumnsToContents();
    void FillMenu(QMenu* menu, IExtendContextMenu* extender, IDataObject* object, bool scope);
    void AddVerbActions(QMenu* menu);
    void ApplyStatusText(const QString& text);
    void ReleaseSnapin();
    void SetViewModeWidget(long mode);
    void RemoveScopeRows();
    void AddScopeRows(HSCOPEITEM parent);
    QStandardItem* ScopeItem(HSCOPEITEM id) const;
    void UpdateTitle();
    // The file dialog for a console file; empty when cancelled.
    QString AskConsolePath(bool save);
    void ShowAbout();
    void ShowHelpWindow(const QString& topic);
    bool OpenProperties(IDataObject* object, IUnknown* extender, MMC_COOKIE cookie, bool scope);

    CScopeTreeModel* m_scopeModel = nullptr;
    CResultModel* m_resultModel = nullptr;
    QTreeView* m_tree = nullptr;
    QStackedWidget* m_resultStack = nullptr;
    QTreeView* m_report = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_customView = nullptr;
    CSummaryView* m_summary = nullptr;
    bool m_summaryInitialised = false;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_description = nullptr;
    QMenu* m_actionMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QToolBar* m_standardBar = nullptr;
    std::map<int, QAction*> m_verbActions;

    CComPtr<IComponentData> m_data;
    CComPtr<IComponent> m_component;
    CLSID m_clsid{};
    SnapinInfo m_info;
    CImageList m_scopeImages;
    CImageList m_resultImages;
    QIcon m_rootIcon;
    HSCOPEITEM m_root = 0;
    HSCOPEITEM m_shown = 0;
    bool m_showing = false;
    bool m_selectionPending = false;
    // The administrator put the focus into the scope tree (a click, Tab): the verbs and keys act on
    // the shown node, not on rows still selected in its list, until the focus moves to the list.
    bool m_scopeFocused = false;
    long m_viewMode = MMCLV_VIEWSTYLE_REPORT;
    QList<int> m_columnWidths;
    std::map<int, VerbState> m_verbs;
    MMC_CONSOLE_VERB m_defaultVerb = MMC_VERB_NONE;
    int m_sortColumn = -1;
    DWORD m_sortOptions = 0;
    LPARAM m_sortUserParam = 0;
    QList<CConsoleToolbar*> m_toolbars; // created for the snap-in, held once each
    QString m_statusText;
    QString m_helpTopic;
    QString m_path;
    CConsoleFile m_file;
    QByteArray m_columnSetShown;
    // The GetDisplayInfo text of the last call stays the snap-in's; copied at once.
    mutable std::wstring m_textBuffer;
    CComPtr<IDataObject> m_clipboard;
    std::unique_ptr<CPropertySheetProvider> m_sheetProvider;
    bool m_clipboardCut = false;
};
