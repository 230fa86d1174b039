// Nobody jams a shared store for the others: the change log takes only what the database stamps and
// holds each text to a bound, no administrator locks the tables every log-on reads, nor a table none
// of their rights writes, and a save that waits for another's lock in vain names who holds it.
#include "rolesqltest.h"
#include "../../fixtures/pgtestdatabase.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmuserenum.h"

using namespace ZConfigStore;

namespace {

class SharedStoreLocksTest : public RoleSqlTest {
protected:
    // A console save that writes change-log entries: a new administration profile with a right.
    void SaveProfile(const QString& name)
    {
        auto m = Connect();
        ZAdmin::CMAdminProfileEnum profiles = m->GetAdminProfileEnum();
        profiles.Clear();
        auto coll = profiles.get_PrimaryCollection();
        NewProfile(coll, name, {CMRoleUsers});
        profiles.Update();
    }
    qint64 Entries(const QString& item)
    {
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT COUNT(*) FROM \"change_log\" WHERE \"ItemName\" LIKE ?"), {u'%' + item + u'%'});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // The rights a table's update or delete rule names.
    static std::set<int> WriteRights(const CMZTableRule& rule)
    {
        static const QRegularExpression named(QStringLiteral(R"(quadrel_has_role\((\d+)\))"));
        std::set<int> rights;
        for (const QString* condition : {&rule.update, &rule.remove})
            for (auto it = named.globalMatch(*condition); it.hasNext();)
                rights.insert(it.next().captured(1).toInt());
        return rights;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SharedStoreLocksTest, testing::Values(Backend::PostgreSQL), BackendName);

TEST_P(SharedStoreLocksTest, NoAdministratorJamsTheChangeLogOrLocksWhatTheOthersNeed)
{
    // One character past the largest text of an entry the library makes.
    const QString tooLong = QString::number(CMZChangeLog::MaxEntryTextLength() + 1);
    const char* const aboveRowExclusive[] = {"SHARE UPDATE EXCLUSIVE", "SHARE", "SHARE ROW EXCLUSIVE", "EXCLUSIVE", "ACCESS EXCLUSIVE"};
    const std::vector<std::vector<int>> accounts{{}, {3, 4}, {7, 8}, {CMRoleAdminProfiles}, {CMRoleAdminProfiles, CMRoleServerProperties}};
    for (const std::vector<int>& rights : accounts) {
        const QString login = AdminWith(rights);
        SCOPED_TRACE(login.toStdString());
        // Every id a later entry would take, taken ahead; an entry of 2 Mi characters; a profile's
        // description past its bound (the profiles' right may write it, within the bound).
        const struct {
            const char* what;
            QString sql;
        } writes[] = {
            {"naming entry ids", QStringLiteral("INSERT INTO \"change_log\" (\"ID\", \"Kind\", \"ItemName\") SELECT i, 11, 'x' "
                                                "FROM generate_series(1, 3000) i ON CONFLICT DO NOTHING")},
            {"an oversized entry", QStringLiteral("INSERT INTO \"change_log\" (\"Kind\", \"ItemName\", \"OriginalValue\") VALUES (11, 'x', repeat('x', %1))")
                                       .arg(tooLong)},
            {"an oversized item name", QStringLiteral("INSERT INTO \"change_log\" (\"Kind\", \"ItemName\") VALUES (11, repeat('x', %1))").arg(tooLong)},
            {"an oversized profile description", QStringLiteral("UPDATE \"admin_profiles\" SET \"Description\" = repeat('x', 4001)")},
        };
        for (const auto& w : writes) {
            const RawSqlResult r = Run(login, w.sql);
            EXPECT_TRUE(r.error.isValid() || r.rows == 0) << w.what << ": " << r.Text();
        }
        for (const QString& table : CMZTableCatalog::LogOnTables())
            for (const char* mode : aboveRowExclusive) {
                const RawSqlResult r = Attempt(login, QStringLiteral("LOCK TABLE \"%1\" IN %2 MODE").arg(table, QLatin1String(mode)));
                EXPECT_TRUE(r.RefusedForRights()) << table.toStdString() << " " << mode << ": " << r.Text();
            }
        // Every other table: not without a right that writes it.
        for (const CMZTableRule& rule : CMZTableCatalog::Rules()) {
            const std::set<int> writers = WriteRights(rule);
            if (std::any_of(rights.begin(), rights.end(), [&](int r) { return writers.count(r) > 0; }))
                continue;
            const RawSqlResult r = Attempt(login, QStringLiteral("LOCK TABLE \"%1\" IN SHARE MODE").arg(rule.table));
            EXPECT_TRUE(r.RefusedForRights()) << rule.table.toStdString() << ": " << r.Text();
        }
    }
    // A transaction left open ends with its session after a minute.
    const RawSqlResult idle = Run(AdminWith({}), QStringLiteral("SHOW idle_in_transaction_session_timeout"));
    EXPECT_EQ(idle.row.value(0).toString(), QStringLiteral("1min")) << idle.Text();
    // The others' saves go on and are logged.
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_THROW(SaveProfile(QStringLiteral("after the attempts %1").arg(i)));
    EXPECT_GE(Entries(QStringLiteral("after the attempts")), 5);
}

// A raw session as an administrator's role holds no lock past the role's time-outs: a statement ends
// after 30 s, a transaction left idle after a minute. The console's own connection ends a statement
// as soon; a worker's connection keeps its longer time-out for long work.
TEST_P(SharedStoreLocksTest, ARawSessionEndsByItsRolesTimeOutsAndLongWorkKeepsItsOwn)
{
    const QString login = AdminWith({CMRoleUsers, CMRoleUsersChange});
    for (const auto& [setting, value] : {std::pair{"idle_in_transaction_session_timeout", "1min"}, std::pair{"statement_timeout", "30s"}}) {
        const RawSqlResult r = Run(login, QStringLiteral("SHOW %1").arg(QLatin1String(setting)));
        EXPECT_EQ(r.row.value(0).toString().toStdString(), value) << setting << ": " << r.Text();
    }
    auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
    const auto shown = [](CMSession& s) {
        QSqlQuery q = s.Exec(QStringLiteral("SHOW statement_timeout"));
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    };
    EXPECT_EQ(shown(*m->Session()), "30s");
    CMSessionTicket ticket = m->TicketForThread();
    std::string worker;
    std::thread([&] {
        CMLibManager w;
        w.OpenTicket(std::move(ticket));
        worker = shown(*w.Session());
        w.Session()->Close();
    }).join();
    EXPECT_EQ(worker, "30min");
}

// The right to write a table comes and goes with the profile's rights.
TEST_P(SharedStoreLocksTest, TheRightsRolesFollowTheProfiles)
{
    const QString login = AdminWith({CMRolePhonebook});
    const QString lock = QStringLiteral("LOCK TABLE \"phonebook_entries\" IN EXCLUSIVE MODE");
    const QString profile = QStringLiteral("(SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'profile of %1')").arg(login);
    EXPECT_TRUE(Attempt(login, lock).RefusedForRights());
    RawExec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (%1, %2)").arg(profile).arg(CMRolePhonebookChange));
    const RawSqlResult r = Attempt(login, lock);
    EXPECT_FALSE(r.error.isValid()) << r.Text();
    RawExec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = %1 AND \"Role\" = %2").arg(profile).arg(CMRolePhonebookChange));
    EXPECT_TRUE(Attempt(login, lock).RefusedForRights());
}

