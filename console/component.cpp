/*
 * Serves one view of an MMC console: it fills the result list, menus, toolbar, property pages and
 * status bar from the folder nodes. Cookies are raw pointers to a CFolder or a FolderResultRecord,
 * so entry points resolve them through FindFolder, FindRecord or FindNodeAndItem and give up
 * quietly when that fails; requests about nodes go on to the owning CComponentData. Bind has to
 * come before Initialize for the interfaces to be shared with the owner. Notify then dispatches
 * the console's events, and nodes answer with FolderFlags bits that say what to change in the
 * list. UpdateView is the central reload, and m_shownScopeItem, m_shownCookie and m_rootShown
 * remember what is on display.
 */
#include "console/component.h"
#include "console/gonewatch.h"

#include "console/componentdata.h"
#include "console/coreids.h"
#include "console/dataobject.h"
#include "console/folder.h"
#include "console/quadreloptions.h"
#include "console/refreshworker.h"
#include "console/snapinrootstate.h"
#include "console/util/helptopics.h"
#include "console/util/stringhelpers.h"
#include "console/windowhelpers.h"
#include "platform/mmc/imagestrips.h"
#include "platform/res/resourcelibrary.h"
#include "platform/win/module.h"

#include <QCoreApplication>
#include <algorithm>
#include <QHash>
#include <cstring>

namespace {
constexpr COLORREF kImageMask = 0x00FF00;
constexpr COLORREF kToolbarMask = RGB(0, 128, 128);
// The table's buttons use the image indexes 0 to 27, so the strip and the table have to grow
// together.
constexpr int kToolbarImages = 28;
constexpr int kToolbarImageSize = 16;
// For a longer text SetStatusProgress returns without touching the status bar.
constexpr int kMaxProgressText = 57;
// Lies outside 0 to 100 on purpose: SetStatusProgress takes it as the order to clear the progress
// instead of as a percentage.
constexpr int kProgressCleared = 0xFFFF;
constexpr wchar_t kUnknownColumn[] = L"Error: Unknown Column.";
constexpr char kSummaryControl[] = "{f8e553b6-4c00-11d3-80bc-00105a653379}";
// The item value that stands for several selected rows. Nodes receive it in GetResultVerbs and
// GetToolbarState, so a record must not use it as its own value; 0 is likewise taken, for the node
// itself.
constexpr int kMultiSelectItem = -2;


// Without a current library the pixmap is null and measures 0 by 0, which MMCN_ADD_IMAGES counts
// as no images.
QPixmap LoadBitmap(UINT id)
{
    CResourceLibrary* lib = CResourceLibrary::Current();
    return lib ? lib->LoadBitmap(id) : QPixmap();
}
} // namespace

// ---- tables ----

const std::array<CComponent::ToolbarRow, CComponent::kToolbarRows>& CComponent::ToolbarTable()
{
    // The order of the rows is a contract: the buttons, separators left out, match the bits of a
    // node's toolbar state from the lowest up. Moving a button here changes which bit shows it.
    // Rows of kind 0 send their command to the root, the others to the selected object; see
    // ControlbarNotify.
    static const std::array<ToolbarRow, kToolbarRows> table = {{
        {false, 0, 10, 0, 1120},    {false, 1, 8160, 1, 1121},  {false, 2, 9285, 1, 1122},
        {false, 3, 811, 1, 1123},   {false, 4, 8154, 1, 1124},  {false, 5, 828, 1, 1125},
        {false, 6, 773, 1, 1126},   {false, 7, 9168, 1, 1132},  {false, 8, 9287, 1, 1134},
        {false, 9, 9289, 1, 1135},  {false, 10, 998, 1, 1129},  {false, 11, 9701, 1, 1127},
        {false, 12, 8215, 1, 1128}, {false, 13, 9733, 1, 1130}, {false, 14, 9912, 1, 1131},
        {false, 15, 1206, 1, 1210}, {true, 0, 0, 1, 0},         {false, 16, 8253, 1, 1136},
        {true, 0, 0, 1, 0},         {false, 17, 8838, 1, 1140}, {false, 18, 8840, 1, 1141},
        {false, 19, 8844, 1, 1142}, {false, 20, 8895, 1, 1143}, {false, 21, 8842, 1, 1144},
        {false, 22, 8846, 1, 1145}, {false, 23, 1289, 1, 1323}, {false, 24, 8848, 1, 1146},
        {false, 25, 8915, 1, 1147}, {false, 26, 8955, 1, 1148}, {false, 27, 8475, 0, 1139},
    }};
    return table;
}

// Deals the bits of `state` out to the button rows, lowest bit first. A separator uses up no bit,
// so bit 15 belongs to row 15, but bit 16 to row 17, behind the separator in row 16.
std::array<bool, CComponent::kToolbarRows> CComponent::ToolbarVisibility(DWORD state)
{
    std::array<bool, kToolbarRows> shown{};
    bool buttonSinceSeparator = true; // the first separator is shown
    for (int i = 0; i < kToolbarRows; ++i) {
        const ToolbarRow& row = ToolbarTable()[static_cast<size_t>(i)];
        if (row.separator) {
            // A separator is shown only if a button was shown since the separator row before it,
            // so two never stand side by side. With bits 0 and 17 set, row 16 is shown, the button
            // in row 17 is off, and the separator in row 18 is therefore hidden.
            shown[static_cast<size_t>(i)] = buttonSinceSeparator;
            buttonSinceSeparator = false;
            continue;
        }
        shown[static_cast<size_t>(i)] = (state & 1) != 0;
        if (state & 1) buttonSinceSeparator = true;
        state >>= 1;
    }
    return shown;
}

// Each verb is switched as a pair, enabled and visible or disabled and hidden, so what the verbs
// showed for the previous selection does not linger.
void CComponent::ApplyVerbs(IConsoleVerb* verb, DWORD flags)
{
    if (!verb) return;
    static constexpr struct {
        DWORD bit;
        MMC_CONSOLE_VERB verb;
    } kVerbs[] = {{FolderFlags::VerbRefresh, MMC_VERB_REFRESH}, {FolderFlags::VerbProperties, MMC_VERB_PROPERTIES},
                  {FolderFlags::VerbDelete, MMC_VERB_DELETE},   {FolderFlags::VerbOpen, MMC_VERB_OPEN},
                  {FolderFlags::VerbPaste, MMC_VERB_PASTE},     {FolderFlags::VerbCopy, MMC_VERB_COPY}};
    auto set = [verb](MMC_CONSOLE_VERB v, bool on) {
        verb->SetVerbState(v, ENABLED, on ? TRUE : FALSE);
        verb->SetVerbState(v, HIDDEN, on ? FALSE : TRUE);
    };
    for (const auto& v : kVerbs) set(v.verb, (flags & v.bit) != 0);
    // Cut hangs on copy: its state is set only when VerbCopy is present and is otherwise left as
    // it was.
    if (flags & FolderFlags::VerbCopy) set(MMC_VERB_CUT, (flags & FolderFlags::VerbCut) != 0);
    static constexpr struct {
        DWORD bit;
        MMC_CONSOLE_VERB verb;
    } kDefaults[] = {{FolderFlags::DefaultProperties, MMC_VERB_PROPERTIES},
                     {FolderFlags::DefaultPaste, MMC_VERB_PASTE},
                     {FolderFlags::DefaultDelete, MMC_VERB_DELETE},
                     {FolderFlags::DefaultRefresh, MMC_VERB_REFRESH},
                     {FolderFlags::DefaultOpen, MMC_VERB_OPEN}};
    MMC_CONSOLE_VERB chosen = MMC_VERB_NONE;
    // The first match wins, so the order of the table is the priority: properties, paste, delete,
    // refresh, open. With no default bit the verb becomes MMC_VERB_NONE, which replaces the
    // default of the selection before.
    for (const auto& d : kDefaults) {
        if (flags & d.bit) {
            chosen = d.verb;
            break;
        }
    }
    verb->SetDefaultVerb(chosen);
}

// The modes 1 to 4 are what nodes and the root state store; a style not listed counts as report,
// mode 4. StyleFromViewMode goes the other way.
int CComponent::ViewModeFromStyle(long style)
{
    switch (style) {
    case MMCLV_VIEWSTYLE_ICON: return 1;
    case MMCLV_VIEWSTYLE_SMALLICON: return 2;
    case MMCLV_VIEWSTYLE_LIST: return 3;
    default: return 4;
    }
}

// Whatever is not 1, 2 or 3, including 0, gives the report view.
long CComponent::StyleFromViewMode(int mode)
{
    switch (mode) {
    case 1: return MMCLV_VIEWSTYLE_ICON;
    case 2: return MMCLV_VIEWSTYLE_SMALLICON;
    case 3: return MMCLV_VIEWSTYLE_LIST;
    default: return MMCLV_VIEWSTYLE_REPORT;
    }
}

// ---- set-up ----

CComponent::~CComponent()
{
    // The worker is started with a pointer to this view, so it has to stop before the view goes
    // away. After Destroy m_console is null and nothing is left to release.
    StopRefreshWorker();
    if (m_console) m_console->Release();
}

// A null owner clears the root state too, and the cookie lookups then find nothing.
void CComponent::Bind(CComponentData* owner)
{
    m_owner = owner;
    m_root = owner ? owner->GetRootState() : nullptr;
}

