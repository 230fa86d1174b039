// Log-on, server directory look-up, rights and the log-on throttle.
#include "storefixture.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include <algorithm>

using namespace ZConfigStore;

namespace {

// Failures for unreachable servers are told apart by the type name an exception reports about
// itself, so cases can be listed as plain strings.
QString TypeOf(const CMException& e)
{
    return e.TypeName();
}

} // namespace

using ConnectionTest = StoreTest;
// Each TEST_P body below runs once per backend, so an expectation has to hold on SQLite and
// PostgreSQL alike; GetParam() tells a body which one it is on.
INSTANTIATE_TEST_SUITE_P(Backends, ConnectionTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(ConnectionTest, RunningAccountLogsOnAsFirstAdministratorWithEveryRole)
{
    CreateStore();
    auto m = Connect();
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    EXPECT_GT(admin.GetCurrentUserID(), 0);
    // Roles run from 0 to 56. The neighbours 57 and -1 must answer false and not throw, so callers
    // may ask for a role outside the range.
    for (int role = 0; role <= 56; ++role)
        EXPECT_TRUE(admin.HasRole(role)) << role;
    EXPECT_FALSE(admin.HasRole(57));
    EXPECT_FALSE(admin.HasRole(-1));
    EXPECT_NO_THROW(admin.CheckClientVersion());
}

TEST_P(ConnectionTest, StoreAccountNeedsItsPassword)
{
    CreateStore();
    AddAdministrator(QStringLiteral("anna"), QStringLiteral("right-pass-1"), {0});
    EXPECT_NO_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("anna"), QStringLiteral("right-pass-1"))->GetAdminFacade());
    // The last password differs from the right one only by a trailing space, so a comparison that
    // trims its input would let it in.
    for (const QString& wrong : {QStringLiteral("wrong"), QStringLiteral(""), QStringLiteral("right-pass-1 ")}) {
        auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("anna"), wrong);
        // Connect only prepares the connection. The password is checked when the first facade is
        // asked for, which is why the refusal is expected here and not one line earlier.
        EXPECT_THROW(m->GetAdminFacade(), CMZSecurityException) << wrong.toStdString();
        EXPECT_FALSE(m->IsConnected());
    }
    // An account that does not exist is refused the same way.
    EXPECT_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("nobody"), QStringLiteral("x"))->GetAdminFacade(), CMZSecurityException);
}

TEST_P(ConnectionTest, StoreAccountThatIsNoAdministratorIsRefused)
{
    CreateStore();
    // Account and password are both right here, so the refusal can only come from the missing
    // administrator entry.
    AddAccountOnly(QStringLiteral("bert"), QStringLiteral("pw-of-bert"));
    EXPECT_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("bert"), QStringLiteral("pw-of-bert"))->GetAdminFacade(),
                 CMZSecurityException);
}

TEST_P(ConnectionTest, ServerNamesThatReachNoStore)
{
    CreateStore();
    // Nothing is expected to listen on port 1 of the local machine, so this entry is well formed
    // but its connection fails.
    CMServerDirectory::Put({QStringLiteral("refused"), QStringLiteral("postgresql://127.0.0.1:1/store"), {}, false});
    CMServerDirectory::Put({QStringLiteral("garbled"), QStringLiteral("ftp://example.com/store"), {}, false});
    struct Case {
        QString server;
        QString type;
    };
    // An unreachable server and a name the directory does not hold look the same to the caller. A
    // directory entry with an unusable scheme is a configuration error, and a malformed name is
    // refused as such: " pbx1" is not trimmed to the known pbx1.
    const Case cases[] = {
        {QStringLiteral("refused"), QStringLiteral("SocketException")},
        {QStringLiteral("garbled"), QStringLiteral("ConfigurationErrorsException")},
        {QStringLiteral("unknown-server"), QStringLiteral("SocketException")},
        {QStringLiteral(""), QStringLiteral("UriFormatException")},
        {QStringLiteral("a\\b"), QStringLiteral("UriFormatException")},
        {QStringLiteral(" pbx1"), QStringLiteral("UriFormatException")},
    };
    for (const Case& c : cases) {
        auto m = Connect(c.server);
        try {
            m->GetAdminFacade();
            ADD_FAILURE() << "connected to " << c.server.toStdString();
        } catch (const CMZBaseException&) {
            // A CMZBaseException would mean that a server had answered and refused the log-on,
            // which must not be confused with a name that leads nowhere.
            ADD_FAILURE() << "a log-on refusal for " << c.server.toStdString();
        } catch (const CMException& e) {
            EXPECT_EQ(TypeOf(e), c.type) << c.server.toStdString();
        }
    }
    // Names compare without regard to case.
    EXPECT_NO_THROW(Connect(QStringLiteral("PBX1"))->GetAdminFacade());
    // Nothing was created for the unknown name.
    EXPECT_FALSE(CMServerDirectory::Find(QStringLiteral("unknown-server")).has_value());
}

