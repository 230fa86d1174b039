/*
 * Builds a throwaway store for the access layer's tests and plants or changes rows in it directly.
 * The constructor points the environment at a temporary folder, then Create makes a key file, the
 * store and its entry in the server directory. The other methods that touch the store go through
 * m_session, so they need a Create that succeeded. For a PostgreSQL database of the test's own,
 * the session works as the store's owner while the directory entry keeps the ordinary log-on, so
 * the code under test still meets the policies. The destructor closes the session before it drops
 * the database.
 */
#include "storefixture.h"

#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstorelocation.h"
#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "../fixtures/pgtestdatabase.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <dlfcn.h>
#include <stdexcept>

using namespace ZConfigStore;

namespace {

// The database each PostgreSQL store of a test is copied from: the schema's steps, run once on the
// server rather than for every test. It is named after the store library that makes the schema, so
// that another build's is never taken, and made under a lock of the server's, so that tests
// starting side by side make it once. Empty, with the reason, when it cannot be made.
QString SchemaTemplate(const QString& keyFile, QString* error)
{
    // Remembered for the life of the process, so later tests in the same program skip the server
    // round trip. Only a success is kept: after a failure the next call tries again.
    static QString made;
    if (!made.isEmpty())
        return made;
    Dl_info info{};
    // dladdr finds the shared library that holds CurrentVersion. Its path, size and modification
    // time go into the identity below, so a rebuilt library gets a template of its own even when
    // the schema version number has not moved.
    const QFileInfo library(dladdr(reinterpret_cast<void*>(&CMStoreSchema::CurrentVersion), &info) && info.dli_fname
                                ? QString::fromLocal8Bit(info.dli_fname)
                                : QString());
    const QByteArray identity = library.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(library.size()) + ' '
                                + QByteArray::number(library.lastModified().toMSecsSinceEpoch()) + ' '
                                + QByteArray::number(CMStoreSchema::CurrentVersion());
    // Ten characters of prefix and 16 lower-case hex digits give 26, or 33 with "_making" added.
    // That stays below PostgreSQL's limit of 63 bytes for a name, and it needs no quotes in the
    // statements below.
    const QString name = QStringLiteral("qt_schema_") + QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16));
    const QString connection = QStringLiteral("pgtemplate-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The block ends before removeDatabase, because Qt wants no QSqlDatabase or QSqlQuery on a
        // connection left when it is removed.
        QSqlDatabase db = PgTestDatabase::OpenAs(PgTestDatabase::TestUrl(), connection);
        QSqlQuery q(db);
        // A lock of the session: it goes with the connection, whatever happens.
        ok = db.isOpen() && q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('quadrel test schema template'))"));
        if (ok && q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name)) && !q.next()) {
            // Made under another name and renamed once whole: a test stopped half-way leaves no template.
            const QString making = name + QStringLiteral("_making");
            // A run that was stopped may have left the half-made database behind, even with
            // sessions on it; FORCE ends those so that the drop goes through.
            ok = q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(making))
                 && q.exec(QStringLiteral("CREATE DATABASE %1").arg(making));
            if (ok) {
                QUrl url(PgTestDatabase::TestUrl());
                url.setPath(u'/' + making);
                try {
                    // The session and its database handle live inside the try block and are gone
                    // before the rename, which PostgreSQL refuses while anyone is connected to the
                    // database.
                    const auto session = CMSession::Open(PgTestDatabase::AdminOf(*CMStoreLocation::Parse(url.toString())), keyFile,
                                                         QStringLiteral("template"), CMSession::Check::None);
                    QSqlDatabase store = session->Db();
                    QSqlQuery(store).exec(QStringLiteral("SET client_min_messages TO WARNING"));
                    CMStoreSchema::Upgrade(store, CMStoreSchema::PostgreSQL);
                } catch (const std::exception& e) {
                    if (error)
                        *error = QString::fromUtf8(e.what());
                    ok = false;
                }
                ok = ok && q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
            }
        }
        // An exception's text from above is kept. The driver's last error is used only when no
        // reason has been noted yet.
        if (!ok && error && error->isEmpty())
            *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok)
        made = name;
    return ok ? name : QString();
}

} // namespace

