// A small snap-in module for the console host's tests: a root with two folders, result rows in
// the first, menus, a toolbar, verbs, persistence, help, about and an automation object in the
// running object table. Built as its own shared library with the four Dll* exports.
#include "tests/platform/mmc/testsnapin/testsnapin.h"

#include "platform/com/atlmodule.h"
#include "platform/com/comptr.h"
#include "platform/com/runningobjecttable.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mmc/summaryview.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <dlfcn.h>
#include <memory>

// Default visibility lets dlsym find the function even if the library hides its symbols, and
// extern "C" keeps the name unmangled.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The record shared with the tests, which get its address from TestSnapinProbeGet. They read
// events from it and set options such as rowsPerFolder. It lives as long as the library is loaded,
// so a test resets it by assigning a new TestSnapinProbe.
TestSnapinProbe g_probe;

struct Node;
// A result row. The console gets its address as lParam and hands it back as the cookie, so a Row
// must stay where it is while it is listed. That is why folders hold rows by unique_ptr: the
// vector may grow without moving them.
struct Row {
    Node* owner = nullptr;
    long value = 0;
    // The console's id for the row, written each time MMCN_SHOW inserts it. It is needed to delete
    // the row.
    HRESULTITEM id = 0;
};
// A folder of the scope tree. Its address serves as the cookie, as with Row, while the root is
// known by cookie 0.
struct Node {
    std::wstring name;
    GUID type{};
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Row>> rows;
    // The console's id for the folder, set when it is inserted or expanded. Children are inserted
    // relative to it, so it must be known before they are.
    HSCOPEITEM item = 0;
    bool hasRows = false;
};

void Event(const std::wstring& e) { g_probe.events.push_back(e); }

// The registrar script for both classes. NoRemove keeps shared parent keys when the module is
// unregistered, and ForceRemove clears a key before writing it afresh. The snap-in's class id
// appears under CLSID and again under SnapIns, and the About value names the second class, so a
// changed id has to be changed in each place.
const char* kScript = R"(
HKCR
{
    NoRemove CLSID
    {
        ForceRemove {6d1c8a20-5b7e-4f43-9a61-0c2e7f3b9d11} = s 'Test Snap-in'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
        ForceRemove {6d1c8a21-5b7e-4f43-9a61-0c2e7f3b9d11} = s 'Test Snap-in About'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
HKLM
{
    NoRemove Software
    {
        NoRemove Microsoft
        {
            NoRemove MMC
            {
                NoRemove SnapIns
                {
                    ForceRemove {6d1c8a20-5b7e-4f43-9a61-0c2e7f3b9d11}
                    {
                        val NameString = s 'Test Snap-in'
                        val NodeType = s '{6d1c8a30-5b7e-4f43-9a61-0c2e7f3b9d11}'
                        val About = s '{6d1c8a21-5b7e-4f43-9a61-0c2e7f3b9d11}'
                        StandAlone
                        NodeTypes
                    }
                }
            }
        }
    }
}
)";

// The snap-in's own data object; recognised again by its type, never by an address in the data.
class CTestDataObject : public CComObjectRootEx<CComSingleThreadModel>, public IDataObject {
public:
    BEGIN_COM_MAP(CTestDataObject)
    COM_INTERFACE_ENTRY(IDataObject)
    END_COM_MAP()

    MMC_COOKIE cookie = 0;
    DATA_OBJECT_TYPES type = CCT_UNINITIALIZED;
    // Tells how to read the cookie: with true it is a Node address or 0 for the root, with false a
    // Row address or the multiple selection mark. Code must test it before casting.
    bool scope = true;
    // Filled for a multiple selection only: the rows selected at the moment the object was made.
    std::vector<MMC_COOKIE> selected;
    GUID nodeType{};

    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC*) override { return S_FALSE; }
    // Writes one of two formats into memory the caller has allocated: the node type, or the
    // preload flag. Other formats get DV_E_FORMATETC.
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium || medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
        const void* data = nullptr;
        size_t size = 0;
        // A nonzero value asks the console to send MMCN_PRELOAD, which the component data records
        // as an event.
        const DWORD preload = 1;
        // Registering the same name again returns the same number, so the format can be looked up
        // on each call without storing it.
        if (format->cfFormat == RegisterClipboardFormatW(CCF_NODETYPE)) {
            data = &nodeType;
            size = sizeof nodeType;
        } else if (format->cfFormat == RegisterClipboardFormatW(CCF_SNAPIN_PRELOADS)) {
            data = &preload;
            size = sizeof preload;
        } else {
            return DV_E_FORMATETC;
        }
        // The block belongs to the caller, so its size is checked before the copy. A node type
        // needs 16 bytes, and a smaller block is refused with nothing written.
        if (GlobalSize(medium->hGlobal) < size) return E_INVALIDARG;
        void* p = GlobalLock(medium->hGlobal);
        std::memcpy(p, data, size);
        GlobalUnlock(medium->hGlobal);
        return S_OK;
    }
};

// Turns a data object back into this module's own class, or null if it is something else; callers
// take null as not ours. The special values the console may pass are not real pointers, so they
// are sorted out before dynamic_cast, which would read through them.
CTestDataObject* Own(IDataObject* object)
{
    if (IS_SPECIAL_DATAOBJECT(object)) return nullptr;
    return dynamic_cast<CTestDataObject*>(object);
}

// Draws count cells of 16 by 16, each with a 14 by 12 block in one of three colours. The cell at i
// = 2 has its block at x = 34 - 1 = 33, y = 2. The rest stays transparent, and from the fourth
// cell on the colours repeat.
QPixmap Strip(int count)
{
    QPixmap p(16 * count, 16);
    p.fill(Qt::transparent);
    const QColor colours[] = {QColor(0x3d, 0x7e, 0xc8), QColor(0x5a, 0xa0, 0x3c), QColor(0xd0, 0x7a, 0x28)};
    for (int i = 0; i < count; ++i) {
        QPixmap one(14, 12);
        one.fill(colours[i % 3]);
        QPainter painter(&p);
        painter.drawPixmap(i * 16 + 1, 2, one);
    }
    return p;
}

