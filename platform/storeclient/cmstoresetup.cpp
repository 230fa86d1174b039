#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmroles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace ZConfigStore {
namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw CMException(QStringLiteral("InvalidOperationException"), message);
}

QString DefaultKeyFile(const QString& name, const CMStoreLocation& location)
{
    if (location.kind == CMStoreLocation::SQLite)
        return location.path + QStringLiteral(".key");
    return CMServerDirectory::DefaultStoreFolder() + u'/' + name + QStringLiteral(".key");
}

void FirstAdministrator(CMSession& s, const QString& serverName, CMStoreSetup::Result& result)
{
    QSqlQuery any = s.Exec(QStringLiteral("SELECT \"AdminUserID\", \"WindowsIdentitiy\" FROM \"admin_users\""));
    bool hasAdmins = false, isAdmin = false;
    const QString me = CMSession::CurrentAccountName();
    while (any.next()) {
        hasAdmins = true;
        isAdmin = isAdmin || any.value(1).toString() == me;
    }
    any.finish();
    if (isAdmin)
        return;
    if (hasAdmins)
        Fail(QStringLiteral("The store of %1 already has administrators, and %2 is not one of them; "
                            "one of them can add this account with \"quadrel-store add-admin\".")
                 .arg(serverName, me));
    int profile = -1;
    {
        QSqlQuery q = s.Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"),
                             {CMStoreSetup::FullProfileName});
        if (q.next())
            profile = q.value(0).toInt();
    }
    if (profile < 0) {
        QSqlQuery q = s.Exec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"Name\", \"DisplayName\", \"Description\", \"Hidden\") "
                                            "VALUES (?, ?, ?, 0) RETURNING \"AdminProfileID\""),
                             {CMStoreSetup::FullProfileName, CMStoreSetup::FullProfileName,
                              QStringLiteral("Every right of the administration console.")});
        q.next();
        profile = q.value(0).toInt();
    }
    s.Exec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = ?"), {profile});
    for (int role = CMRoleFirst; role <= CMRoleLast; ++role)
        s.Exec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (?, ?)"), {profile, role});
    s.Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\", \"SID\") VALUES (?, ?, ?)"),
           {profile, me, CMSession::CurrentAccountSid()});
    s.Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                          "VALUES ('Server', 'Defaults', 'AdminProfileID', ?) ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO NOTHING"),
           {QString::number(profile)});
    result.adminAdded = true;
}

void LocalSite(CMSession& s, const QString& serverName)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT 1 FROM \"connected_sites\" WHERE \"IsLocalSite\" = 1"));
    if (q.next())
        return;
    q.finish();
    s.Exec(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"IsLocalSite\", \"LinkType\") VALUES (?, ?, 1, 0)"),
           {QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), serverName});
}

} // namespace

const QString CMStoreSetup::FullProfileName = QStringLiteral("Full administration");

