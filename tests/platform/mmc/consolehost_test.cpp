/*
 * Drives a real CConsoleHost window with a test snap-in loaded from a shared module, and checks
 * both sides of the conversation. The suite registers the module once in a temporary registry;
 * each test then gets a reset probe and a new host holding that snap-in. Tests act through host
 * calls, menus or synthetic mouse and key events, then compare what the host shows with what the
 * snap-in logged in the probe. Modal dialogs are answered by a driver installed before the call
 * that opens them. Work the host posts needs processEvents before its effect can be checked.
 */
#include "platform/mmc/consolehost.h"
#include <QAbstractItemView>
#include <QMouseEvent>
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mmc/propertysheetprovider.h"
#include "platform/mmc/summaryview.h"
#include "tests/fixtures/privatebus.h"
#include "tests/platform/mmc/testsnapin/testsnapin.h"

#include "platform/com/runningobjecttable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {
QApplication* App()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. An application that already exists is reused, since a process can have just one.
    static int argc = 1;
    static char arg0[] = "qmmc_tests";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) app = new QApplication(argc, argv);
    return app;
}

TestSnapinProbe* Probe()
{
    // Loading a module that is already loaded returns the same instance, so this reaches the state
    // of the snap-in the host runs, not a second copy. RTLD_LOCAL keeps its symbols out of the
    // global scope, which is why the accessor is looked up by name through the handle. The handle
    // is never closed, so the returned pointer stays valid.
    void* module = dlopen(QUADREL_TEST_SNAPIN, RTLD_NOW | RTLD_LOCAL);
    auto fn = reinterpret_cast<TestSnapinProbeFn>(dlsym(module, "TestSnapinProbeGet"));
    return fn ? fn() : nullptr;
}

QString Text(const std::wstring& s) { return QString::fromStdWString(s); }

// Returns a snapshot, so a list taken before an action does not show what the action logged. Tests
// call it again after each step.
QStringList Events() 
{
    QStringList out;
    for (const auto& e : Probe()->events) out << Text(e);
    return out;
}

// Looks at one menu level only and ignores the mnemonic marks, so "&Reset" is found as "Reset".
// Items in a submenu need a second call on that submenu.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        if (t == text) return a;
    }
    return nullptr;
}

class ConsoleHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        App();
        // Before any snap-in touches the session bus: the connection is made once per process.
        busStarted = PrivateSessionBus::Start();
        registry = new QTemporaryDir;
        // Both variables have to be in place before RegisterModule, so that registration and
        // settings use the temporary directory and not the user's own.
        qputenv("QUADREL_REGISTRY_DIR", registry->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", registry->path().toUtf8());
        QString error;
        ASSERT_EQ(CConsoleHost::RegisterModule(QStringLiteral(QUADREL_TEST_SNAPIN), &error), S_OK) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory and what was written to it.
        delete registry;
        registry = nullptr;
    }
    void SetUp() override
    {
        *Probe() = TestSnapinProbe();
        // The probe was reset just before, so the event log of a test starts with what adding the
        // snap-in caused. A test that needs other probe settings during loading closes the
        // console, changes the probe and adds the snap-in again.
        host = std::make_unique<CConsoleHost>();
        host->resize(1000, 640);
        host->show();
        ASSERT_EQ(host->AddSnapin(CLSID_TestSnapin), S_OK);
    }
    void TearDown() override
    {
        // A driver can hold references to locals of the test that has just ended, so it goes
        // first. The dirty mark is cleared before the host is destroyed, so that no unsaved state
        // is left to ask about.
        qmfc::SetModalDriver(nullptr);
        Probe()->dirty = false;
        host.reset();
    }
    // Searches direct children only and returns 0 when no name matches, so callers can test for 0
    // before using the result.
    HSCOPEITEM Child(HSCOPEITEM parent, const QString& name) const
    {
        for (HSCOPEITEM c : host->ChildItems(parent))
            if (host->ScopeText(c) == name) return c;
        return 0;
    }
    QStringList ChildNames(HSCOPEITEM parent) const
    {
        QStringList out;
        for (HSCOPEITEM c : host->ChildItems(parent)) out << host->ScopeText(c);
        return out;
    }
    // Reads the rows in the order shown, which lets one comparison check content and sorting
    // together.
    QStringList Column(int column) const
    {
        QStringList out;
        for (int r = 0; r < host->ResultRowCount(); ++r) out << host->ResultText(r, column);
        return out;
    }
    // Selects the Users node, whose rows most list tests work on. A failed assertion here leaves
    // this helper only; the calling test carries on with the failure recorded.
    void ShowUsers()
    {
        const HSCOPEITEM users = Child(host->RootItem(), QStringLiteral("Users"));
        ASSERT_NE(users, 0);
        ASSERT_EQ(host->SelectScopeItem(users), S_OK);
    }
    // Answers the next message boxes with the given buttons, recording their texts.
    void AnswerBoxes(QList<QMessageBox::StandardButton> answers)
    {
        // The lambda is mutable because it uses up its own copy of the answers, one for each box.
        // A box beyond the list fails the test, so an empty remainder also proves that no further
        // question was expected. Clicking the button is what ends the modal dialog.
        qmfc::SetModalDriver([this, answers](QWidget* dialog, qmfc::ModalKind) mutable {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            boxTexts << box->text();
            ASSERT_FALSE(answers.isEmpty());
            box->button(answers.takeFirst())->click();
        });
    }

    // The registry and the bus flag are shared by the whole suite, while the host and the recorded
    // box texts belong to one test.
    static inline QTemporaryDir* registry = nullptr;
    static inline bool busStarted = false;
    std::unique_ptr<CConsoleHost> host;
    QStringList boxTexts;
};

