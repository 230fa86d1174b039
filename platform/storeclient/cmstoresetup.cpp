/*
 * Creates, upgrades and administers configuration stores that live in a SQLite file or a shared
 * PostgreSQL database. A call turns a server name into a location and a key file through the
 * server directory, then branches on the kind of store: a file store is changed by the running
 * account, a shared one through a database administrator's session that goes on as the owner role.
 * Migrations come first; the key, first administrator, local site and shared rules follow in a
 * later transaction. Create enters a new server in the directory last, so an earlier failure
 * leaves no entry.
 */
#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/cmnumberrules.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmadminuserentry.h"
#include <pwd.h>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace ZConfigStore {
namespace {

// Being noreturn, it lets callers use an optional or a pointer right after the check that calls
// it, with no else branch.
[[noreturn]] void Fail(const QString& message)
{
    throw CMException(QStringLiteral("InvalidOperationException"), message);
}

// Tells store accounts from Linux accounts in the identity column. AddStoreAccount refuses a colon
// in a login, so what follows the prefix is the whole login.
const QString SetupAccountPrefix = QStringLiteral("quadrel:");

// Gives a file store's key a place beside the database, so /data/main.db gets /data/main.db.key. A
// PostgreSQL store has no local file, so its key is named after the server in the default folder.
QString DefaultKeyFile(const QString& name, const CMStoreLocation& location)
{
    if (location.kind == CMStoreLocation::SQLite)
        return location.path + QStringLiteral(".key");
    return CMServerDirectory::DefaultStoreFolder() + u'/' + name + QStringLiteral(".key");
}

// The entry as recorded together with its parsed address. Both are kept because ImportKey writes
// the entry's own text back, while the other methods branch on the parsed kind.
struct DirectoryStore {
    CMServerDirectory::Entry entry;
    CMStoreLocation location;
};

// Either throws or returns an entry whose address could be parsed, so callers check neither again.
DirectoryStore FindStore(const QString& name)
{
    const auto entry = CMServerDirectory::Find(name);
    if (!entry)
        Fail(QStringLiteral("The server %1 is not in the server directory.").arg(name));
    const auto where = CMStoreLocation::Parse(entry->store);
    if (!where)
        Fail(QStringLiteral("The server directory entry of %1 does not name a store.").arg(name));
    return {*entry, *where};
}

// The object id of the mark a whole set-up leaves, which each set-up makes anew; 0 for none.
qint64 SetUpMarkId(CMSession& s)
{
    // to_regprocedure gives null rather than an error when the function does not exist, and
    // COALESCE turns that into 0. A dropped and recreated function gets a new object id, which is
    // how Upgrade tells a fresh set-up from an older one.
    QSqlQuery q = s.Exec(QStringLiteral("SELECT COALESCE(to_regprocedure(?)::oid::bigint, 0)"), {CMStoreSecurity::SetUpMark()});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The role a console of this computer logs on as with the running account.
QString RunningRole(const CMStoreLocation& where)
{
    // An address without a user means a log-on under the running account's name, so that name is
    // the role.
    return where.user.isEmpty() ? CMSession::CurrentAccountName() : where.user;
}

// The database administrator's connection to the store's own database; host and port default to
// the store's.
std::shared_ptr<CMSession> OpenAsDatabaseAdministrator(const QString& name, const CMStoreLocation& store, const CMStoreLocation& admin,
                                                       const QString& keyFile = QString())
{
    if (admin.kind != CMStoreLocation::PostgreSQL)
        Fail(QStringLiteral("--admin-url must be a postgresql:// address."));
    // Starts from the store's address so that the database stays the store's own; a database named
    // in the administrator's address is not used. The user is taken over even when empty, while
    // host and port replace the store's only when given.
    CMStoreLocation where = store;
    where.user = admin.user;
    if (!admin.host.isEmpty())
        where.host = admin.host;
    if (admin.port > 0)
        where.port = admin.port;
    // Opened without checks because the database may still be empty, of an earlier schema or
    // without the shared rules. The callers make the checks that fit their case.
    auto s = CMSession::Open(where, keyFile, name, CMSession::Check::None);
    s->SetTimeouts(CMSession::Work::Long);
    // Keeps PostgreSQL's NOTICE messages, such as those of IF NOT EXISTS statements, away from the
    // client.
    s->Exec(QStringLiteral("SET client_min_messages TO WARNING"));
    return s;
}

// The gate for administrator changes on a shared store. The order matters: BecomeOwner would also
// create missing roles and take over the schema's objects, so the schema and the set-up are
// checked before it, and a store that is not set up yet is refused unchanged. The returned session
// runs as the owner role.
std::shared_ptr<CMSession> OpenForAdministration(const QString& name, const DirectoryStore& store,
                                                 const std::optional<CMStoreLocation>& adminUrl)
{
    if (!adminUrl)
        Fail(QStringLiteral("The store of %1 is on PostgreSQL: changing its administrators needs a database administrator's "
                            "connection, given with --admin-url postgresql://ADMIN@HOST[:PORT]/.")
                 .arg(name));
    auto s = OpenAsDatabaseAdministrator(name, store.location, *adminUrl, store.entry.keyFile);
    QSqlDatabase db = s->Db();
    CMStoreSchema::Check(db);
    if (!CMStoreSecurity::IsSetUp(*s))
        Fail(QStringLiteral("The store of %1 is not set up for sharing yet; run \"quadrel-store upgrade %1 --admin-url URL\" first.").arg(name));
    CMStoreSecurity::BecomeOwner(*s);
    return s;
}

// The running account's log-on to a store (a file store's changes need no database administrator).
std::unique_ptr<CMLibManager> FileStoreManager(const QString& server, const std::optional<CMStoreLocation>& adminUrl)
{
    // A database administrator's address given for a file store is refused rather than ignored.
    if (adminUrl)
        Fail(QStringLiteral("--admin-url belongs to a PostgreSQL store only."));
    auto m = std::make_unique<CMLibManager>(true);
    m->set_WSBaseUrl(server.toStdWString().c_str());
    m->set_AuthenticationMode(CMLibManager::IntegratedAccount);
    return m;
}

// An empty name means the store's default profile, and 0 comes back when none is recorded;
// InsertAdministrator stores that 0 as null. A name that is given must exist, so a mistyped one
// fails instead of falling back to the default.
qint64 ProfileId(CMSession& s, const QString& profile, const QString& server)
{
    if (profile.isEmpty()) {
        QSqlQuery q = s.Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                            "\"Subsection\" = 'Defaults' AND \"Name\" = 'AdminProfileID'"));
        // The setting is stored as text. A value that is not a number also reads as 0, that is, as
        // no profile.
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    QSqlQuery q = s.Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"), {profile});
    if (!q.next())
        Fail(QStringLiteral("Server %1 has no administration profile \"%2\".").arg(server, profile));
    return q.value(0).toLongLong();
}

// Writes only the row; the caller holds the transaction, logs the change and grants the database
// role. Returns -1 when the insert gives no id back.
qint64 InsertAdministrator(CMSession& s, const QString& identity, qint64 profileId)
{
    // A store account has no Linux account behind it, so none is looked up. getpwnam returns
    // storage that its next call overwrites, so the result is used at once and not kept.
    const passwd* pw = identity.startsWith(SetupAccountPrefix) ? nullptr : ::getpwnam(identity.toLocal8Bit().constData());
    // A profile id of 0 or less is bound as null. The user id goes into the SID column in the form
    // used for Unix users: uid 1000 gives S-1-22-1-1000. An account this computer does not know,
    // such as one that exists only as a database role, gets a null there.
    QSqlQuery q = s.Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\", \"SID\") VALUES (?, ?, ?) "
                                        "RETURNING \"AdminUserID\""),
                         {profileId > 0 ? QVariant(profileId) : QVariant(QMetaType::fromType<qint64>()), identity,
                          pw ? QVariant(QStringLiteral("S-1-22-1-%1").arg(pw->pw_uid)) : QVariant(QMetaType::fromType<QString>())});
    const qint64 id = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return id;
}

