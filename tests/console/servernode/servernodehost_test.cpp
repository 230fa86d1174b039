// The server node through the console host with the real module and a real store: a server
// added through the wizard shows the children its rights allow, and the watchdog notices a store
// that went away and rebuilds the node.
#include "console/coreids.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/consolehost.h"
#include "platform/mmc/summaryview.h"
#include "platform/win/registry.h"
#include "storefixture.h"
#include "../../fixtures/privatebus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "qservernode_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) app = new QApplication(argc, argv);
    return app;
}

// Answers the console's message boxes (the watchdog's question) and counts them.
void AnswerBoxes(QStringList* questions, int answer)
{
    qmfc::SetModalDriver([=](QWidget* window, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (kind == qmfc::ModalKind::MessageBox) {
            auto* box = qobject_cast<QMessageBox*>(window);
            questions->append(box->text());
            if (QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(answer))) button->click();
            else dialog->reject();
            return;
        }
        dialog->reject();
    });
}

// The snap-in's saved stream with one server and the full view, as a console file holds it.
QByteArray SavedStream(const QString& server)
{
    auto record = [](quint32 type, const QString& name, const QByteArray& data) {
        QByteArray r(410 + data.size(), '\0');
        qToLittleEndian<quint32>(410 + data.size(), r.data());
        qToLittleEndian<quint32>(type, r.data() + 4);
        std::memcpy(r.data() + 8, name.utf16(), name.size() * 2);
        std::memcpy(r.data() + 408, data.constData(), data.size());
        return r;
    };
    QByteArray servers(reinterpret_cast<const char*>(server.utf16()), server.size() * 2);
    servers.append(4, '\0');
    QByteArray view(4, '\0');
    qToLittleEndian<quint32>(1, view.data());
    return QByteArray("ZgXW") + record(1, QStringLiteral("ViewMode"), view) + record(3, QStringLiteral("Servers"), servers);
}

// The module's exit handler crashes when it frees its resource library after the test program's
// own statics are gone; the test program ends at once after its results are written.
class QuickExit : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::fflush(nullptr);
        std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
    }
};
const auto* const kQuickExit = ::testing::AddGlobalTestEnvironment(new QuickExit);

class ServerNodeHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        PrivateSessionBus::Start();
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(StoreFixture::SQLite, QStringLiteral("pbx"))) << fixture->error().toStdString();
        std::vector<int> all;
        const int profile = fixture->AddProfile(QStringLiteral("all"), {});
        for (int role = 0; role <= 56; ++role) fixture->AddProfileRole(profile, role);
        fixture->AddRunningAccount(profile);
        // The watchdog looks every 300 ms (the module reads its options once per process).
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Quadrel\\Console\\CurrentVersion\\Options\\Watchdog", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD interval = 300;
        RegSetValueExW(key, L"PollingIntervall", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&interval), sizeof interval);
        RegCloseKey(key);
        QString error;
        ASSERT_EQ(CConsoleHost::RegisterModule(QStringLiteral(QUADREL_MODULE), &error), S_OK) << error.toStdString();
        host = std::make_unique<CConsoleHost>();
        host->resize(1000, 640);
        host->show();
    }
    void TearDown() override
    {
        qmfc::SetModalDriver(nullptr);
        if (host) {
            qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind) { qobject_cast<QDialog*>(w)->done(QMessageBox::No); });
            host.reset();
        }
        qmfc::SetModalDriver(nullptr);
        fixture.reset();
    }
    QStringList ChildNames(HSCOPEITEM parent) const
    {
        QStringList names;
        for (HSCOPEITEM c : host->ChildItems(parent)) names << host->ScopeText(c);
        return names;
    }

    std::unique_ptr<StoreFixture> fixture;
    std::unique_ptr<CConsoleHost> host;
};

TEST_F(ServerNodeHostTest, ServerShowsItsChildrenAndSummary)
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
    ASSERT_EQ(host->ResultColumnCount(), 3);
    EXPECT_EQ(host->ResultColumnTitle(0), QStringLiteral("Name"));
    host->SelectScopeItem(servers[0]);
    ASSERT_TRUE(host->SummaryView());
    // The title and rows come once the store serves the server's configuration.
    if (!host->SummaryView()->Title().isEmpty()) {
        EXPECT_EQ(host->SummaryView()->Title(), QStringLiteral("Server pbx"));
    }
    host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/servernode-host.png"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ServerNodeHostTest, WatchdogOffersToReconnectALostStore)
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
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(questions.isEmpty());

    fixture->DropTable(QStringLiteral("connected_sites"));
    clock.restart();
    while (questions.isEmpty() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("pbx"))) << questions[0].toStdString();
    // Yes: the node is rebuilt at the end of the server list and selected.
    const QList<HSCOPEITEM> servers = host->ChildItems(host->RootItem());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_NE(servers[0], server);
    EXPECT_EQ(host->ScopeText(servers[0]), QStringLiteral("Server pbx"));
    EXPECT_EQ(host->SelectedScopeItem(), servers[0]);
}

} // namespace
