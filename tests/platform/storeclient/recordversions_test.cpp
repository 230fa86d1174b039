// Every record's row carries a version that the store's triggers change on every write of the
// record or of a row that belongs to it; a removal of a record changed since it was read is refused.
#include "storefixture.h"
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmuseradminview1entry.h"

using namespace ZConfigStore;

namespace {

class RecordVersionsTest : public StoreTest {
protected:
    qint64 VersionOf(const QString& table, const QString& key, qint64 id)
    {
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT \"RecordVersion\" FROM \"%1\" WHERE \"%2\" = ?").arg(table, key), {id});
        const qint64 version = q.next() ? q.value(0).toLongLong() : -1;
        q.finish();
        return version;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, RecordVersionsTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// The one reference across records the store still clears: a location's number for undeliverable
// calls, which the deletion of the number's owner names in its question.
const QStringList KnownCrossRecord = {
    QStringLiteral("locations.InternalNumberIDForUndeliverableCalls"),
};

TEST_P(RecordVersionsTest, EveryTableIsOneRecordsRowOrNamedAsNoneAndNoCascadeCrossesRecords)
{
    CreateStore();
    auto s = RawSession();
    QSqlDatabase db = s->Db();
    const CMStoreRecords::Model m = CMStoreRecords::Read(db, s->Dialect());
    // What is no record's row: the log, the schema's version and what the server keeps for itself.
    QStringList none;
    for (const QString& t : m.tables)
        if (!m.records.contains(t))
            none << t;
    // A shared store also keeps the marks of its own locks.
    const bool pg = GetParam() == Backend::PostgreSQL;
    EXPECT_EQ(none.join(u' ').toStdString(),
              std::string("active_calls change_log change_log_kinds external_parties fax_service_state features global_config global_config_items "
                          "lcr_rates mailboxes ") +
                  (pg ? "quadrel_lock_stamps " : "") + "report_documents reporting_clients reports server_requests store_accounts store_schema user_current_devices");
    for (const QString& t : m.records) {
        SCOPED_TRACE(t.toStdString());
        if (m.versioned.contains(t)) {
            EXPECT_TRUE(s->HasRecordVersion(t.toLatin1().constData()));
            continue;
        }
        // Every other record's row belongs, by its own references, to records that carry a version.
        int owners = 0;
        for (const auto& r : m.ownership)
            if (r.table == t) {
                ++owners;
                EXPECT_TRUE(m.versioned.contains(r.parent)) << r.parent.toStdString();
            }
        EXPECT_GT(owners, 0);
    }
    for (const auto& r : m.references) {
        if (!m.records.contains(r.table) || (r.onDelete != QLatin1String("CASCADE") && r.onDelete != QLatin1String("SET NULL")))
            continue;
        const bool owns = std::any_of(m.ownership.begin(), m.ownership.end(),
                                      [&](const auto& o) { return o.table == r.table && o.columns == r.columns; });
        if (!owns)
            EXPECT_TRUE(KnownCrossRecord.contains(r.table + u'.' + r.columns.join(u','))) << (r.table + u'.' + r.columns.join(u',')).toStdString();
    }
}

// Whoever writes a row of a record, and however deep it lies, the record's version changes.
TEST_P(RecordVersionsTest, EveryWriteOfARecordsRowChangesItsVersion)
{
    CreateStore();
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (501, 'Anna')"));
    RawExec(QStringLiteral("INSERT INTO \"groups\" (\"GroupID\", \"Name\") VALUES (601, 'Hotline')"));
    RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (701, '3900', 501)"));
    RawExec(QStringLiteral("INSERT INTO \"public_numbers\" (\"PublicNumberID\", \"Number\", \"InternalNumberID\") VALUES (801, '+49303900', 701)"));
    RawExec(QStringLiteral("INSERT INTO \"user_nt_accounts\" (\"UserID\", \"NTAccount\") VALUES (501, 'DOM\\anna')"));
    RawExec(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\", \"Position\") VALUES (601, 501, 1)"));
    const struct {
        const char* what;
        const char* sql;
        const char* table;
        const char* key;
        qint64 id;
    } cases[] = {
        {"a field of the row", R"(UPDATE "users" SET "Comment" = 'x' WHERE "UserID" = 501)", "users", "UserID", 501},
        {"a child added", R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('3901', 501))", "users", "UserID", 501},
        {"a grandchild added", R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('+49303901', 701))", "users", "UserID", 501},
        {"a grandchild's flag", R"(UPDATE "public_numbers" SET "Hide" = 1 WHERE "PublicNumberID" = 801)", "users", "UserID", 501},
        {"an account renamed", R"(UPDATE "user_nt_accounts" SET "NTAccount" = 'DOM\\ann' WHERE "UserID" = 501)", "users", "UserID", 501},
        {"a member's position", R"(UPDATE "group_members" SET "Position" = 2 WHERE "GroupID" = 601)", "groups", "GroupID", 601},
        {"a member's position, for the user", R"(UPDATE "group_members" SET "Position" = 3 WHERE "GroupID" = 601)", "users", "UserID", 501},
        {"a mapping's public number", R"(UPDATE "public_numbers" SET "Number" = '+49303902' WHERE "PublicNumberID" = 801)", "internal_numbers",
         "InternalNumberID", 701},
        {"a grandchild removed", R"(DELETE FROM "public_numbers" WHERE "PublicNumberID" = 801)", "users", "UserID", 501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = VersionOf(QLatin1String(c.table), QLatin1String(c.key), c.id);
        RawExec(QString::fromUtf8(c.sql));
        EXPECT_NE(VersionOf(QLatin1String(c.table), QLatin1String(c.key), c.id), before);
    }
}

// A removal from a list's read is refused, naming the record, when a row of it that the list does
// not compare changed since: a public number of the user's number given another number.
TEST_P(RecordVersionsTest, ARemovalOfARecordChangedSinceItsReadIsRefused)
{
    CreateStore();
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (501, 'Anna')"));
    RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (701, '3900', 501)"));
    RawExec(QStringLiteral("INSERT INTO \"public_numbers\" (\"PublicNumberID\", \"Number\", \"InternalNumberID\") VALUES (801, '+49303900', 701)"));
    auto m = Connect();
    auto session = m->Session();
    const CMZTableDef& def = ZUsers::CMUserEntry::Definition();
    auto listed = CMZSqlMapper::Select(session, def, QStringLiteral("\"UserID\" = 501"), {});
    ASSERT_EQ(listed->items.size(), 1u);
    EXPECT_NE(listed->items.front()->version, 0);

    RawExec(QStringLiteral("UPDATE \"public_numbers\" SET \"Number\" = '+49303901' WHERE \"PublicNumberID\" = 801"));

    auto fresh = CMZSqlMapper::Select(session, def, QStringLiteral("\"UserID\" = 501"), {});
    ASSERT_EQ(fresh->items.size(), 1u);
    CMZEntry entry(fresh->items.front());
    session->Begin();
    QString refusal;
    try {
        entry.ReadAs(*listed->items.front());
        entry.HoldListsForRemoval();
        CMZCollection(fresh).RemoveAt(0);
        CMZSqlMapper::Store(session, *fresh);
    } catch (const CMException& e) {
        refusal = e.Message();
    }
    session->Rollback();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The record "))) << refusal.toStdString();
    auto raw = RawSession();
    QSqlQuery left = raw->Exec(QStringLiteral("SELECT \"Number\" FROM \"public_numbers\" WHERE \"PublicNumberID\" = 801"));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toString(), QStringLiteral("+49303901"));
    left.finish();
}

} // namespace

