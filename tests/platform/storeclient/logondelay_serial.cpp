// The database server's own delay on a failed log-on. Runs with no other test beside it: the
// parallel tests' dropped databases would cut the server's sleep short.
#include "storefixture.h"
#include "platform/storeclient/cmstoresecurity.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

using namespace ZConfigStore;

using LogOnDelayTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, LogOnDelayTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(LogOnDelayTest, TheServerAnswersAWrongPasswordSlowly)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store's log-on is slowed by the library alone";
    CreateStore();
    AddAdministrator(QStringLiteral("olga"), QStringLiteral("pw-olga"), {0});
    // The test server runs with auth_delay wherever the installed server has the module.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    bool installed = false;
    for (const QString& version : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        installed = installed || QFileInfo::exists(lib.filePath(version + QStringLiteral("/lib/auth_delay.so")));
    if (!installed)
        GTEST_SKIP() << "the installed PostgreSQL server has no auth_delay module";
    auto raw = RawSession();
    EXPECT_TRUE(CMStoreSecurity::ServerNotes(*raw).filter(QStringLiteral("auth_delay")).isEmpty());
    QSqlQuery q = raw->Exec(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'auth_delay.milliseconds'"));
    const int delay = q.next() ? q.value(0).toInt() : 0;
    ASSERT_GT(delay, 0) << "the server does not slow failed log-ons";
    // The server's delay comes on top of the library's throttle (which these tests do not let sleep).
    // The server cuts its sleep short when another session signals every backend (a dropped
    // database does), so this test runs alone; the slowest of a few attempts is the one measured.
    qint64 slowest = 0;
    for (int attempt = 0; attempt < 5 && slowest < delay; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("olga"), QStringLiteral("wrong"));
        EXPECT_THROW(m->GetAdminFacade(), CMZSecurityException);
        slowest = std::max(slowest, clock.elapsed());
    }
    EXPECT_GE(slowest, delay);
}
