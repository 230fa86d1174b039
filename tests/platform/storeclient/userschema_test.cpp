// The users' tables: PINs of an earlier store sealed by the upgrade (or the store left alone
// without the key file), uniqueness kept by the store itself (names without regard to case, also
// of profiles and locations, one owner per public number, duplicates of an earlier store kept),
// and a user's rows going with it.
#include "storefixture.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmstoresecurity.h"
#include <QSqlError>

using namespace ZConfigStore;

namespace {

// Extends the store fixture with sessions on a store held at an older schema version, into which a
// test can put rows that today's rules would refuse, and with a query for a single value.
class UserSchemaTest : public StoreTest {
protected:
    // A store of an earlier schema version, as an earlier release made it.
    std::shared_ptr<CMSession> OpenVersion(int version, const QString& keyFile)
    {
        // Opened with Check::None, as the store is only brought to the wanted version by the lines
        // that follow.
        auto s = CMSession::Open(*m_location, keyFile, QStringLiteral("pbx1"), CMSession::Check::None);
        QSqlDatabase db = s->Db();
        // The last argument is the version at which the upgrade stops. An empty key is enough
        // here, even for versions past 5 where PINs get sealed, because the new store has no user
        // and so no PIN yet.
        CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), version);
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns a session.
        EXPECT_EQ(CMStoreSchema::Version(db), version);
        return s;
    }
    std::shared_ptr<CMSession> OpenVersion4(const QString& keyFile) { return OpenVersion(4, keyFile); }
    // Returns the first column of the first row. Without a row it is an invalid QVariant, which
    // reads as null and as 0, so a missing row and a NULL column look the same to the caller.
    static QVariant Value(const std::shared_ptr<CMSession>& s, const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = s->Exec(sql, binds);
        const QVariant v = q.next() ? q.value(0) : QVariant();
        // Ends the read before returning, so that no open result is left on the session when the
        // test goes on to write or upgrade through the same connection.
        q.finish();
        return v;
    }
    // Gives the path only. A test that needs the key must first call CMSecretBox::CreateKeyFile on
    // it.
    QString KeyFile() const { return m_dir.filePath(QStringLiteral("pbx1.key")); }
};

INSTANTIATE_TEST_SUITE_P(Backends, UserSchemaTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// Runs the same upgrade twice on one store, first without a key and then with it. The order
// matters: the second run can seal the PIN only because the refused first one left version 4 and
// the plain column as they were.
TEST_P(UserSchemaTest, UpgradeSealsPlainPinsAndRefusesWithoutTheKey)
{
    QString error;
    ASSERT_TRUE(CMSecretBox::CreateKeyFile(KeyFile(), &error)) << error.toStdString();
    const QByteArray key = CMSecretBox::LoadKey(KeyFile());
    auto s = OpenVersion4(KeyFile());
    // Bernd has no PIN, which covers the user for whom there is nothing to seal.
    s->Exec(QStringLiteral(R"(INSERT INTO "users" ("Name", "PIN") VALUES ('Anna', '947113'), ('Bernd', NULL))"));
    const int anna = Value(s, QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna')")).toInt();
    // A row that refers to Anna, so that the later count can tell whether the upgrade dropped what
    // hangs on a user while it changed the users table.
    s->Exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('201', ?))"), {anna});
    // A QSqlDatabase is a handle, so db and the session work on the same connection, and the
    // upgrade runs on the one the rows were written through.
    QSqlDatabase db = s->Db();

    try {
        // The key is empty and no version is given, so this call aims past version 4 and has to
        // stop at the plain PIN.
        CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray());
        FAIL() << "upgraded plain PINs without the key file";
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("ConfigurationErrorsException"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("key file"))) << e.Message().toStdString();
    }
    // The refusal must come without a half-done step: the version still reads 4 and the PIN is
    // still there in plain text.
    EXPECT_EQ(CMStoreSchema::Version(db), 4);
    EXPECT_EQ(Value(s, QStringLiteral(R"(SELECT "PIN" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("947113"));

    // Up to the users' version: later versions are not this test's business.
    EXPECT_EQ(CMStoreSchema::Upgrade(db, s->Dialect(), key, 5), 1);
    EXPECT_EQ(CMStoreSchema::Version(db), 5);
    // Hashing the same PIN with the same key gives the same text again. That is what lets the test
    // compute the expected value, and what lets a unique PINHash column find two equal PINs.
    EXPECT_EQ(Value(s, QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              CMSecretBox::PinHash(key, QStringLiteral("947113")));
    // The sealed form can be opened again, given the key and the name "pbx1", which is also the
    // name the session was opened under.
    const QString sealed = Value(s, QStringLiteral(R"(SELECT "LanPhonePin" FROM "users" WHERE "UserID" = ?)"), {anna}).toString();
    EXPECT_EQ(CMSecretBox::Decrypt(key, sealed, QStringLiteral("pbx1")), QStringLiteral("947113"));
    // No PIN must stay NULL and not become the hash of an empty text. PINHash is unique, so two
    // users without a PIN would otherwise collide.
    EXPECT_TRUE(Value(s, QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "Name" = 'Bernd')")).isNull());
    // The users' rebuild keeps what refers to them.
    EXPECT_EQ(Value(s, QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" = ?)"), {anna}).toInt(), 1);
    s.reset();
    // Searches the text of the store and not just the users table, so a copy of the plain PIN left
    // behind in another place would show up as well.
    EXPECT_FALSE(StoreText().contains(QStringLiteral("947113")));
}

// Covers a key file that exists and loads but is not the one the store was sealed with. Two keys
// are made, the store records the check value of the second, and the upgrade is offered the first.
TEST_P(UserSchemaTest, UpgradeWithAnotherKeyThanTheStoresSealsNothing)
{
    QString error;
    ASSERT_TRUE(CMSecretBox::CreateKeyFile(KeyFile(), &error)) << error.toStdString();
    const QString otherKey = m_dir.filePath(QStringLiteral("other.key"));
    ASSERT_TRUE(CMSecretBox::CreateKeyFile(otherKey, &error)) << error.toStdString();
    auto s = OpenVersion4(KeyFile());
    s->Exec(QStringLiteral(R"(INSERT INTO "users" ("Name", "PIN") VALUES ('Anna', '947113'))"));
    // The store's secrets are sealed with the other console's key.
    s->Exec(QStringLiteral(R"(INSERT INTO "global_config_items" ("Section", "Subsection", "Name", "Value") VALUES ('Store', 'Key', 'Check', ?))"),
            {CMSecretBox::KeyCheckValue(CMSecretBox::LoadKey(otherKey))});
    s.reset();
    // CMStoreSetup::Upgrade is given a name alone, so the location and the key file have to come
    // from this directory entry. It names KeyFile(), while the store's check value was made from
    // other.key.
    ASSERT_TRUE(CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), KeyFile(), false}));
    EXPECT_THROW(CMStoreSetup::Upgrade(QStringLiteral("pbx1")), CMException);
    // Opened afresh and without a check, because the store is expected to be still at version 4
    // with its PIN unsealed.
    s = CMSession::Open(*m_location, KeyFile(), QStringLiteral("pbx1"), CMSession::Check::None);
    QSqlDatabase db = s->Db();
    EXPECT_EQ(CMStoreSchema::Version(db), 4);
    EXPECT_EQ(Value(s, QStringLiteral(R"(SELECT "PIN" FROM "users" WHERE "Name" = 'Anna')")).toString(), QStringLiteral("947113"));
}