namespace {

// A sheet's write goes on from its read's version, stated under the record's row lock before any row
// of the record is read: the same version, nobody touched the record; another (a row below the
// record changed, which no field compare sees), the write knows it and falls back to the compares,
// still storing a field nobody else changed; a record gone is refused before anything is written.
TEST_P(RecordVersionsTest, ASheetsWriteStatesItsReadsVersionUnderTheRowsLock)
{
    const struct Case {
        const char* what;
        const char* meanwhile;   // another console's write between the read and the save; null: none
        bool changed;            // the version found otherwise
        bool gone;
    } cases[] = {
        {"nobody else", nullptr, false, false},
        {"a public number of the user's number changed",
         R"(UPDATE "public_numbers" SET "Number" = '+49303901' WHERE "PublicNumberID" = 801)", true, false},
        {"an account added", R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (501, 'ANNA'))", true, false},
        {"the user removed", R"(DELETE FROM "users" WHERE "UserID" = 501)", false, true},
    };
    CreateStore();
    auto m = Connect();
    auto session = m->Session();
    const CMZTableDef& def = ZUsers::CMUserEntry::Definition();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RawExec(QStringLiteral("DELETE FROM \"users\""));
        RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\", \"Comment\") VALUES (501, 'Anna', 'Sales')"));
        RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (701, '3900', 501)"));
        RawExec(QStringLiteral("INSERT INTO \"public_numbers\" (\"PublicNumberID\", \"Number\", \"InternalNumberID\") VALUES (801, '+49303900', 701)"));
        auto sheet = CMZSqlMapper::Select(session, def, QStringLiteral("\"UserID\" = 501"), {});
        ASSERT_EQ(sheet->items.size(), 1u);
        const CMZRowRead read = CMZEntry(sheet->items.front()).RowRead();
        EXPECT_NE(read.version, 0);
        if (k.meanwhile)
            RawExec(QString::fromUtf8(k.meanwhile));
        auto now = CMZSqlMapper::Select(session, def, QStringLiteral("\"UserID\" = 501"), {});
        if (k.gone) {
            // What the sheet's save reads anew is gone: the hold says so, as every write does.
            EXPECT_TRUE(now->items.empty());
            CMZEntry entry(sheet->items.front());
            session->Begin();
            QString refusal;
            try {
                entry.ReadAs(read);
            } catch (const CMException& e) {
                refusal = e.Message();
            }
            session->Rollback();
            EXPECT_EQ(refusal, CMZSqlMapper::RecordGone().Message());
            continue;
        }
        ASSERT_EQ(now->items.size(), 1u);
        CMZEntry entry(now->items.front());
        session->Begin();
        entry.ReadAs(read);
        EXPECT_EQ(entry.VersionChanged(), k.changed);
        if (GetParam() == Backend::PostgreSQL) {
            // Held: no row joins or changes the record until this write ends.
            auto other = RawSession();
            other->Exec(QStringLiteral("SET lock_timeout = '500ms'"));
            QString refused;
            try {
                other->Exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('3909', 501))"));
            } catch (const CMException& e) {
                refused = e.Message();
            }
            EXPECT_TRUE(refused.contains(QStringLiteral("busy"))) << refused.toStdString();
        }
        entry.SetValue(ZUsers::CMUserEntry::Comment, QStringLiteral("Edited"));
        CMZSqlMapper::Store(session, *now);
        // The next write goes on from the version this one left.
        const CMZRowRead stored = entry.RowStored();
        session->Commit();
        EXPECT_EQ(stored.version, VersionOf(QStringLiteral("users"), QStringLiteral("UserID"), 501));
        EXPECT_NE(stored.version, read.version);
        auto raw = RawSession();
        QSqlQuery q = raw->Exec(QStringLiteral("SELECT \"Comment\" FROM \"users\" WHERE \"UserID\" = 501"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Edited"));
        q.finish();
    }
}

