// CConsoleHost: the window, the console services the snap-in calls and the status bar. The other
// parts of the class: consolehost_scope.cpp (scope tree), consolehost_result.cpp (result pane),
// consolehost_columns.cpp (columns and sorting), consolehost_verbs.cpp (verbs),
// consolehost_menus.cpp (menus and toolbars), consolehost_sheets.cpp (property sheets, help and
// about), consolehost_file.cpp (snap-in and console file).
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/deferrediconengine.h"
#include "platform/mmc/processhooks.h"
#include "platform/mmc/propertysheetprovider.h"
#include "platform/mmc/resultmodel.h"
#include "platform/mmc/scopetreemodel.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstring>

using qmmc::host::kRootImage;

namespace qmmc::host {

// Takes ownership of the text: it is copied and then freed with CoTaskMemFree, so the caller must
// not use the pointer afterwards. Null and the MMC_CALLBACK marker are not allocated strings; they
// give an empty result and are not freed.
QString TakeCoText(LPOLESTR text)
{
    if (!text || text == MMC_CALLBACK) return {};
    QString s = QString::fromWCharArray(text);
    CoTaskMemFree(text);
    return s;
}

// Copies size bytes of the named format from a data object into out. Returns true only when the
// object filled the memory; on false, out is left untouched.
bool GetFixedData(IDataObject* object, const wchar_t* format, void* out, size_t size)
{
    if (!object) return false;
    FORMATETC fmt;
    fmt.cfFormat = RegisterClipboardFormatW(format);
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    // GetDataHere fills memory the caller supplies, so the block is allocated here and freed here
    // on success and failure alike. It starts zeroed, so bytes the object does not write reach out
    // as zeros.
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

// Puts the theme lookup into a function that the icon engine runs later. The function keeps the
// bare theme pointer, so the string must outlive the icon, as a literal does.
QIcon StyleIcon(const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon(new CDeferredIconEngine([theme, fallback] {
        return QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback));
    }));
}

// The theme's icon wins; the built-in pictures serve when the theme has none. For the name "x"
// they are :/console/x-16.png and :/console/x-32.png.
QIcon OwnIcon(const char* theme, const char* name)
{
    QIcon own;
    for (int size : {16, 32}) {
        // Read as PNG outright: guessing the format would load every image plugin.
        QImageReader reader(QStringLiteral(":/console/%1-%2.png").arg(QLatin1String(name)).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // A size that cannot be read is left out, so one picture is enough for an icon.
        if (!image.isNull()) own.addPixmap(QPixmap::fromImage(image));
    }
    return QIcon::fromTheme(QString::fromLatin1(theme), own);
}

} // namespace qmmc::host

namespace {
// The host whose window shows help topics and whose sheets take the pages' notifications.
CConsoleHost* g_helpHost = nullptr;

// The hook takes a plain function, which carries no object, so the current host is found through
// g_helpHost.
HRESULT HostPropertyHelp(LPOLESTR topic)
{
    return g_helpHost ? g_helpHost->ShowTopic(topic) : E_UNEXPECTED;
}
} // namespace

CConsoleHost::CConsoleHost(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MMCMainFrame"));
    // The scope flag picks the receiver: m_data for a scope item's sheet, m_component for a result
    // item's. The same flag goes along as TRUE or FALSE, and the change is dropped when that side
    // of the snap-in is not there.
    m_sheetProvider = std::make_unique<CPropertySheetProvider>(this, [this](bool scope, LPARAM param) {
        if (scope && m_data) m_data->Notify(nullptr, MMCN_PROPERTY_CHANGE, TRUE, param);
        else if (!scope && m_component) m_component->Notify(nullptr, MMCN_PROPERTY_CHANGE, FALSE, param);
    });
    BuildWindow();
    BuildMenus();
    UpdateTitle();
    // The host constructed last takes over help topics and property changes from an earlier one.
    g_helpHost = this;
    qmmc::SetPropertyHelpHook(&HostPropertyHelp);
    qmmc::SetPropertyChangeHook(&CConsoleHost::PropertyChangeNotify);
}