// Only a missing console or IConsole2 ends the set-up early. The other interfaces may be absent;
// their members stay null and are tested where they are used.
HRESULT CComponent::Initialize(LPCONSOLE console)
{
    if (!console) return S_FALSE;
    HRESULT hr = console->QueryInterface(IID_IConsole2, reinterpret_cast<void**>(&m_console));
    if (FAILED(hr)) return hr;
    hr = m_console->QueryInterface(IID_IResultData, reinterpret_cast<void**>(&m_resultData.p));
    // The first view that gets this far lends its interface to the owner, and later views leave it
    // in place. Destroy takes it back only if it is this view's own.
    if (m_owner && m_resultData && !m_owner->m_viewResultData) m_owner->m_viewResultData = m_resultData;
    hr = m_console->QueryInterface(IID_IHeaderCtrl, reinterpret_cast<void**>(&m_header.p));
    if (m_header) m_console->SetHeader(m_header);
    hr = m_console->QueryResultImageList(&m_images.p);
    // This is the last assignment to hr: the steps after it are optional and do not change the
    // result returned.
    hr = m_console->QueryConsoleVerb(&m_verb.p);
    if (FAILED(m_console->QueryInterface(IID_IColumnData, reinterpret_cast<void**>(&m_columnData.p))))
        m_columnData.Release();
    if (m_owner && m_columnData && !m_owner->m_viewColumnData) m_owner->m_viewColumnData = m_columnData;
    // Help is asked for only when a help file is present; without m_help, OnContextHelp answers
    // S_FALSE.
    if (QuadrelOptions::Get().helpFilePresent &&
        FAILED(m_console->QueryInterface(IID_IDisplayHelp, reinterpret_cast<void**>(&m_help.p))))
        m_help.Release();
    HWND mainWindow = nullptr;
    if (SUCCEEDED(m_console->GetMainWindow(&mainWindow))) {
        CRefreshWorker::Instance().SetMainWindow(mainWindow);
        const BYTE alpha = QuadrelOptions::Get().windowTransparency;
        // 255 is fully opaque, so at that setting the window is not touched.
        if (alpha < 255 && mainWindow) SetWindowTransparency(mainWindow, alpha);
    }
    return hr;
}

HRESULT CComponent::Destroy(MMC_COOKIE)
{
    // The worker serves this view, so it stops before the view's interfaces go.
    StopRefreshWorker();
    if (m_console) m_console->SetHeader(nullptr);
    if (m_owner) {
        // Compared before the releases below, which null the very pointers this test needs.
        if (m_owner->m_viewResultData == m_resultData.p) m_owner->m_viewResultData = nullptr;
        if (m_owner->m_viewColumnData == m_columnData.p) m_owner->m_viewColumnData = nullptr;
    }
    m_header.Release();
    m_resultData.Release();
    m_images.Release();
    m_verb.Release();
    m_columnData.Release();
    m_help.Release();
    m_controlbar.Release();
    m_toolbar.Release();
    // m_console is counted by hand. Setting it to null afterwards keeps the destructor from
    // releasing it a second time.
    if (m_console) m_console->Release();
    m_console = nullptr;
    m_toolbarBitmap = QPixmap();
    return S_OK;
}

// ---- data objects ----

HRESULT CComponent::QueryDataObject(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LPDATAOBJECT* dataObject)
{
    if (!dataObject) return E_POINTER;
    *dataObject = nullptr;
    // Result items only: a zero cookie and the special values -10 to -1 are refused. The
    // multi-select cookie is excepted and is let through whatever the type.
    if (cookie != MMC_MULTI_SELECT_COOKIE && (cookie == 0 || (cookie >= -10 && cookie <= -1))) return E_UNEXPECTED;
    if (cookie != MMC_MULTI_SELECT_COOKIE && type != CCT_RESULT) return E_UNEXPECTED;
    auto* object = new (std::nothrow) CDataObject();
    if (!object) {
        int answer = 0;
        if (m_console) m_console->MessageBox(L"Out of memory", L"CComponent::QueryDataObject", 0, &answer);
        return E_OUTOFMEMORY;
    }
    object->SetOwner(m_root);
    object->SetCookie(cookie, CCT_SCOPE, 1);
    if (cookie == MMC_MULTI_SELECT_COOKIE && m_resultData) {
        // A multi-selection carries one shared cookie, so the selected rows are read from the list
        // now and stored in the object. Index -1 starts at the top, and each answer's index is
        // where the next look goes on.
        RESULTDATAITEM walk;
        walk.mask = RDI_STATE | RDI_PARAM;
        walk.nIndex = -1;
        walk.nState = LVIS_SELECTED;
        while (m_resultData->GetNextItem(&walk) == S_OK && walk.nIndex != -1) {
            if (FAILED(object->AddSelected(walk.lParam))) break;
            // The answer's state may add the focus; the next look asks for selected rows again.
            walk.nState = LVIS_SELECTED;
        }
    }
    return object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(dataObject));
}

// Equal means both are objects of this snap-in, both nodes or both items, with the same cookie. An
// object that FromDataObject does not recognise gives S_FALSE.
HRESULT CComponent::CompareObjects(LPDATAOBJECT a, LPDATAOBJECT b)
{
    CDataObject* x = CDataObject::FromDataObject(a);
    CDataObject* y = CDataObject::FromDataObject(b);
    return x && y && x->GetIsNode() == y->GetIsNode() && x->GetCookie() == y->GetCookie() ? S_OK : S_FALSE;
}

// Null for a node, for the multi-select cookie and for a record whose owner is no longer in the
// tree. A cookie that is not a node must point to a record still in memory, because its owner
// field is read to find out. A caller that has just confirmed an owner passes it as liveOwner and
// saves the second search of the tree.
FolderResultRecord* CComponent::FindRecord(MMC_COOKIE cookie, const CFolder* liveOwner)
{
    // A record is read only after its owner is confirmed: its first field names a live node.
    if (!m_root || cookie == 0 || cookie == MMC_MULTI_SELECT_COOKIE || m_root->FindFolder(reinterpret_cast<void*>(cookie)))
        return nullptr;
    auto* record = reinterpret_cast<FolderResultRecord*>(cookie);
    if (liveOwner && record->owner == liveOwner)
        return record;
    return m_root->FindFolder(record->owner) ? record : nullptr;
}

// Finds the node that speaks for a data object and the item within it: 0 for the node itself, the
// record's value for a row, kMultiSelectItem for several. False for the static root and for a
// cookie that leads to nothing.
bool CComponent::FindNodeAndItem(CDataObject* own, CFolder** node, LPARAM* item)
{
    *node = nullptr;
    *item = 0;
    if (!own || !m_root || own->IsStaticRoot()) return false;
    if (own->IsMultiSelect()) {
        MMC_COOKIE first = 0;
        // The first selected entry decides for the whole selection. Nodes speak through their
        // parent, in whose list they stand, and a node without a parent speaks for itself; rows
        // speak through their owner.
        if (FAILED(own->GetSelected(0, &first))) return false;
        if (CFolder* n = m_root->FindFolder(reinterpret_cast<void*>(first))) {
            *node = n->GetParent() ? n->GetParent() : n;
        } else if (FolderResultRecord* r = FindRecord(first)) {
            *node = r->owner;
        }
        *item = kMultiSelectItem;
        return *node != nullptr;
    }
    if (CFolder* n = m_root->FindFolder(reinterpret_cast<void*>(own->GetCookie()))) {
        *node = n;
        return true;
    }
    if (FolderResultRecord* r = FindRecord(own->GetCookie())) {
        *node = r->owner;
        *item = r->value;
        return true;
    }
    return false;
}

HRESULT CComponent::GetResultViewType(MMC_COOKIE cookie, LPOLESTR* viewType, long* options)
{
    // The outputs get defaults first, so the early returns leave a plain list view. S_FALSE tells
    // the console to use its standard list; the options count even then, which is how a node gets
    // multiple selection without a view of its own.
    if (viewType) *viewType = nullptr;
    if (options) *options = MMC_VIEW_OPTIONS_NONE;
    CFolder* node = m_root ? m_root->FindFolder(reinterpret_cast<void*>(cookie)) : nullptr;
    if (!node) return S_FALSE;
    QString text;
    BOOL flag = FALSE;
    if (node->UsesHtmlView()) {
        BOOL relative = FALSE;
        LPCWSTR page = nullptr;
        // A relative page is a resource of the module this code is in. The address of ToolbarTable
        // only serves to tell ModulePathOf which module that is.
        if (node->GetHtmlView(&relative, &page) && page) {
            text = relative ? QStringLiteral("res://%1/%2")
                                  .arg(QString::fromStdWString(ModulePathOf(reinterpret_cast<const void*>(&CComponent::ToolbarTable))),
                                       QString::fromWCharArray(page))
                            : QString::fromWCharArray(page);
        }
    } else if (node->UsesTaskpad(&flag) && flag) {
        text = QStringLiteral("res://%1/horizontal.htm").arg(QCoreApplication::applicationFilePath());
    } else if (node->UsesOcxView()) {
        text = QString::fromLatin1(kSummaryControl);
        if (options) *options = MMC_VIEW_OPTIONS_NOLISTVIEWS;
    } else if (node->AllowMultiSelect()) {
        if (options) *options = MMC_VIEW_OPTIONS_MULTISELECT;
    }
    // The string passes to the console, which frees it with CoTaskMemFree; hence the copy in COM
    // memory.
    if (text.isEmpty() || !viewType) return S_FALSE;
    *viewType = CoTaskMemStrDup(text);
    return *viewType ? S_OK : E_OUTOFMEMORY;
}