// A user's removal from the users list compares what the list showed of the user's Windows
// accounts and fax forwardings: a change of either since is refused naming that list.
TEST_P(RecordVersionsTest, AUserListsAccountsAndFaxForwardingsAreComparedByItsRemoval)
{
    CreateStore();
    const struct {
        const char* what;
        const char* change;
        const char* list;
    } cases[] = {
        {"an account renamed", R"(UPDATE "user_nt_accounts" SET "NTAccount" = 'DOM\\ann' WHERE "UserID" = 501)", "NTAccounts"},
        {"a fax forwarding changed", R"(UPDATE "fax_forwardings" SET "Address" = 'fax2@example.org' WHERE "UserID" = 501)", "FaxForwarding"},
    };
    auto m = Connect();
    auto session = m->Session();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawExec(QStringLiteral("DELETE FROM \"users\" WHERE \"UserID\" = 501"));
        RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (501, 'Anna')"));
        RawExec(QStringLiteral("INSERT INTO \"user_nt_accounts\" (\"UserID\", \"NTAccount\") VALUES (501, 'DOM\\anna')"));
        RawExec(QStringLiteral("INSERT INTO \"fax_forwardings\" (\"UserID\", \"Position\", \"Type\", \"Address\") VALUES (501, 0, 1, 'fax@example.org')"));
        auto listed = CMZSqlMapper::Select(session, ZUsers::CMUserAdminView1Entry::Definition(), QStringLiteral("\"UserID\" = 501"), {});
        ASSERT_EQ(listed->items.size(), 1u);
        RawExec(QString::fromUtf8(c.change));
        auto fresh = CMZSqlMapper::Select(session, ZUsers::CMUserEntry::Definition(), QStringLiteral("\"UserID\" = 501"), {});
        ASSERT_EQ(fresh->items.size(), 1u);
        CMZEntry entry(fresh->items.front());
        QString refusal;
        session->Begin();
        try {
            entry.ReadAs(*listed->items.front());
            entry.HoldListsForRemoval();
            CMZSqlMapper::RequireListsAsListed(session, *listed->items.front());
            CMZCollection(fresh).RemoveAt(0);
            CMZSqlMapper::Store(session, *fresh);
        } catch (const CMException& e) {
            refusal = e.Message();
        }
        session->Rollback();
        EXPECT_TRUE(refusal.contains(QStringLiteral("The field %1 of").arg(QLatin1String(c.list)))) << refusal.toStdString();
    }
}

