#include "platform/mmc/consolehost.h"
#include "platform/mmc/processhooks.h"

#include "platform/mmc/consoletoolbar.h"
#include "platform/mmc/propertysheetprovider.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/resultmodel.h"
#include "platform/mmc/scopetreemodel.h"
#include "platform/mmc/summaryview.h"
#include "platform/win/registry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <dlfcn.h>

namespace {
// The host whose window shows help topics and whose sheets take the pages' notifications.
CConsoleHost* g_helpHost = nullptr;

HRESULT HostPropertyHelp(LPOLESTR topic)
{
    return g_helpHost ? g_helpHost->ShowTopic(topic) : E_UNEXPECTED;
}

// The static root shows the snap-in's folder image from its about object.
constexpr int kRootImage = -100;
constexpr int kMaxColumnSetBytes = 256;
const wchar_t* const kSnapinsKey = L"Software\\Microsoft\\MMC\\SnapIns";

QString TakeCoText(LPOLESTR text)
{
    if (!text || text == MMC_CALLBACK) return {};
    QString s = QString::fromWCharArray(text);
    CoTaskMemFree(text);
    return s;
}

LPOLESTR CoText(const QString& s)
{
    const std::wstring w = s.toStdWString();
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
    if (out) std::copy(w.c_str(), w.c_str() + w.size() + 1, out);
    return out;
}

QString RegText(HKEY key, const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD size = sizeof buf;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    buf[std::min<size_t>(size / sizeof(wchar_t), 1023)] = 0;
    return QString::fromWCharArray(buf);
}

// Asks a data object for a fixed-size clipboard format through global memory.
bool GetFixedData(IDataObject* object, const wchar_t* format, void* out, size_t size)
{
    if (!object) return false;
    FORMATETC fmt;
    fmt.cfFormat = RegisterClipboardFormatW(format);
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!medium.hGlobal) return false;
    bool ok = false;
    if (object->GetDataHere(&fmt, &medium) == S_OK) {
        if (void* p = GlobalLock(medium.hGlobal)) {
            std::memcpy(out, p, size);
            GlobalUnlock(medium.hGlobal);
            ok = true;
        }
    }
    GlobalFree(medium.hGlobal);
    return ok;
}

QIcon StyleIcon(const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback));
}

// Collects the items a snap-in adds to a context menu.
class CMenuCollector : public IContextMenuCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IContextMenuCallback) {
            *object = static_cast<IContextMenuCallback*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    struct Entry {
        QString text, status;
        long command = 0, insertion = 0, flags = 0, special = 0;
    };
    HRESULT AddItem(CONTEXTMENUITEM* item) override
    {
        if (!item) return E_INVALIDARG;
        if (m_entries.size() >= 1000) return E_FAIL;
        Entry e;
        if (item->strName) e.text = QString::fromWCharArray(item->strName);
        if (item->strStatusBarText) e.status = QString::fromWCharArray(item->strStatusBarText);
        e.command = item->lCommandID;
        e.insertion = item->lInsertionPointID;
        e.flags = item->fFlags;
        e.special = item->fSpecialFlags;
        m_entries.push_back(e);
        return S_OK;
    }
    QList<Entry> m_entries;
    virtual ~CMenuCollector() = default;
};
} // namespace

CConsoleHost::CConsoleHost(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MMCMainFrame"));
    m_sheetProvider = std::make_unique<CPropertySheetProvider>(this, [this](bool scope, LPARAM param) {
        if (scope && m_data) m_data->Notify(nullptr, MMCN_PROPERTY_CHANGE, TRUE, param);
        else if (!scope && m_component) m_component->Notify(nullptr, MMCN_PROPERTY_CHANGE, FALSE, param);
    });
    BuildWindow();
    BuildMenus();
    UpdateTitle();
    g_helpHost = this;
    qmmc::SetPropertyHelpHook(&HostPropertyHelp);
    qmmc::SetPropertyChangeHook(&CConsoleHost::PropertyChangeNotify);
}

CConsoleHost::~CConsoleHost()
{
    ReleaseSnapin();
    if (g_helpHost == this) {
        g_helpHost = nullptr;
        if (qmmc::CurrentPropertyHelpHook() == &HostPropertyHelp) qmmc::SetPropertyHelpHook(nullptr);
        if (qmmc::CurrentPropertyChangeHook() == &CConsoleHost::PropertyChangeNotify) qmmc::SetPropertyChangeHook(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Window

void CConsoleHost::BuildWindow()
{
    resize(1000, 640);
    m_scopeModel = new CScopeTreeModel(this);
    m_scopeModel->SetSources(
        [this](QStandardItem* item) {
            if (!m_data) return QString();
            SCOPEDATAITEM sdi;
            sdi.mask = SDI_STR;
            sdi.lParam = static_cast<LPARAM>(item->data(CScopeTreeModel::CookieRole).toLongLong());
            sdi.ID = m_scopeModel->IdOf(item);
            m_data->GetDisplayInfo(&sdi);
            QString name = sdi.displayname && sdi.displayname != MMC_CALLBACK ? QString::fromWCharArray(sdi.displayname) : QString();
            if (name.isEmpty() && sdi.ID == m_root) name = m_info.name;
            return name;
        },
        [this](int image) { return image == kRootImage ? m_rootIcon : m_scopeImages.Icon(image); },
        [this](HSCOPEITEM item) { OnExpandRequest(item); });

    m_resultModel = new CResultModel(this);
    m_resultModel->SetSources([this](const CResultModel::Item& item, int column) {
        RESULTDATAITEM rdi;
        rdi.mask = RDI_STR;
        rdi.bScopeItem = item.scopeItem;
        rdi.itemID = item.id;
        rdi.lParam = item.lParam;
        rdi.nCol = column;
        if (!m_component || FAILED(m_component->GetDisplayInfo(&rdi)) || !rdi.str || rdi.str == MMC_CALLBACK) return QString();
        return QString::fromWCharArray(rdi.str);
    },
        [this](const CResultModel::Item& item) {
            RESULTDATAITEM rdi;
            rdi.mask = RDI_IMAGE;
            rdi.bScopeItem = item.scopeItem;
            rdi.itemID = item.id;
            rdi.lParam = item.lParam;
            if (m_component) m_component->GetDisplayInfo(&rdi);
            return rdi.nImage;
        },
        [this](int image) { return m_resultImages.Icon(image); });

    auto* splitter = new QSplitter(this);
    m_tree = new QTreeView(splitter);
    m_tree->setObjectName(QStringLiteral("scopeTree"));
    m_tree->setModel(m_scopeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) ShowScopeItem(m_scopeModel->IdOf(current));
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_tree->indexAt(pos);
        if (!index.isValid()) return;
        std::unique_ptr<QMenu> menu(BuildScopeContextMenu(m_scopeModel->IdOf(index)));
        if (menu) menu->exec(m_tree->viewport()->mapToGlobal(pos));
    });

    auto* right = new QWidget(splitter);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_description = new QLabel(right);
    m_description->setContentsMargins(8, 4, 8, 4);
    m_description->hide();
    layout->addWidget(m_description);
    m_resultStack = new QStackedWidget(right);
    layout->addWidget(m_resultStack);

    m_report = new QTreeView(m_resultStack);
    m_report->setObjectName(QStringLiteral("resultList"));
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setAlternatingRowColors(true);
    m_report->setSortingEnabled(false);
    m_report->setModel(m_resultModel);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setContextMenuPolicy(Qt::CustomContextMenu);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setSortIndicatorShown(false);
    connect(m_report->header(), &QHeaderView::sectionClicked, this, &CConsoleHost::ClickColumn);

    m_list = new QListView(m_resultStack);
    m_list->setModel(m_resultModel);
    m_list->setSelectionModel(m_report->selectionModel());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);

    m_customView = new QLabel(m_resultStack);
    m_customView->setAlignment(Qt::AlignCenter);
    m_resultStack->addWidget(m_report);
    m_resultStack->addWidget(m_list);
    m_resultStack->addWidget(m_customView);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_list)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { DoubleClickResultRow(index.row()); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
            std::unique_ptr<QMenu> menu(BuildContextMenu());
            if (menu) menu->exec(view->viewport()->mapToGlobal(pos));
        });
    }
    connect(m_report->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Several changes of one click arrive together; the snap-in hears the result once.
        QTimer::singleShot(0, this, [this] { OnResultSelectionChanged(); });
    });

    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);

    m_status = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(180);
    m_progress->hide();
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->setSizeGripEnabled(true);
}

