// History and secrets held against the store's own administrators: the database stamps who and
// when, the change log keeps no secret nor hash of one, secrets are read only with the right that
// writes them, and the check value of the store's key can be neither lost nor forged.
#include "rolesqltest.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include <QDateTime>
#include <QRegularExpression>

using namespace ZConfigStore;

namespace {

// One row of change_log as Entries reads it. The times the tests compare are milliseconds since
// the epoch. A NULL column turns into an empty string here, so an entry without an old or new
// value looks the same as one whose value is empty.
struct LoggedEntry {
    qint64 changedAt = 0;
    QString who, item, before, after;
};

// Fixture for both backends. Writes go through the library, the set-up tools or raw SQL, and the
// results are read back over a raw session opened for that one query, so a check doesn't depend on
// what a library object still holds in memory.
class HistorySecretsTest : public RoleSqlTest {
protected:
    bool SharedStoreOnly() const override { return false; }
    bool OnPostgres() const { return GetParam() == Backend::PostgreSQL; }
    // The condition is pasted into the statement as text, not bound, so callers must pass complete
    // SQL with its own quotes. Ordering by ID lets tests address entries by index in the order
    // they were written.
    std::vector<LoggedEntry> Entries(const QString& where = QStringLiteral("1 = 1"))
    {
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT \"ChangedAt\", \"Who\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\" "
                                             "FROM \"change_log\" WHERE %1 ORDER BY \"ID\"").arg(where));
        std::vector<LoggedEntry> entries;
        while (q.next())
            entries.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString()});
        return entries;
    }
    // First column of the first row. Without a row the result is an invalid QVariant, which reads
    // as an empty string, as 0 and as null; a missing row and a NULL value are therefore the same
    // to callers.
    QVariant Scalar(const QString& sql)
    {
        auto s = RawSession();
        QSqlQuery q = s->Exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The password is derived from the login, "uwe" getting "pw-uwe". ConnectAs builds it the same
    // way, so the two must change together.
    void Administrator(const QString& login, const std::vector<int>& roles)
    {
        AddAdministrator(login, QStringLiteral("pw-") + login, roles);
    }
    std::unique_ptr<CMLibManager> ConnectAs(const QString& login)
    {
        return Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
    }
    // A user through the library, with a PIN when one is given.
    void SaveUser(CMLibManager& m, const QString& name, const wchar_t* pin)
    {
        // Looks the user up by name, so a first call creates the user and later calls with the
        // same name change that one. Tests count on this to get one log entry per save.
        ZUsers::CMUserEnum users = m.GetUserEnum();
        users.ExecuteNameFilter(name.toStdWString().c_str());
        auto found = users.get_PrimaryCollection();
        ZUsers::CMUserEntry user;
        // A new entry joins the collection before its PIN is set, and users.Update() writes the
        // collection afterwards. This relies on the local entry and the one in the collection
        // sharing their state; otherwise the PIN would not reach the store.
        if (found.get_Count() == 0) {
            user.SetDefaultValues();
            user.set_Name(name.toStdWString().c_str());
            found.Add(user);
        } else {
            user = found.get_Item(0);
        }
        // A null pin actively clears the field rather than leaving it alone. Saving Anna with
        // nullptr after "0815" is what produces the "(removed)" entry.
        if (pin)
            user.set_LanPhonePinDecrypted(pin);
        else
            user.SetLanPhonePinNull();
        users.Update();
    }
    void SetSmtpPassword(CMLibManager& m, const QString& password)
    {
        ZAdmin::CMGlobalConfigEntry entry = m.GetGlobalConfigEnum().GetCurrentObject();
        entry.set_SMTPPasswordDecrypted(password.toStdWString().c_str());
        entry.Update();
    }
    // Reads the recorded check value past the library. The result is empty when the row is
    // missing, which tests use to tell "nothing recorded" from "recorded".
    QString KeyCheck() { return Scalar(QStringLiteral(R"(SELECT "Value" FROM "global_config_items" WHERE "Section" = 'Store' AND "Subsection" = 'Key' AND "Name" = 'Check')")).toString(); }
};

// The same fixture under a second suite name, so that tests needing database logins, refused
// statements and the quadrel_ functions can be instantiated for PostgreSQL alone.
class SharedStoreTest : public HistorySecretsTest {};

