// The keys that keep an internal number to one owner and a trunk's number range to one row are the
// store's own: no administrator's statement writes them, whatever it names, and they are computed
// again on every write; only writers of the same number (range) wait for each other.
#include "rolesqltest.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmuserdbexception.h"
#include <QElapsedTimer>
#include <QSqlQuery>

using namespace ZConfigStore;

namespace {

// The demo's Helpdesk profile: it changes users, so it writes their numbers.
const std::vector<int> Helpdesk{0, 1, 3, 7, 8, 32};

class NumberKeysTest : public RoleSqlTest {
protected:
    void SetUp() override
    {
        RoleSqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Bob (1) and Carl (2), group Hotline (3); 201 Bob's (11), 300 the group's (13), 205 no one's
        // (15); trunk 41 carries +49 30 1234 (100 - 199) as range 51.
        for (const char* sql : {
                 R"(INSERT INTO "users" ("UserID", "Name") VALUES (1, 'Bob'), (2, 'Carl'))",
                 R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (3, 'Hotline'))",
                 R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID", "GroupID")
                    VALUES (11, '201', 1, NULL), (13, '300', NULL, 3), (15, '205', NULL, NULL))",
                 R"(INSERT INTO "port_bundles" ("PortBundleID", "Name") VALUES (40, 'Carrier'))",
                 R"(INSERT INTO "ports" ("PortID", "PortBundleID", "Name") VALUES (41, 40, 'Line 1'))",
                 // A trunk's writes wait for each other on its version: another range of another trunk.
                 R"(INSERT INTO "ports" ("PortID", "PortBundleID", "Name") VALUES (42, 40, 'Line 2'))",
                 R"(INSERT INTO "port_number_ranges" ("PortNumberRangeID", "PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber",
                    "TailNumberStart", "TailNumberEnd") VALUES (51, 41, 0, '49', '30', '1234', '100', '199'))",
             })
            RawExec(QString::fromUtf8(sql));
    }
    int Count(const QString& sql)
    {
        QSqlQuery q = RawSession()->Exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A connection of the administrator's own, for a transaction the test keeps open.
    QSqlDatabase Open(const QString& login)
    {
        QSqlDatabase db = ConnectAs(login, QStringLiteral("numberkeys-") + login);
        EXPECT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        return db;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, NumberKeysTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

const char* const RangeValues = R"((41, 0, '49', '30', '1234', '100', '199'))";
const char* const RangeColumns = R"(("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber", "TailNumberStart", "TailNumberEnd"))";

// Every role that writes numbers or ranges: clearing its row's key and adding the number again, or
// writing a free number into the key, is refused; the store's owner, who may write every column,
// gets the key computed again whatever it wrote.
TEST_P(NumberKeysTest, NoStatementGivesANumberASecondOwnerOrTakesAKey)
{
    const struct {
        const char* what;
        std::vector<int> rights;
        const char* table;
        const char* key;
        const char* row;      // the row the writer may change
        QString second;       // a second row of the row's number (range)
        const char* counted;  // the rows of that number (range)
    } writers[] = {
        {"the Helpdesk profile", Helpdesk, "internal_numbers", "InternalNumber", R"("InternalNumberID" = 11)",
         QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('201', 2))"), R"(UPPER("Number") = '201')"},
        {"the groups' change right", {3, 4}, "internal_numbers", "InternalNumber", R"("InternalNumberID" = 13)",
         QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', 3))"), R"(UPPER("Number") = '300')"},
        {"the number mappings' change right", {5, 6}, "internal_numbers", "InternalNumber", R"("InternalNumberID" = 15)",
         QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number") VALUES ('205'))"), R"(UPPER("Number") = '205')"},
        {"the trunks' change right", {11, 12}, "port_number_ranges", "NumberRange", R"("PortNumberRangeID" = 51)",
         QStringLiteral(R"(INSERT INTO "port_number_ranges" %1 VALUES %2)").arg(QLatin1String(RangeColumns), QLatin1String(RangeValues)),
         R"("PortID" = 41)"},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const QString login = AdminWith(w.rights);
        const auto sql = [&](const char* text) { return QString::fromUtf8(text).arg(QLatin1String(w.table), QLatin1String(w.key), QLatin1String(w.row)); };
        // The writer may change its row at all.
        const QString touch = QStringLiteral(R"(UPDATE "%1" SET "%2" = "%2" WHERE %3)")
                                  .arg(QLatin1String(w.table), QLatin1String(w.table == QLatin1String("internal_numbers") ? "Number" : "TailNumberEnd"),
                                       QLatin1String(w.row));
        ASSERT_TRUE(Attempt(login, touch).Wrote()) << touch.toStdString();
        for (const char* form : {R"(UPDATE "%1" SET "%2" = NULL WHERE %3)", R"(UPDATE "%1" SET "%2" = '4711' WHERE %3)"}) {
            const RawSqlResult r = Run(login, sql(form));
            EXPECT_TRUE(r.RefusedForRights()) << form << ": " << r.Text();
        }
        EXPECT_TRUE(Run(login, w.second).error.isValid()) << "a second row was stored";
        EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE %2)").arg(QLatin1String(w.table), QLatin1String(w.counted))), 1);

        // The owner's statements go through; the key is the store's all the same.
        RawExec(sql(R"(UPDATE "%1" SET "%2" = NULL WHERE %3)"));
        EXPECT_EQ(Count(sql(R"(SELECT COUNT(*) FROM "%1" WHERE %3 AND "%2" IS NOT NULL)")), 1) << "the key cleared";
        EXPECT_THROW(RawExec(w.second), CMUserDbException);
        EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE %2)").arg(QLatin1String(w.table), QLatin1String(w.counted))), 1);
        RawExec(sql(R"(UPDATE "%1" SET "%2" = '4711' WHERE %3)"));
        EXPECT_EQ(Count(sql(R"(SELECT COUNT(*) FROM "%1" WHERE %3 AND "%2" = '4711')")), 0) << "the key squatted";
    }
    // An insert that names the key is refused as well, and 4711 stays free for anyone.
    const RawSqlResult named = Run(AdminWith(Helpdesk), QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "InternalNumber") )"
                                                                       R"(VALUES ('4712', 1, '4711'))"));
    EXPECT_TRUE(named.RefusedForRights()) << named.Text();
    EXPECT_TRUE(Run(AdminWith(Helpdesk), QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('4711', 2))")).Wrote());
}