// The automation object other processes reach through the running object table.
class CTestAutomation : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch, public IDBusDescription {
public:
    BEGIN_COM_MAP(CTestAutomation)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IDBusDescription)
    END_COM_MAP()
    HRESULT GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Looks at the first name alone. The id 3 given for IsAlive is the one Invoke accepts, so the
    // two have to change together.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override
    {
        if (QString::fromWCharArray(names[0]) == QStringLiteral("IsAlive")) {
            *ids = 3;
            return S_OK;
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != 3) return DISP_E_MEMBERNOTFOUND;
        // Recorded so that a test in this process can see that a call from outside arrived.
        Event(L"automation:IsAlive");
        VariantFromQVariant(QStringLiteral("alive"), result);
        return S_OK;
    }
    QString DBusInterfaceName() override { return QStringLiteral("org.quadrel.Test.Snapin"); }
    QString DBusIntrospection() override
    {
        // The interface name must equal DBusInterfaceName, and the method with its one string
        // result must match what GetIDsOfNames and Invoke offer.
        return QStringLiteral("<interface name=\"org.quadrel.Test.Snapin\"><method name=\"IsAlive\">"
                              "<arg type=\"s\" direction=\"out\"/></method></interface>");
    }
};

class CTestComponentData;

// A page whose Apply only tells the console, as the design's pages do.
class CTestPage : public CPropertyPage {
public:
    // A page is created with new and owns itself: its own address goes into lParam, and the
    // Release callback deletes it when the sheet lets the page go. Code that creates one must not
    // delete it after handing it over.
    CTestPage(LONG_PTR handle, LPARAM param, bool wizard = false) : m_handle(handle), m_param(param), m_wizard(wizard)
    {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.strTitle = L"General";
        m_psp.lParam = reinterpret_cast<LPARAM>(this);
        m_psp.pfnCallback = &Release;
    }
    BOOL OnSetActive() override
    {
        // The wizard has a single page, so it shows Finish at once. An ordinary page marks itself
        // modified, so that Apply has something to do without any input.
        if (m_wizard) GetSheet()->SetWizardButtons(PSWIZB_FINISH);
        else SetModified(TRUE);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        // The flag is false while the console is being told and true afterwards. The
        // MMCN_PROPERTY_CHANGE handlers read it and write :during-apply or :after-apply, which
        // shows whether the notification came inside OnApply or later.
        g_probe.pageApplyReturned = false;
        Event(L"apply:" + std::to_wstring(m_param));
        // Supplied by the test, and may be empty. It gets the handle the console gave to
        // CreatePropertyPages.
        if (g_probe.notify) g_probe.notify(m_handle, m_param);
        g_probe.pageApplyReturned = true;
        return TRUE;
    }
    // Called by the property sheet at stages of the page's life. Only the release message deletes
    // the page, and the count lets a test see that no page was leaked.
    static UINT Release(HWND, UINT message, PROPSHEETPAGE* psp)
    {
        if (message == PSPCB_RELEASE) {
            ++g_probe.pagesReleased;
            delete reinterpret_cast<CTestPage*>(psp->lParam);
        }
        // For the create message, 0 would keep the page from being created.
        return 1;
    }

private:
    BOOL OnWizardFinish() override
    {
        Event(L"wizard-finish");
        return TRUE;
    }

private:
    LONG_PTR m_handle;
    LPARAM m_param;
    bool m_wizard;
};