INSTANTIATE_TEST_SUITE_P(Backends, HistorySecretsTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, SharedStoreTest, testing::Values(Backend::PostgreSQL), BackendName);

// A confidential field's lines hold only the markers.
const QRegularExpression SecretLine(QStringLiteral("^(LanPhonePin|PINHash|QuadrelPassword|SIPPassword|StaticPresharedKey|SMTPPassword|"
                                                   "FTPPassword|CDRDBConn|ActivityLogDBString): (.*)$"),
                                    QRegularExpression::MultilineOption);

// Checks both sides of an entry in two ways: a line that starts with a confidential field's name
// may hold nothing but a marker, and none of the given secrets may occur anywhere in the text.
// "PINHash: 9f8e7d" fails the first check, whereas "Comment: PINHash: stays" passes it because the
// name does not start the line.
void ExpectNoSecretIn(const std::vector<LoggedEntry>& entries, const QStringList& secrets)
{
    for (const LoggedEntry& e : entries)
        for (const QString& text : {e.before, e.after}) {
            for (auto it = SecretLine.globalMatch(text); it.hasNext();) {
                const QString value = it.next().captured(2);
                EXPECT_TRUE(value == QLatin1String("(set)") || value == QLatin1String("(not set)") || value == QLatin1String("(changed)") ||
                            value == QLatin1String("(removed)"))
                    << e.item.toStdString() << ": " << text.toStdString();
            }
            // An empty secret is skipped because every string contains the empty one. A caller
            // that must be sure a secret was really looked for has to assert first that it is not
            // empty.
            for (const QString& secret : secrets)
                EXPECT_TRUE(secret.isEmpty() || !text.contains(secret)) << e.item.toStdString() << ": " << text.toStdString();
        }
}

TEST_P(HistorySecretsTest, APinChangeLeavesNoHashInTheChangeLog)
{
    auto m = Connect();
    SaveUser(*m, QStringLiteral("Anna"), L"4711");
    // Hash and sealed PIN are read before the next save replaces them, since the log is later
    // searched for these exact texts.
    const QString firstHash = Scalar(QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "Name" = 'Anna')")).toString();
    const QString firstSealed = Scalar(QStringLiteral(R"(SELECT "LanPhonePin" FROM "users" WHERE "Name" = 'Anna')")).toString();
    SaveUser(*m, QStringLiteral("Anna"), L"0815");
    const QString secondHash = Scalar(QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "Name" = 'Anna')")).toString();
    SaveUser(*m, QStringLiteral("Anna"), nullptr);
    // An empty hash would be skipped by ExpectNoSecretIn, and two equal hashes would mean that the
    // second PIN had not been taken over; either would make the search below prove less.
    ASSERT_FALSE(firstHash.isEmpty());
    ASSERT_NE(firstHash, secondHash);
    const auto entries = Entries(QStringLiteral("\"ItemName\" = 'User: Anna'"));
    ASSERT_EQ(entries.size(), 3u);
    ExpectNoSecretIn(entries, {firstHash, secondHash, firstSealed, QStringLiteral("4711"), QStringLiteral("0815")});
    // One PIN typed, one line: its hash follows it and is not logged beside it.
    EXPECT_TRUE(entries[0].after.split(u'\n').contains(QStringLiteral("LanPhonePin: (set)"))) << entries[0].after.toStdString();
    EXPECT_FALSE(entries[0].after.contains(QStringLiteral("PINHash"))) << entries[0].after.toStdString();
    // Equality with the whole text, not a search in it: the entry for a changed PIN consists of
    // this one line, so a line for the hash would fail here too.
    EXPECT_EQ(entries[1].after, QStringLiteral("LanPhonePin: (changed)"));
    EXPECT_EQ(entries[2].before, QStringLiteral("LanPhonePin: (set)"));
    EXPECT_EQ(entries[2].after, QStringLiteral("LanPhonePin: (removed)"));
    // The hash changed alone (a rehash) is a change of its own, and says so.
    {
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.ExecuteNameFilter(L"Anna");
        ZUsers::CMUserEntry e = users.get_PrimaryCollection().get_Item(0);
        // Put sets the hash field directly, without going through the PIN setter. The previous
        // save removed the PIN and its hash, so the new hash starts from nothing and is logged as
        // "(set)", not "(changed)".
        e.Put(ZUsers::CMUserEntry::PINHash, QStringLiteral("ab12"));
        e.Update(FALSE);
    }
    const auto withHash = Entries(QStringLiteral("\"ItemName\" = 'User: Anna'"));
    ASSERT_EQ(withHash.size(), 4u);
    EXPECT_EQ(withHash[3].after, QStringLiteral("PINHash: (set)"));
}

