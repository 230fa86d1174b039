#include "storefixture.h"
#include "../../fixtures/pgrequired.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include "platform/storeclient/cmlogonthrottle.h"

using namespace ZConfigStore;

std::string BackendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {

// Administrative connection to the test server's maintenance database.
QSqlDatabase PgAdmin(const QUrl& url)
{
    const QString name = QStringLiteral("pgadmin");
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setDatabaseName(url.path().mid(1));
    if (!url.userName().isEmpty())
        db.setUserName(url.userName());
    if (!db.isOpen())
        db.open();
    return db;
}

} // namespace

void StoreTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    qputenv("QUADREL_REGISTRY_DIR", (m_dir.path() + QStringLiteral("/registry")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    CMLogOnThrottle::Reset();
    CMLogOnThrottle::SetClock([] { return qint64(1000000); });
    CMLogOnThrottle::SetSleeper([this](qint64 ms) { m_sleeps.push_back(ms); });
    if (GetParam() == Backend::PostgreSQL) {
        const QString url = qEnvironmentVariable("QUADREL_TEST_PG_URL");
        if (url.isEmpty())
            QUADREL_SKIP_WITHOUT_PG("No PostgreSQL server for tests: QUADREL_TEST_PG_URL is not set (scripts/test-services.d/postgres.sh sets it)");
        const QUrl u(url);
        QSqlDatabase admin = PgAdmin(u);
        ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
        m_pgDatabase = QStringLiteral("qt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase))) << q.lastError().text().toStdString();
        QUrl store(u);
        store.setPath(u'/' + m_pgDatabase);
        m_location = CMStoreLocation::Parse(store.toString());
    } else {
        m_location = CMStoreLocation::ForSQLite(m_dir.path() + QStringLiteral("/stores/pbx.db"));
    }
}

void StoreTest::TearDown()
{
    CMLogOnThrottle::SetClock(nullptr);
    CMLogOnThrottle::SetSleeper(nullptr);
    CMLogOnThrottle::Reset();
    CMZExternalTraceSource::SetSink(nullptr);
    if (!m_pgDatabase.isEmpty()) {
        QSqlDatabase admin = PgAdmin(QUrl(qEnvironmentVariable("QUADREL_TEST_PG_URL")));
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
    }
}

void StoreTest::CreateStore(const QString& name)
{
    CMStoreSetup::Create(name, m_location);
}

std::unique_ptr<CMLibManager> StoreTest::Connect(const QString& server, const QString& user, const QString& password)
{
    auto m = std::make_unique<CMLibManager>(true);
    m->set_WSBaseUrl(server.toStdWString().c_str());
    m->set_BaseProtocol(1);
    m->set_PoolingEnabled(TRUE);
    if (user.isEmpty()) {
        m->set_AuthenticationMode(2);
    } else {
        m->set_AuthenticationMode(1);
        m->set_Username((QStringLiteral("quadrel:") + user).toStdWString().c_str());
        m->set_Password(password.toStdWString().c_str());
    }
    return m;
}

void StoreTest::AddAdministrator(const QString& login, const QString& password, const std::vector<int>& roles)
{
    auto m = Connect();
    CMStoreSetup::AddStoreAccount(*m, login, password);
    ZAdmin::CMAdminProfileEnum profiles = m->GetAdminProfileEnum();
    profiles.Clear();
    ZAdmin::CMAdminProfileEntry profile;
    profile.SetDefaultValues();
    profile.set_Name((QStringLiteral("profile of ") + login).toStdWString().c_str());
    auto coll = profiles.get_PrimaryCollection();
    coll.Add(profile);
    for (int role : roles) {
        ZAdmin::CMAdminProfileRoleEntry r;
        r.set_Role(role);
        profile.get_AdminProfileRoleEntryCollection().Add(r);
    }
    profiles.Update();
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    ASSERT_GT(admin.AddAdminUser((QStringLiteral("quadrel:") + login).toStdWString().c_str(), profile.get_AdminProfileID()), 0);
}

void StoreTest::RawExec(const QString& sql)
{
    auto session = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
    session->Exec(sql);
}

QString StoreTest::StoreText()
{
    auto session = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
    QString text;
    for (const QString& table : session->Db().tables()) {
        QSqlQuery q = session->Exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toString() + u'\n';
    }
    return text;
}