HRESULT CComponent::GetDisplayInfo(RESULTDATAITEM* item)
{
    // Rows are inserted with MMC_CALLBACK in place of a text, so the console comes here for the
    // cells. A row that can no longer be resolved leaves the item untouched and still answers
    // S_OK.
    if (!item || !m_root) return S_OK;
    LPCWSTR text = nullptr;
    BOOL ok = FALSE;
    if (item->bScopeItem) {
        CFolder* node = m_root->FindFolder(reinterpret_cast<void*>(item->lParam));
        if (!node) return S_OK;
        if (item->mask & RDI_STR) ok = node->GetScopeRowText(item->nCol, &text);
        if (item->mask & RDI_IMAGE) item->nImage = node->GetScopeRowImage();
    } else {
        FolderResultRecord* record = FindRecord(item->lParam);
        if (!record) return S_OK;
        if (item->mask & RDI_STR) {
            ok = record->owner->GetResultText(item->nCol, record->value, &text);
            // A column the node accepts but has no text for shows an empty cell; one it refuses
            // shows the unknown-column text.
            if (ok && !text) text = L"";
        }
        if (item->mask & RDI_IMAGE) item->nImage = record->owner->GetResultImage(record->value);
    }
    if (item->mask & RDI_STR) {
        // The console reads item->str after this call has returned, so the text is held in a
        // member. It is good until the next call overwrites it.
        m_displayText = ok ? CString(text) : CString(kUnknownColumn);
        item->str = const_cast<LPOLESTR>(m_displayText.GetString());
    }
    return S_OK;
}

// ---- notifications ----

HRESULT CComponent::Notify(LPDATAOBJECT dataObject, MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param)
{
    // arg and param change their meaning with the event: a show flag and a scope item for
    // MMCN_SHOW, the source object and the place for the returned one for MMCN_PASTE. Each case
    // therefore casts them for itself.
    switch (event) {
    case MMCN_ADD_IMAGES: {
        if (!m_images) return S_FALSE;
        // The large images are read when a view first shows one (most consoles never do); the
        // strips hold the same images in two sizes.
        const QPixmap small = LoadBitmap(IDB_RESULT_IMAGES_SMALL);
        const auto strips = CImageStrips::Make([small] { return small; }, [] { return LoadBitmap(IDB_RESULT_IMAGES_LARGE); }, kImageMask);
        // The strip is one row of square images, so width over height is their number: 320 by 16
        // pixels make 20. The test of the height keeps a missing bitmap from dividing by zero.
        const int count = small.height() > 0 ? small.width() / small.height() : 0;
        // A strip of odd proportions, say 5000 by 1, would count as 5000 images; beyond 4096 it is
        // refused.
        if (count > 4096) return E_INVALIDARG;
        for (int i = 0; i < count; ++i) {
            QIcon icon = CImageStrips::Icon(strips, i);
            // The position in the strip becomes the image index under which rows later ask for the
            // icon.
            const HRESULT hr = m_images->ImageListSetIcon(reinterpret_cast<LONG_PTR*>(&icon), i);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    case MMCN_SHOW: {
        const HRESULT hr = OnShow(dataObject, static_cast<BOOL>(arg), static_cast<HSCOPEITEM>(param));
        // Only on showing, and only after OnShow: that call sets m_resultPaneShown, without which
        // OnRefresh may decide that there is nothing to reload.
        if (QuadrelOptions::Get().refreshAlways && arg) OnRefresh(dataObject);
        return hr;
    }
    // This event brings no scope item, so the one shown last is passed on.
    case MMCN_LISTPAD: return OnShow(dataObject, static_cast<BOOL>(arg), m_shownScopeItem);
    case MMCN_SELECT:
        // Special data objects are marker values and not pointers, so they are sorted out before
        // anything dereferences them.
        if (!dataObject || IS_SPECIAL_DATAOBJECT(dataObject)) return S_OK;
        return OnSelect(dataObject, arg);
    case MMCN_REFRESH: return OnRefresh(dataObject);
    case MMCN_VIEW_CHANGE: {
        // param is only a pointer value until the tree confirms that it names a live node.
        CFolder* node = m_root ? m_root->FindFolder(reinterpret_cast<void*>(param)) : nullptr;
        // A node read again that this view does not show leaves the view's rows alone.
        if (!dataObject && arg == -1 && node) return UpdateView(node, node->m_scopeItem == m_shownScopeItem);
        return S_OK;
    }
    case MMCN_DBLCLICK: return OnDoubleClick(dataObject);
    case MMCN_DELETE: {
        const HRESULT hr = OnResultDelete(dataObject);
        // Rows may be gone, so the status bar counts again; pasting and cutting do the same below.
        ShowListCount();
        return hr;
    }
    case MMCN_PROPERTY_CHANGE: OnResultPropertyChange(param); return S_OK;
    case MMCN_CONTEXTHELP: return OnContextHelp(dataObject);
    case MMCN_QUERY_PASTE: return OnQueryPaste(dataObject, reinterpret_cast<LPDATAOBJECT>(arg));
    case MMCN_PASTE: {
        const HRESULT hr = OnPaste(dataObject, reinterpret_cast<LPDATAOBJECT>(arg), reinterpret_cast<LPDATAOBJECT*>(param));
        ShowListCount();
        return hr;
    }
    case MMCN_CUTORMOVE: {
        const HRESULT hr = OnCutOrMove(reinterpret_cast<LPDATAOBJECT>(arg));
        ShowListCount();
        return hr;
    }
    case MMCN_INITOCX:
        // The first control offered is kept, and later ones are ignored while the owner has it.
        // Its own summary interface is preferred, with plain IDispatch as the fallback.
        if (m_owner && !m_owner->GetSummaryControl() && param) {
            CComPtr<IDispatch> control;
            auto* unknown = reinterpret_cast<IUnknown*>(param);
            if (SUCCEEDED(unknown->QueryInterface(DIID_SummaryControl, reinterpret_cast<void**>(&control.p))) ||
                SUCCEEDED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&control.p))))
                m_owner->SetSummaryControl(control);
            // The view selected its node before the control existed: fill it now.
            CDataObject* own = CDataObject::FromDataObject(dataObject);
            CFolder* node = own && m_root ? m_root->FindFolder(reinterpret_cast<void*>(own->GetCookie())) : nullptr;
            if (node && node->UsesOcxView() && m_owner->GetSummaryControl()) m_owner->FillSummaryControl(node, true);
        }
        return S_OK;
    // These are accepted with nothing to do, whereas an event not listed here answers S_FALSE.
    case MMCN_ACTIVATE:
    case MMCN_BTN_CLICK:
    case MMCN_CLICK:
    case MMCN_MINIMIZED:
    case MMCN_COLUMNS_CHANGED: return S_OK;
    default: return S_FALSE;
    }
}

QStringList CComponent::RowTexts(const FolderResultRecord* record)
{
    QStringList cells;
    int count = 0;
    FolderColumn* columns = nullptr;
    if (!record || !record->owner || !record->owner->GetColumnTable(&count, &columns)) return cells;
    // Reads at least one column, so even a node that reports a column count of 0 gives its rows a
    // text to be recognised by.
    for (int column = 0; column < std::max(count, 1); ++column) {
        LPCWSTR text = nullptr;
        // A refused or null text becomes an empty cell, which keeps the position in the list equal
        // to the column number.
        cells << (record->owner->GetResultText(column, record->value, &text) && text ? QString::fromWCharArray(text) : QString());
    }
    return cells;
}

// The selection is kept as texts because records and item ids may both be replaced by a reload.
// Scope items in the list have no record and are left out.
std::vector<QStringList> CComponent::SelectedRowTexts()
{
    std::vector<QStringList> rows;
    if (!m_resultData) return rows;
    RESULTDATAITEM item;
    item.nIndex = -1;
    item.nState = LVIS_SELECTED;
    while (m_resultData->GetNextItem(&item) == S_OK && item.nIndex >= 0) {
        auto* record = item.bScopeItem ? nullptr : reinterpret_cast<FolderResultRecord*>(item.lParam);
        if (record) rows.push_back(RowTexts(record));
        item.nState = LVIS_SELECTED;
    }
    return rows;
}