void CConsoleHost::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(StyleIcon("document-open", QStyle::SP_DialogOpenButton), tr("&Open…"), QKeySequence::Open, this, [this] {
        QFileDialog dialog(this, tr("Open Console"), QString(), tr("Console files (*.qcon);;All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        QString error;
        if (!OpenConsole(dialog.selectedFiles().first(), &error)) RunMessageBox(error, tr("Open Console"), MB_ICONERROR);
    });
    file->addAction(StyleIcon("document-save", QStyle::SP_DialogSaveButton), tr("&Save"), QKeySequence::Save, this, [this] {
        if (m_path.isEmpty()) {
            QFileDialog dialog(this, tr("Save Console"), QStringLiteral("console.qcon"), tr("Console files (*.qcon)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            if (qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
            m_path = dialog.selectedFiles().first();
        }
        QString error;
        if (!SaveConsole(m_path, &error)) RunMessageBox(error, tr("Save Console"), MB_ICONERROR);
    });
    file->addSeparator();
    file->addAction(StyleIcon("application-exit", QStyle::SP_DialogCloseButton), tr("E&xit"), QKeySequence::Quit, this, &QWidget::close);

    m_actionMenu = menuBar()->addMenu(tr("&Action"));
    connect(m_actionMenu, &QMenu::aboutToShow, this, [this] {
        m_actionMenu->clear();
        std::unique_ptr<QMenu> menu(BuildContextMenu());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            a->setParent(m_actionMenu);
            if (a->menu()) a->menu()->setParent(m_actionMenu, a->menu()->windowFlags());
            m_actionMenu->addAction(a);
        }
    });

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    const std::pair<QString, long> modes[] = {{tr("Lar&ge Icons"), MMCLV_VIEWSTYLE_ICON},
                                              {tr("S&mall Icons"), MMCLV_VIEWSTYLE_SMALLICON},
                                              {tr("&List"), MMCLV_VIEWSTYLE_LIST},
                                              {tr("&Detail"), MMCLV_VIEWSTYLE_REPORT}};
    auto* group = new QActionGroup(this);
    for (const auto& [text, mode] : modes) {
        QAction* a = m_viewMenu->addAction(text, this, [this, m = mode] { SetViewMode(m); });
        a->setCheckable(true);
        a->setData(static_cast<int>(mode));
        a->setChecked(mode == m_viewMode);
        group->addAction(a);
    }

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(StyleIcon("help-contents", QStyle::SP_DialogHelpButton), tr("&Help Topics"), QKeySequence::HelpContents, this, [this] {
        CComQIPtr<ISnapinHelp> snapinHelp(static_cast<IUnknown*>(m_data.p));
        LPOLESTR file = nullptr;
        if (snapinHelp && snapinHelp->GetHelpTopic(&file) == S_OK) ShowHelpWindow(TakeCoText(file));
    });
    help->addAction(StyleIcon("help-about", QStyle::SP_MessageBoxInformation), tr("&About…"), this, &CConsoleHost::ShowAbout);

    // The standard bar: verbs of the selection.
    m_standardBar = addToolBar(tr("Standard"));
    m_standardBar->setObjectName(QStringLiteral("standardBar"));
    m_standardBar->setIconSize(QSize(16, 16));
    struct VerbDef {
        MMC_CONSOLE_VERB verb;
        QString text;
        const char* theme;
        QStyle::StandardPixmap pixmap;
        QKeySequence key;
        bool onBar;
    };
    const VerbDef verbs[] = {
        {MMC_VERB_OPEN, tr("&Open"), "document-open", QStyle::SP_DirOpenIcon, {}, false},
        {MMC_VERB_CUT, tr("Cu&t"), "edit-cut", QStyle::SP_TrashIcon, QKeySequence::Cut, true},
        {MMC_VERB_COPY, tr("&Copy"), "edit-copy", QStyle::SP_FileIcon, QKeySequence::Copy, true},
        {MMC_VERB_PASTE, tr("&Paste"), "edit-paste", QStyle::SP_FileDialogContentsView, QKeySequence::Paste, true},
        {MMC_VERB_DELETE, tr("&Delete"), "edit-delete", QStyle::SP_TrashIcon, QKeySequence::Delete, true},
        {MMC_VERB_RENAME, tr("Re&name"), "edit-rename", QStyle::SP_FileIcon, {}, false},
        {MMC_VERB_REFRESH, tr("&Refresh"), "view-refresh", QStyle::SP_BrowserReload, QKeySequence(Qt::Key_F5), true},
        {MMC_VERB_PRINT, tr("&Print"), "document-print", QStyle::SP_FileIcon, {}, false},
        {MMC_VERB_PROPERTIES, tr("P&roperties"), "document-properties", QStyle::SP_FileDialogDetailedView,
         QKeySequence(Qt::ALT | Qt::Key_Return), true},
    };
    for (const VerbDef& v : verbs) {
        auto* a = new QAction(StyleIcon(v.theme, v.pixmap), v.text, this);
        a->setShortcut(v.key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(static_cast<int>(v.verb));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, verb = v.verb] { RunVerb(verb); });
        addAction(a);
        if (v.onBar) m_standardBar->addAction(a);
        m_verbActions[v.verb] = a;
    }
    UpdateVerbActions();
}

void CConsoleHost::UpdateTitle()
{
    const QString name = m_path.isEmpty() ? tr("Console1") : QFileInfo(m_path).completeBaseName();
    setWindowTitle(m_info.name.isEmpty() ? tr("%1 - Quadrel Console").arg(name) : tr("%1 - %2").arg(name, m_info.name));
}

QWidget* CConsoleHost::ResultWidget() const { return m_resultStack->currentWidget(); }

void CConsoleHost::SetViewModeWidget(long mode)
{
    m_viewMode = mode;
    switch (mode) {
    case MMCLV_VIEWSTYLE_ICON:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setGridSize(QSize(96, 72));
        m_list->setWordWrap(true);
        m_resultStack->setCurrentWidget(m_list);
        break;
    case MMCLV_VIEWSTYLE_SMALLICON:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize(160, 22));
        m_resultStack->setCurrentWidget(m_list);
        break;
    case MMCLV_VIEWSTYLE_LIST:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize());
        m_resultStack->setCurrentWidget(m_list);
        break;
    default:
        m_viewMode = MMCLV_VIEWSTYLE_REPORT;
        m_resultStack->setCurrentWidget(m_report);
        break;
    }
    for (QAction* a : m_viewMenu->actions())
        if (a->isCheckable()) a->setChecked(a->data().toInt() == m_viewMode);
}

// ---------------------------------------------------------------------------------------------
// Snap-ins

HRESULT CConsoleHost::RegisterModule(const QString& path, QString* error)
{
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return E_FAIL;
    }
    using RegisterFn = HRESULT (*)();
    auto fn = reinterpret_cast<RegisterFn>(dlsym(module, "DllRegisterServer"));
    const HRESULT hr = fn ? fn() : E_FAIL;
    if (!fn && error) *error = QStringLiteral("The module has no DllRegisterServer.");
    // Kept loaded: CoCreateInstance finds the same module again.
    return hr;
}

QList<CConsoleHost::SnapinInfo> CConsoleHost::RegisteredSnapins()
{
    QList<SnapinInfo> out;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSnapinsKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
    wchar_t name[256];
    for (DWORD i = 0; RegEnumKeyW(root, i, name, 256) == ERROR_SUCCESS && i < 10000; ++i) {
        SnapinInfo info;
        if (!GuidFromString(name, &info.clsid)) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        HKEY standAlone = nullptr;
        if (RegOpenKeyExW(key, L"StandAlone", 0, KEY_READ, &standAlone) == ERROR_SUCCESS) {
            RegCloseKey(standAlone);
            info.name = RegText(key, L"NameString");
            const QString about = RegText(key, L"About");
            info.hasAbout = !about.isEmpty() && GuidFromString(about.toStdWString().c_str(), &info.about);
            out.push_back(info);
        }
        RegCloseKey(key);
    }
    RegCloseKey(root);
    return out;
}

HRESULT CConsoleHost::AddSnapin(const CLSID& clsid, const QByteArray* savedStream)
{
    if (m_data) return E_UNEXPECTED;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComponentData, reinterpret_cast<void**>(&m_data));
    if (FAILED(hr) || !m_data) return FAILED(hr) ? hr : E_FAIL;
    m_clsid = clsid;
    m_info = SnapinInfo{};
    m_info.clsid = clsid;
    for (const SnapinInfo& info : RegisteredSnapins())
        if (info.clsid == clsid) m_info = info;

    if (savedStream) {
        CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
        if (persist) {
            CComPtr<IStream> stream;
            stream.Attach(CreateMemoryStream(*savedStream));
            hr = persist->Load(stream);
            if (FAILED(hr)) {
                ReleaseSnapin();
                return hr;
            }
        }
    }
    hr = m_data->Initialize(static_cast<IConsole2*>(this));
    if (FAILED(hr)) {
        ReleaseSnapin();
        return hr;
    }
    hr = m_data->CreateComponent(&m_component);
    if (FAILED(hr) || !m_component) {
        ReleaseSnapin();
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_component->Initialize(static_cast<IConsole2*>(this));
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar) bar->SetControlbar(this);

    if (m_info.hasAbout) {
        CComPtr<ISnapinAbout> about;
        if (SUCCEEDED(CoCreateInstance(m_info.about, nullptr, CLSCTX_INPROC_SERVER, IID_ISnapinAbout, reinterpret_cast<void**>(&about))) && about) {
            HBITMAP small = nullptr, open = nullptr, large = nullptr;
            COLORREF mask = 0;
            if (SUCCEEDED(about->GetStaticFolderImage(&small, &open, &large, &mask))) {
                m_rootIcon = QIcon();
                for (HBITMAP b : {small, large})
                    if (b) {
                        QPixmap p = *static_cast<QPixmap*>(b);
                        if (!p.hasAlphaChannel())
                            p.setMask(p.createMaskFromColor(QColor(GetRValue(mask), GetGValue(mask), GetBValue(mask)), Qt::MaskInColor));
                        m_rootIcon.addPixmap(p);
                    }
                for (HBITMAP b : {small, open, large}) delete static_cast<QPixmap*>(b);
            }
        }
    }
    if (m_rootIcon.isNull()) m_rootIcon = StyleIcon("folder", QStyle::SP_DirIcon);

    SCOPEDATAITEM root;
    root.mask = SDI_STR | SDI_PARAM | SDI_CHILDREN | SDI_IMAGE | SDI_OPENIMAGE;
    root.displayname = MMC_CALLBACK;
    root.lParam = 0;
    root.cChildren = 1;
    root.nImage = root.nOpenImage = kRootImage;
    QStandardItem* item = m_scopeModel->NewItem(root);
    m_root = m_scopeModel->IdOf(item);
    m_scopeModel->appendRow(item);

    CComPtr<IDataObject> rootObject = ScopeDataObject(m_root);
    m_component->Notify(rootObject, MMCN_ADD_IMAGES, reinterpret_cast<LPARAM>(static_cast<IImageList*>(&m_resultImages)), m_root);
    DWORD preload = 0;
    if (GetFixedData(rootObject, CCF_SNAPIN_PRELOADS, &preload, sizeof preload) && preload)
        m_data->Notify(rootObject, MMCN_PRELOAD, m_root, 0);
    UpdateTitle();
    m_tree->setCurrentIndex(item->index());
    return S_OK;
}

