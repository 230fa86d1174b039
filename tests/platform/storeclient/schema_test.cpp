// Schema versions, upgrades and refusal of a newer store; secrets at rest and out of every trace.
#include "storefixture.h"
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmstoresecurity.h"
#include <functional>
#include <chrono>
#include <thread>

using namespace ZConfigStore;

namespace {

// Gives the store's schema as text, for comparing before and after a step. The session is opened
// with Check::None because the tests also describe a store whose version number has been pushed
// past the current one, which an ordinary log-on refuses.
QString Describe(const CMStoreLocation& where)
{
    auto s = CMSession::Open(where, QString(), QStringLiteral("describe"), CMSession::Check::None);
    QSqlDatabase db = s->Db();
    return CMStoreSchema::Describe(db, s->Dialect());
}

// Joins the raw bytes of the files under the folder, hidden ones and those in subfolders included,
// so one search covers them together. A file that does not open is skipped and adds nothing to the
// result.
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

using SchemaTest = StoreTest;
// Each test below runs once per backend. A test asks GetParam() which one it has, and either
// branches or skips itself where the behaviour belongs to one backend.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(SchemaTest, UpgradeTwiceLeavesTheSameSchema)
{
    CreateStore();
    const QString before = Describe(*m_location);
    // The description carries the version number as well, so the comparisons below would also
    // notice a changed version, not just changed tables.
    EXPECT_TRUE(before.contains(QStringLiteral("version %1").arg(CMStoreSchema::CurrentVersion())));
    const CMStoreSetup::Result again = CMStoreSetup::Upgrade(QStringLiteral("pbx1"));
    // The store was created at the current version, so the upgrade finds no step to run.
    EXPECT_EQ(again.migrations, 0);
    EXPECT_EQ(again.version, CMStoreSchema::CurrentVersion());
    EXPECT_EQ(Describe(*m_location), before);
    // Creating again over the same store changes nothing either.
    const CMStoreSetup::Result created = CMStoreSetup::Create(QStringLiteral("pbx1"), m_location);
    EXPECT_EQ(created.migrations, 0);
    // The administrator exists from the first creation; a second one must not be added beside it.
    EXPECT_FALSE(created.adminAdded);
    EXPECT_EQ(Describe(*m_location), before);
}

// Numbers are looked up as dialled (is a number unused?): on a store of many numbers the look-up
// goes over an index, not through every number.
TEST_P(SchemaTest, NumbersAreLookedUpAsDialledOverAnIndex)
{
    CreateStore();
    // The recursive query counts i from 1 to 20000, which gives the numbers 100001 to 120000; the
    // 100042 looked up below is the row with i = 42. The table has to be this large for a full
    // scan to cost clearly more than the index.
    RawExec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO \"internal_numbers\" (\"Number\") SELECT CAST(100000 + i AS TEXT) FROM n"));
    // The planner chooses by its statistics, so they are gathered after the bulk insert and before
    // the plan is asked for.
    RawExec(QStringLiteral("ANALYZE"));
    // The column is wrapped in the same quadrel_number_key call as the values sought. An index
    // over an expression serves a query just when the query uses that expression; comparing the
    // bare column would not match it.
    const QString lookUp = QStringLiteral(R"(SELECT "InternalNumberID" FROM "internal_numbers" WHERE quadrel_number_key("Number") IN (quadrel_number_key('100042'), quadrel_number_key('Desk')))");
    const auto session = RawSession();
    // SQLite's plain EXPLAIN lists virtual machine instructions; EXPLAIN QUERY PLAN is its form
    // that names the index used. PostgreSQL names it under EXPLAIN.
    QSqlQuery plan = session->Exec((GetParam() == Backend::PostgreSQL ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + lookUp);
    QStringList steps;
    // The text of a step is in the last column on both backends: PostgreSQL returns a single
    // column (index 0), SQLite returns four with the detail at index 3.
    while (plan.next())
        steps << plan.value(plan.record().count() - 1).toString();
    EXPECT_TRUE(steps.join(u'\n').contains(QLatin1String("internal_numbers_number_key"))) << steps.join(u'\n').toStdString();
}

TEST_P(SchemaTest, NewerStoreIsRefusedAndLeftAlone)
{
    CreateStore();
    // Simulates a store written by a later release by raising the recorded number by one; the
    // tables themselves stay as they are.
    RawExec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = %1").arg(CMStoreSchema::CurrentVersion() + 1));
    const QString before = Describe(*m_location);
    // Connect() stands outside the try block: the refusal is expected from the first facade call,
    // not from making the connection object.
    auto m = Connect();
    try {
        m->GetAdminFacade();
        FAIL() << "connected to a newer store";
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("SchemaVersionException"));
        EXPECT_TRUE(e.Message().contains(QLatin1String("newer"))) << e.Message().toStdString();
    }
    // The upgrade has to refuse as well, since it has no steps that lead back from a newer
    // version. The comparison after it shows that neither attempt wrote to the schema or reset the
    // number.
    EXPECT_THROW(CMStoreSetup::Upgrade(QStringLiteral("pbx1")), CMException);
    EXPECT_EQ(Describe(*m_location), before);
}

TEST_P(SchemaTest, OlderStoreAsksForAnUpgrade)
{
    CreateStore();
    // Version 0 lies below the current version, so the log-on must stop with the same exception
    // type as for a newer store instead of working on tables it does not know.
    RawExec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = 0"));
    auto m = Connect();
    try {
        m->GetAdminFacade();
        FAIL() << "connected to a store of an older schema";
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("SchemaVersionException"));
    }
}

