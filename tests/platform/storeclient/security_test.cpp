// A shared PostgreSQL store: the server authenticates the administrators and holds their writes
// to the rights itself; the store's key is one for all its consoles.
#include "rolesqltest.h"
#include "../../fixtures/pgtestdatabase.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include <QSqlError>

using namespace ZConfigStore;

namespace {

// Checks that a store on PostgreSQL refuses the same writes whether they come through the library
// or from a plain SQL prompt. Tests give an administrator a few roles, then write either through a
// connected CMLibManager or as that administrator's own database role, and compare the outcome
// with what RawSession() finds in the tables. Some tests change rights, policies, keys or table
// owners behind the library's back, so the order of log-on, change and write is part of what they
// prove.
class SecurityTest : public RoleSqlTest {
protected:
    // An administrator's own connection, past the library: what a SQL prompt could do.
    QSqlError RawInsertUser(const QString& login, const QString& name)
    {
        // An error that is not valid means the server took the row. Callers also compare
        // nativeErrorCode(), because a failure for some other reason would look like a refusal
        // too.
        return Run(login, QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?)"), {name}).error;
    }
    // Statements one after the other on an administrator's own connection, in one transaction that
    // is rolled back; the first refusal.
    QSqlError RawTransactionAs(const QString& login, const QString& password, const QStringList& statements)
    {
        // Qt keeps connections in a process-wide table by name, so the name holds the login and is
        // given back at the end. NoAdministratorCanStopTheOthersWrites calls this once per case
        // for the same login and reuses the name each time.
        const QString connection = QStringLiteral("own-") + login;
        QSqlError error;
        {
            // The handle and its query live in this inner block so that both are destroyed before
            // removeDatabase(); Qt warns about a connection removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(m_location->host);
            db.setPort(m_location->port);
            db.setDatabaseName(m_location->database);
            // The server knows the administrator by a role derived from the database name and the
            // identity, for stella "quadrel:stella". Logging on as that role makes the server's
            // own rules decide, with no library check in between.
            db.setUserName(CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + login));
            db.setPassword(password);
            if (!db.open())
                return db.lastError();
            QSqlQuery q(db);
            // BEGIN goes in front, so one statement runs as two. The loop stops at the first error
            // because PostgreSQL rejects whatever follows in a failed transaction, and that later
            // error would replace the one the caller wants.
            for (const QString& sql : QStringList{QStringLiteral("BEGIN")} + statements) {
                if (!q.exec(sql)) {
                    error = q.lastError();
                    break;
                }
            }
            // Runs after success and failure alike, so an allowed UPDATE leaves no trace for the
            // next case. A session-level advisory lock would outlive the rollback; closing the
            // connection ends that too.
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return error;
    }
    // Adds a user the way a console does and lets exceptions out, so callers can expect
    // CMZSecurityException. The name also serves as the marker that Users() counts afterwards.
    void LibraryInsertUser(CMLibManager& m, const QString& name)
    {
        ZUsers::CMUserEnum users = m.GetUserEnum();
        users.Clear();
        ZUsers::CMUserEntry user;
        user.SetDefaultValues();
        user.set_Name(name.toStdWString().c_str());
        users.get_PrimaryCollection().Add(user);
        users.Update();
    }
    int Users(const QString& name)
    {
        // Counts through the raw session, so the administrator's own rights cannot hide a row. A
        // query without a result gives -1, which keeps a failed count apart from a true 0.
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT COUNT(*) FROM \"users\" WHERE \"Name\" = ?"), {name});
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// Only PostgreSQL is listed, since database roles, row policies and its error codes are what these
// tests look at.
INSTANTIATE_TEST_SUITE_P(Backends, SecurityTest, testing::Values(Backend::PostgreSQL), BackendName);

TEST_P(SecurityTest, WritesNeedTheirRightInTheLibraryAndOnTheServer)
{
    const CMZTableDef& users = ZUsers::CMUserEntry::Definition();
    // The role number is written into SQL further down and must be a real one; a negative value
    // stops the test here.
    ASSERT_GE(users.writeRole, 0);
    // The profile gets the view right, if the table has one, and nothing else. The refusals below
    // then come from the missing change right alone.
    std::vector<int> without;
    if (users.viewRole >= 0)
        without.push_back(users.viewRole);
    AddAdministrator(QStringLiteral("ulla"), QStringLiteral("pw-ulla"), without);
    {
        auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("ulla"), QStringLiteral("pw-ulla"));
        EXPECT_THROW(LibraryInsertUser(*m, QStringLiteral("by library")), CMZSecurityException);
    }
    const QSqlError refused = RawInsertUser(QStringLiteral("ulla"), QStringLiteral("by prompt"));
    // 42501 is PostgreSQL's insufficient_privilege, which it also reports when a row policy
    // rejects a new row. A constraint violation would carry another code and fail here.
    EXPECT_EQ(refused.nativeErrorCode(), QStringLiteral("42501")) << refused.text().toStdString();
    EXPECT_EQ(Users(QStringLiteral("by library")) + Users(QStringLiteral("by prompt")), 0);

