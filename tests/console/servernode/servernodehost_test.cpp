// The server node through the console host with the real module and a real store (SQLite, and
// PostgreSQL when QUADREL_TEST_PG_URL is set): a server added through the wizard shows the
// children its rights allow, and the watchdog notices a store that went away and rebuilds the node.
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include "console/coreids.h"
#include "platform/mmc/summaryview.h"
#include "platform/mfc/ui/modalhook.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <QRadioButton>
#include <QLineEdit>
#include <QComboBox>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTreeView>

namespace {

// Answers every modal window of the process (the host's and the module's) while it lives.
class ScopedDriver {
public:
    explicit ScopedDriver(qmfc::ModalDriver driver) { qmfc::SetModalDriver(std::move(driver)); }
    ~ScopedDriver() { qmfc::SetModalDriver(nullptr); }
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;
};

class ServerNodeHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    // Opens server "pbx" and its sheet from the summary link; the sheet window, or null.
    // Notes the texts of message boxes and answers each with Cancel.
    static qmfc::ModalDriver NoteBoxes(QStringList* questions)
    {
        return [questions](QWidget* window, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) *questions << box->text();
            qobject_cast<QDialog*>(window)->reject();
        };
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ServerNodeHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(ServerNodeHostTest, ServerShowsItsChildrenAndSummary)
{
    fixture->SetGlobalItem("Setup", "Update", "FaxConfig", "1");
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::No);
    const QByteArray stream = SavedStream(QStringLiteral("pbx"));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    const QList<HSCOPEITEM> servers = host->ChildItems(host->RootItem());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(host->ScopeText(servers[0]), QStringLiteral("Server pbx"));
    ASSERT_TRUE(host->ExpandScope(servers[0]));
    EXPECT_EQ(ChildNames(servers[0]),
              (QStringList{"Users", "Groups", "Locations", "Trunk Groups", "Trunks", "Number Mappings", "Routing Table",
                           "Rights Profiles", "Feature Profiles", "Administration Profiles", "Fax Server", "Phonebook",
                           "Change Log", "Active Connections", "Relations"}));
    const HSCOPEITEM users = host->ChildItems(servers[0]).first();
    host->SelectScopeItem(users);
    EXPECT_EQ(host->ResultRowCount(), 0);
    ASSERT_EQ(host->ResultColumnCount(), 20);
    EXPECT_EQ(host->ResultColumnTitle(0), QStringLiteral("Name"));
    host->SelectScopeItem(servers[0]);
    ASSERT_TRUE(host->SummaryView());
    // A server of type one with call records in a text file: its rows, then the links its rights allow.
    EXPECT_EQ(host->SummaryView()->Title(), QStringLiteral("Server pbx"));
    QStringList labels;
    for (const QString& line : host->SummaryView()->Lines()) labels << line.section(QStringLiteral(": "), 0, 0);
    EXPECT_EQ(labels, (QStringList{"Product", "Log-ons disabled", "Calls disabled", "Mail server",
                                   "Voicemail sender address", "Call detail records", "Call detail record file",
                                   "Store size", "Store size limit", "Data", "Free space in the store",
                                   "Operating system"}));
    EXPECT_TRUE(host->SummaryView()->Lines().contains(QStringLiteral("Store size limit: unlimited")));
    EXPECT_EQ(host->SummaryView()->Links(), (QStringList{"Server properties", "Users", "User groups",
                                                         "Trunks", "Active connections"}));
    host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/servernode-host.png"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(ServerNodeHostTest, UsersNodeListsTheStoresUsers)
{
    const int anna = fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "Comment") VALUES ('Anna Berger', 'Reception') RETURNING "UserID")")).toInt();
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd Krause') RETURNING "UserID")"));
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('201', ?), ('299', ?) RETURNING 1)"),
                    {anna, anna});
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::No);
    const QByteArray stream = SavedStream(QStringLiteral("pbx"));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    const HSCOPEITEM server = host->ChildItems(host->RootItem()).first();
    ASSERT_TRUE(host->ExpandScope(server));
    host->SelectScopeItem(host->ChildItems(server).first());
    ASSERT_EQ(host->ResultRowCount(), 2);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("Anna Berger"));
    EXPECT_EQ(host->ResultText(0, 1), QStringLiteral("201, 299"));
    EXPECT_EQ(host->ResultText(0, 15), QStringLiteral("Reception"));
    EXPECT_EQ(host->ResultText(1, 0), QStringLiteral("Bernd Krause"));
    host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/users-host.png"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(ServerNodeHostTest, AServerAddedThroughTheWizardConnectsAndShowsItsChildren)
{
    // A console without servers starts the wizard when its root is first expanded.
    int wizards = 0;
    QStringList questions;
    const ScopedDriver driver([&](QWidget* window, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (kind != qmfc::ModalKind::Wizard) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) questions << box->text();
            dialog->reject();
            return;
        }
        ++wizards;
        window->findChild<QRadioButton*>("IDC_OTHER_COMPUTER")->click();
        auto* combo = window->findChild<QComboBox*>("IDC_SERVER_COMBO");
        combo->lineEdit()->setText(QStringLiteral("pbx"));
        emit combo->lineEdit()->textEdited(QStringLiteral("pbx"));
        window->findChild<QAbstractButton*>("wizFinish")->click();
        if (window->isVisible()) dialog->reject();
    });
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    EXPECT_EQ(wizards, 1);
    const QList<HSCOPEITEM> servers = host->ChildItems(host->RootItem());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(host->ScopeText(servers[0]), QStringLiteral("Server pbx"));
    ASSERT_TRUE(host->ExpandScope(servers[0]));
    // A new console shows the smaller view (no feature profiles, no change log); no fax set up.
    EXPECT_EQ(ChildNames(servers[0]),
              (QStringList{"Users", "Groups", "Locations", "Trunk Groups", "Trunks", "Number Mappings", "Routing Table",
                           "Rights Profiles", "Administration Profiles", "Phonebook", "Active Connections",
                           "Relations"}));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_P(ServerNodeHostTest, SummaryLinksSelectNodesAndOpenTheServerSheet)
{
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::No);
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    ASSERT_TRUE(host->SummaryView());

    // The trunks link selects the node of all trunks, not the trunk groups.
    ASSERT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Trunks")));
    QApplication::processEvents();
    EXPECT_EQ(host->ScopeText(host->SelectedScopeItem()), QStringLiteral("Trunks"));

    host->SelectScopeItem(server);
    ASSERT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Server properties")));
    QApplication::processEvents();
    QWidget* sheet = nullptr;
    QStringList sheets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != host.get()) {
            sheets << w->windowTitle();
            sheet = w;
        }
    ASSERT_EQ(sheets, QStringList{"Server pbx Properties"});
    // The pages come from the module's own forms, even in the host's sheet.
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_GE(tabs->count(), 14);
    for (int i = 0; i < tabs->count(); ++i) EXPECT_FALSE(tabs->tabText(i).isEmpty()) << "tab " << i;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("dialog form"))) << label->text().toStdString();
    // A second click brings the open sheet forward instead of building another.
    ASSERT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Server properties")));
    QApplication::processEvents();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != host.get()) ++open;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(ServerNodeHostTest, ApplyInTheServerSheetSavesThroughTheConsoleEveryTime)
{
    QStringList questions;
    const ScopedDriver driver(NoteBoxes(&questions));
    HSCOPEITEM server = 0;
    QWidget* sheet = OpenServerSheet(&server);
    ASSERT_TRUE(sheet);
    auto* hash = sheet->findChild<QAbstractButton*>(QStringLiteral("IDC_GENERAL_WAIT_FOR_HASH"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(hash);
    ASSERT_TRUE(apply) << "no Apply button";
    const QString stored = QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' "
                                          "AND \"Subsection\" = 'MEM' AND \"Name\" = 'WaitForHashOnConnect'");
    for (int round = 0; round < 2; ++round) {
        hash->click();
        ASSERT_TRUE(apply->isEnabled()) << round;
        apply->click();
        RunEvents(200);
        EXPECT_EQ(fixture->Scalar(stored).toInt(), hash->isChecked() ? 1 : 0) << round;
        // The node is shown again; its branch of the tree stays as the administrator left it.
        EXPECT_TRUE(host->IsExpanded(server));
        EXPECT_EQ(host->ChildItems(server).size(), 14);
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_P(ServerNodeHostTest, OkInTheServerSheetSavesThenCloses)
{
    QStringList questions;
    const ScopedDriver driver(NoteBoxes(&questions));
    HSCOPEITEM server = 0;
    QPointer<QWidget> sheet = OpenServerSheet(&server);
    ASSERT_TRUE(sheet);
    auto* hash = sheet->findChild<QAbstractButton*>(QStringLiteral("IDC_GENERAL_WAIT_FOR_HASH"));
    auto* ok = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"));
    ASSERT_TRUE(hash && ok);
    hash->click();
    const int shown = hash->isChecked() ? 1 : 0;
    ok->click();
    // The save ran before the sheet went: nothing waits for a queued notification.
    const QString stored = QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' "
                                          "AND \"Subsection\" = 'MEM' AND \"Name\" = 'WaitForHashOnConnect'");
    EXPECT_EQ(fixture->Scalar(stored).toInt(), shown);
    RunEvents(200);
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// Every entry of a menu and its sub-menus, as "Sub/Entry" paths.
QStringList MenuPaths(QMenu* menu, const QString& prefix = {})
{
    QStringList paths;
    for (QAction* a : menu->actions()) {
        QString text = a->text();
        text.remove(u'&');
        if (a->menu()) paths << MenuPaths(a->menu(), prefix + text + u'/');
        else if (!a->isSeparator()) paths << prefix + text;
    }
    return paths;
}

TEST_P(ServerNodeHostTest, ServerMenuSwitchesCallsOffAndLogsOnAsAnotherUser)
{
    QStringList questions;
    QStringList dialogs;
    QString login;           // the log-on prompt is answered with it and the next password; none left: cancelled
    QStringList passwords;
    const ScopedDriver driver([&](QWidget* window, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            questions << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
        } else {
            dialogs << window->windowTitle();
            if (!login.isEmpty() && !passwords.isEmpty()) {
                window->findChild<QLineEdit*>(QStringLiteral("user"))->setText(login);
                window->findChild<QLineEdit*>(QStringLiteral("password"))->setText(passwords.takeFirst());
                qobject_cast<QDialog*>(window)->accept();
                return;
            }
        }
        qobject_cast<QDialog*>(window)->reject();
    });
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));

    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(server));
    ASSERT_TRUE(menu);
    const QStringList paths = MenuPaths(menu.get());
    const QString calls = paths.filter(QStringLiteral("Disable calls")).value(0);
    const QString other = paths.filter(QStringLiteral("Log on as another user")).value(0);
    ASSERT_FALSE(calls.isEmpty()) << paths.join(u',').toStdString();
    ASSERT_FALSE(other.isEmpty()) << paths.join(u',').toStdString();

    // Switching calls off asks first; Yes reaches the store.
    const QString callsEnabled = QStringLiteral("SELECT \"CallsEnabled\" FROM \"global_config\" WHERE \"GlobalConfigID\" = 1");
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), calls));
    RunEvents(100);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Disable calls now?"))) << questions[0].toStdString();
    EXPECT_EQ(fixture->Scalar(callsEnabled).toInt(), 0);
    EXPECT_TRUE(host->SummaryView()->Lines().contains(QStringLiteral("Calls disabled: Yes")))
        << host->SummaryView()->Lines().join(u'\n').toStdString();

    // Log on as another user: the node is rebuilt and asks for credentials at once; cancelled, it
    // shows why and has no children.
    menu.reset(host->BuildScopeContextMenu(server));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), other));
    RunEvents(300);
    const QList<HSCOPEITEM> servers = host->ChildItems(host->RootItem());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_NE(servers[0], server);
    EXPECT_EQ(host->SelectedScopeItem(), servers[0]);
    EXPECT_EQ(dialogs.size(), 1) << "the credentials prompt";
    EXPECT_TRUE(host->ChildItems(servers[0]).isEmpty());
    EXPECT_TRUE(host->SummaryView()->Lines().join(u'\n').contains(QStringLiteral("log-on was cancelled")))
        << host->SummaryView()->Lines().join(u'\n').toStdString();

    // A refresh asks again; a store account with fewer rights connects with that account's rights.
    const int operators = fixture->AddProfile(QStringLiteral("operators"), {0, 3, 11});
    fixture->AddStoreAccount(QStringLiteral("anna"), QStringLiteral("Correct horse 7"), operators);
    // A wrong password first: the store's answer is shown and the prompt comes again.
    login = QStringLiteral("anna");
    passwords = QStringList{QStringLiteral("wrong guess"), QStringLiteral("Correct horse 7")};
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    RunEvents(300);
    const HSCOPEITEM rebuilt = host->ChildItems(host->RootItem()).value(0);
    ASSERT_TRUE(host->ExpandScope(rebuilt));
    EXPECT_EQ(dialogs.size(), 3);
    EXPECT_EQ(ChildNames(rebuilt), (QStringList{"Users", "Groups", "Trunk Groups", "Trunks", "Routing Table"}));
    ASSERT_EQ(questions.size(), 2) << questions.join(u'\n').toStdString();
    EXPECT_EQ(questions[1], QStringLiteral("The user name or password is incorrect."));
}