// Writes pairs of users by raw SQL, past the library, so that a refusal can only come from the
// store. The Comment case is the counter-check: two equal values in a column without a rule are
// accepted.
TEST_P(UserSchemaTest, UniquenessLivesInTheStore)
{
    CreateStore();
    // The first value is stored, then the second is tried in the same column; accepted tells
    // whether the second may join it.
    struct Case {
        const char* column;
        const char* first;
        const char* second;
        bool accepted;
    } cases[] = {
        {"Name", "Anna", "Anna", false},
        {"Name", "Anna", "anna", false},
        {"SIPUserID", "Anna@Example.com", "anna@example.COM", false},
        {"AutoLoginPhone", "00:11:22", "00:11:22", false},
        {"ADOwnerSID", "S-1-22-1-1000", "S-1-22-1-1000", false},
        {"PINHash", "ab12", "ab12", false},
        {"Comment", "same", "same", true},
    };
    // Numbers the names of the users that are inserted to test another column. Each gets a fresh
    // one (u1 and u2 for SIPUserID, u3 and u4 for AutoLoginPhone), so the rule on names cannot be
    // what refuses the second row.
    int n = 0;
    for (const Case& c : cases) {
        // Empties the table so that a case meets only its own first row.
        RawExec(QStringLiteral(R"(DELETE FROM "users")"));
        // When Name is itself the column under test, no separate name is added, as the statement
        // would then list that column twice.
        const QString name = c.column == QStringLiteral("Name") ? QString() : QStringLiteral("\"Name\", ");
        // Filled in two rounds. This one sets the columns and leaves %3 and %4 for each row: for
        // PINHash it yields ("Name", "PINHash") VALUES (%3'%4'), and the first row then becomes
        // ('u7', 'ab12').
        const QString insert = QStringLiteral(R"(INSERT INTO "users" (%1"%2") VALUES (%3'%4'))")
                                   .arg(name, QLatin1String(c.column));
        RawExec(insert.arg(name.isEmpty() ? QString() : QStringLiteral("'u%1', ").arg(++n), QLatin1String(c.first)));
        bool accepted = true;
        try {
            RawExec(insert.arg(name.isEmpty() ? QString() : QStringLiteral("'u%1', ").arg(++n), QLatin1String(c.second)));
        } catch (const CMException&) {
            // Any CMException counts as a refusal here; the wording and the error code of
            // duplicates are checked in later tests.
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.column << " " << c.first << " / " << c.second;
    }
}

// Gives one user a row in each of eight dependent tables, deletes the user by raw SQL and expects
// those tables to be empty. With fixed IDs the rows can refer to each other without being read
// back first.
TEST_P(UserSchemaTest, AUsersRowsGoWithIt)
{
    CreateStore();
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (7, 'Anna'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (3, 'Hotline'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (11, '201', 7))"));
    // Number 12 belongs to the group and outlives the user. The substituted and intrusion rows
    // below point at it on purpose: they can then vanish only on account of user 7, not because
    // their number went.
    RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "GroupID") VALUES (12, '300', 3))"));
    const char* const rows[] = {
        R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (7, 'S-1-22-1-1000'))",
        R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType") VALUES ('{1}', 7, 3))",
        R"(INSERT INTO "substituted_numbers" ("UserID", "InternalNumberID") VALUES (7, 12))",
        R"(INSERT INTO "user_intrusion_numbers" ("UserID", "InternalNumberID") VALUES (7, 12))",
        R"(INSERT INTO "fax_forwardings" ("UserID", "Type", "Address") VALUES (7, 1, 'a@example.com'))",
        R"(INSERT INTO "user_client_config" ("UserID", "Data") VALUES (7, %1))",
        R"(INSERT INTO "fax_client_settings" ("UserID") VALUES (7))",
        R"(INSERT INTO "group_members" ("GroupID", "UserID") VALUES (3, 7))",
    };
    // The backends write a binary literal differently. The doubled backslash is C++ escaping, so
    // PostgreSQL sees '\x01'::bytea.
    const QString blob = GetParam() == Backend::PostgreSQL ? QStringLiteral("'\\x01'::bytea") : QStringLiteral("X'01'");
    // Uses replace and not arg, because only one of the statements holds a %1; replace passes the
    // others through untouched, where arg would warn of a missing marker.
    for (const char* row : rows)
        RawExec(QString::fromUtf8(row).replace(QStringLiteral("%1"), blob));
    RawExec(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = 7)"));
    const QString text = StoreText();
    for (const char* table : {"user_nt_accounts", "user_current_devices", "substituted_numbers", "user_intrusion_numbers",
                              "fax_forwardings", "user_client_config", "fax_client_settings", "group_members"}) {
        auto s = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
        QSqlQuery q = s->Exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << table;
    }
    // The group keeps its own number.
    EXPECT_TRUE(text.contains(QStringLiteral("300")));
}

// The same change is tried by two administrators who differ by role 1 alone. The viewer goes
// first, while the store still holds the plain "Anna", so a trace of a refused write could not be
// mistaken for the editor's.
TEST_P(UserSchemaTest, WritingAUserNeedsTheChangeRight)
{
    CreateStore();
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (7, 'Anna'))"));
    AddAdministrator(QStringLiteral("viewer"), QStringLiteral("view-pass-1"), {0});
    AddAdministrator(QStringLiteral("editor"), QStringLiteral("edit-pass-1"), {0, 1});
    // Changes the user's own row and adds a dependent account row in one Update, so both kinds of
    // write are tested under the same right. The login becomes part of the new name, which tells
    // afterwards whose write arrived.
    const auto rename = [&](const QString& login, const QString& password) {
        auto m = Connect(QStringLiteral("pbx1"), login, password);
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.AddUserToEnumByUserID(7);
        ZUsers::CMUserEntry anna = users.GetCurrentObject();
        // The temporary wide string lives until the end of this statement, so the pointer is valid
        // during the call. It must not be kept in a variable for later use.
        anna.set_Name((QStringLiteral("Anna ") + login).toStdWString().c_str());
        ZUsers::CMUserNTAccountEntry account;
        account.SetDefaultValues();
        // The account is added before its value is set, and the value still reaches the store in
        // the editor's run. The variable and the collection thus work on the same entry.
        anna.get_UserNTAccountEntryCollection().Add(account);
        account.set_NTAccount(L"S-1-22-1-1000");
        users.Update();
    };
    EXPECT_THROW(rename(QStringLiteral("viewer"), QStringLiteral("view-pass-1")), CMZSecurityException);
    // Neither the name nor the account may be found: a refused Update must not leave one of its
    // two writes behind.
    const QString before = StoreText();
    EXPECT_FALSE(before.contains(QStringLiteral("Anna viewer")));
    EXPECT_FALSE(before.contains(QStringLiteral("S-1-22-1-1000")));
    EXPECT_NO_THROW(rename(QStringLiteral("editor"), QStringLiteral("edit-pass-1")));
    const QString after = StoreText();
    EXPECT_TRUE(after.contains(QStringLiteral("Anna editor")));
    EXPECT_TRUE(after.contains(QStringLiteral("S-1-22-1-1000")));
}