    // With the change right both go through.
    RawExec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") SELECT \"AdminProfileID\", %1 "
                           "FROM \"admin_profiles\" WHERE \"Name\" = 'profile of ulla'")
                .arg(users.writeRole));
    {
        // A new log-on is needed, because a session goes on using the rights it read earlier. The
        // INSERT above finds the profile by its name; if that matched nothing, it would add no row
        // and this write would still be refused.
        auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("ulla"), QStringLiteral("pw-ulla"));
        EXPECT_NO_THROW(LibraryInsertUser(*m, QStringLiteral("by library")));
    }
    const QSqlError allowed = RawInsertUser(QStringLiteral("ulla"), QStringLiteral("by prompt"));
    EXPECT_FALSE(allowed.isValid()) << allowed.text().toStdString();
    // Exactly one row for each name also shows that the refused attempts left nothing behind.
    EXPECT_EQ(Users(QStringLiteral("by library")), 1);
    EXPECT_EQ(Users(QStringLiteral("by prompt")), 1);
}

TEST_P(SecurityTest, AUsersNumbersTakeTheUsersRightOnTheServer)
{
    // Fixed IDs let the cases name their rows: internal number 11 belongs to user 7, while 12
    // belongs to nobody.
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (7, 'Anna')"));
    RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (11, '201', 7)"));
    RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\") VALUES (12, '300')"));
    // uwe stands for the users' change right and is judged by the first flag of each case; nina
    // stands for the number mappings right and is judged by the second.
    AddAdministrator(QStringLiteral("uwe"), QStringLiteral("pw-uwe"), {0, 1});
    AddAdministrator(QStringLiteral("nina"), QStringLiteral("pw-nina"), {0, 6});
    // What decides is whether the number leads to a user. A public number on 11 reaches user 7 and
    // is open to both, one on 12 reaches nobody and is left to nina. Setting UserID to NULL would
    // leave 11 without a user, so uwe is refused there. That UPDATE must come after the case that
    // needs 11 to belong to user 7.
    struct Case {
        const char* sql;
        bool users;    // allowed with the users' change right
        bool numbers;  // allowed with the number mappings right
    } cases[] = {
        {"INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES ('202%1', 7)", true, true},
        {"INSERT INTO \"internal_numbers\" (\"Number\") VALUES ('301%1')", false, true},
        {"INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES ('+4930201%1', 11)", true, true},
        {"INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES ('+4930300%1', 12)", false, true},
        {"UPDATE \"internal_numbers\" SET \"UserID\" = NULL WHERE \"InternalNumberID\" = 11", false, true},
        // Who is logged on is the telephone server's to write.
        {"INSERT INTO \"user_current_devices\" (\"EntryID\", \"UserID\", \"DeviceType\") VALUES ('{%1}', 7, 3)", false, false},
    };
    for (const Case& c : cases) {
        // uwe is tried before nina in each case. With the UPDATE, nina's accepted write takes
        // number 11 away from user 7, and uwe has to be tested while it still belongs there.
        for (const auto& [login, allowed] : {std::pair{QStringLiteral("uwe"), c.users}, std::pair{QStringLiteral("nina"), c.numbers}}) {
            // Each administrator writes numbers of its own, so what one let through leaves the other's case alone.
            const QSqlError e = Run(login, QString::fromUtf8(c.sql).replace(QStringLiteral("%1"), login)).error;
            EXPECT_EQ(!e.isValid(), allowed) << login.toStdString() << ": " << c.sql << " " << e.text().toStdString();
            // Without the code check, a duplicate number or a mistyped column would pass as a
            // refusal.
            if (e.isValid()) {
                EXPECT_EQ(e.nativeErrorCode(), QStringLiteral("42501")) << e.text().toStdString();
            }
        }
    }
}