TEST_P(ServerNodeHostTest, AboutOfTheRootShowsTheAboutDialog)
{
    QStringList windows;
    const ScopedDriver driver([&](QWidget* window, qmfc::ModalKind) {
        windows << window->windowTitle();
        qobject_cast<QDialog*>(window)->reject();
    });
    const QByteArray stream = SavedStream(QStringLiteral("pbx"));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(host->RootItem()));
    ASSERT_TRUE(menu);
    const QString about = MenuPaths(menu.get()).filter(QStringLiteral("About")).value(0);
    ASSERT_FALSE(about.isEmpty()) << MenuPaths(menu.get()).join(u',').toStdString();
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), about));
    RunEvents(100);
    EXPECT_EQ(windows, QStringList{"About Quadrel Administration"});
}

TEST_P(ServerNodeHostTest, WatchdogOffersToReconnectALostStore)
{
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::Yes);
    const QByteArray stream = SavedStream(QStringLiteral("pbx"));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    const HSCOPEITEM server = host->ChildItems(host->RootItem()).value(0);
    ASSERT_TRUE(server);
    ASSERT_TRUE(host->ExpandScope(server));
    ASSERT_FALSE(host->ChildItems(server).isEmpty());

    // A few ticks with a healthy store ask nothing.
    RunEvents(1000);
    EXPECT_TRUE(questions.isEmpty());

    fixture->DropTable(QStringLiteral("connected_sites"));
    RunEvents(10000, &questions);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("pbx"))) << questions[0].toStdString();
    // Yes: the node is rebuilt at the end of the server list and selected.
    const QList<HSCOPEITEM> servers = host->ChildItems(host->RootItem());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_NE(servers[0], server);
    EXPECT_EQ(host->ScopeText(servers[0]), QStringLiteral("Server pbx"));
    EXPECT_EQ(host->SelectedScopeItem(), servers[0]);
}