TEST_P(ConnectionTest, MissingStoreIsUnreachableAndNotCreated)
{
    // A file that is not there, or a database the server does not have.
    CMStoreLocation gone = *m_location;
    // Only the file or database name of the fixture's location is changed, so on PostgreSQL the
    // server itself still answers and just the database is missing.
    if (GetParam() == Backend::SQLite)
        gone.path = m_dir.path() + QStringLiteral("/nothere.db");
    else
        gone.database = m_location->database + QStringLiteral("_gone");
    CMServerDirectory::Put({QStringLiteral("gone"), gone.ToString(), {}, false});
    try {
        Connect(QStringLiteral("gone"))->GetAdminFacade();
        ADD_FAILURE();
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("SocketException")) << e.Message().toStdString();
    }
    if (GetParam() == Backend::SQLite) {
        // SQLite by default creates a missing file when it is opened, so a mistyped path could
        // silently leave an empty store behind.
        EXPECT_FALSE(QFile::exists(gone.path));
    } else {
        // The session goes to the fixture's own database, since pg_database lists the databases of
        // the whole server.
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {gone.database});
        EXPECT_FALSE(q.next());
    }
}

// The name serves as login, as the tail of the password and as the label of a failure, so it must
// be unique within the table.
struct RightsCase {
    const char* name;
    std::vector<int> roles;
};

TEST_P(ConnectionTest, RightsFollowTheProfile)
{
    CreateStore();
    const RightsCase cases[] = {
        {"role0", {0}},
        {"role30", {30}},
        {"role56", {56}},
        {"some", {0, 30, 56}},
        {"none", {}},
    };
    for (const RightsCase& c : cases) {
        const QString login = QString::fromLatin1(c.name);
        AddAdministrator(login, QStringLiteral("pw-") + login, c.roles);
        auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
        ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
        // The loop goes one below and seven above the valid roles. For "some" it expects true at
        // 0, 30 and 56 and false at the other 62 values.
        for (int role = -1; role <= 63; ++role) {
            const bool expected = std::find(c.roles.begin(), c.roles.end(), role) != c.roles.end();
            EXPECT_EQ(admin.HasRole(role) != FALSE, expected) << c.name << " role " << role;
        }
    }
}

TEST_P(ConnectionTest, AdministratorWithoutProfileHasNoRights)
{
    CreateStore();
    AddAccountOnly(QStringLiteral("carl"), QStringLiteral("pw-carl"));
    auto m = Connect();
    // The administrator is named with the prefix "quadrel:", while the log-on below uses the bare
    // account name. Being an administrator is enough to log on; rights come only with a profile.
    ASSERT_GT(m->GetAdminFacade().AddAdminUser(L"quadrel:carl", 0), 0);
    auto carl = Connect(QStringLiteral("pbx1"), QStringLiteral("carl"), QStringLiteral("pw-carl"));
    ZAdmin::CMAdminFacade admin = carl->GetAdminFacade();
    for (int role = 0; role <= 56; ++role)
        EXPECT_FALSE(admin.HasRole(role));
}

TEST_P(ConnectionTest, RepeatedFailuresSlowFurtherAttempts)
{
    CreateStore();
    AddAdministrator(QStringLiteral("dora"), QStringLiteral("pw-dora"), {0});
    // Each attempt uses a new connection, so the failures must be counted somewhere that outlives
    // a single connection.
    for (int i = 0; i < 5; ++i)
        EXPECT_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("dora"), QStringLiteral("bad"))->GetAdminFacade(), CMZSecurityException);
    // Three failures are free; the fourth and fifth attempts waited 1 s and 2 s.
    EXPECT_EQ(m_sleeps, (std::vector<qint64>{1000, 2000}));
    // The right password still works after the wait, and forgets the failures.
    EXPECT_NO_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("dora"), QStringLiteral("pw-dora"))->GetAdminFacade());
    // The third wait belongs to the successful attempt: a delay that is due is served before the
    // password is looked at, even when it is right.
    EXPECT_EQ(m_sleeps.size(), 3u);
    // Emptying the record lets the last check see only the wait of the one attempt that follows.
    m_sleeps.clear();
    EXPECT_THROW(Connect(QStringLiteral("pbx1"), QStringLiteral("dora"), QStringLiteral("bad"))->GetAdminFacade(), CMZSecurityException);
    EXPECT_TRUE(m_sleeps.empty());
}

