/*
 * Runs a console host with the loaded module over a freshly created store, and drives its tree as
 * a user would. StartHost prepares the application, the session bus, the store, its rights and the
 * registry option before it registers the module and shows the host; the other methods need that
 * host. OpenServer feeds a stream from SavedStream to the host, and OpenServerSheet and
 * OpenServerChild build on the tree it opens. Modal windows are answered by one process-wide
 * driver, which AnswerBoxes sets and TearDown clears.
 */
#include "servernodehostfixture.h"

#include "console/coreids.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/summaryview.h"
#include "platform/win/registry.h"
#include "../../fixtures/privatebus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QApplication* App()
{
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "qservernode_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) app = new QApplication(argc, argv);
    return app;
}

// The module's exit handler crashes when it frees its resource library after the test program's
// own statics are gone; the test program ends at once after its results are written.
class QuickExit : public ::testing::Environment {
public:
    void TearDown() override
    {
        // _Exit runs no exit handlers or static destructors, so the bus is stopped and the streams
        // are flushed by hand.
        PrivateSessionBus::Stop();
        std::fflush(nullptr);
        // RUN_ALL_TESTS does not return after this, so the exit code is taken from the test
        // results here.
        std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
    }
};
const auto* const kQuickExit = ::testing::AddGlobalTestEnvironment(new QuickExit);

} // namespace

void ServerNodeHostFixture::StartHost(StoreFixture::Backend backend, const QString& postgresUrl)
{
    App();
    PrivateSessionBus::Start();
    fixture = std::make_unique<StoreFixture>();
    ASSERT_TRUE(fixture->Create(backend, QStringLiteral("pbx"), postgresUrl)) << fixture->error().toStdString();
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

void ServerNodeHostFixture::TearDown()
{
    // The test's driver may point to a list local to the test body, which is gone by now.
    qmfc::SetModalDriver(nullptr);
    if (host) {
        // Closing the host may open a question; No answers it, so the teardown does not wait for a
        // user.
        qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind) { qobject_cast<QDialog*>(w)->done(QMessageBox::No); });
        host.reset();
    }
    qmfc::SetModalDriver(nullptr);
    // The store goes after the host that works on it.
    fixture.reset();
}

void ServerNodeHostFixture::AnswerBoxes(QStringList* questions, int answer)
{
    // The capture copies the pointer, not the list: the caller's list must live as long as the
    // driver is set.
    qmfc::SetModalDriver([=](QWidget* window, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (kind == qmfc::ModalKind::MessageBox) {
            auto* box = qobject_cast<QMessageBox*>(window);
            questions->append(box->text());
            // button() is null when the box lacks that answer; the box is then rejected, so it
            // still closes.
            if (QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(answer))) button->click();
            else dialog->reject();
            return;
        }
        dialog->reject();
    });
}

QByteArray ServerNodeHostFixture::SavedStream(const QStringList& names)
{
    auto record = [](quint32 type, const QString& name, const QByteArray& data) {
        // Little-endian length at 0, type at 4, name at 8 in a zero-padded 400-byte field, data at
        // 408, two zero bytes last. For "pbx" alone the server data is 6 + 2 + 2 = 10 bytes, so
        // its record is 420 long.
        QByteArray r(410 + data.size(), '\0');
        qToLittleEndian<quint32>(410 + data.size(), r.data());
        qToLittleEndian<quint32>(type, r.data() + 4);
        std::memcpy(r.data() + 8, name.utf16(), name.size() * 2);
        std::memcpy(r.data() + 408, data.constData(), data.size());
        return r;
    };
    // The names one after the other, each ended by a zero, and a zero after the last.
    QByteArray servers;
    for (const QString& name : names) {
        servers.append(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        servers.append(2, '\0');
    }
    servers.append(2, '\0');
    QByteArray view(4, '\0');
    qToLittleEndian<quint32>(1, view.data());
    return QByteArray("ZgXW") + record(1, QStringLiteral("ViewMode"), view) + record(3, QStringLiteral("Servers"), servers);
}

QStringList ServerNodeHostFixture::ChildNames(HSCOPEITEM parent) const
{
    QStringList names;
    for (HSCOPEITEM c : host->ChildItems(parent)) names << host->ScopeText(c);
    return names;
}

void ServerNodeHostFixture::RunEvents(int ms, const QStringList* questions)
{
    QElapsedTimer clock;
    clock.start();
    // A question already in the list ends the loop before any event runs.
    while (clock.elapsed() < ms && !(questions && !questions->isEmpty()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ServerNodeHostFixture::OpenServer(HSCOPEITEM* server)
{
    const QByteArray stream = SavedStream(QStringLiteral("pbx"));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    *server = host->ChildItems(host->RootItem()).value(0);
    // value(0) gives 0 for an empty list, so a root without servers stops here.
    ASSERT_TRUE(*server);
    ASSERT_TRUE(host->ExpandScope(*server));
    host->SelectScopeItem(*server);
}

QWidget* ServerNodeHostFixture::OpenServerSheet(HSCOPEITEM* server)
{
    if (!*server) OpenServer(server);
    // A failed ASSERT in OpenServer returns only from OpenServer, so the failure is looked up
    // here.
    if (::testing::Test::HasFatalFailure() || !host->SummaryView() ||
        !host->SummaryView()->ClickLink(QStringLiteral("Server properties")))
        return nullptr;
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Server pbx Properties")) return w;
    return nullptr;
}

HSCOPEITEM ServerNodeHostFixture::OpenServerChild(const QString& text)
{
    HSCOPEITEM server = 0;
    OpenServer(&server);
    for (HSCOPEITEM c : host->ChildItems(server))
        if (host->ScopeText(c) == text) {
            host->SelectScopeItem(c);
            QApplication::processEvents();
            return c;
        }
    return 0;
}