TEST_P(SecurityTest, ARefusalOnlyTheServerMakesReadsAsASecurityException)
{
    const int role = ZUsers::CMUserEntry::Definition().writeRole;
    AddAdministrator(QStringLiteral("vera"), QStringLiteral("pw-vera"), {role});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("vera"), QStringLiteral("pw-vera"));
    // The log-on happens on first use, not in Connect(), so this call must come before the DELETE.
    // Otherwise the session would read a profile without the right, the library would refuse by
    // itself and the server's answer would never be tested.
    m->GetAdminFacade();
    // The right goes while the console still believes it has it.
    RawExec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" IN "
                           "(SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'profile of vera')"));
    try {
        LibraryInsertUser(*m, QStringLiteral("late"));
        FAIL() << "the server let a write through without its right";
    } catch (const CMZSecurityException& e) {
        // The server's error has to arrive as the library's own exception type, with a message
        // that speaks of the missing right.
        EXPECT_TRUE(e.Message().contains(QLatin1String("right"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Users(QStringLiteral("late")), 0);
}

TEST_P(SecurityTest, RunningAccountWithoutADatabaseRoleIsRefused)
{
    // The directory entry names no role: the console logs on as the Linux account, which has none here.
    CMStoreLocation mine = *m_location;
    mine.user.clear();
    // Stored under a name of its own, so the pbx1 entry stays as the fixture made it.
    CMServerDirectory::Put({QStringLiteral("mine"), mine.ToString(), QString(), false});
    auto m = Connect(QStringLiteral("mine"));
    try {
        m->GetAdminFacade();
        FAIL() << "logged on without a database role";
    } catch (const CMZSecurityException& e) {
        // The message must name both the account that was tried and the directory entry, which are
        // the two things to correct.
        EXPECT_TRUE(e.Message().contains(CMSession::CurrentAccountName())) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("mine"))) << e.Message().toStdString();
    }
}

TEST_P(SecurityTest, EveryTableWithAWriteRoleHasItsPolicies)
{
    auto s = RawSession();
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
    // Each write rule of the catalog stands in the store as a policy.
    for (const CMZTableRule& rule : CMZTableCatalog::Rules()) {
        // string_agg over no rows gives NULL, which reads as an empty string. A table without
        // policies therefore passes only if its insert and remove rules are empty as well.
        QSqlQuery q = s->Exec(QStringLiteral("SELECT string_agg(policyname, ',') FROM pg_policies WHERE tablename = ?"), {rule.table});
        q.next();
        const QString policies = q.value(0).toString();
        // Comparing for equality checks both directions: a rule without its policy fails, and so
        // does a policy without a rule.
        EXPECT_EQ(policies.contains(QLatin1String("quadrel_insert")), !rule.insert.isEmpty()) << rule.table.toStdString();
        EXPECT_EQ(policies.contains(QLatin1String("quadrel_delete")), !rule.remove.isEmpty()) << rule.table.toStdString();
    }
    // A table with a write role that lost its policy is named.
    RawExec(QStringLiteral("DROP POLICY quadrel_insert ON \"users\""));
    const QStringList problems = CMStoreSecurity::Audit(*s);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("users"))) << problems[0].toStdString();
    // Making the policies anew is idempotent and covers it again.
    CMStoreSecurity::BecomeOwner(*s);
    // PostgreSQL lets only a table's owner create policies, so the session takes the owner's role
    // first. The second run meets policies that already exist, where a plain CREATE POLICY would
    // fail.
    CMStoreSecurity::ApplyPolicies(*s);
    CMStoreSecurity::ApplyPolicies(*s);
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
}