void CConsoleHost::ReleaseSnapin()
{
    if (!m_data && !m_component) return;
    // Pages belong to the snap-in: their sheets close first.
    m_sheetProvider->CloseAll();
    HideShownItem();
    if (m_component) {
        if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar) bar->SetControlbar(nullptr);
        m_component->Destroy(0);
    }
    for (CConsoleToolbar* t : m_toolbars) t->Release();
    m_toolbars.clear();
    m_component.Release();
    m_clipboard.Release();
    if (m_summary) {
        // Forget the snap-in's sink and what it showed.
        VARIANT args[2];
        args[0].vt = args[1].vt = VT_I4;
        DISPPARAMS none{args, nullptr, 2, 0};
        m_summary->Invoke(DISPID_SUMMARY_CONNECT, IID_IUnknown, 0, 0, &none, nullptr, nullptr, nullptr);
        VARIANT clear[3];
        for (VARIANT& v : clear) v.vt = VT_I4;
        DISPPARAMS empty{clear, nullptr, 3, 0};
        m_summary->Invoke(DISPID_SUMMARY_DATA, IID_IUnknown, 0, 0, &empty, nullptr, nullptr, nullptr);
        m_summary->Invoke(DISPID_SUMMARY_LINKS, IID_IUnknown, 0, 0, &empty, nullptr, nullptr, nullptr);
    }
    m_summaryInitialised = false;
    if (m_data) m_data->Destroy();
    m_data.Release();
    m_resultModel->Clear();
    m_resultModel->SetColumns({});
    const QSignalBlocker block(m_tree->selectionModel());
    m_scopeModel->clear();
    m_root = m_shown = 0;
    m_scopeImages.Clear();
    m_resultImages.Clear();
    ResetVerbs();
}

bool CConsoleHost::IsDirty()
{
    CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
    return persist && persist->IsDirty() == S_OK;
}

bool CConsoleHost::SaveConsole(const QString& path, QString* error)
{
    m_file.windowGeometry = saveGeometry();
    m_file.windowState = saveState();
    m_file.viewMode = m_viewMode;
    SaveColumnState();
    m_file.snapins.clear();
    if (m_data) {
        CConsoleFile::Snapin s;
        s.clsid = m_clsid;
        CComQIPtr<IPersistStream> persist(static_cast<IUnknown*>(m_data.p));
        if (persist) {
            CComPtr<IStream> stream;
            stream.Attach(CreateMemoryStream());
            const HRESULT hr = persist->Save(stream, TRUE);
            if (FAILED(hr)) {
                if (error) *error = tr("The snap-in could not save its settings.");
                return false;
            }
            s.stream = MemoryStreamBytes(stream);
        }
        m_file.snapins.push_back(s);
    }
    if (!m_file.Save(path, error)) return false;
    m_path = path;
    UpdateTitle();
    return true;
}

bool CConsoleHost::OpenConsole(const QString& path, QString* error)
{
    CConsoleFile file;
    if (!file.Load(path, error)) return false;
    if (!CloseConsole()) {
        if (error) *error = tr("The console that is open was kept.");
        return false;
    }
    m_file = file;
    m_path = path;
    if (!file.windowGeometry.isEmpty()) restoreGeometry(file.windowGeometry);
    if (!file.windowState.isEmpty()) restoreState(file.windowState);
    SetViewModeWidget(file.viewMode);
    for (const CConsoleFile::Snapin& s : file.snapins) {
        const HRESULT hr = AddSnapin(s.clsid, &s.stream);
        if (FAILED(hr)) {
            if (error) *error = tr("The snap-in %1 could not be loaded (0x%2).")
                                    .arg(QString::fromStdWString(GuidToString(s.clsid)))
                                    .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0'));
            return false;
        }
        break; // one snap-in per console
    }
    UpdateTitle();
    return true;
}

bool CConsoleHost::CloseConsole()
{
    if (m_data && IsDirty()) {
        const QString name = m_path.isEmpty() ? tr("Console1") : QFileInfo(m_path).fileName();
        const int answer = RunMessageBox(tr("Save console settings to %1?").arg(name), windowTitle(), MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) {
            QString path = m_path;
            if (path.isEmpty()) {
                QFileDialog dialog(this, tr("Save Console"), QStringLiteral("console.qcon"), tr("Console files (*.qcon)"));
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                if (qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
                path = dialog.selectedFiles().first();
            }
            QString error;
            if (!SaveConsole(path, &error)) {
                RunMessageBox(error, windowTitle(), MB_ICONERROR);
                return false;
            }
        }
    }
    ReleaseSnapin();
    m_file = CConsoleFile();
    m_path.clear();
    UpdateTitle();
    return true;
}

void CConsoleHost::closeEvent(QCloseEvent* event)
{
    if (CloseConsole())
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------------------------------------
// Scope pane

QStandardItem* CConsoleHost::ScopeItem(HSCOPEITEM id) const { return m_scopeModel->ItemOf(id); }

CComPtr<IDataObject> CConsoleHost::ScopeDataObject(HSCOPEITEM item)
{
    CComPtr<IDataObject> object;
    if (m_data && ScopeItem(item)) m_data->QueryDataObject(ScopeCookie(item), CCT_SCOPE, &object);
    return object;
}

void CConsoleHost::OnExpandRequest(HSCOPEITEM item)
{
    if (!m_data) return;
    CComPtr<IDataObject> object = ScopeDataObject(item);
    m_data->Notify(object, MMCN_EXPAND, TRUE, item);
}

QList<HSCOPEITEM> CConsoleHost::ChildItems(HSCOPEITEM item) const
{
    QList<HSCOPEITEM> out;
    if (QStandardItem* it = ScopeItem(item))
        for (int r = 0; r < it->rowCount(); ++r) out.push_back(m_scopeModel->IdOf(it->child(r)));
    return out;
}

QString CConsoleHost::ScopeText(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it ? m_scopeModel->data(it->index(), Qt::DisplayRole).toString() : QString();
}

MMC_COOKIE CConsoleHost::ScopeCookie(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it ? static_cast<MMC_COOKIE>(it->data(CScopeTreeModel::CookieRole).toLongLong()) : 0;
}

bool CConsoleHost::ExpandScope(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return false;
    m_scopeModel->EnsureExpanded(it);
    m_tree->expand(it->index());
    return true;
}

bool CConsoleHost::IsExpanded(HSCOPEITEM item) const
{
    QStandardItem* it = ScopeItem(item);
    return it && m_tree->isExpanded(it->index());
}

HRESULT CConsoleHost::InsertItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* relative = ScopeItem(item->relativeID);
    if (!relative) return E_INVALIDARG;
    QStandardItem* parent = relative;
    int row = relative->rowCount();
    if (item->mask & (SDI_NEXT | SDI_PREVIOUS)) {
        parent = relative->parent();
        if (!parent) return E_INVALIDARG;
        row = relative->row() + ((item->mask & SDI_PREVIOUS) ? 1 : 0);
    } else if (item->mask & SDI_FIRST) {
        row = 0;
    }
    SCOPEDATAITEM copy = *item;
    copy.mask |= SDI_PARAM;
    QStandardItem* created = m_scopeModel->NewItem(copy);
    parent->insertRow(row, created);
    item->ID = m_scopeModel->IdOf(created);
    if (m_scopeModel->IdOf(parent) == m_shown) {
        RemoveScopeRows();
        AddScopeRows(m_shown);
    }
    return S_OK;
}

HRESULT CConsoleHost::DeleteItem(HSCOPEITEM item, long deleteThis)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    // When the item shown in the result pane goes, its parent (or the item) is shown instead.
    bool shownGoes = false;
    for (QStandardItem* p = ScopeItem(m_shown); p; p = p->parent())
        if (p == it) shownGoes = deleteThis || m_shown != item;
    if (shownGoes) {
        HideShownItem();
        m_shown = 0;
    }
    QStandardItem* parent = it->parent() ? it->parent() : m_scopeModel->invisibleRootItem();
    if (deleteThis) {
        m_scopeModel->Forget(it);
        parent->removeRow(it->row());
    } else {
        for (int r = it->rowCount() - 1; r >= 0; --r) m_scopeModel->Forget(it->child(r));
        it->removeRows(0, it->rowCount());
    }
    if (shownGoes) {
        QStandardItem* next = deleteThis ? (parent == m_scopeModel->invisibleRootItem() ? nullptr : parent) : it;
        if (next) {
            const QSignalBlocker block(m_tree->selectionModel());
            m_tree->setCurrentIndex(next->index());
        }
        if (next) ShowScopeItem(m_scopeModel->IdOf(next));
    } else if (m_shown && m_scopeModel->IdOf(deleteThis ? parent : it) == m_shown) {
        RemoveScopeRows();
        AddScopeRows(m_shown);
    }
    return S_OK;
}

HRESULT CConsoleHost::SetItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* it = ScopeItem(item->ID);
    if (!it) return E_INVALIDARG;
    m_scopeModel->Apply(it, *item);
    emit m_scopeModel->dataChanged(it->index(), it->index());
    if (it->parent() && m_scopeModel->IdOf(it->parent()) == m_shown) m_resultModel->UpdateRow(0);
    return S_OK;
}

