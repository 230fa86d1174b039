// Rows an earlier build numbered past the highest key the console holds, and upgrades cut off at
// every statement.
#include "storefixture.h"
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <tuple>
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsecurityexception.h"

using namespace ZConfigStore;

namespace {

constexpr qint64 Top = CMStoreSchema::MaxKey;

QString Value(CMSession& s, const QString& sql)
{
    QSqlQuery q = s.Exec(sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// What an earlier build left: rows past the bound and below it, each kind of reference to them (a
// foreign key, a local relation's mirrored party, a request's target, the server's default profile).
// A shared store's columns that hold a key without a foreign key are 32-bit: no row there names one
// past the bound.
void SeedRowsPastTheBound(CMSession& s, const QString& me)
{
    const bool pg = s.Dialect() == CMStoreSchema::PostgreSQL;
    for (const QString& sql : {
             QStringLiteral(R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (5, 'all'), ({3}, 'far'))"),
             QStringLiteral(R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL )"
                            R"(SELECT n + 1 FROM r WHERE n < 56) SELECT 5, n FROM r)"),
             QStringLiteral(R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") VALUES ({3}, 7))"),
             QStringLiteral(R"(INSERT INTO "admin_users" ("AdminUserID", "AdminProfileID", "WindowsIdentitiy") VALUES ({10}, {3}, 'quadrel:far'))"),
             QStringLiteral(R"(INSERT INTO "global_config_items" ("Section", "Subsection", "Name", "Value") VALUES ('Server', 'Defaults', 'AdminProfileID', '{3}'))"),
             QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'), ({5}, 'Far'))"),
             QStringLiteral(R"(INSERT INTO "groups" ("GroupID", "Name") VALUES ({2}, 'Far group'))"),
             QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES ({7}, '777', {5}))"),
             QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES ({5}, 'far'))"),
             pg ? QString()
                : QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SignalToGroupId", "Type", "LocalUserId", "LocalSignalToGroupId") )"
                                 R"(VALUES ({5}, {2}, 1, {5}, {2}))"),
             pg ? QString() : QStringLiteral(R"(INSERT INTO "server_requests" ("Kind", "TargetID", "RequestedAt") VALUES (1, {5}, 0))"),
             QStringLiteral(R"(INSERT INTO "phonebook_entries" ("EntryID", "Name", "Number") VALUES (40, 'Near', '01'), ({9}, 'Far two', '03'), )"
                            R"(({1}, 'Far one', '02'))"),
         })
    {
        if (sql.isEmpty())
            continue;
        // Keys past the bound, written out: the database would add them in 32 bits.
        QString text = sql;
        static const QRegularExpression past(QStringLiteral(R"(\{(\d+)\})"));
        for (auto m = past.match(text); m.hasMatch(); m = past.match(text))
            text.replace(m.capturedStart(), m.capturedLength(), QString::number(Top + m.captured(1).toInt()));
        s.Exec(text);
    }
    s.Exec(QStringLiteral(R"(INSERT INTO "admin_users" ("AdminUserID", "AdminProfileID", "WindowsIdentitiy") VALUES (3, 5, ?))"), {me});
}

} // namespace

using KeysUpgradeTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, KeysUpgradeTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// A store of schema 23, or one already at 24, holding rows past the bound: the upgrade gives them the
// free keys above the highest below it and carries every reference; the console then lists, changes
// and removes them, and additions go on after them on both back ends.
TEST_P(KeysUpgradeTest, RowsPastTheBoundTakeFreeKeysWithEveryReference)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    for (const int from : {23, 24}) {
        SCOPED_TRACE(from);
        if (from == 24) {
            TearDown();
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(m_location->path + suffix);
            SetUp();
        }
        const QString me = pg ? m_location->user : CMSession::CurrentAccountName();
        {
            auto s = EarlierStore(23);
            SeedRowsPastTheBound(*s, me);
            QSqlDatabase db = s->Db();
            CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), from);
        }
        CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
        const CMStoreSetup::Result r = CMStoreSetup::Upgrade(QStringLiteral("pbx1"), pg ? m_adminLocation : std::nullopt);
        EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());

        {
            auto s = RawSession();
            const struct {
                const char* sql;
                const char* expected;
                bool sqliteOnly = false;
            } cases[] = {
                {R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Far')", "701"},
                {R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Far group')", "1"},
                {R"(SELECT "InternalNumberID" || ':' || "UserID" FROM "internal_numbers")", "1:701"},
                {R"(SELECT "UserID" FROM "user_nt_accounts" WHERE "NTAccount" = 'far')", "701"},
                {R"(SELECT "UserId" || ':' || "LocalUserId" || ':' || "SignalToGroupId" || ':' || "LocalSignalToGroupId" FROM "signal_relations")",
                 "701:701:1:1", true},
                {R"(SELECT "TargetID" FROM "server_requests")", "701", true},
                {R"(SELECT "AdminUserID" || ':' || "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:far')", "4:6"},
                {R"(SELECT "AdminProfileID" || ':' || "Role" FROM "admin_profile_roles" WHERE "Role" = 7 AND "AdminProfileID" <> 5)", "6:7"},
                {R"(SELECT "Value" FROM "global_config_items" WHERE "Name" = 'AdminProfileID')", "6"},
                {R"(SELECT COUNT(*) FROM "phonebook_entries" WHERE "EntryID" = 41 AND "Name" = 'Far one' OR "EntryID" = 42 AND "Name" = 'Far two')",
                 "2"},
            };
            for (const auto& c : cases) {
                if (!pg || !c.sqliteOnly) {
                    EXPECT_EQ(Value(*s, QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
                }
            }
            if (pg) {
                // The bound's check holds for every row; the foreign keys and triggers are as they were.
                EXPECT_EQ(Value(*s, QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE (conname LIKE 'quadrel_key_held%' AND NOT convalidated) "
                                                   "OR (contype = 'f' AND condeferrable)")),
                          QStringLiteral("0"));
                EXPECT_EQ(Value(*s, QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled <> 'O'")), QStringLiteral("0"));
                EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
            }
        }

        // The console reads and changes what was out of its reach, and adds after it.
        auto m = Connect();
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.ExecuteNameFilter(L"Far");
        auto found = users.get_PrimaryCollection();
        ASSERT_EQ(found.get_Count(), 1);
        ZUsers::CMUserEntry far = found.get_Item(0);
        EXPECT_EQ(far.get_UserID(), 701);
        far.set_Comment(L"reached");
        users.Update();
        users.ExecuteNameFilter(L"Next");
        ZUsers::CMUserEntry next;
        next.SetDefaultValues();
        next.set_Name(L"Next");
        users.get_PrimaryCollection().Add(next);
        users.Update();
        EXPECT_EQ(next.get_UserID(), 702);
        CMEditablePhonebookEnum e = m->GetEditablePhonebookEnum();
        e.ExecuteFilter();
        CMEditablePhonebookPrimaryCollection coll = e.get_PrimaryCollection();
        EXPECT_EQ(AddPhonebookEntry(coll, L"Later", L"04").get_EntryID(), 43);
        m.reset();
        CMStoreSetup::RemoveAdministrator(QStringLiteral("pbx1"), QStringLiteral("quadrel:far"), pg ? m_adminLocation : std::nullopt);
        auto s = RawSession();
        EXPECT_EQ(Value(*s, QStringLiteral(R"(SELECT COUNT(*) FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:far')")), QStringLiteral("0"));
        EXPECT_EQ(Value(*s, QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = 701)")), QStringLiteral("reached"));
        // A key past the bound given by hand is refused in the used-up sentence, not in the check's own words.
        try {
            s->Exec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (%1, 'Past'))").arg(Top + 1));
            ADD_FAILURE() << "a key past the bound was taken";
        } catch (const CMUserDbException& e) {
            EXPECT_EQ(e.Message(), CMStoreSchema::NumberingUsedUpText(QStringLiteral("users"), pg ? QString() : QFileInfo(m_location->path).owner()));
        }
    }
}

// A record that names a row by its key without a foreign key (a fax job's owner, a request's target)
// names nobody once the row is gone: what an earlier build left naming a removed row is cleared by
// the upgrade, and a row removed later clears it at once, so no row that takes the key later is
// named by the record.
TEST_P(KeysUpgradeTest, RecordsOfARemovedRowNameNobody)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    {
        auto s = EarlierStore(26);
        for (const char* sql : {
                 R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'), (702, 'Sara'))",
                 R"(INSERT INTO "fax_jobs" ("JobID", "OwnerType", "OwnerID", "Status") VALUES (1, 1, 700, 64), (2, 1, 701, 64), (3, 2, 701, 64))",
                 R"(INSERT INTO "server_requests" ("RequestID", "Kind", "TargetID", "RequestedAt") VALUES (1, 1, 700, 0), (2, 1, 701, 0), )"
                 R"((3, 2, 701, 0), (4, 1, 702, 0))",
             })
            s->Exec(QString::fromUtf8(sql));
    }
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    EXPECT_EQ(CMStoreSetup::Upgrade(QStringLiteral("pbx1"), pg ? m_adminLocation : std::nullopt).version, CMStoreSchema::CurrentVersion());
    auto s = RawSession();
    const auto keys = [&](const char* sql) {
        QStringList values;
        for (QSqlQuery q = s->Exec(QString::fromUtf8(sql)); q.next();)
            values << (q.value(1).isNull() ? QStringLiteral("%1:-").arg(q.value(0).toInt()) : QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt()));
        return values.join(u' ');
    };
    const char* jobs = R"(SELECT "JobID", "OwnerID" FROM "fax_jobs" ORDER BY 1)";
    const char* requests = R"(SELECT "RequestID", "TargetID" FROM "server_requests" ORDER BY 1)";
    // Owner type 2 is not a user's key; a request for trunk 701 is not a user's record.
    EXPECT_EQ(keys(jobs), QStringLiteral("1:700 2:- 3:701"));
    EXPECT_EQ(keys(requests), QStringLiteral("1:700 2:- 3:701 4:702"));
    s->Exec(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = 700)"));
    EXPECT_EQ(keys(jobs), QStringLiteral("1:- 2:- 3:701"));
    EXPECT_EQ(keys(requests), QStringLiteral("1:- 2:- 3:701 4:702"));
}

// A user's removal clears its fax jobs' owner only for an administrator who may change fax jobs:
// one who may not (the demo's Helpdesk profile) is refused in words, and the user and the job's
// owner stay.
TEST_P(KeysUpgradeTest, AUsersRemovalClearsItsFaxJobsOwnerOnlyWithTheFaxRight)
{
    CreateStore();
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "fax_jobs" ("JobID", "OwnerType", "OwnerID", "Status") VALUES (1, 1, 700, 64))"));
    const auto owner = [&] { return Value(*RawSession(), QStringLiteral(R"(SELECT COALESCE("OwnerID", 0) FROM "fax_jobs" WHERE "JobID" = 1)")); };
    for (const auto& [login, rights, goes] : {std::tuple{"helpdesk", std::vector<int>{0, 1, 3, 7, 8, 32}, false},
                                              std::tuple{"faxadmin", std::vector<int>{0, 1, 55, 56}, true}}) {
        SCOPED_TRACE(login);
        AddAdministrator(QString::fromUtf8(login), QStringLiteral("pw-") + QString::fromUtf8(login), rights);
        auto m = Connect(QStringLiteral("pbx1"), QString::fromUtf8(login), QStringLiteral("pw-") + QString::fromUtf8(login));
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.ExecuteFoldedNameFilter(L"Stefan");
        ASSERT_EQ(users.get_PrimaryCollection().get_Count(), 1);
        users.get_PrimaryCollection().RemoveAt(0);
        if (goes) {
            EXPECT_NO_THROW(users.Update());
            EXPECT_EQ(owner(), QStringLiteral("0"));
        } else {
            try {
                users.Update();
                ADD_FAILURE() << "removed";
            } catch (const CMZSecurityException& e) {
                // The library's words; on a shared store the store's own, where fax jobs stay unread.
                EXPECT_TRUE(e.Message().contains(QRegularExpression(QStringLiteral("fax.jobs")))) << e.Message().toStdString();
            }
            EXPECT_EQ(owner(), QStringLiteral("700"));
            EXPECT_EQ(Value(*RawSession(), QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "UserID" = 700)")), QStringLiteral("1"));
        }
    }
}

// The upgrade from schema 23 cut off before each statement it sends, and after each step's COMMIT:
// every cut leaves a whole store of one version, as a clean step leaves it, and says which. Each
// cut runs its step again from the start; the cuts are dealt round to parts that run apart (each
// its own test and store): part k cuts each step before its statements k+1, k+1+kCutParts, ...,
// and the round past the step's last cut lets it go through.
constexpr int kCutParts = 4;

class KeysUpgradeCutTest : public StoreTest {
protected:
    void CutEveryStatementOfThePart(int part)
    {
        const bool pg = GetParam() == Backend::PostgreSQL;
        {
            auto s = RawSession();
            QSqlDatabase db = s->Db();
            CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), 23);
            SeedRowsPastTheBound(*s, QStringLiteral("someone"));
            // A numbering an earlier build moved past the bound, which the upgrade to 24 sets back.
            if (pg)
                s->Exec(QStringLiteral(R"(SELECT setval(pg_get_serial_sequence('"locations"', 'LocationID'), %1))").arg(Top + 50));
            else
                s->Exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('locations', %1)").arg(Top + 50));
        }
        // One connection watches the store (and on PostgreSQL ends the upgrader's session).
        std::shared_ptr<CMSession> watcher = RawSession();
        const auto snapshot = [&] {
            CMSession* s = watcher.get();
            QSqlDatabase db = s->Db();
            QString all = CMStoreSchema::Describe(db, s->Dialect()) + u'\n' + StoreText(*s);
            all += u'\n' + Value(*s, pg ? QStringLiteral("SELECT string_agg(sequencename || ':' || COALESCE(last_value::text, '-') || ':' || max_value, ' ' "
                                                         "ORDER BY sequencename) FROM pg_sequences WHERE schemaname = current_schema()")
                                        : QStringLiteral("SELECT group_concat(name || ':' || seq, ' ') FROM (SELECT * FROM sqlite_sequence ORDER BY name)"));
            if (pg)
                all += u'\n' + Value(*s, QStringLiteral("SELECT string_agg(tgname::text || tgenabled::text, ' ' ORDER BY tgname) FROM pg_trigger WHERE NOT tgisinternal"));
            return all;
        };
        int cuts = 0;
        for (int version = 23; version < CMStoreSchema::CurrentVersion(); ++version) {
            {
                auto s = RawSession();
                QSqlDatabase db = s->Db();
                CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), version);
            }
            const QString whole = snapshot();
            for (int cutAt = part + 1;; cutAt += kCutParts) {
                auto s = RawSession();
                QSqlDatabase db = s->Db();
                const QString pid = pg ? Value(*s, QStringLiteral("SELECT pg_backend_pid()")) : QString();
                int seen = 0;
                bool cut = false;
                CMStoreSchema::SetStatementHook([&](const QString& sql, bool after) {
                    if ((after && sql != QLatin1String("COMMIT")) || ++seen != cutAt)
                        return;
                    cut = true;
                    if (pg) {
                        // The client gone: the server ends its session, and the statement meets a closed connection.
                        watcher->Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.toInt()});
                        while (Value(*watcher, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) != QLatin1String("0"))
                            QThread::msleep(2);
                    }
                    if (after || !pg)
                        throw CMUserDbException(CMErrConnectionLost, QStringLiteral("The connection to the store was lost."));
                });
                QString message;
                try {
                    CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), version + 1);
                } catch (const CMException& e) {
                    message = e.Message();
                }
                CMStoreSchema::SetStatementHook(nullptr);
                db = QSqlDatabase();
                s.reset();
                QSqlDatabase watched = watcher->Db();
                const int now = CMStoreSchema::Version(watched);
                if (!cut) {
                    // Past the step's last cut: it went through, and the hook saw its statements and its COMMIT.
                    EXPECT_EQ(message.toStdString(), "") << "step from " << version;
                    EXPECT_EQ(now, version + 1);
                    EXPECT_GE(seen, 2) << "step from " << version;
                    break;
                }
                ++cuts;
                if (now == version) {
                    EXPECT_TRUE(message.contains(QStringLiteral("so the store stayed at version %1 and nothing of that step was kept.").arg(version)))
                        << cutAt << ": " << message.toStdString();
                    EXPECT_EQ(snapshot(), whole) << "cut " << cutAt << " at version " << version;
                    continue;
                }
                EXPECT_EQ(now, version + 1) << message.toStdString();
                EXPECT_TRUE(message.contains(QStringLiteral("but the store had stored that step: it is at version %1.").arg(now))) << message.toStdString();
                break;
            }
        }
        EXPECT_GT(cuts, 20 / kCutParts);
        auto& s = watcher;
        QSqlDatabase db = s->Db();
        CMStoreSchema::Upgrade(db, s->Dialect());
        EXPECT_EQ(CMStoreSchema::Version(db), CMStoreSchema::CurrentVersion());
        // The numbering set back by the step that went through, not by one that was cut off.
        EXPECT_EQ(Value(*s, QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Far')")), QStringLiteral("701"));
        if (pg) {
            EXPECT_EQ(Value(*s, QStringLiteral("SELECT last_value || ':' || is_called FROM \"locations_LocationID_seq\"")), QStringLiteral("1:false"));
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, KeysUpgradeCutTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(KeysUpgradeCutTest, AnUpgradeCutAtAnyStatementLeavesAWholeStoreAndSaysWhichVersionPart1)
{
    CutEveryStatementOfThePart(0);
}
TEST_P(KeysUpgradeCutTest, AnUpgradeCutAtAnyStatementLeavesAWholeStoreAndSaysWhichVersionPart2)
{
    CutEveryStatementOfThePart(1);
}
TEST_P(KeysUpgradeCutTest, AnUpgradeCutAtAnyStatementLeavesAWholeStoreAndSaysWhichVersionPart3)
{
    CutEveryStatementOfThePart(2);
}
TEST_P(KeysUpgradeCutTest, AnUpgradeCutAtAnyStatementLeavesAWholeStoreAndSaysWhichVersionPart4)
{
    CutEveryStatementOfThePart(3);
}

// Renumbering never hands a moved row a key that a row still names (fax jobs and requests left by a
// removed user, a relation's party at a removed site); where no key above the highest below the bound
// is free (a user at the bound itself), it takes free keys below; and a relation's site follows its
// site on SQLite, where the site columns can hold a key past the bound.
TEST_P(KeysUpgradeTest, RenumberingTakesNoKeyARowStillNamesAndFreeKeysBelowWhereNoneAbove)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    {
        auto s = EarlierStore(23);
        const QString top = QString::number(Top), past = QString::number(Top + 1);
        for (const QString& sql : {
                 QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (700, 'Stefan'), (%1, 'Edge'), (%2, 'Past'))").arg(top, past),
                 // Left keyed to the removed users 1 and 2.
                 QStringLiteral(R"(INSERT INTO "fax_jobs" ("OwnerType", "OwnerID", "Status") VALUES (1, 1, 1))"),
                 QStringLiteral(R"(INSERT INTO "server_requests" ("Kind", "TargetID", "RequestedAt") VALUES (1, 2, 0))"),
                 QStringLiteral(R"(INSERT INTO "connected_sites" ("ConnectedQuadrelID", "SiteGUID") VALUES (5, 'near'), (%1, 'far'))").arg(past),
                 // A party at the removed site 6.
                 QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SiteId", "SignalToUserId", "Type") VALUES (700, 6, 700, 1))"),
                 pg ? QString()
                    : QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SignalToUserId", "SignalToSiteId", "Type", "LocalUserId") )"
                                     R"(VALUES (700, 700, %1, 2, 700))").arg(past),
             })
            if (!sql.isEmpty())
                s->Exec(sql);
    }
    CMServerDirectory::Put({QStringLiteral("pbx1"), m_location->ToString(), QString(), false});
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(QStringLiteral("pbx1"), pg ? m_adminLocation : std::nullopt);
    EXPECT_EQ(r.version, CMStoreSchema::CurrentVersion());
    auto s = RawSession();
    const struct {
        const char* sql;
        const char* expected;
        bool sqliteOnly = false;
    } cases[] = {
        {R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Past')", "3"},
        {R"(SELECT "ConnectedQuadrelID" FROM "connected_sites" WHERE "SiteGUID" = 'far')", "7"},
        {R"(SELECT "SiteId" FROM "signal_relations" WHERE "Type" = 1)", "6"},
        {R"(SELECT "SignalToSiteId" FROM "signal_relations" WHERE "Type" = 2)", "7", true},
    };
    for (const auto& c : cases)
        if (!pg || !c.sqliteOnly) {
            EXPECT_EQ(Value(*s, QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
        }
}
