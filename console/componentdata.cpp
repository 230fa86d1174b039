/*
 * Runs the scope tree of the console: it inserts, updates, sorts and deletes the tree items of the
 * nodes held in m_root and hands menus, commands, sheets and summary links on to those nodes.
 * Console calls arrive with a data object or a cookie, which is looked up in m_root again before a
 * node is used; the flags a node answers with then decide what happens to tree, list and
 * selection. A node's m_scopeItem ties it to its tree item and changes whenever the item is
 * inserted anew. Other programs reach the same object through the running object table and Invoke.
 * Initialize comes first, since tree work needs the interfaces it fetches, and Destroy gives them
 * back together with views, timers and registration.
 */
#include "console/componentdata.h"
#include "console/gonewatch.h"

#include "console/actctxguard.h"
#include "console/component.h"
#include "console/dataobject.h"
#include "console/folder.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/splashdlg.h"
#include "console/quadreloptions.h"
#include "console/util/hostaddress.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mmc/paintwatch.h"
#include "platform/res/resourcelibrary.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>
#include <unistd.h>

namespace {
constexpr DWORD kScopeInsertMask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM | SDI_CHILDREN; // 0x6E
// Lacks SDI_PARAM, so an update leaves the node pointer stored in the tree item as it was
// inserted.
constexpr DWORD kScopeUpdateMask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_CHILDREN;           // 0x4E
// A COLORREF holds blue, green and red from the high byte down, so this is pure green: the strip's
// pixels of that colour are drawn transparent.
constexpr COLORREF kScopeImageMask = 0x00FF00;
constexpr int kSplashTimerMs = 1500;
// Counted at two bytes a character: 520 bytes stand for 260 characters, the terminator included.
constexpr int kHelpPathBytes = 520;
constexpr wchar_t kUnknownName[] = L"Unknown";
constexpr char kDBusInterface[] = "org.quadrel.QUADRELExternalAccess";
constexpr char kEventPath[] = "/events";
constexpr char kEventInterface[] = "org.quadrel.Events";
constexpr char kStartEvent[] = "QuadrelStartEvent";


// The cookie is a node's address used as a key only: FindFolder looks it up among the living
// nodes, so a data object that outlived its node gives null instead of a dangling pointer.
CFolder* NodeOf(SnapinRootState& root, CDataObject* d)
{
    return d ? root.FindFolder(reinterpret_cast<void*>(d->GetCookie())) : nullptr;
}

// Automation passes its arguments last first; a missing or non-text argument is an empty text.
BSTR ArgText(DISPPARAMS* params, UINT index)
{
    // The index counts in the order the caller wrote the arguments. For OpenUserProperties(server,
    // user) rgvarg is {user, server} and cArgs is 2, so index 0 reads element 2 - 1 - 0 = 1, the
    // server. The text returned still belongs to the caller and must not be freed here.
    if (!params || index >= params->cArgs) return nullptr;
    const VARIANT& v = params->rgvarg[params->cArgs - 1 - index];
    return v.vt == VT_BSTR ? v.bstrVal : nullptr;
}

// Calls a method of the summary control with two or three arguments, given here in reading order.
// The count must be 2 or 3, and with 2 the value of c is ignored.
HRESULT InvokeControl(IDispatch* control, DISPID id, VARIANT a, VARIANT b, VARIANT c, int count)
{
    // Automation wants the last argument first. With count 3 the control gets {c, b, a}; with
    // count 2 the array starts one element later and it gets {b, a}.
    VARIANT args[3] = {c, b, a};
    DISPPARAMS params;
    params.rgvarg = count == 3 ? args : args + 1;
    params.cArgs = static_cast<UINT>(count);
    return control->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// VT_I8 is 64 bits wide, so the same helper carries numbers, sizes and a node's address.
VARIANT Long(LONG_PTR v)
{
    VARIANT r;
    r.vt = VT_I8;
    r.llVal = v;
    return r;
}

VARIANT Pointer(const void* p)
{
    VARIANT r;
    // A null pointer travels as VT_EMPTY and not as a null reference, which is how an empty block
    // or a cleared display is announced to the control.
    r.vt = p ? static_cast<VARTYPE>(VT_BYREF) : static_cast<VARTYPE>(VT_EMPTY);
    r.byref = const_cast<void*>(p);
    return r;
}

// The summary control's blocks for what a node describes; owns the texts it hands over.
class SummaryBlock {
public:
    // Lays a header and its rows out as one contiguous run of bytes, because the control gets just
    // a start address and a size. With three rows the block is sizeof(SummaryHeader) + 3 *
    // sizeof(SummaryRow) bytes. A kind other than Rows or Message allocates nothing and leaves the
    // block empty.
    explicit SummaryBlock(const FolderSummaryData& data)
    {
        if (data.kind == FolderSummaryData::Rows) {
            Allocate(sizeof(SummaryHeader) + data.rows.size() * sizeof(SummaryRow));
            auto* header = new (m_bytes.get()) SummaryHeader;
            header->title = Text(data.title);
            header->value = data.value;
            header->count = static_cast<LONG>(data.rows.size());
            // The rows begin directly behind the header, so the control can step from one to the
            // other without a stored offset.
            auto* rows = reinterpret_cast<SummaryRow*>(header + 1);
            for (qsizetype i = 0; i < data.rows.size(); ++i) {
                auto* row = new (rows + i) SummaryRow;
                row->value = data.rows[i].value;
                row->label = Text(data.rows[i].label);
                row->text = Text(data.rows[i].text);
            }
        } else if (data.kind == FolderSummaryData::Message) {
            Allocate(sizeof(SummaryMessage));
            auto* message = new (m_bytes.get()) SummaryMessage;
            message->title = Text(data.title);
            message->value = data.value;
            message->number = data.number;
            message->first = Text(data.firstText);
            message->second = Text(data.secondText);
        }
    }
    // Links have no header: the block is a plain array and its length follows from the byte size.
    // An empty list gives size 0 and so a null Data().
    explicit SummaryBlock(const FolderSummaryLinks& links)
    {
        Allocate(links.links.size() * sizeof(SummaryLink));
        auto* out = reinterpret_cast<SummaryLink*>(m_bytes.get());
        for (qsizetype i = 0; i < links.links.size(); ++i) {
            auto* link = new (out + i) SummaryLink;
            link->text = Text(links.links[i].text);
            link->id = static_cast<LONG>(links.links[i].id);
        }
    }
    ~SummaryBlock()
    {
        // The raw block holds bare BSTR pointers that nobody else frees, so the texts live exactly
        // as long as this object. It therefore has to outlast the call that hands the block to the
        // control.
        for (BSTR text : m_texts) SysFreeString(text);
    }
    // A copy would free the same texts a second time.
    SummaryBlock(const SummaryBlock&) = delete;
    SummaryBlock& operator=(const SummaryBlock&) = delete;

    // Null for an empty block, which Pointer turns into VT_EMPTY.
    const void* Data() const { return m_size ? m_bytes.get() : nullptr; }
    LONG_PTR Size() const { return static_cast<LONG_PTR>(m_size); }

private:
    void Allocate(size_t size)
    {
        m_size = size;
        // make_unique fills the bytes with zeros, so padding between the members holds no leftover
        // memory.
        if (size) m_bytes = std::make_unique<std::byte[]>(size);
    }
    BSTR Text(const CString& text)
    {
        BSTR copy = SysAllocString(text.GetString());
        // Remembered for the destructor, since the block itself keeps only the bare pointer.
        m_texts.push_back(copy);
        return copy;
    }

    std::unique_ptr<std::byte[]> m_bytes;
    size_t m_size = 0;
    std::vector<BSTR> m_texts;
};
} // namespace

CComponentData::CComponentData()
{
    const QuadrelOptions& o = QuadrelOptions::Get();
    m_helpFilePresent = o.helpFilePresent;
    m_helpFilePath = o.helpFilePath;
}

CComponentData::~CComponentData()
{
    // The nodes go with the snap-in object: every node is released and deleted.
    m_root.ReleaseAll();
    // Normally Destroy has emptied the set already; this gives back the set's references when it
    // was not called.
    for (CComponent* view : m_views) static_cast<IComponent*>(view)->Release();
    m_views.clear();
}

QString CComponentData::RunningObjectItemName()
{
    // The process id keeps two consoles of the same user apart: both have the same class id, but
    // process 4242 registers under a name that ends in ":4242".
    return QStringLiteral("!%1:%2").arg(QString::fromStdWString(GuidToString(CLSID_PBXRootCompData))).arg(::getpid());
}

// ---- IComponentData ----

HRESULT CComponentData::Initialize(LPUNKNOWN console)
{
    bool failed = false;
    // The interfaces are fetched once: a second call with m_nameSpace set leaves them alone, as
    // fetching again would overwrite raw pointers that Destroy has to release one for one.
    if (console && !m_nameSpace) {
        failed = FAILED(console->QueryInterface(IID_IConsoleNameSpace2, reinterpret_cast<void**>(&m_nameSpace))) ||
                 FAILED(console->QueryInterface(IID_IConsole2, reinterpret_cast<void**>(&m_console))) ||
                 FAILED(console->QueryInterface(IID_IPropertySheetProvider, reinterpret_cast<void**>(&m_sheetProvider)));
        if (!failed) {
            IImageList* images = nullptr;
            if (SUCCEEDED(m_console->QueryScopeImageList(&images)) && images) {
                // Static, because the image list is given the address of this pixmap in place of a
                // bitmap handle.
                static QPixmap strip;
                if (CResourceLibrary* lib = CResourceLibrary::Current()) strip = lib->LoadBitmap(IDB_SCOPE_IMAGES);
                if (!strip.isNull()) {
                    auto* handle = reinterpret_cast<LONG_PTR*>(&strip);
                    // The same strip serves as the small and the large images, and its first
                    // picture gets index 0.
                    images->ImageListSetStrip(handle, handle, 0, kScopeImageMask);
                }
                images->Release();
            }
        }
    }
    if (!failed) m_root.m_console = m_console;
    m_root.m_owner = this;

    // Other programs find this object on the user's session bus, and the bus hears of the start.
    // Reaching the bus waits for its daemon: in a console window that is done once the window has
    // painted (and not at all when Destroy comes first).
    HWND window = nullptr;
    if (m_console) m_console->GetMainWindow(&window);
    // Without a main window there is no paint to wait for, so the announcement happens at once and
    // its result becomes that of Initialize.
    if (!window) return AnnounceOnBus();
    // Its lifetime bounds the waiting callback: Destroy deletes it, and the callback, which holds
    // a bare this, then no longer runs.
    m_busContext = std::make_unique<QObject>();
    CPaintWatch::AfterNextPaint(static_cast<QWidget*>(window), [this] { AnnounceOnBus(); }, m_busContext.get());
    return S_OK;
}

HRESULT CComponentData::AnnounceOnBus()
{
    // The object under "!{class id}:pid".
    HRESULT hr = S_OK;
    CComPtr<IRunningObjectTable> rot;
    CComPtr<IMoniker> moniker;
    const std::wstring item = RunningObjectItemName().toStdWString();
    hr = GetRunningObjectTable(0, &rot.p);
    if (SUCCEEDED(hr)) hr = CreateItemMoniker(L"", item.c_str(), &moniker.p);
    // The cookie doubles as the mark of being registered, so a repeated announcement does not add
    // a second entry of which only one could be revoked.
    if (SUCCEEDED(hr) && !m_rotCookie) {
        // With this flag the table holds a strong reference to the object, so it stays alive until
        // Destroy revokes the entry.
        hr = rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, static_cast<IComponentData*>(this), moniker, &m_rotCookie);
    }