TEST_P(SecurityTest, AStoreOfAnEarlierBuildIsBroughtUnderTheRules)
{
    // An earlier build's store: the console's role owns the tables, nothing is enforced.
    const QString earlier = PgTestDatabase::Create();
    ASSERT_FALSE(earlier.isEmpty());
    // Drops the database even when an ASSERT leaves the test early. It is declared before the
    // sessions and so destroyed after them, which matters because PostgreSQL does not drop a
    // database that still has connections.
    struct Cleanup {
        QString db;
        ~Cleanup() { PgTestDatabase::Drop(db); }
    } cleanup{earlier};
    CMStoreLocation where = *m_location;
    where.database = earlier;
    {
        // The database is still empty, so the session opens with Check::None and the schema is
        // built on it. The tables then belong to the role in where.user, and no policies are
        // applied.
        auto s = CMSession::Open(where, QString(), QStringLiteral("old"), CMSession::Check::None);
        QSqlDatabase db = s->Db();
        CMStoreSchema::Upgrade(db, CMStoreSchema::PostgreSQL);
        s->Exec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"Name\") VALUES ('all')"));
        s->Exec(QStringLiteral("INSERT INTO \"admin_profile_roles\" SELECT \"AdminProfileID\", 17 FROM \"admin_profiles\""));
        // The first administrator is the database role itself, with the profile that holds role
        // 17. The second, olga, has no profile. The odd spelling of the identity column is its
        // real name in the schema.
        s->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") SELECT \"AdminProfileID\", ? "
                               "FROM \"admin_profiles\""),
                {where.user});
        s->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"WindowsIdentitiy\") VALUES ('quadrel:olga')"));
    }
    CMServerDirectory::Put({QStringLiteral("old"), where.ToString(), QString(), false});
    EXPECT_THROW(Connect(QStringLiteral("old"))->GetAdminFacade(), CMException);
    // Without the database administrator: it says what it needs and changes nothing.
    try {
        CMStoreSetup::Upgrade(QStringLiteral("old"));
        FAIL() << "upgraded without a database administrator";
    } catch (const CMException& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("--admin-url"))) << e.Message().toStdString();
    }
    {
        auto s = CMSession::Open(where, QString(), QStringLiteral("old"), CMSession::Check::None);
        // Looked up on a fresh session: the refused upgrade must not have left the store half set
        // up.
        EXPECT_FALSE(CMStoreSecurity::IsSetUp(*s));
    }
    // The same call with the database administrator's location goes through, and its notes must
    // mention olga's identity.
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(QStringLiteral("old"), PgTestDatabase::AdminOf(where));
    EXPECT_TRUE(r.notes.join(u' ').contains(QLatin1String("quadrel:olga"))) << r.notes.join(u' ').toStdString();
    auto m = Connect(QStringLiteral("old"));
    // Role 17 came from the rows inserted before the upgrade, so profiles and their roles survive
    // it.
    EXPECT_TRUE(m->GetAdminFacade().HasRole(17));
    auto s = CMSession::Open(PgTestDatabase::AdminOf(where), QString(), QStringLiteral("old"), CMSession::Check::None);
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
    QSqlQuery owner = s->Exec(QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'users'"));
    ASSERT_TRUE(owner.next());
    // Ownership has moved from the console's role to the owner role derived from the database
    // name. An owner could otherwise change the policies on its own tables.
    EXPECT_EQ(owner.value(0).toString(), CMStoreSecurity::OwnerRole(earlier));
}