CConsoleHost::~CConsoleHost()
{
    // Runs first, while the widgets, models and sheet provider that a snap-in may still call on
    // exist.
    ReleaseSnapin();
    // A later host may have taken over, in which case its hooks must stay. Each hook is also
    // compared with this class's own function before clearing, so one installed by someone else
    // survives.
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
    // The model stores no names of its own here: it asks these functions, which ask the snap-in.
    // Without a snap-in the name is empty.
    m_scopeModel->SetSources(
        [this](QStandardItem* item) {
            if (!m_data) return QString();
            SCOPEDATAITEM sdi;
            sdi.mask = SDI_STR;
            sdi.lParam = static_cast<LPARAM>(item->data(CScopeTreeModel::CookieRole).toLongLong());
            sdi.ID = m_scopeModel->IdOf(item);
            m_data->GetDisplayInfo(&sdi);
            // The text still belongs to the snap-in, so it is copied and not freed, unlike in
            // TakeCoText.
            QString name = sdi.displayname && sdi.displayname != MMC_CALLBACK ? QString::fromWCharArray(sdi.displayname) : QString();
            // A root item the snap-in leaves unnamed shows the snap-in's own name.
            if (name.isEmpty() && sdi.ID == m_root) name = m_info.name;
            return name;
        },
        [this](int image) { return image == kRootImage ? m_rootIcon : m_scopeImages.Icon(image); },
        [this](HSCOPEITEM item) { OnExpandRequest(item); });

    m_resultModel = new CResultModel(this);
    // Result texts and images come from m_component, one request per cell. The mask asks for just
    // the text here and just the image in the next function, and a failed call or a missing text
    // shows as an empty cell.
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
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would listen to the old one. The current index turns invalid when the tree is emptied, and
    // that is ignored.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) ShowScopeItem(m_scopeModel->IdOf(current));
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_tree->indexAt(pos);
        if (!index.isValid()) return;
        // The menu belongs to this handler and is deleted once exec returns; null means there is
        // nothing to show. The position is relative to the viewport, not the view with its frame.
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
    // setSortingEnabled(false) above also makes the header unclickable, so this has to come after
    // it. Clicks then reach ClickColumn, and the view does not sort the model by itself.
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setSortIndicatorShown(false);
    connect(m_report->header(), &QHeaderView::sectionClicked, this, &CConsoleHost::ClickColumn);

    m_list = new QListView(m_resultStack);
    m_list->setModel(m_resultModel);
    // Both views share one model and one selection, so switching between them keeps the selected
    // rows and a single selectionChanged connection serves both. It must follow setModel, which
    // would install a separate selection model.
    m_list->setSelectionModel(m_report->selectionModel());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);

    m_customView = new QLabel(m_resultStack);
    m_customView->setAlignment(Qt::AlignCenter);
    // The first widget added becomes the current page, so the stack starts with the report.
    m_resultStack->addWidget(m_report);
    m_resultStack->addWidget(m_list);
    m_resultStack->addWidget(m_customView);

    // Rows mean the same in both views because they share the model, so the same handlers do for
    // each.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_list)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { DoubleClickResultRow(index.row()); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
            std::unique_ptr<QMenu> menu(BuildContextMenu());
            if (menu) menu->exec(view->viewport()->mapToGlobal(pos));
        });
    }
    connect(m_report->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Several changes of one click arrive together; the snap-in hears the result once, and at
        // the latest when a menu of the selection is built (a right-click selects and asks at once).
        m_selectionPending = true;
        // A zero timeout runs once the current event has been handled. With this as its context,
        // the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { TakePendingSelection(); });
    });

    for (QWidget* pane : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_report), static_cast<QWidget*>(m_list)})
        pane->installEventFilter(this);

    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    // Index 0 is the tree and 1 the result side. The starting sizes add up to the window's 1000
    // pixels, and extra width is shared 1 to 3.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);

    m_status = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(180);
    m_progress->hide();
    // The label takes all the spare width, while the permanent progress bar stays at the right
    // end.
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->setSizeGripEnabled(true);
}

void CConsoleHost::UpdateTitle()
{
    // completeBaseName drops only the last suffix: "My.Tools.qconsole" gives "My.Tools". The
    // second half of the title is the snap-in's name once one is loaded.
    const QString name = m_path.isEmpty() ? tr("Console1") : QFileInfo(m_path).completeBaseName();
    setWindowTitle(m_info.name.isEmpty() ? tr("%1 - Quadrel Console").arg(name) : tr("%1 - %2").arg(name, m_info.name));
}

// ---------------------------------------------------------------------------------------------
// Console services

HRESULT CConsoleHost::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // The host has several interface bases, each at its own address, so every pointer is cast to
    // the exact interface asked for. IUnknown goes through IConsole2 each time, which keeps the
    // object's identity the same. The sheet provider and the image list are separate objects, and
    // IImageList means the result pane's images; the tree's come from QueryScopeImageList.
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