TEST_P(SchemaTest, SecretsAreSealedAndNeverShown)
{
    const QString logOnPassword = QStringLiteral("Known-Test-Pass-4711");
    const QString smtpPassword = QStringLiteral("Smtp-Secret-0815");
    QStringList trace;
    // The sink is set before the store is created, so the trace of creation, log-ons and saving is
    // all gathered. The source's two strings are kept with the line, because a secret in any of
    // the three would count.
    CMZExternalTraceSource::SetSink([&](const QString& a, const QString& s, const QString& line) { trace << a + s + line; });
    CreateStore();
    AddAdministrator(QStringLiteral("frank"), logOnPassword, {38});
    {
        // The wrong password is the right one with an x added. If the error echoed what was typed,
        // the right password would be found inside it.
        auto wrong = Connect(QStringLiteral("pbx1"), QStringLiteral("frank"), logOnPassword + QStringLiteral("x"));
        try {
            wrong->GetAdminFacade();
        } catch (const CMException& e) {
            // The exception is put through the tracer on purpose, so that the search at the end
            // also covers how an exception is written to the trace.
            CMZExternalTraceSource::GetSource(L"Admin", L"CAccessCDS").TraceException(L"", e);
            EXPECT_FALSE(e.Message().contains(logOnPassword));
        }
    }
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("frank"), logOnPassword);
    ZAdmin::CMGlobalConfigEnum config = m->GetGlobalConfigEnum();
    ZAdmin::CMGlobalConfigEntry entry = config.GetCurrentObject();
    EXPECT_FALSE(entry.get_IsSMTPPasswordSet());
    entry.set_SMTPPasswordDecrypted(smtpPassword.toStdWString().c_str());
    entry.Update();
    // Asks for the configuration again instead of looking at the entry just edited, so the flag
    // shows what was saved.
    ZAdmin::CMGlobalConfigEntry reread = m->GetGlobalConfigEnum().GetCurrentObject();
    EXPECT_TRUE(reread.get_IsSMTPPasswordSet());
    // TypeNamePTR hands the caller a string that has to be given back through ReleaseString, which
    // is done once it has been traced.
    wchar_t* typeName = reread.TypeNamePTR();
    CMZExternalTraceSource::GetSource(L"Admin", L"CAccessCDS").Trace(L"entry", typeName);
    CMObject::ReleaseString(typeName);

    // At rest the secret opens only with the key file, which lies outside the store.
    const auto dirEntry = CMServerDirectory::Find(QStringLiteral("pbx1"));
    ASSERT_TRUE(dirEntry.has_value());
    const QString stored = StoreText();
    const QByteArray key = CMSecretBox::LoadKey(dirEntry->keyFile);
    ASSERT_FALSE(key.isEmpty());
    // Masks out the group and other bits for reading and writing and expects none of them set; the
    // owner's own bits are not looked at. A file with mode 0600 passes, one with 0640 fails.
    EXPECT_EQ(QFile::permissions(dirEntry->keyFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    bool opened = false;
    // Sealed values are told by their sb1: prefix. The store may hold several, so each is tried
    // with the key and the server name, and one that opens to the SMTP password is enough.
    for (const QString& line : stored.split(u'\n'))
        if (line.startsWith(QLatin1String("sb1:")))
            opened = opened || CMSecretBox::Decrypt(key, line, QStringLiteral("pbx1")) == smtpPassword;
    EXPECT_TRUE(opened);

    // Both secrets are searched for in three places: the text of the store, the collected trace,
    // and the bytes of the files under the test folder, where they are looked for as UTF-8.
    for (const QString& secret : {logOnPassword, smtpPassword}) {
        EXPECT_FALSE(stored.contains(secret));
        EXPECT_FALSE(trace.join(u'\n').contains(secret));
        EXPECT_FALSE(FolderBytes(m_dir.path()).contains(secret.toUtf8())) << "a file under the test folder holds " << secret.toStdString();
    }
}

TEST_P(SchemaTest, SecretNeedsTheKeyFile)
{
    CreateStore();
    // The key file goes after the store has been created, so the store itself is whole and just
    // the sealing of a secret can fail.
    QFile::remove(CMServerDirectory::Find(QStringLiteral("pbx1"))->keyFile);
    auto m = Connect();
    // Logging on and reading the configuration need to work without the key; these calls stand
    // outside the try block, so an exception here fails the test.
    ZAdmin::CMGlobalConfigEntry entry = m->GetGlobalConfigEnum().GetCurrentObject();
    try {
        entry.set_FTPPasswordDecrypted(L"ftp-pass");
        FAIL();
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("CryptographicException"));
        // The message has to name the command that brings the key back, with the server's name
        // filled in.
        EXPECT_TRUE(e.Message().contains(QLatin1String("key import pbx1"))) << e.Message().toStdString();
    }
    // The refused password must leave no mark on the entry, or a later save could claim a password
    // that was never sealed.
    EXPECT_FALSE(entry.get_IsFTPPasswordSet());
}