// A transaction that wrote one number or name, left open, holds up only writers of that number or
// name: another administrator writes another number (range, public number, user or location name)
// at once, and the same one (as dialled, or without regard to case) waits. Renaming holds the number
// or name it leaves too, so a writer of it waits to see it free rather than taken; a change of an
// internal number's owner holds up a public number added to it.
TEST_P(NumberKeysTest, OnlyWritersOfTheSameNumberWaitForEachOther)
{
    const QString writerLogin = FullAdmin();
    ASSERT_EQ(Run(writerLogin, QStringLiteral("SELECT 1")).row.size(), 1);
    QSqlDatabase writer = Open(writerLogin);
    const struct {
        const char* what;
        std::vector<int> holder;   // the rights of the administrator whose transaction stays open
        const char* held;          // its write
        const char* write;         // the other administrator's
        bool waits;
    } cases[] = {
        {"another number", Helpdesk, R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('601', 1))",
         R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('602', 2))", false},
        {"the same number", Helpdesk, R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('601', 1))",
         R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('601', 2))", true},
        {"the number a renaming leaves", Helpdesk, R"(UPDATE "internal_numbers" SET "Number" = '603' WHERE "InternalNumberID" = 11)",
         R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('201', 2))", true},
        {"another number range", {11, 12}, R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (41, 0, '5550'))",
         R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (42, 0, '5551'))", false},
        {"the same number range", {11, 12}, R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (41, 0, '5550'))",
         R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (41, 0, '5550'))", true},
        {"the same number as dialled", Helpdesk, R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('601', 1))",
         R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('601 ', 2))", true},
        {"another public number", Helpdesk, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+49301'))",
         R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, '+49302'))", false},
        {"the same public number", Helpdesk, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+49301'))",
         R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, '+49301'))", true},
        {"the same public number as dialled", Helpdesk, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+49301'))",
         R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (13, E'\t+49301'))", true},
        {"a public number of a number changing owner", Helpdesk, R"(UPDATE "internal_numbers" SET "UserID" = 2 WHERE "InternalNumberID" = 11)",
         R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+49303'))", true},
        {"another user", Helpdesk, R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'Dora'))",
         R"(INSERT INTO "users" ("UserID", "Name") VALUES (6, 'Emil'))", false},
        {"the same user name", Helpdesk, R"(INSERT INTO "users" ("UserID", "Name") VALUES (5, 'Dora'))",
         R"(INSERT INTO "users" ("UserID", "Name") VALUES (6, 'DORA'))", true},
        {"the user name a renaming leaves", Helpdesk, R"(UPDATE "users" SET "Name" = 'Bobby' WHERE "UserID" = 1)",
         R"(INSERT INTO "users" ("UserID", "Name") VALUES (6, 'bob'))", true},
        {"another location", {18, 19}, R"(INSERT INTO "locations" ("Name") VALUES ('Berlin'))",
         R"(INSERT INTO "locations" ("Name") VALUES ('Hamburg'))", false},
        {"the same location name", {18, 19}, R"(INSERT INTO "locations" ("Name") VALUES ('Berlin'))",
         R"(INSERT INTO "locations" ("Name") VALUES ('BERLIN'))", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString holderLogin = AdminWith(c.holder);
        ASSERT_EQ(Run(holderLogin, QStringLiteral("SELECT 1")).row.size(), 1);
        QSqlDatabase holder = QSqlDatabase::contains(QStringLiteral("numberkeys-") + holderLogin)
                                  ? QSqlDatabase::database(QStringLiteral("numberkeys-") + holderLogin)
                                  : Open(holderLogin);
        ASSERT_TRUE(holder.transaction());
        QSqlQuery held(holder);
        ASSERT_TRUE(held.exec(QString::fromUtf8(c.held))) << held.lastError().text().toStdString();
        ASSERT_TRUE(writer.transaction());
        QSqlQuery q(writer);
        ASSERT_TRUE(q.exec(QStringLiteral("SET LOCAL lock_timeout = '1s'")));
        QElapsedTimer took;
        took.start();
        const bool wrote = q.exec(QString::fromUtf8(c.write));
        const QString code = q.lastError().nativeErrorCode(), text = q.lastError().text();
        q.finish();
        writer.rollback();
        held.finish();
        holder.rollback();
        if (c.waits) {
            EXPECT_FALSE(wrote);
            EXPECT_EQ(code.toStdString(), "55P03") << "waits rather than being refused: " << text.toStdString();
        } else {
            EXPECT_TRUE(wrote) << text.toStdString();
            EXPECT_LT(took.elapsed(), 900);
        }
    }
}