// The change-log entries of the set-up tool's own writes, as the console writes them: an
// administrator added or removed, a store account's password set.
std::vector<QVariantList> AdministratorRows(const std::shared_ptr<CMSession>& s, qint64 adminUserId)
{
    // Reads the rows as they stand in the open transaction, so it has to be called after an insert
    // and before a delete.
    return CMZChangeLog::ReadRows(s, ZAdmin::CMAdminUserEntry::Definition(), QStringLiteral("\"AdminUserID\" = ?"), {adminUserId});
}

// Logs the state of the password in words and takes no password at all. With hadOne the entry goes
// from "(set)" to "(changed)"; without it, from nothing to "(set)".
void LogStoreAccountPassword(CMSession& s, const QString& login, bool hadOne)
{
    CMZChangeLog::Append(s, CMChangeAdministrators, QStringLiteral("Store Account: %1").arg(login),
                         hadOne ? QStringLiteral("Password: (set)") : QString(),
                         hadOne ? QStringLiteral("Password: (changed)") : QStringLiteral("Password: (set)"));
}

// Compares the identity as it is spelled, without trimming, and returns -1 when nobody matches.
int AdministratorId(CMSession& s, const QString& identity)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = ?"), {identity});
    return q.next() ? q.value(0).toInt() : -1;
}

// Decides between three cases: the account is an administrator already and nothing changes, so
// Create can be run again; others are administrators and it is not, which fails; or there are
// none, and it becomes the first with a profile of every role. Runs inside the caller's
// transaction, so a failure on the way leaves no half-made profile.
void FirstAdministrator(CMSession& s, const QString& serverName, const QString& me, CMStoreSetup::Result& result)
{
    QSqlQuery any = s.Exec(QStringLiteral("SELECT \"AdminUserID\", \"WindowsIdentitiy\" FROM \"admin_users\""));
    bool hasAdmins = false, isAdmin = false;
    while (any.next()) {
        hasAdmins = true;
        isAdmin = isAdmin || any.value(1).toString() == me;
    }
    any.finish();
    if (isAdmin)
        return;
    // Without this refusal, any account able to run Create against an existing store could enter
    // itself as an administrator.
    if (hasAdmins)
        Fail(QStringLiteral("The store of %1 already has administrators, and %2 is not one of them; "
                            "one of them can add this account with \"quadrel-store add-admin\".")
                 .arg(serverName, me));
    // A profile of this name may exist although there are no administrators, so it is reused
    // before one is inserted. The block ends the query before the writes that follow.
    qint64 profile = -1;
    {
        QSqlQuery q = s.Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"),
                             {CMStoreSetup::FullProfileName});
        if (q.next())
            profile = q.value(0).toLongLong();
    }
    if (profile < 0) {
        QSqlQuery q = s.Exec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"Name\", \"DisplayName\", \"Description\", \"Hidden\") "
                                            "VALUES (?, ?, ?, 0) RETURNING \"AdminProfileID\""),
                             {CMStoreSetup::FullProfileName, CMStoreSetup::FullProfileName,
                              QStringLiteral("Every right of the administration console.")});
        q.next();
        profile = q.value(0).toLongLong();
    }
    // The roles of a reused profile are cleared first, so that the loop leaves exactly one row for
    // each role instead of adding to what was there.
    s.Exec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = ?"), {profile});
    // The range includes CMRoleLast, so a role added between the two bounds is granted here with
    // no change to this loop.
    for (int role = CMRoleFirst; role <= CMRoleLast; ++role)
        s.Exec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (?, ?)"), {profile, role});
    InsertAdministrator(s, me, profile);
    // A default profile chosen earlier stays, because an existing row is left alone. The id is
    // stored as text, and ProfileId turns it back into a number.
    s.Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                          "VALUES ('Server', 'Defaults', 'AdminProfileID', ?) ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO NOTHING"),
           {QString::number(profile)});
    // Set on this path only, so the caller can tell an account that was added from one that was an
    // administrator before.
    result.adminAdded = true;
    result.administrator = me;
}