TEST(LogOnThrottleTest, DelayDoublesAndIsCapped)
{
    qint64 now = 0;
    CMLogOnThrottle::Reset();
    // The clock stands still unless the test moves it, so PendingDelay shows the full delay after
    // each failure with no time already worked off.
    CMLogOnThrottle::SetClock([&] { return now; });
    const QString who = QStringLiteral("x");
    // Entry n is the delay in milliseconds after n failures. From the third on it is 1000 doubled
    // n - 3 times: the seventh gives 16000, the eighth would give 32000 and is held at 30000.
    const qint64 expected[] = {0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 e : expected) {
        CMLogOnThrottle::Failed(who);
        EXPECT_EQ(CMLogOnThrottle::PendingDelay(who), e);
    }
    // Moving the clock by exactly the longest delay must end the wait; the limit itself no longer
    // counts as pending.
    now += 30000;
    EXPECT_EQ(CMLogOnThrottle::PendingDelay(who), 0);
    // The clock refers to the local variable now and the throttle is shared by the whole process,
    // so it must be taken out before the test returns.
    CMLogOnThrottle::SetClock(nullptr);
    CMLogOnThrottle::Reset();
}

TEST_P(ConnectionTest, ChangingTheServerLeavesOldProxiesStale)
{
    CreateStore();
    auto m = Connect();
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    EXPECT_TRUE(admin.get_ProxyValid());
    // Changing the address does not fail by itself. It cuts off the facades already handed out,
    // which then throw instead of answering for the former server.
    m->set_WSBaseUrl(L"other");
    EXPECT_FALSE(admin.get_ProxyValid());
    EXPECT_THROW(admin.GetCurrentUserID(), CMException);
    // A stale facade can still be released; afterwards it is null and no longer merely invalid.
    admin.FreeForReuse();
    EXPECT_TRUE(admin.IsNull());
}

// An entry read through a connection goes stale when the connection closes and when it is gone; an
// entry never stored belongs to none and stays usable.
TEST_P(ConnectionTest, ReadEntriesGoStaleWithTheirConnection)
{
    CreateStore();
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Ann')"));
    auto m = Connect();
    ZUsers::CMUserEnum users = m->GetUserEnum();
    users.ExecuteAllFilter();
    ASSERT_TRUE(users.MoveFirst());
    const ZUsers::CMUserEntry read = users.GetCurrentObject();
    ZUsers::CMUserEntry unstored;
    unstored.set_Name(L"Bea");
    EXPECT_TRUE(read.get_ProxyValid());
    EXPECT_EQ(read.GetValue(ZUsers::CMUserEntry::Name).toString(), QStringLiteral("Ann"));

    m->set_WSBaseUrl(L"other");
    EXPECT_FALSE(read.get_ProxyValid());
    EXPECT_THROW(read.GetValue(ZUsers::CMUserEntry::Name).toString(), CMException);
    // The enumerator is replaced by an empty one before the manager goes, so that the entry alone
    // is left to notice the loss.
    users = ZUsers::CMUserEnum();
    m.reset();
    EXPECT_FALSE(read.get_ProxyValid());
    EXPECT_THROW(read.GetValue(ZUsers::CMUserEntry::Name).toString(), CMException);
    EXPECT_TRUE(unstored.get_ProxyValid());
    EXPECT_EQ(unstored.GetValue(ZUsers::CMUserEntry::Name).toString(), QStringLiteral("Bea"));
}

TEST_P(ConnectionTest, NewerClientDemandedIsRefused)
{
    CreateStore();
    // The statement names no columns, so the four values must stand in the table's own column
    // order. Without this row CheckClientVersion accepts the client, as the first test shows.
    RawExec(QStringLiteral("INSERT INTO \"global_config_items\" VALUES ('Server', 'Version', 'MinimumClientVersion', '8.1')"));
    auto m = Connect();
    EXPECT_THROW(m->GetAdminFacade().CheckClientVersion(), CMZBaseException);
}