    // The start event: a signal on the session bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The signal does not depend on the registration above, and a missing bus is no error: the
    // result returned speaks for the running object table alone.
    if (bus.isConnected()) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kEventPath),
                                                         QString::fromLatin1(kEventInterface),
                                                         QString::fromLatin1(kStartEvent));
        signal << static_cast<int>(::getpid());
        bus.send(signal);
    }
    return hr;
}

// Makes the object of one more console view. Two references result: one for m_views, given back in
// ViewDestroyed, Destroy or the destructor, and one for the caller from QueryInterface.
HRESULT CComponentData::CreateComponent(LPCOMPONENT* component)
{
    if (!component) return S_FALSE;
    *component = nullptr;
    CComObject<CComponent>* view = nullptr;
    HRESULT hr = CComObject<CComponent>::CreateInstance(&view);
    if (FAILED(hr)) return hr;
    view->AddRef(); // held by the view set
    // Bound before the caller gets the interface, so the view knows its owner by the time the
    // console first calls it.
    view->Bind(this);
    m_views.push_back(view);
    return view->QueryInterface(IID_IComponent, reinterpret_cast<void**>(component));
}

void CComponentData::ViewDestroyed(CComponent* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    // Taken out before the release, which may be the last one and delete the view. A second call
    // for the same view finds nothing and so does not release twice.
    m_views.erase(it);
    static_cast<IComponent*>(view)->Release();
}

void CComponentData::StopRefreshWorkers()
{
    for (CComponent* view : m_views) view->StopRefreshWorker();
}

// Sorts the console's events for the scope tree by kind. S_FALSE tells the console that an event
// was not handled, while the two view events are accepted without any work.
HRESULT CComponentData::Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param)
{
    switch (event) {
    case MMCN_DELETE: return OnScopeDelete(dataObject);
    case MMCN_EXPAND: return OnExpand(dataObject, static_cast<BOOL>(arg), static_cast<HSCOPEITEM>(param));
    case MMCN_PROPERTY_CHANGE: OnPropertyChange(static_cast<BOOL>(arg), param); return S_OK;
    case MMCN_PRELOAD: {
        CDataObject* own = CDataObject::FromDataObject(dataObject);
        // The console tells the root's tree item here, ahead of the first expansion, so commands
        // on a root not yet expanded already have a parent to insert under.
        if (own && own->IsStaticRoot()) m_root.m_rootScopeItem = static_cast<HSCOPEITEM>(arg);
        return S_OK;
    }
    case MMCN_VIEW_CHANGE:
    case MMCN_COLUMNS_CHANGED: return S_OK;
    default: return S_FALSE;
    }
}