TEST_P(SchemaTest, DatabaseOfSomethingElseIsNotTakenOver)
{
    // The database holds one foreign table and nothing of the store, which is how a wrongly typed
    // database name would look to the set-up.
    RawExec(QStringLiteral("CREATE TABLE \"invoices\" (\"id\" INTEGER)"));
    EXPECT_THROW(CMStoreSetup::Create(QStringLiteral("pbx1"), m_location), CMException);
    // A refused creation must not leave a directory entry either, or pbx1 would afterwards point
    // at somebody else's database.
    EXPECT_FALSE(CMServerDirectory::Find(QStringLiteral("pbx1")).has_value());
    auto s = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
    // The exact list is compared, so a table of the store left behind by a half-done creation
    // would show as well as a lost invoices table.
    EXPECT_EQ(s->Db().tables(), QStringList{QStringLiteral("invoices")});
}

// A shared store of the schema before 64-bit keys, with its rules and rows: the upgrade keeps every
// id, turns every key, the columns that refer to one and their sequences 64-bit (the views,
// policies and triggers that name them made again), and the store's numbering goes on past 2^31.
TEST_P(SchemaTest, AnUpgradeToSixtyFourBitKeysKeepsEveryId)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite's keys are 64-bit already";
    {
        auto s = RawSession();
        QSqlDatabase db = s->Db();
        // The last argument is the version to stop at, so the store is built by the real steps up
        // to 22 and no further.
        CMStoreSchema::Upgrade(db, CMStoreSchema::PostgreSQL, QByteArray(), 22);
        // The policies are put on at the old version deliberately. PostgreSQL refuses to change
        // the type of a column that a view or policy names, so the upgrade has to take them off
        // and make them again. Ownership is taken first, as the policies are applied by the owner.
        CMStoreSecurity::BecomeOwner(*s);
        CMStoreSecurity::ApplyPolicies(*s);
        // The rows get fixed ids, so a renumbering would be seen afterwards. Profiles, users and
        // groups come before the rows that refer to them. Setting the change log's sequence to
        // 2147483000 gives its next row 2147483001, still below the 32-bit limit of 2147483647.
        for (const char* sql : {
                 R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (5, 'all'))",
                 R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") SELECT 5, r FROM generate_series(0, 56) r)",
                 R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'))",
                 R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (9, 'Hotline'))",
                 R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "GroupID", "UserID") VALUES (21, '500', 9, NULL), (22, '501', NULL, 700))",
                 R"(SELECT setval(pg_get_serial_sequence('"change_log"', 'ID'), 2147483000))",
                 R"(INSERT INTO "change_log" ("Kind", "ItemName") VALUES (1, 'User: Stefan'))",
             })
            s->Exec(QString::fromUtf8(sql));
        // Ties the database user of the store's location to profile 5, which holds roles 0 to 56,
        // so the console can log on at the end of the test.
        s->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (5, ?)"), {m_location->user});
    }
    // This store was not made through CMStoreSetup::Create, so its directory entry is written by
    // hand for the upgrade to find it by name.
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    // The count is the distance from 22, as each step raises the version by one.
    EXPECT_EQ(r.migrations, CMStoreSchema::CurrentVersion() - 22);
    EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());

    auto s = RawSession();
    // Returns the first column of the first row as text. The marker for no row keeps a missing row
    // apart from an empty value, which one of the checks below expects.
    const auto value = [&](const QString& sql) {
        QSqlQuery q = s->Exec(sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(value(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = 700)")), QStringLiteral("Stefan"));
    EXPECT_EQ(value(QStringLiteral(R"(SELECT string_agg("InternalNumberID" || ':' || COALESCE("GroupID", 0) || ':' || COALESCE("UserID", 0), ' ' ORDER BY 1) FROM "internal_numbers")")),
              QStringLiteral("21:9:0 22:0:700"));
    EXPECT_EQ(value(QStringLiteral(R"(SELECT "ID" FROM "change_log" WHERE "ItemName" = 'User: Stefan')")), QStringLiteral("2147483001"));
    // Every key and every column referring to one, with its sequence.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT COALESCE(string_agg(c.relname || '.' || a.attname, ' '), '') FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                  "WHERE c.relnamespace = current_schema()::regnamespace AND a.atttypid <> 'bigint'::regtype AND (a.attidentity <> '' "
                  "OR EXISTS (SELECT 1 FROM pg_constraint f JOIN pg_attribute k ON k.attrelid = f.confrelid AND k.attnum = f.confkey[1] "
                  "WHERE f.contype = 'f' AND f.conrelid = a.attrelid AND f.conkey[1] = a.attnum AND k.attidentity <> ''))")),
              QString());
    // A sequence has a data type of its own beside that of its column. One left at integer would
    // still stop at 2147483647 although the column could hold more.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pg_sequence WHERE seqtypid <> 'bigint'::regtype")), QStringLiteral("0"));
    // The log stood at 2147483001, so a thousand more rows end at 2147484001 and pass 2147483647
    // on the way. An insert that still ran into the 32-bit limit would fail here.
    s->Exec(QStringLiteral(R"(INSERT INTO "change_log" ("Kind", "ItemName") SELECT 1, 'later' FROM generate_series(1, 1000))"));
    EXPECT_EQ(value(QStringLiteral(R"(SELECT MAX("ID") FROM "change_log")")), QStringLiteral("2147484001"));
    // Audit returns its findings as a list; an empty one means the policies made again are the
    // ones it expects.
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
    EXPECT_EQ(value(QStringLiteral(R"(SELECT COUNT(*) FROM "user_admin_view1")")), QStringLiteral("1"));

    // The console logs on, reads and writes as before.
    auto m = Connect();
    // Role 17 lies in the range 0 to 56 given to profile 5, so this holds when the log-on finds
    // its administrator row and profile through the converted keys.
    EXPECT_TRUE(m->GetAdminFacade().HasRole(17));
    ZUsers::CMUserEnum users = m->GetUserEnum();
    users.ExecuteNameFilter(L"Stefan");
    auto found = users.get_PrimaryCollection();
    ASSERT_EQ(found.get_Count(), 1);
    ZUsers::CMUserEntry user = found.get_Item(0);
    // Reads the key as a 64-bit value through the console's own entry, not by SQL, to show that
    // the client copes with the wider column.
    EXPECT_EQ(user.GetValue(ZUsers::CMUserEntry::UserID).toLongLong(), 700);
    user.set_Comment(L"kept");
    users.Update();
    EXPECT_EQ(value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = 700)")), QStringLiteral("kept"));
}