TEST_P(SharedStoreLocksTest, TheLargestEntryTheConsoleMakesFitsTheStoresBound)
{
    // A row of each table with every text at its bound, logged as a whole (as a deletion logs it).
    QString largest;
    const CMZTableDef* widest = nullptr;
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        const auto column = [&](int f) -> QVariant {
            const CMZFieldDef& field = def->fields[static_cast<size_t>(f)];
            if (field.type == CMZFieldType::Text || field.type == CMZFieldType::Guid)
                return QString(CMZTableCatalog::TextLimit(*def, f), u'x');
            if (field.type == CMZFieldType::Double)
                return -1.0e-300;
            if (field.type == CMZFieldType::DateTime)
                return qint64(253402300799999);   // the last millisecond of the year 9999
            if (field.type == CMZFieldType::Bytes)
                return QByteArray(64, 'x').repeated(1 << 20);
            return qint64(-9000000000000000000);
        };
        std::vector<int> every;
        for (size_t f = 0; f < def->fields.size(); ++f)
            every.push_back(static_cast<int>(f));
        const QString text = CMZChangeLog::Describe(*def, every, column);
        if (text.size() > largest.size()) {
            largest = text;
            widest = def;
        }
    }
    ASSERT_NE(widest, nullptr);
    auto m = Connect();
    auto s = m->Session();
    {
        CMTransactionScope scope(s);
        CMZChangeLog::Append(*s, CMZChangeLog::KindOfTable(widest->table), QStringLiteral("Largest"), largest, largest);
        scope.Complete();
    }
    auto raw = RawSession();
    QSqlQuery q = raw->Exec(QStringLiteral("SELECT char_length(\"OriginalValue\"), char_length(\"ModifiedValue\") FROM \"change_log\" WHERE \"ItemName\" = 'Largest'"));
    ASSERT_TRUE(q.next()) << widest->table;
    EXPECT_EQ(q.value(0).toLongLong(), largest.size());
    EXPECT_EQ(q.value(1).toLongLong(), largest.size());
}

