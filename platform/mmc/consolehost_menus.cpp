// CConsoleHost, menus and toolbars: the menu bar, the standard bar, context menus and the
// snap-in's toolbars.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/consoletoolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

using qmmc::host::OwnIcon;
using qmmc::host::StyleIcon;
using qmmc::host::TakeCoText;

namespace {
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
    // The collector lives on FillMenu's stack, so reference counts are not kept. The fixed results
    // only have to be non-zero, and a snap-in must not keep the pointer after AddMenuItems
    // returns.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // One item as the snap-in described it. For a sub-menu, command is also the insertion point
    // that its children name.
    struct Entry {
        QString text, status;
        long command = 0, insertion = 0, flags = 0, special = 0;
    };
    // Copies the item, strings included, because the snap-in's structure need only last for this
    // call. Items are kept flat and in order; FillMenu builds the tree from them later.
    HRESULT AddItem(CONTEXTMENUITEM* item) override
    {
        if (!item) return E_INVALIDARG;
        // A snap-in that adds items without end is stopped: after 1000 entries the next one gets
        // E_FAIL.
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

// ---------------------------------------------------------------------------------------------
// Menu bar and standard bar

void CConsoleHost::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(StyleIcon("document-open", QStyle::SP_DialogOpenButton), tr("&Open…"), QKeySequence::Open, this, [this] {
        const QString path = AskConsolePath(false);
        if (path.isEmpty()) return;
        QString error;
        if (!OpenConsole(path, &error)) RunMessageBox(error, tr("Open Console"), MB_ICONERROR);
    });
    file->addAction(StyleIcon("document-save", QStyle::SP_DialogSaveButton), tr("&Save"), QKeySequence::Save, this, [this] {
        if (m_path.isEmpty()) m_path = AskConsolePath(true);
        if (m_path.isEmpty()) return;
        QString error;
        if (!SaveConsole(m_path, &error)) RunMessageBox(error, tr("Save Console"), MB_ICONERROR);
    });
    file->addSeparator();
    file->addAction(StyleIcon("application-exit", QStyle::SP_DialogCloseButton), tr("E&xit"), QKeySequence::Quit, this, &QWidget::close);

    m_actionMenu = menuBar()->addMenu(tr("&Action"));
    // The snap-in's items depend on the selection, so the menu is built anew each time it opens.
    connect(m_actionMenu, &QMenu::aboutToShow, this, [this] {
        // QMenu::clear deletes an action it owns only when no other widget shows it. The verb
        // actions are also added to the window further down, so they survive although the loop
        // below makes this menu their parent.
        m_actionMenu->clear();
        std::unique_ptr<QMenu> menu(BuildContextMenu());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            // The temporary menu is destroyed at the end of this lambda and would take its actions
            // along, so they move to the Action menu first.
            a->setParent(m_actionMenu);
            // Setting a new parent without flags would turn the popup into a plain child widget,
            // so its window flags are passed along.
            if (a->menu()) a->menu()->setParent(m_actionMenu, a->menu()->windowFlags());
            m_actionMenu->addAction(a);
        }
    });

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    const std::pair<QString, long> modes[] = {{tr("Lar&ge Icons"), MMCLV_VIEWSTYLE_ICON},
                                              {tr("S&mall Icons"), MMCLV_VIEWSTYLE_SMALLICON},
                                              {tr("&List"), MMCLV_VIEWSTYLE_LIST},
                                              {tr("&Detail"), MMCLV_VIEWSTYLE_REPORT}};
    // The group makes the four modes exclusive. Each action carries its mode as data, which
    // SetViewModeWidget compares to move the check mark.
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
        // Only S_OK opens the help window; S_FALSE is a success code too, but means there is no
        // topic.
        if (snapinHelp && snapinHelp->GetHelpTopic(&file) == S_OK) ShowHelpWindow(TakeCoText(file));
    });
    help->addAction(StyleIcon("help-about", QStyle::SP_MessageBoxInformation), tr("&About…"), this, &CConsoleHost::ShowAbout);

    // The standard bar: verbs of the selection.
    m_standardBar = addToolBar(tr("Standard"));
    // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so a
    // changed name loses the position stored in existing console files.
    m_standardBar->setObjectName(QStringLiteral("standardBar"));
    m_standardBar->setIconSize(QSize(16, 16));
    // The verbs on the bar show the console's own pictures unless the desktop's theme has one.
    struct VerbDef {
        MMC_CONSOLE_VERB verb;
        QString text;
        const char* theme;
        QStyle::StandardPixmap pixmap;
        QKeySequence key;
        const char* own; // the picture on the bar; null: in menus only
    };
    // Every verb that AddVerbActions can show needs a row here, because it fetches the action with
    // at(), which throws for a missing key.
    const VerbDef verbs[] = {
        {MMC_VERB_OPEN, tr("&Open"), "document-open", QStyle::SP_DirOpenIcon, {}, nullptr},
        {MMC_VERB_CUT, tr("Cu&t"), "edit-cut", {}, QKeySequence::Cut, "cut"},
        {MMC_VERB_COPY, tr("&Copy"), "edit-copy", {}, QKeySequence::Copy, "copy"},
        {MMC_VERB_PASTE, tr("&Paste"), "edit-paste", {}, QKeySequence::Paste, "paste"},
        {MMC_VERB_DELETE, tr("&Delete"), "edit-delete", {}, QKeySequence::Delete, "delete"},
        {MMC_VERB_RENAME, tr("Re&name"), "edit-rename", QStyle::SP_FileIcon, {}, nullptr},
        {MMC_VERB_REFRESH, tr("&Refresh"), "view-refresh", {}, QKeySequence(Qt::Key_F5), "refresh"},
        {MMC_VERB_PRINT, tr("&Print"), "document-print", QStyle::SP_FileIcon, {}, nullptr},
        {MMC_VERB_PROPERTIES, tr("P&roperties"), "document-properties", {}, QKeySequence(Qt::ALT | Qt::Key_Return), "properties"},
    };
    for (const VerbDef& v : verbs) {
        auto* a = new QAction(v.own ? OwnIcon(v.theme, v.own) : StyleIcon(v.theme, v.pixmap), v.text, this);
        a->setShortcut(v.key);
        // The shortcut works anywhere in the window while the action is enabled; UpdateVerbActions
        // decides that from the selection.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(static_cast<int>(v.verb));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, verb = v.verb] { RunVerb(verb); });
        // Adding the action to the window keeps its shortcut alive for verbs that have no button
        // on the bar, such as those with a null own picture.
        addAction(a);
        if (v.own) m_standardBar->addAction(a);
        m_verbActions[v.verb] = a;
    }
    UpdateVerbActions();
}