// An upgrade that stops inside a step says so, and that the store stayed at the version before it.
TEST_P(SchemaTest, AnUpgradeCutOffInsideAStepSaysTheStoreStayedAtItsVersion)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the step that is made to fail is PostgreSQL's";
    auto s = RawSession();
    QSqlDatabase db = s->Db();
    CMStoreSchema::Upgrade(db, CMStoreSchema::PostgreSQL, QByteArray(), 22);
    // A view of another schema over the users' key: the key's type cannot change under it.
    s->Exec(QStringLiteral("CREATE SCHEMA elsewhere"));
    // The view lies outside the store's schema, so the step that makes the store's own views again
    // does not take it away, and PostgreSQL then refuses the type change.
    s->Exec(QStringLiteral("CREATE VIEW elsewhere.user_ids AS SELECT \"UserID\" FROM \"users\""));
    try {
        // Without a target version the upgrade goes on to the current one, so step 23 is the first
        // it tries.
        CMStoreSchema::Upgrade(db, CMStoreSchema::PostgreSQL);
        FAIL() << "the step went through";
    } catch (const CMException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("schema version 23 did not finish, so the store stayed at version 22"))) << e.Message().toStdString();
    }
    // PostgreSQL runs schema changes inside a transaction, so the changes step 23 had already made
    // are undone together with its version number.
    EXPECT_EQ(CMStoreSchema::Version(db), 22);
}

// A numbering at the highest key the console holds gives that key to one more record, which the
// console changes and removes as any other, and then refuses the next addition with its sentence.
TEST_P(SchemaTest, ANumberingAtTheHighestKeyRefusesTheNextAdditionInOneSentence)
{
    CreateStore();
    const bool pg = GetParam() == Backend::PostgreSQL;
    const qint64 top = CMStoreSchema::MaxKey;
    // Three tables are taken because the console adds administrators, users and phonebook entries
    // through different calls, and each has to turn the refusal into the same sentence.
    for (const auto& [table, key] : {std::pair{"admin_users", "AdminUserID"}, {"users", "UserID"}, {"phonebook_entries", "EntryID"}}) {
        // The numbering is set to one below the bound, so the next row gets exactly the highest
        // key and the one after it has none left.
        if (pg) {
            RawExec(QStringLiteral(R"(SELECT setval(pg_get_serial_sequence('"%1"', '%2'), %3))").arg(QLatin1String(table), QLatin1String(key)).arg(top - 1));
        } else {
            // SQLite gives a table its row in sqlite_sequence with the first insert, so an UPDATE
            // might find nothing to change. Deleting and inserting leaves exactly one row in
            // either case.
            RawExec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(QLatin1String(table)));
            RawExec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)").arg(QLatin1String(table)).arg(top - 1));
        }
    }
    auto m = Connect();
    // A file store's sentence names the file's owner, who can set the numbering back.
    const QString owner = pg ? QString() : QFileInfo(m_location->path).owner();
    // While a record holds the highest key, setting the numbering back alone frees nothing: the
    // sentence says to remove it first.
    const auto refused = [&](const char* table, const std::function<void()>& add, bool boundInUse = true) {
        try {
            add();
            ADD_FAILURE() << table << ": an addition past the highest key went through";
        } catch (const CMException& e) {
            // The whole sentence is compared, with the table, the file's owner and whether the
            // highest key is in use. The check after it makes sure that the advice to remove the
            // record appears just when boundInUse is set.
            EXPECT_EQ(e.Message().toStdString(), CMStoreSchema::NumberingUsedUpText(QLatin1String(table), owner, boundInUse).toStdString());
            EXPECT_EQ(e.Message().contains(QStringLiteral("Once the record numbered %1 is removed").arg(top)), boundInUse) << e.Message().toStdString();
        }
    };

    // An administrator.
    CMAdminFacade admin = m->GetAdminFacade();
    // The call returns the new row's key, so the last free key has been given out and the next
    // addition must fail.
    EXPECT_EQ(admin.AddAdminUser(L"quadrel:edge", 0), top);
    refused("admin_users", [&] { admin.AddAdminUser(L"quadrel:past", 0); });
    // The delete is handed the row's values as just read from the view, and 0 is its answer for
    // success. It shows that a record with the highest key can still be found by that key.
    EXPECT_EQ(admin.DeleteAdminUser(static_cast<int>(top), admin.GetAdminUsersView().GetObjectByPrimaryKey(static_cast<int>(top)).Values()), 0);

    // A user, saved with a secret and removed.
    ZUsers::CMUserEnum users = m->GetUserEnum();
    users.ExecuteNameFilter(L"Edge");
    auto found = users.get_PrimaryCollection();
    ZUsers::CMUserEntry user;
    user.SetDefaultValues();
    user.set_Name(L"Edge");
    found.Add(user);
    users.Update();
    // The entry added to the collection takes on the key that the store gave it during Update, so
    // the local variable can be asked for it.
    EXPECT_EQ(user.get_UserID(), top);
    // The failing addition uses an enumeration of its own. Its unsaved row therefore does not stay
    // in the collection of users, which is updated again below.
    refused("users", [&] {
        ZUsers::CMUserEnum more = m->GetUserEnum();
        more.ExecuteNameFilter(L"Past");
        ZUsers::CMUserEntry past;
        past.SetDefaultValues();
        past.set_Name(L"Past");
        more.get_PrimaryCollection().Add(past);
        more.Update();
    });
    // The user is read back before it is changed, so the edit and the secret are saved against the
    // stored row and its highest key, not against the entry still in memory.
    users.ExecuteNameFilter(L"Edge");
    found = users.get_PrimaryCollection();
    ASSERT_EQ(found.get_Count(), 1);
    user = found.get_Item(0);
    user.set_Comment(L"kept");
    user.set_SIPPasswordDecrypted(L"s3cret");
    users.Update();
    users.ExecuteNameFilter(L"Edge");
    found = users.get_PrimaryCollection();
    ASSERT_EQ(found.get_Count(), 1);
    EXPECT_TRUE(found.get_Item(0).get_IsSIPPasswordSet());
    found.RemoveAt(0);
    // RemoveAt takes the user out of the collection; the deletion reaches the store with this
    // Update, which the query after it confirms.
    users.Update();
    users.ExecuteNameFilter(L"Edge");
    EXPECT_EQ(users.get_PrimaryCollection().get_Count(), 0);
    // With the user gone the highest key is free, but the numbering still stands at the bound and
    // does not fall back by itself. The addition is refused as before, and the sentence must now
    // leave out the advice to remove a record, hence the false.
    refused("users", [&] {
        ZUsers::CMUserEntry past;
        past.SetDefaultValues();
        past.set_Name(L"Past");
        users.get_PrimaryCollection().Add(past);
        users.Update();
    }, false);

    // A phonebook entry.
    CMEditablePhonebookEnum e = m->GetEditablePhonebookEnum();
    e.ExecuteFilter();
    CMEditablePhonebookPrimaryCollection coll = e.get_PrimaryCollection();
    EXPECT_EQ(AddPhonebookEntry(coll, L"Edge", L"0301").get_EntryID(), top);
    // The entry with the highest key is still there, so the default for boundInUse applies and the
    // sentence has to mention it.
    refused("phonebook_entries", [&] { AddPhonebookEntry(coll, L"Past", L"0302"); });
    e.ExecuteFilter();
    coll = e.get_PrimaryCollection();
    // Exactly one entry is expected after reading again, which also shows that the refused one was
    // not stored.
    ASSERT_EQ(coll.get_Count(), 1);
    coll.RemoveAt(0);
    e.Update();
    e.ExecuteFilter();
    EXPECT_EQ(e.get_PrimaryCollection().get_Count(), 0);
}