TEST_F(ConsoleHostTest, RegisteredSnapinIsListedWithItsName)
{
    const auto snapins = CConsoleHost::RegisteredSnapins();
    ASSERT_EQ(snapins.size(), 1);
    EXPECT_EQ(snapins[0].clsid, CLSID_TestSnapin);
    EXPECT_EQ(snapins[0].name, QStringLiteral("Test Snap-in"));
    EXPECT_TRUE(snapins[0].hasAbout);
    // The probe was reset in SetUp, so this event was logged while the snap-in was added for this
    // test.
    EXPECT_TRUE(Events().contains(QStringLiteral("preload")));
}

TEST_F(ConsoleHostTest, ExpansionAsksTheSnapinOncePerItem)
{
    const HSCOPEITEM root = host->RootItem();
    EXPECT_EQ(ChildNames(root), (QStringList{"Users", "Groups"}));
    const HSCOPEITEM groups = Child(root, QStringLiteral("Groups"));
    // Groups is opened twice, collapsed in between and then selected. Each of these could ask the
    // snap-in for children again, yet the probe must list Groups once. The events are processed so
    // that a posted request would be counted too.
    EXPECT_TRUE(host->ExpandScope(groups));
    host->Expand(groups, FALSE);
    host->ExpandScope(groups);
    host->SelectScopeItem(groups);
    QApplication::processEvents();
    QStringList expanded;
    for (const auto& e : Probe()->expanded) expanded << Text(e);
    EXPECT_EQ(expanded, (QStringList{"Test Root", "Groups"}));
    EXPECT_EQ(ChildNames(groups), QStringList{"Sales"});
    // Users has no children mark and was never opened: no expansion was asked for.
    EXPECT_FALSE(expanded.contains("Users"));
}

TEST_F(ConsoleHostTest, ScopeInsertDeleteAndReorderShowInTheTree)
{
    const HSCOPEITEM root = host->RootItem();
    // The caller owns the menu. A new one is built for each command, since the items describe the
    // node as it was when the menu was made.
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(root));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Add First Child")));
    EXPECT_EQ(ChildNames(root), (QStringList{"Added 1", "Users", "Groups"}));

    menu.reset(host->BuildScopeContextMenu(root));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Reverse Children")));
    EXPECT_EQ(ChildNames(root), (QStringList{"Groups", "Users", "Added 1"}));

    menu.reset(host->BuildScopeContextMenu(root));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Delete First Child")));
    EXPECT_EQ(ChildNames(root), (QStringList{"Users", "Added 1"}));

    // Insertion in front of and behind a sibling.
    const HSCOPEITEM users = Child(root, QStringLiteral("Users"));
    // SDI_NEXT names the sibling that will follow the new item, so "Front" lands before Users.
    // SDI_PREVIOUS names the one that precedes it, so "Behind" lands after Users.
    SCOPEDATAITEM before;
    before.mask = SDI_STR | SDI_PARAM | SDI_NEXT;
    wchar_t nameA[] = L"Front";
    before.displayname = nameA;
    before.lParam = 0;
    before.relativeID = users;
    // The cast selects the InsertItem of the name space interface.
    ASSERT_EQ(static_cast<IConsoleNameSpace*>(host.get())->InsertItem(&before), S_OK);
    // The copy keeps relativeID, so both items are placed relative to the same Users node.
    SCOPEDATAITEM after = before;
    wchar_t nameB[] = L"Behind";
    after.mask = SDI_STR | SDI_PARAM | SDI_PREVIOUS;
    after.displayname = nameB;
    ASSERT_EQ(static_cast<IConsoleNameSpace*>(host.get())->InsertItem(&after), S_OK);
    EXPECT_EQ(ChildNames(root), (QStringList{"Front", "Users", "Behind", "Added 1"}));

    // The result pane of the root lists the child items too, and follows the tree.
    host->SelectScopeItem(root);
    EXPECT_EQ(host->ResultRowCount(), 4);
    menu.reset(host->BuildScopeContextMenu(root));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Clear Children")));
    // Two outcomes are accepted: no children at all, or just the two items that the test inserted
    // itself and the snap-in did not add.
    EXPECT_TRUE(host->ChildItems(root).isEmpty() || ChildNames(root) == (QStringList{"Front", "Behind"}));
}