// Inserts one node and records the item the console assigns to it. What relative means depends on
// extraMask: the parent for 0 or SDI_FIRST, a sibling for SDI_NEXT or SDI_PREVIOUS. On failure the
// node's m_scopeItem stays unchanged.
HRESULT CComponentData::InsertUnder(CFolder* node, HSCOPEITEM relative, DWORD extraMask, HSCOPEITEM)
{
    SCOPEDATAITEM item;
    item.mask = kScopeInsertMask | extraMask;
    // The console asks GetDisplayInfo for the name when it draws the item, so a renamed node needs
    // no text stored in the tree.
    item.displayname = MMC_CALLBACK;
    // The node's address is the cookie by which later calls find it again.
    item.lParam = reinterpret_cast<LPARAM>(node);
    node->GetScopeImages(&item.nImage, &item.nOpenImage);
    item.cChildren = node->HasChildren() ? 1 : 0;
    item.relativeID = relative;
    const HRESULT hr = m_nameSpace->InsertItem(&item);
    if (SUCCEEDED(hr)) node->m_scopeItem = item.ID;
    return hr;
}

HRESULT CComponentData::OnExpand(LPDATAOBJECT dataObject, BOOL expanding, HSCOPEITEM item)
{
    // The splash timer also marks that this setup has run, so the timers are made on the first
    // call only, whatever is being expanded or collapsed. GetSplash makes no window before it
    // exists.
    if (!m_splashTimer) {
        // The connection watchdog and the splash; their ticks belong to the busy window.
        const DWORD interval = QuadrelOptions::Get().pollingInterval;
        // An interval of 0 switches the watchdog off.
        if (interval != 0) {
            m_watchdogTimer = std::make_unique<QTimer>();
            // QTimer takes a signed int: a larger DWORD such as 0xFFFFFFFF would turn into -1, so
            // it is held at 0x7fffffff.
            m_watchdogTimer->setInterval(static_cast<int>(std::min<DWORD>(interval, 0x7fffffff)));
            m_watchdogTimer->start();
        }
        m_splashTimer = std::make_unique<QTimer>();
        m_splashTimer->setInterval(kSplashTimerMs);
        m_splashTimer->start();
        // The busy window owns the ticks of both timers; it is made when first needed.
        QObject::connect(m_splashTimer.get(), &QTimer::timeout, [this] {
            // A hide tick does not create the window, unlike the watchdog tick below, which goes
            // through GetSplash.
            if (m_splash) m_splash->OnTimer(kHideTimer);
        });
        if (m_watchdogTimer)
            QObject::connect(m_watchdogTimer.get(), &QTimer::timeout, [this] {
                if (CSplashDlg* splash = GetSplash()) splash->OnTimer(kWatchdogTimer);
            });
    }
    if (!m_nameSpace || !dataObject) return S_FALSE;
    if (!expanding) return S_OK;
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own) {
        int answer = 0;
        if (m_console)
            m_console->MessageBox(L"Did not understand the data object.\nNot set up to be an extension",
                                  L"CComponentData::OnExpand", 0, &answer);
        return S_OK;
    }
    HRESULT hr = S_OK;
    if (own->IsStaticRoot()) {
        // Command reads this to tell whether the server nodes are in the tree already or still
        // have to be brought in by selecting the root.
        m_rootExpanded = TRUE;
        m_root.m_rootScopeItem = item;
        // With no server known yet, the command for adding one runs right away, so the first
        // expansion need not end in an empty tree.
        if (!m_root.GetFirstServer()) {
            CFolder* added = nullptr;
            m_root.OnCommand(ID_ADD_SERVER, &added);
            // The node is made again below, with the others.
            if (added) delete added;
        }
        // Making the nodes of the file's servers connects to nothing and is over before a window
        // could paint: the busy window is not made for it (its form loads Qt's form builder).
        if (m_splash) ShowSplash(TRUE, TRUE, CString());
        CPBXServer* server = nullptr;
        int closed = 0, open = 0;
        BOOL children = FALSE;
        while (m_root.CreateNextServerNode(&server, &closed, &open, &children)) {
            hr = InsertUnder(server, item, 0, 0);
            if (FAILED(hr)) break;
        }
    } else if (CFolder* node = NodeOf(m_root, own)) {
        // A veto is not an error: nothing is inserted and the result stays S_OK.
        if (!node->VetoExpand()) hr = EnumerateScopeChildren(node, item);
    }
    // Reached after a failed insertion too, since the loops above break instead of returning, so a
    // busy window does not stay on the screen.
    ShowSplash(FALSE, FALSE, CString());
    return hr;
}

// Deletes a node at the console's request. The node decides first through OnDelete; only with its
// consent do the tree item and then the node object go. The root and foreign data objects are
// turned down with S_FALSE.
HRESULT CComponentData::OnScopeDelete(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!m_nameSpace || !own || own->IsStaticRoot()) return S_FALSE;
    CFolder* node = NodeOf(m_root, own);
    if (!node) return S_FALSE;
    // Set up before OnDelete, because the watch has to cover the time in which the node finds out
    // that its record is gone.
    const CGoneWatch gone(node);
    if (!(node->OnDelete(1, nullptr) & FolderFlags::DeleteNodeMayGo)) {
        // Refused because the record is gone: the list that holds the node drops it.
        gone.ReadAgainIfGone(node->GetParent());
        return S_FALSE;
    }
    // The workers of the views are stopped while the server's node still exists, not after it has
    // been deleted.
    if (node->GetNodeType() == NODETYPE_SERVER) StopRefreshWorkers();
    // Comes before the delete below, since the item's handle is read from the node. A failure here
    // does not keep the node: it is deleted anyway and the result only reported.
    const HRESULT hr = m_nameSpace->DeleteItem(node->m_scopeItem, TRUE);
    delete node; // leaves its parent's child list and the registry
    // The console showed the parent's list while the node was still in it.
    ShowListCounts();
    return hr;
}

// Carries out what a node asks for after its property sheet changed it. The param is the node's
// address, looked up first because the sheet may outlive the node. The reactions are flags and can
// come together, so their order below matters.
void CComponentData::OnPropertyChange(BOOL scopeItem, LPARAM param)
{
    if (!scopeItem) return;
    CFolder* node = m_root.FindFolder(reinterpret_cast<void*>(param));
    if (!node) return;
    const UINT flags = node->OnPropertyChange(param);
    // A node without a tree item, or a console already let go, skips the reactions that touch its
    // own item.
    const bool inTree = node->m_scopeItem != 0 && m_nameSpace && m_console;
    if ((flags & FolderFlags::PropRefresh) && inTree) {
        SCOPEDATAITEM item;
        item.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE;
        item.ID = node->m_scopeItem;
        item.displayname = MMC_CALLBACK;
        item.lParam = param;
        node->GetScopeImages(&item.nImage, &item.nOpenImage);
        m_nameSpace->SetItem(&item);
        // Tells the views as well, because the changed node may also appear as a row in its
        // parent's list.
        m_console->UpdateAllViews(nullptr, scopeItem, param);
    }
    if ((flags & FolderFlags::PropRemoveItem) && inTree) m_nameSpace->DeleteItem(node->m_scopeItem, TRUE);
    if ((flags & FolderFlags::PropSelect) && inTree) m_console->SelectScopeItem(node->m_scopeItem);
    if (flags & FolderFlags::PropSortParent) {
        if (CFolder* parent = node->GetParent()) {
            // Sorting may delete the items and insert them again, which loses the selection and
            // gives new handles. So the selection is made afterwards, and m_scopeItem is read only
            // then.
            SortScopeChildren(parent->m_scopeItem);
            if (m_console)
                m_console->SelectScopeItem(node->m_resultPaneShown ? node->m_scopeItem : parent->m_scopeItem);
        }
    }
    // Filled without clearing first, so the old content stays until the new one replaces it.
    if ((flags & FolderFlags::PropRefillSummary) && m_control) FillSummaryControl(node, false);
}