// The same login writes a number in two ways. As part of its user it is allowed with role 1;
// through the enumeration of numbers it is refused, although the owner is the same user 7.
TEST_P(UserSchemaTest, AUsersNumbersGoWithItsChangeRight)
{
    CreateStore();
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (7, 'Anna'))"));
    AddAdministrator(QStringLiteral("editor"), QStringLiteral("edit-pass-1"), {0, 1});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("editor"), QStringLiteral("edit-pass-1"));
    ZUsers::CMUserEnum users = m->GetUserEnum();
    users.AddUserToEnumByUserID(7);
    ZUsers::CMInternalNumberEntry number;
    number.SetDefaultValues();
    // No UserID is set on this entry; it belongs to user 7 by being in that user's collection. The
    // loose entry further down has to name its owner itself.
    users.GetCurrentObject().get_InternalNumberEntryCollection().Add(number);
    number.set_Number(L"201");
    EXPECT_NO_THROW(users.Update()) << "with the user, role 1 writes its numbers";

    // On their own, numbers need the right to change number mappings.
    ZUsers::CMInternalNumberEnum numbers = m->GetInternalNumberEnum();
    numbers.Clear();
    ZUsers::CMInternalNumberEntry loose;
    loose.SetDefaultValues();
    numbers.get_PrimaryCollection().Add(loose);
    loose.set_Number(L"202");
    loose.set_UserID(7);
    EXPECT_THROW(numbers.Update(), CMZSecurityException);
    // The numbers themselves: the whole store's text may hold the digits elsewhere (a hash, a salt).
    const auto stored = [this](const char* number) {
        return Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = ?)"),
                     {QLatin1String(number)}).toInt();
    };
    EXPECT_EQ(stored("201"), 1);
    EXPECT_EQ(stored("202"), 0);
}

// Users Bob (1) and Carl (2), group Hotline (3); internal numbers 11 and 14 of Bob, 12 of Carl, 13 of
// the group, 15 of no one; public number 21 (+4930100) on 11.
void AddOwners(const std::function<void(const QString&)>& exec)
{
    // The order is needed: numbers refer to users and groups, and the public number refers to
    // number 11. Running the statements is left to the caller, so the same rows can go into a
    // current store or, over an open session, into one of an older version.
    for (const char* sql : {
             R"(INSERT INTO "users" ("UserID", "Name") VALUES (1, 'Bob'), (2, 'Carl'))",
             R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (3, 'Hotline'))",
             R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID", "GroupID")
                VALUES (11, '201', 1, NULL), (14, '204', 1, NULL), (12, '202', 2, NULL), (13, '300', NULL, 3), (15, '205', NULL, NULL))",
             R"(INSERT INTO "public_numbers" ("PublicNumberID", "InternalNumberID", "Number") VALUES (21, 11, '+4930100'))",
         })
        exec(QString::fromUtf8(sql));
}

// Each case is one statement against the AddOwners rows. Case is ignored in names but a blank is
// not, so 'BOB ' is accepted beside 'Bob'. A public number may repeat within one owner (11 and 14
// are both Bob's) or on a number without an owner, but not across owners.
TEST_P(UserSchemaTest, FoldedNamesAndOnePublicNumberOwnerAreKeptByTheStore)
{
    CreateStore();
    AddOwners([this](const QString& sql) { RawExec(sql); });
    struct Case {
        // Run first in the same transaction when a case needs one more row than AddOwners gives.
        // It is executed outside the try block, so a failing setup ends the test and does not pass
        // for a refusal.
        const char* setup;
        const char* statement;
        // Changes of owner are judged by the other rows with the same public number. Giving 11 to
        // Carl is accepted, as +4930100 is on 11 alone and moves with it; giving him 14 is refused
        // when +4930100 is also on 14, as 11 keeps it with Bob.
        bool accepted;
    } cases[] = {
        {nullptr, R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'bob'))", false},
        {nullptr, R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'BOB '))", true},
        {nullptr, R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'Dora'), (6, 'DORA'))", false},
        {nullptr, R"(UPDATE "users" SET "Name" = 'CARL' WHERE "UserID" = 1)", false},
        {nullptr, R"(UPDATE "users" SET "Name" = 'BOB' WHERE "UserID" = 1)", true},
        {nullptr, R"(UPDATE "users" SET "Comment" = 'x' WHERE "UserID" = 1)", true},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (12, '+4930100'))", false},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, '+4930100'))", false},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (14, '+4930100'))", true},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (15, '+4930100'))", true},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (NULL, '+4930100'))", true},
        {nullptr, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (12, '+4930101'))", true},
        {nullptr, R"(UPDATE "public_numbers" SET "InternalNumberID" = 12 WHERE "PublicNumberID" = 21)", true},
        {R"(INSERT INTO "public_numbers" ("PublicNumberID", "InternalNumberID", "Number") VALUES (22, 12, '+4930102'))",
         R"(UPDATE "public_numbers" SET "Number" = '+4930100' WHERE "PublicNumberID" = 22)", false},
        {R"(INSERT INTO "public_numbers" ("PublicNumberID", "InternalNumberID", "Number") VALUES (22, 15, '+4930100'))",
         R"(UPDATE "internal_numbers" SET "GroupID" = 3 WHERE "InternalNumberID" = 15)", false},
        {R"(INSERT INTO "public_numbers" ("PublicNumberID", "InternalNumberID", "Number") VALUES (22, 14, '+4930100'))",
         R"(UPDATE "internal_numbers" SET "UserID" = 2 WHERE "InternalNumberID" = 14)", false},
        {nullptr, R"(UPDATE "internal_numbers" SET "UserID" = 2 WHERE "InternalNumberID" = 11)", true},
    };
    auto s = RawSession();
    for (const Case& c : cases) {
        // Each case runs in a transaction that is rolled back, so it starts from the AddOwners
        // rows again. On PostgreSQL the rollback is also what makes the session usable after a
        // refused statement.
        s->Begin();
        if (c.setup)
            s->Exec(QString::fromUtf8(c.setup)).finish();
        bool accepted = true;
        try {
            s->Exec(QString::fromUtf8(c.statement)).finish();
        } catch (const CMUserDbException& e) {
            accepted = false;
            EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << c.statement;
            // One wording belongs to names and the other to public numbers. Either is accepted
            // here, since the table of cases does not record which rule should answer.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("without regard to case")) ||
                        e.Message().contains(QStringLiteral("belongs to another user or group")))
                << e.Message().toStdString();
        }
        s->Rollback();
        EXPECT_EQ(accepted, c.accepted) << c.statement;
    }
}