HRESULT CConsoleHost::GetItem(LPSCOPEDATAITEM item)
{
    if (!item) return E_POINTER;
    QStandardItem* it = ScopeItem(item->ID);
    if (!it) return E_INVALIDARG;
    if (item->mask & SDI_PARAM) item->lParam = ScopeCookie(item->ID);
    if (item->mask & SDI_IMAGE) item->nImage = it->data(CScopeTreeModel::ImageRole).toInt();
    if (item->mask & SDI_OPENIMAGE) item->nOpenImage = it->data(CScopeTreeModel::OpenImageRole).toInt();
    if (item->mask & SDI_CHILDREN) item->cChildren = it->rowCount() ? it->rowCount() : it->data(CScopeTreeModel::ChildrenMarkRole).toInt();
    if (item->mask & SDI_STATE)
        item->nState = it->data(CScopeTreeModel::ExpandedOnceRole).toBool() ? MMC_SCOPE_ITEM_STATE_EXPANDEDONCE : MMC_SCOPE_ITEM_STATE_NORMAL;
    if (item->mask & SDI_STR) item->displayname = it->data(CScopeTreeModel::CallbackNameRole).toBool() ? MMC_CALLBACK : nullptr;
    return S_OK;
}

HRESULT CConsoleHost::GetChildItem(HSCOPEITEM item, HSCOPEITEM* child, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !child) return E_INVALIDARG;
    *child = it->rowCount() ? m_scopeModel->IdOf(it->child(0)) : 0;
    if (cookie) *cookie = *child ? ScopeCookie(*child) : 0;
    return S_OK;
}

HRESULT CConsoleHost::GetNextItem(HSCOPEITEM item, HSCOPEITEM* next, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !next) return E_INVALIDARG;
    QStandardItem* parent = it->parent() ? it->parent() : m_scopeModel->invisibleRootItem();
    const int row = it->row() + 1;
    *next = row < parent->rowCount() ? m_scopeModel->IdOf(parent->child(row)) : 0;
    if (cookie) *cookie = *next ? ScopeCookie(*next) : 0;
    return S_OK;
}

HRESULT CConsoleHost::GetParentItem(HSCOPEITEM item, HSCOPEITEM* parent, MMC_COOKIE* cookie)
{
    QStandardItem* it = ScopeItem(item);
    if (!it || !parent) return E_INVALIDARG;
    *parent = m_scopeModel->IdOf(it->parent());
    if (cookie) *cookie = *parent ? ScopeCookie(*parent) : 0;
    return *parent ? S_OK : E_FAIL;
}

HRESULT CConsoleHost::Expand(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    m_scopeModel->EnsureExpanded(it);
    return S_OK;
}

HRESULT CConsoleHost::Expand(HSCOPEITEM item, BOOL expand)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    if (expand)
        ExpandScope(item);
    else
        m_tree->collapse(it->index());
    return S_OK;
}

HRESULT CConsoleHost::SelectScopeItem(HSCOPEITEM item)
{
    QStandardItem* it = ScopeItem(item);
    if (!it) return E_INVALIDARG;
    for (QStandardItem* p = it->parent(); p; p = p->parent()) m_tree->expand(p->index());
    if (item == m_shown) {
        // Selecting the shown item again shows it anew.
        HideShownItem();
        m_shown = 0;
        ShowScopeItem(item);
    } else {
        m_tree->setCurrentIndex(it->index());
        if (m_shown != item) ShowScopeItem(item);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Showing a node in the result pane

QByteArray CConsoleHost::ColumnSetOf(HSCOPEITEM item)
{
    GUID type{};
    CComPtr<IDataObject> object = ScopeDataObject(item);
    if (GetFixedData(object, CCF_NODETYPE, &type, sizeof type)) return QByteArray(reinterpret_cast<const char*>(&type), sizeof type);
    return {};
}

void CConsoleHost::RemoveScopeRows()
{
    for (int row = m_resultModel->Count() - 1; row >= 0; --row) {
        const CResultModel::Item* it = m_resultModel->ItemAt(row);
        if (it->scopeItem) m_resultModel->Remove(it->id);
    }
}

void CConsoleHost::AddScopeRows(HSCOPEITEM parent)
{
    // Child scope items lead the list, in tree order.
    QStandardItem* it = ScopeItem(parent);
    if (!it) return;
    QList<CResultModel::Item> results;
    for (int row = 0; row < m_resultModel->Count(); ++row) results.push_back(*m_resultModel->ItemAt(row));
    if (it->rowCount() == 0) return;
    m_resultModel->Clear();
    for (int r = 0; r < it->rowCount(); ++r) {
        CResultModel::Item item;
        item.scopeItem = true;
        item.lParam = static_cast<LPARAM>(it->child(r)->data(CScopeTreeModel::CookieRole).toLongLong());
        item.image = MMC_IMAGECALLBACK;
        m_resultModel->Insert(item);
    }
    // Result items keep their ids so that the snap-in's handles stay valid.
    for (const CResultModel::Item& r : results) m_resultModel->Insert(r);
}

void CConsoleHost::ShowScopeItem(HSCOPEITEM item)
{
    if (!m_component || item == m_shown || !ScopeItem(item)) return;
    HideShownItem();
    m_shown = item;
    m_scopeModel->EnsureExpanded(ScopeItem(item));
    if (!ScopeItem(item)) return; // the expansion removed it
    m_resultModel->Clear();
    m_resultModel->SetColumns({});
    m_sortColumn = -1;
    m_sortOptions = 0;
    m_description->hide();
    ResetVerbs();

    LPOLESTR viewType = nullptr;
    long options = 0;
    const HRESULT viewHr = m_component->GetResultViewType(ScopeCookie(item), &viewType, &options);
    const QString custom = viewHr == S_OK ? TakeCoText(viewType) : QString();
    m_report->setSelectionMode((options & MMC_VIEW_OPTIONS_MULTISELECT) ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
    m_list->setSelectionMode(m_report->selectionMode());
    CLSID customClass{};
    const bool summary = !custom.isEmpty() && GuidFromString(custom.toStdWString().c_str(), &customClass) && customClass == CLSID_SummaryControl;
    if (summary) {
        if (!m_summary) {
            m_summary = new CSummaryView(m_resultStack);
            m_resultStack->addWidget(m_summary);
        }
        m_resultStack->setCurrentWidget(m_summary);
        if (!m_summaryInitialised) {
            m_summaryInitialised = true;
            CComPtr<IDataObject> object = ScopeDataObject(item);
            m_component->Notify(object, MMCN_INITOCX, 0, reinterpret_cast<LPARAM>(static_cast<IUnknown*>(static_cast<IDispatch*>(m_summary))));
        }
    } else if (!custom.isEmpty()) {
        m_customView->setText(tr("This view is not available."));
        m_resultStack->setCurrentWidget(m_customView);
    } else {
        SetViewModeWidget(m_viewMode);
        if (!(options & 0x40)) AddScopeRows(item);
    }
    m_columnSetShown = ColumnSetOf(item);

    CComPtr<IDataObject> object = ScopeDataObject(item);
    m_component->Notify(object, MMCN_SHOW, TRUE, item);
    if (m_shown != item) return;
    ApplyColumnState();
    m_component->Notify(object, MMCN_SELECT, MAKELONG(TRUE, TRUE), 0);
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar)
        bar->ControlbarNotify(MMCN_SELECT, MAKELONG(TRUE, TRUE), reinterpret_cast<LPARAM>(object.p));
    UpdateVerbActions();
}

void CConsoleHost::HideShownItem()
{
    if (!m_shown || !m_component) return;
    const HSCOPEITEM item = m_shown;
    SaveColumnState();
    CComPtr<IDataObject> object = ScopeDataObject(item);
    m_component->Notify(object, MMCN_SHOW, FALSE, item);
    m_shown = 0;
    {
        const QSignalBlocker block(m_report->selectionModel());
        m_resultModel->Clear();
    }
    m_resultModel->SetColumns({});
    m_columnSetShown.clear();
}

void CConsoleHost::SaveColumnState()
{
    if (m_columnSetShown.isEmpty() || m_resultModel->Titles().isEmpty()) return;
    CConsoleFile::ColumnSet& set = m_file.columnSets[m_columnSetShown];
    set.columns.clear();
    for (int c = 0; c < m_resultModel->Titles().size(); ++c) {
        CConsoleFile::Column col;
        col.index = c;
        col.hidden = m_report->isColumnHidden(c);
        col.width = m_report->columnWidth(c);
        set.columns.push_back(col);
    }
    set.sortColumn = m_sortColumn;
    set.sortOptions = m_sortOptions;
}

void CConsoleHost::ApplyColumnState()
{
    auto it = m_file.columnSets.find(m_columnSetShown);
    if (it == m_file.columnSets.end()) return;
    const int count = static_cast<int>(m_resultModel->Titles().size());
    for (const CConsoleFile::Column& c : it->columns) {
        if (c.index >= count) continue;
        m_report->setColumnHidden(c.index, c.hidden);
        if (c.width > 0) m_report->setColumnWidth(c.index, c.width);
    }
    if (it->sortColumn >= 0 && it->sortColumn < count) SortRows(it->sortColumn, it->sortOptions, 0);
}

// ---------------------------------------------------------------------------------------------
// Result pane

int CConsoleHost::ResultRowCount() const { return m_resultModel->Count(); }
int CConsoleHost::ResultColumnCount() const { return static_cast<int>(m_resultModel->Titles().size()); }
QString CConsoleHost::ResultColumnTitle(int column) const { return m_resultModel->Titles().value(column); }
QString CConsoleHost::ResultText(int row, int column) const { return ResultCellText(row, column); }
LPARAM CConsoleHost::ResultParam(int row) const
{
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    return it ? it->lParam : 0;
}
int CConsoleHost::ResultColumnWidth(int column) const { return m_report->columnWidth(column); }
void CConsoleHost::SetResultColumnWidth(int column, int width) { m_report->setColumnWidth(column, width); }

QString CConsoleHost::ResultCellText(int row, int column) const
{
    return m_resultModel->data(m_resultModel->index(row, column), Qt::DisplayRole).toString();
}

void CConsoleHost::SelectResultRows(const QList<int>& rows)
{
    QItemSelection selection;
    for (int r : rows)
        if (r >= 0 && r < m_resultModel->Count()) selection.select(m_resultModel->index(r, 0), m_resultModel->index(r, std::max(0, ResultColumnCount() - 1)));
    {
        const QSignalBlocker block(m_report->selectionModel());
        m_report->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (!rows.isEmpty()) m_report->selectionModel()->setCurrentIndex(m_resultModel->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
    }
    m_report->viewport()->update();
    OnResultSelectionChanged();
}

QList<int> CConsoleHost::SelectedResultRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_report->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

CComPtr<IDataObject> CConsoleHost::ResultDataObject(int row)
{
    CComPtr<IDataObject> object;
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it) return object;
    if (it->scopeItem) {
        if (m_data) m_data->QueryDataObject(it->lParam, CCT_SCOPE, &object);
    } else if (m_component) {
        m_component->QueryDataObject(it->lParam, CCT_RESULT, &object);
    }
    return object;
}

CConsoleHost::Selection CConsoleHost::CurrentSelection()
{
    Selection s;
    s.rows = SelectedResultRows();
    if (s.rows.isEmpty()) {
        s.scope = true;
        s.object = ScopeDataObject(m_shown);
        s.extender = m_data;
    } else if (s.rows.size() == 1) {
        const CResultModel::Item* it = m_resultModel->ItemAt(s.rows.first());
        s.scope = it->scopeItem;
        s.object = ResultDataObject(s.rows.first());
        s.extender = it->scopeItem ? static_cast<IUnknown*>(m_data) : static_cast<IUnknown*>(m_component);
    } else {
        s.scope = false;
        if (m_component) m_component->QueryDataObject(MMC_MULTI_SELECT_COOKIE, CCT_RESULT, &s.object);
        s.extender = m_component;
    }
    return s;
}

void CConsoleHost::OnResultSelectionChanged()
{
    if (!m_component || !m_shown) return;
    ResetVerbs();
    Selection s = CurrentSelection();
    const bool scope = s.rows.isEmpty();
    const LPARAM arg = MAKELONG(scope || s.scope ? TRUE : FALSE, TRUE);
    m_component->Notify(s.object, MMCN_SELECT, arg, 0);
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar)
        bar->ControlbarNotify(MMCN_SELECT, arg, reinterpret_cast<LPARAM>(s.object.p));
    UpdateVerbActions();
}

void CConsoleHost::DoubleClickResultRow(int row)
{
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it || !m_component) return;
    if (SelectedResultRows() != QList<int>{row}) SelectResultRows({row});
    CComPtr<IDataObject> object = ResultDataObject(row);
    const HRESULT hr = m_component->Notify(object, MMCN_DBLCLICK, 0, 0);
    if (hr != S_FALSE) return;
    if (it->scopeItem) {
        // Opening a child scope item shows it.
        const LPARAM cookie = it->lParam;
        for (HSCOPEITEM child : ChildItems(m_shown))
            if (ScopeCookie(child) == cookie) {
                SelectScopeItem(child);
                return;
            }
        return;
    }
    if (m_defaultVerb != MMC_VERB_NONE) RunVerb(m_defaultVerb);
}

