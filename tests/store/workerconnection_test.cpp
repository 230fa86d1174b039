// A long operation's own connection: opened on the worker from the window's log-on, as the same
// administrator with the same rights, without a prompt; closed with the run, also when the console
// closes in the middle of one.
#include "storefixture.h"
#include "promptscript.h"
#include "../fixtures/pgrequired.h"

#include "console/progressrunner.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "store/accesscds.h"
#include "store/credentialprompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <optional>

using namespace ZConfigStore;

namespace {

// Runs a long operation through CProgressRunner and checks whose rights, connection and prompts it
// uses. TrunkLogOffs takes a ticket from the window's access object when it is built, opens its
// own CAccessCDS from that ticket in Open, sends one request per step and drops the connection in
// Close. What it saw goes into the fixture's WorkerProbe. The fixture sets up a new store with its
// accounts for each test, answers the prompt from a script and collects message boxes, so a test
// can compare the worker with the window and count what the administrator was shown.
const QString kServer = QStringLiteral("pbx-worker");
// Given as the user name when a store account is to log on, so that the prompt appears and takes
// the scripted answer instead of the running account being used.
const wchar_t* const kForcePrompt = L"     ";
constexpr int kTrunkBase = 100;

// Keeps the calling thread's events running while it waits; sleeping instead would hold up the
// runner's report to this thread. The condition is tested once more at the end, so a change in the
// last round still counts.
bool WaitFor(const std::function<bool()>& condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// What the worker saw; written there, read by the test once the run has ended.
struct WorkerProbe {
    ULONGLONG rights = 0;
    int currentUserId = 0;
    CString loginUserName;
    // Atomic because the closing test reads it while the worker is still counting; the fields
    // above are read only after a run.
    std::atomic<int> started{0};
    int stepDelayMs = 0;
};

// Asks the telephone server to log one trunk off per step, through the access layer on the worker.
class TrunkLogOffs : public CLongOperation {
public:
    // Built on the window's thread, and only here is the window's access object used. The worker
    // gets the ticket, not the object. The probe is held by reference and must outlive the
    // operation.
    TrunkLogOffs(CAccessCDS& access, WorkerProbe& probe, int steps)
        : m_ticket(access.TicketForWorker()), m_probe(probe), m_steps(steps)
    {
    }
    QString Title() const override { return QStringLiteral("Log trunks off"); }
    int StepCount() const override { return m_steps; }
    QString StepName(int index) const override { return QStringLiteral("trunk %1").arg(kTrunkBase + index); }

    bool Open(QString* error) override
    {
        // The ticket is moved out, so an operation can be opened only once. On failure the error
        // text ends up as the report's openError and no step runs.
        m_access = CAccessCDS::OpenForWorker(std::move(m_ticket), error);
        if (!m_access)
            return false;
        // Asked of the new connection and not copied from the window, so the tests can compare the
        // two.
        m_probe.rights = m_access->GetRightsMask();
        m_probe.currentUserId = m_access->GetCurrentUserID();
        m_probe.loginUserName = m_access->GetLoginUserName();
        return true;
    }
    // Qt ties a database connection to the thread that opened it, so the operation opens, uses and
    // drops it within its own run.
    void Close() override { m_access.reset(); }
    StepResult RunStep(int index) override
    {
        // Counted before the delay and the write, so a step cut off halfway would leave the count
        // higher than the number of requests stored.
        ++m_probe.started;
        if (m_probe.stepDelayMs)
            QThread::msleep(m_probe.stepDelayMs);
        if (m_access->ForceLogoffTrunk(kTrunkBase + index))
            return StepResult::Done();
        // A refusal becomes this step's entry with the error text, and the run goes on to the next
        // step.
        return StepResult::Refused(m_access->GetLastErrorText().q());
    }

private:
    CAccessCDS::WorkerTicket m_ticket;
    std::unique_ptr<CAccessCDS> m_access;
    WorkerProbe& m_probe;
    int m_steps;
};

class WorkerConnectionTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv, so they have to live as long as it does.
        // The application is made once and then shared by the tests that follow.
        static int argc = 1;
        static char name[] = "qstore_worker_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.Create(GetParam(), kServer)) << store.error().toStdString();
        // Role 32 is what the trunk requests need. Anna and the running account have it; bert can
        // log on with role 0 alone but is refused each change.
        const int requests = store.AddProfile(QStringLiteral("Requests"), {0, 32});
        const int viewer = store.AddProfile(QStringLiteral("Viewer"), {0});
        store.AddRunningAccount(requests);
        store.AddStoreAccount(QStringLiteral("anna"), QStringLiteral("Anna-secret-1"), requests);
        store.AddStoreAccount(QStringLiteral("bert"), QStringLiteral("Bert-secret-2"), viewer);
        // Reset is called without an object, so the throttle's state is not the fixture's own;
        // clearing it keeps the log-ons of one test from affecting the next.
        CMLogOnThrottle::Reset();
        CCredentialPrompt::SetFactory([this] { return std::make_unique<ScriptedComponent>(&script); });
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
    }
    void TearDown() override
    {
        // The factory and the box handler both capture this fixture. They are removed before it is
        // destroyed, or a later prompt or box would reach into a dead object.
        CCredentialPrompt::SetFactory(nullptr);
        CCredentialPrompt::Instance().Release();
        CAccessMessageBox::SetHandler(nullptr);
    }