// Statements without binds, run as they stand (PostgreSQL does not prepare DDL).
void StoreFixture::RunDdl(const QString& sql)
{
    // Throws with the server's text on failure. Create turns that into false and error(), but from
    // DropTable, Refuse and Allow it goes on to the test.
    QSqlDatabase db = m_session->Db();
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

// The variables hold for the whole process, so they must be set before Create writes the server
// directory, and two fixtures alive at once would both use the folders of the later one.
StoreFixture::StoreFixture() : m_dir(std::make_unique<QTemporaryDir>())
{
    const QByteArray base = m_dir->path().toUtf8();
    qputenv("QUADREL_REGISTRY_DIR", base + "/registry");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
}

StoreFixture::~StoreFixture()
{
    // PostgreSQL does not simply drop a database that has sessions on it, so the fixture's own
    // goes first. A copy from RawSession that is still held keeps the session open past this
    // point. The temporary folder is a member and is removed after this body, when the SQLite file
    // is no longer in use here.
    m_session.reset();
    PgTestDatabase::Drop(m_pgDatabase);
}

QString StoreFixture::PostgresUrl()
{
    // Without the superuser no store can be set up there.
    return PgTestDatabase::AdminUrl().isEmpty() ? QString() : PgTestDatabase::TestUrl();
}

bool StoreFixture::Create(Backend backend, const QString& name, const QString& postgresUrl)
{
    // The key file comes first, because both the template and the store itself are opened with it.
    const QString keyFile = m_dir->filePath(name + QStringLiteral(".key"));
    if (!CMSecretBox::CreateKeyFile(keyFile, &m_error))
        return false;
    QString locationText;
    if (backend == SQLite) {
        locationText = QStringLiteral("sqlite:") + m_dir->filePath(name + QStringLiteral(".db"));
    } else if (postgresUrl.isEmpty()) {
        // A database of the test's own, so that tests running side by side share neither tables nor
        // roles: a copy of the schema's template, set up below under this database's roles.
        const QString schema = SchemaTemplate(keyFile, &m_error);
        if (schema.isEmpty())
            return false;
        m_pgDatabase = PgTestDatabase::Create(&m_error, schema);
        if (m_pgDatabase.isEmpty())
            return false;
        // Keeps the server and log-on of the test URL and replaces only the database in its path.
        QUrl url(PostgresUrl());
        url.setPath(u'/' + m_pgDatabase);
        locationText = url.toString();
    } else {
        locationText = postgresUrl;
    }
    const auto location = CMStoreLocation::Parse(locationText);
    if (!location) {
        m_error = QStringLiteral("not a store location: ") + locationText;
        return false;
    }
    // Kept for AddRunningAccount, which needs the user the location logs on as.
    m_location = *location;
    try {
        // On PostgreSQL the fixture works as the store's owner (set up with the superuser), so that
        // what it writes is not held to the administrators' policies.
        const CMStoreLocation admin = backend == SQLite || !postgresUrl.isEmpty() ? *location : PgTestDatabase::AdminOf(*location);
        // Opened without the key check, since RecordKeyCheck writes its record only further down,
        // once the schema is there.
        m_session = CMSession::Open(admin, keyFile, name, CMSession::Check::None);
        QSqlDatabase db = m_session->Db();
        if (backend == PostgreSQL)
            RunDdl(QStringLiteral("SET client_min_messages TO WARNING"));
        // A copy of the template already has the schema from this same library; a SQLite file or a
        // database given by URL gets it here. It has to come before the policies, which need the
        // tables.
        CMStoreSchema::Upgrade(db, backend == SQLite ? CMStoreSchema::SQLite : CMStoreSchema::PostgreSQL);
        if (backend == PostgreSQL) {
            CMStoreSecurity::BecomeOwner(*m_session);
            CMStoreSecurity::ApplyPolicies(*m_session);
        }
        m_session->RecordKeyCheck();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
    CMServerDirectory::Entry entry;
    entry.name = name;
    // The plain location is entered, not the superuser's, so that the access layer logs on as an
    // ordinary administrator.
    entry.store = location->ToString();
    entry.keyFile = keyFile;
    if (!CMServerDirectory::Put(entry)) {
        m_error = QStringLiteral("cannot write the server directory");
        return false;
    }
    return true;
}

bool StoreFixture::CreateAdministered(Backend backend, const QString& name)
{
    if (!Create(backend, name))
        return false;
    const int full = AddProfile(QStringLiteral("Everything"), {});
    // Roles 0 to 56 inclusive, 57 rows. A test for a missing right deletes its row again before it
    // connects.
    for (int role = 0; role <= 56; ++role)
        AddProfileRole(full, role);
    AddRunningAccount(full);
    return true;
}

// The new key is read back by name, so a test should give each profile a name of its own; with two
// alike the query could return the other one's key.
int StoreFixture::AddProfile(const QString& name, std::initializer_list<int> roles)
{
    m_session->Exec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"Name\") VALUES (?)"), {name});
    QSqlQuery q = m_session->Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"), {name});
    q.next();
    const int id = q.value(0).toInt();
    // Ends the read at once, as an open one on SQLite can stand in the way of later writes.
    q.finish();
    for (int role : roles)
        AddProfileRole(id, role);
    return id;
}