// Makes sure that the store has a row for its own site. An existing row is kept with its name and
// GUID, so a repeated Create does not give the site a new identity.
void LocalSite(CMSession& s, const QString& serverName)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT 1 FROM \"connected_sites\" WHERE \"IsLocalSite\" = 1"));
    if (q.next())
        return;
    q.finish();
    // The GUID is random and is written in braces and upper case.
    s.Exec(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"IsLocalSite\", \"LinkType\") VALUES (?, ?, 1, 0)"),
           {QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), serverName});
}

// Returns the check value of the store's key, not the key itself. An empty result means that no
// key is recorded yet, which callers treat differently from a value that does not match.
QString RecordedKeyCheck(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Store' AND \"Subsection\" = 'Key' "
                                        "AND \"Name\" = 'Check'"));
    return q.next() ? q.value(0).toString() : QString();
}

// The key the migrations seal earlier stores' secrets with: only the store's own (a key other
// than the one the store records would seal PINs that no other console opens), else none.
QByteArray SealingKey(CMSession& s)
{
    const QByteArray key = CMSecretBox::LoadKey(s.KeyFile());
    QSqlDatabase db = s.Db();
    if (CMStoreSchema::Version(db) == 0)
        return key;  // a new store: nothing to seal yet
    const QString recorded = RecordedKeyCheck(s);
    // The whole chain of || is the condition of the ?:, so the key passes when it is empty, when
    // the store records none, or when its check value matches. If the store records A and this
    // console's key gives B, an empty array goes to the migrations instead.
    return key.isEmpty() || recorded.isEmpty() || CMSecretBox::KeyCheckValue(key) == recorded ? key : QByteArray();
}

// The key file of a store this console sets up: made when the store has no key yet; a store
// whose key lives elsewhere gets no new one (its secrets would not open with it).
void PrepareKeyFile(CMSession& s, const QString& name, CMStoreSetup::Result& result)
{
    // Works from what the store records and what the key file holds. A recorded value with a
    // missing or different key only adds a note; no recorded value means that the console's key is
    // taken, or made if there is none, and then recorded.
    const QString recorded = RecordedKeyCheck(s);
    const QByteArray key = CMSecretBox::LoadKey(result.keyFile);
    // A file that exists but gives no key is left as it is. Going on would reach CreateKeyFile
    // with a path that something else occupies.
    if (QFileInfo::exists(result.keyFile) && key.isEmpty())
        Fail(QStringLiteral("%1 is not a key file of a store.").arg(result.keyFile));
    if (!recorded.isEmpty()) {
        if (key.isEmpty() || CMSecretBox::KeyCheckValue(key) != recorded)
            result.notes << QStringLiteral("This console does not hold the key of %1's secrets yet: export it on a console that has it "
                                           "(\"quadrel-store key export %1 FILE\") and run \"quadrel-store key import %1 FILE\" here.")
                                .arg(name);
        return;
    }
    if (key.isEmpty()) {
        QString error;
        if (!CMSecretBox::CreateKeyFile(result.keyFile, &error))
            Fail(error);
    }
    // The record belongs to the caller's transaction, but the key file does not. If the
    // transaction is rolled back the file stays, and the next run loads it and records its check
    // value instead of making another key.
    s.RecordKeyCheck();
}

// Has to run before the migrations, which give the database a version. Version 0 without tables is
// a new store and version 0 with tables is refused; a higher version is taken as a store of this
// program.
void CheckNotForeign(QSqlDatabase& db, const QString& name)
{
    // A database that holds something else is not taken over.
    if (CMStoreSchema::Version(db) == 0 && !db.tables().isEmpty())
        Fail(QStringLiteral("The database for %1 already holds tables of something else; give an empty one.").arg(name));
}

// Numbers, public numbers and number ranges an earlier store let two owners hold (or a trunk twice),
// or that hold one number as dialled, stay; the administrator learns which.
void NameShared(CMSession& s, CMStoreSetup::Result& result)
{
    result.notes << CMNumberRules::SharedNumbers(s) << CMNumberRules::SharedPublicNumbers(s) << CMNumberRules::SharedRanges(s);
}