    // The window's log-on: the running account, or a store account typed into the prompt.
    std::unique_ptr<CAccessCDS> LogOn(const wchar_t* login = nullptr, const wchar_t* password = nullptr)
    {
        CString user;
        if (login) {
            // The answer has to be queued before CreateAccessServer, because the prompt takes it
            // during that call.
            script.answers.push_back({ICredentialComponent::FlagOk, login, password});
            user = kForcePrompt;
        }
        CAccessCDS* access = nullptr;
        EXPECT_EQ(CreateAccessServer(&access, kServer, user), 0);
        // The caller owns the access object. It is null if none was handed out, which is why the
        // tests assert it before use.
        return std::unique_ptr<CAccessCDS>(access);
    }
    // Runs the operation to its end; the report.
    CLongOperationReport Run(CAccessCDS& access, int steps)
    {
        // The optional tells a run that has not reported yet from one that reported nothing. After
        // a timeout an empty report is returned, so callers check the number of entries before
        // reading them.
        std::optional<CLongOperationReport> report;
        CProgressRunner::Start(std::make_unique<TrunkLogOffs>(access, probe, steps), nullptr,
                               [&](const CLongOperationReport& r) { report = r; });
        EXPECT_TRUE(WaitFor([&] { return report.has_value(); }));
        return report.value_or(CLongOperationReport{});
    }
    int Requests(int adminUserId)
    {
        return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"RequestedBy\" = ?"), {adminUserId}).toInt();
    }

    StoreFixture store;
    PromptScript script;
    QStringList boxes;
    WorkerProbe probe;
};

TEST_P(WorkerConnectionTest, TheWorkerWritesAsTheAdministratorWhoLoggedOn)
{
    struct Case {
        const char* name;
        const wchar_t* login;
        const wchar_t* password;
    } cases[] = {
        {"running account", nullptr, nullptr},
        // The password was typed once, at the log-on; the worker never asks for it.
        {"store account", L"anna", L"Anna-secret-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto access = LogOn(c.login, c.password);
        ASSERT_TRUE(access);
        // Taken after the log-on, which itself shows a prompt for the store account; only prompts
        // added by the run would change the number.
        const qsizetype prompts = script.shownUsers.size();
        const CLongOperationReport report = Run(*access, 3);
        EXPECT_TRUE(report.openError.isEmpty()) << report.openError.toStdString();
        ASSERT_EQ(report.entries.size(), 3u);
        for (const auto& e : report.entries)
            EXPECT_EQ(e.outcome, CLongOperationReport::Outcome::Done) << e.text.toStdString();
        EXPECT_EQ(probe.currentUserId, access->GetCurrentUserID());
        EXPECT_EQ(probe.rights, access->GetRightsMask());
        EXPECT_EQ(probe.loginUserName, access->GetLoginUserName());
        // Counting by administrator keeps the cases apart: the first leaves its three requests and
        // the window's extra one in the same store, and anna's count is still 3.
        EXPECT_EQ(Requests(access->GetCurrentUserID()), 3);
        EXPECT_EQ(script.shownUsers.size(), prompts) << "no prompt on the worker";
        EXPECT_TRUE(boxes.isEmpty());
        // The window's connection is left as it was.
        EXPECT_TRUE(access->ForceLogoffTrunk(kTrunkBase));
    }
}

TEST_P(WorkerConnectionTest, AnAdministratorWithoutTheChangeRightIsRefusedOnTheWorkerToo)
{
    auto access = LogOn(L"bert", L"Bert-secret-2");
    ASSERT_TRUE(access);
    // Without this the refusals below could have some other cause than the missing right.
    ASSERT_FALSE(access->HasRight(32));
    const qsizetype prompts = script.shownUsers.size();
    const CLongOperationReport report = Run(*access, 2);
    EXPECT_TRUE(report.openError.isEmpty()) << report.openError.toStdString();
    ASSERT_EQ(report.entries.size(), 2u);
    // Both steps have their own entry: the first refusal does not end the run.
    for (const auto& e : report.entries) {
        EXPECT_EQ(e.outcome, CLongOperationReport::Outcome::Refused);
        EXPECT_FALSE(e.text.isEmpty());
    }
    EXPECT_EQ(probe.rights, access->GetRightsMask());
    // Counts the requests of all administrators, so a row written under another identity would be
    // noticed too.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\"")).toInt(), 0);
    EXPECT_EQ(script.shownUsers.size(), prompts);
    EXPECT_TRUE(boxes.isEmpty()) << "a worker's failure shows no box";
}

TEST_P(WorkerConnectionTest, ARightTakenAwaySinceTheLogOnIsNotLentToTheWorker)
{
    auto access = LogOn(L"anna", L"Anna-secret-1");
    ASSERT_TRUE(access);
    // Takes the role out of the store after the log-on. The window keeps the mask it read then,
    // while the worker reads its rights when it opens, so the two now differ.
    store.Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 32"));
    ASSERT_TRUE(access->HasRight(32)) << "the window still holds the rights it logged on with";
    const CLongOperationReport report = Run(*access, 1);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries.front().outcome, CLongOperationReport::Outcome::Refused);
    // Role n is bit n of the mask. The one must be 64 bits wide, since shifting a 32-bit value by
    // 32 places is undefined.
    EXPECT_EQ(probe.rights & (ULONGLONG{1} << 32), 0u);
    EXPECT_EQ(probe.currentUserId, access->GetCurrentUserID());
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\"")).toInt(), 0);
}