TEST_F(ConsoleHostTest, ResultRowsAndMultiSelectionDeleteWithTheMultiSelectCookie)
{
    ShowUsers();
    ASSERT_EQ(host->ResultRowCount(), 5);
    ASSERT_EQ(host->ResultColumnCount(), 2);
    EXPECT_EQ(host->ResultColumnTitle(1), QStringLiteral("Number"));
    // The numbers are read before the deletion because rows move up afterwards. Comparing with
    // them also avoids assuming the order in which the snap-in delivers its rows.
    const QStringList numbers = Column(1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("User ") + numbers[0]);

    host->SelectResultRows({0, 2});
    EXPECT_TRUE(host->VerbEnabled(MMC_VERB_DELETE));
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_PROPERTIES));
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    // One call covers both rows. Two separate deletions would not log a count of 2.
    EXPECT_TRUE(Events().contains(QStringLiteral("delete:2")));
    ASSERT_EQ(Probe()->lastDeleted.size(), 2u);
    EXPECT_EQ(QString::number(Probe()->lastDeleted[0]), numbers[0]);
    EXPECT_EQ(QString::number(Probe()->lastDeleted[1]), numbers[2]);
    // Taking rows 0 and 2 out of five leaves the former rows 1, 3 and 4 in their old order.
    EXPECT_EQ(Column(1), (QStringList{numbers[1], numbers[3], numbers[4]}));
}

TEST_F(ConsoleHostTest, ColumnSortAndWidthsPersistPerNodeTypeAcrossReload)
{
    host->CloseConsole();
    // The row count has to be set while no snap-in is loaded, because the one added next fills its
    // folder from it. Twelve rows bring in two-digit numbers, which a text comparison would sort
    // as 1, 10, 11, 12, 2.
    Probe()->rowsPerFolder = 12;
    ASSERT_EQ(host->AddSnapin(CLSID_TestSnapin), S_OK);
    ShowUsers();
    host->ClickColumn(1);
    QStringList ascending;
    for (int i = 1; i <= 12; ++i) ascending << QString::number(i);
    EXPECT_EQ(Column(1), ascending); // 9 before 10: the snap-in compares numbers
    // A second click on the same column turns the order round.
    host->ClickColumn(1);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(1), descending);
    host->SetResultColumnWidth(0, 222);

    // Hiding the node gives the snap-in the widths the console keeps.
    host->SelectScopeItem(host->RootItem());
    // 222 is the width just set on the first column and 90 is the untouched width of the second.
    EXPECT_TRUE(Events().contains(QStringLiteral("hide-columns:222,90"))) << Events().join(' ').toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.qcon"));
    QString error;
    ASSERT_TRUE(host->SaveConsole(path, &error)) << error.toStdString();
    // The first host is gone before the second one opens the file, so the width and the sort order
    // can only have come from what was saved.
    host.reset();

    host = std::make_unique<CConsoleHost>();
    ASSERT_TRUE(host->OpenConsole(path, &error)) << error.toStdString();
    ShowUsers();
    EXPECT_EQ(host->ResultColumnWidth(0), 222);
    EXPECT_EQ(Column(1), descending);
}

TEST_F(ConsoleHostTest, ColumnsFitTheirTextsUnlessTheConsoleKeepsWidths)
{
    host->CloseConsole();
    // 20 pixels are too narrow for the names, so the host has to widen the first column beyond
    // what the snap-in asked for.
    Probe()->nameColumnWidth = 20;
    ASSERT_EQ(host->AddSnapin(CLSID_TestSnapin), S_OK);
    ShowUsers();
    const QFontMetrics metrics(host->ResultWidget()->font());
    EXPECT_GE(host->ResultColumnWidth(0), metrics.horizontalAdvance(QStringLiteral("User 5")));
    EXPECT_EQ(host->ResultColumnWidth(1), 90); // wide enough as the snap-in asked
    // Widths the console keeps for the node type win the next time.
    host->SetResultColumnWidth(0, 33);
    host->SelectScopeItem(host->RootItem());
    ShowUsers();
    EXPECT_EQ(host->ResultColumnWidth(0), 33);
    Probe()->nameColumnWidth = 160;
}