// Builds duplicates in a store of version 14, upgrades it, and then checks both sides of the rule:
// rows that were already double can be saved as they are, and another one cannot be added.
TEST_P(UserSchemaTest, AnUpgradeKeepsDuplicatesAndRefusesNewOnes)
{
    // No key file is needed, since none of the users inserted here has a PIN to seal.
    auto s = OpenVersion(14, QString());
    const auto exec = [&s](const QString& sql) { s->Exec(sql).finish(); };
    AddOwners(exec);
    // What an earlier store could hold: a name twice in other case, a public number with two owners.
    exec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (4, 'BOB'))"));
    // Puts the number of row 21, which is on Bob's 11, on Carl's 12 as well.
    exec(QStringLiteral(R"(INSERT INTO "public_numbers" ("PublicNumberID", "InternalNumberID", "Number") VALUES (22, 12, '+4930100'))"));
    // Lets go of the old session before the set-up opens and upgrades the same store.
    s.reset();
    // The set-up tool's upgrade of the existing store.
    CreateStore();
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT MAX("version") FROM "store_schema")")).toInt(), CMStoreSchema::CurrentVersion());
    AddAdministrator(QStringLiteral("editor"), QStringLiteral("edit-pass-1"), {0, 1});

    // Both keep loading and saving through the library.
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("editor"), QStringLiteral("edit-pass-1"));
    ZUsers::CMUserEnum users = m->GetUserEnum();
    // Finds 'Bob' (1) and 'BOB' (4), the pair that differs in case alone.
    users.ExecuteFoldedNameFilter(L"bob");
    ASSERT_EQ(users.Count(), 2);
    for (BOOL more = users.MoveFirst(); more; more = users.MoveNext()) {
        ZUsers::CMUserEntry user = users.GetCurrentObject();
        // Marks both rows, so that the count of 'kept' below proves that each was written and not
        // just loaded.
        user.set_Comment(L"kept");
        // Sets each name to exactly what it already is. The name is thus assigned again although
        // another row folds to the same text, and this must not be taken for a new duplicate.
        user.set_Name(user.get_UserID() == 1 ? L"Bob" : L"BOB");
    }
    EXPECT_NO_THROW(users.Update());
    users.AddUserToEnumByUserID(2);
    // Carl has one internal number, 12, so item 0 is the one that carries the doubled +4930100.
    ZUsers::CMInternalNumberEntry carls = users.GetCurrentObject().get_InternalNumberEntryCollection().get_Item(0);
    ASSERT_EQ(carls.get_PublicNumberEntryCollection().get_Count(), 1);
    carls.get_PublicNumberEntryCollection().get_Item(0).set_Hide(TRUE);
    EXPECT_NO_THROW(users.Update()) << "a public number of two owners saves unchanged";
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Comment" = 'kept')")).toInt(), 2);
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT "Hide" FROM "public_numbers" WHERE "PublicNumberID" = 22)")).toInt(), 1);

    // New duplicates are refused.
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'bOb'))")), CMUserDbException);
    // Carl's own name is unique so far, so renaming him to 'bob' would make a new duplicate,
    // unlike saving a row that already was one.
    EXPECT_THROW(RawExec(QStringLiteral(R"(UPDATE "users" SET "Name" = 'bob' WHERE "UserID" = 2)")), CMUserDbException);
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, '+4930100'))")),
                 CMUserDbException);
}