// Takes down what Initialize and later calls set up. The pointers are set to null after the
// release, so calls that still arrive find no console and return early, and a second Destroy
// releases nothing twice.
HRESULT CComponentData::Destroy()
{
    // Cancels an announcement still waiting for the first paint; otherwise it could register the
    // object after the entry is revoked below.
    m_busContext.reset();
    for (CComponent* view : m_views) static_cast<IComponent*>(view)->Release();
    m_views.clear();
    if (m_control) {
        VARIANT zero = Long(0);
        // Zero in place of the sink ends the connection SetSummaryControl made, before the control
        // itself is released.
        InvokeControl(m_control, DISPID_SUMMARY_CONNECT, zero, zero, zero, 2);
        m_control.Release();
    }
    if (m_nameSpace) m_nameSpace->Release();
    if (m_console) m_console->Release();
    if (m_sheetProvider) m_sheetProvider->Release();
    m_nameSpace = nullptr;
    m_console = nullptr;
    m_sheetProvider = nullptr;
    m_root.m_console = nullptr;
    m_viewResultData = nullptr;
    m_viewColumnData = nullptr;
    // The timers go before the busy window, as their ticks call into it and the watchdog's tick
    // could ask for a new one.
    m_watchdogTimer.reset();
    m_splashTimer.reset();
    if (m_splash) {
        if (m_splash->GetSafeHwnd()) {
            m_splash->ShowWindow(SW_HIDE);
            m_splash->DestroyWindow();
        }
        m_splash.reset();
    }
    if (m_rotCookie) {
        CComPtr<IRunningObjectTable> rot;
        // The entry holds a strong reference, so without the revoke the object would live on in
        // the table after the console let it go.
        if (SUCCEEDED(GetRunningObjectTable(0, &rot.p))) rot->Revoke(m_rotCookie);
        m_rotCookie = 0;
    }
    return S_OK;
}

// Wraps a cookie for the console. Cookie 0 stands for the static root and keeps the type asked
// for; any other cookie is a node of the tree and is marked CCT_SCOPE whatever type was passed.
HRESULT CComponentData::QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject)
{
    if (!dataObject) return E_POINTER;
    auto* object = new (std::nothrow) CDataObject();
    if (!object) {
        MessageBoxW(nullptr, L"Unable to allocate new data object", L"CComponentData::QueryDataObject", MB_OK);
        return E_OUTOFMEMORY;
    }
    object->SetOwner(&m_root);
    object->SetCookie(cookie, cookie ? CCT_SCOPE : type, cookie);
    return object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(dataObject));
}

HRESULT CComponentData::GetDisplayInfo(SCOPEDATAITEM* item)
{
    if (!item) return S_OK;
    // Static, so the pointer handed to the console stays valid after the return.
    static const std::wstring unknown(kUnknownName);
    CFolder* node = m_root.FindFolder(reinterpret_cast<void*>(item->lParam));
    // Three cases: a living node gives its own name, lParam 0 means the root, and any other value
    // is an item whose node no longer exists.
    if (node) {
        LPCWSTR name = nullptr;
        node->GetDisplayName(&name);
        item->displayname = const_cast<LPOLESTR>(name);
    } else if (item->lParam == 0) {
        item->displayname = const_cast<LPOLESTR>(m_root.GetRootDisplayName());
    } else {
        item->displayname = const_cast<LPOLESTR>(unknown.c_str());
    }
    return S_OK;
}

HRESULT CComponentData::CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b)
{
    CDataObject* x = CDataObject::FromDataObject(a);
    CDataObject* y = CDataObject::FromDataObject(b);
    // Equal only if both are this snap-in's own objects for the same GetIsNode value; a foreign
    // object makes the answer S_FALSE.
    return x && y && x->GetIsNode() == y->GetIsNode() ? S_OK : S_FALSE;
}

// ---- scope items ----

HRESULT CComponentData::InsertScopeItem(CFolder* parent, const FolderInsertion& insertion)
{
    auto* node = static_cast<CFolder*>(insertion.object);
    if (!m_nameSpace || !parent || !node) return E_UNEXPECTED;
    const LPARAM position = insertion.second;
    CFolder* sibling = insertion.sibling;
    // A sibling without a tree item gives no place to insert at, so positions 1 and 2 then fall
    // back to the end of the parent's children.
    if ((position == 1 || position == 2) && sibling && sibling->m_scopeItem)
        return InsertUnder(node, sibling->m_scopeItem, position == 1 ? SDI_NEXT : SDI_PREVIOUS, 0);
    return InsertUnder(node, parent->m_scopeItem, position == 3 ? SDI_FIRST : 0, 0);
}

// Refreshes images and child mark of an item in place. The name is set to the callback again,
// which makes the console ask for the current text.
HRESULT CComponentData::UpdateScopeItem(CFolder* node)
{
    if (!m_nameSpace || !node) return E_UNEXPECTED;
    SCOPEDATAITEM item;
    item.mask = kScopeUpdateMask;
    item.ID = node->m_scopeItem;
    item.displayname = MMC_CALLBACK;
    node->GetScopeImages(&item.nImage, &item.nOpenImage);
    item.cChildren = node->HasChildren() ? 1 : 0;
    return m_nameSpace->SetItem(&item);
}

HRESULT CComponentData::DeleteScopeItem(HSCOPEITEM item)
{
    // TRUE removes the item itself along with everything below it.
    return m_nameSpace ? m_nameSpace->DeleteItem(item, TRUE) : E_UNEXPECTED;
}