// Works in two passes over counted texts, so each old row claims one new row at most. If "10, a"
// and "10, b" were selected and the list now shows "10, a" and "10, c", the first pass finds "10,
// a" and the second gives the leftover "10" to "10, c".
void CComponent::SelectRowsByText(const std::vector<QStringList>& rows)
{
    if (rows.empty() || !m_resultData) return;
    // Each row selected before selects one row again: the row that reads the same, else one that
    // starts the same (changed meanwhile). A first column alone may stand in several rows (a
    // routing record's priority).
    const auto whole = [](const QStringList& texts) { return texts.join(QChar(0x1f)); };
    // Counts rather than a set: two selected rows that read alike want two rows back. The joining
    // character keeps the cells "a", "bc" apart from "ab", "c".
    QHash<QString, int> wanted;
    for (const QStringList& row : rows) ++wanted[whole(row)];
    struct Shown {
        HRESULTITEM id;
        QStringList texts;
        bool selected = false;
        bool chosen = false;
    };
    std::vector<Shown> shown;
    RESULTDATAITEM item;
    item.nIndex = -1;
    item.nState = 0;
    while (m_resultData->GetNextItem(&item) == S_OK && item.nIndex >= 0) {
        if (auto* record = item.bScopeItem ? nullptr : reinterpret_cast<FolderResultRecord*>(item.lParam))
            shown.push_back({item.itemID, RowTexts(record), (item.nState & LVIS_SELECTED) != 0});
        // The state is an input of the next search as well as an output of this one; 0 asks for
        // rows in any state.
        item.nState = 0;
    }
    for (Shown& row : shown) {
        auto it = wanted.find(whole(row.texts));
        if (it == wanted.end() || it.value() == 0) continue;
        --it.value();
        row.chosen = true;
    }
    QHash<QString, int> starts;
    // What the first pass could not place is now wanted by its first cell alone. Taking the count
    // down here keeps duplicates from being carried over twice.
    for (const QStringList& row : rows)
        if (int& left = wanted[whole(row)]; left > 0 && !row.isEmpty()) {
            --left;
            ++starts[row.front()];
        }
    for (Shown& row : shown) {
        if (row.chosen || row.texts.isEmpty()) continue;
        auto it = starts.find(row.texts.front());
        if (it == starts.end() || it.value() == 0) continue;
        --it.value();
        row.chosen = true;
    }
    // Rows kept through a reload may show other records now: only what differs changes.
    if (std::all_of(shown.begin(), shown.end(), [](const Shown& row) { return row.chosen == row.selected; })) return;
    // One row can have the focus, so the first chosen row gets it together with the selection and
    // the others are only selected.
    bool focused = false;
    for (const Shown& row : shown) {
        if (row.selected && !row.chosen) m_resultData->ModifyItemState(0, row.id, 0, LVIS_SELECTED);
        if (!row.chosen) continue;
        m_resultData->ModifyItemState(0, row.id, focused ? LVIS_SELECTED : LVIS_SELECTED | LVIS_FOCUSED, 0);
        focused = true;
    }
}

// The caller must have tested m_resultData. The cursor starts at 0 and is moved on by the node,
// which ends the walk by returning false.
HRESULT CComponent::InsertResultItems(CFolder* node, bool tellNode)
{
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    int image = 0;
    HRESULT hr = S_OK;
    while (node->GetNextResultItem(&cursor, &record, &image)) {
        if (!record) continue;
        RESULTDATAITEM item;
        item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
        item.str = MMC_CALLBACK;
        item.lParam = reinterpret_cast<LPARAM>(record);
        item.nImage = image;
        hr = m_resultData->InsertItem(&item);
        // A failed insertion ends the filling; the rows inserted so far stay in the list.
        if (FAILED(hr)) break;
        // The record remembers its row, so that later updates and deletions can address it without
        // a search.
        record->itemId = item.itemID;
        // True when OnShow fills the list, false for the reload in UpdateView.
        if (tellNode) node->SetResultItemId(record->value, item.itemID);
    }
    return hr;
}

HRESULT CComponent::OnShow(LPDATAOBJECT dataObject, BOOL showing, HSCOPEITEM item)
{
    if (!dataObject || !m_resultData) return S_FALSE;
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own) {
        int answer = 0;
        if (m_console)
            m_console->MessageBox(L"Unknown data object.\nNot set up to be an extension", L"CComponent::OnShow", 0,
                                  &answer);
        return S_FALSE;
    }
    if (showing) {
        // Kept for ShowListCount, which is called without a data object. Hiding leaves both values
        // alone, so they name what was shown last.
        m_rootShown = own->IsStaticRoot();
        m_shownCookie = m_rootShown ? 0 : own->GetCookie();
    }
    if (own->IsStaticRoot()) {
        if (showing) {
            // 0 means no mode has been stored yet and is read as 4, the report view. The branch
            // below stores the mode when the root is left.
            m_resultData->SetViewMode(StyleFromViewMode(m_root->m_rootViewMode == 0 ? 4 : m_root->m_rootViewMode));
        } else {
            long style = MMCLV_VIEWSTYLE_REPORT;
            if (SUCCEEDED(m_resultData->GetViewMode(&style))) m_root->m_rootViewMode = ViewModeFromStyle(style);
        }
        return S_OK;
    }
    CFolder* node = m_root->FindFolder(reinterpret_cast<void*>(own->GetCookie()));
    if (!node) return S_FALSE;
    if (showing) {
        // OnRefresh and OnResultPropertyChange read this flag to know whether the node's rows are
        // on display.
        node->m_resultPaneShown = TRUE;
        m_shownScopeItem = item;
        if (m_header) {
            int width = 0;
            LPCWSTR title = nullptr;
            // The columns come before the rows, since a report list needs them to hold items.
            // GetColumn returns false past the last one, which ends the loop.
            for (UINT i = 0; node->GetColumn(i, &width, &title); ++i)
                if (FAILED(m_header->InsertColumn(static_cast<int>(i), title, LVCFMT_MMC_LEFT, width))) break;
        }
        InsertResultItems(node, true);
        m_resultData->Sort(0, 0, 0);
        // There is one shared worker, so a node gets it only with both the AutoRefresh flag and an
        // interval other than 0. Showing another kind of node stops the worker if it was serving
        // this view.
        if ((node->GetScopeVerbs() & FolderFlags::AutoRefresh) && node->GetRefreshInterval() != 0)
            StartRefreshWorker(node);
        else
            StopRefreshWorker();
        // A node shown by a control has no list whose mode could be set.
        if (!node->UsesOcxView()) m_resultData->SetViewMode(StyleFromViewMode(node->GetViewMode()));
        return S_OK;
    }
    node->m_resultPaneShown = FALSE;
    long style = MMCLV_VIEWSTYLE_REPORT;
    // On leaving, the view mode and the column widths the user chose go back to the node, ready
    // for the next showing.
    if (SUCCEEDED(m_resultData->GetViewMode(&style))) node->SetViewMode(ViewModeFromStyle(style));
    if (m_columnData) {
        // The console keeps column settings per node type, so nodes of one type share them.
        SColumnSetIDGuid set;
        set.id = node->GetNodeType();
        MMC_COLUMN_SET_DATA* data = nullptr;
        if (SUCCEEDED(m_columnData->GetColumnConfigData(set.get(), &data)) && data) {
            for (int i = 0; data->pColData && i < data->nNumCols; ++i) {
                const MMC_COLUMN_DATA& c = data->pColData[i];
                node->SetColumnWidth(c.nColIndex, (c.dwFlags & HDI_HIDDEN) ? FALSE : TRUE, c.nWidth);
            }
            // The console allocated this block for the caller, and it holds the column array as
            // well.
            CoTaskMemFree(data);
        }
    }
    StopRefreshWorker();
    return S_OK;
}

HRESULT CComponent::OnSelect(LPDATAOBJECT dataObject, LPARAM arg)
{
    // The low word tells a scope item from a row, the high word selecting from deselecting.
    const bool scopeItem = LOWORD(arg) != 0;
    const bool selecting = HIWORD(arg) != 0;
    // For rows the toolbar follows the selection from here. This comes before the return for
    // deselecting, because ControlbarNotify then has to take the toolbar off.
    if (!scopeItem) ControlbarNotify(MMCN_SELECT, arg, reinterpret_cast<LPARAM>(dataObject));
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!selecting || !own) return S_OK;
    if (own->IsStaticRoot()) {
        // No Verb bit is given, so the verbs of the table are hidden and only the default action,
        // open, is set.
        ApplyVerbs(m_verb, FolderFlags::DefaultOpen);
        // The root lists the servers: the status bar counts them, not what the node before showed.
        if (!own->IsMultiSelect()) ShowListCount();
        return S_OK;
    }
    CFolder* node = nullptr;
    LPARAM item = 0;
    if (!FindNodeAndItem(own, &node, &item)) return S_OK;
    std::vector<LPARAM> values;
    if (own->IsMultiSelect())
        for (int i = 0; i < own->GetSelectedCount(); ++i) {
            MMC_COOKIE c = 0;
            own->GetSelected(i, &c);
            FolderResultRecord* r = FindRecord(c);
            // A selected node has no record, so its cookie itself becomes the value;
            // SelectedInList does the same.
            values.push_back(r ? r->value : c);
        }
    // The node is asked for row verbs with the multi-select marker or the row's value, and for its
    // scope verbs when it is itself selected.
    const DWORD verbs = own->IsMultiSelect() ? node->GetResultVerbs(kMultiSelectItem)
                        : item == 0          ? node->GetScopeVerbs()
                                             : node->GetResultVerbs(item);
    CString status;
    BOOL hasStatus = SelectionStatus(node, item, values, &status);
    ApplyVerbs(m_verb, verbs);
    // A node selected without a text of its own empties the bar: another node's count never stays.
    if (!hasStatus && item == 0 && !own->IsMultiSelect()) {
        status.Empty();
        hasStatus = TRUE;
    }
    if (hasStatus && m_console) m_console->SetStatusText(const_cast<LPOLESTR>(status.GetString()));
    if (node->UsesOcxView() && m_owner && m_owner->GetSummaryControl()) m_owner->FillSummaryControl(node, true);
    return S_OK;
}