void StoreFixture::AddProfileRole(int profileId, int role)
{
    m_session->Exec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (?, ?)"),
                    {profileId, role});
}

// On PostgreSQL the account is a role of the server with the password. On SQLite it is a row with
// the password's hash, under the login without its prefix. The administrator row has the
// "quadrel:" prefix on both.
void StoreFixture::AddStoreAccount(const QString& login, const QString& password, int profileId)
{
    if (m_session->Dialect() == CMStoreSchema::PostgreSQL)
        CMStoreSecurity::GrantAdministrator(*m_session, QStringLiteral("quadrel:") + login, password);
    else
        m_session->Exec(QStringLiteral("INSERT INTO \"store_accounts\" (\"LoginName\", \"PasswordHash\") VALUES (?, ?)"),
                        {login, CMSecretBox::HashPassword(password)});
    m_session->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (?, ?)"),
                    {profileId, QStringLiteral("quadrel:") + login});
}

void StoreFixture::AddRunningAccount(int profileId)
{
    // On PostgreSQL the running account is the role the store's location logs on as.
    QString identity = CMSession::CurrentAccountName();
    if (m_session->Dialect() == CMStoreSchema::PostgreSQL) {
        // Without a user in the location, the name of the system account stands in.
        identity = m_location.user.isEmpty() ? identity : m_location.user;
        CMStoreSecurity::GrantAdministrator(*m_session, identity, QString());
    }
    m_session->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\", \"SID\") VALUES (?, ?, ?)"),
                    {profileId, identity, CMSession::CurrentAccountSid()});
}

void StoreFixture::SetGlobalItem(const QString& section, const QString& subsection, const QString& name,
                                 const QString& value)
{
    m_session->Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                                   "VALUES (?, ?, ?, ?)"),
                    {section, subsection, name, value});
}

// Each call makes a fresh GUID, but the key is read back by name, so names must differ within a
// test.
int StoreFixture::AddConnectedSite(const QString& name, bool local, int linkType)
{
    m_session->Exec(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"IsLocalSite\", \"LinkType\") "
                                   "VALUES (?, ?, ?, ?)"),
                    {QString::fromStdWString(GuidToString(NewGuid())), name, local ? 1 : 0, linkType});
    QSqlQuery q = m_session->Exec(QStringLiteral("SELECT \"ConnectedQuadrelID\" FROM \"connected_sites\" WHERE \"Name\" = ?"), {name});
    q.next();
    const int id = q.value(0).toInt();
    q.finish();
    return id;
}