// Numbering nobody uses up: an account whose profile holds no right that writes a table draws no
// number from its key's sequence (the statement is refused before it reaches it) and writes no
// change-log entry; every store-assigned key is 64-bit.
TEST_P(SharedStoreLocksTest, AnAccountWithoutAWriteRightDrawsNoNumberAndWritesNoEntry)
{
    auto raw = RawSession();
    std::vector<std::pair<QString, QString>> keys;   // table, sequence
    QSqlQuery q = raw->Exec(QStringLiteral("SELECT c.relname, pg_get_serial_sequence(quote_ident(c.relname), a.attname), format_type(a.atttypid, NULL) "
                                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                           "WHERE c.relnamespace = current_schema()::regnamespace AND a.attidentity <> '' ORDER BY 1"));
    while (q.next()) {
        keys.emplace_back(q.value(0).toString(), q.value(1).toString());
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("bigint")) << q.value(0).toString().toStdString();
    }
    q.finish();
    ASSERT_GT(keys.size(), 20u);
    const auto lastValues = [&] {
        QStringList values;
        for (const auto& [table, sequence] : keys) {
            QSqlQuery v = raw->Exec(QStringLiteral("SELECT COALESCE(pg_sequence_last_value(?::regclass), 0)"), {sequence});
            values << (v.next() ? v.value(0).toString() : QString());
        }
        return values;
    };
    const QString logins[] = {AdminWith({}), AdminWith({CMRoleChangeLog}), AdminWith({CMRoleUsers, CMRoleGroups}), StoreAccount()};
    const QStringList before = lastValues();
    for (const QString& login : logins) {
        SCOPED_TRACE(login.toStdString());
        // The rolled-back bulk insert that would use up the log's numbering.
        const RawSqlResult log = Attempt(login, QStringLiteral("INSERT INTO \"change_log\" (\"Kind\", \"ItemName\") SELECT 11, 'x' FROM generate_series(1, 20000)"));
        EXPECT_TRUE(log.RefusedForRights()) << log.Text();
        const RawSqlResult users = Attempt(login, QStringLiteral("INSERT INTO \"users\" (\"Name\") SELECT 'n' || i FROM generate_series(1, 2000) i"));
        EXPECT_TRUE(users.RefusedForRights()) << users.Text();
        for (const auto& [table, sequence] : keys) {
            const RawSqlResult r = Attempt(login, QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table));
            EXPECT_TRUE(r.RefusedForRights()) << table.toStdString() << ": " << r.Text();
        }
    }
    EXPECT_EQ(lastValues(), before);
    // Whoever may write something logs it.
    const RawSqlResult entry = Attempt(AdminWith({CMRolePhonebook, CMRolePhonebookChange}),
                                       QStringLiteral("INSERT INTO \"change_log\" (\"Kind\", \"ItemName\") VALUES (7, 'Phonebook: x')"));
    EXPECT_TRUE(entry.Wrote()) << entry.Text();
    // The others' saves go on.
    ASSERT_NO_THROW(SaveProfile(QStringLiteral("after the refused inserts")));
    EXPECT_EQ(Entries(QStringLiteral("after the refused inserts")), 1);
}