// `item` follows FindNodeAndItem: the marker passes the whole set of values, another value than 0
// a single row, and 0 asks for a list text. The result says whether the node gave one.
BOOL CComponent::SelectionStatus(CFolder* node, LPARAM item, const std::vector<LPARAM>& values, CString* status)
{
    if (item == kMultiSelectItem) return node->GetStatusText(status, static_cast<int>(values.size()), values.data());
    if (item != 0) return node->GetStatusText(status, TRUE, &item);
    // A node picked as a row of the list shown (a location among the locations) leaves the
    // list's count, not a count of the node's own list, which is not shown.
    CFolder* parent = node->GetParent();
    const bool row = m_shownScopeItem && node->m_scopeItem != m_shownScopeItem && parent && parent->m_scopeItem == m_shownScopeItem;
    return (row ? parent : node)->ListStatusText(status);
}

// Gets from the list what FindNodeAndItem gets from a data object, for use where there is none.
// False when nothing is selected or when a row leads to neither a live node nor a record.
bool CComponent::SelectedInList(CFolder** node, LPARAM* item, std::vector<LPARAM>* values)
{
    *node = nullptr;
    *item = 0;
    values->clear();
    if (!m_resultData || !m_root) return false;
    RESULTDATAITEM selected;
    selected.nIndex = -1;
    selected.nState = LVIS_SELECTED;
    while (m_resultData->GetNextItem(&selected) == S_OK && selected.nIndex >= 0) {
        CFolder* folder = selected.bScopeItem ? m_root->FindFolder(reinterpret_cast<void*>(selected.lParam)) : nullptr;
        FolderResultRecord* record = folder ? nullptr : FindRecord(selected.lParam);
        if (!folder && !record) return false;
        // The first row names the node and the item; the rows after it only add their values.
        if (values->empty()) {
            *node = folder ? folder : record->owner;
            *item = folder ? 0 : record->value;
        }
        values->push_back(folder ? selected.lParam : record->value);
        selected.nState = LVIS_SELECTED;
    }
    if (values->size() > 1) {
        // Several rows speak through the list's node, as a multi-selection does.
        if (*item == 0 && (*node)->GetParent()) *node = (*node)->GetParent();
        *item = kMultiSelectItem;
    }
    return *node != nullptr;
}

// Called after whatever may change the rows or their texts. It writes the bar even when no text is
// found, so that an outdated one does not stay.
void CComponent::ShowListCount()
{
    if (!m_console || !m_root) return;
    CString status;
    if (m_rootShown) {
        status = CFolder::ItemCountText(m_root->GetServerCount());
    } else {
        // Selected rows show their own text again, read anew (a save may have renamed the record);
        // without a selection, or where the rows give none, the list's count.
        CFolder* node = nullptr;
        LPARAM item = 0;
        std::vector<LPARAM> values;
        const bool selected = SelectedInList(&node, &item, &values) && SelectionStatus(node, item, values, &status);
        // The node shown last may have been deleted since; the lookup then gives null and the bar
        // is emptied.
        node = selected ? nullptr : m_root->FindFolder(reinterpret_cast<void*>(m_shownCookie));
        if (!selected && (!node || !node->ListStatusText(&status))) status.Empty();
    }
    m_console->SetStatusText(const_cast<LPOLESTR>(status.GetString()));
}

HRESULT CComponent::OnRefresh(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    CFolder* node = nullptr;
    LPARAM item = 0;
    if (!own || !FindNodeAndItem(own, &node, &item)) return S_FALSE;
    // A node is read again if its own rows or those of its parent, where it may stand as a row,
    // are on display. Otherwise the request succeeds without reading anything.
    if (!node->m_resultPaneShown && !(node->GetParent() && node->GetParent()->m_resultPaneShown)) return S_OK;
    return UpdateView(node);
}

// The node reads its data anew and answers with flags: first the scope tree is brought up to date,
// then the rows are patched or replaced, then sorting and selection are restored. With `rows`
// false the list is left alone, for a node this view does not show.
HRESULT CComponent::UpdateView(CFolder* node, bool rows)
{
    // Selecting a scope item further down can bring a notification that leads back here, and
    // m_updating turns that call away. A return placed after the next line has to reset it.
    if (m_updating || !node || !m_owner) return S_OK;
    m_updating = true;
    // The rows the administrator had selected are selected again after the reload (known by
    // their texts), so a refresh of the cycle never takes the selection away nor moves it.
    const std::vector<QStringList> selected = SelectedRowTexts();
    FolderInsertion out;
    UINT flags = 0;
    // One round carries one child in `out`, so three new children take three rounds, the first two
    // with ReloadAgain set. Only the flags of the last round reach the steps after the loop.
    do {
        out = FolderInsertion();
        flags = node->ReloadResultData(&out);
        // Compared as a whole, so the children are enumerated only when this flag comes alone.
        if (flags == FolderFlags::ReloadEnumerate) m_owner->EnumerateScopeChildren(node, node->m_scopeItem);
        if ((flags & FolderFlags::ReloadInsertChild) && out.object) {
            m_owner->InsertScopeItem(node, out);
        } else if ((flags & FolderFlags::ReloadDeleteChild) && out.object) {
            m_owner->DeleteScopeItem(static_cast<CFolder*>(out.object)->m_scopeItem);
        }
        if (flags & FolderFlags::ReloadSortChildren) m_owner->SortScopeChildren(node->m_scopeItem);
    } while (flags & FolderFlags::ReloadAgain);

    HRESULT hr = S_OK;
    if (node->UsesOcxView() && m_owner->GetSummaryControl()) m_owner->FillSummaryControl(node, false);
    if (!rows) {
        m_updating = false;
        // The read may have taken the shown node away: the console then shows its list, counted
        // while the node was still in it. The bar counts again.
        ShowListCount();
        return S_OK;
    }
    if (!m_resultData) {
        hr = S_FALSE;
    } else if (flags & FolderFlags::ReloadIncremental) {
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        // The node hands out one change per call and 0 when there are no more.
        for (UINT change; (change = node->GetNextChange(&cursor, &record, &image)) != 0;) {
            if (change == FolderFlags::ChangeDelete) {
                // For a deletion the node passes the row's item id in place of a record, so this
                // pointer must not be followed.
                m_resultData->DeleteItem(reinterpret_cast<HRESULTITEM>(record), 0);
            } else if (change == FolderFlags::ChangeInsert && record) {
                RESULTDATAITEM item;
                item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
                item.str = MMC_CALLBACK;
                item.lParam = reinterpret_cast<LPARAM>(record);
                item.nImage = image;
                if (SUCCEEDED(m_resultData->InsertItem(&item))) record->itemId = item.itemID;
            } else if (change == FolderFlags::ChangeUpdate && record) {
                m_resultData->UpdateItem(record->itemId);
                // Here the image is only a sign that the picture changed; the index to show is
                // asked of the node.
                if (image != 0) {
                    RESULTDATAITEM item;
                    item.mask = RDI_IMAGE;
                    item.itemID = record->itemId;
                    item.nImage = node->GetResultImage(record->value);
                    m_resultData->SetItem(&item);
                }
            }
        }
        // A node may keep a row and show another record in it (rows reused in order): the
        // selection follows what was selected, not the row.
        if (!selected.empty() && SelectedRowTexts() != selected) SelectRowsByText(selected);
    } else if (FAILED(m_resultData->DeleteAllRsltItems())) {
        hr = S_FALSE;
    } else {
        InsertResultItems(node, false);
        SelectRowsByText(selected);
    }
    // Rows come back in the node's order: the list keeps the order the administrator chose, also
    // through the refreshes of every cycle.
    if (hr == S_OK && node->m_resultPaneShown) SortBySavedColumn(node);
    if (m_console) {
        if (flags & FolderFlags::ReloadSelectNode) {
            // Asked before the selection, which can make the console show another node and so
            // change m_shownScopeItem.
            const bool shown = node->m_scopeItem == m_shownScopeItem;
            m_console->SelectScopeItem(node->m_scopeItem);
            // The list shown anew keeps the rows selected, as a reload in place does.
            if (shown) SelectRowsByText(selected);
        } else if (flags & FolderFlags::ReloadSelectOther) {
            // The object is checked against the tree first, so a node that is not there leaves the
            // selection where it is.
            if (CFolder* other = m_root->FindFolder(out.object)) m_console->SelectScopeItem(other->m_scopeItem);
        }
    }
    m_updating = false;
    ShowListCount();
    return hr;
}

HRESULT CComponent::OnDoubleClick(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    FolderResultRecord* record = own ? FindRecord(own->GetCookie()) : nullptr;
    if (!record) return S_FALSE;
    BOOL handled = FALSE;
    // Taken out of the record beforehand, so that nothing has to read the record once the node has
    // acted.
    CFolder* owner = record->owner;
    // The watch is made before the node acts and asked at the very end, as in OnResultDelete and
    // Command.
    const CGoneWatch gone(owner);
    const UINT flags = owner->OnDoubleClick(record->value, &handled);
    if (!handled) return S_FALSE;
    if ((flags & FolderFlags::CmdSelectNode) && m_console) m_console->SelectScopeItem(owner->m_scopeItem);
    gone.ReadAgainIfGone(owner);
    return S_OK;
}