// The lock that holds up another console's check of a trunk group's routing records is taken only
// with the routing change right: one who may only view the records holds nobody up.
TEST_P(NumberKeysTest, OnlyTheRoutingChangeRightTakesTheRoutingLock)
{
    for (const auto& [rights, held] : {std::pair{std::vector<int>{11}, 0}, std::pair{std::vector<int>{11, 12}, 1}}) {
        const QString login = AdminWith(rights);
        ASSERT_EQ(Run(login, QStringLiteral("SELECT 1")).row.size(), 1);
        QSqlDatabase db = Open(login);
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT quadrel_lock_routing_records(40)"))) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND classid = %1")
                               .arg(CMStoreSecurity::RoutingRecordsLockClass)) && q.next());
        EXPECT_EQ(q.value(0).toInt(), held) << login.toStdString();
        q.finish();
        db.rollback();
    }
}

// A record's removal mark is taken only by one who may write its table: one who may only view
// users marks none of them as being deleted.
TEST_P(NumberKeysTest, OnlyAWriterOfTheTableMarksARecordForRemoval)
{
    for (const auto& [rights, held] : {std::pair{std::vector<int>{0}, 0}, std::pair{Helpdesk, 1}}) {
        const QString login = AdminWith(rights);
        ASSERT_EQ(Run(login, QStringLiteral("SELECT 1")).row.size(), 1);
        QSqlDatabase db = Open(login);
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT quadrel_hold_for_removal('users', '1')"))) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND classid = %1")
                               .arg(CMStoreRecords::RemovalLockClass)) && q.next());
        EXPECT_EQ(q.value(0).toInt(), held) << login.toStdString();
        q.finish();
        db.rollback();
    }
}