TEST_P(WorkerConnectionTest, WithoutALogOnTheRunOpensNothingAndPromptsForNothing)
{
    // Never connected, yet the operation can still be built from it. The failure comes out when
    // the run opens: openError is filled, there are no entries and no step starts.
    CAccessCDS notConnected;
    const CLongOperationReport report = Run(notConnected, 2);
    EXPECT_FALSE(report.openError.isEmpty());
    EXPECT_TRUE(report.entries.empty());
    EXPECT_EQ(probe.started, 0);
    EXPECT_EQ(notConnected.GetLastErrorCode(), ACCESS_ERROR_STORE);
    EXPECT_TRUE(script.shownUsers.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(WorkerConnectionTest, ClosingTheConsoleDuringARunClosesTheWorkerConnection)
{
    auto access = LogOn(L"anna", L"Anna-secret-1");
    ASSERT_TRUE(access);
    // The database server's view of anna's connections (the window's, and the worker's while it runs).
    const bool postgres = GetParam() == StoreFixture::PostgreSQL;
    // PostgreSQL lists its connections by role, so the role is worked out from the database name
    // and anna's identity. It stays empty on SQLite, where the server-side count is not used.
    const QString role = postgres ? CMStoreSecurity::RoleOfIdentity(store.Scalar(QStringLiteral("SELECT current_database()")).toString(),
                                                                     QStringLiteral("quadrel:anna"))
                                  : QString();
    auto backends = [&] {
        return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ?"), {role}).toInt();
    };
    // Both counts are taken before the run starts, with the window's connection already in them;
    // the worker should add exactly one to each.
    const int connections = QSqlDatabase::connectionNames().size();
    const int serverConnections = postgres ? backends() : 0;
    // 500 steps of 20 ms take at least 10 seconds, so the run is still going when the console is
    // closed after the third step has started.
    probe.stepDelayMs = 20;
    auto* console = new QWidget;
    console->show();
    CProgressRunner::Start(std::make_unique<TrunkLogOffs>(*access, probe, 500), console, [](const CLongOperationReport&) {});
    ASSERT_TRUE(WaitFor([&] { return probe.started >= 3; }));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections + 1);
    if (postgres) {
        EXPECT_EQ(backends(), serverConnections + 1);
    }

    delete console; // the console closes: the run stops after its step and closes its connection
    // Read after the delete, which returns only once the run has stopped, so the number no longer
    // changes. For the same reason the connection names can be checked at once.
    const int started = probe.started;
    EXPECT_LT(started, 500);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections);
    if (postgres) {
        // The server ends its side of a closed connection in its own time, so this count is waited
        // for.
        EXPECT_TRUE(WaitFor([&] { return backends() == serverConnections; }));
    }
    // Every step that started was written whole.
    EXPECT_EQ(Requests(access->GetCurrentUserID()), started);
    EXPECT_TRUE(access->ForceLogoffTrunk(kTrunkBase));
}

TEST_P(WorkerConnectionTest, AWorkerIsNeverShownAPromptOrABox)
{
    // Starts as TRUE, so the FALSE expected below can only come from the call itself.
    BOOL prompted = TRUE;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CString server(kServer), user(L"anna"), password;
        int option = 0;
        prompted = CCredentialPrompt::Instance().Prompt(&server, &user, &password, &option, 0);
        CAccessMessageBox::Show(L"The store refused the operation.");
    }));
    worker->start();
    // The thread uses local variables by reference; waiting for its end keeps them alive and makes
    // prompted readable here.
    worker->wait();
    EXPECT_FALSE(prompted);
    EXPECT_TRUE(script.shownUsers.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    // On the window's thread both still reach the administrator.
    CAccessMessageBox::Show(L"shown");
    // The worker's text is not in the list either, so it was dropped and not held back until the
    // next box.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("shown")});
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkerConnectionTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const ::testing::TestParamInfo<StoreFixture::Backend>& info) {
                             // Gives the two variants readable names in the test output in place
                             // of their index; GoogleTest requires such names to be unique and
                             // free of blanks.
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