// Inserts a node's children one after the other. GetNextChild keeps the position inside the node,
// so the loop resumes where the enumeration stands, and ForgetScopeItems resets it when the
// children must come again.
HRESULT CComponentData::EnumerateScopeChildren(CFolder* node, HSCOPEITEM parent)
{
    if (!m_nameSpace || !node) return E_UNEXPECTED;
    node->BeginWaitCursor();
    HRESULT hr = S_OK;
    CFolder* child = nullptr;
    // Starting values for a node that leaves these outputs untouched; they are set once and not
    // again for each child.
    int closed = 2, open = 2;
    BOOL children = TRUE;
    while (node->GetNextChild(&child, &closed, &open, &children)) {
        SCOPEDATAITEM item;
        item.mask = kScopeInsertMask;
        item.displayname = MMC_CALLBACK;
        item.lParam = reinterpret_cast<LPARAM>(child);
        item.nImage = closed;
        item.nOpenImage = open;
        item.cChildren = children ? 1 : 0;
        item.relativeID = parent;
        hr = m_nameSpace->InsertItem(&item);
        // Leaves the loop without returning, so the wait cursor is ended on this path as well.
        if (FAILED(hr)) break;
        child->m_scopeItem = item.ID;
    }
    // Enumerating may have changed what the node itself shows, such as whether it has children, so
    // its own item follows.
    if (SUCCEEDED(hr)) UpdateScopeItem(node);
    node->EndWaitCursor();
    return hr;
}

namespace {
// Brings a subtree whose tree items were deleted back to the state before its first expansion.
// Stale handles would point at items the console no longer has, and without the reset the next
// expansion would find the enumeration already at its end.
void ForgetScopeItems(CFolder* node)
{
    node->m_scopeItem = 0;
    CFolderChildList list = node->GetChildList();
    for (int i = 0; i < list.GetCount(); ++i) ForgetScopeItems(list.GetAt(i));
    node->ResetChildEnum();
}
} // namespace

// Orders the children of an item by deleting and inserting them again, as the handles of all moved
// nodes change. Callers must read m_scopeItem afterwards and select again if they need a
// selection.
HRESULT CComponentData::SortScopeChildren(HSCOPEITEM parent)
{
    if (!m_nameSpace || !parent) return S_FALSE;
    std::vector<CFolder*> nodes;
    HSCOPEITEM child = 0;
    MMC_COOKIE cookie = 0;
    for (HRESULT hr = m_nameSpace->GetChildItem(parent, &child, &cookie); SUCCEEDED(hr) && child;
         hr = m_nameSpace->GetNextItem(child, &child, &cookie)) {
        // Items whose cookie is no living node are left out and stay where they are.
        if (CFolder* node = m_root.FindFolder(reinterpret_cast<void*>(cookie))) nodes.push_back(node);
    }
    if (nodes.size() < 2) return S_OK;
    auto less = [](CFolder* a, CFolder* b) {
        int result = 0;
        // A node may decide the order itself; only when it returns false do the names count,
        // without regard to case, so "Alpha" comes before "beta".
        if (!a->CompareScopeItems(b, -1, &result)) {
            LPCWSTR na = nullptr, nb = nullptr;
            a->GetDisplayName(&na);
            b->GetDisplayName(&nb);
            result = CString(na).CompareNoCase(CString(nb));
        }
        return result < 0;
    };
    std::vector<CFolder*> sorted = nodes;
    // Stable, so nodes that compare equal keep their places and the comparison with the old order
    // below does not see a change where there is none.
    std::stable_sort(sorted.begin(), sorted.end(), less);
    // Nothing is rebuilt when the order is right already, which keeps expanded subtrees and the
    // selection.
    if (sorted == nodes) return S_OK;
    // The items are put in the new order; each node's own subtree comes back on its next expansion.
    for (CFolder* node : nodes) {
        m_nameSpace->DeleteItem(node->m_scopeItem, TRUE);
        ForgetScopeItems(node);
    }
    HRESULT hr = S_OK;
    for (CFolder* node : sorted) {
        hr = InsertUnder(node, parent, 0, 0);
        if (FAILED(hr)) break;
    }
    return hr;
}

// Shows or hides the busy window and sets its state. With show set it is always busy; with show
// off, busy alone decides, so (FALSE, TRUE) gives a hidden window that counts as busy. An empty
// server name keeps the text of the last call.
void CComponentData::ShowSplash(BOOL show, BOOL busy, const CString& serverName)
{
    // A window not made yet has nothing to hide: it starts hidden and not busy.
    if (show || busy) GetSplash();
    if (m_splash && !serverName.IsEmpty()) {
        CString format, text;
        format.LoadString(IDS_CONNECTING_TO);
        text.FormatMessage(format.GetString(), serverName.GetString());
        m_splash->SetDlgItemText(IDC_SPLASH_TEXT, text.GetString());
    }
    if (!m_splash || !m_splash->GetSafeHwnd()) return;
    if (show) {
        m_splash->SetBusy(TRUE);
        // An already visible window is not shown again, so repeated calls during one connection
        // only renew text and state.
        if (!m_splash->IsWindowVisible()) {
            CActCtxGuard guard(nullptr);
            m_splash->ShowWindow(SW_SHOWNORMAL);
        }
    } else {
        m_splash->SetBusy(busy);
        m_splash->ShowWindow(SW_HIDE);
    }
}

CSplashDlg* CComponentData::GetSplash()
{
    if (!m_splash && m_splashTimer && !m_splashTried) {
        // Set before the attempt, so a failed creation is not repeated at each tick, and a call
        // arriving while the window is being made does not start a second one.
        m_splashTried = TRUE;
        auto splash = std::make_unique<CSplashDlg>(this, nullptr);
        if (splash->Create(IDD_SPLASH, nullptr)) {
            splash->ShowWindow(SW_HIDE);
            splash->SetBusy(FALSE);
            // Stored only once it is complete; until then callers get null, which they have to
            // expect.
            m_splash = std::move(splash);
        }
    }
    return m_splash.get();
}

// Joins the help file's bare name and the topic: a file path ending in "admin.chm" and the topic
// "/intro.htm" give "admin.chm::/intro.htm". The text is COM task memory that the caller frees;
// null means no topic or no help file.
LPOLESTR CComponentData::BuildHelpTopicPath(LPCWSTR topic)
{
    if (!topic || !m_helpFilePresent) return nullptr;
    const QString file = QFileInfo(m_helpFilePath.q()).fileName();
    return CoTaskMemStrDup(file + QStringLiteral("::") + QString::fromWCharArray(topic));
}

void CComponentData::SetSummaryControl(IDispatch* control)
{
    // The first control is kept until Destroy releases it; further ones are ignored.
    if (m_control || !control) return;
    m_control = control;
    VARIANT sink;
    sink.vt = VT_UNKNOWN;
    sink.punkVal = static_cast<IEventFromOCX*>(this);
    InvokeControl(m_control, DISPID_SUMMARY_CONNECT, sink, Long(0), Long(0), 2);
}