TEST_P(ServerNodeHostTest, ActiveConnectionsShowANewCallWithinOneCycle)
{
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::No);
    ASSERT_TRUE(OpenServerChild(QStringLiteral("Active Connections")));
    ASSERT_EQ(host->ResultRowCount(), 0);
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "active_calls" ("CallID", "OriginationNumber", "CalledName", "Duration", "CallStatus", "Start") )"
                                   R"(VALUES (1, '201', 'Anna', 0, 1, ?) RETURNING 1)"),
                    {QDateTime::currentDateTimeUtc().toMSecsSinceEpoch()});
    // The node's cycle is five seconds: the worker refreshes after its sixth tick at the latest.
    QElapsedTimer clock;
    clock.start();
    while (host->ResultRowCount() == 0 && clock.elapsed() < 8000)
        RunEvents(100);
    EXPECT_EQ(host->ResultRowCount(), 1);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
}

struct LostStoreCase {
    const char* name;
    MMC_CONSOLE_VERB verb;
};

TEST_P(ServerNodeHostTest, AStoreGoneIsSaidOnceAsTheWatchdogSaysIt)
{
    // Refresh and Properties on a server whose store went away: the watchdog's question, once,
    // and never a second box over it while the watchdog keeps looking.
    for (const LostStoreCase& c : {LostStoreCase{"refresh", MMC_VERB_REFRESH}, LostStoreCase{"properties", MMC_VERB_PROPERTIES}}) {
        SCOPED_TRACE(c.name);
        if (host) host.reset();
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        HSCOPEITEM server = 0;
        ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
        QStringList boxes;
        int depth = 0, deepest = 0;
        ScopedDriver driver([&](QWidget* window, qmfc::ModalKind kind) {
            deepest = std::max(deepest, ++depth);
            auto* box = qobject_cast<QMessageBox*>(window);
            boxes << (box ? box->text() : window->windowTitle());
            if (boxes.size() == 1) RunEvents(1000);
            if (box && kind == qmfc::ModalKind::MessageBox && box->button(QMessageBox::No)) box->button(QMessageBox::No)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
            --depth;
        });
        fixture->DropGlobalItems();
        fixture->DropTable(QStringLiteral("connected_sites"));
        // Properties opens no sheet (false): the settings cannot be read.
        host->RunVerb(c.verb);
        // Said by the verb itself, not left to the watchdog's next look.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        RunEvents(1000);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("pbx"))) << boxes[0].toStdString();
        EXPECT_EQ(deepest, 1);
        // No: the node is rebuilt unconnected, so its summary says why instead of showing nothing.
        const HSCOPEITEM rebuilt = host->ChildItems(host->RootItem()).value(0);
        EXPECT_NE(rebuilt, server);
        EXPECT_EQ(host->ScopeText(rebuilt), QStringLiteral("Server pbx"));
    }
}