// One transaction that numbers many users (an import, a script) holds no more of the server's lock
// table than the buckets of each class: with a lock per number it ran out of shared memory.
TEST_P(NumberKeysTest, ATransactionThatNumbersManyUsersHoldsBoundedLocks)
{
    constexpr int users = 3000;
    const QString login = AdminWith(Helpdesk);
    ASSERT_EQ(Run(login, QStringLiteral("SELECT 1")).row.size(), 1);
    QSqlDatabase db = Open(login);
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    for (const QString& sql : {
             QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") SELECT 1000 + i, 'Bulk ' || i FROM generate_series(1, %1) i)"),
             QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") SELECT 10000 + i, (5000 + i)::text, 1000 + i
                               FROM generate_series(1, %1) i)"),
             QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") SELECT 10000 + i, '+4930' || (5000 + i)
                               FROM generate_series(1, %1) i)"),
         })
        ASSERT_TRUE(q.exec(sql.arg(users))) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT classid, COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() "
                                      "GROUP BY classid ORDER BY 2 DESC")));
    while (q.next())
        EXPECT_LE(q.value(1).toInt(), 1024) << "locks of class " << q.value(0).toLongLong();
    q.finish();
    EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" WHERE "InternalNumberID" > 10000)")), users);
}

// A range's key fits every range its parts allow: parts of 3 995 characters together.
TEST_P(NumberKeysTest, ARangeAsLongAsItsPartsAllowIsStored)
{
    const QString head(1995, u'7');
    RawExec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber") )"
                           R"(VALUES (41, 0, '%1', '%2', '%3'))")
                .arg(QString(1000, u'4'), QString(1000, u'3'), head));
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "port_number_ranges" WHERE "HeadNumber" = '%1')").arg(head)), 1);
    EXPECT_THROW(RawExec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber") )"
                                        R"(VALUES (41, 0, '%1', '%2', '%3'))")
                             .arg(QString(1000, u'4'), QString(1000, u'3'), head)),
                 CMUserDbException)
        << "stored twice";
}

} // namespace