// ---------------------------------------------------------------------------------------------
// Context menus

void CConsoleHost::FillMenu(QMenu* menu, IExtendContextMenu* extender, IDataObject* object, bool scope)
{
    CMenuCollector collector;
    long allowed = CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_NEW | CCM_INSERTIONALLOWED_TASK | CCM_INSERTIONALLOWED_VIEW;
    if (extender) extender->AddMenuItems(object, &collector, &allowed);
    // The menu outlives this function. These references are copied into each action's handler, so
    // a command reaches the same extender and data object that the menu was built for.
    CComPtr<IExtendContextMenu> keepExtender = extender;
    CComPtr<IDataObject> keepObject = object;

    // Items of one insertion point, with sub-menus filled by their own id.
    std::function<void(QMenu*, long, int)> addGroup = [&](QMenu* into, long point, int depth) {
        // A sub-menu whose command id is also its own insertion point would nest forever. Levels 0
        // to 8 are built and anything deeper is dropped.
        if (depth > 8) return;
        for (const CMenuCollector::Entry& e : collector.m_entries) {
            // Items whose insertion point matches no group and no sub-menu are never reached, so
            // they do not appear.
            if (e.insertion != point) continue;
            if ((e.flags & MF_SEPARATOR) || (e.special & CCM_SPECIAL_SEPARATOR)) {
                into->addSeparator();
                continue;
            }
            if ((e.flags & MF_POPUP) || (e.special & CCM_SPECIAL_SUBMENU)) {
                QMenu* sub = into->addMenu(e.text);
                sub->menuAction()->setStatusTip(e.status);
                sub->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
                // The children of a sub-menu name its command id as their insertion point. If the
                // parent has command 7, this call collects the entries whose insertion is 7.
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
            // The captures are by value, since the collector and its entries are gone when the
            // user clicks.
            connect(a, &QAction::triggered, this, [keepExtender, keepObject, command] {
                if (keepExtender) keepExtender->Command(command, keepObject);
            });
            connect(a, &QAction::hovered, this, [this, tip = e.status] { statusBar()->showMessage(tip, 4000); });
        }
    };
    addGroup(menu, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0);
    // Adds a titled sub-menu for one of the fixed insertion points and leaves it out when it would
    // be empty.
    auto groupMenu = [&](const QString& title, long point, bool withViewModes) {
        const bool any = std::any_of(collector.m_entries.cbegin(), collector.m_entries.cend(),
                                     [point](const CMenuCollector::Entry& e) { return e.insertion == point; });
        if (!any && !withViewModes) return;
        QMenu* sub = menu->addMenu(title);
        if (withViewModes) {
            // These are the View menu's own actions, not copies, so check marks and exclusivity
            // hold in both places. The sub-menu does not own them.
            for (QAction* a : m_viewMenu->actions()) sub->addAction(a);
            if (any) sub->addSeparator();
        }
        // Depth starts at 1 because this group already sits inside a sub-menu.
        addGroup(sub, point, 1);
    };
    if (!menu->isEmpty()) menu->addSeparator();
    groupMenu(tr("&New"), CCM_INSERTIONPOINTID_PRIMARY_NEW, false);
    groupMenu(tr("All Tas&ks"), CCM_INSERTIONPOINTID_PRIMARY_TASK, false);
    if (scope) groupMenu(tr("&View"), CCM_INSERTIONPOINTID_PRIMARY_VIEW, true);
    else groupMenu(tr("&View"), CCM_INSERTIONPOINTID_PRIMARY_VIEW, false);
}

// Appends the shared verb actions that are not hidden for the current selection; a verb missing
// from m_verbs counts as hidden. Disabled verbs still appear, greyed. m_verbs must already match
// the selection, which both callers see to before they call.
void CConsoleHost::AddVerbActions(QMenu* menu)
{
    bool any = false;
    for (MMC_CONSOLE_VERB verb : {MMC_VERB_OPEN, MMC_VERB_CUT, MMC_VERB_COPY, MMC_VERB_PASTE, MMC_VERB_DELETE, MMC_VERB_RENAME,
                                  MMC_VERB_REFRESH, MMC_VERB_PRINT}) {
        const auto it = m_verbs.find(verb);
        if (it == m_verbs.end() || it->second.hidden) continue;
        // The separator waits for the first visible verb, so a selection without verbs does not
        // leave one behind.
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

// Builds the menu for whatever is selected, node or rows. The caller gets the menu and should
// delete it after use, or it lives as long as the window. Null means that nothing is loaded or
// shown.
QMenu* CConsoleHost::BuildContextMenu()
{
    if (!m_component || !m_shown) return nullptr;
    // A selection change still waiting to be delivered is sent now; otherwise the verbs would be
    // those of the previous selection.
    TakePendingSelection();
    Selection s = CurrentSelection();
    auto* menu = new QMenu(this);
    CComQIPtr<IExtendContextMenu> extender(s.extender);
    FillMenu(menu, extender, s.object, s.rows.isEmpty());
    AddVerbActions(menu);
    return menu;
}

// Builds the menu of one tree node and selects that node first, so that the verbs belong to it.
// Unlike BuildContextMenu it asks the component data for items, since the node is not part of the
// result pane. The caller deletes the menu.
QMenu* CConsoleHost::BuildScopeContextMenu(HSCOPEITEM item)
{
    if (!m_data || !ScopeItem(item)) return nullptr;
    if (item != m_shown) SelectScopeItem(item);
    // The menu is the node's: its verbs must not act on rows still selected in its list.
    if (!SelectedResultRows().isEmpty()) SelectResultRows({});
    auto* menu = new QMenu(this);
    CComQIPtr<IExtendContextMenu> extender(static_cast<IUnknown*>(m_data.p));
    CComPtr<IDataObject> object = ScopeDataObject(item);
    FillMenu(menu, extender, object, true);
    AddVerbActions(menu);
    return menu;
}

// Runs a menu item by its visible texts, joined by slashes: "All Tasks/Export" opens the sub-menu
// All Tasks and triggers Export in it. Mnemonic marks are stripped from the menu's texts, not from
// the path. The first equal text wins, and a text that contains a slash cannot be reached.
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
            // The last part has to be an enabled command; a path that ends on a sub-menu fails.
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
    // The count before insertion numbers the bars: the first is snapinBar0, the second snapinBar1.
    bar->setObjectName(QStringLiteral("snapinBar%1").arg(m_toolbars.size()));
    bar->setIconSize(QSize(16, 16));
    addToolBar(bar);
    bar->hide();
    auto* toolbar = new CConsoleToolbar(bar, extension);
    toolbar->onClick = [this, extension](int command) {
        // The selection is read at the time of the click. The local s keeps the data object alive
        // while its bare pointer travels through the LPARAM.
        Selection s = CurrentSelection();
        extension->ControlbarNotify(MMCN_BTN_CLICK, reinterpret_cast<LPARAM>(s.object.p), command);
    };
    m_toolbars.push_back(toolbar); // the host's reference
    // The second reference belongs to the caller. The host's own is given back in ReleaseSnapin.
    toolbar->AddRef();
    *control = toolbar;
    return S_OK;
}

// Shows a bar made by Create. The pointer is only compared with the host's own list, so a foreign
// control is rejected without being called.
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

// Only hides the bar. It stays in m_toolbars and can be attached again until the snap-in is
// released.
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
    // isHidden tells whether the bar itself was hidden. isVisible would also be false for an
    // attached bar while the main window is not shown.
    for (CConsoleToolbar* t : m_toolbars)
        if (t->Bar() && !t->Bar()->isHidden()) out.push_back(t->Bar());
    return out;
}