// Entries an earlier build wrote with hashes (and any secret's value) are rewritten by the upgrade;
// the rest of history stays as it was.
TEST_P(HistorySecretsTest, AnUpgradedStoresOldEntriesHoldNoSecret)
{
    // The first pair is what the old entry holds, the second what it must hold after the upgrade;
    // nullptr stands for a NULL column. The marker depends on both sides: a hash on each side
    // gives "(set)" and "(changed)", a hash followed by an empty value gives "(set)" and
    // "(removed)". Texts that are markers already, and a field name in the middle of a comment,
    // stay as they are.
    struct Case {
        const char* before;
        const char* after;
        const char* beforeNow;
        const char* afterNow;
    } cases[] = {
        {nullptr, "Name: Anna\nPINHash: 9f8e7d\nQuadrelPassword: $argon2id$v=19$abc", nullptr,
         "Name: Anna\nPINHash: (set)\nQuadrelPassword: (set)"},
        {"PINHash: 9f8e7d\nComment: a", "PINHash: 1a2b3c\nComment: b", "PINHash: (set)\nComment: a", "PINHash: (changed)\nComment: b"},
        {"PINHash: 1a2b3c", "PINHash: ", "PINHash: (set)", "PINHash: (removed)"},
        {"SIPPassword: sb1:AAAA", nullptr, "SIPPassword: (set)", nullptr},
        {"SMTPPassword: (not set)", "SMTPPassword: (changed)", "SMTPPassword: (not set)", "SMTPPassword: (changed)"},
        {"Comment: PINHash: stays", "Comment: x", "Comment: PINHash: stays", "Comment: x"},
    };
    auto s = RawSession();
    // Entries left by the fixture's own set-up must go, because the loop at the end matches
    // entries to cases by index.
    s->Exec(QStringLiteral("DELETE FROM \"change_log\""));
    for (const Case& c : cases)
        s->Exec(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                               "VALUES (1, 'quadrel:old', 1, 'User: Anna', ?, ?)"),
                {c.before ? QVariant(QString::fromUtf8(c.before)) : QVariant(QMetaType::fromType<QString>()),
                 c.after ? QVariant(QString::fromUtf8(c.after)) : QVariant(QMetaType::fromType<QString>())});
    // The store as an earlier build left it: back to the version before the rewrite.
    s->Exec(OnPostgres() ? QStringLiteral("SET client_min_messages TO WARNING") : QStringLiteral("SELECT 1"));
    // One list of columns serves all four tables; IF EXISTS passes over those a table lacks.
    // PostgreSQL reports each such column with a notice, which is why the message level was raised
    // just before.
    if (OnPostgres())
        for (const char* t : {"users", "ports", "global_config", "fax_server_config"})
            s->Exec(QStringLiteral("ALTER TABLE \"%1\" %2").arg(QLatin1String(t),
                QStringList{QStringLiteral("DROP COLUMN IF EXISTS \"LanPhonePinSet\""), QStringLiteral("DROP COLUMN IF EXISTS \"PINHashSet\""),
                            QStringLiteral("DROP COLUMN IF EXISTS \"QuadrelPasswordSet\""), QStringLiteral("DROP COLUMN IF EXISTS \"SIPPasswordSet\""),
                            QStringLiteral("DROP COLUMN IF EXISTS \"StaticPresharedKeySet\""), QStringLiteral("DROP COLUMN IF EXISTS \"CDRDBConnSet\""),
                            QStringLiteral("DROP COLUMN IF EXISTS \"SMTPPasswordSet\""), QStringLiteral("DROP COLUMN IF EXISTS \"FTPPasswordSet\""),
                            QStringLiteral("DROP COLUMN IF EXISTS \"ActivityLogDBStringSet\"")}.join(QStringLiteral(", "))));
    // The recorded version makes Upgrade run the later steps again. It is set after the columns
    // are dropped, so the schema and its number agree when the upgrade starts.
    s->Exec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = 15"));
    // Gives up the raw session before the upgrade, so that it holds nothing open on the tables
    // about to be rewritten.
    s.reset();
    CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    const auto entries = Entries();
    // Equal counts also show that the upgrade neither dropped entries nor logged its own rewriting
    // as new ones.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].before, QString::fromUtf8(cases[i].beforeNow ? cases[i].beforeNow : "")) << i;
        EXPECT_EQ(entries[i].after, QString::fromUtf8(cases[i].afterNow ? cases[i].afterNow : "")) << i;
        EXPECT_EQ(entries[i].who, QStringLiteral("quadrel:old")) << i;
        EXPECT_EQ(entries[i].changedAt, 1) << i;
    }
    ExpectNoSecretIn(entries, {QStringLiteral("9f8e7d"), QStringLiteral("1a2b3c"), QStringLiteral("argon2id"), QStringLiteral("sb1:")});
}