// An internal number belongs to one user or group, compared without regard to case: the store refuses
// a second owner whoever writes, naming the number and its owner where the writer may read it (SQLite's triggers
// have one fixed text; the library names both before it writes, on either store).
TEST_P(UserSchemaTest, AnInternalNumberHasOneOwner)
{
    // Compares the store's refusals with exact sentences on both backends, then the library's, and
    // on PostgreSQL also what administrators with fewer rights get to read.
    CreateStore();
    AddOwners([this](const QString& sql) { RawExec(sql); });
    // A number made of letters, needed to test that case is ignored: 'DESK' for Bob must meet
    // Carl's 'Desk', while row 16 may change its own number to 'DESK'.
    RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (16, 'Desk', 2))"));
    const bool pg = GetParam() == Backend::PostgreSQL;
    // Two of the cases are easy to misread. The insert of '207' for two users is a single
    // statement, refused because its second row meets its first, hence the owner "Bob". Handing
    // number 12 to user 1 is accepted, since no other row holds 202.
    const struct {
        const char* statement;
        const char* refusal;   // on PostgreSQL; empty: accepted
    } cases[] = {
        {R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('202', 1))", "The internal number 202 already belongs to the user \"Carl\"."},
        {R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('300', 2))", "The internal number 300 already belongs to the group \"Hotline\"."},
        {R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('205', 3))",
         "The internal number 205 already belongs to a number mapping without a user."},
        {R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('DESK', 1))", "The internal number DESK already belongs to the user \"Carl\"."},
        {R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('207', 1), ('207', 2))",
         "The internal number 207 already belongs to the user \"Bob\"."},
        {R"(UPDATE "internal_numbers" SET "Number" = '202' WHERE "InternalNumberID" = 11)", "The internal number 202 already belongs to the user \"Carl\"."},
        {R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('206', 1))", ""},
        {R"(UPDATE "internal_numbers" SET "Number" = 'DESK' WHERE "InternalNumberID" = 16)", ""},
        {R"(UPDATE "internal_numbers" SET "UserID" = 1, "Hide" = 1 WHERE "InternalNumberID" = 12)", ""},
    };
    auto s = RawSession();
    for (const auto& c : cases) {
        s->Begin();
        // Stays empty when the statement is accepted, so one comparison covers both outcomes.
        QString refusal;
        try {
            s->Exec(QString::fromUtf8(c.statement)).finish();
        } catch (const CMUserDbException& e) {
            EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << c.statement;
            refusal = e.Message();
        }
        s->Rollback();
        const QString expected = QString::fromUtf8(c.refusal);
        // An accepted statement expects an empty text on either backend. A refused one expects the
        // sentence from the table on PostgreSQL and the fixed text on SQLite.
        EXPECT_EQ(refusal, pg || expected.isEmpty() ? expected : QStringLiteral("Another user or group already has this internal number."))
            << c.statement;
    }
    s.reset();

    // The library names the owner on both stores, before it writes.
    AddAdministrator(QStringLiteral("editor"), QStringLiteral("edit-pass-1"), {0, 1, 3, 5, 6});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("editor"), QStringLiteral("edit-pass-1"));
    ZUsers::CMInternalNumberEnum numbers = m->GetInternalNumberEnum();
    ZUsers::CMInternalNumberEntry entry;
    entry.SetDefaultValues();
    entry.set_Number(L"300");
    entry.set_UserID(1);
    numbers.get_PrimaryCollection().Add(entry);
    // The message has to be read, so this is a try block and not EXPECT_THROW. The expected
    // sentence does not depend on the backend, which shows that it comes from the library and not
    // from a trigger.
    try {
        numbers.Update();
        ADD_FAILURE() << "a second owner of 300 was stored";
    } catch (const CMUserDbException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The internal number 300 already belongs to the group \"Hotline\"."));
    }
    // The one row is the group's own; the refused entry was not stored beside it.
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '300')")).toInt(), 1);
    if (!pg)
        return;

    // Raw SQL of a writer of numbers: the store names an owner only to a writer who may read it (every
    // administrator reads the groups).
    const struct {
        const char* login;
        // Role 0 makes the difference. With {5, 6} the owner of 202 is only "another user", with
        // {0, 5, 6} it is "Carl". The group is named to the holder of {5, 6} as well.
        std::vector<int> rights;
        const char* statement;
        const char* refusal;
    } writers[] = {
        {"numbers", {5, 6}, R"(INSERT INTO "internal_numbers" ("Number") VALUES ('202'))", "The internal number 202 already belongs to another user."},
        {"numbers", {5, 6}, R"(UPDATE "internal_numbers" SET "Number" = 'desk' WHERE "InternalNumberID" = 15)",
         "The internal number desk already belongs to another user."},
        {"numbers", {5, 6}, R"(INSERT INTO "internal_numbers" ("Number") VALUES ('300'))", "The internal number 300 already belongs to the group \"Hotline\"."},
        {"userviewer", {0, 5, 6}, R"(INSERT INTO "internal_numbers" ("Number") VALUES ('202'))", "The internal number 202 already belongs to the user \"Carl\"."},
    };
    for (const auto& w : writers) {
        const QString login = QString::fromUtf8(w.login), password = QStringLiteral("pw-") + login;
        // The login is also the name of its Qt connection, so this creates the administrator and
        // the connection the first time a login appears and reuses them after that. The rights are
        // taken from that first row, so rows with the same login must list the same rights.
        if (!QSqlDatabase::contains(login)) {
            AddAdministrator(login, password, w.rights);
            // Connects through Qt directly and not through the library, so that the statement runs
            // under the administrator's own database role and the server's answer is read without
            // translation.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), login);
            db.setHostName(m_location->host);
            db.setPort(m_location->port);
            db.setDatabaseName(m_location->database);
            db.setUserName(CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + login));
            db.setPassword(password);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        }
        QSqlDatabase db = QSqlDatabase::database(login);
        // The statement is expected to fail. The transaction and its rollback make sure that one
        // which does get through leaves no number behind for the next case.
        db.transaction();
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(QString::fromUtf8(w.statement))) << w.login << ": " << w.statement;
        // Cuts the server's answer down to its sentence: "ERROR:  The internal number 300 ..."
        // followed by further lines becomes "The internal number 300 ...".
        const QString text = q.lastError().databaseText().section(u'\n', 0, 0).remove(QStringLiteral("ERROR:")).trimmed();
        EXPECT_EQ(text.toStdString(), w.refusal) << w.login << ": " << w.statement;
        q.finish();
        db.rollback();
    }
    // Qt wants no QSqlDatabase object or query in use when a connection is removed. Those of the
    // loop above went out of scope with its body, which is why this is a loop of its own. The
    // contains check skips a login that was already removed.
    for (const auto& w : writers) {
        if (QSqlDatabase::contains(QString::fromUtf8(w.login))) {
            QSqlDatabase::database(QString::fromUtf8(w.login)).close();
            QSqlDatabase::removeDatabase(QString::fromUtf8(w.login));
        }
    }
}

// Two transactions at once, each past its own check before the other stored: the later is refused
// whatever snapshot it reads, and the number (name) is stored once, or has one owner. (SQLite writes
// one transaction at a time.)
TEST_P(UserSchemaTest, TwoTransactionsAtOnceStoreANumberOnce)
{
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "SQLite writes one transaction at a time";
    // One thread plays both transactions in a fixed order, so the overlap does not depend on
    // timing: both begin and read, the first writes and commits, and only then does the second
    // write.
    CreateStore();
    AddOwners([this](const QString& sql) { RawExec(sql); });
    const struct {
        const char* what;
        const char* first;
        const char* second;
        // For the number that changes owner this counts distinct users and not rows: +4930100 is
        // on 11 and 14 after the first transaction, and both must still be Bob's.
        const char* counted;   // 1 once both are done
        // Puts the store back for the next isolation level. It may hold several statements parted
        // by semicolons, which are run one at a time, so no text inside them may contain a
        // semicolon.
        const char* undo;
    } cases[] = {
        {"an internal number", R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('500', 1))",
         R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('500', 2))",
         R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '500')", R"(DELETE FROM "internal_numbers" WHERE "Number" = '500')"},
        {"a public number", R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+4930500'))",
         R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (12, '+4930500'))",
         R"(SELECT COUNT(*) FROM "public_numbers" WHERE "Number" = '+4930500')", R"(DELETE FROM "public_numbers" WHERE "Number" = '+4930500')"},
        // Bob maps his +4930100 to his 204 as well, while 204 is handed to Carl.
        {"a public number of a number changing owner", R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (14, '+4930100'))",
         R"(UPDATE "internal_numbers" SET "UserID" = 2 WHERE "InternalNumberID" = 14)",
         R"(SELECT COUNT(DISTINCT i."UserID") FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
            WHERE p."Number" = '+4930100')",
         R"(DELETE FROM "public_numbers" WHERE "InternalNumberID" = 14; UPDATE "internal_numbers" SET "UserID" = 1 WHERE "InternalNumberID" = 14)"},
        {"a user name", R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'Dora'))", R"(INSERT INTO "users" ("UserID", "Name") VALUES (6, 'DORA'))",
         R"(SELECT COUNT(*) FROM "users" WHERE LOWER("Name") = 'dora')", R"(DELETE FROM "users" WHERE LOWER("Name") = 'dora')"},
        {"a location name", R"(INSERT INTO "locations" ("Name") VALUES ('Berlin'))", R"(INSERT INTO "locations" ("Name") VALUES ('BERLIN'))",
         R"(SELECT COUNT(*) FROM "locations" WHERE LOWER("Name") = 'berlin')", R"(DELETE FROM "locations" WHERE LOWER("Name") = 'berlin')"},
    };
    for (const auto& c : cases)
        for (const char* isolation : {"READ COMMITTED", "REPEATABLE READ"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + isolation);
            auto first = RawSession(), second = RawSession();
            // The SELECT is what matters under REPEATABLE READ: the snapshot is taken by the first
            // query and not by BEGIN. Without it the second transaction would take its snapshot
            // after the first had committed and would simply see the row.
            for (auto* s : {&first, &second}) {
                (*s)->Exec(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(isolation))).finish();
                (*s)->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers")")).finish();
            }
            first->Exec(QString::fromUtf8(c.first)).finish();
            // The first must commit before the second writes. If the second had to wait for the
            // first's uncommitted row or lock, this single thread would hang, as nobody would be
            // left to commit.
            first->Exec(QStringLiteral("COMMIT")).finish();
            EXPECT_THROW(second->Exec(QString::fromUtf8(c.second)).finish(), CMUserDbException);
            // After an error PostgreSQL accepts nothing more in the transaction until it is rolled
            // back.
            second->Exec(QStringLiteral("ROLLBACK")).finish();
            EXPECT_EQ(Value(RawSession(), QString::fromUtf8(c.counted)).toInt(), 1);
            for (const QString& undo : QString::fromUtf8(c.undo).split(u';'))
                RawExec(undo);
        }
}