// Every text an administrator may write is bounded by the database: the tables without an entry
// class of their own, the named settings, the requests and files, and the secrets by the length of
// their sealed form; a write far past the bound is refused even to an administrator of every right.
TEST_P(SharedStoreLocksTest, EveryTextAnAdministratorMayWriteIsBounded)
{
    auto raw = RawSession();
    std::set<QString> written;
    for (const CMZTableRule& rule : CMZTableCatalog::Rules())
        if (!rule.insert.isEmpty() || !rule.update.isEmpty())
            written.insert(rule.table);
    QSqlQuery q = raw->Exec(QStringLiteral("SELECT c.relname, quote_ident(a.attname), COALESCE((SELECT pg_get_constraintdef(k.oid) FROM pg_constraint k "
                                           "WHERE k.conrelid = c.oid AND k.conname = 'quadrel_text_bounds'), '') "
                                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace "
                                           "AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped AND a.atttypid = 'text'::regtype"));
    int bounded = 0;
    while (q.next()) {
        if (!written.count(q.value(0).toString()))
            continue;
        EXPECT_TRUE(q.value(2).toString().contains(QStringLiteral("char_length(%1) <=").arg(q.value(1).toString())))
            << q.value(0).toString().toStdString() << "." << q.value(1).toString().toStdString();
        ++bounded;
    }
    q.finish();
    EXPECT_GT(bounded, 150);
    RawExec(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\") VALUES (1, 'Rate')"));
    RawExec(QStringLiteral("INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\") VALUES ('c1', 'Client')"));
    RawExec(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\") VALUES ('f1', 'music.wav')"));
    const QString huge = QStringLiteral("repeat('x', 1000000)");
    const QString writes[] = {
        QStringLiteral("UPDATE \"lcr_rates\" SET \"ProviderName\" = %1").arg(huge),
        QStringLiteral("UPDATE \"reporting_clients\" SET \"DataSource\" = %1").arg(huge),
        QStringLiteral("UPDATE \"stored_files\" SET \"Category\" = %1").arg(huge),
        QStringLiteral("INSERT INTO \"global_config_items\" VALUES ('Server', 'Misc', 'Note', %1)").arg(huge),
        QStringLiteral("INSERT INTO \"server_requests\" (\"Kind\", \"RequestedAt\", \"RequestedBy\", \"TargetGuid\") VALUES (%1, 0, quadrel_admin_id(), %2)")
            .arg(ZAdmin::CMServerRequestResendReport)
            .arg(huge),
        QStringLiteral("UPDATE \"global_config\" SET \"SMTPPassword\" = 'sb1:' || %1").arg(huge),
    };
    const QString full = FullAdmin();
    for (const QString& sql : writes) {
        const RawSqlResult r = Attempt(full, sql);
        EXPECT_TRUE(r.error.databaseText().contains(QLatin1String("quadrel_text_bounds"))) << sql.toStdString() << ": " << r.Text();
    }
}