// On a shared store a removal holds its record from its lists' read to its end: a row that would
// join the record (its trigger changes the record's version first) waits, whoever writes it.
TEST_P(RecordVersionsTest, ARemovalHoldsItsRecordSoNoRowJoinsItMeanwhile)
{
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "SQLite's write transaction holds the whole store";
    CreateStore();
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (501, 'Anna')"));
    RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (701, '3900', 501)"));
    auto m = Connect();
    auto session = m->Session();
    auto listed = CMZSqlMapper::Select(session, ZUsers::CMUserEntry::Definition(), QStringLiteral("\"UserID\" = 501"), {});
    ASSERT_EQ(listed->items.size(), 1u);
    CMZEntry entry(listed->items.front());
    session->Begin();
    entry.HoldListsForRemoval();
    const char* joins[] = {
        R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('3901', 501))",
        R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('+49303900', 701))",
    };
    for (const char* join : joins) {
        SCOPED_TRACE(join);
        auto other = RawSession();
        other->Exec(QStringLiteral("SET lock_timeout = '500ms'"));
        QString refused;
        try {
            other->Exec(QString::fromUtf8(join));
        } catch (const CMException& e) {
            refused = e.Message();
        }
        EXPECT_TRUE(refused.contains(QStringLiteral("busy"))) << refused.toStdString();
    }
    session->Rollback();
}

} // namespace