// Numbers that an earlier store holds as two, but that are one as dialled ("201" and "201 ", a
// public number in full-width digits, a trunk's range in full-width digits): the upgrade keeps both
// and names them, and no new one joins.
TEST_P(UserSchemaTest, AnUpgradeNamesNumbersThatAreOneAsDialled)
{
    auto s = OpenVersion(32, QString());
    const auto exec = [&s](const QString& sql) { s->Exec(sql).finish(); };
    AddOwners(exec);
    // Carl gets '201 ' with a trailing blank beside Bob's '201'. As plain texts they differ, so
    // version 32 takes both.
    exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (17, '201 ', 2))"));
    // The group gets Bob's +4930100 written with a full-width plus sign. The text is bound as a
    // parameter, which keeps the non-ASCII character out of the SQL.
    s->Exec(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, ?))"),
            {QStringLiteral("\uff0b4930100")}).finish();
    exec(QStringLiteral(R"(INSERT INTO "port_bundles" ("PortBundleID", "Name") VALUES (40, 'Carrier'))"));
    exec(QStringLiteral(R"(INSERT INTO "ports" ("PortID", "PortBundleID", "Name") VALUES (41, 40, 'Line 1'))"));
    // Two ranges on the same trunk line, equal except that the head number of 52 is written in
    // full-width digits with a blank at its end. As dialled, both are 1234 with 100 to 199 behind
    // it.
    s->Exec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortNumberRangeID", "PortID", "NumberType", "CountryCode", "AreaCode",
                              "HeadNumber", "TailNumberStart", "TailNumberEnd") VALUES (51, 41, 0, '49', '30', '1234', '100', '199'),
                              (52, 41, 0, '49', '30', ?, '100', '199'))"),
            {QStringLiteral("\uff11\uff12\uff13\uff14 ")}).finish();
    s.reset();
    // Run on a store that already exists, this upgrades it. The result carries the version reached
    // and the notes about what the administrator has to put right.
    const CMStoreSetup::Result r = CMStoreSetup::Create(QStringLiteral("pbx1"), m_location, m_adminLocation);
    EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());
    // QStringList::contains compares whole entries, so a note must match word for word, the order
    // of its owners included. The range is shown in its folded form: 49, 30 and 1234 become
    // +49301234.
    for (const char* note : {"The internal number 201 belongs to more than one owner: the user \"Bob\", the user \"Carl\". Give each its own number.",
                             "The public number +4930100 belongs to more than one owner: the group \"Hotline\", the user \"Bob\". Give each its own number.",
                             "The trunk \"Line 1\" carries the number range +49301234 (100 - 199) 2 times. Remove all but one of them."})
        EXPECT_TRUE(r.notes.contains(QString::fromUtf8(note))) << note << "\n" << r.notes.join(u'\n').toStdString();
    // The pattern is needed to count both rows, since a comparison with '201' would miss the one
    // that ends in a blank.
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" LIKE '201%')")).toInt(), 2);
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('201', 3))")), CMUserDbException);
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (12, '+4930100'))")), CMUserDbException);
    // Both rows keep saving while their number stays.
    EXPECT_NO_THROW(RawExec(QStringLiteral(R"(UPDATE "internal_numbers" SET "Hide" = 1, "Number" = '201 ' WHERE "InternalNumberID" = 17)")));
    // The blank behind 1234 makes this differ from range 51 as text, so the refusal shows that new
    // ranges are compared as dialled too.
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber",
                                           "TailNumberStart", "TailNumberEnd") VALUES (41, 0, '49', '30', '1234 ', '100', '199'))")),
                 CMUserDbException);
    // Writes to each range the end it already has: the rows of an old pair can still be saved, as
    // long as they do not change.
    for (int range : {51, 52})
        EXPECT_NO_THROW(RawExec(QStringLiteral(R"(UPDATE "port_number_ranges" SET "TailNumberEnd" = '199' WHERE "PortNumberRangeID" = %1)").arg(range)));
}

// The name rules the store checks under a lock of its own (a user's, a location's or a profile's name
// without regard to case): a transaction whose snapshot is older than the commit of the lock's
// earlier holder does not pass the check on that snapshot, at either isolation level; the name is
// stored once.
TEST_P(UserSchemaTest, TwoTransactionsAtOnceStoreANameOnce)
{
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "SQLite writes one transaction at a time";
    // The two names in a row differ in case, so a plain unique constraint on the text would let
    // both in, and only the folded check can refuse the second.
    CreateStore();
    const struct {
        const char* table;
        const char* first;
        const char* second;
    } rules[] = {
        {"users", "Anna", "ANNA"},
        {"locations", "Berlin", "BERLIN"},
        {"access_profiles", "Night", "NIGHT"},
    };
    for (const char* isolation : {"READ COMMITTED", "REPEATABLE READ"}) {
        SCOPED_TRACE(isolation);
        for (const auto& r : rules) {
            SCOPED_TRACE(r.table);
            // Filled in two steps: the table goes into %1 now, and %2 stays for the name. A later
            // arg call fills the lowest marker left, so insert.arg("ANNA") sets the name.
            const QString insert = QStringLiteral(R"(INSERT INTO "%1" ("Name") VALUES ('%2'))").arg(QLatin1String(r.table));
            auto first = RawSession(), second = RawSession();
            // Reading the table fixes the second session's snapshot before the first one's insert.
            // Under REPEATABLE READ a plain look at the table would then still show no such name.
            for (auto* s : {&first, &second}) {
                (*s)->Exec(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(isolation))).finish();
                (*s)->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(r.table))).finish();
            }
            first->Exec(insert.arg(QLatin1String(r.first))).finish();
            first->Exec(QStringLiteral("COMMIT")).finish();
            EXPECT_THROW(second->Exec(insert.arg(QLatin1String(r.second))).finish(), CMUserDbException);
            second->Exec(QStringLiteral("ROLLBACK")).finish();
            // Folds both sides, so a second spelling that slipped in would raise the count to 2.
            EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE LOWER("Name") = LOWER('%2'))")
                                              .arg(QLatin1String(r.table), QLatin1String(r.first)))
                          .toInt(),
                      1);
            // Removes the name in either spelling, as the next isolation level inserts the same
            // pair again.
            RawExec(QStringLiteral(R"(DELETE FROM "%1" WHERE LOWER("Name") = LOWER('%2'))").arg(QLatin1String(r.table), QLatin1String(r.first)));
        }
    }
}