TEST_F(ConsoleHostTest, ContextMenuShowsGroupsGrayedAndCheckedItemsAndRunsTheCommand)
{
    ShowUsers();
    host->SelectResultRows({1});
    std::unique_ptr<QMenu> menu(host->BuildContextMenu());
    ASSERT_TRUE(menu);
    QAction* reset = FindAction(menu.get(), QStringLiteral("Reset"));
    QAction* grayed = FindAction(menu.get(), QStringLiteral("Disabled"));
    QAction* checked = FindAction(menu.get(), QStringLiteral("Checked"));
    ASSERT_TRUE(reset && grayed && checked);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_FALSE(grayed->isEnabled());
    EXPECT_TRUE(checked->isChecked());
    EXPECT_EQ(reset->statusTip(), QStringLiteral("Runs Reset"));
    QAction* more = FindAction(menu.get(), QStringLiteral("More"));
    ASSERT_TRUE(more && more->menu());
    EXPECT_TRUE(FindAction(more->menu(), QStringLiteral("Inner")));
    // Commands can land in named groups, so "Task One", "New Thing" and "Custom View" are looked
    // for one level down and not in the menu itself.
    QAction* tasks = FindAction(menu.get(), QStringLiteral("All Tasks"));
    ASSERT_TRUE(tasks && tasks->menu());
    EXPECT_TRUE(FindAction(tasks->menu(), QStringLiteral("Task One")));
    QAction* newGroup = FindAction(menu.get(), QStringLiteral("New"));
    ASSERT_TRUE(newGroup && newGroup->menu());
    EXPECT_TRUE(FindAction(newGroup->menu(), QStringLiteral("New Thing")));
    QAction* view = FindAction(menu.get(), QStringLiteral("View"));
    ASSERT_TRUE(view && view->menu());
    EXPECT_TRUE(FindAction(view->menu(), QStringLiteral("Custom View")));
    // The verbs of the selection follow the snap-in's items.
    EXPECT_TRUE(FindAction(menu.get(), QStringLiteral("Properties")));
    EXPECT_TRUE(FindAction(menu.get(), QStringLiteral("Delete")));

    // A grayed item is found but not run, and the false result tells the caller so.
    EXPECT_FALSE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Disabled")));
    // A slash in the path separates menu levels. The logged event carries the command's number and
    // shows that the snap-in was given a single selection.
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("More/Inner")));
    EXPECT_TRUE(Events().contains(QStringLiteral("command:201:single")));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("All Tasks/Task One")));
    EXPECT_TRUE(Events().contains(QStringLiteral("command:300:single")));
}

// A right-click selects the row under it and asks for its menu at once: the menu holds the row's
// verbs the first time, not those of the selection before.
TEST_F(ConsoleHostTest, TheFirstRightClickOnARowShowsItsVerbs)
{
    ShowUsers();
    // Lets the view finish its layout, as the position of the row is read next.
    QApplication::processEvents();
    auto* view = qobject_cast<QAbstractItemView*>(host->ResultWidget());
    ASSERT_TRUE(view);
    // visualRect is in viewport coordinates, so the press goes to the viewport and not to the
    // view.
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    ASSERT_EQ(host->SelectedResultRows(), QList<int>{1});
    // No events are processed between the press and this call. Verbs that were updated by a posted
    // event would still be those of the earlier selection.
    std::unique_ptr<QMenu> menu(host->BuildContextMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(FindAction(menu.get(), QStringLiteral("Properties")));
    EXPECT_TRUE(FindAction(menu.get(), QStringLiteral("Delete")));
    EXPECT_TRUE(FindAction(menu.get(), QStringLiteral("Reset")));
}

// The tree's menu of the node whose list has a row selected acts on the node, not on the row.
TEST_F(ConsoleHostTest, TheTreesMenuOfTheShownNodeIsTheNodes)
{
    ShowUsers();
    host->SelectResultRows({1});
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(Child(host->RootItem(), QStringLiteral("Users"))));
    ASSERT_TRUE(menu);
    // Building the menu for the node already clears the row selection, before any command is
    // chosen.
    EXPECT_TRUE(host->SelectedResultRows().isEmpty());
    // Whatever was recorded earlier is dropped, so a row found here afterwards would come from the
    // command below.
    Probe()->lastDeleted.clear();
    CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Delete"));
    QApplication::processEvents();
    EXPECT_TRUE(Probe()->lastDeleted.empty()) << "no row deleted";
}