// A store of schema 23 whose numbering an earlier build moved past the bound: the upgrade sets it
// back to the highest key in use, bounds it, and (shared store) makes the owner's functions take
// and give the tables' own keys.
TEST_P(SchemaTest, AnUpgradeFromSchema23BoundsTheNumberingAndTakesTheTablesOwnKeys)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    const qint64 top = CMStoreSchema::MaxKey;
    {
        auto s = EarlierStore(23);
        // PostgreSQL tells functions apart by their argument types and cannot replace one by
        // another with a different result type, so the bigint forms are dropped before the integer
        // ones are made. CASCADE also takes the policies that call them. The bodies return nothing
        // useful, as it is their signatures the upgrade has to deal with.
        if (pg) {
            // The functions as the earlier build made them.
            for (const char* sql : {
                     "DROP FUNCTION quadrel_admin_id() CASCADE",
                     "CREATE FUNCTION quadrel_admin_id() RETURNS integer LANGUAGE sql STABLE AS $$ SELECT NULL::integer $$",
                     "DROP FUNCTION quadrel_own_users() CASCADE",
                     "CREATE FUNCTION quadrel_own_users() RETURNS integer[] LANGUAGE sql STABLE AS $$ SELECT '{}'::integer[] $$",
                     "DROP FUNCTION quadrel_sealed(text, text, bigint)",
                     "CREATE FUNCTION quadrel_sealed(text, text, integer) RETURNS text LANGUAGE sql STABLE AS $$ SELECT NULL::text $$",
                     "DROP FUNCTION quadrel_lock_feature_profile(bigint)",
                     "CREATE FUNCTION quadrel_lock_feature_profile(integer) RETURNS void LANGUAGE sql AS $$ SELECT $$",
                 })
                s->Exec(QString::fromLatin1(sql));
        }
        // This makes 700 the highest key in use, the value the upgrade has to bring the numbering
        // back to.
        s->Exec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'))"));
        if (pg) {
            // Puts the numbering five past the bound, where the next user would get a key above
            // MaxKey.
            s->Exec(QStringLiteral(R"(SELECT setval(pg_get_serial_sequence('"users"', 'UserID'), %1))").arg(top + 5));
            s->Exec(QStringLiteral(R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (5, 'all'))"));
            s->Exec(QStringLiteral(R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") SELECT 5, r FROM generate_series(0, 56) r)"));
            s->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (5, ?)"), {m_location->user});
        } else {
            // An UPDATE is enough here: the insert of user 700 has already made SQLite keep a row
            // for the table.
            s->Exec(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'users'").arg(top + 5));
        }
    }
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    // The shared store needs the administrator's connection for its roles and policies; a file
    // store has none and passes no location.
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(QStringLiteral("pbx1"), pg ? m_adminLocation : std::nullopt);
    EXPECT_EQ(r.migrations, CMStoreSchema::CurrentVersion() - 23);
    EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());

    auto s = RawSession();
    const auto value = [&](const QString& sql) {
        QSqlQuery q = s->Exec(sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    };
    // The next user takes the number after the highest in use.
    s->Exec(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Next'))"));
    EXPECT_EQ(value(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Next')")), QStringLiteral("701"));
    if (!pg)
        return;
    // Names each function with its argument and result types. An integer form left beside its
    // bigint replacement would add a further entry to the list, so the comparison covers both the
    // new functions and the removal of the old.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT string_agg(p.oid::regprocedure::text || ' ' || pg_get_function_result(p.oid), ', ' ORDER BY 1) FROM pg_proc p "
                  "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname IN "
                  "('quadrel_admin_id', 'quadrel_own_users', 'quadrel_sealed', 'quadrel_lock_feature_profile')")).toStdString(),
              "quadrel_admin_id() bigint, quadrel_lock_feature_profile(bigint) void, quadrel_own_users() bigint[], "
              "quadrel_sealed(text,text,bigint) text");
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
    // Its numberings stop at the bound; the change log's goes on.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pg_sequence s JOIN pg_class c ON c.oid = s.seqrelid "
                                   "WHERE c.relnamespace = current_schema()::regnamespace AND s.seqmax <> %1 AND c.relname <> 'change_log_ID_seq'")
                        .arg(top)),
              QStringLiteral("0"));
    // The console logs on under the rules made again.
    auto m = Connect();
    EXPECT_TRUE(m->GetAdminFacade().HasRole(17));
}