int CConsoleHost::CompareRows(int column, LPARAM userParam, const void* pa, const void* pb) const
{
    const auto& a = *static_cast<const CResultModel::Item*>(pa);
    const auto& b = *static_cast<const CResultModel::Item*>(pb);
    CComQIPtr<IResultDataCompareEx> compare(static_cast<IUnknown*>(m_component.p));
    if (compare) {
        RDITEMHDR ha{a.scopeItem ? RDCI_ScopeItem : 0, a.lParam, 0};
        RDITEMHDR hb{b.scopeItem ? RDCI_ScopeItem : 0, b.lParam, 0};
        RDCOMPARE rc;
        rc.nColumn = column;
        rc.lUserParam = userParam;
        rc.prdch1 = &ha;
        rc.prdch2 = &hb;
        int result = 0;
        if (SUCCEEDED(compare->Compare(&rc, &result))) return result;
    }
    const int ra = m_resultModel->RowOf(a.id), rb = m_resultModel->RowOf(b.id);
    return ResultCellText(ra, column).compare(ResultCellText(rb, column), Qt::CaseInsensitive);
}

void CConsoleHost::SortRows(int column, DWORD options, LPARAM userParam)
{
    if (column < 0) return;
    m_sortColumn = column;
    m_sortOptions = options;
    m_sortUserParam = userParam;
    const bool descending = options & RSI_DESCENDING;
    CComQIPtr<IResultDataCompareEx> compare(static_cast<IUnknown*>(m_component.p));
    // Texts are read once per row when the snap-in leaves the comparison to the console.
    QHash<HRESULTITEM, QString> texts;
    if (!compare)
        for (int r = 0; r < m_resultModel->Count(); ++r) texts.insert(m_resultModel->ItemAt(r)->id, ResultCellText(r, column));
    m_resultModel->Sort(
        [&](const CResultModel::Item& a, const CResultModel::Item& b) {
            if (a.scopeItem != b.scopeItem) return a.scopeItem ? -1 : 1; // scope items lead
            int r = 0;
            if (compare) {
                RDITEMHDR ha{a.scopeItem ? RDCI_ScopeItem : 0, a.lParam, 0};
                RDITEMHDR hb{b.scopeItem ? RDCI_ScopeItem : 0, b.lParam, 0};
                RDCOMPARE rc;
                rc.nColumn = column;
                rc.lUserParam = userParam;
                rc.prdch1 = &ha;
                rc.prdch2 = &hb;
                if (FAILED(compare->Compare(&rc, &r))) r = 0;
            } else {
                r = texts.value(a.id).compare(texts.value(b.id), Qt::CaseInsensitive);
            }
            return descending ? -r : r;
        },
        false);
    if (!(options & RSI_NOSORTICON)) {
        m_report->header()->setSortIndicatorShown(true);
        m_report->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void CConsoleHost::ClickColumn(int column)
{
    if (!m_component || column < 0 || column >= ResultColumnCount()) return;
    const DWORD options = (column == m_sortColumn && !(m_sortOptions & RSI_DESCENDING)) ? RSI_DESCENDING : 0;
    const HRESULT hr = m_component->Notify(nullptr, MMCN_COLUMN_CLICK, column, options);
    if (FAILED(hr)) return;
    SortRows(column, options, 0);
    SaveColumnState();
}

HRESULT CConsoleHost::InsertItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    if (item->bScopeItem) return E_INVALIDARG;
    CResultModel::Item it;
    it.lParam = (item->mask & RDI_PARAM) ? item->lParam : 0;
    it.image = (item->mask & RDI_IMAGE) ? item->nImage : 0;
    it.callbackText = !(item->mask & RDI_STR) || item->str == MMC_CALLBACK;
    if (!it.callbackText && item->str) it.text = QString::fromWCharArray(item->str);
    item->itemID = m_resultModel->Insert(it);
    if ((item->mask & RDI_STATE) && (item->nState & (LVIS_SELECTED | LVIS_FOCUSED)))
        ModifyItemState(0, item->itemID, item->nState, 0);
    return S_OK;
}

HRESULT CConsoleHost::DeleteItem(HRESULTITEM item, int)
{
    return m_resultModel->Remove(item) ? S_OK : E_INVALIDARG;
}

HRESULT CConsoleHost::FindItemByLParam(LPARAM lParam, HRESULTITEM* item)
{
    if (!item) return E_POINTER;
    for (int r = 0; r < m_resultModel->Count(); ++r) {
        const CResultModel::Item* it = m_resultModel->ItemAt(r);
        if (!it->scopeItem && it->lParam == lParam) {
            *item = it->id;
            return S_OK;
        }
    }
    *item = 0;
    return S_FALSE;
}

HRESULT CConsoleHost::DeleteAllRsltItems()
{
    std::vector<HRESULTITEM> ids;
    for (int r = 0; r < m_resultModel->Count(); ++r)
        if (!m_resultModel->ItemAt(r)->scopeItem) ids.push_back(m_resultModel->ItemAt(r)->id);
    if (ids.size() == static_cast<size_t>(m_resultModel->Count())) {
        m_resultModel->Clear();
    } else {
        for (HRESULTITEM id : ids) m_resultModel->Remove(id);
    }
    return S_OK;
}

HRESULT CConsoleHost::SetItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const int row = (item->mask & RDI_INDEX) ? item->nIndex : m_resultModel->RowOf(item->itemID);
    const CResultModel::Item* found = m_resultModel->ItemAt(row);
    if (!found) return E_INVALIDARG;
    auto* it = const_cast<CResultModel::Item*>(found);
    if (item->mask & RDI_PARAM) it->lParam = item->lParam;
    if (item->mask & RDI_IMAGE) it->image = item->nImage;
    if (item->mask & RDI_STR) {
        it->callbackText = item->str == MMC_CALLBACK;
        it->text = it->callbackText || !item->str ? QString() : QString::fromWCharArray(item->str);
    }
    if (item->mask & RDI_STATE) {
        const UINT now = (m_report->selectionModel()->isRowSelected(row, {}) ? LVIS_SELECTED : 0u);
        ModifyItemState(row, 0, item->nState, now & ~item->nState);
    }
    m_resultModel->UpdateRow(row);
    return S_OK;
}

HRESULT CConsoleHost::GetItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const int row = item->itemID ? m_resultModel->RowOf(item->itemID) : item->nIndex;
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it) return E_INVALIDARG;
    item->itemID = it->id;
    item->nIndex = row;
    item->bScopeItem = it->scopeItem;
    if (item->mask & RDI_PARAM) item->lParam = it->lParam;
    if (item->mask & RDI_IMAGE) item->nImage = it->image;
    if (item->mask & RDI_STATE) {
        item->nState = (m_report->selectionModel()->isRowSelected(row, {}) ? LVIS_SELECTED : 0u) |
                       (m_report->selectionModel()->currentIndex().row() == row ? LVIS_FOCUSED : 0u);
    }
    return S_OK;
}