namespace {

// On a shared store a writer of a row that belongs to a record takes that row before the record's
// (the version's trigger), and a removal holds the record's row before it takes the rows below.
// A writer that changes or removes such a row while a removal holds the record must not wait for
// the record, since the removal then waits for the writer's row and neither would finish: the
// writer is refused at once, naming the record, and the removal removes the record whole. The
// removal goes on once the writer is refused or waits for it (seen in the server's lock table).
TEST_P(RecordVersionsTest, AWriterOfARowOfAHeldRecordIsRefusedRatherThanDeadlocked)
{
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "SQLite's write transaction holds the whole store";
    CreateStore();
    const struct {
        const char* what;
        const char* write;
    } cases[] = {
        {"a number changed", R"(UPDATE "internal_numbers" SET "Hide" = 1 WHERE "InternalNumberID" = 701)"},
        {"a public number changed", R"(UPDATE "public_numbers" SET "Number" = '+49303901' WHERE "PublicNumberID" = 801)"},
        {"a number removed", R"(DELETE FROM "internal_numbers" WHERE "InternalNumberID" = 701)"},
    };
    const QSqlDatabase own = RawSession()->Db();
    const QString host = own.hostName(), database = own.databaseName(), user = own.userName(), password = own.password();
    const int port = own.port();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawExec(QStringLiteral("DELETE FROM \"users\" WHERE \"UserID\" = 501"));
        RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (501, 'Anna')"));
        RawExec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"InternalNumberID\", \"Number\", \"UserID\") VALUES (701, '3900', 501)"));
        RawExec(QStringLiteral("INSERT INTO \"public_numbers\" (\"PublicNumberID\", \"Number\", \"InternalNumberID\") VALUES (801, '+49303900', 701)"));
        auto m = Connect();
        auto session = m->Session();
        auto listed = CMZSqlMapper::Select(session, ZUsers::CMUserEntry::Definition(), QStringLiteral("\"UserID\" = 501"), {});
        ASSERT_EQ(listed->items.size(), 1u);
        CMZEntry entry(listed->items.front());
        session->Begin();
        entry.HoldListsForRemoval();
        QSqlQuery pid = session->Exec(QStringLiteral("SELECT pg_backend_pid()"));
        const int removal = pid.next() ? pid.value(0).toInt() : 0;
        pid.finish();

        std::atomic<bool> done{false};
        QString writeError, writeState;
        std::thread writer([&] {
            const QString name = QStringLiteral("raw-writer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(host);
                db.setPort(port);
                db.setDatabaseName(database);
                db.setUserName(user);
                db.setPassword(password);
                QSqlQuery q(db);
                if (!db.open())
                    writeError = db.lastError().text();
                else if (!q.exec(QStringLiteral("SET lock_timeout = '20s'")) || !q.exec(QString::fromUtf8(c.write)))
                    writeError = q.lastError().text(), writeState = q.lastError().nativeErrorCode();
                q.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            done = true;
        });
        // The removal goes on once the writer is refused, or waits for the removal's record.
        QElapsedTimer waited;
        waited.start();
        for (bool waits = false; !done && !waits && waited.elapsed() < 30000;) {
            QSqlQuery q = session->Exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE ? = ANY (pg_blocking_pids(pid))"), {removal});
            waits = q.next() && q.value(0).toInt() > 0;
            q.finish();
            if (!waits)
                QThread::msleep(3);
        }
        QString refusal;
        try {
            CMZCollection(listed).RemoveAt(0);
            CMZSqlMapper::Store(session, *listed);
            session->Commit();
        } catch (const CMException& e) {
            refusal = e.Message();
            session->Rollback();
        }
        writer.join();
        EXPECT_EQ(refusal.toStdString(), "");
        EXPECT_EQ(writeState.toStdString(), "40001") << writeError.toStdString();
        EXPECT_TRUE(writeError.contains(QStringLiteral("The row belongs to the record users 501, which another administrator is deleting")))
            << writeError.toStdString();
        QSqlQuery left = RawSession()->Exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"users\" WHERE \"UserID\" = 501) + "
                                                           "(SELECT COUNT(*) FROM \"internal_numbers\" WHERE \"InternalNumberID\" = 701)"));
        ASSERT_TRUE(left.next());
        EXPECT_EQ(left.value(0).toInt(), 0) << "the user and its number are removed whole";
        left.finish();
    }
}

} // namespace
