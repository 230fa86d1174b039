#pragma once
// CComponentData: the snap-in object the console creates from the snap-in's class id. It owns the
// root state, keeps the console's name space, console and sheet provider, creates the views,
// answers the scope pane's notifications, menus, commands and sheets, persists the root state in
// the console file and offers the automation interface to other programs of the same user.
#include "console/coreids.h"
#include "platform/mmc/summarycontrol.h"
#include "console/quadrelexternalaccess.h"
#include "console/snapinrootstate.h"
#include "platform/com/atlmodule.h"
#include "platform/com/comptr.h"
#include "platform/com/runningobjecttable.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class CComponent;
class CSplashDlg;
class CFolder;
struct FolderInsertion;

class CComponentData : public CComObjectRootEx<CComSingleThreadModel>,
                       public CComCoClass<CComponentData, &CLSID_PBXRootCompData>,
                       public IComponentData,
                       public IExtendContextMenu,
                       public IExtendPropertySheet,
                       public IPersistStream,
                       public IEventFromOCX,
                       public ISnapinHelp,
                       public QUADRELExternalAccess,
                       public IDBusDescription {
public:
    DECLARE_REGISTRY_RESOURCEID(8102)
    BEGIN_COM_MAP(CComponentData)
    COM_INTERFACE_ENTRY(IComponentData)
    COM_INTERFACE_ENTRY(IExtendContextMenu)
    COM_INTERFACE_ENTRY(IExtendPropertySheet)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStream)
    COM_INTERFACE_ENTRY(IPersistStream)
    COM_INTERFACE_ENTRY(IEventFromOCX)
    COM_INTERFACE_ENTRY(ISnapinHelp)
    COM_INTERFACE_ENTRY(QUADRELExternalAccess)
    COM_INTERFACE_ENTRY2(IDispatch, QUADRELExternalAccess)
    COM_INTERFACE_ENTRY(IDBusDescription)
    END_COM_MAP()

    CComponentData();
    ~CComponentData();

    // IComponentData
    HRESULT Initialize(LPUNKNOWN console) override;
    HRESULT CreateComponent(LPCOMPONENT* component) override;
    HRESULT Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override;
    HRESULT Destroy() override;
    HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject) override;
    HRESULT GetDisplayInfo(SCOPEDATAITEM* item) override;
    HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) override;
    // IExtendContextMenu
    HRESULT AddMenuItems(LPDATAOBJECT dataObject, LPCONTEXTMENUCALLBACK callback, long* allowed) override;
    HRESULT Command(long commandId, LPDATAOBJECT dataObject) override;
    // IExtendPropertySheet
    HRESULT CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT dataObject) override;
    HRESULT QueryPagesFor(LPDATAOBJECT dataObject) override;
    // IPersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    // IEventFromOCX
    HRESULT OnLinkClicked(LONG_PTR node, LONG link) override;
    // ISnapinHelp
    HRESULT GetHelpTopic(LPOLESTR* helpFile) override;
    // QUADRELExternalAccess and its IDispatch
    HRESULT HasServer(BSTR bstrServer) override;
    HRESULT OpenUserProperties(BSTR bstrServer, BSTR bstrUser) override;
    HRESULT IsAlive() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;
    // IDBusDescription
    QString DBusInterfaceName() override;
    QString DBusIntrospection() override;

    // Used by the views and the nodes.
    HRESULT InsertScopeItem(CFolder* parent, const FolderInsertion& insertion);
    HRESULT UpdateScopeItem(CFolder* node);
    HRESULT DeleteScopeItem(HSCOPEITEM item);
    HRESULT EnumerateScopeChildren(CFolder* node, HSCOPEITEM parent);
    HRESULT SortScopeChildren(HSCOPEITEM parent);
    void ShowSplash(BOOL show, BOOL busy, const CString& serverName);
    SnapinRootState* GetRootState() { return &m_root; }
    LPOLESTR BuildHelpTopicPath(LPCWSTR topic);
    // The summary control of the result pane: handed over by the first view that initialises it.
    void SetSummaryControl(IDispatch* control);
    IDispatch* GetSummaryControl() const { return m_control; }
    // Clears (when asked) and fills the control with the node's summary and links.
    void FillSummaryControl(CFolder* node, bool clearFirst);
    // The views lend their result data and column data.
    IResultData* m_viewResultData = nullptr;
    IColumnData* m_viewColumnData = nullptr;
    IConsole2* GetConsole() const { return m_console; }
    IConsoleNameSpace2* GetNameSpace() const { return m_nameSpace; }
    const std::vector<CComponent*>& Views() const { return m_views; }
    // Each view counts its list shown again (see CComponent::ShowListCount).
    void ShowListCounts();
    void ViewDestroyed(CComponent* view);
    // Stops the refresh worker of every view (a server node is going away).
    void StopRefreshWorkers();

    // The watchdog timers, from the first expansion until Destroy (tests look at them).
    QTimer* WatchdogTimer() const { return m_watchdogTimer.get(); }
    QTimer* SplashTimer() const { return m_splashTimer.get(); }
    DWORD RotCookie() const { return m_rotCookie; }
    // The busy window (splash and connection watchdog), made when first needed after the first
    // expansion (a connection, a watchdog tick, a reconnect); null before that expansion.
    CSplashDlg* GetSplash();
    BOOL IsRootExpanded() const { return m_rootExpanded; }
    static QString RunningObjectItemName();

private:
    HRESULT AnnounceOnBus();
    HRESULT OnExpand(LPDATAOBJECT dataObject, BOOL expanding, HSCOPEITEM item);
    HRESULT OnScopeDelete(LPDATAOBJECT dataObject);
    void OnPropertyChange(BOOL scopeItem, LPARAM param);
    HRESULT InsertUnder(CFolder* node, HSCOPEITEM parent, DWORD extraMask, HSCOPEITEM relative);
    CFolder* FindServerNodeByAddress(const CString& name, SnapinServerEntry** entry);

    CComPtr<IDispatch> m_control;
    IConsole2* m_console = nullptr;
    IConsoleNameSpace2* m_nameSpace = nullptr;
    IPropertySheetProvider* m_sheetProvider = nullptr;
    SnapinRootState m_root;
    std::unique_ptr<QTimer> m_watchdogTimer;
    std::unique_ptr<QTimer> m_splashTimer;
    std::unique_ptr<CSplashDlg> m_splash;
    BOOL m_splashTried = FALSE;
    // Ends a wait for the window's first paint to announce the snap-in on the bus.
    std::unique_ptr<QObject> m_busContext;
    BOOL m_rootExpanded = FALSE;
    BOOL m_helpFilePresent = FALSE;
    CString m_helpFilePath;
    std::vector<CComponent*> m_views;
    DWORD m_rotCookie = 0;
};