// Del acts on what has the focus: a row clicked in the list, or the node clicked in the tree while
// its list still has a row selected.
TEST_F(ConsoleHostTest, DelActsOnWhatHasTheFocus)
{
    ShowUsers();
    // Keyboard focus needs an active window, so the test waits for that before it clicks.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto* list = qobject_cast<QAbstractItemView*>(host->ResultWidget());
    auto* tree = host->findChild<QAbstractItemView*>(QStringLiteral("scopeTree"));
    ASSERT_TRUE(list && tree);
    const QStringList numbers = Column(1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QApplication::processEvents();
    ASSERT_EQ(host->SelectedResultRows(), QList<int>{1});
    Probe()->lastDeleted.clear();
    // The key goes to whatever widget the click gave the focus to, as it would for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_EQ(Probe()->lastDeleted.size(), 1u) << "the row clicked";
    EXPECT_EQ(QString::number(Probe()->lastDeleted[0]), numbers[1]);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QApplication::processEvents();
    ASSERT_EQ(host->SelectedResultRows(), QList<int>{0});
    // The clicked node is the one already current, so the click changes the focus but not the
    // selected node, and the list keeps its row selected.
    const QModelIndex users = tree->currentIndex();
    ASSERT_TRUE(users.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(users).center());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    Probe()->lastDeleted.clear();
    Probe()->events.clear();
    QTest::keyClick(tree, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_TRUE(Probe()->lastDeleted.empty()) << "no row deleted";
    EXPECT_TRUE(Events().contains(QStringLiteral("scope-delete"))) << Events().join(u',').toStdString();
    // Five rows less the one deleted above: deleting by the node took no row away.
    EXPECT_EQ(host->ResultRowCount(), 4);

    // Back in the list, the row is what Del acts on again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_EQ(Probe()->lastDeleted.size(), 1u);
    // Earlier only the row at index 1 was removed, so row 0 is still the first number read at the
    // start.
    EXPECT_EQ(QString::number(Probe()->lastDeleted[0]), numbers[0]);
}

TEST_F(ConsoleHostTest, ToolbarShowsTheButtonsTheSelectionAsksFor)
{
    // Collects the visible buttons by tooltip and marks disabled ones with "(off)", so a single
    // comparison covers both visibility and state. It reads the bars anew at each call.
    auto visible = [this] {
        QStringList out;
        for (QToolBar* bar : host->SnapinToolbars())
            for (QAction* a : bar->actions())
                if (a->isVisible() && !a->isSeparator()) out << a->toolTip() + (a->isEnabled() ? "" : "(off)");
        return out;
    };
    ShowUsers();
    // With no row selected the folder's button shows. Selecting rows replaces it with the item
    // buttons, and a second row disables Item B without hiding it.
    EXPECT_EQ(visible(), QStringList{"Folder"});
    host->SelectResultRows({0});
    EXPECT_EQ(visible(), (QStringList{"Item A", "Item B"}));
    host->SelectResultRows({0, 1});
    EXPECT_EQ(visible(), (QStringList{"Item A", "Item B(off)"}));
    for (QToolBar* bar : host->SnapinToolbars())
        for (QAction* a : bar->actions())
            if (a->toolTip() == "Item A") a->trigger();
    EXPECT_TRUE(Events().contains(QStringLiteral("button:1")));
}

TEST_F(ConsoleHostTest, StandardBarShowsEachVerbsOwnPicture)
{
    QToolBar* bar = host->findChild<QToolBar*>(QStringLiteral("standardBar"));
    ASSERT_TRUE(bar);
    QMap<QString, QImage> shown;
    for (QAction* a : bar->actions()) shown.insert(a->text().remove(QLatin1Char('&')), a->icon().pixmap(16, 16).toImage());
    // QMap sorts its keys, so this is alphabetical order and says nothing about the order on the
    // bar.
    EXPECT_EQ(shown.keys(), (QStringList{"Copy", "Cut", "Delete", "Paste", "Properties", "Refresh"}));
    const QStringList pictures = {"Cut", "Copy", "Paste", "Delete", "Refresh", "Properties"};
    for (const QString& verb : pictures) {
        QImage own(QStringLiteral(":/console/%1-16.png").arg(verb.toLower()));
        ASSERT_FALSE(own.isNull()) << verb.toStdString();
        // Without a desktop theme (as here) the bar shows the console's own picture.
        if (QIcon::themeName().isEmpty()) {
            // Images of different formats compare as unequal even with equal pixels, so both are
            // converted first.
            EXPECT_EQ(shown.value(verb).convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32))
                << verb.toStdString();
        }
        for (const QString& other : pictures) {
            if (other != verb) {
                EXPECT_NE(shown.value(verb), shown.value(other)) << verb.toStdString() << " " << other.toStdString();
            }
        }
    }
}

TEST_F(ConsoleHostTest, DoubleClickRunsTheDefaultVerbOrOpensAScopeRow)
{
    host->SelectScopeItem(host->RootItem());
    ASSERT_EQ(host->ResultRowCount(), 2);
    // Row 0 of the root's list stands for the scope item Users, so the double click moves the tree
    // selection there. The event shows that the snap-in is told as well.
    host->DoubleClickResultRow(0);
    EXPECT_EQ(host->ScopeText(host->SelectedScopeItem()), QStringLiteral("Users"));
    EXPECT_TRUE(Events().contains(QStringLiteral("dblclick")));
}

TEST_F(ConsoleHostTest, SavedDirtyConsoleReloadsTheSameStream)
{
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(host->RootItem()));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("All Tasks/Make Dirty")));
    EXPECT_TRUE(host->IsDirty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dirty.qcon"));
    ASSERT_TRUE(host->SaveConsole(path));
    EXPECT_FALSE(host->IsDirty());
    // The menu is released before the host that built it.
    menu.reset();
    host.reset();
    // The probe outlives the host, so its state is overwritten here. "changed" can then return
    // only through the stream read from the file.
    Probe()->state = "something else";
    host = std::make_unique<CConsoleHost>();
    ASSERT_TRUE(host->OpenConsole(path));
    EXPECT_EQ(Probe()->state, "changed");
}