// An upgrade stopped in its roles-and-policies step, or by a full disk, says what state the store is
// in and that a rerun of the upgrade completes it.
TEST_P(SchemaTest, AnUpgradeThatStopsSaysWhatStateTheStoreIsInAndWhatToDo)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    auto s = EarlierStore(23);
    QSqlDatabase db = s->Db();
    if (!pg) {
        // Holding the file to the number of pages it has now makes SQLite report a full disk as
        // soon as the upgrade needs another page, without filling a real one. Both statements are
        // finished so that neither stays open on the connection the upgrade uses.
        QSqlQuery pages = s->Exec(QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(pages.next());
        s->Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt())).finish();
        pages.finish();
        try {
            CMStoreSchema::Upgrade(db, s->Dialect());
            FAIL() << "the upgrade went through on a full disk";
        } catch (const CMUserDbException& e) {
            // The code is checked beside the text, because a caller can tell a full disk by it
            // without reading the sentence.
            EXPECT_EQ(e.get_ErrorCode(), CMErrDiskFull);
            EXPECT_EQ(e.Message().toStdString(),
                      "The upgrade of the store to schema version 24 did not finish, so the store stayed at version 23 and nothing of that "
                      "step was kept. The disk that holds the store is full. Free space on it and run \"quadrel-store upgrade\" again to "
                      "complete the upgrade.");
        }
        EXPECT_EQ(CMStoreSchema::Version(db), 23);
        // Lifts the limit on the same connection, where it was set, and the upgrade then runs from
        // 23 to the end, which shows that the failed attempt left nothing in its way.
        s->Exec(QStringLiteral("PRAGMA max_page_count = 1073741823")).finish();
        EXPECT_EQ(CMStoreSchema::Upgrade(db, s->Dialect()), CMStoreSchema::CurrentVersion() - 23);
        return;
    }
    // A function the set-up cannot make again stops its step.
    s->Exec(QStringLiteral("DROP FUNCTION quadrel_pin_hash_taken(text)"));
    // The function returns integer, and PostgreSQL does not let CREATE OR REPLACE change the
    // result type of an existing function.
    s->Exec(QStringLiteral("CREATE FUNCTION quadrel_pin_hash_taken(text) RETURNS integer LANGUAGE sql AS $$ SELECT 0 $$"));
    // The database handle is let go before the session that owns the connection, and both before
    // the upgrade, which opens connections of its own.
    db = QSqlDatabase();
    s.reset();
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    try {
        CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
        FAIL() << "the roles and policies were set up";
    } catch (const CMException& e) {
        // The schema steps are stored before the roles and policies are set up, so the message
        // already names the current version. Just the beginning is compared, since the cause
        // follows in the parentheses.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
            "The store of pbx1 has schema version %1, but setting up its database roles, rights and row security policies did not "
            "finish, so nothing of that step was kept. Run \"quadrel-store upgrade pbx1 --admin-url URL\" again to complete it. (")
                                               .arg(CMStoreSchema::CurrentVersion())))
            << e.Message().toStdString();
    }
    // Its console is not let in on the rules of the earlier set-up.
    try {
        Connect()->GetAdminFacade().HasRole(17);
        ADD_FAILURE() << "a store whose set-up did not finish took a log-on";
    } catch (const CMException& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  "The store of server pbx1 is not set up for this version of the console, or its last set-up did not finish: a database "
                  "administrator runs \"quadrel-store upgrade pbx1 --admin-url URL\" again to complete it.");
    }
    // Removes the obstacle, after which the set-up can make the function itself.
    RawExec(QStringLiteral("DROP FUNCTION quadrel_pin_hash_taken(text)"));
    const CMStoreSetup::Result again = CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    // The schema steps of the failed run were kept, so the rerun has no migration left and does
    // just the set-up.
    EXPECT_EQ(again.migrations, 0);
    auto after = RawSession();
    EXPECT_EQ(CMStoreSecurity::Audit(*after), QStringList());
    EXPECT_TRUE(CMStoreSecurity::IsSetUp(*after));
}