// The view: result rows, verbs, the toolbar, result menus and comparisons.
class CTestComponent : public CComObjectRootEx<CComSingleThreadModel>,
                       public IComponent,
                       public IExtendContextMenu,
                       public IExtendControlbar,
                       public IExtendPropertySheet,
                       public IResultDataCompareEx,
                       public IEventFromOCX {
public:
    BEGIN_COM_MAP(CTestComponent)
    COM_INTERFACE_ENTRY(IEventFromOCX)
    COM_INTERFACE_ENTRY(IComponent)
    COM_INTERFACE_ENTRY(IExtendContextMenu)
    COM_INTERFACE_ENTRY(IExtendPropertySheet)
    COM_INTERFACE_ENTRY(IExtendControlbar)
    COM_INTERFACE_ENTRY(IResultDataCompareEx)
    END_COM_MAP()

    CTestComponentData* owner = nullptr;
    CComPtr<IConsole2> console;
    CComPtr<IResultData> result;
    CComPtr<IHeaderCtrl> header;
    CComPtr<IConsoleVerb> verbs;
    CComPtr<IColumnData> columns;
    CComPtr<IControlbar> controlbar;
    CComPtr<IToolbar> toolbar;
    // Holds the last string given out by GetDisplayInfo, which returns a pointer into it. The next
    // request for a text overwrites it.
    std::wstring text;
    // A member because the toolbar is given its address and not a copy.
    QPixmap toolbarBitmap;

    // Takes the console's other interfaces from the one pointer passed in. Notify uses header,
    // result and verbs without testing them, so this has to run first.
    HRESULT Initialize(LPCONSOLE c) override
    {
        if (!c) return E_POINTER;
        c->QueryInterface(&console);
        console->QueryInterface(&result);
        console->QueryInterface(&header);
        console->QueryInterface(&columns);
        console->QueryConsoleVerb(&verbs);
        return S_OK;
    }
    HRESULT Notify(LPDATAOBJECT object, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override;
    // Lets go of the console's interfaces here instead of in the destructor: the console refers to
    // the view and the view to the console, and neither would be freed while both hold on.
    HRESULT Destroy(MMC_COOKIE) override
    {
        summary.Release();
        result.Release();
        header.Release();
        verbs.Release();
        columns.Release();
        console.Release();
        return S_OK;
    }
    HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* out) override;
    CComPtr<IDispatch> summary;
    // The node value is the address FillSummary passed along with the links, so a click on its
    // link under Groups is recorded as link:77:Groups.
    HRESULT OnLinkClicked(LONG_PTR node, LONG linkId) override
    {
        Event(L"link:" + std::to_wstring(linkId) + L":" + NodeOf(node)->name);
        return S_OK;
    }
    static void Call(IDispatch* d, DISPID id, VARIANT a, VARIANT b, VARIANT c)
    {
        // IDispatch takes its arguments in reverse: a, the first parameter, sits at index 2.
        VARIANT args[3] = {c, b, a}; // last first
        DISPPARAMS p{args, nullptr, 3, 0};
        d->Invoke(id, IID_IUnknown, 0, 0, &p, nullptr, nullptr, nullptr);
    }
    // Sends the summary control one block of rows and one link as raw memory, an address and a
    // size in bytes each. The structures and strings are locals, so the addresses are good only
    // during the two calls.
    void FillSummary(Node* node)
    {
        // Header and rows lie in one structure, so a single address and sizeof block cover them
        // together.
        struct Block {
            SummaryHeader header;
            SummaryRow rows[2];
        } block;
        CComBSTR title(node->name.c_str()), l1(L"Members"), t1(L"3"), l2(L"State"), t2(L"Active");
        block.header = {title, 1, 2};
        block.rows[0] = {1, l1, t1};
        block.rows[1] = {2, l2, t2};
        SummaryLink link;
        CComBSTR linkText(L"Open the first member");
        link.text = linkText;
        link.id = 77;
        VARIANT kind, ptr, size, nodeArg, lptr, lsize;
        kind.vt = size.vt = lsize.vt = VT_I4;
        kind.lVal = SUMMARY_KIND_ROWS;
        size.lVal = sizeof block;
        lsize.lVal = sizeof link;
        ptr.vt = lptr.vt = nodeArg.vt = VT_BYREF;
        ptr.byref = &block;
        lptr.byref = &link;
        nodeArg.byref = node;
        Call(summary, DISPID_SUMMARY_DATA, kind, ptr, size);
        Call(summary, DISPID_SUMMARY_LINKS, nodeArg, lptr, lsize);
    }
    // Chooses what fills the result pane. Groups gets the summary control, named by its class id
    // as a string; any other folder gets the standard list with multiple selection.
    HRESULT GetResultViewType(MMC_COOKIE cookie, LPOLESTR* viewType, long* options) override
    {
        if (NodeOf(cookie)->name == L"Groups") {
            // The string passes to the caller, who frees it, so it comes from CoTaskMemAlloc. The
            // extra character is the terminator, which the copy includes.
            const std::wstring id = GuidToString(CLSID_SummaryControl);
            *viewType = static_cast<LPOLESTR>(CoTaskMemAlloc((id.size() + 1) * sizeof(wchar_t)));
            std::copy(id.c_str(), id.c_str() + id.size() + 1, *viewType);
            *options = MMC_VIEW_OPTIONS_NOLISTVIEWS;
            return S_OK;
        }
        *viewType = nullptr;
        *options = MMC_VIEW_OPTIONS_MULTISELECT;
        // S_FALSE with a null view type means the console's own list view.
        return S_FALSE;
    }
    Node* NodeOf(MMC_COOKIE cookie);
    // Answers for items inserted with MMC_CALLBACK. bScopeItem says whether lParam is a Node or a
    // Row, and so which cast is right. A row of value 120 shows User 120 in column 0 and 120 in
    // the others.
    HRESULT GetDisplayInfo(RESULTDATAITEM* item) override
    {
        if (item->bScopeItem) {
            Node* node = NodeOf(item->lParam);
            if (item->mask & RDI_STR) text = item->nCol == 0 ? node->name : L"Folder";
            if (item->mask & RDI_IMAGE) item->nImage = 0;
        } else {
            auto* row = reinterpret_cast<Row*>(item->lParam);
            if (item->mask & RDI_STR) text = item->nCol == 0 ? L"User " + std::to_wstring(row->value) : std::to_wstring(row->value);
            if (item->mask & RDI_IMAGE) item->nImage = 1;
        }
        if (item->mask & RDI_STR) item->str = text.data();
        return S_OK;
    }
    // QueryDataObject makes a new object for each request, so two are compared by cookie and not
    // by address.
    HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) override
    {
        auto *x = Own(a), *y = Own(b);
        return x && y && x->cookie == y->cookie ? S_OK : S_FALSE;
    }

    HRESULT AddMenuItems(LPDATAOBJECT object, LPCONTEXTMENUCALLBACK callback, long* allowed) override;
    HRESULT Command(long command, LPDATAOBJECT object) override;

    // Receives the control bar, or null when it is taken away. The old toolbar and bar are
    // released first in both cases. A new bar gets a toolbar with two buttons for rows, a
    // separator and one for folders.
    HRESULT SetControlbar(LPCONTROLBAR bar) override
    {
        toolbar.Release();
        controlbar.Release();
        if (!bar) return S_OK;
        controlbar = bar;
        CComPtr<IUnknown> unk;
        // Passing this makes the view the receiver of the toolbar's ControlbarNotify calls.
        if (FAILED(bar->Create(TOOLBAR, this, &unk))) return E_FAIL;
        unk->QueryInterface(&toolbar);
        toolbarBitmap = Strip(3);
        toolbar->AddBitmap(3, &toolbarBitmap, 16, 16, RGB(255, 0, 255));
        // The tip texts are local arrays, so their addresses hold until AddButtons returns.
        wchar_t tipA[] = L"Item A", tipB[] = L"Item B", tipF[] = L"Folder";
        MMCBUTTON buttons[4];
        buttons[0] = {0, kBtnItemA, TBSTATE_ENABLED, TBSTYLE_BUTTON, nullptr, tipA};
        buttons[1] = {1, kBtnItemB, TBSTATE_ENABLED, TBSTYLE_BUTTON, nullptr, tipB};
        buttons[2] = {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, nullptr, nullptr};
        buttons[3] = {2, kBtnFolder, TBSTATE_ENABLED, TBSTYLE_BUTTON, nullptr, tipF};
        return toolbar->AddButtons(4, buttons);
    }
    HRESULT ControlbarNotify(MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override
    {
        if (!toolbar) return S_FALSE;
        if (event == MMCN_BTN_CLICK) {
            Event(L"button:" + std::to_wstring(param));
            return S_OK;
        }
        if (event != MMCN_SELECT) return S_FALSE;
        // The high word of arg says whether something was selected or deselected. A deselection
        // takes the toolbar off the bar, and the next selection attaches it again.
        if (!HIWORD(arg)) return controlbar->Detach(toolbar);
        controlbar->Attach(TOOLBAR, toolbar);
        CTestDataObject* own = Own(reinterpret_cast<IDataObject*>(param));
        const bool scope = LOWORD(arg) != 0;
        const bool multi = own && own->cookie == MMC_MULTI_SELECT_COOKIE;
        // The low word of arg tells folder from row. With a folder selected only the folder button
        // shows; with rows only Item A and Item B do, and Item B is disabled for a multiple
        // selection.
        toolbar->SetButtonState(kBtnItemA, HIDDEN, scope);
        toolbar->SetButtonState(kBtnItemB, HIDDEN, scope);
        toolbar->SetButtonState(kBtnItemB, ENABLED, !multi);
        toolbar->SetButtonState(kBtnFolder, HIDDEN, !scope);
        return S_OK;
    }

    // Serves two requests. A scope object comes from the New command and gets the wizard page; a
    // single row gets an ordinary page carrying the row's value. The scope test has to come first,
    // because the cookie of a scope object is not a Row address.
    HRESULT CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT object) override
    {
        CTestDataObject* own = Own(object);
        if (own && own->scope) {
            // The wizard of the New command.
            auto* page = new CTestPage(handle, 0, true);
            return callback->AddPage(CreatePropertySheetPage(&page->m_psp, page));
        }
        // The multiple selection cookie is a mark and not an address, so it must be turned away
        // before the cast below.
        if (!own || own->cookie == MMC_MULTI_SELECT_COOKIE) return S_FALSE;
        auto* page = new CTestPage(handle, reinterpret_cast<Row*>(own->cookie)->value);
        return callback->AddPage(CreatePropertySheetPage(&page->m_psp, page));
    }
    // S_OK for a single result row. Folders and multiple selections have no property pages to
    // offer.
    HRESULT QueryPagesFor(LPDATAOBJECT object) override
    {
        CTestDataObject* own = Own(object);
        return own && !own->scope && own->cookie != MMC_MULTI_SELECT_COOKIE ? S_OK : S_FALSE;
    }

    HRESULT Compare(RDCOMPARE* compare, int* out) override
    {
        // The flag tells whether the cookies are nodes or rows. Nodes are compared by name.
        if (compare->prdch1->dwFlags & RDCI_ScopeItem) {
            auto *a = reinterpret_cast<Node*>(compare->prdch1->cookie), *b = reinterpret_cast<Node*>(compare->prdch2->cookie);
            *out = a->name.compare(b->name);
            return S_OK;
        }
        // Rows are compared by number whichever column was clicked, so User 9 comes before User
        // 10, which a comparison of the texts would turn round.
        const long a = reinterpret_cast<Row*>(compare->prdch1->cookie)->value;
        const long b = reinterpret_cast<Row*>(compare->prdch2->cookie)->value;
        *out = a < b ? -1 : a > b ? 1 : 0;
        return S_OK;
    }
};