TEST_F(ConsoleHostTest, ClosingADirtyConsoleAsksToSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("close.qcon"));
    // Saving first gives the console a path, so that answering Yes later writes there without a
    // file dialog.
    ASSERT_TRUE(host->SaveConsole(path));
    Probe()->dirty = true;
    Probe()->state = "closing";
    // Cancel must stop the close: the call returns false and the snap-in stays loaded.
    AnswerBoxes({QMessageBox::Cancel});
    EXPECT_FALSE(host->CloseConsole());
    EXPECT_TRUE(host->HasSnapin());
    ASSERT_EQ(boxTexts.size(), 1);
    EXPECT_TRUE(boxTexts[0].contains(QStringLiteral("close.qcon")));

    AnswerBoxes({QMessageBox::Yes});
    EXPECT_TRUE(host->CloseConsole());
    EXPECT_FALSE(host->HasSnapin());
    CConsoleFile file;
    ASSERT_TRUE(file.Load(path, nullptr));
    ASSERT_EQ(file.snapins.size(), 1);
    // The saved stream is read back from disk, which proves that Yes wrote the state set after the
    // first save.
    EXPECT_EQ(file.snapins[0].stream, QByteArray("closing"));

    // A clean console closes without asking.
    boxTexts.clear();
    ASSERT_EQ(host->AddSnapin(CLSID_TestSnapin), S_OK);
    // The driver from above is still installed with its answer used up, so a box appearing here
    // would fail inside it as well as in the check below.
    EXPECT_TRUE(host->CloseConsole());
    EXPECT_TRUE(boxTexts.isEmpty());
}

TEST_F(ConsoleHostTest, FileMenuOpensAndSavesConsoleFiles)
{
    QTemporaryDir dir;
    QStringList filters;
    // One driver answers both the Save and the Open dialog with the same typed name. Each pass
    // adds a filter, so the list also tells how many dialogs appeared. A box of another kind fails
    // the assertion.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_TRUE(dialog && kind == qmfc::ModalKind::FileDialog);
        filters << dialog->nameFilters().first();
        // Saved without a suffix: the console's own is added.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(dir.filePath(QStringLiteral("mine"))); // as typed
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // as the Save or Open button
    });
    // Searches the first menu of the menu bar by text without mnemonics, so "Open…" has to be
    // given with its ellipsis character.
    auto trigger = [this](const QString& text) {
        for (QAction* a : host->menuBar()->actions().first()->menu()->actions())
            if (a->text().remove(QLatin1Char('&')) == text) a->trigger();
    };
    trigger(QStringLiteral("Save"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("mine.qconsole"))));
    EXPECT_EQ(host->ConsolePath().toStdString(), dir.filePath(QStringLiteral("mine.qconsole")).toStdString());
    trigger(QStringLiteral("Open…"));
    EXPECT_EQ(filters, (QStringList{"Console files (*.qconsole)", "Console files (*.qconsole)"}));
    EXPECT_EQ(host->ConsolePath().toStdString(), dir.filePath(QStringLiteral("mine.qconsole")).toStdString());
    EXPECT_TRUE(host->HasSnapin());
}

TEST_F(ConsoleHostTest, MessageBoxAnswersThroughTheModalHook)
{
    AnswerBoxes({QMessageBox::No});
    int answer = 0;
    wchar_t text[] = L"Delete it?";
    EXPECT_EQ(host->MessageBox(text, L"Title", MB_YESNO | MB_ICONQUESTION, &answer), S_OK);
    // The button clicked in the Qt box comes back as the matching Windows result, written through
    // the pointer, while the return value only reports that the box was shown.
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(boxTexts, QStringList{"Delete it?"});
}