void StoreFixture::DropTable(const QString& table)
{
    // PostgreSQL keeps a table that others refer to unless told to drop those references too.
    const bool postgres = m_session->Dialect() == CMStoreSchema::PostgreSQL;
    RunDdl(QStringLiteral("DROP TABLE \"%1\"%2").arg(table, postgres ? QStringLiteral(" CASCADE") : QString()));
}

void StoreFixture::DropGlobalItems()
{
    RunDdl(QStringLiteral("DROP TABLE \"global_config_items\""));
}

// The change and the table are pasted into the statements as they stand. There is one refusal at a
// time: the trigger has a fixed name, so Allow first removes the one before.
void StoreFixture::Refuse(const QString& change, const QString& table, bool atCommit)
{
    Allow();
    // At the commit: a deferred trigger on PostgreSQL; on SQLite a deferred foreign key that the
    // row a trigger adds breaks.
    if (m_session->Dialect() == CMStoreSchema::PostgreSQL) {
        // Allow drops the trigger but leaves this function, so a second Refuse has to be able to
        // replace it.
        RunDdl(QStringLiteral("CREATE OR REPLACE FUNCTION \"test_refuse\"() RETURNS trigger LANGUAGE plpgsql AS "
                              "$body$ BEGIN RAISE EXCEPTION 'refused by the test'; END $body$"));
        // PostgreSQL allows deferral only for constraint triggers, and those must be AFTER
        // triggers for each row.
        RunDdl(QString::fromLatin1(atCommit ? "CREATE CONSTRAINT TRIGGER \"test_refuse\" AFTER %1 ON \"%2\" DEFERRABLE INITIALLY DEFERRED "
                                         "FOR EACH ROW EXECUTE FUNCTION \"test_refuse\"()"
                                       : "CREATE TRIGGER \"test_refuse\" BEFORE %1 ON \"%2\" FOR EACH ROW EXECUTE FUNCTION \"test_refuse\"()")
                   .arg(change, table));
    } else if (atCommit) {
        // This table stays empty, so the 1 that the trigger inserts refers to no row. The deferred
        // key reports that at the commit, provided the connection enforces foreign keys. Both
        // tables outlive Allow, hence IF NOT EXISTS.
        RunDdl(QStringLiteral("CREATE TABLE IF NOT EXISTS \"test_commit_key\" (\"id\" INTEGER PRIMARY KEY)"));
        RunDdl(QStringLiteral("CREATE TABLE IF NOT EXISTS \"test_commit_check\" (\"key\" INTEGER "
                              "REFERENCES \"test_commit_key\" (\"id\") DEFERRABLE INITIALLY DEFERRED)"));
        RunDdl(QStringLiteral("CREATE TRIGGER \"test_refuse\" AFTER %1 ON \"%2\" BEGIN INSERT INTO \"test_commit_check\" VALUES (1); END")
                   .arg(change, table));
    } else {
        RunDdl(QStringLiteral("CREATE TRIGGER \"test_refuse\" BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                   .arg(change, table));
    }
    // Noted last, so that a trigger that could not be created is not dropped by the next Allow.
    m_refusedTable = table;
}

void StoreFixture::Allow()
{
    if (m_refusedTable.isEmpty())
        return;
    const bool postgres = m_session->Dialect() == CMStoreSchema::PostgreSQL;
    // A trigger belongs to its table on PostgreSQL and must be named with it; on SQLite the name
    // alone is enough.
    RunDdl(postgres ? QStringLiteral("DROP TRIGGER \"test_refuse\" ON \"%1\"").arg(m_refusedTable) : QStringLiteral("DROP TRIGGER \"test_refuse\""));
    m_refusedTable.clear();
}

// Gives a null value when there is no row. Tests end their changes with RETURNING so that a row
// comes back, and reading just the first is enough: both databases make all of the statement's
// changes before that row is handed out.
QVariant StoreFixture::Scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = m_session->Exec(sql, binds);
    const QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}