HRESULT CConsoleHost::GetNextItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const UINT want = item->nState;
    QItemSelectionModel* sel = m_report->selectionModel();
    const int current = sel->currentIndex().row();
    for (int row = std::max(0, item->nIndex + 1); row < m_resultModel->Count(); ++row) {
        const UINT state = (sel->isRowSelected(row, {}) ? LVIS_SELECTED : 0u) | (current == row ? LVIS_FOCUSED : 0u);
        if ((state & want) != want) continue;
        const CResultModel::Item* it = m_resultModel->ItemAt(row);
        item->nIndex = row;
        item->itemID = it->id;
        item->lParam = it->lParam;
        item->nImage = it->image;
        item->nState = state;
        item->bScopeItem = it->scopeItem;
        return S_OK;
    }
    item->nIndex = -1;
    return S_FALSE;
}

HRESULT CConsoleHost::ModifyItemState(int index, HRESULTITEM item, UINT add, UINT remove)
{
    const int row = item ? m_resultModel->RowOf(item) : index;
    if (row < 0 || row >= m_resultModel->Count()) return E_INVALIDARG;
    QItemSelectionModel* sel = m_report->selectionModel();
    const QModelIndex idx = m_resultModel->index(row, 0);
    if (add & LVIS_SELECTED) sel->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (remove & LVIS_SELECTED) sel->select(idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (add & LVIS_FOCUSED) sel->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    return S_OK;
}

HRESULT CConsoleHost::ModifyViewStyle(MMC_RESULT_VIEW_STYLE add, MMC_RESULT_VIEW_STYLE remove)
{
    if (add & MMC_SINGLESEL) m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    if (remove & MMC_SINGLESEL) m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (add & MMC_NOSORTHEADER) m_report->header()->setSectionsClickable(false);
    if (remove & MMC_NOSORTHEADER) m_report->header()->setSectionsClickable(true);
    m_list->setSelectionMode(m_report->selectionMode());
    return S_OK;
}

HRESULT CConsoleHost::SetViewMode(long mode)
{
    if (mode < MMCLV_VIEWSTYLE_ICON || mode > MMCLV_VIEWSTYLE_LIST) return E_INVALIDARG;
    if (m_resultStack->currentWidget() != m_customView) SetViewModeWidget(mode);
    else m_viewMode = mode;
    return S_OK;
}

HRESULT CConsoleHost::GetViewMode(long* mode)
{
    if (!mode) return E_POINTER;
    *mode = m_viewMode;
    return S_OK;
}

HRESULT CConsoleHost::UpdateItem(HRESULTITEM item)
{
    const int row = m_resultModel->RowOf(item);
    if (row < 0) return E_INVALIDARG;
    m_resultModel->UpdateRow(row);
    return S_OK;
}

HRESULT CConsoleHost::Sort(int column, DWORD options, LPARAM userParam)
{
    if (column < 0 || (ResultColumnCount() > 0 && column >= ResultColumnCount())) return E_INVALIDARG;
    SortRows(column, options, userParam);
    return S_OK;
}

HRESULT CConsoleHost::SetDescBarText(LPOLESTR text)
{
    const QString t = text ? QString::fromWCharArray(text) : QString();
    m_description->setText(t);
    m_description->setVisible(!t.isEmpty());
    return S_OK;
}

// ---- IHeaderCtrl ----

HRESULT CConsoleHost::InsertColumn(int column, LPCWSTR title, int, int width)
{
    if (column < 0 || column > ResultColumnCount() || column >= CConsoleFile::kMaxColumns) return E_INVALIDARG;
    m_resultModel->InsertColumn(column, title ? QString::fromWCharArray(title) : QString());
    if (width == MMCLV_HIDE_COLUMN)
        m_report->setColumnHidden(column, true);
    else if (width > 0)
        m_report->setColumnWidth(column, width);
    else
        m_report->setColumnWidth(column, 120);
    return S_OK;
}

HRESULT CConsoleHost::DeleteColumn(int column)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    m_resultModel->RemoveColumn(column);
    return S_OK;
}

HRESULT CConsoleHost::SetColumnText(int column, LPCWSTR title)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    m_resultModel->SetColumnTitle(column, title ? QString::fromWCharArray(title) : QString());
    return S_OK;
}

HRESULT CConsoleHost::GetColumnText(int column, LPOLESTR* title)
{
    if (!title) return E_POINTER;
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    *title = CoText(m_resultModel->Titles().at(column));
    return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT CConsoleHost::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    if (width == MMCLV_HIDE_COLUMN) {
        m_report->setColumnHidden(column, true);
    } else {
        m_report->setColumnHidden(column, false);
        if (width == MMCLV_AUTO_WIDTH) m_report->resizeColumnToContents(column);
        else if (width > 0) m_report->setColumnWidth(column, width);
    }
    return S_OK;
}

HRESULT CConsoleHost::GetColumnWidth(int column, int* width)
{
    if (!width) return E_POINTER;
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    *width = m_report->columnWidth(column);
    return S_OK;
}

// ---- IColumnData ----

namespace {
QByteArray SetKey(const SColumnSetID* id)
{
    if (!id || id->cBytes == 0 || id->cBytes > kMaxColumnSetBytes) return {};
    return QByteArray(reinterpret_cast<const char*>(id->id), static_cast<qsizetype>(id->cBytes));
}
} // namespace

HRESULT CConsoleHost::SetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA* data)
{
    const QByteArray key = SetKey(id);
    if (key.isEmpty() || !data || data->nNumCols < 0 || data->nNumCols > CConsoleFile::kMaxColumns || (data->nNumCols && !data->pColData))
        return E_INVALIDARG;
    CConsoleFile::ColumnSet& set = m_file.columnSets[key];
    set.columns.clear();
    for (int i = 0; i < data->nNumCols; ++i) {
        const MMC_COLUMN_DATA& c = data->pColData[i];
        set.columns.push_back({c.nColIndex, c.nWidth, (c.dwFlags & HDI_HIDDEN) != 0});
    }
    if (key == m_columnSetShown) ApplyColumnState();
    return S_OK;
}

HRESULT CConsoleHost::GetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA** data)
{
    if (!data) return E_POINTER;
    *data = nullptr;
    const QByteArray key = SetKey(id);
    if (key.isEmpty()) return E_INVALIDARG;
    if (key == m_columnSetShown) SaveColumnState();
    auto it = m_file.columnSets.constFind(key);
    if (it == m_file.columnSets.cend() || it->columns.isEmpty()) return E_FAIL;
    const int n = static_cast<int>(it->columns.size());
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(MMC_COLUMN_SET_DATA) + n * sizeof(MMC_COLUMN_DATA)));
    if (!block) return E_OUTOFMEMORY;
    auto* set = new (block) MMC_COLUMN_SET_DATA;
    set->nNumCols = n;
    set->pColData = reinterpret_cast<MMC_COLUMN_DATA*>(block + sizeof(MMC_COLUMN_SET_DATA));
    for (int i = 0; i < n; ++i) {
        const CConsoleFile::Column& c = it->columns.at(i);
        new (&set->pColData[i]) MMC_COLUMN_DATA{c.index, c.hidden ? HDI_HIDDEN : 0u, c.width, 0};
    }
    *data = set;
    return S_OK;
}

HRESULT CConsoleHost::SetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA* data)
{
    const QByteArray key = SetKey(id);
    if (key.isEmpty() || !data || data->nNumItems < 0 || (data->nNumItems && !data->pSortData)) return E_INVALIDARG;
    CConsoleFile::ColumnSet& set = m_file.columnSets[key];
    set.sortColumn = data->nNumItems ? data->pSortData[0].nColIndex : -1;
    set.sortOptions = data->nNumItems ? data->pSortData[0].dwSortOptions : 0;
    if (key == m_columnSetShown) {
        m_sortColumn = set.sortColumn;
        m_sortOptions = set.sortOptions;
    }
    return S_OK;
}

HRESULT CConsoleHost::GetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA** data)
{
    if (!data) return E_POINTER;
    *data = nullptr;
    const QByteArray key = SetKey(id);
    if (key.isEmpty()) return E_INVALIDARG;
    int column = -1;
    DWORD options = 0;
    if (key == m_columnSetShown) {
        column = m_sortColumn;
        options = m_sortOptions;
    } else if (auto it = m_file.columnSets.constFind(key); it != m_file.columnSets.cend()) {
        column = it->sortColumn;
        options = it->sortOptions;
    }
    if (column < 0) return E_FAIL;
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(MMC_SORT_SET_DATA) + sizeof(MMC_SORT_DATA)));
    if (!block) return E_OUTOFMEMORY;
    auto* set = new (block) MMC_SORT_SET_DATA;
    set->nNumItems = 1;
    set->pSortData = new (block + sizeof(MMC_SORT_SET_DATA)) MMC_SORT_DATA{column, options, 0};
    *data = set;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Verbs

void CConsoleHost::ResetVerbs()
{
    m_verbs.clear();
    m_defaultVerb = MMC_VERB_NONE;
    UpdateVerbActions();
}

void CConsoleHost::UpdateVerbActions()
{
    for (auto& [verb, action] : m_verbActions) {
        const auto it = m_verbs.find(verb);
        const bool enabled = it != m_verbs.end() && it->second.enabled && !it->second.hidden;
        action->setEnabled(enabled);
        QFont f = action->font();
        f.setBold(verb == m_defaultVerb);
        action->setFont(f);
    }
}

HRESULT CConsoleHost::GetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL* set)
{
    if (!set) return E_POINTER;
    const auto it = m_verbs.find(verb);
    const VerbState v = it == m_verbs.end() ? VerbState{} : it->second;
    switch (state) {
    case ENABLED: *set = v.enabled; break;
    case HIDDEN: *set = v.hidden; break;
    default: *set = FALSE; break;
    }
    return S_OK;
}