// Pushes a node's summary and links into the control. The three arguments are kind or node, block
// and byte size; zeros with an empty block clear the display.
void CComponentData::FillSummaryControl(CFolder* node, bool clearFirst)
{
    if (!m_control || !node) return;
    if (clearFirst) {
        InvokeControl(m_control, DISPID_SUMMARY_LINKS, Long(0), Pointer(nullptr), Long(0), 3);
        InvokeControl(m_control, DISPID_SUMMARY_DATA, Long(0), Pointer(nullptr), Long(0), 3);
    }
    FolderSummaryData data;
    if (node->BuildOcxData(&data)) {
        // The block and its texts are freed at the end of this scope, right after the call, so the
        // control can use them only while the call lasts.
        const SummaryBlock block(data);
        InvokeControl(m_control, DISPID_SUMMARY_DATA, Long(data.kind), Pointer(block.Data()), Long(block.Size()), 3);
    } else {
        InvokeControl(m_control, DISPID_SUMMARY_DATA, Long(0), Pointer(nullptr), Long(0), 3);
    }
    FolderSummaryLinks links;
    if (node->BuildOcxLinks(&links)) {
        const SummaryBlock block(links);
        // The node's address goes along with the links and comes back as nodeId in OnLinkClicked
        // when one is clicked.
        InvokeControl(m_control, DISPID_SUMMARY_LINKS, Long(reinterpret_cast<LONG_PTR>(node)), Pointer(block.Data()),
                      Long(block.Size()), 3);
    } else {
        InvokeControl(m_control, DISPID_SUMMARY_LINKS, Long(0), Pointer(nullptr), Long(0), 3);
    }
}

// ---- IPersistStream ----

HRESULT CComponentData::GetClassID(CLSID* clsid)
{
    if (clsid) *clsid = CLSID_PBXRootCompData;
    return S_OK;
}

HRESULT CComponentData::IsDirty()
{
    return m_root.IsDirty() ? S_OK : S_FALSE;
}

HRESULT CComponentData::Load(IStream* stream)
{
    return m_root.Load(stream);
}

HRESULT CComponentData::Save(IStream* stream, BOOL)
{
    return m_root.Save(stream);
}

// Adds 4 bytes to what the records need. Without a buffer WriteRecords only reports the length:
// records of 100 bytes give 104.
HRESULT CComponentData::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size) return E_POINTER;
    // The current form's size; the old form is never larger.
    size->QuadPart = 4 + m_root.WriteRecords(nullptr, 0);
    return S_OK;
}

// ---- ISnapinHelp ----

HRESULT CComponentData::GetHelpTopic(LPOLESTR* helpFile)
{
    if (!helpFile) return E_POINTER;
    *helpFile = nullptr;
    if (!m_helpFilePresent) return S_FALSE;
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(kHelpPathBytes * sizeof(wchar_t) / 2 * 2));
    if (!copy) return E_OUTOFMEMORY;
    // Cut to 520 / 2 - 1 = 259 characters, so the copy below always finds room for its terminator
    // in the buffer.
    const std::wstring path = m_helpFilePath.ToStdWString().substr(0, kHelpPathBytes / 2 - 1);
    std::wcscpy(copy, path.c_str());
    *helpFile = copy;
    return S_OK;
}

// ---- QUADRELExternalAccess ----

CFolder* CComponentData::FindServerNodeByAddress(const CString& name, SnapinServerEntry** found)
{
    if (found) *found = nullptr;
    const DWORD address = ResolveHostToIPv4(name);
    std::vector<DWORD> wanted;
    if (address) GetHostAddressList(&wanted, address);
    for (SnapinServerEntry* e = m_root.GetFirstServer(); e; e = e->next) {
        bool match = false;
        if (address) {
            std::vector<DWORD> list;
            // An entry that cannot be resolved keeps an empty list and so does not match a name
            // that can.
            if (const DWORD entryAddress = ResolveHostToIPv4(e->name)) GetHostAddressList(&list, entryAddress);
            for (DWORD a : list) match = match || std::find(wanted.begin(), wanted.end(), a) != wanted.end();
        } else {
            // A name that resolves to nothing only matches itself, never another unresolvable name.
            match = e->name.CompareNoCase(name) == 0;
        }
        if (match) {
            if (found) *found = e;
            // The entry is handed out separately because its node can be null, which the return
            // value alone would not tell apart from no match.
            return e->node;
        }
    }
    return nullptr;
}

HRESULT CComponentData::HasServer(BSTR bstrServer)
{
    SnapinServerEntry* entry = nullptr;
    FindServerNodeByAddress(CString(QStringFromBSTR(bstrServer)), &entry);
    // Asks for the entry and not for the node, so a server in the list is known even while it has
    // no node.
    return entry ? S_OK : S_FALSE;
}

// Walks to the user as a person would: select and open the server, select its user list, find the
// user's record and show the sheet through a view. Without a console the selection steps are
// skipped. S_FALSE covers an unknown server, an unknown user and a sheet that could not be shown.
HRESULT CComponentData::OpenUserProperties(BSTR bstrServer, BSTR bstrUser)
{
    HWND mainWindow = nullptr;
    if (m_console) m_console->GetMainWindow(&mainWindow);
    SnapinServerEntry* entry = nullptr;
    auto* server = dynamic_cast<CPBXServer*>(FindServerNodeByAddress(CString(QStringFromBSTR(bstrServer)), &entry));
    if (!entry || !server) return S_FALSE;
    if (m_console) {
        m_console->SelectScopeItem(server->m_scopeItem);
        // A server node not opened yet connects and makes its children now.
        m_console->Expand(server->m_scopeItem, TRUE);
    }
    CFolder* users = server->GetChild(CPBXServer::SlotUsers);
    if (!users) return S_FALSE;
    if (m_console) m_console->SelectScopeItem(users->m_scopeItem);

    const CString name(QStringFromBSTR(bstrUser));
    FolderResultRecord* record = users->FindResultRecordByName(name);
    if (!record && m_console) {
        // A user made since the list was read: the views read it again.
        m_console->UpdateAllViews(nullptr, -1, reinterpret_cast<LPARAM>(users));
        record = users->FindResultRecordByName(name);
    }
    if (!record) {
        // With no sheet to show, the console window at least comes to the front, unminimised if
        // need be.
        if (auto* window = static_cast<QWidget*>(mainWindow)) {
            if (window->isMinimized()) window->showNormal();
            window->raise();
            window->activateWindow();
        }
        return S_FALSE;
    }
    if (m_views.empty() || !m_sheetProvider) return S_FALSE;
    // Users are result rows, and their data objects and pages come from a view, not from this
    // object; the first one serves.
    CComponent* view = m_views.front();
    const auto cookie = reinterpret_cast<MMC_COOKIE>(record);
    CComPtr<IDataObject> data;
    if (FAILED(view->QueryDataObject(cookie, CCT_RESULT, &data.p))) return S_FALSE;
    // An open sheet of the user comes to the front instead of a second one.
    if (m_sheetProvider->FindPropertySheet(cookie, static_cast<IComponent*>(view), data) == S_OK) return S_OK;
    // The provider expects this order: create the sheet, add the primary pages, add the extension
    // pages, then show it.
    HRESULT hr = m_sheetProvider->CreatePropertySheet(name.GetString(), TRUE, cookie, data, 0);
    if (SUCCEEDED(hr)) hr = m_sheetProvider->AddPrimaryPages(static_cast<IComponent*>(view), TRUE, nullptr, FALSE);
    if (SUCCEEDED(hr)) hr = m_sheetProvider->AddExtensionPages();
    if (FAILED(hr)) {
        // Showing with -1 discards the sheet that was begun, so the provider is free for the next
        // one.
        m_sheetProvider->Show(-1, 0);
        return S_FALSE;
    }
    return SUCCEEDED(m_sheetProvider->Show(0, 0)) ? S_OK : S_FALSE;
}