class CTestComponentData : public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<CTestComponentData, &CLSID_TestSnapin>,
                           public IComponentData,
                           public IExtendContextMenu,
                           public IPersistStream,
                           public ISnapinHelp {
public:
    // Number 1 is the script that the loader in SetUpModule answers with kScript.
    DECLARE_REGISTRY_RESOURCEID(1)
    BEGIN_COM_MAP(CTestComponentData)
    COM_INTERFACE_ENTRY(IComponentData)
    COM_INTERFACE_ENTRY(IExtendContextMenu)
    COM_INTERFACE_ENTRY(IPersistStream)
    COM_INTERFACE_ENTRY(ISnapinHelp)
    END_COM_MAP()

    CTestComponentData()
    {
        root.name = L"Test Root";
        root.type = kTestRootType;
    }

    Node root;
    CComPtr<IConsole2> console;
    CComPtr<IConsoleNameSpace2> nameSpace;
    std::wstring text;
    DWORD rotCookie = 0;
    // Counts the folders added by command, so each gets a new name: Added 1, Added 2 and so on.
    int added = 0;
    // A member because the image list is given its address.
    QPixmap scopeStrip;

    // The console creates the root item itself, so it comes with cookie 0 instead of an address.
    Node* NodeOf(MMC_COOKIE cookie) { return cookie ? reinterpret_cast<Node*>(cookie) : &root; }

    // Connects the snap-in to the console, supplies the folder icons and publishes the automation
    // object in the running object table.
    HRESULT Initialize(LPUNKNOWN unknown) override
    {
        if (!unknown) return E_POINTER;
        unknown->QueryInterface(&console);
        unknown->QueryInterface(&nameSpace);
        CComPtr<IImageList> images;
        if (console && SUCCEEDED(console->QueryScopeImageList(&images))) {
            scopeStrip = Strip(3);
            images->ImageListSetStrip(reinterpret_cast<LONG_PTR*>(&scopeStrip), reinterpret_cast<LONG_PTR*>(&scopeStrip), 0, RGB(0, 255, 0));
        }
        CComPtr<IRunningObjectTable> rot;
        GetRunningObjectTable(0, &rot);
        CComPtr<IMoniker> name;
        // The name joins the class id and the process id, so several running consoles can be told
        // apart.
        const QString item = QStringLiteral("!%1:%2").arg(QString::fromStdWString(GuidToString(CLSID_TestSnapin))).arg(QCoreApplication::applicationPid());
        CreateItemMoniker(L"", item.toStdWString().c_str(), &name);
        CComPtr<IDispatch> automation;
        CreateComInstance<CTestAutomation>(QUUIDOF(IDispatch), reinterpret_cast<void**>(&automation));
        // With this flag the table holds its own reference, so the object outlives the local
        // pointer. Destroy needs rotCookie to end the registration.
        return rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, automation, name, &rotCookie);
    }
    HRESULT CreateComponent(LPCOMPONENT* out) override
    {
        CComObject<CTestComponent>* view = nullptr;
        CComObject<CTestComponent>::CreateInstance(&view);
        // The view finds its nodes through owner, so it is set before the caller gets the
        // interface.
        view->owner = this;
        return view->QueryInterface(QUUIDOF(IComponent), reinterpret_cast<void**>(out));
    }
    HRESULT Notify(LPDATAOBJECT object, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param) override
    {
        CTestDataObject* own = Own(object);
        switch (event) {
        case MMCN_PRELOAD:
            Event(L"preload");
            return S_OK;
        case MMCN_EXPAND: {
            if (!own || !arg) return S_FALSE;
            Node* node = NodeOf(own->cookie);
            // param is the console's id for the expanded folder. For the root this is where the
            // snap-in learns it, and InsertScope below depends on it.
            node->item = static_cast<HSCOPEITEM>(param);
            g_probe.expanded.push_back(node->name);
            // Folders are made when their parent is first expanded: Users and Groups under the
            // root, Sales under Groups. The test for empty keeps a further expansion from making
            // them twice.
            if (node == &root && root.children.empty()) {
                AddChild(&root, L"Users", true, 0);
                AddChild(&root, L"Groups", false, 1);
            } else if (node->name == L"Groups" && node->children.empty()) {
                AddChild(node, L"Sales", false, 0);
            }
            for (auto& child : node->children) InsertScope(node, child.get(), SDI_PARENT, 0);
            return S_OK;
        }
        case MMCN_PROPERTY_CHANGE:
            Event(L"property-change:" + std::to_wstring(param) + (g_probe.pageApplyReturned ? L":after-apply" : L":during-apply"));
            return S_OK;
        case MMCN_DELETE:
            Event(L"scope-delete");
            // Recorded but not carried out: the folder stays.
            return S_FALSE;
        default:
            return S_FALSE;
        }
    }
    // Adds a folder to the snap-in's own tree only; InsertScope shows it in the console. The
    // position is limited to the number of children, so at = 1 in a list of one appends. The
    // returned pointer stays good when the vector grows, since it owns the nodes through
    // unique_ptr.
    Node* AddChild(Node* parent, const std::wstring& name, bool rows, int at)
    {
        auto node = std::make_unique<Node>();
        node->name = name;
        node->type = rows ? kTestFolderType : kTestLeafType;
        node->parent = parent;
        node->hasRows = rows;
        Node* raw = node.get();
        parent->children.insert(parent->children.begin() + std::min<size_t>(at, parent->children.size()), std::move(node));
        return raw;
    }
    // Inserts a folder into the console's tree. The where flag says how relativeID is to be read;
    // without a relative item it is the parent, whose item id must already be known.
    HRESULT InsertScope(Node* parent, Node* node, DWORD where, HSCOPEITEM relative)
    {
        SCOPEDATAITEM sdi;
        sdi.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM | SDI_CHILDREN | where;
        // The name is not stored with the item: the console asks GetDisplayInfo for it.
        sdi.displayname = MMC_CALLBACK;
        sdi.nImage = sdi.nOpenImage = node->hasRows ? 1 : 2;
        sdi.lParam = reinterpret_cast<LPARAM>(node);
        // Groups alone announces children, since Sales is made only when Groups is expanded.
        sdi.cChildren = node->name == L"Groups" ? 1 : 0;
        sdi.relativeID = relative ? relative : parent->item;
        const HRESULT hr = nameSpace->InsertItem(&sdi);
        // InsertItem writes the new id into the structure. It is kept for deleting the folder and
        // for inserting children below it.
        node->item = sdi.ID;
        return hr;
    }
    HRESULT Destroy() override
    {
        CComPtr<IRunningObjectTable> rot;
        GetRunningObjectTable(0, &rot);
        // The running object table holds a reference of its own, so without Revoke the automation
        // object would stay alive and reachable. A cookie of 0 means nothing is registered.
        if (rotCookie) rot->Revoke(rotCookie);
        rotCookie = 0;
        nameSpace.Release();
        console.Release();
        return S_OK;
    }
    // Makes a data object for a folder. scope = true marks its cookie as a Node, unlike the view's
    // own version of this method.
    HRESULT QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* out) override
    {
        CComObject<CTestDataObject>* object = nullptr;
        CComObject<CTestDataObject>::CreateInstance(&object);
        object->cookie = cookie;
        object->type = type;
        object->scope = true;
        object->nodeType = NodeOf(cookie)->type;
        return object->QueryInterface(QUUIDOF(IDataObject), reinterpret_cast<void**>(out));
    }
    HRESULT GetDisplayInfo(SCOPEDATAITEM* item) override
    {
        text = NodeOf(item->lParam)->name;
        // Points into the text member, which the next call overwrites.
        item->displayname = text.data();
        return S_OK;
    }
    HRESULT CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b) override
    {
        auto *x = Own(a), *y = Own(b);
        return x && y && x->cookie == y->cookie ? S_OK : S_FALSE;
    }

    HRESULT AddMenuItems(LPDATAOBJECT object, LPCONTEXTMENUCALLBACK callback, long* allowed) override
    {
        // The one test for the top insertion point decides about all items, the task item
        // included.
        if (!Own(object) || !(*allowed & CCM_INSERTIONALLOWED_TOP)) return S_OK;
        struct Item {
            const wchar_t* text;
            long command;
            long point;
            long flags;
        };
        const Item items[] = {{L"Add First Child", kCmdAddFirst, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0},
                              {L"Delete First Child", kCmdDeleteFirst, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0},
                              {L"Reverse Children", kCmdReverseChildren, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0},
                              {L"Clear Children", kCmdClearChildren, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0},
                              {L"Make Dirty", kCmdMakeDirty, CCM_INSERTIONPOINTID_PRIMARY_TASK, 0}};
        for (const Item& i : items) {
            CONTEXTMENUITEM m;
            // Both strings are made anew for each item and last until AddItem has returned.
            std::wstring name = i.text, status = std::wstring(L"Runs ") + i.text;
            m.strName = name.data();
            m.strStatusBarText = status.data();
            m.lCommandID = i.command;
            m.lInsertionPointID = i.point;
            m.fFlags = i.flags;
            const HRESULT hr = callback->AddItem(&m);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    HRESULT Command(long command, LPDATAOBJECT object) override
    {
        CTestDataObject* own = Own(object);
        if (!own) return S_OK;
        Event(L"scope-command:" + std::to_wstring(command));
        Node* node = NodeOf(own->cookie);
        switch (command) {
        case kCmdAddFirst: {
            // Position 0 here and SDI_FIRST below put the folder first in both trees, so their
            // orders agree.
            Node* child = AddChild(node, L"Added " + std::to_wstring(++added), false, 0);
            return InsertScope(node, child, SDI_FIRST, 0);
        }
        case kCmdDeleteFirst:
            if (node->children.empty()) return S_OK;
            // The console's item goes first: its id is read from the child, and its lParam points
            // at the child that the erase destroys.
            nameSpace->DeleteItem(node->children.front()->item, TRUE);
            node->children.erase(node->children.begin());
            return S_OK;
        case kCmdReverseChildren:
            // Children leave the tree (the node stays) and come back in the new order.
            nameSpace->DeleteItem(node->item, FALSE);
            // Each child gets a new id as it is inserted again, which InsertScope stores in the
            // node.
            std::reverse(node->children.begin(), node->children.end());
            for (auto& child : node->children) InsertScope(node, child.get(), SDI_PARENT, 0);
            return S_OK;
        case kCmdClearChildren:
            // FALSE removes the items below the node but leaves the node itself. Only then may the
            // children they point to be destroyed.
            nameSpace->DeleteItem(node->item, FALSE);
            node->children.clear();
            return S_OK;
        case kCmdMakeDirty:
            // Gives the console something to save: IsDirty now says yes, and Save writes the word
            // changed.
            g_probe.dirty = true;
            g_probe.state = "changed";
            return S_OK;
        default:
            return S_OK;
        }
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (clsid) *clsid = CLSID_TestSnapin;
        return S_OK;
    }
    // S_OK means there are changes to save and S_FALSE means none.
    HRESULT IsDirty() override { return g_probe.dirty ? S_OK : S_FALSE; }
    // Takes back the state that Save wrote, up to 256 bytes, the size GetSizeMax reports. The
    // length comes from read, so the data needs no terminator.
    HRESULT Load(IStream* stream) override
    {
        char buffer[256];
        ULONG read = 0;
        stream->Read(buffer, sizeof buffer, &read);
        g_probe.state.assign(buffer, read);
        g_probe.dirty = false;
        return S_OK;
    }
    HRESULT Save(IStream* stream, BOOL clearDirty) override
    {
        ULONG written = 0;
        const HRESULT hr = stream->Write(g_probe.state.data(), static_cast<ULONG>(g_probe.state.size()), &written);
        // A failed write, or one that asks not to clear the mark, leaves the snap-in dirty, so the
        // change is still offered for saving.
        if (SUCCEEDED(hr) && clearDirty) g_probe.dirty = false;
        return hr;
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        size->QuadPart = 256;
        return S_OK;
    }
    HRESULT GetHelpTopic(LPOLESTR* file) override
    {
        // The path is handed over in memory from CoTaskMemAlloc, terminator included, for the
        // caller to free.
        const std::wstring path = L"/nonexistent/test.chm";
        *file = static_cast<LPOLESTR>(CoTaskMemAlloc((path.size() + 1) * sizeof(wchar_t)));
        std::copy(path.c_str(), path.c_str() + path.size() + 1, *file);
        return S_OK;
    }
};

// Defined here because CTestComponentData is only declared, not yet complete, where the view's
// class stands.
Node* CTestComponent::NodeOf(MMC_COOKIE cookie) { return owner->NodeOf(cookie); }

// Makes a data object for the result pane. scope = false marks the cookie as a Row or as the
// multiple selection mark.
HRESULT CTestComponent::QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* out)
{
    CComObject<CTestDataObject>* object = nullptr;
    CComObject<CTestDataObject>::CreateInstance(&object);
    object->cookie = cookie;
    object->type = type;
    object->scope = false;
    object->nodeType = kTestLeafType;
    if (cookie == MMC_MULTI_SELECT_COOKIE) {
        RESULTDATAITEM item;
        // -1 starts the search before the first row. GetNextItem updates the same structure, so
        // each call goes on from the row found last, and the loop collects the lParam of every
        // selected row.
        item.nIndex = -1;
        item.nState = LVIS_SELECTED;
        while (result->GetNextItem(&item) == S_OK) object->selected.push_back(item.lParam);
    }
    return object->QueryInterface(QUUIDOF(IDataObject), reinterpret_cast<void**>(out));
}