// Stores "<db>" and "<db>_rights" on one server: the rights' roles of the one are never the
// other's, so administrators come and go in each and a sync in one leaves the other as it was.
TEST_P(SharedStoreLocksTest, AStoreNamedAfterAnotherWithRightsKeepsItsOwnRightsRoles)
{
    const QString other = m_pgDatabase + QStringLiteral("_rights");
    QString error;
    ASSERT_TRUE(PgTestDatabase::Run(PgTestDatabase::TestUrl(), {QStringLiteral("CREATE DATABASE %1").arg(other)}, &error)) << error.toStdString();
    struct Cleanup {
        QString db;
        ~Cleanup() { PgTestDatabase::Drop(db); }
    } cleanup{other};
    CMStoreLocation where = *m_location;
    where.database = other;
    CMStoreSetup::Create(QStringLiteral("pbx2"), where, PgTestDatabase::AdminOf(where));
    // Who is a member of which right's role of a store.
    const auto members = [&](const QString& db) {
        auto s = RawSession();
        QSqlQuery m = s->Exec(QStringLiteral("SELECT string_agg(g.rolname || '>' || r.rolname, ' ' ORDER BY g.rolname, r.rolname) FROM pg_auth_members am "
                                             "JOIN pg_roles g ON g.oid = am.roleid JOIN pg_roles r ON r.oid = am.member "
                                             "WHERE g.rolname ~ ('^' || ? || '_right[0-9]+$')"),
                              {db});
        return m.next() ? m.value(0).toString() : QString();
    };
    const std::vector<int> phonebook{CMRolePhonebook, CMRolePhonebookChange};
    AddAdministrator(QStringLiteral("anna"), QStringLiteral("pw-anna"), phonebook);
    AddAdministrator(QStringLiteral("bert"), QStringLiteral("pw-bert"), phonebook, QStringLiteral("pbx2"));
    const QString first = members(m_pgDatabase), second = members(other);
    EXPECT_TRUE(first.contains(QStringLiteral("%1_right8>%1:anna").arg(m_pgDatabase))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("%1_right8>%1:bert").arg(other))) << second.toStdString();
    // An administrator more and one fewer in each: the other store's roles stay as they were.
    AddAdministrator(QStringLiteral("carl"), QStringLiteral("pw-carl"), phonebook);
    EXPECT_EQ(members(other), second);
    CMStoreSetup::RemoveAdministrator(QStringLiteral("pbx1"), QStringLiteral("quadrel:carl"), m_adminLocation);
    EXPECT_EQ(members(m_pgDatabase), first);
    EXPECT_EQ(members(other), second);
    AddAdministrator(QStringLiteral("dora"), QStringLiteral("pw-dora"), phonebook, QStringLiteral("pbx2"));
    EXPECT_EQ(members(m_pgDatabase), first);
    CMStoreSetup::RemoveAdministrator(QStringLiteral("pbx2"), QStringLiteral("quadrel:dora"), PgTestDatabase::AdminOf(where));
    EXPECT_EQ(members(other), second);
    EXPECT_EQ(members(m_pgDatabase), first);
}