// Three cases follow one pattern: collect the values, let the node's OnDelete work on the array,
// then remove what the array still names. They are several nodes, handled by their parent, several
// rows of one owner, and a single row. In the two multiple cases DeleteSelectNode selects the node
// instead of removing entries one by one.
HRESULT CComponent::OnResultDelete(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own || own->IsStaticRoot()) return S_FALSE;
    if (own->IsMultiSelect()) {
        MMC_COOKIE first = 0;
        if (FAILED(own->GetSelected(0, &first))) return S_FALSE;
        std::vector<MMC_COOKIE> cookies;
        for (int i = 0; i < own->GetSelectedCount(); ++i) {
            MMC_COOKIE c = 0;
            own->GetSelected(i, &c);
            cookies.push_back(c);
        }
        if (CFolder* firstNode = m_root->FindFolder(reinterpret_cast<void*>(first))) {
            CFolder* parent = firstNode->GetParent();
            if (!parent) return S_FALSE;
            std::vector<LPARAM> nodes(cookies.begin(), cookies.end());
            const CGoneWatch gone(parent);
            const UINT flags = parent->OnDelete(static_cast<int>(nodes.size()), nodes.data());
            if (flags & FolderFlags::DeleteSelectNode) {
                if (m_console) m_console->SelectScopeItem(parent->m_scopeItem);
            } else if (flags & (FolderFlags::DeleteItems | FolderFlags::DeleteNodeMayGo)) {
                // The parent zeroes the entries of nodes it kept.
                for (LPARAM c : nodes) {
                    if (!c) continue;
                    // Looked up once more, since the node may have gone during OnDelete; only one
                    // still in the tree is removed and destroyed here.
                    CFolder* n = m_root->FindFolder(reinterpret_cast<void*>(c));
                    if (!n) continue;
                    // The scope item goes first, while the node can still be asked for it.
                    if (m_owner) m_owner->DeleteScopeItem(n->m_scopeItem);
                    delete n;
                }
            }
            gone.ReadAgainIfGone(parent);
            return S_OK;
        }
        FolderResultRecord* firstRecord = FindRecord(first);
        if (!firstRecord) return S_FALSE;
        CFolder* owner = firstRecord->owner;
        std::vector<FolderResultRecord*> records;
        std::vector<LPARAM> values;
        for (MMC_COOKIE c : cookies) {
            FolderResultRecord* r = FindRecord(c);
            // One call of OnDelete goes to one node, so rows of another owner are left out.
            if (!r || r->owner != owner) continue;
            // Both vectors are filled in step, so one index names the same row in each when the
            // rows are removed.
            records.push_back(r);
            values.push_back(r->value);
        }
        const CGoneWatch gone(owner);
        const UINT flags = owner->OnDelete(static_cast<int>(values.size()), values.data());
        if (flags & FolderFlags::DeleteSelectNode) {
            if (m_console) m_console->SelectScopeItem(owner->m_scopeItem);
        } else if ((flags & FolderFlags::DeleteItems) && m_resultData) {
            // The node zeroes the values of items it kept.
            for (size_t i = 0; i < records.size(); ++i)
                if (values[i] != 0) m_resultData->DeleteItem(records[i]->itemId, 0);
        }
        gone.ReadAgainIfGone(owner);
        return S_OK;
    }
    FolderResultRecord* record = FindRecord(own->GetCookie());
    if (!record) return S_FALSE;
    // Value, id and owner are copied out first, so the record is not read after OnDelete. The
    // value is passed by address, and the node can set it to 0.
    LPARAM value = record->value;
    const HRESULTITEM id = record->itemId;
    CFolder* owner = record->owner;
    const CGoneWatch gone(owner);
    const UINT flags = owner->OnDelete(1, &value);
    if ((flags & FolderFlags::DeleteItems) && value != 0 && m_resultData) m_resultData->DeleteItem(id, 0);
    gone.ReadAgainIfGone(owner);
    return S_OK;
}

// Sorts only when the console holds exactly one sort column for this node type. Otherwise the rows
// stay in the order in which they came.
void CComponent::SortBySavedColumn(CFolder* node)
{
    if (!m_resultData) return;
    if (m_columnData) {
        SColumnSetIDGuid set;
        set.id = node->GetNodeType();
        MMC_SORT_SET_DATA* sort = nullptr;
        if (SUCCEEDED(m_columnData->GetColumnSortData(set.get(), &sort)) && sort) {
            const bool one = sort->nNumItems == 1 && sort->pSortData;
            if (one) m_resultData->Sort(sort->pSortData[0].nColIndex, sort->pSortData[0].dwSortOptions, 0);
            // The sort data is the caller's to free, whether or not it was used.
            CoTaskMemFree(sort);
            if (one) return;
        }
    }
}

void CComponent::OnResultPropertyChange(LPARAM param)
{
    // param is read as a record pointer, the same value that CreatePropertyPages gives to each
    // page.
    FolderResultRecord* record = FindRecord(param);
    if (!record) return;
    CFolder* owner = record->owner;
    // Copied before OnPropertyChange, so that the steps after it work without reading the record.
    const LPARAM value = record->value;
    const HRESULTITEM id = record->itemId;
    const UINT flags = owner->OnPropertyChange(value);
    if (owner->m_resultPaneShown && m_resultData) {
        auto refresh = [&](int image) {
            m_resultData->UpdateItem(id);
            RESULTDATAITEM item;
            item.mask = RDI_IMAGE;
            item.itemID = id;
            item.nImage = image;
            m_resultData->SetItem(&item);
        };
        if (flags & FolderFlags::ItemUpdate) refresh(owner->GetResultImage(value));
        // This case asks for the image through GetResultImageOfRecord and sorts again, since the
        // changed cell may belong elsewhere in the order.
        if (flags & FolderFlags::ItemUpdateSort) {
            refresh(owner->GetResultImageOfRecord(value));
            SortBySavedColumn(owner);
        }
        if (flags & FolderFlags::ItemDelete) m_resultData->DeleteItem(id, 0);
        // A save may have renamed the selected row: its text is read again.
        ShowListCount();
        // With the rows on display the node is selected only when it asks for that. When they are
        // not shown, control goes past this block and the node is selected in any case.
        if (!(flags & FolderFlags::ItemSelectNode)) return;
    }
    if (m_console) m_console->SelectScopeItem(owner->m_scopeItem);
}

HRESULT CComponent::OnContextHelp(LPDATAOBJECT dataObject)
{
    if (!m_help || !m_owner) return S_FALSE;
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own) return S_FALSE;
    // The root has no node to ask, so its name's string id serves as the help id.
    UINT dialogId = IDS_ROOT_NAME;
    if (!own->IsStaticRoot()) {
        CFolder* node = nullptr;
        LPARAM item = 0;
        if (!FindNodeAndItem(own, &node, &item)) return S_FALSE;
        // From here the way goes from id to topic to path, and a step that finds nothing ends with
        // S_FALSE.
        dialogId = node->GetHelpId(item);
    }
    if (dialogId == 0) return S_FALSE;
    LPCWSTR topic = FindHelpTopic(static_cast<int>(dialogId));
    if (!topic) return S_FALSE;
    LPOLESTR path = m_owner->BuildHelpTopicPath(topic);
    if (!path) return S_FALSE;
    const HRESULT hr = m_help->ShowTopic(path);
    // The path was allocated for this call and is freed whatever ShowTopic answered.
    CoTaskMemFree(path);
    return hr;
}

// ---- paste and cut ----

namespace {
// The source items of a data object: every selected record of a multi-selection, else the one.
std::vector<FolderResultRecord*> SourceRecords(CDataObject* own, const std::function<FolderResultRecord*(MMC_COOKIE)>& find)
{
    std::vector<FolderResultRecord*> records;
    // A source that is not one of this snap-in's objects gives an empty list, and so nothing to
    // paste.
    if (!own) return records;
    if (own->IsMultiSelect()) {
        for (int i = 0; i < own->GetSelectedCount(); ++i) {
            MMC_COOKIE c = 0;
            own->GetSelected(i, &c);
            // Entries that lead to no record, such as nodes, are dropped.
            if (FolderResultRecord* r = find(c)) records.push_back(r);
        }
    } else if (FolderResultRecord* r = find(own->GetCookie())) {
        records.push_back(r);
    }
    return records;
}
} // namespace

// Finds out by trial: each source record is copied and offered to the target with TRUE, which
// marks the call as a question. One accepted record is enough, so a mixed selection can be pasted
// in part.
HRESULT CComponent::OnQueryPaste(LPDATAOBJECT target, LPDATAOBJECT source)
{
    CDataObject* t = CDataObject::FromDataObject(target);
    CFolder* targetNode = nullptr;
    LPARAM targetItem = 0;
    if (!t || t->IsMultiSelect() || !FindNodeAndItem(t, &targetNode, &targetItem)) return S_FALSE;
    const auto records = SourceRecords(CDataObject::FromDataObject(source), [this](MMC_COOKIE c) { return FindRecord(c); });
    for (FolderResultRecord* r : records) {
        void* copy = nullptr;
        if (!r->owner->CopyItem(r->value, &copy)) continue;
        const UINT flags = targetNode->Paste(targetItem, copy, TRUE, nullptr);
        // The copy belongs to the caller of CopyItem and is released with std::free, so nodes have
        // to allocate it with malloc.
        std::free(copy);
        if (flags & FolderFlags::PasteAccepted) return S_OK;
    }
    return S_FALSE;
}