// A short question leaves the box as wide as its title with the program's name after it.
TEST_F(ConsoleHostTest, AMessageBoxIsAsWideAsItsTitle)
{
    // The display name belongs to the whole process, so it is kept here and restored at the end
    // for the tests that follow.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    int width = 0;
    qmfc::SetModalDriver([&](QWidget* box, qmfc::ModalKind) {
        // The box may not have been laid out when the driver runs, so its size is settled before
        // the width is read.
        box->adjustSize();
        width = box->width();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    int answer = 0;
    wchar_t text[] = L"Delete it?";
    EXPECT_EQ(host->MessageBox(text, L"Delete Location", MB_YESNO | MB_ICONWARNING, &answer), S_OK);
    EXPECT_EQ(answer, IDNO);
    // The title is measured in bold as the wider case, with the separator and the program's name
    // included.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Delete Location \u2014 Quadrel Console")));
    QGuiApplication::setApplicationDisplayName(program);
}

TEST_F(ConsoleHostTest, StatusTextCarriesProgress)
{
    struct Case {
        const wchar_t* text;
        QString shown;
        int progress;
    };
    // The part after the bar is the progress in percent. 140 is limited to 100, a space before the
    // percent sign is allowed, and -1 means that no progress is shown. A lone bar clears both text
    // and progress.
    const Case cases[] = {{L"Loading| %25", "Loading", 25}, {L"Loading|%140", "Loading", 100}, {L"|", "", -1}, {L"Ready", "Ready", -1}};
    for (const Case& c : cases) {
        host->SetStatusText(const_cast<LPOLESTR>(c.text));
        EXPECT_EQ(host->StatusText(), c.shown) << QString::fromWCharArray(c.text).toStdString();
        EXPECT_EQ(host->StatusProgress(), c.progress) << QString::fromWCharArray(c.text).toStdString();
    }
}

TEST_F(ConsoleHostTest, RefreshMessageAndUpdateAllViewsReachTheView)
{
    ShowUsers();
    host->OnConsoleMessage(0x0111, MMC_REFRESH_COMMAND, 0);
    EXPECT_FALSE(Events().contains(QStringLiteral("refresh"))); // posted, not run inside the call
    QApplication::processEvents();
    EXPECT_TRUE(Events().contains(QStringLiteral("refresh")));
    // This one is delivered inside the call: the event is checked without processing events, and
    // 42 is the hint passed through.
    host->UpdateAllViews(nullptr, 0, 42);
    EXPECT_TRUE(Events().contains(QStringLiteral("view-change:42")));
    wchar_t topic[] = L"/nonexistent/test.chm::/page.htm";
    // The function takes no host argument, yet the topic must arrive at the host of this test.
    EXPECT_EQ(MMCPropertyHelp(topic), S_OK);
    EXPECT_EQ(host->HelpTopicShown(), QString::fromWCharArray(topic));
}

TEST_F(ConsoleHostTest, AnotherProcessReachesTheSnapinsAutomationObject)
{
    if (QStandardPaths::findExecutable("gdbus").isEmpty()) GTEST_SKIP() << "gdbus is not installed";
    if (!busStarted) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
    // The object's name is made of the class id and this process's id, so the other process has to
    // address exactly this instance.
    const QString item = QStringLiteral("!%1:%2").arg(QString::fromStdWString(GuidToString(CLSID_TestSnapin))).arg(QCoreApplication::applicationPid());
    QProcess p;
    p.start(QStringLiteral("gdbus"), {"call", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item), "--method",
                                      "org.quadrel.Test.Snapin.IsAlive"});
    QElapsedTimer t;
    t.start();
    // The call is answered by this process, so its event loop has to run while gdbus waits. A
    // plain blocking wait would leave the request unanswered. The loop gives up after ten seconds.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    // gdbus prints a reply as a tuple, hence the parentheses and the comma around the one string.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("('alive',)")) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(Events().contains(QStringLiteral("automation:IsAlive")));
}

TEST_F(ConsoleHostTest, PropertySheetIsOnePerCookieAndApplyNotifiesOnceAfterThePage)
{
    // Gives the snap-in the function through which its pages report changes. It is cleared again
    // at the end of the test.
    Probe()->notify = &CConsoleHost::PropertyChangeNotify;
    ShowUsers();
    host->SelectResultRows({2});
    const QString value = host->ResultText(2, 1);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    ASSERT_EQ(host->SheetProvider()->SheetCount(), 1);
    // Sheets are found by the row's parameter, so the same row leads to the same sheet.
    CPropertySheet* sheet = host->SheetProvider()->FindSheet(host->ResultParam(2), false);
    ASSERT_TRUE(sheet);
    auto* window = static_cast<QWidget*>(sheet->GetSafeHwnd());
    // The window is hidden on purpose: seeing it visible after the second request proves that the
    // existing sheet was raised.
    window->hide();
    // Asking again finds the sheet and brings it to the front.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    EXPECT_EQ(host->SheetProvider()->SheetCount(), 1);
    EXPECT_TRUE(window->isVisible());

    auto changes = [] { return Events().filter(QStringLiteral("property-change:")); };
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_TRUE(Events().contains(QStringLiteral("apply:") + value));
    EXPECT_TRUE(changes().isEmpty()); // delivered after the page's handler, not inside it
    QApplication::processEvents();
    EXPECT_EQ(changes(), QStringList{QStringLiteral("property-change:%1:after-apply").arg(value)});

    // Another row has its own sheet; OK applies and closes, and the pages are released.
    host->SelectResultRows({3});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    EXPECT_EQ(host->SheetProvider()->SheetCount(), 2);
    sheet->SetActivePage(0);
    // The page is marked as changed again, since the earlier Apply has already dealt with its
    // first change. OK then has something to apply.
    sheet->GetPage(0)->SetModified(TRUE);
    sheet->PressButton(PSBTN_OK);
    // Closing the sheet and releasing its pages may post further events, so one pass might not be
    // enough.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(changes().size(), 2);
    // The sheet of row 3 is the one left. One page released belongs to the sheet closed by OK.
    EXPECT_EQ(host->SheetProvider()->SheetCount(), 1);
    EXPECT_EQ(Probe()->pagesReleased, 1);
    Probe()->notify = nullptr;
}

TEST_F(ConsoleHostTest, WizardRunsModallyThroughTheHook)
{
    ShowUsers();
    host->SelectResultRows({0});
    QStringList kinds;
    // The first pass finishes the wizard and the second cancels it. The driver is installed anew
    // each time because it holds its own copy of the choice.
    for (bool finish : {true, false}) {
        qmfc::SetModalDriver([&kinds, finish](QWidget* window, qmfc::ModalKind kind) {
            kinds << (kind == qmfc::ModalKind::Wizard ? "wizard" : "other");
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->text().remove('&') == (finish ? "Finish" : "Cancel") && b->isVisible()) {
                    // The click can close the wizard, so the loop over its buttons must not go on.
                    // Hidden buttons are passed over because a wizard may hold a Finish button it
                    // does not show yet.
                    b->click();
                    return;
                }
        });
        std::unique_ptr<QMenu> menu(host->BuildContextMenu());
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("New/New Thing")));
    }
    EXPECT_EQ(kinds, (QStringList{"wizard", "wizard"}));
    // Cancelling logs no "wizard-finish", yet the page is released in both runs, which gives the
    // count of 2.
    EXPECT_EQ(Events().filter("wizard"), (QStringList{"wizard-finish", "wizard:finished", "wizard:cancelled"}));
    EXPECT_EQ(Probe()->pagesReleased, 2);
}