// quadrel-store's own writes leave their entries, naming who made them, on both kinds of store.
TEST_P(HistorySecretsTest, TheSetUpToolsWritesAreLoggedWithWhoMadeThem)
{
    const std::optional<CMStoreLocation> admin = OnPostgres() ? m_adminLocation : std::nullopt;
    CMStoreSetup::AddStoreAccount(QStringLiteral("pbx1"), QStringLiteral("tom"), QStringLiteral("pw-tom"), QString(), admin);
    // On PostgreSQL, AddStoreAccount alone already makes tom an administrator; on SQLite that
    // takes this second call. Either way the log must end up with the same two administrator
    // entries, one for adding and one for removing.
    if (!OnPostgres())
        CMStoreSetup::AddAdministrator(QStringLiteral("pbx1"), QStringLiteral("quadrel:tom"), QString(), admin);
    CMStoreSetup::RemoveAdministrator(QStringLiteral("pbx1"), QStringLiteral("quadrel:tom"), admin);
    // The expected name differs by store: on PostgreSQL the database user the tools connect as, on
    // SQLite the account running the test.
    const QString who = OnPostgres() ? m_adminLocation->user : CMSession::CurrentAccountName();
    const auto account = Entries(QStringLiteral("\"ItemName\" = 'Store Account: tom'"));
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].after, QStringLiteral("Password: (set)"));
    EXPECT_EQ(account[0].who, who);
    // The pattern leaves room for text around the account name. Of the two entries, the first has
    // no old value because tom was added, and the second no new value because he was removed.
    const auto admins = Entries(QStringLiteral("\"ItemName\" LIKE 'Admin User:%quadrel:tom%'"));
    ASSERT_EQ(admins.size(), 2u);
    EXPECT_TRUE(admins[0].before.isEmpty());
    EXPECT_TRUE(admins[0].after.contains(QLatin1String("quadrel:tom"))) << admins[0].after.toStdString();
    EXPECT_TRUE(admins[1].after.isEmpty());
    EXPECT_TRUE(admins[1].before.contains(QLatin1String("quadrel:tom"))) << admins[1].before.toStdString();
    for (const LoggedEntry& e : admins)
        EXPECT_EQ(e.who, who) << e.item.toStdString();
    if (!OnPostgres())
        return;
    // The demo data go in as the store's owner: its writes name the database administrator too.
    auto owner = CMStoreSetup::OwnerManager(QStringLiteral("pbx1"), *m_adminLocation);
    SaveUser(*owner, QStringLiteral("Demo"), nullptr);
    const auto demo = Entries(QStringLiteral("\"ItemName\" = 'User: Demo'"));
    ASSERT_EQ(demo.size(), 1u);
    EXPECT_EQ(demo[0].who, who);
}

// The first write that seals a secret records the store's key in its own transaction; a store
// that records none seals nothing otherwise.
TEST_P(HistorySecretsTest, TheFirstSealingWriteRecordsTheKeyCheckValue)
{
    // Kept for comparison: deleting the row below does not change the store's key, so a value
    // recorded afresh from the same key must come out equal.
    const QString recorded = KeyCheck();
    ASSERT_FALSE(recorded.isEmpty());
    Administrator(QStringLiteral("uwe"), {0, 1});
    RawExec(QStringLiteral(R"(DELETE FROM "global_config_items" WHERE "Section" = 'Store')"));
    {
        // Nothing sealed: nothing recorded.
        auto m = ConnectAs(QStringLiteral("uwe"));
        SaveUser(*m, QStringLiteral("Bea"), nullptr);
        EXPECT_TRUE(KeyCheck().isEmpty());
        // Bea exists by now, so this save is an update of an existing user; the PIN makes it the
        // first write with something to seal since the row was deleted.
        SaveUser(*m, QStringLiteral("Bea"), L"2468");
        EXPECT_EQ(KeyCheck(), recorded);
    }
    // The library writes no store item, whatever right it holds.
    auto m = Connect();
    EXPECT_THROW(m->GetGlobalConfigItems().WriteGlobalConfigItem(L"Store", L"Key", L"Check", L"forged"), CMZSecurityException);
    EXPECT_EQ(KeyCheck(), recorded);
}