// A second console whose key is not the store's sees that a secret is set, cannot read it and
// writes nothing over it; after importing the store's key it reads it.
TEST_P(SecurityTest, AConsoleWithAnotherKeyNeverOverwritesTheSecret)
{
    const QString smtpPassword = QStringLiteral("smtp-secret-20");
    {
        auto m = Connect();
        ZAdmin::CMGlobalConfigEntry entry = m->GetGlobalConfigEnum().GetCurrentObject();
        entry.set_SMTPPasswordDecrypted(smtpPassword.toStdWString().c_str());
        entry.Update();
    }
    // Reads the column past the library and so returns the sealed text, not the password.
    const auto stored = [&] {
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\""));
        return q.next() ? q.value(0).toString() : QString();
    };
    const QString sealed = stored();
    const auto entry = CMServerDirectory::Find(QStringLiteral("pbx1"));
    // Taken before Put() replaces the entry, because the import at the end needs the original
    // key's path.
    const QString storeKey = entry->keyFile;
    const QString otherKey = m_dir.path() + QStringLiteral("/other.key");
    QString error;
    ASSERT_TRUE(CMSecretBox::CreateKeyFile(otherKey, &error));
    // Same name and same store with another key file: from here on this process plays the second
    // console.
    CMServerDirectory::Put({QStringLiteral("pbx1"), entry->store, otherKey, false});
    {
        auto m = Connect();
        ZAdmin::CMGlobalConfigEntry config = m->GetGlobalConfigEnum().GetCurrentObject();
        EXPECT_TRUE(config.get_IsSMTPPasswordSet());
        EXPECT_EQ(m->Session()->StoreKeyState(), CMSession::KeyState::Other);
        EXPECT_THROW(m->Session()->OpenSecret(sealed), CMException);
        // Refused in the setter, before Update(), so no text sealed with the wrong key can reach
        // the row.
        EXPECT_THROW(config.set_SMTPPasswordDecrypted(L"typed here"), CMException);
        // An Apply without a new password writes the other fields only.
        config.set_ServerDescription(L"changed on the second console");
        config.Update();
    }
    // The row was written in between, yet the sealed text must be the same character for
    // character.
    EXPECT_EQ(stored(), sealed);
    try {
        // The store's name is passed along so that the error can spell out the import command for
        // that store.
        CMSecretBox::Decrypt(CMSecretBox::LoadKey(otherKey), sealed, QStringLiteral("pbx1"));
        FAIL() << "opened a secret with another key";
    } catch (const CMException& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("key import pbx1"))) << e.Message().toStdString();
    }
    // The store's key, imported: refused for a key of another store, taken for its own.
    EXPECT_THROW(CMStoreSetup::ImportKey(QStringLiteral("pbx1"), otherKey), CMException);
    // Returns the path of the imported key. The console's previous file must still load
    // afterwards, and the directory entry must point to the new path.
    const QString imported = CMStoreSetup::ImportKey(QStringLiteral("pbx1"), storeKey);
    EXPECT_TRUE(CMSecretBox::LoadKey(otherKey).size() > 0) << "the console's own key file was overwritten";
    EXPECT_EQ(CMServerDirectory::Find(QStringLiteral("pbx1"))->keyFile, imported);
    // Only a new connection picks up the changed entry; reading the first console's password
    // completes the round trip.
    auto m = Connect();
    EXPECT_EQ(m->Session()->OpenSecret(stored()), smtpPassword);
}

TEST_P(SecurityTest, NoAdministratorCanStopTheOthersWrites)
{
    AddAdministrator(QStringLiteral("stella"), QStringLiteral("pw-stella"), {0, CMRoleServerProperties});
    // The allowed UPDATE is the control: it shows that stella can log on and write, so the
    // refusals that follow are about the statements themselves.
    struct Case {
        const char* what;
        const char* sql;
        bool allowed;
    } cases[] = {
        {"the write the right is for", "UPDATE \"global_config\" SET \"ServerDescription\" = 'by stella'", true},
        // The console only updates this table: no lock on all of it.
        {"a lock on a whole table", "LOCK TABLE \"global_config\" IN EXCLUSIVE MODE", false},
        {"a session's advisory lock", "SELECT pg_advisory_lock(20805)", false},
        {"a transaction's advisory lock", "SELECT pg_advisory_xact_lock(20805)", false},
        {"the store's own lock of a feature profile's limit", "SELECT pg_advisory_xact_lock(20804, 1)", false},
        {"a large object", "SELECT lo_creat(-1)", false},
        {"a large object from bytes", "SELECT lo_from_bytea(0, 'x'::bytea)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own connection and transaction, so a lock granted by mistake cannot
        // block the next one. A failed log-on would also come back as an error, which the check
        // for 42501 tells apart.
        const QSqlError e = RawTransactionAs(QStringLiteral("stella"), QStringLiteral("pw-stella"), {QString::fromUtf8(c.sql)});
        EXPECT_EQ(!e.isValid(), c.allowed) << e.text().toStdString();
        if (e.isValid()) {
            EXPECT_EQ(e.nativeErrorCode(), QStringLiteral("42501")) << e.text().toStdString();
        }
    }
}

} // namespace