// A number compares as the telephone system dials it: a trailing or leading blank, a no-break space,
// a tab or full-width digits make no second number, whoever writes it (the roles that write numbers
// on a shared store; on a file store, any writer of this library's connection).
class NumberAsDialledTest : public NumberKeysTest {
protected:
    bool SharedStoreOnly() const override { return false; }
    // The statement as raw SQL by a role with these rights, rolled back: true when it stored; a
    // refusal is the store's rule's, not anything else's.
    bool Stores(const std::vector<int>& rights, const char* sql, const QString& number)
    {
        if (GetParam() == Backend::PostgreSQL) {
            const RawSqlResult r = Attempt(AdminWith(rights), QString::fromUtf8(sql), {number});
            EXPECT_TRUE(!r.error.isValid() || (r.error.nativeErrorCode() == QLatin1String("23505") &&
                                               !r.error.databaseText().contains(QLatin1String("_pkey"))))
                << r.Text();
            return r.Wrote();
        }
        auto s = RawSession();
        s->Begin();
        bool stored = true;
        try {
            s->Exec(QString::fromUtf8(sql), {number}).finish();
        } catch (const CMUserDbException& e) {
            EXPECT_EQ(e.get_ErrorCode(), CMErrDuplicateKey) << e.Message().toStdString();
            stored = false;
        }
        s->Rollback();
        return stored;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, NumberAsDialledTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(NumberAsDialledTest, AVariantOfATakenNumberIsRefused)
{
    // Carl's 202 (12); Bob's 201 (11) has the public number +4930100.
    RawExec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (12, '202', 2))"));
    RawExec(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, '+4930100'))"));
    const auto stores = [this](const std::vector<int>& rights, const char* sql, const QString& number) { return Stores(rights, sql, number); };
    const QString variants[] = {QStringLiteral("201 "), QStringLiteral(" 201"), QStringLiteral("201\u00a0"), QStringLiteral("\t201"),
                                QStringLiteral("\uff12\uff10\uff11"), QStringLiteral("201\u3000")};
    const char* const carlsNumber = R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (40, ?, 2))";
    const char* const groupsNumber = R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "GroupID") VALUES (41, ?, 3))";
    const char* const renamed = R"(UPDATE "internal_numbers" SET "Number" = ? WHERE "InternalNumberID" = 12)";
    const char* const looseRenamed = R"(UPDATE "internal_numbers" SET "Number" = ? WHERE "InternalNumberID" = 15)";
    const char* const carlsPublic = R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (12, ?))";
    for (const QString& v : variants) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_FALSE(stores(Helpdesk, carlsNumber, v));
        EXPECT_FALSE(stores({3, 4}, groupsNumber, v));
        EXPECT_FALSE(stores(Helpdesk, renamed, v));
        EXPECT_FALSE(stores({5, 6}, looseRenamed, v));
        QString publicNumber = QStringLiteral("+4930100");
        if (v.startsWith(u'\uff12'))
            publicNumber = QStringLiteral("\uff0b\uff14\uff19\uff13\uff10\uff11\uff10\uff10");
        else
            publicNumber = QString(v).replace(QStringLiteral("201"), publicNumber);
        EXPECT_FALSE(stores(Helpdesk, carlsPublic, publicNumber)) << publicNumber.toStdString();
    }
    // Another number, in any of those forms, is free; Bob's own public number may be his twice.
    EXPECT_TRUE(stores(Helpdesk, carlsNumber, QStringLiteral("\uff12\uff10\uff19 ")));
    EXPECT_TRUE(stores({3, 4}, groupsNumber, QStringLiteral("208\t")));
    EXPECT_TRUE(stores(Helpdesk, renamed, QStringLiteral(" 209")));
    EXPECT_TRUE(stores({5, 6}, looseRenamed, QStringLiteral("\uff12\uff11\uff10")));
    EXPECT_TRUE(stores(Helpdesk, carlsPublic, QStringLiteral("+4930109\u00a0")));
    EXPECT_TRUE(stores(Helpdesk, R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (11, ?))", QStringLiteral("+4930100 ")));
}

// A trunk's number range compares as dialled too: "201 " or "２０１" beside 201 is the range the
// trunk carries, whoever writes it; a SIP address keeps its case (its user part is case-sensitive),
// and another trunk may carry any of them.
TEST_P(NumberAsDialledTest, AVariantOfACarriedRangeIsRefusedAndASipAddressKeepsItsCase)
{
    RawExec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (41, 0, '201'), (41, 0, '205'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber", "Realm") VALUES (41, 1, 'alice', '@example.net'))"));
    const std::vector<int> trunks{11, 12};
    const char* const added = R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (41, 0, ?))";
    const char* const moved = R"(UPDATE "port_number_ranges" SET "HeadNumber" = ? WHERE "PortID" = 41 AND "HeadNumber" = '205')";
    const char* const rewritten = R"(UPDATE "port_number_ranges" SET "HeadNumber" = ? WHERE "PortID" = 41 AND "HeadNumber" = '201')";
    const char* const elsewhere = R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber") VALUES (42, 0, ?))";
    const char* const sip = R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "HeadNumber", "Realm") VALUES (41, 1, ?, '@example.net'))";
    const struct {
        const char* sql;
        QString value;
        bool stored;
    } cases[] = {
        {added, QStringLiteral("201 "), false},
        {added, QStringLiteral("\uff12\uff10\uff11"), false},
        {added, QStringLiteral("\t201"), false},
        {added, QStringLiteral("201\u00a0"), false},
        {added, QStringLiteral("202"), true},
        // Another range of the trunk moved onto 201 as dialled; 201 itself written another way.
        {moved, QStringLiteral("\uff12\uff10\uff11 "), false},
        {moved, QStringLiteral("206"), true},
        {rewritten, QStringLiteral("\uff12\uff10\uff11"), true},
        {elsewhere, QStringLiteral("\uff12\uff10\uff11"), true},
        {sip, QStringLiteral("alice"), false},
        {sip, QStringLiteral("Alice"), true},
        {sip, QStringLiteral("ALICE"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " " + c.value.toStdString());
        EXPECT_EQ(Stores(trunks, c.sql, c.value), c.stored);
    }
}