TEST_F(ConsoleHostTest, SummaryViewShowsRowsAndLinksThatCallTheSnapinBack)
{
    const HSCOPEITEM groups = Child(host->RootItem(), QStringLiteral("Groups"));
    host->SelectScopeItem(groups);
    ASSERT_TRUE(host->SummaryView());
    EXPECT_EQ(host->ResultWidget(), host->SummaryView());
    // The control is handed to the snap-in for initialising when the node is first shown.
    EXPECT_EQ(Events().filter("initocx").size(), 1);
    EXPECT_EQ(host->SummaryView()->Title(), QStringLiteral("Groups"));
    EXPECT_EQ(host->SummaryView()->Lines(), (QStringList{"Members: 3", "State: Active"}));
    EXPECT_EQ(host->SummaryView()->Links(), QStringList{"Open the first member"});
    EXPECT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Open the first member")));
    EXPECT_TRUE(Events().contains(QStringLiteral("link:77:Groups")));
    // Back to a list and again to the summary: the control is initialised once.
    ShowUsers();
    EXPECT_NE(host->ResultWidget(), host->SummaryView());
    host->SelectScopeItem(groups);
    EXPECT_EQ(Events().filter("initocx").size(), 1);
}

TEST(SummaryViewRows, OnlyOneEscapedWebAnchorAtTheEndIsALink)
{
    // A row counts as a link only if plain text is followed by a single http or https anchor that
    // ends the row. Other schemes, markup before the anchor, text after it and an address without
    // a host are all refused. Escaped characters are accepted in the address and in the link text.
    const struct {
        const char* text;
        bool link;
    } cases[] = {
        {"7.0.0 en", false},
        {"7.0.0 <a href=\"https://example.org/u?a=1&amp;b=2\">Update</a>", true},
        {"7.0.0 <a href=\"http://example.org/\">New &lt;b&gt;</a>", true},
        {"7.0.0 <a href=\"file:///etc/passwd\">Update</a>", false},
        {"7.0.0 <a href=\"javascript:alert(1)\">Update</a>", false},
        {"<b>7.0.0</b> <a href=\"https://example.org/\">Update</a>", false},
        {"7.0.0 <a href=\"https://example.org/\">Update</a> and more", false},
        {"mail <a href=\"https://\">x</a>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CSummaryView::IsWebLink(QString::fromUtf8(c.text)), c.link) << c.text;
}

TEST_F(ConsoleHostTest, Screenshot)
{
    ShowUsers();
    host->ExpandScope(Child(host->RootItem(), QStringLiteral("Groups")));
    host->SelectResultRows({1});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    // Saving a picture does not create missing directories.
    QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
    const QPixmap shot = host->grab();
    EXPECT_TRUE(shot.save(QStringLiteral(QUADREL_TEST_OUTPUT "/console-host.png")));
    CPropertySheet* sheet = host->SheetProvider()->FindSheet(host->ResultParam(1), false);
    ASSERT_TRUE(sheet);
    auto* window = static_cast<QWidget*>(sheet->GetSafeHwnd());
    window->resize(420, 360);
    // The whole desktop: the console with its sheet in front.
    QPixmap desktop(host->size());
    desktop.fill(Qt::darkGray);
    QPainter painter(&desktop);
    painter.drawPixmap(0, 0, shot);
    painter.drawPixmap(host->width() - 460, 120, window->grab());
    // Painting has to end before the pixmap is saved.
    painter.end();
    EXPECT_TRUE(desktop.save(QStringLiteral(QUADREL_TEST_OUTPUT "/console-host-sheet.png")));
}

} // namespace