TEST_P(SharedStoreLocksTest, ASaveThatMeetsAHeldRowOrTableEndsBusyAndNamesTheHolderToWhoMayReadIt)
{
    const QString holder = AdminWith({CMRoleUsers, CMRoleUsersChange});
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (700, 'Stefan')"));
    QString tuple;
    {
        auto raw = RawSession();
        QSqlQuery q = raw->Exec(QStringLiteral("SELECT ctid::text FROM \"users\" WHERE \"UserID\" = 700"));
        ASSERT_TRUE(q.next());
        tuple = q.value(0).toString();
    }
    const struct {
        const char* what;
        const char* sql;
        const char* asked;   // the table and the row quadrel_lock_holder is asked about
    } holds[] = {
        {"a row", "SELECT 1 FROM \"users\" WHERE \"UserID\" = 700 FOR UPDATE", "'users', '%1'"},
        {"the table", "LOCK TABLE \"users\" IN EXCLUSIVE MODE", "'users', NULL"},
    };
    auto m = Connect();
    ZUsers::CMUserEnum users = m->GetUserEnum();
    users.ExecuteFoldedNameFilter(L"Stefan");
    auto found = users.get_PrimaryCollection();
    ASSERT_EQ(found.get_Count(), 1);
    ZUsers::CMUserEntry user = found.get_Item(0);
    int saves = 0;
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.what);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("row-holder"));
        {
            db.setHostName(m_location->host);
            db.setPort(m_location->port);
            db.setDatabaseName(m_location->database);
            db.setUserName(CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + holder));
            db.setPassword(QStringLiteral("pw-") + holder);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            ASSERT_TRUE(db.transaction());
            QSqlQuery lock(db);
            ASSERT_TRUE(lock.exec(QString::fromLatin1(hold.sql))) << lock.lastError().text().toStdString();
        }
        user.set_Comment(QStringLiteral("while %1 is held").arg(QLatin1String(hold.what)).toStdWString().c_str());
        try {
            users.Update();
            ADD_FAILURE() << "the save went through what another session holds";
        } catch (const CMUserDbException& x) {
            EXPECT_EQ(x.get_ErrorCode(), CMErrBusy);
            const QString text = x.Message();
            EXPECT_TRUE(text.startsWith(QLatin1String("The store is busy; try again."))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("held by quadrel:%1 since ").arg(holder))) << text.toStdString();
        }
        // Who holds users' rows is told to whoever may read them, and to nobody else.
        const QString ask = QStringLiteral("SELECT holder FROM quadrel_lock_holder(%1)").arg(QString::fromLatin1(hold.asked).arg(tuple));
        const RawSqlResult reader = Attempt(AdminWith({CMRoleUsers}), ask);
        EXPECT_EQ(reader.row.value(0).toString(), CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + holder))
            << reader.Text();
        for (const std::vector<int>& rights : std::vector<std::vector<int>>{{}, {CMRoleAdminProfiles}, {CMRolePhonebook, CMRolePhonebookChange}}) {
            const RawSqlResult r = Attempt(AdminWith(rights), ask);
            EXPECT_FALSE(r.error.isValid()) << r.Text();
            EXPECT_TRUE(r.row.isEmpty()) << AdminWith(rights).toStdString() << " learnt " << r.row.value(0).toString().toStdString();
        }
        db.rollback();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("row-holder"));
        // The same input goes in once it is free.
        users.Update();
        EXPECT_EQ(Entries(QStringLiteral("User: Stefan")), ++saves);
    }
}