HRESULT CComponent::OnPaste(LPDATAOBJECT target, LPDATAOBJECT source, LPDATAOBJECT* cut)
{
    CDataObject* t = CDataObject::FromDataObject(target);
    CFolder* targetNode = nullptr;
    LPARAM targetItem = 0;
    if (!t || t->IsMultiSelect() || !FindNodeAndItem(t, &targetNode, &targetItem)) return S_FALSE;
    const auto records = SourceRecords(CDataObject::FromDataObject(source), [this](MMC_COOKIE c) { return FindRecord(c); });
    int pasted = 0;
    bool reselect = false;
    for (FolderResultRecord* r : records) {
        void* copy = nullptr;
        if (!r->owner->CopyItem(r->value, &copy)) continue;
        LONG_PTR removeId = 0;
        // Read before Paste, which may do away with the source record.
        const HRESULTITEM sourceId = r->itemId;
        const UINT flags = targetNode->Paste(targetItem, copy, FALSE, &removeId);
        std::free(copy);
        // The node can name the row to remove in removeId; 0 stands for the row the source record
        // came from.
        if ((flags & FolderFlags::PasteRemoveItem) && m_resultData) m_resultData->DeleteItem(removeId ? removeId : sourceId, 0);
        if (flags & FolderFlags::PasteReselect) reselect = true;
        // A paste counts as done when the node answers with any flag at all.
        if (flags) ++pasted;
    }
    if (pasted > 0) {
        targetNode->OnPasted(pasted);
        if (cut && source) {
            // The object goes back with a reference of its own for the console, which then sends
            // it with MMCN_CUTORMOVE so that OnCutOrMove can remove the originals. It is returned
            // only if something was pasted.
            source->AddRef();
            *cut = source;
        }
    }
    if (!m_console) return S_OK;
    // Selects the target if a paste asked for it, else the node already on display.
    return m_console->SelectScopeItem(reselect ? targetNode->m_scopeItem : m_shownScopeItem);
}

HRESULT CComponent::OnCutOrMove(LPDATAOBJECT cutObject)
{
    CDataObject* own = CDataObject::FromDataObject(cutObject);
    const auto records = SourceRecords(own, [this](MMC_COOKIE c) { return FindRecord(c); });
    // The list is also empty when there is no object, so `own` can be used further down without a
    // test.
    if (records.empty()) return S_FALSE;
    bool all = true;
    bool select = false;
    CFolder* lastOwner = nullptr;
    for (FolderResultRecord* r : records) {
        lastOwner = r->owner;
        const UINT flags = r->owner->OnCut(r->value, 0);
        if (!flags) all = false;
        if (flags & FolderFlags::CmdSelectNode) select = true;
    }
    if (select && lastOwner && m_console) m_console->SelectScopeItem(lastOwner->m_scopeItem);
    // A multi-selection succeeds only if the node answered each cut with a flag; a single record
    // reports S_OK only when its node asks to be selected.
    if (own->IsMultiSelect()) return all ? S_OK : S_FALSE;
    return select ? S_OK : S_FALSE;
}

// ---- menus, commands, sheets ----

HRESULT CComponent::AddMenuItems(LPDATAOBJECT dataObject, LPCONTEXTMENUCALLBACK callback, long* allowed)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own || !callback) return S_OK;
    // The root and its nodes have their menus in the owner; what follows is for rows alone.
    if (own->IsStaticRoot() || (m_root && m_root->FindFolder(reinterpret_cast<void*>(own->GetCookie()))))
        return m_owner ? m_owner->AddMenuItems(dataObject, callback, allowed) : S_OK;
    if (!allowed || !(*allowed & CCM_INSERTIONALLOWED_TOP)) return S_OK;
    // The multi-select cookie leads to no record, so a selection of several rows gets no items
    // from here.
    FolderResultRecord* record = FindRecord(own->GetCookie());
    if (!record) return S_OK;
    // Items, and sub-menus filled the same way with their own id as insertion point.
    std::function<HRESULT(long)> fill = [&](long menu) -> HRESULT {
        LPCWSTR text = nullptr, status = nullptr;
        for (int i = 0;; ++i) {
            // `command` goes in as the menu being filled and comes back as the item's id; this is
            // how the node knows which menu's item `i` is meant.
            long command = menu, flags = 0;
            if (!record->owner->GetMenuItem(record->value, i, &text, &status, &command, &flags)) return S_OK;
            // The top bit marks a sub-menu. 0x80000064 adds a popup with the id 0x64, which is
            // then filled by a call with menu 0x64; the items in it use that id as their insertion
            // point.
            const bool submenu = (static_cast<unsigned long>(command) & 0x80000000u) != 0;
            CONTEXTMENUITEM item;
            item.strName = const_cast<LPWSTR>(text);
            item.strStatusBarText = const_cast<LPWSTR>(status);
            item.lCommandID = command & 0xFFFF;
            item.lInsertionPointID = menu ? menu : CCM_INSERTIONPOINTID_PRIMARY_TOP;
            item.fFlags = flags | (submenu ? MF_POPUP : 0);
            item.fSpecialFlags = submenu ? CCM_SPECIAL_SUBMENU : 0;
            const HRESULT hr = callback->AddItem(&item);
            if (FAILED(hr)) return hr;
            if (submenu) {
                const HRESULT sub = fill(command & 0xFFFF);
                if (FAILED(sub)) return sub;
            }
        }
    };
    return fill(0);
}

void DeselectAllResultItems(IResultData* resultData)
{
    if (!resultData) return;
    RESULTDATAITEM walk;
    walk.mask = RDI_STATE;
    walk.nIndex = -1;
    walk.nState = LVIS_SELECTED;
    while (resultData->GetNextItem(&walk) == S_OK && walk.nIndex != -1) {
        // Writing a state of 0 takes away the focus along with the selection.
        RESULTDATAITEM clear;
        clear.mask = RDI_STATE;
        clear.itemID = walk.itemID;
        clear.nIndex = walk.nIndex;
        clear.nState = 0;
        resultData->SetItem(&clear);
    }
}

void CComponent::DeselectAll() { DeselectAllResultItems(m_resultData); }

// The counterpart of AddMenuItems, with the same split: root and nodes go to the owner, a row's
// command goes to the node that owns the record. The flags that come back decide what happens to
// the list.
HRESULT CComponent::Command(long commandId, LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (!own) return S_OK;
    if (own->IsStaticRoot() || (m_root && m_root->FindFolder(reinterpret_cast<void*>(own->GetCookie()))))
        return m_owner ? m_owner->Command(commandId, dataObject) : S_OK;
    FolderResultRecord* record = FindRecord(own->GetCookie());
    if (!record) return S_OK;
    CFolder* owner = record->owner;
    FolderInsertion out;
    const CGoneWatch gone(owner);
    const UINT flags = owner->OnCommand(record->value, static_cast<UINT>(commandId), &out);
    // Used as a record only under the flags that speak of a new item.
    auto* newRecord = static_cast<FolderResultRecord*>(out.object);
    if ((flags & FolderFlags::CmdSelectNode) && m_console) {
        m_console->SelectScopeItem(owner->m_scopeItem);
        // Selecting the node can fill its list anew, and that gives the new record its item id;
        // the row can be selected only when there is one.
        if ((flags & FolderFlags::CmdSelectNewItem) && newRecord && newRecord->itemId && m_resultData)
            m_resultData->ModifyItemState(0, newRecord->itemId, LVIS_SELECTED | LVIS_FOCUSED, 0);
    }
    if ((flags & FolderFlags::CmdInsertItem) && newRecord && m_resultData) {
        // Clears the old selection first, so that the new row ends up as the only one selected.
        if (flags & FolderFlags::CmdSelectNewItem) DeselectAll();
        RESULTDATAITEM item;
        item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
        item.str = MMC_CALLBACK;
        item.lParam = reinterpret_cast<LPARAM>(newRecord);
        item.nImage = static_cast<int>(out.second);
        if (flags & FolderFlags::CmdSelectNewItem) {
            item.mask |= RDI_STATE;
            item.nState = LVIS_SELECTED | LVIS_FOCUSED;
        }
        if (SUCCEEDED(m_resultData->InsertItem(&item))) newRecord->itemId = item.itemID;
        m_resultData->Sort(0, 0, 0);
    }
    // The cookie is resolved again, since the command may have taken the owner out of the tree.
    if ((flags & FolderFlags::CmdUpdateItem) && m_resultData && FindRecord(own->GetCookie())) {
        m_resultData->UpdateItem(record->itemId);
        RESULTDATAITEM item;
        item.mask = RDI_IMAGE;
        item.itemID = record->itemId;
        item.nImage = owner->GetResultImage(record->value);
        m_resultData->SetItem(&item);
    }
    gone.ReadAgainIfGone(owner);
    return S_OK;
}

HRESULT CComponent::CreatePropertyPages(LPPROPERTYSHEETCALLBACK callback, LONG_PTR handle, LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    FolderResultRecord* record = own ? FindRecord(own->GetCookie()) : nullptr;
    if (!callback || !record) return S_FALSE;
    CFolder* owner = record->owner;
    // At least 1, so the step below can be divided even for a node that reports no pages. Three
    // pages give steps of 33 and end at 99.
    const int count = std::max(1, owner->GetResultPageCount(record->value));
    const int step = 100 / count;
    CString status;
    status.LoadString(IDS_OPENING_PAGES);
    owner->BeginWaitCursor();
    int progress = 0;
    SetStatusProgress(status, progress);
    HRESULT hr = S_FALSE;
    HPROPSHEETPAGE_VALUE page = nullptr;
    // Ends when the node has no more pages. hr starts as S_FALSE, so a first call that brings no
    // page ends the loop too.
    for (int i = 0; owner->CreateResultPage(record->value, i, reinterpret_cast<LPARAM>(record), handle, &page); ++i) {
        if (page) hr = callback->AddPage(page);
        // Reset so that a page already added is not added again should the node leave the pointer
        // alone.
        page = nullptr;
        progress += step;
        SetStatusProgress(status, progress);
        if (hr != S_OK) break;
    }
    SetStatusProgress(status, kProgressCleared);
    // The sheet leaves the bar to the row it was opened for.
    ShowListCount();
    owner->EndWaitCursor();
    return hr;
}