TEST_P(SharedStoreTest, TheDatabaseStampsWhoAndWhenAndKeepsHistory)
{
    std::vector<int> every;
    for (int role = CMRoleFirst; role <= CMRoleLast; ++role)
        every.push_back(role);
    // Only an administrator who may write something writes the log.
    Administrator(QStringLiteral("lea"), {CMRoleChangeLog, CMRolePhonebookChange});
    Administrator(QStringLiteral("max"), every);
    // Taken before the inserts as the lower bound for the stamps. The checks allow 5000 ms on both
    // sides for a difference between the clocks of test and database, while a forged 1000 still
    // lies far below the bound.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Another's name and a time of one's own; one's own name with another time; the writer's own
    // name without a time; neither, as the library writes its entries: all stamped alike.
    const struct {
        // The item name differs per statement, as it is the one thing the row can be found by once
        // who and when have been overwritten.
        const char* item;
        const char* sql;
    } inserts[] = {
        {"User: Forged", "INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (1000, 'quadrel:max', 1, 'User: Forged')"},
        {"User: Backdated", "INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (1000, 'quadrel:lea', 1, 'User: Backdated')"},
        {"User: Own", "INSERT INTO \"change_log\" (\"Who\", \"Kind\", \"ItemName\") VALUES ('quadrel:lea', 1, 'User: Own')"},
        {"User: Bare", "INSERT INTO \"change_log\" (\"Kind\", \"ItemName\") VALUES (1, 'User: Bare')"},
    };
    for (const auto& insert : inserts) {
        const auto r = Run(QStringLiteral("lea"), QString::fromLatin1(insert.sql));
        ASSERT_FALSE(r.error.isValid()) << insert.item << ": " << r.error.text().toStdString();
        const auto entries = Entries(QStringLiteral("\"ItemName\" = '%1'").arg(QLatin1String(insert.item)));
        ASSERT_EQ(entries.size(), 1u) << insert.item;
        EXPECT_EQ(entries[0].who, QStringLiteral("quadrel:lea")) << insert.item;
        EXPECT_GE(entries[0].changedAt, start - 5000) << insert.item;
        EXPECT_LE(entries[0].changedAt, QDateTime::currentMSecsSinceEpoch() + 5000) << insert.item;
    }
    // Nobody changes or removes history, not even with every right.
    for (const char* sql : {"UPDATE \"change_log\" SET \"Who\" = 'quadrel:max'", "UPDATE \"change_log\" SET \"ChangedAt\" = 1",
                            "DELETE FROM \"change_log\"", "TRUNCATE \"change_log\""}) {
        // The statement must be refused for lack of rights; a failure for another reason, such as
        // a mistyped column, would not count.
        const auto r = Run(QStringLiteral("max"), QString::fromLatin1(sql));
        EXPECT_TRUE(r.RefusedForRights()) << sql << ": " << r.error.text().toStdString();
    }
    EXPECT_EQ(Entries(QStringLiteral("\"ItemName\" = 'User: Forged'"))[0].who, QStringLiteral("quadrel:lea"));
}