HRESULT CTestComponent::Notify(LPDATAOBJECT object, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param)
{
    CTestDataObject* own = Own(object);
    switch (event) {
    case MMCN_ADD_IMAGES: {
        // Static, so that the address given to the image list stays good after this call and the
        // strip is drawn once.
        static QPixmap strip = Strip(3);
        return reinterpret_cast<IImageList*>(arg)->ImageListSetStrip(reinterpret_cast<LONG_PTR*>(&strip), reinterpret_cast<LONG_PTR*>(&strip), 0, 0);
    }
    case MMCN_INITOCX: {
        auto* unknown = reinterpret_cast<IUnknown*>(param);
        // A set summary pointer means this view is already connected, so the sink isn't registered
        // a second time.
        if (!unknown || summary) return S_OK;
        unknown->QueryInterface(DIID_SummaryControl, reinterpret_cast<void**>(&summary));
        VARIANT sink, zero;
        sink.vt = VT_UNKNOWN;
        // The cast picks the one base through which OnLinkClicked is called; the class has several
        // COM bases, each with its own IUnknown.
        sink.punkVal = static_cast<IEventFromOCX*>(this);
        zero.vt = VT_I4;
        // Last argument first again: the sink is the first parameter of the connect call.
        VARIANT args[2] = {zero, sink};
        DISPPARAMS p{args, nullptr, 2, 0};
        summary->Invoke(DISPID_SUMMARY_CONNECT, IID_IUnknown, 0, 0, &p, nullptr, nullptr, nullptr);
        Event(L"initocx");
        return S_OK;
    }
    case MMCN_SHOW: {
        if (!own) return S_FALSE;
        Node* node = owner->NodeOf(own->cookie);
        // Groups shows the summary control and not a list, so it gets its data here and no columns
        // or rows.
        if (arg && summary && node->name == L"Groups") {
            FillSummary(node);
            return S_OK;
        }
        if (!arg) {
            // Hiding: the design reads the widths the console kept for the node type.
            SColumnSetIDGuid id;
            id.id = node->type;
            MMC_COLUMN_SET_DATA* data = nullptr;
            if (columns && SUCCEEDED(columns->GetColumnConfigData(id.get(), &data)) && data) {
                std::wstring widths;
                // Joins the widths with commas: 150 and 90 become hide-columns:150,90.
                for (int i = 0; i < data->nNumCols; ++i) widths += (i ? L"," : L"") + std::to_wstring(data->pColData[i].nWidth);
                Event(L"hide-columns:" + widths);
                // GetColumnConfigData allocated the block, and the caller has to free it.
                CoTaskMemFree(data);
            }
            return S_OK;
        }
        header->InsertColumn(0, L"Name", LVCFMT_MMC_LEFT, g_probe.nameColumnWidth);
        header->InsertColumn(1, L"Number", LVCFMT_MMC_LEFT, 90);
        if (!node->hasRows) return S_OK;
        // Rows are made at the first showing and kept, so deleted ones stay away when the folder
        // is shown again. A folder with no rows left gets a fresh set.
        if (node->rows.empty()) {
            const int n = g_probe.rowsPerFolder;
            node->rows.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                auto row = std::make_unique<Row>();
                row->owner = node;
                // A shuffled order, so that sorting has work to do.
                row->value = static_cast<long>((static_cast<long long>(i) * 7919) % n) + 1;
                node->rows.push_back(std::move(row));
            }
        }
        for (auto& row : node->rows) {
            RESULTDATAITEM item;
            item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
            item.str = MMC_CALLBACK;
            item.nImage = 1;
            item.lParam = reinterpret_cast<LPARAM>(row.get());
            result->InsertItem(&item);
            // The id is new at each showing, so the stored one has to be replaced, or a delete
            // would name the wrong item.
            row->id = item.itemID;
        }
        return S_OK;
    }
    case MMCN_SELECT: {
        // The high word is 0 for a deselection, which needs no verbs.
        if (!HIWORD(arg) || !own) return S_OK;
        // Tested first, because the multiple selection cookie stands for no single item. It allows
        // deleting but has no default verb.
        if (own->cookie == MMC_MULTI_SELECT_COOKIE) {
            verbs->SetVerbState(MMC_VERB_DELETE, ENABLED, TRUE);
            verbs->SetDefaultVerb(MMC_VERB_NONE);
        } else if (LOWORD(arg)) {
            verbs->SetVerbState(MMC_VERB_REFRESH, ENABLED, TRUE);
            // The root has cookie 0 and can't be deleted.
            verbs->SetVerbState(MMC_VERB_DELETE, ENABLED, own->cookie != 0);
            verbs->SetDefaultVerb(MMC_VERB_OPEN);
        } else {
            verbs->SetVerbState(MMC_VERB_DELETE, ENABLED, TRUE);
            verbs->SetVerbState(MMC_VERB_PROPERTIES, ENABLED, TRUE);
            verbs->SetVerbState(MMC_VERB_REFRESH, ENABLED, TRUE);
            verbs->SetDefaultVerb(MMC_VERB_PROPERTIES);
        }
        return S_OK;
    }
    case MMCN_DELETE: {
        if (!own || own->scope) return S_FALSE;
        // One row and many go through the same loop: a single cookie becomes a list of one.
        std::vector<MMC_COOKIE> cookies = own->cookie == MMC_MULTI_SELECT_COOKIE ? own->selected : std::vector<MMC_COOKIE>{own->cookie};
        g_probe.lastDeleted.clear();
        for (MMC_COOKIE c : cookies) {
            auto* row = reinterpret_cast<Row*>(c);
            g_probe.lastDeleted.push_back(row->value);
            // The order matters: value and id are read from the row, and the erase below destroys
            // it. After that the pointer is dead.
            result->DeleteItem(row->id, 0);
            auto& rows = row->owner->rows;
            rows.erase(std::find_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; }));
        }
        Event(L"delete:" + std::to_wstring(cookies.size()));
        return S_OK;
    }
    case MMCN_REFRESH:
        Event(L"refresh");
        return S_OK;
    case MMCN_DBLCLICK:
        Event(L"dblclick");
        // S_FALSE leaves the double click to the console, which then runs the default verb set at
        // selection.
        return S_FALSE;
    case MMCN_VIEW_CHANGE:
        Event(L"view-change:" + std::to_wstring(param));
        return S_OK;
    case MMCN_PROPERTY_CHANGE:
        Event(L"property-change:" + std::to_wstring(param) + (g_probe.pageApplyReturned ? L":after-apply" : L":during-apply"));
        return S_OK;
    case MMCN_COLUMN_CLICK:
        return S_OK;
    default:
        return S_FALSE;
    }
}