// A store that cannot be asked its version (a file that is no database, a server connection that is
// gone) is never taken for an empty one at version 0; an upgrade cut off where the store can no
// longer be reached says so.
TEST_P(SchemaTest, AStoreThatCannotBeAskedIsNeverAtVersionZero)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    const QString name = QStringLiteral("unreadable");
    {
        // The handle lives in this inner block because Qt expects no copy of a connection to be
        // left when removeDatabase is called after it.
        QSqlDatabase db;
        if (pg) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_adminLocation->host);
            db.setPort(m_adminLocation->port);
            db.setDatabaseName(m_location->database);
            db.setUserName(m_adminLocation->user);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery pid(db);
            ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
            // Another session ends this connection on the server. The client side is not told, so
            // the handle still counts as open and the loss comes up at the next query.
            RawSession()->Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0).toInt()});
        } else {
            QFile garbage(m_dir.path() + QStringLiteral("/garbage.db"));
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(8192, 'x'));
            garbage.close();
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(garbage.fileName());
            // SQLite does not read the file's content on opening, so this succeeds even for 8192
            // bytes of x; the error comes with the first query.
            ASSERT_TRUE(db.open());
        }
        try {
            // Version is called while the failure text is being put together. If it throws, as it
            // should, the failure is not recorded; if it returns a number, the number is reported.
            ADD_FAILURE() << "version " << CMStoreSchema::Version(db);
        } catch (const CMException& e) {
            EXPECT_EQ(e.Message().toStdString(), "The store could not be asked which schema version it has.");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!pg)
        return;
    // The upgrader's session ends and no new one is let in (a setting made from another database):
    // the version cannot be read back.
    auto watcher = RawSession();
    auto s = EarlierStore(23);
    QSqlQuery me = s->Exec(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(me.next());
    // The process number is fetched now, as the hook has to end this session from outside while
    // the upgrade is using it.
    const int backend = me.value(0).toInt();
    me.finish();
    QSqlDatabase gate = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gate"));
    gate.setHostName(m_adminLocation->host);
    gate.setPort(m_adminLocation->port);
    gate.setUserName(m_adminLocation->user);
    // PostgreSQL refuses to disallow connections to the database one is connected to, so the
    // switch is thrown from the postgres database.
    gate.setDatabaseName(QStringLiteral("postgres"));
    ASSERT_TRUE(gate.open()) << gate.lastError().text().toStdString();
    const auto letIn = [&](bool allow) {
        QSqlQuery q(gate);
        EXPECT_TRUE(q.exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(m_location->database, QLatin1String(allow ? "true" : "false"))))
            << q.lastError().text().toStdString();
    };
    // The hook is called before and after a statement; it acts on the call before. New connections
    // are shut out first and the session ended second, so that no reconnection can slip in
    // between. The exception then gives the upgrade the error of a lost connection.
    CMStoreSchema::SetStatementHook([&](const QString&, bool after) {
        if (after)
            return;
        letIn(false);
        watcher->Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
        throw CMException(QStringLiteral("SocketException"), QStringLiteral("The connection to the store was lost."));
    });
    QString message;
    try {
        QSqlDatabase db = s->Db();
        CMStoreSchema::Upgrade(db, s->Dialect());
    } catch (const CMException& e) {
        message = e.Message();
    }
    // The hook refers to local variables of this test and would act on later statements too, so it
    // is taken off as soon as the upgrade has returned.
    CMStoreSchema::SetStatementHook(nullptr);
    // The database is opened again before the checks, so that whatever comes after this test can
    // connect to it.
    letIn(true);
    gate.close();
    gate = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("gate"));
    EXPECT_TRUE(message.contains(QLatin1String("the store could not be asked again which version it is at"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("version 0"))) << message.toStdString();
    QSqlDatabase db = watcher->Db();
    // The connection was cut before the statement ran, so the store still stands at 23. The
    // watcher can say so although the upgrader could not.
    EXPECT_EQ(CMStoreSchema::Version(db), 23);
}