HRESULT CComponentData::IsAlive()
{
    return S_OK;
}

HRESULT CComponentData::GetTypeInfoCount(UINT* count)
{
    // No type information is offered, so callers bind by name through GetIDsOfNames.
    if (count) *count = 0;
    return S_OK;
}

HRESULT CComponentData::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// Looks up names[0] only, without regard to case, so "hasserver" is found too. Names of parameters
// are not resolved, and callers pass arguments by position.
HRESULT CComponentData::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0) return E_INVALIDARG;
    static const struct {
        const wchar_t* name;
        DISPID id;
    } kMethods[] = {{L"HasServer", DISPID_HasServer},
                    {L"OpenUserProperties", DISPID_OpenUserProperties},
                    {L"IsAlive", DISPID_IsAlive}};
    const QString wanted = QString::fromWCharArray(names[0]);
    for (const auto& m : kMethods) {
        if (wanted.compare(QString::fromWCharArray(m.name), Qt::CaseInsensitive) == 0) {
            ids[0] = m.id;
            return S_OK;
        }
    }
    // -1 is DISPID_UNKNOWN, the value Automation expects beside the error code.
    ids[0] = -1;
    return DISP_E_UNKNOWNNAME;
}

HRESULT CComponentData::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    const UINT args = params ? params->cArgs : 0;
    // Automation callers read a boolean: true for a known server, a shown sheet, a live console.
    auto answer = [result](HRESULT hr) {
        if (FAILED(hr)) return hr;
        if (result) {
            // Frees what the variant held before it is overwritten.
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    };
    switch (id) {
    case DISPID_HasServer:
        // The count has to match exactly; after that ArgText still gives null for an argument that
        // is not text.
        if (args != 1) return DISP_E_BADPARAMCOUNT;
        return answer(HasServer(ArgText(params, 0)));
    case DISPID_OpenUserProperties: {
        if (args != 2) return DISP_E_BADPARAMCOUNT;
        return answer(OpenUserProperties(ArgText(params, 0), ArgText(params, 1)));
    }
    case DISPID_IsAlive:
        if (args != 0) return DISP_E_BADPARAMCOUNT;
        return answer(IsAlive());
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

QString CComponentData::DBusInterfaceName()
{
    return QString::fromLatin1(kDBusInterface);
}

// Describes the methods GetIDsOfNames and Invoke know, with the same names and numbers of
// arguments. Nothing links the two, so a method added there has to be added here for bus callers
// to see it.
QString CComponentData::DBusIntrospection()
{
    // Each answer is described where a caller looks for it: in the introspection data.
    return QStringLiteral(
        "<interface name=\"%1\">"
        "<method name=\"HasServer\">"
        "<annotation name=\"org.quadrel.Description\" value=\"Whether this console administers the server, "
        "matched by its addresses: true when it does, false when it does not.\"/>"
        "<arg name=\"bstrServer\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"known\" type=\"b\" direction=\"out\"/></method>"
        "<method name=\"OpenUserProperties\">"
        "<annotation name=\"org.quadrel.Description\" value=\"Shows a user's property sheet: true when it was shown "
        "or brought to the front, false when the server is not administered here or has no such user.\"/>"
        "<arg name=\"bstrServer\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"bstrUser\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"shown\" type=\"b\" direction=\"out\"/></method>"
        "<method name=\"IsAlive\">"
        "<annotation name=\"org.quadrel.Description\" value=\"Always true while the console runs.\"/>"
        "<arg name=\"alive\" type=\"b\" direction=\"out\"/></method>"
        "</interface>")
        .arg(QString::fromLatin1(kDBusInterface));
}

// ---- menus, commands and sheets of scope nodes ----

HRESULT CComponentData::AddMenuItems(LPDATAOBJECT dataObject, LPCONTEXTMENUCALLBACK callback, long* allowed)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own || !callback) return S_OK;
    const long allow = allowed ? *allowed : 0;
    auto add = [callback](LPCWSTR text, LPCWSTR status, long command, long insertion, long flags) {
        CONTEXTMENUITEM item;
        item.strName = const_cast<LPWSTR>(text);
        item.strStatusBarText = const_cast<LPWSTR>(status);
        item.lCommandID = command;
        item.lInsertionPointID = insertion;
        item.fFlags = flags;
        return callback->AddItem(&item);
    };
    auto addViewItems = [&]() {
        LPCWSTR text = nullptr, status = nullptr;
        long command = 0, flags = 0;
        for (int i = 0; m_root.GetViewMenuItem(i, &text, &status, &command, &flags); ++i) {
            const HRESULT hr = add(text, status, command, CCM_INSERTIONPOINTID_PRIMARY_VIEW, flags);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    };
    HRESULT hr = S_OK;
    if (own->IsStaticRoot()) {
        if (allow & CCM_INSERTIONALLOWED_TOP) {
            LPCWSTR text = nullptr, status = nullptr;
            long command = 0;
            for (int i = 0; m_root.GetMenuItem(i, &text, &status, &command); ++i) {
                hr = add(text, status, command, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0);
                if (FAILED(hr)) return hr;
            }
        }
        if (allow & CCM_INSERTIONALLOWED_VIEW) hr = addViewItems();
        return hr;
    }
    CFolder* node = NodeOf(m_root, own);
    if (!node) return S_OK;
    if (allow & CCM_INSERTIONALLOWED_TOP) {
        const bool server = node->GetNodeType() == NODETYPE_SERVER;
        // A server's items go to the Task submenu if the console allows it, else to the top like
        // those of other nodes. Top must be allowed in both cases: with Task alone no node item is
        // added.
        const long insertion = server && (allow & CCM_INSERTIONALLOWED_TASK) ? CCM_INSERTIONPOINTID_PRIMARY_TASK
                                                                               : CCM_INSERTIONPOINTID_PRIMARY_TOP;
        LPCWSTR text = nullptr, status = nullptr;
        long command = 0, flags = 0;
        for (int i = 0;; ++i) {
            // Reset each round, so an item that sets no command does not inherit the number of the
            // one before.
            command = 0;
            if (!node->GetMenuItem(0, i, &text, &status, &command, &flags)) break;
            hr = add(text, status, command, insertion, flags);
            if (FAILED(hr)) return hr;
        }
    }
    if (allow & CCM_INSERTIONALLOWED_VIEW) hr = addViewItems();
    return hr;
}

// Runs a menu command on the root or a node and then carries out the reactions it asks for in
// flags. The steps build on each other: insert, sort, then select, since sorting gives tree items
// new handles.
HRESULT CComponentData::Command(long commandId, LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own) return S_OK;
    if (own->IsStaticRoot()) {
        CFolder* added = nullptr;
        const UINT flags = m_root.OnCommand(static_cast<UINT>(commandId), &added);
        if ((flags & FolderFlags::CmdInsertChild) && added && m_nameSpace) {
            // Selecting a root not yet expanded can make the console expand it, and OnExpand then
            // inserts the server nodes itself. The test of m_scopeItem below keeps the new server
            // from going in twice.
            if (!m_rootExpanded && m_console) m_console->SelectScopeItem(m_root.m_rootScopeItem);
            if (added->m_scopeItem == 0) {
                const HRESULT hr = InsertUnder(added, m_root.m_rootScopeItem, 0, 0);
                if (FAILED(hr)) return hr;
            }
            if (m_console) m_console->SelectScopeItem(added->m_scopeItem);
        }
        return S_OK;
    }
    CFolder* node = NodeOf(m_root, own);
    if (!node) return S_OK;
    FolderInsertion out;
    // A command refused for the node's record gone: the list that holds the node drops it.
    const CGoneWatch gone(node);
    UINT flags = node->OnCommand(0, static_cast<UINT>(commandId), &out);
    // After the list has been read again the node may no longer exist, so it is not touched past
    // this point.
    if (gone.ReadAgainIfGone(node->GetParent()) || flags == 0) return S_OK;
    HRESULT hr = S_OK;
    // When the node's list is not on the screen, selecting the node brings it up with the new row
    // in it; inserting the row as well would show it twice, so that flag is dropped.
    if (!node->m_resultPaneShown) {
        if (m_console) m_console->SelectScopeItem(node->m_scopeItem);
        flags &= ~FolderFlags::CmdInsertItem;
    }
    if ((flags & FolderFlags::CmdInsertChild) && out.object) hr = InsertScopeItem(node, out);
    if ((flags & FolderFlags::CmdInsertItem) && out.object && m_viewResultData) {
        auto* record = static_cast<FolderResultRecord*>(out.object);
        // The old selection goes first, so that the new row ends up as the only one selected.
        if (flags & FolderFlags::CmdSelectNewItem) DeselectAllResultItems(m_viewResultData);
        RESULTDATAITEM item;
        item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
        item.str = MMC_CALLBACK;
        item.lParam = reinterpret_cast<LPARAM>(record);
        item.nImage = static_cast<int>(out.second);
        if (flags & FolderFlags::CmdSelectNewItem) {
            // Without RDI_STATE in the mask the console would ignore nState.
            item.mask |= RDI_STATE;
            item.nState = LVIS_SELECTED | LVIS_FOCUSED;
        }
        // The record keeps the row's id, by which the row can be addressed later.
        if (SUCCEEDED(m_viewResultData->InsertItem(&item))) record->itemId = item.itemID;
        bool sorted = false;
        if (m_viewColumnData) {
            SColumnSetIDGuid set;
            set.id = node->GetNodeType();
            MMC_SORT_SET_DATA* sort = nullptr;
            // The new row was appended, so the list is sorted as the user last had it for this
            // kind of node. Without a saved sort of exactly one column it falls back to column 0
            // in ascending order.
            if (SUCCEEDED(m_viewColumnData->GetColumnSortData(set.get(), &sort)) && sort) {
                if (sort->nNumItems == 1 && sort->pSortData) {
                    m_viewResultData->Sort(sort->pSortData[0].nColIndex, sort->pSortData[0].dwSortOptions, 0);
                    sorted = true;
                }
                // The sort data is task memory handed over by the console, so it is freed here
                // after use.
                CoTaskMemFree(sort);
            }
        }
        if (!sorted) m_viewResultData->Sort(0, 0, 0);
    }
    if (flags & FolderFlags::CmdSortChildren) SortScopeChildren(node->m_scopeItem);
    if ((flags & FolderFlags::CmdInsertChild) && out.object && m_console)
        m_console->SelectScopeItem(static_cast<CFolder*>(out.object)->m_scopeItem);
    // Also taken when a row should have been inserted but no result pane is known: selecting the
    // node makes its list appear.
    if (((flags & FolderFlags::CmdSelectNode) || ((flags & FolderFlags::CmdInsertItem) && !m_viewResultData)) &&
        m_console)
        m_console->SelectScopeItem(node->m_scopeItem);
    // A list that got an item while shown (selecting its node again does not announce it anew).
    ShowListCounts();
    return hr;
}