CMStoreSetup::Result CMStoreSetup::Create(const QString& name, const std::optional<CMStoreLocation>& location)
{
    if (!CMServerDirectory::IsValidName(name))
        Fail(QStringLiteral("\"%1\" cannot be a server name.").arg(name));
    const auto existing = CMServerDirectory::Find(name);
    CMStoreLocation where;
    if (location)
        where = *location;
    else if (existing && CMStoreLocation::Parse(existing->store))
        where = *CMStoreLocation::Parse(existing->store);
    else
        where = CMStoreLocation::ForSQLite(CMServerDirectory::DefaultStoreFolder() + u'/' + name + QStringLiteral(".db"));
    if (where.kind == CMStoreLocation::SQLite)
        where.path = QFileInfo(where.path).absoluteFilePath();
    if (existing && existing->store != where.ToString())
        Fail(QStringLiteral("The server %1 is already entered with another store (%2).").arg(name, existing->store));

    Result result;
    result.store = where.ToString();
    result.keyFile = existing && !existing->keyFile.isEmpty() ? existing->keyFile : DefaultKeyFile(name, where);

    const bool newFile = where.kind == CMStoreLocation::SQLite && !QFileInfo::exists(where.path);
    if (newFile) {
        // The store holds password hashes and sealed secrets: only its owner reads it.
        const QString folder = QFileInfo(where.path).absolutePath();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(where.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            Fail(QStringLiteral("The store file %1 cannot be created.").arg(where.path));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    auto session = CMSession::Open(where, result.keyFile, name, CMSession::Check::None);
    {
        QSqlDatabase db = session->Db();
        // A database that holds something else is not taken over.
        if (CMStoreSchema::Version(db) == 0 && !db.tables().isEmpty())
            Fail(QStringLiteral("The database for %1 already holds tables of something else; give an empty one.").arg(name));
        result.migrations = CMStoreSchema::Upgrade(db, session->Dialect(), CMSecretBox::LoadKey(session->KeyFile()));
        result.version = CMStoreSchema::Version(db);
    }
    if (!QFileInfo::exists(result.keyFile)) {
        QString error;
        if (!CMSecretBox::CreateKeyFile(result.keyFile, &error))
            Fail(error);
    } else if (CMSecretBox::LoadKey(result.keyFile).isEmpty()) {
        Fail(QStringLiteral("%1 is not a key file of a store.").arg(result.keyFile));
    }
    {
        CMTransactionScope scope(session);
        FirstAdministrator(*session, name, result);
        LocalSite(*session, name);
        scope.Complete();
    }
    session->Close();
    if (!existing && !CMServerDirectory::Put({name, result.store, result.keyFile, false}))
        Fail(QStringLiteral("The server directory cannot be written."));
    return result;
}

CMStoreSetup::Result CMStoreSetup::Upgrade(const QString& name)
{
    const auto entry = CMServerDirectory::Find(name);
    if (!entry)
        Fail(QStringLiteral("The server %1 is not in the server directory.").arg(name));
    const auto where = CMStoreLocation::Parse(entry->store);
    if (!where)
        Fail(QStringLiteral("The server directory entry of %1 does not name a store.").arg(name));
    if (where->kind == CMStoreLocation::SQLite && !QFileInfo::exists(where->path))
        Fail(QStringLiteral("The store of %1 is not there (%2).").arg(name, where->path));
    auto session = CMSession::Open(*where, entry->keyFile, name, CMSession::Check::None);
    Result result;
    result.store = entry->store;
    result.keyFile = entry->keyFile;
    QSqlDatabase db = session->Db();
    if (CMStoreSchema::Version(db) == 0)
        Fail(QStringLiteral("The database of %1 is not a store of this program.").arg(name));
    result.migrations = CMStoreSchema::Upgrade(db, session->Dialect(), CMSecretBox::LoadKey(session->KeyFile()));
    result.version = CMStoreSchema::Version(db);
    return result;
}

void CMStoreSetup::AddStoreAccount(CMLibManager& manager, const QString& login, const QString& password)
{
    if (login.trimmed().isEmpty() || login != login.trimmed() || login.contains(u':'))
        Fail(QStringLiteral("\"%1\" cannot be the name of a store account.").arg(login));
    if (password.isEmpty())
        Fail(QStringLiteral("A store account needs a password."));
    auto s = manager.Session();
    s->RequireRole(CMRoleAdminProfiles);
    const QString hash = CMSecretBox::HashPassword(password);
    if (hash.isEmpty())
        Fail(QStringLiteral("The password could not be hashed."));
    CMTransactionScope scope(s);
    s->Exec(QStringLiteral("INSERT INTO \"store_accounts\" (\"LoginName\", \"PasswordHash\") VALUES (?, ?)"), {login, hash});
    scope.Complete();
}

int CMStoreSetup::FindAdminProfile(CMLibManager& manager, const QString& name)
{
    QSqlQuery q = manager.Session()->Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"), {name});
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace ZConfigStore