TEST_P(SharedStoreTest, SecretsAreReadOnlyWithTheRightThatWritesThem)
{
    const QString smtp = QStringLiteral("smtp-secret-37");
    {
        auto m = Connect();
        SetSmtpPassword(*m, smtp);
        SaveUser(*m, QStringLiteral("Anna"), L"4711");
    }
    // The ID fills the %1 in the statement that reads Anna's sealed hash, and selects her again by
    // ID in the console part.
    const int anna = Scalar(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna')")).toInt();
    Administrator(QStringLiteral("vic"), {0});          // sees users and the server's settings
    Administrator(QStringLiteral("cora"), {0, 1, 38});  // changes them
    // States whether the statement succeeds for vic, who may view, and for cora, who may change.
    // Even cora cannot select a secret column, neither through * nor in a WHERE condition; she
    // gets the sealed value through quadrel_sealed. The ...Set columns tell both whether a secret
    // exists without showing it.
    struct Case {
        const char* sql;
        bool viewer, changer;
    } cases[] = {
        {"SELECT \"SMTPPassword\" FROM \"global_config\"", false, false},
        {"SELECT \"LanPhonePin\" FROM \"users\"", false, false},
        {"SELECT \"PINHash\" FROM \"users\"", false, false},
        {"SELECT * FROM \"users\"", false, false},
        {"SELECT 1 FROM \"users\" WHERE \"PINHash\" IS NOT NULL", false, false},
        {"SELECT quadrel_sealed('global_config', 'SMTPPassword', 1)", false, true},
        {"SELECT quadrel_sealed('users', 'PINHash', %1)", false, true},
        {"SELECT quadrel_pin_hash_taken('x')", false, true},
        {"SELECT \"SMTPPasswordSet\" FROM \"global_config\"", true, true},
        {"SELECT \"Name\", \"LanPhonePinSet\" FROM \"users\"", true, true},
    };
    for (const Case& c : cases)
        for (const auto& [login, allowed] : {std::pair{QStringLiteral("vic"), c.viewer}, std::pair{QStringLiteral("cora"), c.changer}}) {
            const auto r = Run(login, QString::fromLatin1(c.sql).arg(anna));
            EXPECT_EQ(!r.error.isValid(), allowed) << login.toStdString() << ": " << c.sql << " " << r.error.text().toStdString();
            if (r.error.isValid()) {
                EXPECT_TRUE(r.RefusedForRights()) << r.error.text().toStdString();
            }
        }
    // What the change right reads opens with the store's key.
    const auto sealed = Run(QStringLiteral("cora"), QStringLiteral("SELECT quadrel_sealed('global_config', 'SMTPPassword', 1)"));
    ASSERT_EQ(sealed.row.size(), 1);
    // The database hands out the sealed text, not the password. Opening it takes the key from the
    // store's key file and the store's name, and must give back exactly what SetSmtpPassword was
    // given.
    EXPECT_EQ(CMSecretBox::Decrypt(CMSecretBox::LoadKey(CMServerDirectory::Find(QStringLiteral("pbx1"))->keyFile), sealed.row[0].toString(),
                                   QStringLiteral("pbx1")),
              smtp);
    // The console: the view right sees that secrets are set; the PIN check is the change right's.
    {
        auto m = ConnectAs(QStringLiteral("vic"));
        EXPECT_TRUE(m->GetGlobalConfigEnum().GetCurrentObject().get_IsSMTPPasswordSet());
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.ExecuteIDFilter(anna);
        ASSERT_TRUE(users.MoveFirst());
        EXPECT_TRUE(users.GetCurrentObject().get_IsLanPhonePinSet());
        EXPECT_THROW(m->GetAdminFacade().IsPinUnused(L"4711"), CMZSecurityException);
    }
    auto m = ConnectAs(QStringLiteral("cora"));
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    // 4711 is the PIN Anna was saved with above, so it counts as taken, while 4712 was given to
    // nobody.
    EXPECT_FALSE(admin.IsPinUnused(L"4711"));
    EXPECT_TRUE(admin.IsPinUnused(L"4712"));
    EXPECT_EQ(Take(admin.GetUnusedPinPTR(6)).size(), 6);
    // A user saved by the change right keeps its secrets, and a new PIN still has to be unique.
    SaveUser(*m, QStringLiteral("Anna"), L"1357");
    // Bert takes 2468 first, so Carl's save with the same PIN must throw. Anna's change to 1357
    // before it shows that an existing user can still be given a new PIN.
    SaveUser(*m, QStringLiteral("Bert"), L"2468");
    EXPECT_THROW(SaveUser(*m, QStringLiteral("Carl"), L"2468"), CMException);
}

TEST_P(SharedStoreTest, APrivateFileIsReadWithTheUsersViewRightOrByItsOwnAdministrator)
{
    // User 7 owns the private diary.txt and the shared file; hold.wav belongs to no user. The rows
    // are written raw, so the IDs are fixed and the other rows can refer to them.
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (7, 'Anna'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (7, 'S-1-22-1-4242'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Scope", "UserID", "Private") VALUES
        ('{00000000-0000-0000-0000-000000000001}', 'diary.txt', 1, 7, 1),
        ('{00000000-0000-0000-0000-000000000002}', 'shared.wav', 2, 7, 0),
        ('{00000000-0000-0000-0000-000000000003}', 'hold.wav', 64, NULL, 0))"));
    Administrator(QStringLiteral("sam"), {38});
    Administrator(QStringLiteral("uli"), {0});
    Administrator(QStringLiteral("anna"), {38});
    // Gives the administrator anna the same account identifier that user 7 has in
    // user_nt_accounts. Her role is the same as sam's, so this link is what sets her apart from
    // him.
    RawExec(QStringLiteral(R"(UPDATE "admin_users" SET "SID" = 'S-1-22-1-4242' WHERE "WindowsIdentitiy" = 'quadrel:anna')"));
    // The number is how many of the three files the login sees: sam misses the diary and gets 2,
    // uli sees all 3 through the view right, and anna sees all 3 because the private one is her
    // own.
    for (const auto& [login, seen] : {std::pair{QStringLiteral("sam"), 2}, std::pair{QStringLiteral("uli"), 3}, std::pair{QStringLiteral("anna"), 3}}) {
        const auto r = Run(login, QStringLiteral("SELECT COUNT(*) FROM \"stored_files\""));
        ASSERT_FALSE(r.error.isValid()) << r.error.text().toStdString();
        EXPECT_EQ(r.row.value(0).toInt(), seen) << login.toStdString();
        const auto diary = Run(login, QStringLiteral("SELECT \"Content\" FROM \"stored_files\" WHERE \"Name\" = 'diary.txt'"));
        // A hidden file is not an error but a missing row, so the diary query must come back empty
        // exactly for the login that counted 2.
        EXPECT_EQ(diary.row.isEmpty(), seen == 2) << login.toStdString();
    }
}

TEST_P(SharedStoreTest, TheKeyCheckValueCannotBeLostOrForged)
{
    const QString recorded = KeyCheck();
    ASSERT_FALSE(recorded.isEmpty());
    std::vector<int> every;
    for (int role = CMRoleFirst; role <= CMRoleLast; ++role)
        every.push_back(role);
    Administrator(QStringLiteral("max"), every);
    // Four ways to the same end: changing the value, renaming the row so that it is no longer
    // found under its name, deleting it, and an insert that turns into an update because the row
    // already exists.
    const char* const attempts[] = {
        R"(UPDATE "global_config_items" SET "Value" = 'forged' WHERE "Section" = 'Store')",
        R"(UPDATE "global_config_items" SET "Name" = 'Old' WHERE "Section" = 'Store')",
        R"(DELETE FROM "global_config_items" WHERE "Section" = 'Store')",
        R"(INSERT INTO "global_config_items" ("Section", "Subsection", "Name", "Value") VALUES ('Store', 'Key', 'Check', 'forged')
           ON CONFLICT ("Section", "Subsection", "Name") DO UPDATE SET "Value" = excluded."Value")",
    };
    for (const char* sql : attempts) {
        const auto r = Run(QStringLiteral("max"), QString::fromLatin1(sql));
        EXPECT_TRUE(r.RefusedForRights()) << sql << ": " << r.error.text().toStdString();
    }
    EXPECT_EQ(KeyCheck(), recorded);
    // Without a recorded check value nothing is sealed at the prompt; the console records its key's
    // value in the sealing write's own transaction.
    RawExec(QStringLiteral(R"(DELETE FROM "global_config_items" WHERE "Section" = 'Store')"));
    const auto sealing = Run(QStringLiteral("max"), QStringLiteral(R"(UPDATE "global_config" SET "SMTPPassword" = 'sb1:forged')"));
    EXPECT_TRUE(sealing.error.isValid());
    // The refused statement must leave no trace: the password column is still NULL, not
    // 'sb1:forged'.
    EXPECT_TRUE(Scalar(QStringLiteral(R"(SELECT "SMTPPassword" FROM "global_config")")).isNull());
    auto m = ConnectAs(QStringLiteral("max"));
    SetSmtpPassword(*m, QStringLiteral("smtp-secret-38"));
    // The console sealed with the unchanged key, so the value it recorded along the way equals the
    // one that was deleted.
    EXPECT_EQ(KeyCheck(), recorded);
}

} // namespace
