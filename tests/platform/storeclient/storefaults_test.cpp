// What a store that cannot take a write says: a full disk and a file size limit on SQLite, each in
// its own sentence, and a lost server connection once, without sending later statements to nothing.
#include "storefixture.h"
#include "platform/storeclient/cmuserdbexception.h"

#include <QSqlQuery>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace ZConfigStore;

namespace {

// A write of two megabytes in one transaction, as a save makes it.
const QString kBigWrite = QStringLiteral("INSERT INTO \"global_config_items\" VALUES ('Test', 'Disk', 'Fill', hex(randomblob(1000000)))");

int FillRows(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Name\" = 'Fill'"));
    return q.next() ? q.value(0).toInt() : -1;
}

// The code and message of the write's failure; CMErrUnknown with an empty message when it passed.
std::pair<CMErr, QString> Save(CMSession& s)
{
    try {
        s.Begin();
        s.Exec(kBigWrite);
        s.Commit();
    } catch (const CMUserDbException& x) {
        s.Rollback();
        return {x.get_ErrorCode(), x.Message()};
    } catch (const CMException& x) {
        s.Rollback();
        return {CMErrUnknown, x.Message()};
    }
    return {CMErrUnknown, QString()};
}

// Qt's warnings while a test runs.
QStringList g_warnings;
void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

} // namespace

using StoreFaultTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, StoreFaultTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(StoreFaultTest, AFullStoreSaysTheDiskIsFullAndNothingWasSaved)
{
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "the disk of a server store is the server's";
    CreateStore();
    auto m = Connect();
    auto s = m->Session();
    // No page more than the file has: SQLite answers as on a disk without room.
    QSqlQuery pages = s->Exec(QStringLiteral("PRAGMA page_count"));
    ASSERT_TRUE(pages.next());
    s->Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt())).finish();
    pages.finish();
    const auto [code, message] = Save(*s);
    EXPECT_EQ(code, CMErrDiskFull) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("disk")) && message.contains(QLatin1String("full")) &&
                message.contains(QLatin1String("nothing of the change was saved")))
        << message.toStdString();
    EXPECT_EQ(FillRows(*RawSession()), 0);
}

TEST_P(StoreFaultTest, AFileSizeLimitSaysTheFileIsTooLargeAndNothingWasSaved)
{
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "the files of a server store are the server's";
    CreateStore();
    // The limit holds for the whole process: a child of its own takes it.
    const auto saveOverTheLimit = [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        auto m = Connect();
        auto s = m->Session();
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(2);
        const auto [code, message] = Save(*s);
        std::fprintf(stderr, "%d: %s\n", static_cast<int>(code), qPrintable(message));
        std::_Exit(code == CMErrFileTooLarge && message.contains(QLatin1String("largest size")) &&
                           message.contains(QLatin1String("nothing of the change was saved"))
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(saveOverTheLimit(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(FillRows(*RawSession()), 0);
}

// A log-on saves nothing: a store it cannot open for want of room says so without speaking of a
// change.
TEST_P(StoreFaultTest, ALogOnWithoutRoomSpeaksOfNoChange)
{
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "the files of a server store are the server's";
    CreateStore();
    const auto logOnOverTheLimit = [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for no file the log-on makes beside the store (its write-ahead index).
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(2);
        try {
            auto m = Connect();
            m->GetAdminFacade();
        } catch (const CMUserDbException& x) {
            std::fprintf(stderr, "%d: %s\n", static_cast<int>(x.get_ErrorCode()), qPrintable(x.Message()));
            std::_Exit((x.get_ErrorCode() == CMErrFileTooLarge || x.get_ErrorCode() == CMErrDiskFull) &&
                               !x.Message().contains(QLatin1String("change")) && x.Message().contains(QLatin1String("cannot be used"))
                           ? 0
                           : 1);
        } catch (const CMException& x) {
            std::fprintf(stderr, "other: %s\n", qPrintable(x.Message()));
            std::_Exit(3);
        }
        std::_Exit(4);
    };
    EXPECT_EXIT(logOnOverTheLimit(), testing::ExitedWithCode(0), "");
}

TEST_P(StoreFaultTest, ALostConnectionIsToldOnceAndSendsNoFurtherStatement)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store has no connection to lose";
    CreateStore();
    auto m = Connect();
    auto s = m->Session();
    QSqlQuery pid = s->Exec(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    const int backend = pid.value(0).toInt();
    pid.finish();
    RawSession()->Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    int lost = 0;
    for (int i = 0; i < 200; ++i) {
        try {
            if (i % 2)
                s->Exec(QStringLiteral("SELECT \"Name\" FROM \"users\" WHERE \"UserID\" = ?"), {i});
            else
                s->Exec(QStringLiteral("SELECT COUNT(*) FROM \"users\""));
            ADD_FAILURE() << "a statement ran on the lost connection";
        } catch (const CMException& x) {
            if (x.TypeName() == QLatin1String("SocketException") && x.Message().contains(QLatin1String("was lost")))
                ++lost;
        }
    }
    const QString save = Save(*s).second;
    EXPECT_TRUE(save.contains(QLatin1String("was lost"))) << save.toStdString();
    qInstallMessageHandler(previous);
    EXPECT_EQ(lost, 200) << "every statement after the loss is refused as lost";
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.size() << " warnings, the first: " << g_warnings.value(0).toStdString();
}
