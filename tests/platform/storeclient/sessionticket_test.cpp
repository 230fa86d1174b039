// A second connection of a logged-on session for another thread: the same administrator with the
// same rights and key, opened and used only on that thread, and no way around the log-on.
#include "storefixture.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include <QThread>
#include <atomic>
#include <functional>

using namespace ZConfigStore;

namespace {

// What the work threw ("Type:Message"); empty when it went through.
QString FailureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const CMException& e) {
        return e.TypeName() + u':' + e.Message();
    }
    return QString();
}

// Runs the work on a thread of its own and waits for it.
QString OnThread(const std::function<void()>& work)
{
    QString failure;
    std::unique_ptr<QThread> thread(QThread::create([&] { failure = FailureOf(work); }));
    thread->start();
    thread->wait();
    return failure;
}

QString SessionUser(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT session_user"));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

using SessionTicketTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, SessionTicketTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(SessionTicketTest, AnotherThreadWorksAsTheSameAdministratorWithoutItsPassword)
{
    CreateStore();
    const CMZTableDef& users = ZUsers::CMUserEntry::Definition();
    ASSERT_GE(users.writeRole, 0);
    std::vector<int> roles{30};
    if (users.viewRole >= 0)
        roles.push_back(users.viewRole);
    // A store account whose password only its log-on knew (on PostgreSQL it is in no password file).
    AddAdministrator(QStringLiteral("anna"), QStringLiteral("pw-of-anna"), roles);
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("anna"), QStringLiteral("pw-of-anna"));
    auto first = m->Session();
    const QString firstRole = GetParam() == Backend::PostgreSQL ? SessionUser(*first) : QString();
    CMLogOnThrottle::Reset();
    m_sleeps.clear();

    CMSessionTicket ticket = m->TicketForThread();
    ASSERT_TRUE(ticket.IsValid());
    QString identity, role;
    int adminId = 0;
    quint64 rights = 0;
    bool sameKey = false;
    QString refused;
    const QString failure = OnThread([&] {
        CMLibManager worker;
        worker.OpenTicket(std::move(ticket));
        auto s = worker.Session();
        identity = s->Identity();
        adminId = s->AdminUserID();
        rights = s->Rights();
        sameKey = s->StoreKeyState() == first->StoreKeyState();
        if (GetParam() == Backend::PostgreSQL)
            role = SessionUser(*s);
        // A write without its change right is refused here as on the first connection.
        try {
            ZUsers::CMUserEnum users = worker.GetUserEnum();
            users.Clear();
            ZUsers::CMUserEntry user;
            user.SetDefaultValues();
            user.set_Name(L"written by the worker");
            users.get_PrimaryCollection().Add(user);
            users.Update();
        } catch (const CMZSecurityException& e) {
            refused = e.Message();
        }
        worker.Disconnect(); // closed on the thread that opened it
    });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(ticket.IsValid());
    EXPECT_EQ(identity, QStringLiteral("quadrel:anna"));
    EXPECT_EQ(adminId, first->AdminUserID());
    EXPECT_EQ(rights, first->Rights());
    EXPECT_TRUE(sameKey);
    EXPECT_EQ(role, firstRole);
    EXPECT_FALSE(refused.isEmpty()) << "role " << users.writeRole << " is not anna's";
    EXPECT_TRUE(m_sleeps.empty()) << "no log-on was slowed down";
    EXPECT_TRUE(m->IsConnected()) << "the first connection stays as it was";
    EXPECT_NO_THROW(m->GetAdminFacade().GetCurrentUserID());
}

TEST_P(SessionTicketTest, OnlyALoggedOnAdministratorGetsATicketAndItOpensOnce)
{
    CreateStore();
    CMLibManager notConnected;
    EXPECT_THROW(notConnected.TicketForThread(), CMZSecurityException);
    // The set-up tool's owner session is no administrator's log-on.
    auto raw = RawSession();
    raw->ActAsOwner();
    EXPECT_THROW(raw->TicketForThread(), CMZSecurityException);

    auto m = Connect();
    m->GetAdminFacade();
    CMSessionTicket ticket = m->TicketForThread();
    CMSessionTicket copy = std::move(ticket);
    EXPECT_FALSE(ticket.IsValid());
    EXPECT_TRUE(OnThread([&] { CMSession::OpenTicket(std::move(copy)); }).isEmpty());
    EXPECT_TRUE(OnThread([&] { CMSession::OpenTicket(std::move(copy)); }).startsWith(QStringLiteral("ObjectDisposedException")));

    // A ticket whose session closed before the worker opened it opens nothing.
    CMSessionTicket late = m->TicketForThread();
    m->Disconnect();
    EXPECT_TRUE(OnThread([&] { CMSession::OpenTicket(std::move(late)); }).startsWith(QStringLiteral("ObjectDisposedException")));
}

TEST_P(SessionTicketTest, AConnectionIsUsedOnlyOnTheThreadThatOpenedIt)
{
    CreateStore();
    auto m = Connect();
    auto first = m->Session();
    std::shared_ptr<CMSession> second;
    CMSessionTicket ticket = m->TicketForThread();
    QString onWorker, onWindow, firstOnWorker;
    // One worker opens, uses and closes the second connection; meanwhile the test's thread tries it.
    std::atomic<int> stage{0};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        second = CMSession::OpenTicket(std::move(ticket));
        firstOnWorker = FailureOf([&] { first->Exec(QStringLiteral("SELECT 1")); });
        stage = 1;
        while (stage != 2)
            QThread::msleep(5);
        onWorker = FailureOf([&] { second->Exec(QStringLiteral("SELECT 1")); });
        second->Close();
    }));
    worker->start();
    while (stage != 1)
        QThread::msleep(5);
    onWindow = FailureOf([&] { second->Exec(QStringLiteral("SELECT 1")); });
    stage = 2;
    worker->wait();
    EXPECT_TRUE(onWindow.startsWith(QStringLiteral("InvalidOperationException:"))) << onWindow.toStdString();
    EXPECT_TRUE(firstOnWorker.startsWith(QStringLiteral("InvalidOperationException:"))) << firstOnWorker.toStdString();
    EXPECT_TRUE(onWorker.isEmpty()) << onWorker.toStdString();
    EXPECT_FALSE(second->IsOpen());
    EXPECT_NO_THROW(first->Exec(QStringLiteral("SELECT 1")));
}