// A change-log entry of several fields is one line in the list: every row keeps one line's height
// whichever entry the sort puts first, and the entry still opens whole.
TEST_P(ServerNodeHostTest, ChangeLogRowsKeepOneLinesHeightWhateverTheSort)
{
    const qint64 now = QDateTime::currentDateTime().toMSecsSinceEpoch();
    QStringList fields;
    for (int i = 1; i <= 8; ++i) fields << QStringLiteral("Field%1: value %1").arg(i);
    fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                                   "VALUES (?, 'admin', 1, 'User: Anna', ?, ?), (?, 'admin', 1, 'User: Bob', 'Comment: a', 'Comment: b') RETURNING 1"),
                    {now - 60000, fields.join(u'\n'), QStringLiteral("Comment: new\r\nLocationID: 9002"), now});
    const HSCOPEITEM log = OpenServerChild(QStringLiteral("Change Log"));
    ASSERT_TRUE(log);
    ASSERT_TRUE(host->ExpandScope(log));
    ASSERT_FALSE(host->ChildItems(log).isEmpty());
    host->SelectScopeItem(host->ChildItems(log).last());
    QApplication::processEvents();
    ASSERT_EQ(host->ResultRowCount(), 2);
    auto* report = host->findChild<QTreeView*>(QStringLiteral("resultList"));
    ASSERT_TRUE(report);
    const int line = report->fontMetrics().lineSpacing();
    for (int click = 0; click < 2; ++click) {
        host->ClickColumn(0);
        QApplication::processEvents();
        QStringList values;
        for (int row = 0; row < 2; ++row) {
            EXPECT_LT(report->visualRect(report->model()->index(row, 0)).height(), 2 * line) << "click " << click << ", row " << row;
            values << host->ResultText(row, 4) + u'|' + host->ResultText(row, 5);
        }
        values.sort();
        EXPECT_EQ(values, (QStringList{QStringLiteral("Comment: a|Comment: b"),
                                       fields.join(QStringLiteral("; ")) + QStringLiteral("|Comment: new; Location: 9002")}));
    }
    host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/changelog-host.png"));
}

} // namespace