// A row's leftover lock number (a transaction long ended) that a live multixact carries too: the
// busy answer names nobody, not the multixact's members, who hold other rows.
// Another administrator's change commits while a removal waits for the row: after the removal
// compared the row with its read, before it removed it. Nothing is removed and the change stays,
// at either isolation level a session may run at; the removal asks for no lock of its own.
TEST_P(SharedStoreLocksTest, AChangeCommittedBetweenARemovalsCompareAndItsDeleteKeepsTheRow)
{
    const QString changer = AdminWith({CMRoleUsers, CMRoleUsersChange});
    const struct {
        const char* level;
        const char* says;  // the refusal's start
    } levels[] = {
        {"READ COMMITTED", "The field Comment of "},
        {"REPEATABLE READ", "Another administrator changed the store at the same time"},
    };
    int id = 700;
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        ++id;
        RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (%1, 'Stefan %1')").arg(id));
        auto m = Connect();
        m->Session()->Exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL %1").arg(QLatin1String(l.level)));
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.Clear();
        users.AddUserToEnumByUserID(id);
        ZUsers::CMUserEntry user = users.GetCurrentObject();
        ASSERT_FALSE(user.IsNull());
        // The other administrator's change, held uncommitted until the removal waits for it.
        std::promise<bool> held;
        std::thread other([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("changer"));
                db.setHostName(m_location->host);
                db.setPort(m_location->port);
                db.setDatabaseName(m_location->database);
                db.setUserName(CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + changer));
                db.setPassword(QStringLiteral("pw-") + changer);
                QSqlQuery change(db);
                const bool ok = db.open() && db.transaction() &&
                                change.exec(QStringLiteral("UPDATE \"users\" SET \"Comment\" = 'theirs' WHERE \"UserID\" = %1").arg(id)) &&
                                change.numRowsAffected() == 1;
                held.set_value(ok);
                // Commit once the removal waits for this row (however slow the machine), not after
                // a guessed while: committed earlier, the removal would compare with it instead.
                if (ok) {
                    PgTestDatabase::UntilAnotherWaitsFor(db);
                    db.commit();
                }
                change.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("changer"));
        });
        const bool changing = held.get_future().get();
        QString refusal;
        if (changing) {
            users.get_PrimaryCollection().Remove(user);
            try {
                users.Update();
            } catch (const CMUserDbException& x) {
                EXPECT_EQ(x.get_ErrorCode(), CMErrConcurrency) << x.Message().toStdString();
                refusal = x.Message();
            }
        }
        other.join();
        ASSERT_TRUE(changing) << "the other administrator's change could not be made";
        EXPECT_TRUE(refusal.startsWith(QLatin1String(l.says))) << "refusal: " << refusal.toStdString();
        auto raw = RawSession();
        QSqlQuery q = raw->Exec(QStringLiteral("SELECT \"Comment\" FROM \"users\" WHERE \"UserID\" = ?"), {id});
        ASSERT_TRUE(q.next()) << "the user was removed over the other administrator's change";
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("theirs"));
    }
}

