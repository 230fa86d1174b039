/*
 * Gives each store test a world of its own: a temporary folder for registry and data, a stopped
 * log-on clock and a store on the back end the test parameter names. SetUp only chooses the
 * location; a test then calls CreateStore before it connects or adds accounts. Two ways lead to
 * the data: Connect goes through the library's log-on, while RawSession opens the store directly,
 * on PostgreSQL as the superuser. TearDown takes back the process-wide hooks and drops the
 * PostgreSQL database.
 */
#include "storefixture.h"
#include "../../fixtures/pgrequired.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "../../fixtures/pgtestdatabase.h"

using namespace ZConfigStore;

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores.
std::string BackendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// Copies the text before releasing it, so the result does not depend on the library's buffer.
QString Take(wchar_t* text)
{
    const QString s = text ? QString::fromWCharArray(text) : QStringLiteral("<null>");
    CMObject::ReleaseString(text);
    return s;
}

// The entry is added before it is updated, since it is stored as a member of the collection. Other
// pending changes of the collection are not part of this Update.
ZAdmin::CMEditablePhonebookEntry AddPhonebookEntry(ZAdmin::CMEditablePhonebookPrimaryCollection& coll, const wchar_t* name,
                                                   const wchar_t* number)
{
    ZAdmin::CMEditablePhonebookEntry entry;
    entry.set_Name(name);
    entry.set_Number(number);
    coll.Add(entry);
    entry.Update();
    return entry;
}

// Stores nothing itself. The profile still refers to its row after Add, so roles added through it
// afterwards belong to the same pending change.
ZAdmin::CMAdminProfileEntry NewProfile(ZAdmin::CMAdminProfilePrimaryCollection& coll, const QString& name,
                                       std::initializer_list<int> roles)
{
    ZAdmin::CMAdminProfileEntry p;
    p.SetDefaultValues();
    p.set_Name(name.toStdWString().c_str());
    coll.Add(p);
    for (int role : roles) {
        ZAdmin::CMAdminProfileRoleEntry r;
        r.SetDefaultValues();
        r.set_Role(role);
        p.get_AdminProfileRoleEntryCollection().Add(r);
    }
    return p;
}

void StoreTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // The folders are redirected before the library is used, so no test reads or writes the user's
    // own registry and data.
    qputenv("QUADREL_REGISTRY_DIR", (m_dir.path() + QStringLiteral("/registry")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    CMLogOnThrottle::Reset();
    // Time stands still at one value, so the throttle's waits do not depend on how fast the test
    // runs.
    CMLogOnThrottle::SetClock([] { return qint64(1000000); });
    // Waits are recorded in m_sleeps instead of being slept. The function holds this, so TearDown
    // must remove it before the fixture goes.
    CMLogOnThrottle::SetSleeper([this](qint64 ms) { m_sleeps.push_back(ms); });
    if (GetParam() == Backend::PostgreSQL) {
        const QString url = PgTestDatabase::TestUrl();
        if (url.isEmpty() || PgTestDatabase::AdminUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("No PostgreSQL server for tests: QUADREL_TEST_PG_URL and QUADREL_TEST_PG_ADMIN_URL are not set "
                                    "(scripts/test-services.d/postgres.sh sets them)");
        QString error;
        m_pgDatabase = PgTestDatabase::Create(&error);
        ASSERT_FALSE(m_pgDatabase.isEmpty()) << error.toStdString();
        QUrl store(url);
        // Swaps the database name and keeps server, user and password: a test URL ending in
        // /postgres becomes one ending in /t1 when the new database is t1.
        store.setPath(u'/' + m_pgDatabase);
        m_location = CMStoreLocation::Parse(store.toString());
        // Set on PostgreSQL alone; RawSession takes an empty value as the sign to use m_location.
        m_adminLocation = PgTestDatabase::AdminOf(*m_location);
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
    PgTestDatabase::Drop(m_pgDatabase);
}

void StoreTest::CreateStore(const QString& name)
{
    CMStoreSetup::Create(name, m_location, m_adminLocation);
}

// Without a user the password is ignored and mode 2 is used. With one, mode 1 gets the prefixed
// name: viewer logs on as quadrel:viewer.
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

void StoreTest::AddAccountOnly(const QString& login, const QString& password)
{
    if (GetParam() == Backend::SQLite) {
        auto m = Connect();
        CMStoreSetup::AddStoreAccount(*m, login, password);
        return;
    }
    auto s = RawSession();
    // The session starts as the superuser and takes the owner's role before it grants.
    CMStoreSecurity::BecomeOwner(*s);
    CMStoreSecurity::GrantAdministrator(*s, QStringLiteral("quadrel:") + login, password);
}

// The server must already be in the directory. SQLite gets its account first and its administrator
// row last; PostgreSQL gets both in one call once the profile is stored.
void StoreTest::AddAdministrator(const QString& login, const QString& password, const std::vector<int>& roles, const QString& server)
{
    auto m = Connect(server);
    if (GetParam() == Backend::SQLite)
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
    // Must come before the administrator is made: PostgreSQL finds the profile by its name, SQLite
    // by the key this Update assigns.
    profiles.Update();
    if (GetParam() == Backend::PostgreSQL) {
        // The account's own database role with its password, and its administrator row.
        CMStoreSetup::AddStoreAccount(server, login, password, QStringLiteral("profile of ") + login,
                                      PgTestDatabase::AdminOf(CMStoreLocation::Parse(CMServerDirectory::Find(server)->store).value()));
        return;
    }
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    ASSERT_GT(admin.AddAdminUser((QStringLiteral("quadrel:") + login).toStdWString().c_str(), profile.get_AdminProfileID()), 0);
}

std::shared_ptr<CMSession> StoreTest::RawSession()
{
    // On PostgreSQL the superuser: the administrators' roles are held to the policies.
    return CMSession::Open(m_adminLocation ? *m_adminLocation : *m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
}

std::shared_ptr<CMSession> StoreTest::EarlierStore(int version)
{
    auto s = RawSession();
    // A copy of a QSqlDatabase shares the connection, so the upgrade runs on the session's own.
    QSqlDatabase db = s->Db();
    CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), version);
    if (s->Dialect() == CMStoreSchema::PostgreSQL) {
        CMStoreSecurity::BecomeOwner(*s);
        CMStoreSecurity::ApplyPolicies(*s);
        s->Exec(QStringLiteral("DROP FUNCTION ") + CMStoreSecurity::SetUpMark());
    }
    return s;
}

void StoreTest::RawExec(const QString& sql)
{
    auto session = RawSession();
    session->Exec(sql);
}

QString StoreTest::StoreText()
{
    return StoreText(*RawSession());
}

// Made for comparing a store before and after an action. NULL and empty text both come out as an
// empty line, so a change between them does not show.
QString StoreTest::StoreText(CMSession& s)
{
    CMSession* session = &s;
    // Neither the catalog nor a table promises an order: a trigger made and dropped can move a
    // table in the list, so tables and rows are sorted.
    QStringList tables = session->Db().tables();
    tables.sort();
    QString text;
    for (const QString& table : tables) {
        QSqlQuery q = session->Exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        QStringList rows;
        while (q.next()) {
            QString row;
            for (int i = 0; i < q.record().count(); ++i)
                row += q.value(i).toString() + u'\n';
            rows.push_back(row);
        }
        rows.sort();
        text += table + u'\n' + rows.join(QString());
    }
    return text;
}