// Accepted without effect, since the host itself is the header control it hands out.
HRESULT CConsoleHost::SetHeader(IHeaderCtrl*) { return S_OK; }

HRESULT CConsoleHost::SetToolbar(IToolbar*) { return E_NOTIMPL; }

// The result view is the host's own IResultData. The cast picks one of several IUnknown bases; a
// direct conversion from this would be ambiguous.
HRESULT CConsoleHost::QueryResultView(LPUNKNOWN* unknown)
{
    if (!unknown) return E_POINTER;
    *unknown = static_cast<IResultData*>(this);
    return S_OK;
}

// The tree and the result pane keep separate image lists, so an index set in one means nothing in
// the other.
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

// There is a single component to tell, and it is called before this returns. Its answer is not
// passed on; E_UNEXPECTED means that no component exists.
HRESULT CConsoleHost::UpdateAllViews(LPDATAOBJECT dataObject, LPARAM data, LONG_PTR hint)
{
    if (!m_component) return E_UNEXPECTED;
    m_component->Notify(dataObject, MMCN_VIEW_CHANGE, data, hint);
    return S_OK;
}

// A null text shows as empty and a null title becomes the window's title in RunMessageBox. The
// result pointer may be null.
HRESULT CConsoleHost::MessageBox(LPCWSTR text, LPCWSTR title, UINT style, int* result)
{
    const int answer = RunMessageBox(text ? QString::fromWCharArray(text) : QString(), title ? QString::fromWCharArray(title) : QString(), style);
    if (result) *result = answer;
    return S_OK;
}

int CConsoleHost::RunMessageBox(const QString& text, const QString& title, UINT style)
{
    // The qmfc:: prefix is needed: inside this class the bare name means this member.
    return qmfc::RunMessageBox(qmfc::CreateMessageBox(this, text, title.isEmpty() ? windowTitle() : title, style));
}

HRESULT CConsoleHost::QueryConsoleVerb(IConsoleVerb** verb)
{
    if (!verb) return E_POINTER;
    *verb = this;
    return S_OK;
}

// A window handle is the address of the QWidget, so the cast comes first; with several bases, the
// host's own address need not be the same.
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

// "Loading|%40" shows "Loading" and a bar at 40, "%150" is held to 100, and "Done" hides the bar.
// The split is at the last "|", so "a|b|%5" keeps "a|b" as its label. A tail without "%" or
// without a number is cut off and shows no progress.
void CConsoleHost::ApplyStatusText(const QString& text)
{
    // "text", "text|%NN" with a progress of NN percent, "|" clears both.
    const int bar = text.lastIndexOf(QLatin1Char('|'));
    // A name with a stored line break keeps the bar one line high.
    const QString label = qmfc::OneLine(bar < 0 ? text : text.left(bar));
    int progress = -1;
    if (bar >= 0) {
        const QString tail = text.mid(bar + 1).trimmed();
        if (tail.startsWith(QLatin1Char('%'))) {
            bool ok = false;
            const int value = tail.mid(1).trimmed().toInt(&ok);
            if (ok) progress = std::clamp(value, 0, 100);
        }
    }
    // StatusText returns this label, without the progress part and with line breaks already turned
    // into blanks.
    m_statusText = label;
    m_status->setText(label);
    m_progress->setVisible(progress >= 0);
    if (progress >= 0) m_progress->setValue(progress);
}

QString CConsoleHost::StatusText() const { return m_statusText; }

// isVisible() is false while the main window itself is not shown, so isHidden() is asked too: it
// tells whether the bar was switched on. Returns -1 when there is no progress.
int CConsoleHost::StatusProgress() const { return m_progress->isVisible() || !m_progress->isHidden() ? m_progress->value() : -1; }

LRESULT CConsoleHost::OnConsoleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && wParam == MMC_REFRESH_COMMAND) {
        // Runs after the sender's call has returned, as a posted message would.
        QTimer::singleShot(0, this, [this] {
            // Checked when the timer fires, not when the message arrives, because the snap-in may
            // have been released in between. The selection is read just as late, so the refresh
            // applies to what is selected then.
            if (m_component && m_shown) {
                Selection s = CurrentSelection();
                m_component->Notify(s.object, MMCN_REFRESH, 0, 0);
            }
        });
        return 0;
    }
    // Handled at once, unlike the refresh, because lParam is a pointer to the caller's text. The
    // HRESULT of ShowTopic becomes the message's result; any other message returns 0.
    if (message == MMC_MSG_SHOW_HELP_TOPIC) return ShowTopic(reinterpret_cast<LPOLESTR>(lParam));
    return 0;
}
