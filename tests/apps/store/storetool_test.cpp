// quadrel-store as a user runs it: exit status, one-line failures, and what lands in the store.
#include <gtest/gtest.h>
#include "../../fixtures/pgrequired.h"
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "platform/storeclient/quadrelstore.h"

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

class StoreToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QUADREL_REGISTRY_DIR"), m_dir.path() + QStringLiteral("/registry"));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        // The library in this process reads the same directory.
        qputenv("QUADREL_REGISTRY_DIR", (m_dir.path() + QStringLiteral("/registry")).toUtf8());
    }

    ToolRun Tool(const QStringList& args, const QByteArray& input = QByteArray())
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral(QUADREL_STORE_TOOL), args);
        p.waitForStarted();
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

QByteArray FolderBytes(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

TEST_F(StoreToolTest, CreateDemoList)
{
    ToolRun r = Tool({QStringLiteral("create"), QStringLiteral("demo1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString db = m_dir.path() + QStringLiteral("/data/quadrel/stores/demo1.db");
    EXPECT_TRUE(QFile::exists(db));
    EXPECT_EQ(QFile::permissions(db) & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(QFile::permissions(db + QStringLiteral(".key")) & (QFile::ReadOther | QFile::ReadGroup), 0);
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("nothing changed")));
    r = Tool({QStringLiteral("list")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("demo1\tsqlite:") + db)) << r.out.toStdString();

    // The console's library sees the demo data.
    ZConfigStore::CMLibManager m(true);
    m.set_WSBaseUrl(L"demo1");
    m.set_AuthenticationMode(2);
    ZConfigStore::ZAdmin::CMAdminFacade admin = m.GetAdminFacade();
    EXPECT_GE(admin.GetAdminProfilesView().get_Count(), 5);
    EXPECT_EQ(admin.GetConnectedSites().get_Count(), 4);
    EXPECT_EQ(admin.GetLooseConnectedSiteIDs().get_Count(), 2);
}

TEST_F(StoreToolTest, AccountPasswordComesFromInputAndIsNotKept)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    const QByteArray password = "Tool-Test-Pass-9731";
    ToolRun r = Tool({QStringLiteral("add-account"), QStringLiteral("pbx"), QStringLiteral("gina")}, password + "\n" + password + "\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = Tool({QStringLiteral("add-account"), QStringLiteral("pbx"), QStringLiteral("hans")}, "one\ntwo\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    r = Tool({QStringLiteral("add-admin"), QStringLiteral("pbx"), QStringLiteral("quadrel:gina")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    ZConfigStore::CMLibManager m(true);
    m.set_WSBaseUrl(L"pbx");
    m.set_AuthenticationMode(1);
    m.set_Username(L"quadrel:gina");
    m.set_Password(QString::fromUtf8(password).toStdWString().c_str());
    EXPECT_TRUE(m.GetAdminFacade().HasRole(17));
    m.Disconnect();
    EXPECT_FALSE(FolderBytes(m_dir.path()).contains(password));
}

TEST_F(StoreToolTest, FailuresAreOneLineWithNonZeroStatus)
{
    struct Case {
        QStringList args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("bogus")}, 2},
        {{QStringLiteral("create")}, 2},
        {{QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("--sqlite")}, 2},
        {{QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("--postgresql"), QStringLiteral("postgresql://u:secret@h/db")}, 2},
        {{QStringLiteral("upgrade"), QStringLiteral("nothere")}, 1},
        {{QStringLiteral("demo"), QStringLiteral("nothere")}, 1},
        {{QStringLiteral("add-admin"), QStringLiteral("nothere"), QStringLiteral("x")}, 1},
        {{QStringLiteral("create"), QStringLiteral("bad\\name")}, 1},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QLatin1String("quadrel-store: "))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("secret")));
    }
    for (const char* command : {"create", "upgrade", "add-admin", "add-account", "list", "demo"}) {
        const ToolRun r = Tool({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Usage: quadrel-store ") + QLatin1String(command))) << command;
    }
    EXPECT_EQ(Tool({QStringLiteral("--help")}).status, 0);
}

TEST_F(StoreToolTest, NewerStoreIsNotUpgraded)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(m_dir.path() + QStringLiteral("/data/quadrel/stores/pbx.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("UPDATE store_schema SET version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    const ToolRun r = Tool({QStringLiteral("upgrade"), QStringLiteral("pbx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("newer"))) << r.err.toStdString();
}

TEST_F(StoreToolTest, PostgreSQLStore)
{
    const QString url = qEnvironmentVariable("QUADREL_TEST_PG_URL");
    if (url.isEmpty())
        QUADREL_SKIP_WITHOUT_PG("No PostgreSQL server for tests: QUADREL_TEST_PG_URL is not set (scripts/test-services.d/postgres.sh sets it)");
    const QUrl u(url);
    const QString database = QStringLiteral("qt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tooladmin"));
        admin.setHostName(u.host());
        admin.setPort(u.port(5432));
        admin.setDatabaseName(u.path().mid(1));
        admin.setUserName(u.userName());
        ASSERT_TRUE(admin.open());
        ASSERT_TRUE(QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(database)));
    }
    QUrl store(u);
    store.setPath(u'/' + database);
    ToolRun r = Tool({QStringLiteral("create"), QStringLiteral("demo1"), QStringLiteral("--postgresql"), store.toString()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    r = Tool({QStringLiteral("list")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("demo1\t") + store.toString())) << r.out.toStdString();
    r = Tool({QStringLiteral("upgrade"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("tooladmin"));
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tooladmin"));
}