HRESULT CTestComponent::AddMenuItems(LPDATAOBJECT object, LPCONTEXTMENUCALLBACK callback, long* allowed)
{
    if (!Own(object)) return S_OK;
    struct Item {
        const wchar_t* text;
        long command;
        long point;
        long flags;
        long allow;
    };
    // Inner has the command id of More as its insertion point, which places it in that submenu, so
    // More has to come before it. The last column is the permission each item needs.
    const Item items[] = {
        {L"Reset", kCmdReset, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0, CCM_INSERTIONALLOWED_TOP},
        {L"Disabled", kCmdGrayed, CCM_INSERTIONPOINTID_PRIMARY_TOP, MF_GRAYED, CCM_INSERTIONALLOWED_TOP},
        {L"Checked", kCmdChecked, CCM_INSERTIONPOINTID_PRIMARY_TOP, MF_CHECKED, CCM_INSERTIONALLOWED_TOP},
        {L"More", kCmdMore, CCM_INSERTIONPOINTID_PRIMARY_TOP, MF_POPUP, CCM_INSERTIONALLOWED_TOP},
        {L"Inner", kCmdInner, kCmdMore, 0, CCM_INSERTIONALLOWED_TOP},
        {L"Task One", kCmdTask, CCM_INSERTIONPOINTID_PRIMARY_TASK, 0, CCM_INSERTIONALLOWED_TASK},
        {L"New Thing", kCmdNew, CCM_INSERTIONPOINTID_PRIMARY_NEW, 0, CCM_INSERTIONALLOWED_NEW},
        {L"Custom View", kCmdCustomView, CCM_INSERTIONPOINTID_PRIMARY_VIEW, MF_CHECKED | MF_RADIOCHECK, CCM_INSERTIONALLOWED_VIEW},
    };
    for (const Item& i : items) {
        // The console says in allowed which parts of the menu may be extended. An item whose part
        // is closed is left out without an error.
        if (!(*allowed & i.allow)) continue;
        CONTEXTMENUITEM m;
        std::wstring name = i.text, status = std::wstring(L"Runs ") + i.text;
        m.strName = name.data();
        m.strStatusBarText = status.data();
        m.lCommandID = i.command;
        m.lInsertionPointID = i.point;
        m.fFlags = i.flags;
        const HRESULT hr = callback->AddItem(&m);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Records the command with the kind of selection. The New command also runs a wizard and records
// how it ended.
HRESULT CTestComponent::Command(long command, LPDATAOBJECT object)
{
    CTestDataObject* own = Own(object);
    if (!own) return S_OK;
    Event(L"command:" + std::to_wstring(command) + L":" + (own->cookie == MMC_MULTI_SELECT_COOKIE ? L"multi" : L"single"));
    if (command == kCmdNew) {
        // A wizard, run by the console's property sheet provider.
        CComQIPtr<IPropertySheetProvider> provider(static_cast<IUnknown*>(console.p));
        CComPtr<IDataObject> scope;
        // Cookie 0 with a scope object is what makes CreatePropertyPages supply the wizard page
        // instead of a row's page.
        owner->QueryDataObject(0, CCT_SCOPE, &scope);
        // FALSE asks for a wizard; TRUE would ask for an ordinary property sheet.
        provider->CreatePropertySheet(L"New Thing", FALSE, 0, scope, 0);
        provider->AddPrimaryPages(static_cast<IComponent*>(this), TRUE, nullptr, TRUE);
        const HRESULT hr = provider->Show(0, 0);
        // Show has returned by now, so this event comes after the page's wizard-finish.
        Event(hr == S_OK ? L"wizard:finished" : L"wizard:cancelled");
    }
    return S_OK;
}

class CTestAbout : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CTestAbout, &CLSID_TestSnapinAbout>,
                   public ISnapinAbout {
public:
    DECLARE_REGISTRY_RESOURCEID(0)
    BEGIN_COM_MAP(CTestAbout)
    COM_INTERFACE_ENTRY(ISnapinAbout)
    END_COM_MAP()
    static HRESULT Text(const wchar_t* text, LPOLESTR* out)
    {
        // Counts the terminator, so the copy is a complete string. The caller frees it.
        const size_t n = std::wcslen(text) + 1;
        *out = static_cast<LPOLESTR>(CoTaskMemAlloc(n * sizeof(wchar_t)));
        std::copy(text, text + n, *out);
        return S_OK;
    }
    HRESULT GetSnapinDescription(LPOLESTR* out) override { return Text(L"A snap-in for testing the console.", out); }
    HRESULT GetProvider(LPOLESTR* out) override { return Text(L"Quadrel", out); }
    HRESULT GetSnapinVersion(LPOLESTR* out) override { return Text(L"1.0", out); }
    HRESULT GetSnapinImage(HICON* icon) override
    {
        *icon = nullptr;
        return S_FALSE;
    }
    HRESULT GetStaticFolderImage(HBITMAP* small, HBITMAP* open, HBITMAP* large, COLORREF* mask) override
    {
        // Each bitmap is a new object that passes to the caller. A null pointer means that size
        // isn't wanted. The large one is the 16 pixel picture scaled to 32.
        if (small) *small = new QPixmap(Strip(1));
        if (open) *open = new QPixmap(Strip(1));
        if (large) *large = new QPixmap(Strip(1).scaled(32, 32));
        if (mask) *mask = RGB(0, 255, 0);
        return S_OK;
    }
};

// Enters the two classes in the module's table, where GetClassObject looks for them by class id.
OBJECT_ENTRY_AUTO(CLSID_TestSnapin, CTestComponentData)
OBJECT_ENTRY_AUTO(CLSID_TestSnapinAbout, CTestAbout)

void SetUpModule()
{
    Dl_info info{};
    // Asks for the file that contains this function, which is the shared library and not the
    // program that loaded it. That path is what gets registered as the server.
    dladdr(reinterpret_cast<void*>(&SetUpModule), &info);
    CAtlModule::Instance().SetModulePath(QString::fromLocal8Bit(info.dli_fname));
    CAtlModule::Instance().SetScriptLoader([](UINT id, QString* script) {
        // Returning false reports that there is no such script; 1 is the number the snap-in class
        // declares.
        if (id != 1) return false;
        *script = QString::fromUtf8(kScript);
        return true;
    });
}
} // namespace

TEST_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return CAtlModule::Instance().GetClassObject(clsid, iid, object);
}
TEST_EXPORT HRESULT DllCanUnloadNow() { return CAtlModule::Instance().DllCanUnloadNow(); }
TEST_EXPORT HRESULT DllRegisterServer()
{
    // The path and the script loader have to be in place before the module reads its script. Both
    // registration exports set them, so they work in either order.
    SetUpModule();
    return CAtlModule::Instance().RegisterServer();
}
TEST_EXPORT HRESULT DllUnregisterServer()
{
    SetUpModule();
    return CAtlModule::Instance().UnregisterServer();
}
// Not one of the COM exports: tests look it up by name with dlsym to reach the probe inside the
// library.
TEST_EXPORT TestSnapinProbe* TestSnapinProbeGet() { return &g_probe; }