// A store of an earlier version that holds a number twice upgrades, keeps both rows (they keep
// saving), and the upgrade names them; a new second owner is refused.
TEST_P(UserSchemaTest, AnUpgradeKeepsNumbersOfTwoOwnersAndNamesThem)
{
    auto s = OpenVersion(26, QString());
    const auto exec = [&s](const QString& sql) { s->Exec(sql).finish(); };
    AddOwners(exec);
    // Bob gets Carl's 202 in the very same spelling, so this pair is equal even without any
    // folding.
    exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (17, '202', 1))"));
    s.reset();
    const CMStoreSetup::Result r = CMStoreSetup::Create(QStringLiteral("pbx1"), m_location, m_adminLocation);
    EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());
    // Carl stands first because the text has to match exactly; he holds row 12 and Bob the later
    // row 17.
    EXPECT_TRUE(r.notes.contains(QStringLiteral(
        "The internal number 202 belongs to more than one owner: the user \"Carl\", the user \"Bob\". Give each its own number.")))
        << r.notes.join(u'\n').toStdString();
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '202')")).toInt(), 2);

    AddAdministrator(QStringLiteral("editor"), QStringLiteral("edit-pass-1"), {0, 1, 3, 5, 6});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("editor"), QStringLiteral("edit-pass-1"));
    ZUsers::CMInternalNumberEnum numbers = m->GetInternalNumberEnum();
    numbers.ExecuteNumberFilter(L"202");
    ASSERT_EQ(numbers.Count(), 2);
    for (BOOL more = numbers.MoveFirst(); more; more = numbers.MoveNext()) {
        ZUsers::CMInternalNumberEntry n = numbers.GetCurrentObject();
        n.set_Hide(TRUE);
        // Assigns the number that is already there. Together with the changed Hide flag this is an
        // ordinary save, and the check for a second owner must not refuse it.
        n.set_Number(L"202");
    }
    EXPECT_NO_THROW(numbers.Update()) << "numbers of two owners save unchanged";
    // A third owner is refused even though 202 already has two: being tolerated covers the old
    // rows, not the number.
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('202', 3))")), CMUserDbException);
}

// A number or a trunk's range an earlier store holds twice: the upgrade names both; each row can be
// renamed or removed, but once the first has moved away no new row joins the one left, and the one
// left takes the number as its own.
TEST_P(UserSchemaTest, AnUpgradedDuplicateIsRenamedOrRemovedButNeverJoined)
{
    auto s = OpenVersion(26, QString());
    const auto exec = [&s](const QString& sql) { s->Exec(sql).finish(); };
    AddOwners(exec);
    exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (17, '202', 1))"));
    exec(QStringLiteral(R"(INSERT INTO "port_bundles" ("PortBundleID", "Name") VALUES (40, 'Carrier'))"));
    exec(QStringLiteral(R"(INSERT INTO "ports" ("PortID", "PortBundleID", "Name") VALUES (41, 40, 'Line 1'))"));
    // Ranges 51 and 52 agree in each field except their key, so either may stand for the other
    // when one of them moves away.
    exec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortNumberRangeID", "PortID", "NumberType", "CountryCode", "AreaCode",
                           "HeadNumber", "TailNumberStart", "TailNumberEnd") VALUES (51, 41, 0, '49', '30', '1234', '100', '199'),
                           (52, 41, 0, '49', '30', '1234', '100', '199'))"));
    exec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortNumberRangeID", "PortID", "NumberType", "HeadNumber", "Realm") )"
                        R"(VALUES (53, 41, 1, 'alice', '@example.net'), (54, 41, 1, 'alice', '@example.net'))"));
    s.reset();
    const CMStoreSetup::Result r = CMStoreSetup::Create(QStringLiteral("pbx1"), m_location, m_adminLocation);
    for (const char* note : {"The internal number 202 belongs to more than one owner: the user \"Carl\", the user \"Bob\". Give each its own number.",
                             "The trunk \"Line 1\" carries the number range +49301234 (100 - 199) 2 times. Remove all but one of them.",
                             "The trunk \"Line 1\" carries the number range sip:alice@example.net 2 times. Remove all but one of them."})
        EXPECT_TRUE(r.notes.contains(QString::fromUtf8(note))) << note << "\n" << r.notes.join(u'\n').toStdString();

    // The steps build on one another and are not rolled back, so their order is part of the test.
    // 202 starts on rows 12 and 17. Once 12 has moved to 209, neither a new row nor row 15 nor 12
    // itself may take 202 while 17 holds it. After 17 is deleted the number is free, and the group
    // may have it.
    const struct {
        const char* statement;
        // The ranges follow the same course. With the end of 51 at 198, a new range from 100 to
        // 199 is refused because of 52, and so is the way back for 51. With 53 deleted, 54 still
        // keeps out another 'alice'.
        bool refused;
    } steps[] = {
        {R"(UPDATE "internal_numbers" SET "Number" = '209' WHERE "InternalNumberID" = 12)", false},
        {R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('202', 3))", true},
        {R"(UPDATE "internal_numbers" SET "Number" = '202' WHERE "InternalNumberID" = 15)", true},
        {R"(UPDATE "internal_numbers" SET "Hide" = 1 WHERE "InternalNumberID" = 17)", false},
        {R"(UPDATE "internal_numbers" SET "Number" = '202' WHERE "InternalNumberID" = 12)", true},
        {R"(UPDATE "port_number_ranges" SET "TailNumberEnd" = '198' WHERE "PortNumberRangeID" = 51)", false},
        {R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber", "TailNumberStart", "TailNumberEnd")
            VALUES (41, 0, '49', '30', '1234', '100', '199'))", true},
        {R"(UPDATE "port_number_ranges" SET "TailNumberEnd" = '199' WHERE "PortNumberRangeID" = 51)", true},
        {R"(DELETE FROM "port_number_ranges" WHERE "PortNumberRangeID" = 53)", false},
        {R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber", "Realm") VALUES (41, 1, 'alice', '@example.net'))", true},
        {R"(DELETE FROM "internal_numbers" WHERE "InternalNumberID" = 17)", false},
        {R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('202', 3))", false},
    };
    for (const auto& step : steps) {
        bool refused = false;
        try {
            RawExec(QString::fromUtf8(step.statement));
        } catch (const CMUserDbException& e) {
            // Noted in a flag and not asserted at once, so that an accepted step and a refused one
            // go through the same comparison and the steps behind it still run.
            refused = true;
            EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << step.statement;
        }
        EXPECT_EQ(refused, step.refused) << step.statement;
    }
    // The one row left is the group's new 202, as 12 became 209 and 17 was deleted. For 'alice' it
    // is range 54.
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '202')")).toInt(), 1);
    EXPECT_EQ(Value(RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "port_number_ranges" WHERE "HeadNumber" = 'alice')")).toInt(), 1);
}