// Brings a PostgreSQL store under the shared rules in one transaction: roles, ownership, check
// function, policies and a database role for each administrator. On the database administrator's
// session, which goes on as the owner.
void SecurePostgres(CMSession& admin, CMStoreSetup::Result& result, const std::function<void()>& alsoInside = {})
{
    // Begins its own transaction, so the caller must not have one open on this session. Everything
    // up to the commit is stored whole or not at all.
    admin.Begin();
    try {
        // A second upgrader waits here for the first: the set-up changes the database's and the roles'
        // catalogue rows, which two transactions may not change at once.
        admin.Exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(CMStoreSchema::UpgradeLock));
        // Read under the lock too: read before it, the tables it reads could be held by the first
        // upgrader's set-up, which in turn waits for a table the read holds.
        NameShared(admin, result);
        // ApplyPolicies works on the owner's session, so this comes first. The migrations have to
        // be done as well, because the policies are made for the tables that exist now.
        CMStoreSecurity::BecomeOwner(admin);
        CMStoreSecurity::ApplyPolicies(admin);
        // The names are collected and the query finished before the loop, which runs other
        // statements on the same connection.
        QSqlQuery q = admin.Exec(QStringLiteral("SELECT \"WindowsIdentitiy\" FROM \"admin_users\" ORDER BY \"AdminUserID\""));
        QStringList identities;
        while (q.next())
            identities << q.value(0).toString();
        q.finish();
        const QString database = admin.Db().databaseName();
        for (const QString& identity : identities) {
            const QString role = CMStoreSecurity::RoleOfIdentity(database, identity);
            // An identity that no role can stand for becomes a note instead of an error, so one
            // such name does not keep the other administrators from being set up.
            if (role.isEmpty()) {
                result.notes << QStringLiteral("The administrator %1 cannot have a database role and cannot log on.").arg(identity);
                continue;
            }
            // Asked before the grant, which creates a missing role; afterwards the answer would be
            // yes for old and new roles alike.
            const bool isNew = !CMStoreSecurity::RoleExists(admin, role);
            CMStoreSecurity::GrantAdministrator(admin, identity, QString());
            // The role was granted with an empty password, which sets none, so a new store account
            // still needs one. The note uses the login alone: for "quadrel:anna" the eight
            // characters of the prefix are cut off and "anna" is left.
            if (isNew && identity.startsWith(SetupAccountPrefix))
                result.notes << QStringLiteral("The store account %1 needs a password for the database: run "
                                               "\"quadrel-store add-account SERVER %2 --admin-url URL\".")
                                    .arg(identity, identity.mid(SetupAccountPrefix.size()));
        }
        // Runs after the policies and before the commit, as the owner. Create uses it so that the
        // first administrator is stored together with the rules or not at all.
        if (alsoInside)
            alsoInside();
        // The hook is called before and after the commit. If the second call or ServerNotes
        // throws, the catch below is reached although the set-up is stored already; this is one
        // reason why Upgrade asks the store for its mark before it reports a failure.
        CMStoreSchema::PassToHook(QStringLiteral("COMMIT"), false);
        admin.Commit();
        CMStoreSchema::PassToHook(QStringLiteral("COMMIT"), true);
        result.notes << CMStoreSecurity::ServerNotes(admin);
    } catch (...) {
        // PostgreSQL undoes role and policy changes with the transaction too. The exception is
        // rethrown as it is, because Upgrade reads its type name and error code.
        admin.Rollback();
        throw;
    }
}

} // namespace

// FirstAdministrator also looks the profile up by this text, so with another text it would no
// longer find a profile stored under the present one.
const QString CMStoreSetup::FullProfileName = QStringLiteral("Full administration");

// Gives a manager that works over the database administrator's session, acting as the owner, in
// place of the log-on of its own that FileStoreManager prepares. The session is moved into the
// manager, so nothing here may use it afterwards.
std::unique_ptr<CMLibManager> CMStoreSetup::OwnerManager(const QString& server, const CMStoreLocation& adminUrl)
{
    const DirectoryStore store = FindStore(server);
    if (store.location.kind != CMStoreLocation::PostgreSQL)
        Fail(QStringLiteral("--admin-url belongs to a PostgreSQL store only."));
    auto s = OpenForAdministration(server, store, adminUrl);
    s->ActAsOwner();
    auto m = std::make_unique<CMLibManager>(true);
    m->set_WSBaseUrl(server.toStdWString().c_str());
    m->UseSession(std::move(s));
    return m;
}

// Answers from the server directory alone, without connecting. An unknown name throws rather than
// giving false.
bool CMStoreSetup::IsPostgreSQL(const QString& server)
{
    return FindStore(server).location.kind == CMStoreLocation::PostgreSQL;
}