void CComponentData::ShowListCounts()
{
    for (CComponent* view : m_views) view->ShowListCount();
}

HRESULT CComponentData::CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!callback || !own || own->IsStaticRoot()) return S_FALSE;
    CFolder* node = NodeOf(m_root, own);
    if (!node) return S_FALSE;
    // Stays S_FALSE when the node has no page, which tells the console that nothing was added.
    HRESULT hr = S_FALSE;
    node->BeginWaitCursor();
    HPROPSHEETPAGE_VALUE page = nullptr;
    for (int i = 0; node->CreateScopePage(i, reinterpret_cast<LPARAM>(node), handle, &page); ++i) {
        if (!page) break;
        hr = callback->AddPage(page);
        if (hr != S_OK) break;
        // Cleared so that a round which yields no page ends the loop instead of adding the
        // previous page again.
        page = nullptr;
    }
    node->EndWaitCursor();
    return hr;
}

HRESULT CComponentData::QueryPagesFor(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own || own->IsStaticRoot()) return S_FALSE;
    CFolder* node = NodeOf(m_root, own);
    return node && node->HasScopePages() ? S_OK : S_FALSE;
}

// Reacts to a click in the summary control. The id is the node address FillSummaryControl handed
// over, looked up again because the node may have been deleted while its links were still on
// display. The reaction is a single value and not a set of flags.
HRESULT CComponentData::OnLinkClicked(LONG_PTR nodeId, LONG link)
{
    CFolder* node = m_root.FindFolder(reinterpret_cast<void*>(nodeId));
    if (!node) return S_OK;
    CFolder* other = nullptr;
    const UINT reaction = node->OnOcxLink(link, &other);
    if (reaction == FolderFlags::LinkEnumerate) {
        EnumerateScopeChildren(node, node->m_scopeItem);
        if (m_console) m_console->SelectScopeItem(node->m_scopeItem);
    } else if (reaction == FolderFlags::LinkSelectNode) {
        if (other && m_console) m_console->SelectScopeItem(other->m_scopeItem);
    } else if (reaction == FolderFlags::LinkOpenSheet && m_sheetProvider) {
        CComPtr<IDataObject> data;
        if (SUCCEEDED(QueryDataObject(reinterpret_cast<MMC_COOKIE>(node), CCT_SCOPE, &data.p)) &&
            m_sheetProvider->FindPropertySheet(reinterpret_cast<MMC_COOKIE>(node), nullptr, data) == S_FALSE) {
            LPCWSTR name = nullptr;
            node->GetDisplayName(&name);
            if (SUCCEEDED(m_sheetProvider->CreatePropertySheet(name, TRUE, reinterpret_cast<MMC_COOKIE>(node), data, 0))) {
                HWND window = nullptr;
                if (m_console) m_console->GetMainWindow(&window);
                const HRESULT added =
                    m_sheetProvider->AddPrimaryPages(static_cast<IComponentData*>(this), TRUE, nullptr, TRUE);
                // The sheet gets the main window as its parent. If the pages failed or there is no
                // window, -1 discards the sheet instead of showing it.
                m_sheetProvider->Show(SUCCEEDED(added) && window ? reinterpret_cast<LONG_PTR>(window) : -1, 0);
            }
        }
    }
    return S_OK;
}