// The console asks this before it offers a property sheet, so the answer must agree with what
// CreatePropertyPages can deliver.
HRESULT CComponent::QueryPagesFor(LPDATAOBJECT dataObject)
{
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    FolderResultRecord* record = own ? FindRecord(own->GetCookie()) : nullptr;
    return record && record->owner->GetResultPageCount(record->value) != 0 ? S_OK : S_FALSE;
}

void CComponent::SetStatusProgress(const CString& text, int percent)
{
    if (!m_console || text.GetLength() > kMaxProgressText) return;
    // MMC reads a status text in parts divided by a bar, and a percent sign with a number in the
    // second part as progress: "Opening|%40". A bar alone clears both.
    CString status;
    if (percent == kProgressCleared)
        status = CString(L"|");
    else
        status.Format(L"%s|%%%d", text.GetString(), std::min(percent, 100));
    m_console->SetStatusText(const_cast<LPOLESTR>(status.GetString()));
}

// ---- toolbar ----

HRESULT CComponent::SetControlbar(LPCONTROLBAR controlbar)
{
    // The toolbar goes before the control bar that created it. MMC also calls with null to take
    // the bar away, and then the releases are all there is to do.
    m_toolbar.Release();
    m_controlbar.Release();
    if (!controlbar) return S_OK;
    m_controlbar = controlbar;
    CComPtr<IUnknown> created;
    HRESULT hr = m_controlbar->Create(TOOLBAR, static_cast<IExtendControlbar*>(this), &created.p);
    if (FAILED(hr) || !created) return hr;
    hr = created->QueryInterface(IID_IToolbar, reinterpret_cast<void**>(&m_toolbar.p));
    if (FAILED(hr)) return hr;
    // The bitmap is handed over by address, so it is held in a member that outlives this call;
    // Destroy empties it.
    m_toolbarBitmap = LoadBitmap(IDB_TOOLBAR);
    m_toolbar->AddBitmap(kToolbarImages, &m_toolbarBitmap, kToolbarImageSize, kToolbarImageSize, kToolbarMask);
    std::array<MMCBUTTON, kToolbarRows> buttons;
    // The buttons point into these strings, so both arrays have to stay as they are until
    // AddButtons returns.
    std::array<std::wstring, kToolbarRows> tips;
    static wchar_t empty[] = L"";
    for (int i = 0; i < kToolbarRows; ++i) {
        const ToolbarRow& row = ToolbarTable()[static_cast<size_t>(i)];
        MMCBUTTON& b = buttons[static_cast<size_t>(i)];
        b.nBitmap = row.image;
        b.idCommand = row.command;
        b.fsState = TBSTATE_ENABLED;
        b.fsType = row.separator ? TBSTYLE_SEP : TBSTYLE_BUTTON;
        b.lpButtonText = empty;
        CString tip;
        if (row.tooltip) tip.LoadString(row.tooltip);
        // Tooltips are cut at 80 characters. The text is put in its final place before its address
        // is taken, since moving a short string would move its characters too.
        tips[static_cast<size_t>(i)] = tip.Left(80).ToStdWString();
        b.lpTooltipText = tips[static_cast<size_t>(i)].data();
    }
    return m_toolbar->AddButtons(kToolbarRows, buttons.data());
}

HRESULT CComponent::ControlbarNotify(MMC_NOTIFY_TYPE event, LPARAM arg, LPARAM param)
{
    if (!m_controlbar || !m_toolbar) return S_FALSE;
    if (event == MMCN_BTN_CLICK) {
        // For a click, param is the button's command and arg the selected data object. Separators
        // are skipped, so none can match.
        for (const ToolbarRow& row : ToolbarTable()) {
            if (row.separator || row.command != static_cast<int>(param)) continue;
            // A button of kind 0 acts on the root whatever is selected, so a root data object is
            // asked of the owner for it.
            if (row.kind == 0) {
                if (!m_owner) return S_FALSE;
                CComPtr<IDataObject> rootObject;
                m_owner->QueryDataObject(0, CCT_SCOPE, &rootObject.p);
                return m_owner->Command(row.command, rootObject);
            }
            return Command(row.command, reinterpret_cast<LPDATAOBJECT>(arg));
        }
        return S_FALSE;
    }
    if (event != MMCN_SELECT) return S_FALSE;
    auto* dataObject = reinterpret_cast<LPDATAOBJECT>(param);
    // Deselecting, or having no object, takes the toolbar off the console.
    if (!HIWORD(arg) || !dataObject) {
        m_controlbar->Detach(m_toolbar);
        return S_OK;
    }
    // Stays 0 for an object that is not this snap-in's or leads to no node; the toolbar is then
    // attached with its buttons hidden.
    DWORD state = 0;
    CDataObject* own = CDataObject::FromDataObject(dataObject);
    if (own && own->IsStaticRoot()) {
        state = FolderFlags::ToolbarDefault;
    } else if (own) {
        CFolder* node = nullptr;
        LPARAM item = 0;
        if (FindNodeAndItem(own, &node, &item))
            state = node->GetToolbarState(own->IsMultiSelect() ? kMultiSelectItem : (LOWORD(arg) ? 0 : item));
    }
    m_controlbar->Attach(TOOLBAR, m_toolbar);
    const auto shown = ToolbarVisibility(state);
    for (int i = 0; i < kToolbarRows; ++i) {
        const ToolbarRow& row = ToolbarTable()[static_cast<size_t>(i)];
        const bool on = shown[static_cast<size_t>(i)];
        m_toolbar->SetButtonState(row.command, HIDDEN, on ? FALSE : TRUE);
        if (on && !row.separator) m_toolbar->SetButtonState(row.command, ENABLED, TRUE);
    }
    return S_OK;
}

// ---- sort ----

HRESULT CComponent::Compare(RDCOMPARE* compare, int* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    // The result is already 0, so rows that cannot be resolved count as equal and do not disturb
    // the sort.
    if (!compare || !compare->prdch1 || !compare->prdch2 || !m_root) return S_OK;
    const int column = compare->nColumn;
    // Two rows of one node that compares its own records: the common case of a large sort, so
    // nothing else is made for it.
    FolderResultRecord* x = nullptr;
    FolderResultRecord* y = nullptr;
    if (!(compare->prdch1->dwFlags & RDCI_ScopeItem)) {
        x = FindRecord(compare->prdch1->cookie);
        // Every comparison of a sort pairs rows of one node: the owner is confirmed once.
        y = x ? FindRecord(compare->prdch2->cookie, x->owner) : nullptr;
        // Past this point both records exist whenever the first item is not a scope item; the last
        // branch relies on that.
        if (!x || !y) return S_OK;
        if (x->owner == y->owner && x->owner->CompareRecords(column, *x, *y, result)) return S_OK;
    }
    CString a, b;
    if (compare->prdch1->dwFlags & RDCI_ScopeItem) {
        CFolder* first = m_root->FindFolder(reinterpret_cast<void*>(compare->prdch1->cookie));
        CFolder* second = m_root->FindFolder(reinterpret_cast<void*>(compare->prdch2->cookie));
        if (!first || !second) return S_OK;
        // The node may compare for itself; only if it declines are the two texts fetched and
        // compared.
        if (first->CompareScopeItems(second, column, result)) return S_OK;
        LPCWSTR ta = nullptr, tb = nullptr;
        first->GetScopeRowText(column, &ta);
        second->GetScopeRowText(column, &tb);
        a = CString(ta);
        b = CString(tb);
    } else {
        LPCWSTR ta = nullptr, tb = nullptr;
        if (!x->owner->GetResultText(column, x->value, &ta)) return S_OK;
        a = CString(ta);
        if (!x->owner->GetResultText(column, y->value, &tb)) return S_OK;
        b = CString(tb);
        // The node gets a second chance here, with the finished cell texts, before the general
        // rule applies.
        if (x->owner->CompareCells(column, a.GetString(), b.GetString(), result)) return S_OK;
    }
    // Two texts made of digits compare as numbers, so 9 comes before 10, where plain text would
    // put 10 first. Others compare without regard to case.
    if (IsPositiveDigitString(a) && IsPositiveDigitString(b)) {
        const qulonglong na = a.q().toULongLong(), nb = b.q().toULongLong();
        *result = na < nb ? -1 : na > nb ? 1 : 0;
    } else {
        *result = a.CompareNoCase(b);
    }
    return S_OK;
}

// ---- refresh worker ----

bool CComponent::StartRefreshWorker(CFolder* node)
{
    // There is one worker for the process, so the view is passed along; StopRefreshWorker uses it
    // to recognise its own run.
    return CRefreshWorker::Instance().Start(this, node, m_root);
}

void CComponent::StopRefreshWorker()
{
    CRefreshWorker& worker = CRefreshWorker::Instance();
    // A view stops the worker only while it is the one being served, so closing or switching one
    // view leaves another view's refresh running.
    if (worker.IsRunning() && worker.View() == this) worker.Stop();
}