HRESULT CConsoleHost::SetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL set)
{
    if (verb < MMC_VERB_OPEN || verb > MMC_VERB_CUT) return E_INVALIDARG;
    VerbState& v = m_verbs[verb];
    if (state == ENABLED) {
        v.enabled = set;
        if (set) v.hidden = false;
    } else if (state == HIDDEN) {
        v.hidden = set;
    }
    UpdateVerbActions();
    return S_OK;
}

HRESULT CConsoleHost::SetDefaultVerb(MMC_CONSOLE_VERB verb)
{
    m_defaultVerb = verb;
    UpdateVerbActions();
    return S_OK;
}

HRESULT CConsoleHost::GetDefaultVerb(MMC_CONSOLE_VERB* verb)
{
    if (!verb) return E_POINTER;
    *verb = m_defaultVerb;
    return S_OK;
}

bool CConsoleHost::VerbEnabled(MMC_CONSOLE_VERB verb) const
{
    const auto it = m_verbs.find(verb);
    return it != m_verbs.end() && it->second.enabled && !it->second.hidden;
}

bool CConsoleHost::RunVerb(MMC_CONSOLE_VERB verb)
{
    if (!m_component || !VerbEnabled(verb)) return false;
    Selection s = CurrentSelection();
    switch (verb) {
    case MMC_VERB_REFRESH:
        m_component->Notify(s.object, MMCN_REFRESH, 0, 0);
        return true;
    case MMC_VERB_DELETE: {
        HRESULT hr = S_FALSE;
        if (!s.scope || !s.rows.isEmpty()) hr = m_component->Notify(s.object, MMCN_DELETE, 0, 0);
        if (hr == S_FALSE && s.scope && m_data) hr = m_data->Notify(s.object, MMCN_DELETE, 0, 0);
        return SUCCEEDED(hr);
    }
    case MMC_VERB_OPEN:
        if (s.rows.size() == 1 && m_resultModel->ItemAt(s.rows.first())->scopeItem) DoubleClickResultRow(s.rows.first());
        else if (m_shown) ExpandScope(m_shown);
        return true;
    case MMC_VERB_COPY:
    case MMC_VERB_CUT:
        m_clipboard = s.object;
        m_clipboardCut = verb == MMC_VERB_CUT;
        return true;
    case MMC_VERB_PASTE: {
        if (!m_clipboard) return false;
        if (m_component->Notify(s.object, MMCN_QUERY_PASTE, reinterpret_cast<LPARAM>(m_clipboard.p), 0) != S_OK) return false;
        IDataObject* cut = nullptr;
        const HRESULT hr = m_component->Notify(s.object, MMCN_PASTE, reinterpret_cast<LPARAM>(m_clipboard.p),
                                               m_clipboardCut ? reinterpret_cast<LPARAM>(&cut) : 0);
        if (cut) {
            m_component->Notify(nullptr, MMCN_CUTORMOVE, reinterpret_cast<LPARAM>(cut), 0);
            cut->Release();
            m_clipboard.Release();
        }
        return SUCCEEDED(hr);
    }
    case MMC_VERB_PROPERTIES:
        return OpenProperties(s.object, s.extender, s.rows.isEmpty() ? ScopeCookie(m_shown) : ResultParam(s.rows.first()), s.scope);
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Menus

void CConsoleHost::FillMenu(QMenu* menu, IExtendContextMenu* extender, IDataObject* object, bool scope)
{
    CMenuCollector collector;
    long allowed = CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_NEW | CCM_INSERTIONALLOWED_TASK | CCM_INSERTIONALLOWED_VIEW;
    if (extender) extender->AddMenuItems(object, &collector, &allowed);
    CComPtr<IExtendContextMenu> keepExtender = extender;
    CComPtr<IDataObject> keepObject = object;

    // Items of one insertion point, with sub-menus filled by their own id.
    std::function<void(QMenu*, long, int)> addGroup = [&](QMenu* into, long point, int depth) {
        if (depth > 8) return;
        for (const CMenuCollector::Entry& e : collector.m_entries) {
            if (e.insertion != point) continue;
            if ((e.flags & MF_SEPARATOR) || (e.special & CCM_SPECIAL_SEPARATOR)) {
                into->addSeparator();
                continue;
            }
            if ((e.flags & MF_POPUP) || (e.special & CCM_SPECIAL_SUBMENU)) {
                QMenu* sub = into->addMenu(e.text);
                sub->menuAction()->setStatusTip(e.status);
                sub->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
                addGroup(sub, e.command, depth + 1);
                continue;
            }
            QAction* a = into->addAction(e.text);
            a->setStatusTip(e.status);
            a->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
            if (e.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (e.special & CCM_SPECIAL_DEFAULT_ITEM) {
                QFont f = a->font();
                f.setBold(true);
                a->setFont(f);
            }
            const long command = e.command;
            connect(a, &QAction::triggered, this, [keepExtender, keepObject, command] {
                if (keepExtender) keepExtender->Command(command, keepObject);
            });
            connect(a, &QAction::hovered, this, [this, tip = e.status] { statusBar()->showMessage(tip, 4000); });
        }
    };
    addGroup(menu, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0);
    auto groupMenu = [&](const QString& title, long point, bool withViewModes) {
        const bool any = std::any_of(collector.m_entries.cbegin(), collector.m_entries.cend(),
                                     [point](const CMenuCollector::Entry& e) { return e.insertion == point; });
        if (!any && !withViewModes) return;
        QMenu* sub = menu->addMenu(title);
        if (withViewModes) {
            for (QAction* a : m_viewMenu->actions()) sub->addAction(a);
            if (any) sub->addSeparator();
        }
        addGroup(sub, point, 1);
    };
    if (!menu->isEmpty()) menu->addSeparator();
    groupMenu(tr("&New"), CCM_INSERTIONPOINTID_PRIMARY_NEW, false);
    groupMenu(tr("All Tas&ks"), CCM_INSERTIONPOINTID_PRIMARY_TASK, false);
    if (scope) groupMenu(tr("&View"), CCM_INSERTIONPOINTID_PRIMARY_VIEW, true);
    else groupMenu(tr("&View"), CCM_INSERTIONPOINTID_PRIMARY_VIEW, false);
}

void CConsoleHost::AddVerbActions(QMenu* menu)
{
    bool any = false;
    for (MMC_CONSOLE_VERB verb : {MMC_VERB_OPEN, MMC_VERB_CUT, MMC_VERB_COPY, MMC_VERB_PASTE, MMC_VERB_DELETE, MMC_VERB_RENAME,
                                  MMC_VERB_REFRESH, MMC_VERB_PRINT}) {
        const auto it = m_verbs.find(verb);
        if (it == m_verbs.end() || it->second.hidden) continue;
        if (!any && !menu->isEmpty()) menu->addSeparator();
        any = true;
        menu->addAction(m_verbActions.at(verb));
    }
    const auto props = m_verbs.find(MMC_VERB_PROPERTIES);
    if (props != m_verbs.end() && !props->second.hidden) {
        menu->addSeparator();
        menu->addAction(m_verbActions.at(MMC_VERB_PROPERTIES));
    }
}

QMenu* CConsoleHost::BuildContextMenu()
{
    if (!m_component || !m_shown) return nullptr;
    Selection s = CurrentSelection();
    auto* menu = new QMenu(this);
    CComQIPtr<IExtendContextMenu> extender(s.extender);
    FillMenu(menu, extender, s.object, s.rows.isEmpty());
    AddVerbActions(menu);
    return menu;
}

QMenu* CConsoleHost::BuildScopeContextMenu(HSCOPEITEM item)
{
    if (!m_data || !ScopeItem(item)) return nullptr;
    if (item != m_shown) SelectScopeItem(item);
    auto* menu = new QMenu(this);
    CComQIPtr<IExtendContextMenu> extender(static_cast<IUnknown*>(m_data.p));
    CComPtr<IDataObject> object = ScopeDataObject(item);
    FillMenu(menu, extender, object, true);
    AddVerbActions(menu);
    return menu;
}

bool CConsoleHost::TriggerMenuPath(QMenu* menu, const QString& path)
{
    if (!menu) return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    QMenu* current = menu;
    for (int i = 0; i < parts.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : current->actions()) {
            QString text = a->text();
            text.remove(QLatin1Char('&'));
            if (text == parts[i]) {
                found = a;
                break;
            }
        }
        if (!found) return false;
        if (i + 1 < parts.size()) {
            if (!found->menu()) return false;
            current = found->menu();
        } else {
            if (!found->isEnabled() || found->menu()) return false;
            found->trigger();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Toolbars

HRESULT CConsoleHost::Create(MMC_CONTROL_TYPE type, LPEXTENDCONTROLBAR extension, LPUNKNOWN* control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    if (type != TOOLBAR || !extension) return E_NOTIMPL;
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("snapinBar%1").arg(m_toolbars.size()));
    bar->setIconSize(QSize(16, 16));
    addToolBar(bar);
    bar->hide();
    auto* toolbar = new CConsoleToolbar(bar, extension);
    toolbar->onClick = [this, extension](int command) {
        Selection s = CurrentSelection();
        extension->ControlbarNotify(MMCN_BTN_CLICK, reinterpret_cast<LPARAM>(s.object.p), command);
    };
    m_toolbars.push_back(toolbar); // the host's reference
    toolbar->AddRef();
    *control = toolbar;
    return S_OK;
}

HRESULT CConsoleHost::Attach(MMC_CONTROL_TYPE type, LPUNKNOWN control)
{
    if (type != TOOLBAR || !control) return E_INVALIDARG;
    for (CConsoleToolbar* t : m_toolbars)
        if (static_cast<IUnknown*>(t) == control) {
            t->Bar()->show();
            return S_OK;
        }
    return E_INVALIDARG;
}

HRESULT CConsoleHost::Detach(LPUNKNOWN control)
{
    for (CConsoleToolbar* t : m_toolbars)
        if (static_cast<IUnknown*>(t) == control) {
            t->Bar()->hide();
            return S_OK;
        }
    return E_INVALIDARG;
}

QList<QToolBar*> CConsoleHost::SnapinToolbars() const
{
    QList<QToolBar*> out;
    for (CConsoleToolbar* t : m_toolbars)
        if (t->Bar() && !t->Bar()->isHidden()) out.push_back(t->Bar());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Console services

HRESULT CConsoleHost::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConsole || iid == IID_IConsole2) *object = static_cast<IConsole2*>(this);
    else if (iid == IID_IConsoleNameSpace || iid == IID_IConsoleNameSpace2) *object = static_cast<IConsoleNameSpace2*>(this);
    else if (iid == IID_IResultData) *object = static_cast<IResultData*>(this);
    else if (iid == IID_IHeaderCtrl) *object = static_cast<IHeaderCtrl*>(this);
    else if (iid == IID_IColumnData) *object = static_cast<IColumnData*>(this);
    else if (iid == IID_IConsoleVerb) *object = static_cast<IConsoleVerb*>(this);
    else if (iid == IID_IControlbar) *object = static_cast<IControlbar*>(this);
    else if (iid == IID_IDisplayHelp) *object = static_cast<IDisplayHelp*>(this);
    else if (iid == IID_IPropertySheetProvider) *object = static_cast<IPropertySheetProvider*>(m_sheetProvider.get());
    else if (iid == IID_IImageList) *object = static_cast<IImageList*>(&m_resultImages);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

HRESULT CConsoleHost::SetHeader(IHeaderCtrl*) { return S_OK; }
HRESULT CConsoleHost::SetToolbar(IToolbar*) { return E_NOTIMPL; }
HRESULT CConsoleHost::QueryResultView(LPUNKNOWN* unknown)
{
    if (!unknown) return E_POINTER;
    *unknown = static_cast<IResultData*>(this);
    return S_OK;
}

HRESULT CConsoleHost::QueryScopeImageList(IImageList** imageList)
{
    if (!imageList) return E_POINTER;
    *imageList = &m_scopeImages;
    return S_OK;
}

HRESULT CConsoleHost::QueryResultImageList(IImageList** imageList)
{
    if (!imageList) return E_POINTER;
    *imageList = &m_resultImages;
    return S_OK;
}

HRESULT CConsoleHost::UpdateAllViews(LPDATAOBJECT dataObject, LPARAM data, LONG_PTR hint)
{
    if (!m_component) return E_UNEXPECTED;
    m_component->Notify(dataObject, MMCN_VIEW_CHANGE, data, hint);
    return S_OK;
}

HRESULT CConsoleHost::MessageBox(LPCWSTR text, LPCWSTR title, UINT style, int* result)
{
    const int answer = RunMessageBox(text ? QString::fromWCharArray(text) : QString(), title ? QString::fromWCharArray(title) : QString(), style);
    if (result) *result = answer;
    return S_OK;
}

int CConsoleHost::RunMessageBox(const QString& text, const QString& title, UINT style)
{
    QMessageBox box(this);
    box.setWindowTitle(title.isEmpty() ? windowTitle() : title);
    box.setText(text);
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.first;
    box.setStandardButtons(set);
    const size_t def = ((style & MB_DEFMASK) >> 8);
    if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b.second == IDCANCEL; });
    box.setEscapeButton(hasCancel ? QMessageBox::Cancel : buttons.back().first);
    qmfc::RunModal(&box, qmfc::ModalKind::MessageBox);
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& b : buttons)
        if (clicked && box.standardButton(clicked) == b.first) return b.second;
    return hasCancel ? IDCANCEL : buttons.back().second;
}

HRESULT CConsoleHost::QueryConsoleVerb(IConsoleVerb** verb)
{
    if (!verb) return E_POINTER;
    *verb = this;
    return S_OK;
}

HRESULT CConsoleHost::GetMainWindow(HWND* window)
{
    if (!window) return E_POINTER;
    *window = static_cast<QWidget*>(this);
    return S_OK;
}

HRESULT CConsoleHost::NewWindow(HSCOPEITEM, DWORD) { return E_NOTIMPL; }

HRESULT CConsoleHost::SetStatusText(LPOLESTR text)
{
    ApplyStatusText(text ? QString::fromWCharArray(text) : QString());
    return S_OK;
}

void CConsoleHost::ApplyStatusText(const QString& text)
{
    // "text", "text|%NN" with a progress of NN percent, "|" clears both.
    const int bar = text.lastIndexOf(QLatin1Char('|'));
    QString label = bar < 0 ? text : text.left(bar);
    int progress = -1;
    if (bar >= 0) {
        const QString tail = text.mid(bar + 1).trimmed();
        if (tail.startsWith(QLatin1Char('%'))) {
            bool ok = false;
            const int value = tail.mid(1).trimmed().toInt(&ok);
            if (ok) progress = std::clamp(value, 0, 100);
        }
    }
    m_statusText = label;
    m_status->setText(label);
    m_progress->setVisible(progress >= 0);
    if (progress >= 0) m_progress->setValue(progress);
}

QString CConsoleHost::StatusText() const { return m_statusText; }
int CConsoleHost::StatusProgress() const { return m_progress->isVisible() || !m_progress->isHidden() ? m_progress->value() : -1; }

HRESULT CConsoleHost::ShowTopic(LPOLESTR topic)
{
    if (!topic) return E_POINTER;
    ShowHelpWindow(QString::fromWCharArray(topic));
    return S_OK;
}

void CConsoleHost::ShowHelpWindow(const QString& topic)
{
    m_helpTopic = topic;
    // "file::page": the page inside the help folder named after the file.
    const int sep = topic.indexOf(QStringLiteral("::"));
    QString file = sep < 0 ? topic : topic.left(sep);
    QString page = sep < 0 ? QString() : topic.mid(sep + 2);
    while (page.startsWith(QLatin1Char('/'))) page.remove(0, 1);
    if (page.contains(QStringLiteral(".."))) page.clear();
    auto* window = findChild<QDialog*>(QStringLiteral("helpWindow"));
    if (!window) {
        window = new QDialog(this);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setWindowTitle(tr("Help"));
        window->resize(720, 560);
        auto* layout = new QVBoxLayout(window);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::hide);
        layout->addWidget(buttons);
    }
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    const QFileInfo info(file);
    const QString folder = info.isDir() ? info.filePath() : info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString path = page.isEmpty() ? file : folder + QLatin1Char('/') + page;
    if (QFileInfo(path).isFile())
        browser->setSource(QUrl::fromLocalFile(path));
    else
        browser->setPlainText(tr("The help topic %1 is not available.").arg(topic));
    window->show();
    window->raise();
}