// The shared store's set-up step cut just before its COMMIT keeps nothing and says so; with its
// COMMIT through and the answer lost, the store is asked again on a new connection and the message
// says it was stored. Neither says both.
TEST_P(SchemaTest, ASetUpStepCutAtItsCommitSaysWhatTheStoreKept)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store has no set-up step";
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    // afterCommit chooses which of the hook's two calls around COMMIT cuts the connection; says
    // and setUp are the message and the state of the store expected from it.
    const struct {
        bool afterCommit;
        const char* says;
        bool setUp;
    } cuts[] = {
        {true, "was lost, but the store had stored that step: it is set up for schema version", true},
        {false, "did not finish, so nothing of that step was kept.", false},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.afterCommit ? "after" : "before");
        // Each round starts from a store that has the current schema but no set-up, so no
        // migration is left and the COMMIT met by the hook belongs to the set-up step. The session
        // is closed at once, as it is not needed.
        EarlierStore(CMStoreSchema::CurrentVersion()).reset();
        auto watcher = RawSession();
        CMStoreSchema::SetStatementHook([&](const QString& sql, bool after) {
            if (sql != QLatin1String("COMMIT") || after != c.afterCommit)
                return;
            // Ends the other sessions on this database but not the watcher's own, so the upgrader
            // has to make a new connection to find out what was stored.
            watcher->Exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND pid <> pg_backend_pid()"));
            // The text thrown here says the change may have been stored. The upgrade has to
            // replace that with a definite answer, which is why the phrase is searched for below.
            throw CMException(QStringLiteral("SocketException"), QStringLiteral("The connection to the store of server pbx1 was lost while the "
                                                                                "change was being stored; the change may have been stored; refresh to see."));
        });
        QString message;
        try {
            CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
        } catch (const CMException& e) {
            message = e.Message();
        }
        CMStoreSchema::SetStatementHook(nullptr);
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("may have been stored"))) << message.toStdString();
        // The two must differ. Cut after COMMIT, the phrase is absent and setUp is true; cut
        // before it, the phrase is present and setUp is false.
        EXPECT_NE(message.contains(QLatin1String("nothing of that step was kept")), c.setUp) << message.toStdString();
        auto after = RawSession();
        EXPECT_EQ(CMStoreSecurity::IsSetUp(*after), c.setUp);
    }
}

// A second upgrade reads nothing of the store's tables before the first upgrader's lock: while the
// first holds it, with the users' table taken for its set-up, the second waits for the lock, and the
// first can then take the internal numbers' table too (had the second read the numbers and their
// owners first, each would wait for the other).
TEST_P(SchemaTest, ASecondUpgradeWaitsForTheFirstBeforeItReadsTheStore)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store's upgrades wait for each other in the file's lock";
    CreateStore();
    auto first = RawSession();
    first->Begin();
    // Takes the same advisory lock as an upgrader and holds it until the transaction ends, so this
    // session stands in for a first upgrade that is still running.
    first->Exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(CMStoreSchema::UpgradeLock)).finish();
    // ACCESS EXCLUSIVE conflicts even with a plain SELECT, so the second upgrade would be held up
    // here if it read the users before asking for the advisory lock.
    first->Exec(QStringLiteral(R"(LOCK TABLE "users" IN ACCESS EXCLUSIVE MODE)")).finish();
    QString failed;
    // An exception leaving a thread would end the whole program, so it is caught inside and its
    // text kept. The text is read after join, when the thread no longer writes to it.
    std::thread second([&] {
        try {
            CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
        } catch (const CMException& e) {
            failed = e.Message();
        }
    });
    // Until the second waits for a lock of the first.
    auto watcher = RawSession();
    bool waits = false;
    // However long a busy machine takes the second to come to the lock.
    for (QDeadlineTimer deadline(60000); !waits && !deadline.hasExpired();) {
        // Asks for lock requests in this database that have not been granted, which is how the
        // second upgrade shows once it is held up by the first.
        QSqlQuery q = watcher->Exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                                   "WHERE NOT l.granted AND a.datname = current_database()"));
        waits = q.next() && q.value(0).toInt() > 0;
        if (!waits)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // An expectation and not an assertion: returning from here would destroy a thread that is
    // still running, which ends the program.
    EXPECT_TRUE(waits);
    std::string lockError;
    try {
        // If the second already held a lock on the internal numbers, this gives an error after
        // five seconds instead of a wait without end. LOCAL limits the setting to this
        // transaction.
        first->Exec(QStringLiteral("SET LOCAL lock_timeout = '5s'")).finish();
        first->Exec(QStringLiteral(R"(LOCK TABLE "internal_numbers" IN ACCESS EXCLUSIVE MODE)")).finish();
        first->Commit();
    } catch (const CMException& e) {
        lockError = e.Message().toStdString();
        // Ending the transaction releases the locks on this path too; otherwise the second would
        // go on waiting and the join below would not return.
        first->Rollback();
    }
    second.join();
    EXPECT_EQ(lockError, "");
    EXPECT_EQ(failed.toStdString(), "");
}

// Two upgrades of one shared store started at once: the second waits for the first, and both finish.
TEST_P(SchemaTest, TwoUpgradesOfASharedStoreAtOnceBothFinish)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store's upgrades wait for each other in the file's lock";
    CreateStore();
    // How the two threads interleave differs from run to run, so a few rounds give a clash more
    // chances to appear.
    for (int round = 0; round < 3; ++round) {
        QString failed[2];
        std::thread upgraders[2];
        // Each thread writes to its own slot of failed, so no lock is needed. The index is
        // captured by value because the loop goes on counting while the threads run.
        for (int i = 0; i < 2; ++i)
            upgraders[i] = std::thread([&, i] {
                try {
                    CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
                } catch (const CMException& e) {
                    failed[i] = e.Message();
                }
            });
        for (std::thread& t : upgraders)
            t.join();
        // Both slots are joined into one text, so an error of either upgrade is shown together
        // with the round it came from.
        EXPECT_EQ(failed[0].toStdString() + failed[1].toStdString(), "") << "round " << round;
    }
    auto s = RawSession();
    EXPECT_TRUE(CMStoreSecurity::IsSetUp(*s));
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
}