// Has three paths: a file store is made and set up here, a PostgreSQL store is set up through the
// database administrator, and without an administrator's address an existing shared store is only
// entered in this console's directory. Running it again for the same server and store is allowed,
// and steps that are already done are skipped.
CMStoreSetup::Result CMStoreSetup::Create(const QString& name, const std::optional<CMStoreLocation>& location,
                                          const std::optional<CMStoreLocation>& adminUrl)
{
    if (!CMServerDirectory::IsValidName(name))
        Fail(QStringLiteral("\"%1\" cannot be a server name.").arg(name));
    const auto existing = CMServerDirectory::Find(name);
    // An address that is given wins, then the one already entered, then a file in the default
    // folder: "main" becomes main.db there, with main.db.key beside it.
    CMStoreLocation where;
    if (location)
        where = *location;
    else if (existing && CMStoreLocation::Parse(existing->store))
        where = *CMStoreLocation::Parse(existing->store);
    else
        where = CMStoreLocation::ForSQLite(CMServerDirectory::DefaultStoreFolder() + u'/' + name + QStringLiteral(".db"));
    // A relative path would mean another file when the entry is read from a different working
    // directory. The comparison with an existing entry below goes by text, so it needs the full
    // path too.
    if (where.kind == CMStoreLocation::SQLite)
        where.path = QFileInfo(where.path).absoluteFilePath();
    if (existing && existing->store != where.ToString())
        Fail(QStringLiteral("The server %1 is already entered with another store (%2).").arg(name, existing->store));
    if (adminUrl && where.kind != CMStoreLocation::PostgreSQL)
        Fail(QStringLiteral("--admin-url belongs to a PostgreSQL store only."));

    Result result;
    result.store = where.ToString();
    // A key file already entered is kept, since the default name might point to a file that does
    // not hold this store's key.
    result.keyFile = existing && !existing->keyFile.isEmpty() ? existing->keyFile : DefaultKeyFile(name, where);

    if (where.kind == CMStoreLocation::SQLite) {
        if (!QFileInfo::exists(where.path)) {
            // Only the file's own folder is made, and only below a folder that exists: a mistyped
            // path must not grow a tree of folders.
            const QFileInfo file(where.path);
            const QString folder = file.absolutePath();
            if (!location) {
                // The program's own folder for stores.
                QDir().mkpath(folder);
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            } else if (!QFileInfo(folder).isDir()) {
                // Only one missing level is made. For /a/b/c/x.db the folder c is created when
                // /a/b exists, and the call fails when only /a does.
                if (!QFileInfo(QFileInfo(folder).absolutePath()).isDir())
                    Fail(QStringLiteral("The folder %1 does not exist; create it first or give another path.").arg(QFileInfo(folder).absolutePath()));
                if (!QDir().mkdir(folder))
                    Fail(QStringLiteral("The folder %1 cannot be created.").arg(folder));
                // The store holds password hashes and sealed secrets: only its owner reads it.
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            QFile f(where.path);
            // NewOnly makes the open fail if a file has appeared since the check above, so a file
            // that somebody else made is not taken for the new store. SQLite treats the empty file
            // as a new database.
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                Fail(QStringLiteral("The store file %1 cannot be created.").arg(where.path));
            // Set while the file is still empty, so the store's contents are not written under
            // wider default permissions.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        auto session = CMSession::Open(where, result.keyFile, name, CMSession::Check::None);
        {
            // The handle has a block of its own so that it is gone before the session closes; Qt
            // warns when a connection is removed while handles to it remain.
            QSqlDatabase db = session->Db();
            CheckNotForeign(db, name);
            // The sealing key is worked out before the migrations start, from the version the
            // store has at that moment. In a new store nothing needs sealing, so it may be empty.
            result.migrations = CMStoreSchema::Upgrade(db, session->Dialect(), SealingKey(*session));
            result.version = CMStoreSchema::Version(db);
        }
        NameShared(*session, result);
        {
            // The key's record, the first administrator and the local site share one transaction,
            // which is completed only when none of the three has thrown.
            CMTransactionScope scope(session);
            PrepareKeyFile(*session, name, result);
            FirstAdministrator(*session, name, CMSession::CurrentAccountName(), result);
            LocalSite(*session, name);
            scope.Complete();
        }
        session->Close();
    } else if (adminUrl) {
        auto admin = OpenAsDatabaseAdministrator(name, where, *adminUrl, result.keyFile);
        {
            QSqlDatabase db = admin->Db();
            CheckNotForeign(db, name);
            result.migrations = CMStoreSchema::Upgrade(db, admin->Dialect(), SealingKey(*admin));
            result.version = CMStoreSchema::Version(db);
        }
        // The creating account becomes the first administrator, with a database role of its name,
        // in the same transaction as the rules.
        const QString me = CMStoreSecurity::IdentityOfRole(where.database, RunningRole(where));
        if (me.isEmpty())
            Fail(QStringLiteral("The database role %1 cannot be an administrator.").arg(RunningRole(where)));
        SecurePostgres(*admin, result, [&] {
            PrepareKeyFile(*admin, name, result);
            FirstAdministrator(*admin, name, me, result);
            // SecurePostgres listed the administrators before this one was added, so the role of a
            // new one is granted here. For an account that was an administrator already, this
            // repeats the grant of that loop.
            CMStoreSecurity::GrantAdministrator(*admin, me, QString());
            LocalSite(*admin, name);
        });
        admin->Close();
    } else {
        // Another console of a store that is set up already: only its directory entry is made.
        auto s = CMSession::Open(where, result.keyFile, name, CMSession::Check::None);
        if (!CMStoreSecurity::IsSetUp(*s))
            Fail(QStringLiteral("The database of %1 is not a store set up for sharing: setting it up needs a database administrator's "
                                "connection, given with --admin-url postgresql://ADMIN@HOST[:PORT]/ (see quadrel-store create --help).")
                     .arg(name));
        QSqlDatabase db = s->Db();
        CMStoreSchema::Check(db);
        result.version = CMStoreSchema::Version(db);
        s->CheckStoreKey();
        // A missing or different key does not stop the console from being entered; the note says
        // how to bring the key here.
        if (s->StoreKeyState() != CMSession::KeyState::Matching)
            result.notes << QStringLiteral("This console does not hold the key of %1's secrets yet: export it on a console that has it "
                                           "(\"quadrel-store key export %1 FILE\") and run \"quadrel-store key import %1 FILE\" here.")
                                .arg(name);
        s->Close();
    }
    // An existing entry was found above to name the same store, so it is left as it stands.
    if (!existing && !CMServerDirectory::Put({name, result.store, result.keyFile, false}))
        Fail(QStringLiteral("The server directory cannot be written."));
    return result;
}

// Without an administrator's address, a PostgreSQL store is only examined: the call fails with a
// list of what is needed, or returns the version when nothing is. Otherwise the migrations run and
// are stored first, and a shared store then gets its roles and policies in a second transaction.
CMStoreSetup::Result CMStoreSetup::Upgrade(const QString& name, const std::optional<CMStoreLocation>& adminUrl)
{
    const DirectoryStore store = FindStore(name);
    const CMStoreLocation& where = store.location;
    // Asked before the store is opened, because SQLite by default makes an empty database where
    // the file is missing.
    if (where.kind == CMStoreLocation::SQLite && !QFileInfo::exists(where.path))
        Fail(QStringLiteral("The store of %1 is not there (%2).").arg(name, where.path));
    if (adminUrl && where.kind != CMStoreLocation::PostgreSQL)
        Fail(QStringLiteral("--admin-url belongs to a PostgreSQL store only."));
    Result result;
    result.store = store.entry.store;
    result.keyFile = store.entry.keyFile;
    if (where.kind == CMStoreLocation::PostgreSQL && !adminUrl) {
        // Says what it would do; changes nothing.
        auto s = CMSession::Open(where, store.entry.keyFile, name, CMSession::Check::None);
        QSqlDatabase db = s->Db();
        const int version = CMStoreSchema::Version(db);
        if (version == 0)
            Fail(QStringLiteral("The database of %1 is not a store of this program.").arg(name));
        if (version > CMStoreSchema::CurrentVersion())
            CMStoreSchema::Check(db);
        // Collects each reason so that one message names them all. Version 5 against a current 7,
        // without the shared rules, reads "schema 5 to 7 and the roles and row security policies
        // of a shared store".
        QStringList needs;
        if (version < CMStoreSchema::CurrentVersion())
            needs << QStringLiteral("schema %1 to %2").arg(version).arg(CMStoreSchema::CurrentVersion());
        if (!CMStoreSecurity::IsSetUp(*s))
            needs << QStringLiteral("the roles and row security policies of a shared store");
        if (!needs.isEmpty())
            Fail(QStringLiteral("The store of %1 needs %2; that needs a database administrator's connection: run "
                                "\"quadrel-store upgrade %1 --admin-url postgresql://ADMIN@HOST[:PORT]/\". Nothing was changed.")
                     .arg(name, needs.join(QStringLiteral(" and "))));
        result.version = version;
        return result;
    }
    // From here on, adminUrl alone tells the kind of store: it is refused above for SQLite, and
    // PostgreSQL without it has already returned or failed.
    std::shared_ptr<CMSession> session = adminUrl ? OpenAsDatabaseAdministrator(name, where, *adminUrl, store.entry.keyFile)
                                                  : CMSession::Open(where, store.entry.keyFile, name, CMSession::Check::None);
    QSqlDatabase db = session->Db();
    // Unlike Create, this does not start a store in an empty database.
    if (CMStoreSchema::Version(db) == 0)
        Fail(QStringLiteral("The database of %1 is not a store of this program.").arg(name));
    result.migrations = CMStoreSchema::Upgrade(db, session->Dialect(), SealingKey(*session));
    result.version = CMStoreSchema::Version(db);
    // A file store's duplicates are named here, a shared store's by its set-up, under the upgrade's lock.
    if (!adminUrl)
        NameShared(*session, result);
    // The mark is read before the set-up because its presence alone proves nothing: an earlier
    // set-up may have left one.
    if (adminUrl) {
        // Its own transaction after the schema's: cut off, it keeps nothing and a rerun makes it whole.
        const qint64 markBefore = SetUpMarkId(*session);
        try {
            SecurePostgres(*session, result);
        } catch (const CMException& x) {
            // Its COMMIT may have gone through before its answer was lost: the store says, on a new
            // connection. The connection's own "may have been stored" is answered by that.
            int kept = -1;
            // The outcome starts as -1, unknown, and stays so when the new connection fails as
            // well. The inner exception is dropped, since the first one explains more.
            try {
                auto again = OpenAsDatabaseAdministrator(name, where, *adminUrl, store.entry.keyFile);
                const qint64 mark = SetUpMarkId(*again);
                // Stored means that a mark exists and differs from the one before. With 4711
                // before, 4712 now gives 1, while 4711 or 0 gives 0, as the rollback left things
                // as they were.
                kept = mark != 0 && mark != markBefore ? 1 : 0;
            } catch (const CMException&) {
            }
            // The message of a lost connection is replaced, because it leaves open whether the
            // work was stored, and the text below answers that from the mark.
            const QString why = x.TypeName() == QLatin1String("SocketException")
                ? QStringLiteral("The connection to the store of server %1 was lost.").arg(name)
                : x.Message();
            const QString text = kept == 1
                ? QStringLiteral("The answer to setting up the database roles, rights and row security policies of the store of %1 "
                                 "was lost, but the store had stored that step: it is set up for schema version %2. Run "
                                 "\"quadrel-store upgrade %1 --admin-url URL\" again to complete the upgrade. (%3)")
                      .arg(name)
                      .arg(result.version)
                      .arg(why)
                : kept == 0
                ? QStringLiteral("The store of %1 has schema version %2, but setting up its database roles, rights and row "
                                 "security policies did not finish, so nothing of that step was kept. Run \"quadrel-store "
                                 "upgrade %1 --admin-url URL\" again to complete it. (%3)")
                      .arg(name)
                      .arg(result.version)
                      .arg(why)
                : QStringLiteral("The store of %1 has schema version %2, but setting up its database roles, rights and row "
                                 "security policies did not finish, and the store could not be asked again whether that step was "
                                 "kept; it is stored whole or not at all. Run \"quadrel-store upgrade %1 --admin-url URL\" again: "
                                 "it completes what is missing. (%3)")
                      .arg(name)
                      .arg(result.version)
                      .arg(why);
            // Thrown again as the same kind of exception, so that a caller who catches database
            // errors still gets the error code along with the new text.
            if (const auto* db = dynamic_cast<const CMUserDbException*>(&x))
                throw CMUserDbException(db->get_ErrorCode(), text);
            throw CMException(x.TypeName(), text);
        }
    }
    // A store of an earlier version learns the check value of its key from the console that has it.
    if (RecordedKeyCheck(*session).isEmpty())
        session->RecordKeyCheck();
    return result;
}

// A file store is changed through the administration facade under the running account's own
// log-on. On a shared store the row, its change-log entry and the database role are made here in
// one transaction.
qint64 CMStoreSetup::AddAdministrator(const QString& server, const QString& account, const QString& profile,
                                   const std::optional<CMStoreLocation>& adminUrl)
{
    const QString identity = account.trimmed();
    const bool storeAccount = identity.startsWith(SetupAccountPrefix, Qt::CaseInsensitive);
    // Surrounding spaces are refused rather than trimmed, since later lookups compare the identity
    // exactly. The bare prefix is refused because no login follows it.
    if (identity.isEmpty() || identity != account || (storeAccount && identity.size() == SetupAccountPrefix.size()))
        Fail(QStringLiteral("\"%1\" cannot be an administrator.").arg(account));
    const DirectoryStore store = FindStore(server);
    const bool resolves = !storeAccount && ::getpwnam(identity.toLocal8Bit().constData()) != nullptr;
    if (store.location.kind == CMStoreLocation::SQLite) {
        const auto m = FileStoreManager(server, adminUrl);
        auto s = m->Session();
        if (storeAccount) {
            QSqlQuery q = s->Exec(QStringLiteral("SELECT 1 FROM \"store_accounts\" WHERE \"LoginName\" = ?"), {identity.mid(SetupAccountPrefix.size())});
            if (!q.next())
                Fail(QStringLiteral("Server %1 has no store account %2; add it first with \"quadrel-store add-account %1 %3\".")
                         .arg(server, identity, identity.mid(SetupAccountPrefix.size())));
        } else if (!resolves) {
            Fail(QStringLiteral("There is no account %1 on this computer.").arg(identity));
        }
        const qint64 profileId = ProfileId(*s, profile, server);
        ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
        const qint64 id = admin.AddAdminUser(identity.toStdWString().c_str(), profileId);
        // The facade reports an identity it does not accept with a negative id, not only by
        // throwing.
        if (id < 0)
            Fail(QStringLiteral("\"%1\" cannot be an administrator.").arg(account));
        return id;
    }
    auto s = OpenForAdministration(server, store, adminUrl);
    const QString role = CMStoreSecurity::RoleOfIdentity(store.location.database, identity);
    if (role.isEmpty())
        Fail(QStringLiteral("\"%1\" cannot be an administrator of a PostgreSQL store (no database role can stand for it).").arg(account));
    // A store account's password belongs to its database role, so the role has to exist first;
    // creating it here would leave an account without a password.
    if (storeAccount && !CMStoreSecurity::RoleExists(*s, role))
        Fail(QStringLiteral("Server %1 has no store account %2; add it first with \"quadrel-store add-account %1 %3 --admin-url URL\".")
                 .arg(server, identity, identity.mid(SetupAccountPrefix.size())));
    // An account unknown on this computer is accepted when the server has a role for it, since
    // administrators may work from other computers. Its row then gets no SID.
    if (!storeAccount && !resolves && !CMStoreSecurity::RoleExists(*s, role))
        Fail(QStringLiteral("There is neither an account %1 on this computer nor a database role of that name.").arg(identity));
    CMTransactionScope scope(s);
    // Looked up inside the transaction, before the insert, so that an existing administrator gives
    // a clear message and no second row.
    if (AdministratorId(*s, identity) > 0)
        Fail(QStringLiteral("%1 is an administrator of %2 already.").arg(identity, server));
    const qint64 id = InsertAdministrator(*s, identity, ProfileId(*s, profile, server));
    CMZChangeLog::AppendAdded(*s, ZAdmin::CMAdminUserEntry::Definition(), AdministratorRows(s, id));
    // PostgreSQL includes role changes in the transaction, so there is neither an administrator
    // without a role nor a new role without its administrator.
    CMStoreSecurity::GrantAdministrator(*s, identity, QString());
    scope.Complete();
    return id;
}

// Removes the administrator's row and logs it; on a shared store the database role loses its
// access in the same transaction. The account must be spelled as it is stored.
void CMStoreSetup::RemoveAdministrator(const QString& server, const QString& account, const std::optional<CMStoreLocation>& adminUrl)
{
    const DirectoryStore store = FindStore(server);
    if (store.location.kind == CMStoreLocation::SQLite) {
        const auto m = FileStoreManager(server, adminUrl);
        ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
        // Read and removed in one transaction: the removal compares with this read.
        CMTransactionScope scope(m->Session());
        const int id = AdministratorId(*m->Session(), account);
        if (id < 0)
            Fail(QStringLiteral("%1 is not an administrator of %2.").arg(account, server));
        admin.DeleteAdminUser(id, admin.GetAdminUsersView().GetObjectByPrimaryKey(id).Values());
        scope.Complete();
        return;
    }
    auto s = OpenForAdministration(server, store, adminUrl);
    CMTransactionScope scope(s);
    const int id = AdministratorId(*s, account);
    if (id < 0)
        Fail(QStringLiteral("%1 is not an administrator of %2.").arg(account, server));
    // Read before the delete, because the change log needs the values of a row that is then gone.
    const auto gone = AdministratorRows(s, id);
    s->Exec(QStringLiteral("DELETE FROM \"admin_users\" WHERE \"AdminUserID\" = ?"), {id});
    CMZChangeLog::AppendRemoved(*s, ZAdmin::CMAdminUserEntry::Definition(), gone);
    CMStoreSecurity::RevokeAdministrator(*s, account);
    scope.Complete();
}

// On a shared store this creates the account as a database role and makes it an administrator, or
// sets a new password for one that exists. On a file store it only enters the account;
// AddAdministrator makes it an administrator in a second step.
void CMStoreSetup::AddStoreAccount(const QString& server, const QString& login, const QString& password, const QString& profile,
                                   const std::optional<CMStoreLocation>& adminUrl)
{
    // A colon separates the prefix from the login in the identity, and the database from the login
    // in the role's name, so a login may not contain one.
    if (login.trimmed().isEmpty() || login != login.trimmed() || login.contains(u':'))
        Fail(QStringLiteral("\"%1\" cannot be the name of a store account.").arg(login));
    if (password.isEmpty())
        Fail(QStringLiteral("A store account needs a password."));
    const DirectoryStore store = FindStore(server);
    if (store.location.kind == CMStoreLocation::SQLite) {
        AddStoreAccount(*FileStoreManager(server, adminUrl), login, password);
        return;
    }
    auto s = OpenForAdministration(server, store, adminUrl);
    const QString identity = SetupAccountPrefix + login;
    CMTransactionScope scope(s);
    // An account that is an administrator already keeps its row and its profile; the profile given
    // here counts only for a new one.
    if (AdministratorId(*s, identity) < 0) {
        const qint64 id = InsertAdministrator(*s, identity, ProfileId(*s, profile, server));
        CMZChangeLog::AppendAdded(*s, ZAdmin::CMAdminUserEntry::Definition(), AdministratorRows(s, id));
    }
    // Whether there was a password is judged by whether the role exists, so this has to come
    // before the grant that creates the role.
    LogStoreAccountPassword(*s, login, CMStoreSecurity::RoleExists(*s, CMStoreSecurity::RoleOfIdentity(store.location.database, identity)));
    CMStoreSecurity::GrantAdministrator(*s, identity, password);
    scope.Complete();
}

void CMStoreSetup::AddStoreAccount(CMLibManager& manager, const QString& login, const QString& password)
{
    // Checked here as well, since callers with a manager of their own do not pass through the
    // other overload.
    if (login.trimmed().isEmpty() || login != login.trimmed() || login.contains(u':'))
        Fail(QStringLiteral("\"%1\" cannot be the name of a store account.").arg(login));
    if (password.isEmpty())
        Fail(QStringLiteral("A store account needs a password."));
    auto s = manager.Session();
    if (s->Dialect() == CMStoreSchema::PostgreSQL)
        Fail(QStringLiteral("On a PostgreSQL store a store account is a database role: \"quadrel-store add-account\" with --admin-url makes it."));
    // The right is required before anything is hashed or written.
    s->RequireRole(CMRoleAdminProfiles);
    // Hashed before the transaction begins, so the store is not held while the hash is worked out.
    const QString hash = CMSecretBox::HashPassword(password);
    if (hash.isEmpty())
        Fail(QStringLiteral("The password could not be hashed."));
    CMTransactionScope scope(s);
    s->Exec(QStringLiteral("INSERT INTO \"store_accounts\" (\"LoginName\", \"PasswordHash\") VALUES (?, ?)"), {login, hash});
    // This path only inserts, so the entry is that of a first password.
    LogStoreAccountPassword(*s, login, false);
    scope.Complete();
}

// Returns -1 for an unknown name, where ProfileId throws, so the caller decides what a missing
// profile means.
qint64 CMStoreSetup::FindAdminProfile(CMLibManager& manager, const QString& name)
{
    QSqlQuery q = manager.Session()->Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"), {name});
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Works on the directory entry and the key file alone, without opening the store. The comparison
// with the store's record is made by ImportKey on the receiving console.
void CMStoreSetup::ExportKey(const QString& server, const QString& file)
{
    const DirectoryStore store = FindStore(server);
    const QByteArray key = CMSecretBox::LoadKey(store.entry.keyFile);
    if (key.isEmpty())
        Fail(QStringLiteral("This console has no key of server %1 to export.").arg(server));
    QString error;
    if (!CMSecretBox::WriteKeyFile(file, key, &error))
        Fail(error);
}

// Accepts a key only when its check value equals the one the store records, and checks this before
// writing anything. Returns the key file the console uses afterwards, which may be a new one.
QString CMStoreSetup::ImportKey(const QString& server, const QString& file)
{
    const DirectoryStore store = FindStore(server);
    // A folder or a pipe is refused before it is read. A path that does not exist passes this test
    // and fails below, where no key can be loaded from it.
    if (const QFileInfo info(file); info.exists() && !info.isFile())
        Fail(QStringLiteral("%1 is not a regular file; a key is imported only from a key file. Nothing was imported.").arg(file));
    const QByteArray key = CMSecretBox::LoadKey(file);
    if (key.isEmpty())
        Fail(QStringLiteral("%1 is not a key file of a store.").arg(file));
    QString recorded;
    // The manager is used for both kinds of store here: without an administrator's address it
    // simply logs on as the running account.
    recorded = FileStoreManager(server, std::nullopt)->Session()->RecordedKeyCheck();
    if (recorded.isEmpty())
        Fail(QStringLiteral("Server %1 records no key, so it cannot be told whether %2 is its key; nothing was imported.").arg(server, file));
    if (CMSecretBox::KeyCheckValue(key) != recorded)
        Fail(QStringLiteral("%1 is the key of another store, not of server %2; nothing was imported.").arg(file, server));
    QString target = store.entry.keyFile.isEmpty() ? DefaultKeyFile(server, store.location) : store.entry.keyFile;
    const QByteArray present = CMSecretBox::LoadKey(target);
    // The console holds this key already, so neither the file nor the entry is written.
    if (present == key)
        return target;
    // The new name takes the first eight of the UUID's 32 hex digits, for example
    // main-1a2b3c4d.key for the server "main".
    if (QFileInfo::exists(target)) {
        // The key this console had is not the store's; it is kept beside the new one, never overwritten.
        target = CMServerDirectory::DefaultStoreFolder() + u'/' + server + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                 QStringLiteral(".key");
    }
    QString error;
    if (!CMSecretBox::WriteKeyFile(target, key, &error))
        Fail(error);
    // An entry for every user is not changed from here. The key file has been written by then and
    // stays, and the message names it so that the administrator can enter it.
    if (store.entry.machineWide && store.entry.keyFile != target)
        Fail(QStringLiteral("The key was written to %1, but the entry of %2 is set up for every user of this computer; "
                            "its administrator enters the key file there.")
                 .arg(target, server));
    if (!CMServerDirectory::Put({server, store.entry.store, target, false}))
        Fail(QStringLiteral("The server directory cannot be written."));
    return target;
}

// Takes the server out of this console's directory and returns the files it deleted. The database
// of a PostgreSQL store is not touched, even with deleteFiles.
QStringList CMStoreSetup::Remove(const QString& server, bool deleteFiles)
{
    const auto entry = CMServerDirectory::Find(server);
    if (!entry)
        Fail(QStringLiteral("The server %1 is not in the server directory.").arg(server));
    if (entry->machineWide)
        Fail(QStringLiteral("The entry of %1 is set up for every user of this computer; only its administrator removes it.").arg(server));
    QStringList deleted;
    if (deleteFiles) {
        const auto where = CMStoreLocation::Parse(entry->store);
        // SQLite keeps its write-ahead log and shared memory beside the database under these
        // suffixes. Removing a file that is not there returns false, so the list names only what
        // was really deleted.
        if (where && where->kind == CMStoreLocation::SQLite)
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (QFile::remove(where->path + suffix))
                    deleted << where->path + suffix;
        if (!entry->keyFile.isEmpty() && QFile::remove(entry->keyFile))
            deleted << entry->keyFile;
    }
    // The entry goes last: if this fails, it still names the store, and the call can be repeated.
    if (!CMServerDirectory::Remove(server))
        Fail(QStringLiteral("The entry of %1 cannot be removed from the server directory.").arg(server));
    return deleted;
}

} // namespace ZConfigStore