void CConsoleHost::ShowAbout()
{
    QString text;
    if (m_info.hasAbout) {
        CComPtr<ISnapinAbout> about;
        if (SUCCEEDED(CoCreateInstance(m_info.about, nullptr, CLSCTX_INPROC_SERVER, IID_ISnapinAbout, reinterpret_cast<void**>(&about))) && about) {
            LPOLESTR description = nullptr, provider = nullptr, version = nullptr;
            about->GetSnapinDescription(&description);
            about->GetProvider(&provider);
            about->GetSnapinVersion(&version);
            text = tr("<b>%1</b><br>%2<br>%3<br><br>%4")
                       .arg(m_info.name.toHtmlEscaped(), TakeCoText(version).toHtmlEscaped(), TakeCoText(provider).toHtmlEscaped(),
                            TakeCoText(description).toHtmlEscaped());
        }
    }
    if (text.isEmpty()) text = tr("<b>Quadrel Console</b>");
    QMessageBox box(this);
    box.setWindowTitle(tr("About %1").arg(m_info.name.isEmpty() ? tr("Quadrel Console") : m_info.name));
    box.setTextFormat(Qt::RichText);
    box.setText(text);
    box.setIconPixmap(m_rootIcon.pixmap(32, 32));
    box.setStandardButtons(QMessageBox::Ok);
    qmfc::RunModal(&box, qmfc::ModalKind::MessageBox);
}

LRESULT CConsoleHost::OnConsoleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && wParam == MMC_REFRESH_COMMAND) {
        // Runs after the sender's call has returned, as a posted message would.
        QTimer::singleShot(0, this, [this] {
            if (m_component && m_shown) {
                Selection s = CurrentSelection();
                m_component->Notify(s.object, MMCN_REFRESH, 0, 0);
            }
        });
        return 0;
    }
    if (message == MMC_MSG_SHOW_HELP_TOPIC) return ShowTopic(reinterpret_cast<LPOLESTR>(lParam));
    return 0;
}

bool CConsoleHost::OpenProperties(IDataObject* object, IUnknown* extender, MMC_COOKIE cookie, bool scope)
{
    if (!object || !extender) return false;
    CComPtr<IComponent> component = scope ? nullptr : m_component;
    if (m_sheetProvider->FindPropertySheet(cookie, component, object) == S_OK) return true;
    CComQIPtr<IExtendPropertySheet> pages(extender);
    if (!pages || pages->QueryPagesFor(object) != S_OK) return false;
    QString title;
    const QList<int> rows = SelectedResultRows();
    if (rows.size() == 1) title = ResultText(rows.first(), 0);
    else title = ScopeText(m_shown);
    const std::wstring w = title.toStdWString();
    m_sheetProvider->CreatePropertySheet(w.c_str(), TRUE, cookie, object, 0);
    if (FAILED(m_sheetProvider->AddPrimaryPages(extender, TRUE, nullptr, scope))) {
        m_sheetProvider->Show(-1, 0);
        return false;
    }
    m_sheetProvider->AddExtensionPages();
    return SUCCEEDED(m_sheetProvider->Show(reinterpret_cast<LONG_PTR>(static_cast<QWidget*>(this)), 0));
}

HRESULT CConsoleHost::PropertyChangeNotify(LONG_PTR handle, LPARAM param)
{
    CPropertySheetProvider* provider = CPropertySheetProvider::Current();
    return provider ? provider->Notify(handle, param) : E_UNEXPECTED;
}