// Profile and location names are unique without regard to case: names an earlier store holds twice
// keep loading and saving, a new name or a rename that only differs in case from another is refused.
TEST_P(UserSchemaTest, ProfileAndLocationNamesAreUniqueWithoutRegardToCase)
{
    // Pairs each table with its key column, so one set of statements serves four tables that are
    // built alike in the columns used here.
    const char* const tables[][2] = {{"locations", "LocationID"}, {"access_profiles", "ProfileID"},
                                     {"feature_profiles", "FeatureProfileID"}, {"admin_profiles", "AdminProfileID"}};
    // At version 15 these tables still take 'Standard' and 'STANDARD' side by side, which the loop
    // below relies on.
    auto s = OpenVersion(15, QString());
    for (const auto& [table, key] : tables)
        s->Exec(QStringLiteral(R"(INSERT INTO "%1" ("%2", "Name") VALUES (901, 'Standard'), (902, 'STANDARD'), (903, 'Other'))")
                    .arg(QLatin1String(table), QLatin1String(key)))
            .finish();
    s.reset();
    CreateStore();
    for (const auto& [table, key] : tables) {
        SCOPED_TRACE(table);
        // Puts the table into %1 and its key column into %2. A statement must contain both
        // markers.
        const auto sql = [&](const char* text) { return QString::fromLatin1(text).arg(QLatin1String(table), QLatin1String(key)); };
        EXPECT_NO_THROW(RawExec(sql(R"(UPDATE "%1" SET "Description" = 'kept' WHERE "%2" IN (901, 902))")));
        // Row 902 still holds 'STANDARD', so the new spelling does have a twin. It is accepted
        // because the folded name of 901 is "standard" before and after; what counts is whether
        // the folded name changes.
        EXPECT_NO_THROW(RawExec(sql(R"(UPDATE "%1" SET "Name" = 'standard' WHERE "%2" = 901)"))) << "its own name in other case";
        // The update would take 901 from 'standard' to 'other', which is a new folded name and one
        // that row 903 holds as 'Other'.
        for (const char* refused : {R"(INSERT INTO "%1" ("%2", "Name") VALUES (904, 'sTaNdArD'))", R"(UPDATE "%1" SET "Name" = 'other' WHERE "%2" = 901)"}) {
            try {
                RawExec(sql(refused));
                ADD_FAILURE() << refused;
            } catch (const CMUserDbException& e) {
                EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << refused;
                EXPECT_TRUE(e.Message().contains(QStringLiteral("without regard to case"))) << e.Message().toStdString();
            }
        }
    }
}

// A duplicate the database itself refuses is said as a sentence naming the field (a folded index by
// the field it folds); never with the constraint's text.
TEST_P(UserSchemaTest, ADuplicateTheDatabaseRefusesNamesItsField)
{
    CreateStore();
    // The later rows have keys and names of their own and repeat just one field of this user, so
    // the sentence can only be about that field. 'SIP1' differs from 'Sip1' in case, which brings
    // in the folded index.
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name", "AutoLoginPhone", "SIPUserID") VALUES (1, 'A', 'phone-1', 'Sip1'))"));
    // Holds the expected sentence for each backend separately, though in these cases the two are
    // the same.
    const struct {
        const char* statement;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {R"(INSERT INTO "users" ("UserID", "Name", "AutoLoginPhone") VALUES (2, 'B', 'phone-1'))",
         "Another record already has this auto login phone.", "Another record already has this auto login phone."},
        {R"(INSERT INTO "users" ("UserID", "Name", "SIPUserID") VALUES (3, 'C', 'SIP1'))", "Another record already has this SIP user ID.",
         "Another record already has this SIP user ID."},
    };
    for (const auto& c : cases) {
        try {
            RawExec(QString::fromLatin1(c.statement));
            ADD_FAILURE() << c.statement;
        } catch (const CMUserDbException& e) {
            EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << c.statement;
            EXPECT_EQ(e.Message(), QString::fromLatin1(GetParam() == Backend::SQLite ? c.sqlite : c.postgres)) << c.statement;
        }
    }
}

// A list that asks for some of the view's columns reads only those: the others read as null even
// where the row has a value, and the columns must stand in the view's order.
TEST_P(UserSchemaTest, AListReadsOnlyTheColumnsItAsksFor)
{
    using E = ZUsers::CMUserAdminView1Entry;
    CreateStore();
    RawExec(QStringLiteral(R"(INSERT INTO "locations" ("LocationID", "Name") VALUES (7, 'Berlin'))"));
    // Fills both the comment and the location, so that a null read further down can only mean that
    // the column was not asked for.
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name", "Comment", "LocationID") VALUES (5, 'Anna', 'Reception', 7))"));
    auto m = Connect();
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    // Without a list of columns the view is read in full. This is the counterpart that proves the
    // values are there.
    const E full = admin.GetUserAdminView1Where(E::UserID, 5).GetObjectByPrimaryKey(5);
    EXPECT_EQ(Take(full.get_LocationPTR()), QStringLiteral("Berlin"));
    EXPECT_EQ(Take(full.get_CommentPTR()), QStringLiteral("Reception"));
    // Asks for LocationID but not for Location, the name that goes with it. The ID must arrive as
    // 7 while the name reads as null, so each value has to land in its own field even with columns
    // left out.
    const E some = admin.GetUserAdminView1Where(E::UserID, 5, {E::UserID, E::Name, E::LocationID}).GetObjectByPrimaryKey(5);
    EXPECT_EQ(Take(some.get_NamePTR()), QStringLiteral("Anna"));
    EXPECT_EQ(some.get_LocationID(), 7);
    EXPECT_TRUE(some.IsLocationNull());
    EXPECT_TRUE(some.IsCommentNull());
    // The same kind of list with UserID behind Name is refused with an exception and not put in
    // order for the caller.
    EXPECT_THROW(admin.GetUserAdminView1Where(E::UserID, 5, {E::Name, E::UserID}), CMException);
}

} // namespace