TEST_P(SharedStoreLocksTest, TheBusyAnswerNamesNoHolderOfAnotherRowWhoseMultixactNumberMeetsTheRows)
{
    const QString reader = AdminWith({CMRoleUsers});
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"UserID\", \"Name\") VALUES (700, 'Stefan')"));
    // Rows 0 to 2^14 - 1 to make multixacts with, -1 to read the next number with, -2 for the one that meets.
    constexpr int Bits = 14;
    RawExec(QStringLiteral("CREATE TABLE \"multixact_maker\" (\"id\" integer PRIMARY KEY)"));
    RawExec(QStringLiteral("INSERT INTO \"multixact_maker\" SELECT generate_series(-2, %1)").arg((1 << Bits) - 1));
    std::vector<QSqlDatabase> sessions;
    const auto session = [&](std::size_t i) {
        while (sessions.size() <= i) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("multixact-%1").arg(sessions.size()));
            db.setHostName(m_adminLocation->host);
            db.setPort(m_adminLocation->port);
            db.setDatabaseName(m_location->database);
            db.setUserName(m_adminLocation->user);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            sessions.push_back(db);
        }
        return sessions[i];
    };
    const auto exec = [](QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };
    // Sessions 0..k-1 share the rows below 2^k by the bits of their numbers: session j makes one
    // multixact for each set of earlier sessions, 2^k - k - 1 in all. Each session takes its rows
    // grouped by the earlier sessions that hold them, so the server's small cache of the sets it
    // made finds each set again rather than making it twice.
    const auto share = [&](int k) {
        for (int j = 0; j < k; ++j) {
            session(j).transaction();
            exec(session(j), QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"multixact_maker\" WHERE \"id\" >= 0 AND \"id\" < %1 "
                                            "AND \"id\" & %2 <> 0 ORDER BY \"id\" & %3, \"id\" FOR SHARE) t")
                                 .arg(1 << k)
                                 .arg(1 << j)
                                 .arg((1 << j) - 1));
        }
    };
    const auto endAll = [&](int k) {
        for (int j = 0; j < k; ++j)
            session(j).commit();
    };
    // The next multixact's number, read off one made on row -1.
    const auto nextMultixact = [&] {
        for (int j = 0; j < 2; ++j) {
            session(j).transaction();
            exec(session(j), QStringLiteral("SELECT 1 FROM \"multixact_maker\" WHERE \"id\" = -1 FOR SHARE"));
        }
        const quint32 made = exec(session(0), QStringLiteral("SELECT xmax::text FROM \"multixact_maker\" WHERE \"id\" = -1")).toUInt();
        endAll(2);
        return made + 1;
    };
    quint32 next = nextMultixact();
    // The transactions' numbering ahead of the multixacts' (each subtransaction that writes takes a
    // number), so that the leftover's number is one a multixact takes later.
    const quint32 xid = exec(session(0), QStringLiteral("SELECT (txid_current() % 4294967296)::text")).toUInt();
    if (xid < next + 2) {
        exec(session(0), QStringLiteral("CREATE TEMPORARY TABLE numbers_taken (i integer)"));
        exec(session(0), QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP BEGIN INSERT INTO numbers_taken VALUES (i); "
                                        "EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END $$").arg(next + 2 - xid));
    }
    // The leftover: a lock taken and ended.
    session(0).transaction();
    exec(session(0), QStringLiteral("SELECT 1 FROM \"users\" WHERE \"UserID\" = 700 FOR UPDATE"));
    session(0).commit();
    const quint32 leftover = exec(session(0), QStringLiteral("SELECT xmax::text FROM \"users\" WHERE \"UserID\" = 700")).toUInt();
    const QString tuple = exec(session(0), QStringLiteral("SELECT ctid::text FROM \"users\" WHERE \"UserID\" = 700"));
    ASSERT_LE(next, leftover) << "the leftover's number is behind the multixacts'";
    // Each round makes 2^k - k - 1 and the reading one more, up to the leftover's number.
    while (next < leftover) {
        const quint32 gap = leftover - next;
        if (gap >= 2) {
            int k = 2;
            while (k < Bits && (quint32(1) << (k + 1)) - quint32(k + 1) <= gap)
                ++k;
            share(k);
            endAll(k);
        }
        next = nextMultixact();
    }
    ASSERT_EQ(next, leftover);
    // Two sessions hold row -2 together, under the multixact of the leftover's number.
    for (int j = 0; j < 2; ++j) {
        session(j).transaction();
        exec(session(j), QStringLiteral("SELECT 1 FROM \"multixact_maker\" WHERE \"id\" = -2 FOR SHARE"));
    }
    ASSERT_EQ(exec(session(2), QStringLiteral("SELECT xmax::text FROM \"multixact_maker\" WHERE \"id\" = -2")).toUInt(), leftover);
    const RawSqlResult r = Attempt(reader, QStringLiteral("SELECT holder FROM quadrel_lock_holder('users', ?)"), {tuple});
    EXPECT_FALSE(r.error.isValid()) << r.Text();
    EXPECT_TRUE(r.row.isEmpty()) << "named " << r.row.value(0).toString().toStdString();
    endAll(2);
    for (QSqlDatabase& db : sessions)
        db.close();
    const int opened = int(sessions.size());
    sessions.clear();
    for (int i = 0; i < opened; ++i)
        QSqlDatabase::removeDatabase(QStringLiteral("multixact-%1").arg(i));
    RawExec(QStringLiteral("DROP TABLE \"multixact_maker\""));
}

TEST_P(SharedStoreLocksTest, AnUpgradedStoreNumbersItsEntriesPastEveryIdTaken)
{
    // An earlier build let an administrator take ids ahead of the numbering.
    RawExec(QStringLiteral("INSERT INTO \"change_log\" (\"ID\", \"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") "
                           "SELECT m + i, 1, 'quadrel:mallory', 11, 'taken' FROM (SELECT COALESCE(MAX(\"ID\"), 0) AS m FROM \"change_log\") t, "
                           "generate_series(1, 50) i"));
    RawExec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = 20"));
    CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_THROW(SaveProfile(QStringLiteral("after the upgrade %1").arg(i)));
    EXPECT_GE(Entries(QStringLiteral("after the upgrade")), 5);
    EXPECT_EQ(Entries(QStringLiteral("taken")), 50);
}

} // namespace
