// Every write path of the console against every kind of interference by another writer between the
// path's read and its write: a field of the record changed, a row that belongs to it (a child, a
// grandchild) added, changed or removed, a number or name the path will write taken, the record
// removed; on PostgreSQL also each of them with the other's transaction held open and committed
// while the path writes. The paths are the rows of the write-path list, the rows that belong to a
// record come from the schema's references; the store is dumped around each step and the outcome
// is one of "stored" (the other's change kept), "refused" (nothing stored, with a text), or a
// fault: LOST (the other's change undone), DROPPED (success, but what the path asked is not all
// stored), PARTIAL (refused, yet something stored).
#include "platform/storeclient/cmstorerecords.h"
#include "../fixtures/pgrequired.h"
#include "../fixtures/recordreads.h"
#include "../console/servernode/storesnapshot.h"
#include "storefixture.h"

#include "directory/groupdata.h"
#include "platform/storeclient/cmfilesfacade.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmuserenum.h"
#include "platform/storeclient/cmuserphonebookenum.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/faxrecords.h"
#include "store/filerecords.h"
#include "store/locationrecords.h"
#include "store/phonebookrecords.h"
#include "store/profilerecords.h"
#include "store/reportingrecords.h"
#include "store/routingrecords.h"
#include "store/serveradminrecords.h"
#include "users/userdata.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using ZConfigStore::CMSession;

// The store's name, shared by the fixture that creates the store, by the console's Connect and by
// the library managers made for the other writer and in the drivers. They have to name the same
// store: a statement made in another one would leave no difference from the prepared store, and a
// case would pass without any interference in it.
const QString kServer = QStringLiteral("pbx-interference");

// The other writer: an administrator of its own with every right, logged on with a store account
// (on PostgreSQL a role of its own, held to the store's policies, not the store's owner).
void LogOnAsTheOther(ZConfigStore::CMLibManager& m)
{
    // Runs for the fixture's manager and again on HeldWriter's thread, which needs a connection of
    // its own. The account and password have to match what SetUp hands to AddStoreAccount, and
    // that call must come first. The login name carries the prefix "quadrel:", which
    // AddStoreAccount is not given.
    m.set_WSBaseUrl(kServer.toStdWString().c_str());
    m.set_PoolingEnabled(FALSE);
    m.set_AuthenticationMode(1);
    m.set_Username(L"quadrel:other");
    m.set_Password(L"pw-other");
}

// ---------------------------------------------------------------------------------------------
// KNOWN FAULTS: outcomes the paths still give that the record versions do not yet mend (a removal
// or an edit that compares less than the record's rows). Keyed "writer / kind / the other's
// change"; a key here that no longer fails is printed, so that it can go.
const std::map<std::string, const char*> kKnownFaults = {
};

// ---------------------------------------------------------------------------------------------
// The schema as the interference needs it: each table's columns with their types and key, and
// the references that make a row belong to another (those the database cascades).
struct Schema {
    // Other is for declared types in which typeOf finds none of its words. Changed has no new
    // value for it, so such a column is not picked by its type for an edit, and a copied row takes
    // its value over unchanged.
    enum Type { Text, Integer, Boolean, Other };
    // `column` is in the table that holds the reference, `parentColumn` in the table it points at.
    // With both flags false the database does not let the parent's row go while a referring row
    // stands, so removeWith in Candidates deletes the referring rows first. With either flag set
    // the database sees to them itself.
    struct Reference {
        QString column, parent, parentColumn;
        bool cascade = false;
        bool setNull = false;
    };
    // `columns` and `types` run in parallel. Their positions also index the row values of the
    // store snapshot and the `generated` set of StoreShape, so both readers of the schema have to
    // list the same columns in the same order; a column left out on one side alone would shift the
    // values after it.
    struct Table {
        QStringList columns;
        std::vector<Type> types;
        QStringList key;
        // Names of the columns that point at another table. An edit leaves them alone and a copied
        // row keeps their values, since a text or number made up by Changed would name a parent
        // row that need not exist.
        QSet<QString> references;
        std::vector<Reference> owners;   // cascading references: the rows this table's rows belong to
        // Kept beside `owners` because two steps need more than the cascading ones: removeWith
        // looks for references that hold a row back, and copy tries other parents for a row that
        // repeats a pair.
        std::vector<Reference> all;      // every reference
        QSet<QString> computed;          // columns the store works out from others: never written
    };
    // Ordered by table name, so ChildrenOf gives the tables in the same order in each run and the
    // cases and the report stay comparable from one run to the next.
    std::map<QString, Table> tables;

    // Tables whose rows belong to `parent`'s rows, with the referencing column.
    std::vector<std::pair<QString, QString>> ChildrenOf(const QString& parent) const
    {
        // A table with two cascading references to `parent` comes out twice, once for each column.
        // Candidates relies on the column to find the rows of one record, so the pair must not be
        // reduced to the table's name.
        std::vector<std::pair<QString, QString>> out;
        for (const auto& [name, t] : tables)
            for (const Reference& r : t.owners)
                if (r.parent == parent && !Across(name, r.column)) out.push_back({name, r.column});
        return out;
    }
    // A cascading reference that ties one record to another rather than a row to its record: a
    // routing record restricted to a user, group or location, a relation's other party.
    static bool Across(const QString& table, const QString& column)
    {
        // Compared as exact "table.column" text. The references stay in `owners` and `all`; it is
        // only ChildrenOf that passes over them. Otherwise a routing record restricted to Anna
        // would count as one of her own rows, and edits to it would be played as interference with
        // her record.
        static const QSet<QString> across = {QStringLiteral("routed_numbers.UserRestriction"), QStringLiteral("routed_numbers.GroupRestriction"),
                                             QStringLiteral("routed_numbers.LocationRestriction"),
                                             QStringLiteral("signal_relations.LocalSignalToUserId"),
                                             QStringLiteral("signal_relations.LocalSignalToGroupId")};
        return across.contains(table + u'.' + column);
    }

    // Reads the table names first and then, table by table, the columns, the key and the
    // references. The two dialects ask quite different catalogues but must fill the same fields
    // with the same meaning, because nothing after this function looks at the dialect to read the
    // schema. Tables in `leaveOut` do not appear at all, so references that point at them have to
    // be looked up with care: copy checks that the parent is known.
    static Schema Read(CMSession& s, const QSet<QString>& leaveOut)
    {
        Schema schema;
        const bool lite = s.Dialect() == ZConfigStore::CMStoreSchema::SQLite;
        QSqlQuery names(s.Db());
        // In LIKE the underscore stands for one character, which still takes out SQLite's internal
        // tables such as sqlite_sequence. On PostgreSQL, current_schema() keeps the system
        // catalogues and other schemas out, and BASE TABLE keeps out the views, which have no rows
        // of their own to interfere with.
        names.exec(lite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                        : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                         "AND table_type = 'BASE TABLE'"));
        // The names are read to the end before the loop starts, so no result of this query is
        // still being stepped through while the loop runs its own queries on the same connection.
        QStringList all;
        while (names.next()) all << names.value(0).toString();
        for (const QString& name : all) {
            if (leaveOut.contains(name)) continue;
            Table t;
            // Looks for words inside the declared type, in lower case and in this order: "BIGINT"
            // holds "int" and is Integer, "character varying" holds "char" and is Text, "double
            // precision" and "bytea" hold none of them and are Other. This serves both databases,
            // whose names for the same type differ.
            const auto typeOf = [](const QString& declared) {
                const QString d = declared.toLower();
                if (d.contains(QLatin1String("bool"))) return Boolean;
                if (d.contains(QLatin1String("int"))) return Integer;
                if (d.contains(QLatin1String("char")) || d.contains(QLatin1String("text")) || d.contains(QLatin1String("clob"))) return Text;
                return Other;
            };
            QSqlQuery q(s.Db());
            if (lite) {
                q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name));
                while (q.next()) {
                    // A record's version is the store's own mark of every write, not a value anyone asked for.
                    if (q.value(1).toString() == QLatin1String(ZConfigStore::CMStoreRecords::VersionColumn)) continue;
                    t.columns << q.value(1).toString();
                    t.types.push_back(typeOf(q.value(2).toString()));
                    // The key columns are collected in the order of the table's columns, not by
                    // their place in the key. Candidates takes the first of them to tie child rows
                    // to a row, and the whole list for the WHERE of an edit or removal.
                    if (q.value(5).toInt() > 0) t.key << q.value(1).toString();
                }
                // Of this result, column 2 is the parent table, 3 the referring column, 4 the
                // parent's column and 6 the action on delete. A reference over several columns
                // gives a row for each of them.
                q.exec(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(name));
                while (q.next()) {
                    t.references << q.value(3).toString();
                    const QString action = q.value(6).toString().toUpper();
                    const Reference r{q.value(3).toString(), q.value(2).toString(), q.value(4).toString(), action == QLatin1String("CASCADE"),
                                      action == QLatin1String("SET NULL")};
                    t.all.push_back(r);
                    // The cascading references are held a second time so that ChildrenOf needs no
                    // test of the action. The PostgreSQL branch does the same, and a reference
                    // must never be in `owners` without also being in `all`.
                    if (r.cascade) t.owners.push_back(r);
                }
            } else {
                // The order by ordinal_position matters: positions in `columns` are used to index
                // snapshot rows, and without an ORDER BY the database may return the columns in
                // any order.
                q.prepare(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                                         "AND table_name = ? ORDER BY ordinal_position"));
                q.addBindValue(name);
                q.exec();
                while (q.next()) {
                    if (q.value(0).toString() == QLatin1String(ZConfigStore::CMStoreRecords::VersionColumn)) continue;
                    t.columns << q.value(0).toString();
                    t.types.push_back(typeOf(q.value(1).toString()));
                }
                // quote_ident keeps the capitals of a mixed-case name, which PostgreSQL would
                // otherwise fold to lower case. to_regclass answers NULL for a name it does not
                // find instead of raising an error, so such a table ends up with an empty key.
                q.prepare(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                                         "WHERE i.indrelid = to_regclass(quote_ident(?)) AND i.indisprimary"));
                q.addBindValue(name);
                q.exec();
                while (q.next()) t.key << q.value(0).toString();
                // Takes the first column on each side of a foreign key (conkey[1], confkey[1]).
                // confdeltype is one letter: "c" for cascade, "n" for set null; the other letters
                // leave both flags of the Reference false, as do the other actions in the SQLite
                // branch.
                q.prepare(QStringLiteral("SELECT a.attname, p.relname, pa.attname, c.confdeltype FROM pg_constraint c "
                                         "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                                         "JOIN pg_class p ON p.oid = c.confrelid "
                                         "JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1] "
                                         "WHERE c.contype = 'f' AND c.conrelid = to_regclass(quote_ident(?))"));
                q.addBindValue(name);
                q.exec();
                while (q.next()) {
                    t.references << q.value(0).toString();
                    const Reference r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString() == QLatin1String("c"),
                                      q.value(3).toString() == QLatin1String("n")};
                    t.all.push_back(r);
                    if (r.cascade) t.owners.push_back(r);
                }
            }
            schema.tables.emplace(name, std::move(t));
        }
        // The store's list names its columns without regard to `leaveOut`, so the table is looked
        // for first; at() would throw for a table that was left out. These columns are then kept
        // out of edits and of copied rows.
        for (const auto& [table, column] : ZConfigStore::CMStoreSchema::ComputedColumns())
            if (schema.tables.count(table)) schema.tables.at(table).computed << column;
        return schema;
    }
};

// Needed for each name in a statement: PostgreSQL folds an unquoted UserID to userid and would not
// find the column, whereas SQLite would take either.
QString QuotedName(const QString& name) { return u'"' + name + u'"'; }

// A value as the store snapshot's comparison writes it: NULL apart from every text.
QString CellText(const QVariant& v)
{
    // Text is put in quotes further down, so a cell holding the word NULL becomes 'NULL' with
    // quotes and does not equal a missing value. Classify compares this text with the one in a
    // StoreChange, so the format has to stay the same as the snapshot's.
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray) {
        // A file's content is compared by its length and the first 12 hex digits of its MD5, which
        // keeps the report readable. Two contents of the same length still differ in the digest
        // part.
        const QByteArray bytes = v.toByteArray();
        return QStringLiteral("%1 bytes %2").arg(bytes.size()).arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12)));
    }
    // Numbers go through toString as well, so 30 read as a number and 30 read as text both give
    // '30'. That is wanted, since drivers may return the same cell in different types.
    return u'\'' + v.toString() + u'\'';
}

// ---------------------------------------------------------------------------------------------
// The kinds of interference.
enum Kind { Alone, Field, ChildAdd, ChildChange, ChildRemove, GrandAdd, GrandChange, GrandRemove, Taken, Removed, KindCount };
// Indexed by Kind, so the order must follow the enum. The enum's own order is used too: RunKind
// takes the stretch from ChildAdd to GrandRemove as the kinds about rows, and the test counts from
// Field up to KindCount. The names also form the middle part of the keys in kKnownFaults.
const char* const kKindNames[] = {"alone", "field", "child+", "child~", "child-", "grandchild+", "grandchild~", "grandchild-", "taken", "removed"};

// One statement of the other writer.
struct Statement {
    // Its question marks are filled from `binds` in order. An empty text means that no statement
    // was taken; Run and RunKind both test for that to tell a case that could not be played.
    QString sql;
    QVariantList binds;
    // The sign in front is read again by RunKind, which cuts the table out of it: "users.Comment"
    // gives users, "+public_numbers" gives public_numbers, and "-groups (and 2 rows that keep it)"
    // gives groups. A new form of this text has to keep the table's name in that place.
    QString what;   // for the report: "users.Comment", "+public_numbers"
    std::vector<std::pair<QString, QVariantList>> before = {};   // made first, in the same transaction
};

// ---------------------------------------------------------------------------------------------
// A write path as the test drives it: the record it works on (its table and the key of the one in
// the prepared store), its read, and the write that follows.
struct Ctx;
using Write = std::function<bool()>;
// Run calls `record` for the key, `read` with that key, lets the other writer make its change and
// only then calls the Write it got. What a path reads must therefore be read in `read`; moved into
// the Write it would already see the other's change and the case would test nothing. The entries
// in Drivers fill the fields by position, so a new field belongs at the end, with a default.
struct Driver {
    const char* kind;                                  // the record kind, as the console names it
    // With a null table Candidates finds nothing to edit, add or remove, so Taken is the one kind
    // of interference such a path can meet; the others are reported as n/a.
    const char* table;                                 // the record's table; null: a new record of no parent
    std::function<int(Ctx&)> record;                   // the record's key in the prepared store
    // An empty Write says that the read failed. Run then reports FAILED, which counts as a fault,
    // together with the console's error text.
    std::function<Write(Ctx&, int)> read;              // the path's read; the write after it
    std::function<Statement(Ctx&)> take = {};          // takes a number or name the write puts
    // Lets Classify accept a success when both sides removed the same record. The path's removals
    // are then missing from its own changes, because the other writer had already made them, and
    // that is no dropped work.
    bool removes = false;                              // the path removes the record
    // Field leaves these columns out of its edits. The other writer then changes a column the path
    // did not mean to touch, so an undone change shows that the path wrote more than was asked of
    // it.
    QStringList writes = {};                           // the record's columns the path changes
    // When set, Candidates finds the row by this name and ignores the number from `record`. Files
    // and reporting clients need it, as their keys are texts in braces.
    const char* name = nullptr;                        // the record's row by its Name, where its key is no number
    bool onlyGone = false;                             // a row of the telephone server's own state: only its going counts
};

// A fresh one is made for each run, so `named` starts empty. The writes capture it by reference,
// which holds because Run calls the write before its own Ctx goes out of scope; a Write must not
// be kept beyond that.
struct Ctx {
    CAccessCDS& mine;
    StoreFixture& store;
    QTemporaryDir& folder;
    QString named;   // what a write that stored the rest says it left alone
    int Int(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    int Id(const char* sql, const QVariantList& binds = {}) { return Int(QString::fromUtf8(sql), binds); }
    QString Error() { return mine.GetLastErrorText().q(); }
};

// ---------------------------------------------------------------------------------------------
// The prepared store: one of each record kind with rows that belong to it.
void Prepare(Ctx& c)
{
    // The names and numbers used here are what the lookup functions and drivers search for, so a
    // change to one has to be made in both places. Child rows matter as much as the records:
    // Candidates skips a child table that has no row for the record, and a kind with no rows at
    // all is n/a. Where the plain INSERT statements are used, the row goes in without passing
    // through the console.
    CAccessCDS& a = c.mine;
    StoreFixture& s = c.store;
    // Notes a failure and goes on, so one run shows every step that went wrong. The test asserts
    // after Prepare that there was no failure and does not start the cases on a half-filled store.
    const auto ok = [&](bool done, const char* what) { EXPECT_TRUE(done) << what << ": " << c.Error().toStdString(); };
    s.SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    // Locations: Potsdam with a public access prefix.
    LocationRecord l;
    a.InitLocationRecord(&l);
    l.Name = L"Potsdam";
    l.Description = L"Office";
    l.CountryCode = L"49";
    l.AreaCode = L"331";
    l.PublicAccessPrefixes = L"9";
    ok(a.AddLocation(&l), "location");
    // The second location is what SetUserLocation pastes Anna onto and what DeleteLocation
    // removes. The users and trunk groups made below are all put in Potsdam, so none of them
    // refers to this one.
    LocationRecord l2;
    a.InitLocationRecord(&l2);
    l2.Name = L"Erfurt";
    l2.CountryCode = L"49";
    l2.AreaCode = L"361";
    l2.PublicAccessPrefixes = L"8";
    ok(a.AddLocation(&l2), "location");
    // Profiles.
    AccessProfileRecord rights;
    rights.Name = L"Night calls";
    rights.Description = L"After hours";
    // One rule in the profile gives it a row that belongs to it, so that the kinds about child
    // rows have something to work on.
    AccessProfileItemRecord rule;
    rule.CalledParty = L"0049*";
    rights.Items.push_back(rule);
    ok(a.AddAccessProfile(&rights), "rights profile");
    // The target of SetUserProfile. It has to be another profile than the user's present one,
    // since a run alone that changes nothing is counted as a fault.
    AccessProfileRecord rights2;
    rights2.Name = L"Callers";
    ok(a.AddAccessProfile(&rights2), "rights profile");
    std::vector<FeatureRecord> features;
    a.GetFeatureList(&features);
    FeatureProfileRecord office;
    office.Name = office.DisplayName = L"Office";
    office.Description = L"Desks";
    // Takes at most two features and copes with a shorter list. The features are rows that belong
    // to the profile, in the same way as the rule in the rights profile above.
    for (size_t i = 0; i < features.size() && i < 2; ++i) office.Features.push_back(features[i]);
    ok(a.AddFeatureProfile(&office), "feature profile");
    FeatureProfileRecord office2;
    office2.Name = office2.DisplayName = L"Callers";
    ok(a.AddFeatureProfile(&office2), "feature profile");
    // Users: Anna with two numbers (one with a public number), an account, a number she may break
    // in on, forwardings of faxes; Bob.
    const int potsdam = c.Id(R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Potsdam')");
    // Anna is the record the user paths work on. Bob is the one who gets a number the other writer
    // takes, and the other party of the relations. Dora is there for AddGroupMember, which needs a
    // user who is not yet in the group.
    for (const auto& [name, number, sip] : {std::tuple{L"Anna Berger", L"150", L"anna"}, std::tuple{L"Bob Kern", L"151", L"bob"},
                                            std::tuple{L"Dora Maier", L"155", L"dora"}}) {
        NewUserRecord r;
        r.Name = name;
        r.Comment = L"Sales";
        r.LocationID = potsdam;
        r.InternalNumber = number;
        r.SIPUserID = sip;
        UserListRecord* row = nullptr;
        ok(a.CreateUser(&r, &row) == 0, "user");
        a.FreeUserRecord(row);
    }
    const int anna = c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna Berger')");
    const int bob = c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Bob Kern')");
    // Scalar is used here to run a statement, its result being ignored. Number 152 has no public
    // number while 150 gets one in the next statement: the public number of an internal number of
    // Anna is what makes a grandchild row of her record.
    s.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('152', ?))"), {anna});
    s.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") SELECT '+49331150', "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '150')"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") SELECT '+49331151', "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '151')"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, 'OFFICE\anna'))"), {anna});
    // Points from Anna at the number of another user. Removing Bob's number or Anna herself
    // therefore touches a row that refers to two records at once.
    s.Scalar(QStringLiteral(R"(INSERT INTO "user_intrusion_numbers" ("UserID", "InternalNumberID") SELECT ?, "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '151')"), {anna});
    // A group with a number mapped to a public one and Anna as its member; relations.
    GroupRecord g{};
    // GroupRecord holds plain wide-character pointers, so the literal loses its const here; it
    // must not be written through. The braces above set the remaining fields to zero.
    g.Name = const_cast<wchar_t*>(L"Sales team");
    GroupListRecord* added = nullptr;
    ok(a.AddGroup(&g, &added) == 0, "group");
    a.FreeGroupListRecord(added);
    const int sales = c.Id(R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Sales team')");
    s.Scalar(QStringLiteral(R"(UPDATE "groups" SET "Comment" = 'Front' WHERE "GroupID" = ?)"), {sales});
    s.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('200', ?))"), {sales});
    // Mapping looks for number 130, and the two paths that change the public numbers of an
    // internal number work on it. It is kept apart from 200, which the phonebook entry below uses
    // as its number.
    s.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('130', ?))"), {sales});
    s.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") SELECT '+49331200', "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '200')"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") SELECT '+49331130', "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '130')"));
    ok(a.AddGroupMember(sales, anna, 0) == 0, "member");
    // A party or target of kind 1 is a user and of kind 2 a group, as the drivers for the
    // relations set it too. Both relations made here are of relation kind 1; addRelation uses kind
    // 2, so that what it adds is not the same relation again.
    SignalRelationRecord rel;
    rel.PartyID = anna;
    rel.PartyKind = 1;
    rel.TargetID = bob;
    rel.TargetKind = 1;
    rel.RelationKind = 1;
    ok(a.AddUserSignalRelation(&rel) == 0, "relation");
    SignalRelationRecord grel;
    grel.PartyID = sales;
    grel.PartyKind = 2;
    grel.TargetID = bob;
    grel.TargetKind = 1;
    grel.RelationKind = 1;
    ok(a.AddGroupSignalRelation(&grel) == 0, "relation");
    // A trunk group with a trunk with a number range, a routing record with a time slice.
    TrunkGroupRecord tg;
    // The trunk and the routing record below take tg.PortBundleID, so they rely on AddTrunkGroup
    // having put the new key into the record it was given.
    a.InitTrunkGroupRecord(&tg);
    tg.Name = L"Lines";
    tg.Description = L"Carrier";
    tg.PortBundleType = TRUNK_KIND_ISDN;
    tg.LocationID = potsdam;
    ok(a.AddTrunkGroup(&tg), "trunk group");
    // Stays without trunks and routes. DeleteTrunkGroup removes this one, and MoveRoutedNumber
    // takes it as the place to move the route to.
    TrunkGroupRecord tg2;
    a.InitTrunkGroupRecord(&tg2);
    tg2.Name = L"Spare";
    tg2.PortBundleType = TRUNK_KIND_ISDN;
    tg2.LocationID = potsdam;
    ok(a.AddTrunkGroup(&tg2), "trunk group");
    TrunkRecord t;
    t.PortBundleID = tg.PortBundleID;
    t.Name = L"S2M";
    t.Description = L"Basement";
    t.Host = L"pbx";
    t.MaxCalls = 60;
    t.MaxIncommingCalls = t.MaxOutgoingCalls = 30;
    t.CodecG711 = TRUE;
    t.CAPIController = 1;
    // The range is a row that belongs to the trunk, and so a grandchild of the trunk group.
    // SaveTrunkNumberRanges later adds one with the head number 8000, which does not overlap this
    // one.
    NumberRangeRecord range;
    range.CountryCode = L"49";
    range.AreaCode = L"331";
    range.HeadNumber = L"7000";
    range.TailNumberStart = L"0";
    range.TailNumberEnd = L"9";
    t.NumberRanges.push_back(range);
    ok(a.AddPort(&t), "trunk");
    RoutingRecord route;
    InitRoutingRecord(&route);
    route.Description = L"Route 900";
    route.NumberFilter = L"900*";
    // The times are minutes of the day: 480 is 8:00 and 1020 is 17:00. The slice gives the routing
    // record a row of its own that the other writer can copy, change or remove.
    TimeSliceRecord slice;
    slice.DayOfWeek = 1;
    slice.StartMinOfDay = 480;
    slice.EndMinOfDay = 1020;
    route.TimeSlices.push_back(slice);
    ok(a.AddRoutingRecord(&route, tg.PortBundleID), "routing record");
    // A phonebook entry, a server file and one of Anna's, a fax channel and a fax job.
    PhonebookRecord pb;
    pb.Name = const_cast<wchar_t*>(L"Reception");
    pb.Number = const_cast<wchar_t*>(L"200");
    pb.Description = const_cast<wchar_t*>(L"Front desk");
    ok(a.AddPhonebookEntry(&pb) == S_OK, "phonebook entry");
    for (const auto& [name, category, user] : {std::tuple{"Hold.wav", "Sounds", 0}, std::tuple{"Evening.rule", "CallRoutingScripts", anna}}) {
        QFile file(c.folder.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write("RIFF....WAVE");
        file.close();
        FileRecord r;
        r.Scope = user ? 1 : 64;
        r.Category = CString(QString::fromLatin1(category));
        r.UserID = user;
        r.Name = CString(QString::fromLatin1(name));
        r.Description = L"Stored";
        r.LocalPath = CString(file.fileName());
        ok(a.UploadFile(&r, TRUE), "file");
    }
    FaxChannelRecord fax;
    fax.Name = L"Line 1";
    fax.Description = L"Ground floor";
    fax.SendMode = fax.ReceiveMode = 1;
    ok(a.AddFaxChannel(&fax), "fax channel");
    s.Scalar(QStringLiteral(R"(INSERT INTO "fax_jobs" ("Status", "DestinationType", "Destination", "TotalTries") VALUES (4, 2, '+49301234', 1))"));
    // An administration profile with a store account and Anna.
    const int clerks = s.AddProfile(QStringLiteral("Clerks"), {});
    // The second profile becomes the default and is also the target of SetUserAdminProfile. Anna
    // is put into Clerks below, so that paste changes her row.
    s.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Defaults"), QStringLiteral("AdminProfileID"),
                    QString::number(s.AddProfile(QStringLiteral("Standard"), {})));
    // The administrator that DeleteAdminUser looks for. The store keeps the name with the prefix,
    // so the driver asks for 'quadrel:clerk' and not for the bare name given here.
    s.AddStoreAccount(QStringLiteral("clerk"), QStringLiteral("pw-clerk"), clerks);
    s.Scalar(QStringLiteral(R"(UPDATE "users" SET "AdminProfileID" = ? WHERE "UserID" = ?)"), {clerks, anna});
    // A reporting client, a phone controller with a range, Anna's phonebook and fax settings.
    s.Scalar(QStringLiteral(R"(INSERT INTO "phone_controllers" ("Period", "RescanInterval", "StartTime") VALUES (3600, 30, 0))"));
    // The key of the controller is taken from the table itself, as the one row inserted just
    // before. The range is the controller's child row.
    s.Scalar(QStringLiteral(R"(INSERT INTO "phone_controller_ranges" ("PhoneControllerID", "BeginAddress", "EndAddress", "PhoneMgr", "Flags")
                               SELECT MIN("PhoneControllerID"), '10.0.0.1', '10.0.0.50', 'pbx', 0 FROM "phone_controllers")"));
    // Written for Anna and not for Bob on purpose: SetFaxClientLocalSettings needs settings to
    // read, while WriteDefaultFaxClientSettings is run on Bob, where there is still something to
    // write.
    ok(a.WriteDefaultFaxClientSettings(anna), "fax client settings");
    s.Scalar(QStringLiteral(R"(INSERT INTO "reporting_clients" ("ClientID", "Name", "Status", "IsServer") VALUES ('{00000000-0000-0000-0000-000000000001}', 'This server', 0, 1))"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "reporting_clients" ("ClientID", "Name", "Status") VALUES ('{00000000-0000-0000-0000-000000000002}', 'Branch', 1))"));
    // Gives Branch a date so that RemoveReportingClientDeactivation has one to take away. Without
    // it the run alone would change nothing, which the test reports as a fault.
    s.Scalar(QStringLiteral(R"(UPDATE "reporting_clients" SET "DeactivationDate" = 1900000000000 WHERE "Name" = 'Branch')"));
    // A pair of servers, a call in progress, a report with a document to send again.
    for (const auto& [name, value] : {std::pair{"IsMss", "1"}, std::pair{"ConnectedToPeer", "1"}, std::pair{"Active", "0"}, std::pair{"RemoteServer", "pbx-b"}})
        s.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QString::fromLatin1(name), QString::fromLatin1(value));
    // CancelCall uses 4242 as its key without looking it up, so the number has to be the same in
    // both places.
    s.Scalar(QStringLiteral(R"(INSERT INTO "active_calls" ("CallID", "OriginationNumber", "CalledNumber") VALUES (4242, '150', '0301234'))"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "reports" ("ReportID", "GenerationDate") VALUES ('{00000000-0000-0000-0000-000000000011}', 1700000000000))"));
    s.Scalar(QStringLiteral(R"(INSERT INTO "report_documents" ("ReportDocID", "ReportID", "Recipient") VALUES ('{00000000-0000-0000-0000-000000000012}', '{00000000-0000-0000-0000-000000000011}', 0))"));
}

// ---------------------------------------------------------------------------------------------
// The drivers, by the writer the list names.
int Anna(Ctx& c) { return c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna Berger')"); }
// The lookups ask the store by the name or number that Prepare used, at the moment of the call, so
// no key is written into the drivers. The names must be unique among the rows of the table for
// this to find the right record.
int Bob(Ctx& c) { return c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Bob Kern')"); }
int Sales(Ctx& c) { return c.Id(R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Sales team')"); }
int Potsdam(Ctx& c) { return c.Id(R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Potsdam')"); }
int Erfurt(Ctx& c) { return c.Id(R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Erfurt')"); }
int Lines(Ctx& c) { return c.Id(R"(SELECT "PortBundleID" FROM "port_bundles" WHERE "Name" = 'Lines')"); }
int Spare(Ctx& c) { return c.Id(R"(SELECT "PortBundleID" FROM "port_bundles" WHERE "Name" = 'Spare')"); }
int S2M(Ctx& c) { return c.Id(R"(SELECT "PortID" FROM "ports" WHERE "Name" = 'S2M')"); }
int Route(Ctx& c) { return c.Id(R"(SELECT "RoutedNumbersEntryID" FROM "routed_numbers" WHERE "Description" = 'Route 900')"); }
int NightCalls(Ctx& c) { return c.Id(R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Night calls')"); }
int CallersRights(Ctx& c) { return c.Id(R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Callers')"); }
int Office(Ctx& c) { return c.Id(R"(SELECT "FeatureProfileID" FROM "feature_profiles" WHERE "Name" = 'Office')"); }
int CallersFeatures(Ctx& c) { return c.Id(R"(SELECT "FeatureProfileID" FROM "feature_profiles" WHERE "Name" = 'Callers')"); }
int Clerks(Ctx& c) { return c.Id(R"(SELECT "AdminProfileID" FROM "admin_profiles" WHERE "Name" = 'Clerks')"); }
int Mapping(Ctx& c) { return c.Id(R"(SELECT "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '130')"); }
int Reception(Ctx& c) { return c.Id(R"(SELECT "EntryID" FROM "phonebook_entries" WHERE "Name" = 'Reception')"); }
int FaxLine(Ctx& c) { return c.Id(R"(SELECT "ChannelID" FROM "fax_channels" WHERE "Name" = 'Line 1')"); }
// Prepare makes a single job, so the lowest key is that one. Controller does the same, and
// GlobalConfig takes the lowest row of the settings, which are one row.
int FaxJob(Ctx& c) { return c.Id(R"(SELECT MIN("JobID") FROM "fax_jobs")"); }
int Controller(Ctx& c) { return c.Id(R"(SELECT MIN("PhoneControllerID") FROM "phone_controllers")"); }
int GlobalConfig(Ctx& c) { return c.Id(R"(SELECT MIN("GlobalConfigID") FROM "global_config")"); }
// For paths that make a new record, and for records that Candidates finds by Driver::name.
// TakeFile also uses it as an owner, where 0 stands for a file of no user.
int NoRecord(Ctx&) { return 0; }

// An internal number `number` given to Bob: a number the path will write, taken.
std::function<Statement(Ctx&)> TakeNumber(const char* number)
{
    // The number goes to Bob, who is not the record of the paths that use this, so the other
    // writer takes the number without changing a row of the record itself. The pointer is captured
    // as it is, so the argument has to be a string literal or something that lives as long.
    return [number](Ctx& c) {
        return Statement{QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?))"), {QString::fromLatin1(number), Bob(c)},
                         QStringLiteral("+internal_numbers %1").arg(QLatin1String(number))};
    };
}
// A row of `table` named `name`: a name the path will write, taken.
std::function<Statement(Ctx&)> TakeName(const char* table, const char* column, const char* name)
{
    // Writes one column and leaves the others to their defaults. If the store refuses such a row,
    // the case is reported as n/a with the store's text and not as a fault. As in TakeNumber, the
    // three pointers must be literals.
    return [=](Ctx&) {
        return Statement{QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)").arg(QLatin1String(table), QLatin1String(column)), {QString::fromUtf8(name)},
                         QStringLiteral("+%1 %2").arg(QLatin1String(table), QString::fromUtf8(name))};
    };
}

// A file of the store as its list reads it.
FileRecord ListedFile(Ctx& c, const char* name, int userId)
{
    // Goes through the console's own list, so the record carries the values as read that the file
    // paths later hand back (AsRead, Version). The first file of that name is taken. An unknown
    // name gives an empty record, and AddQuadrelFile uses exactly that to tell whether the script
    // is listed.
    std::list<FileRecord> files;
    FileListFilter filter;
    filter.UserID = userId;
    c.mine.GetFileList(&files, &filter);
    for (const FileRecord& f : files)
        if (f.Name == CString(QString::fromLatin1(name))) return f;
    return {};
}

// A stored file of that name where the path stores it (scope, category, owner): a name the path
// will write, taken.
std::function<Statement(Ctx&)> TakeFile(const char* name, int scope, const char* category, std::function<int(Ctx&)> owner)
{
    return [=](Ctx& c) {
        // An owner of 0 is written as a NULL of integer type, not as the number 0, since no user
        // has that key and the column may refer to the users. The FileID is fixed: one such row at
        // most is made in a case, and the restore takes it out before the next.
        const int user = owner(c);
        return Statement{QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Scope", "Category", "UserID")
                                           VALUES ('{00000000-0000-0000-0000-0000000000AA}', ?, ?, ?, ?))"),
                         {QString::fromUtf8(name), scope, QString::fromLatin1(category), user ? QVariant(user) : QVariant(QMetaType::fromType<int>())},
                         QStringLiteral("+stored_files %1").arg(QString::fromUtf8(name))};
    };
}

// A file on this computer to upload.
QString LocalFile(Ctx& c, const char* name)
{
    // The file object closes when the function returns, so the content is on disk before a path
    // opens it. The text differs from the one Prepare stores, which lets a replaced content be
    // told from the first one.
    QFile file(c.folder.filePath(QString::fromLatin1(name)));
    file.open(QIODevice::WriteOnly);
    file.write("RIFF....WAVE new");
    return file.fileName();
}

// The keys are the writers as the write-path list names them after its arrow, and the test looks
// them up by exact text. A listed writer without an entry is a fault unless the list marks it as a
// command. What a path reads and later writes is held by shared pointers or copies, because a
// Write is a std::function and must be copyable.
std::map<std::string, Driver> Drivers()
{
    std::map<std::string, Driver> d;
    // ---- users
    d["SetUserData"] = {"user", "users", Anna,
                        [](Ctx& c, int id) -> Write {
                            // Shared, because the sheet is filled now and saved later by the
                            // returned Write. The Save then works from values that are older than
                            // the other writer's change, which is the situation under test.
                            auto user = std::make_shared<CUserData>();
                            user->UserID = id;
                            user->AccessServer = &c.mine;
                            if (user->Load() != 0) return {};
                            // The sheet: the comment changed and a number added.
                            user->Comment = L"Edited";
                            _InternalNumberDef n;
                            // The same number as in TakeNumber("153") below: the other writer
                            // gives it to Bob between this sheet's Load and its Save.
                            n.Number = L"153";
                            n.State = NUMBER_STATE_NEW;
                            user->InternalNumbers.push_back(n);
                            return [user] { return SUCCEEDED(user->Save()); };
                        },
                        TakeNumber("153"), false, {QStringLiteral("Comment")}};
    // Anna has settings because Prepare wrote the defaults for her. If they are missing the driver
    // returns an empty Write, and the case shows as FAILED instead of passing without a write.
    d["SetFaxClientLocalSettings"] = {"user", "users", Anna, [](Ctx& c, int id) -> Write {
                                          auto user = std::make_shared<CUserData>();
                                          user->UserID = id;
                                          user->AccessServer = &c.mine;
                                          if (!c.mine.GetFaxClientLocalSettings(id, user.get())) return {};
                                          if (!user->FaxClientSettings) return {};
                                          user->FaxClientSettings->Company = L"Edited company";
                                          return [&c, user] { return c.mine.SetFaxClientLocalSettings(user.get()) != FALSE; };
                                      }};
    // Works on Bob because Prepare has already written Anna's defaults. The path reads nothing
    // beforehand; it writes from the key alone.
    d["WriteDefaultFaxClientSettings"] = {"user", "users", Bob, [](Ctx& c, int id) -> Write {
                                              return [&c, id] { return c.mine.WriteDefaultFaxClientSettings(id) != FALSE; };
                                          }};
    // A paste of the user onto another location or profile: one column of the user.
    const auto setUser = [](std::function<int(Ctx&)> target, std::function<BOOL(CAccessCDS&, int, int)> set, const char* column) {
        // One driver for four pastes that differ in the target, the call and the column. The
        // target's key is looked up at the time of the read. The column is passed on as the one
        // the path writes, so Field edits some other column of Anna.
        return Driver{"user", "users", Anna,
                      [=](Ctx& c, int id) -> Write {
                          const int to = target(c);
                          // The result is not used. The read is made because the console would
                          // have shown the user before the paste, and what the console knows of
                          // the record at the write should date from before the interference.
                          RecordReads::User(c.mine, id);
                          return [&c, id, to, set] { return set(c.mine, id, to) != FALSE; };
                      },
                      {}, false, {QString::fromLatin1(column)}};
    };
    d["SetUserLocation"] = setUser(Erfurt, [](CAccessCDS& a, int u, int t) { return a.SetUserLocation(u, t); }, "LocationID");
    d["SetUserProfile"] = setUser(CallersRights, [](CAccessCDS& a, int u, int t) { return a.SetUserProfile(u, t); }, "ProfileID");
    d["SetUserFeatureProfile"] =
        setUser(CallersFeatures, [](CAccessCDS& a, int u, int t) { return a.SetUserFeatureProfile(u, t); }, "FeatureProfileID");
    d["SetUserAdminProfile"] = setUser(
        [](Ctx& c) { return c.Id(R"(SELECT "AdminProfileID" FROM "admin_profiles" WHERE "Name" = 'Standard')"); },
        [](CAccessCDS& a, int u, int t) { return a.SetUserAdminProfile(u, t); }, "AdminProfileID");
    d["DeleteUser"] = {"user", "users", Anna,
                       [](Ctx& c, int id) -> Write {
                           // The row as the list showed it goes along with the key into the
                           // removal. A removal that succeeds over another writer's edit is
                           // reported as LOST, since the edited cell is gone with its row.
                           const ListedRow listed = RecordReads::User(c.mine, id);
                           return [&c, id, listed] { return c.mine.DeleteUser(id, listed) == 0; };
                       },
                       {}, true};
    d["CreateUser"] = {"user", nullptr, NoRecord,
                       [](Ctx& c, int) -> Write {
                           return [&c] {
                               // The record is built inside the Write, as nothing is read for a
                               // new user. The interference left for it is Taken: number 154 goes
                               // to Bob first.
                               NewUserRecord r;
                               r.Name = L"Carla Lenz";
                               r.LocationID = Potsdam(c);
                               r.InternalNumber = L"154";
                               UserListRecord* row = nullptr;
                               const bool done = c.mine.CreateUser(&r, &row) == 0;
                               // Called whether or not the creation worked; `row` starts as null,
                               // so after a failure it is what CreateUser left in it.
                               c.mine.FreeUserRecord(row);
                               return done;
                           };
                       },
                       TakeNumber("154")};
    d["ForceLogoffUser"] = {"user", "users", Anna, [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.ForceLogoffUser(id) == 0; }; }};
    // ---- the store library's own paths (the rule editor, a user's own phonebook)
    d["store library Update"] = {"user", "users", Anna,
                                 [](Ctx& c, int id) -> Write {
                                     // A manager of its own stands for the separate window that
                                     // works through the store library and not through the
                                     // console's object. It is captured by the Write as well, so
                                     // the objects obtained from it still have their manager when
                                     // the write runs.
                                     auto m = std::make_shared<ZConfigStore::CMLibManager>();
                                     m->set_WSBaseUrl(kServer.toStdWString().c_str());
                                     ZConfigStore::ZUsers::CMUserEnum users = m->GetUserEnum();
                                     users.AddUserToEnumByUserID(id);
                                     // The entry itself is not kept, only its values. The write
                                     // below makes a new entry and gives it these values back.
                                     const QVariantList read = users.GetCurrentObject().Values();
                                     return [&c, m, id, read] {
                                         try {
                                             ZConfigStore::ZUsers::CMUserEnum again = m->GetUserEnum();
                                             again.AddUserToEnumByUserID(id);
                                             ZConfigStore::ZUsers::CMUserEntry e = again.GetCurrentObject();
                                             // The new entry was just loaded and may already hold
                                             // the other writer's change. ReadAs gives it the
                                             // values from before the interference, so the case
                                             // still has the other's change between its read and
                                             // its write; without this line it would be an edit on
                                             // fresh data.
                                             e.ReadAs(read);
                                             e.Put(ZConfigStore::ZUsers::CMUserEntry::FwdOnNoAnswerTimeout, 25);
                                             e.Update(FALSE);
                                             return true;
                                         } catch (const std::exception& e) {
                                             // The window shows the store's text.
                                             c.mine.LastErrorText = CString(QString::fromUtf8(e.what()));
                                             return false;
                                         }
                                     };
                                 },
                                 {}, false, {QStringLiteral("FwdOnNoAnswerTimeout")}};
    d["store library ReplaceUserEntries"] = {"user", "users", Anna, [](Ctx& c, int id) -> Write {
                                                 auto m = std::make_shared<ZConfigStore::CMLibManager>();
                                                 m->set_WSBaseUrl(kServer.toStdWString().c_str());
                                                 return [&c, m, id] {
                                                     try {
                                                         // Replaces the user's own phonebook by one entry.
                                                         // The driver names no column in `writes`, because
                                                         // the user's row itself is not what the path is to
                                                         // change, so any change to it may be played by
                                                         // Field.
                                                         m->GetUserPhonebookEnum().ReplaceUserEntries(id, {{QStringLiteral("Mum"), QStringLiteral("0331555"), QString()}});
                                                         return true;
                                                     } catch (const std::exception& e) {
                                             // The window shows the store's text.
                                             c.mine.LastErrorText = CString(QString::fromUtf8(e.what()));
                                                         return false;
                                                     }
                                                 };
                                             }};
    d["store library AddQuadrelFile"] = {"file", "users", Anna, [](Ctx& c, int id) -> Write {
                                             const QString path = LocalFile(c, "Morning.rule");
                                             auto m = std::make_shared<ZConfigStore::CMLibManager>();
                                             m->set_WSBaseUrl(kServer.toStdWString().c_str());
                                             // The scripts window replaces only a script it lists.
                                             const bool listed = !ListedFile(c, "Morning.rule", id).Name.IsEmpty();
                                             return [&c, m, id, path, listed] {
                                                 try {
                                                     ZConfigStore::ZFiles::CMFilesFacade files = m->GetFilesFacade();
                                                     files.AddQuadrelFile(L"Morning.rule", ZConfigStore::ZFiles::CMFileScopeUser,
                                                                          ZConfigStore::ZFiles::CMFilesFacade::CategoryKey(ZConfigStore::ZFiles::CMFileCategoryCallRoutingScripts),
                                                                          id, false, false, L"", false, false, L"", path.toStdWString().c_str(), listed);
                                                     return true;
                                                 } catch (const std::exception& e) {
                                             // The window shows the store's text.
                                             c.mine.LastErrorText = CString(QString::fromUtf8(e.what()));
                                                     return false;
                                                 }
                                             };
                                         },
                                         TakeFile("Morning.rule", ZConfigStore::ZFiles::CMFileScopeUser, "CallRoutingScripts", Anna)};
    d["store library DeleteQuadrelFile"] = {"file", "stored_files", NoRecord,
                                            [](Ctx& c, int) -> Write {
                                                const FileRecord f = ListedFile(c, "Evening.rule", Anna(c));
                                                auto m = std::make_shared<ZConfigStore::CMLibManager>();
                                                m->set_WSBaseUrl(kServer.toStdWString().c_str());
                                                return [&c, m, f] {
                                                    try {
                                                        // Key, values and version all come from the listing
                                                        // made before the interference, so the removal can
                                                        // be held against what the window showed.
                                                        m->GetFilesFacade().DeleteQuadrelFile(f.FileID, f.AsRead, f.Version);
                                                        return true;
                                                    } catch (const std::exception& e) {
                                             // The window shows the store's text.
                                             c.mine.LastErrorText = CString(QString::fromUtf8(e.what()));
                                                        return false;
                                                    }
                                                };
                                            },
                                            {}, true, {}, "Evening.rule"};
    // ---- groups and relations
    d["SetGroupData"] = {"group", "groups", Sales,
                         [](Ctx& c, int id) -> Write {
                             // The same shape as SetUserData: load, change the comment, add number
                             // 201, save later. The number matches TakeNumber("201").
                             auto group = std::make_shared<CGroupData>(&c.mine);
                             if (group->Load(id) != 0) return {};
                             group->Comment = L"Edited";
                             _InternalNumberDef n;
                             n.Number = L"201";
                             n.State = NUMBER_STATE_NEW;
                             group->InternalNumbers.push_back(n);
                             return [group] { return group->Save() == 0; };
                         },
                         TakeNumber("201"), false, {QStringLiteral("Comment")}};
    d["AddGroupMember"] = {"group", "groups", Sales, [](Ctx& c, int id) -> Write {
                               // The variable is called bob but holds Dora's key. Anna is a member
                               // already, and the path needs a user whose membership is new, or
                               // the run alone would change nothing.
                               const int bob = c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Dora Maier')");
                               RecordReads::Group(c.mine, id);
                               return [&c, id, bob] { return c.mine.AddGroupMember(id, bob, 1) == 0; };
                           }};
    d["DeleteGroup"] = {"group", "groups", Sales,
                        [](Ctx& c, int id) -> Write {
                            // Two reads go into the removal: the group's row as the list shows it
                            // and the values its sheet loads. Both are taken before the
                            // interference.
                            const ListedRow listed = RecordReads::Group(c.mine, id);
                            CGroupData read(&c.mine);
                            read.Load(id);
                            const QVariantList asRead = read.AsRead.values;
                            return [&c, id, listed, asRead] { return c.mine.DeleteGroup(id, listed, asRead) == 0; };
                        },
                        {}, true};
    d["AddGroup"] = {"group", nullptr, NoRecord,
                     [](Ctx& c, int) -> Write {
                         return [&c] {
                             GroupRecord r{};
                             r.Name = const_cast<wchar_t*>(L"Night shift");
                             GroupListRecord* added = nullptr;
                             const bool done = c.mine.AddGroup(&r, &added) == 0;
                             c.mine.FreeGroupListRecord(added);
                             return done;
                         };
                     },
                     TakeName("groups", "Name", "Night shift")};
    // Serves users and groups; the flag picks the table, the record, the kind of party and the
    // call. The relations already there are read first, as the window lists them. The new one has
    // relation kind 2, since Prepare made one of kind 1 between the same two parties.
    const auto addRelation = [](bool group) {
        return Driver{"relation", group ? "groups" : "users", group ? Sales : Anna, [group](Ctx& c, int id) -> Write {
                          std::vector<SignalRelationRecord> read;
                          group ? c.mine.GetGroupSignalRelations(id, &read) : c.mine.GetUserSignalRelations(id, &read);
                          const int target = c.Id(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Bob Kern')");
                          return [&c, id, group, target] {
                              SignalRelationRecord r;
                              r.PartyID = id;
                              r.PartyKind = group ? 2 : 1;
                              r.TargetID = target;
                              r.TargetKind = 1;
                              r.RelationKind = 2;
                              return (group ? c.mine.AddGroupSignalRelation(&r) : c.mine.AddUserSignalRelation(&r)) == 0;
                          };
                      }};
    };
    d["AddUserSignalRelation"] = addRelation(false);
    d["AddGroupSignalRelation"] = addRelation(true);
    const auto deleteRelation = [](bool group) {
        return Driver{"relation", "signal_relations",
                      [group](Ctx& c) {
                          // Takes the first relation held by a group or by a user. Prepare makes
                          // one of each, and the restore between the cases brings them back with
                          // their keys.
                          return group ? c.Id(R"(SELECT MIN("SigRelID") FROM "signal_relations" WHERE "LocalGroupId" IS NOT NULL)")
                                       : c.Id(R"(SELECT MIN("SigRelID") FROM "signal_relations" WHERE "LocalUserId" IS NOT NULL)");
                      },
                      [group](Ctx& c, int rel) -> Write {
                          const int party = group ? Sales(c) : Anna(c);
                          std::vector<SignalRelationRecord> read;
                          group ? c.mine.GetGroupSignalRelations(party, &read) : c.mine.GetUserSignalRelations(party, &read);
                          // The relation to remove is picked out of the party's own list, so the
                          // removal gets the record as it was read. If it is not listed the read
                          // counts as failed. The Write copies the record, as the list is gone by
                          // the time it runs.
                          const auto held = std::find_if(read.begin(), read.end(), [rel](const SignalRelationRecord& r) { return r.SigRelID == rel; });
                          if (held == read.end()) return {};
                          return [&c, party, group, r = *held] {
                              return (group ? c.mine.DeleteGroupSignalRelation(party, r) : c.mine.DeleteUserSignalRelation(party, r)) == 0;
                          };
                      },
                      {}, true};
    };
    d["DeleteUserSignalRelation"] = deleteRelation(false);
    d["DeleteGroupSignalRelation"] = deleteRelation(true);
    // ---- locations
    d["UpdateLocation"] = {"location", "locations", Potsdam,
                           [](Ctx& c, int id) -> Write {
                               // Changes 331 to 332 and hands the rest of the record back as read.
                               // AreaCode is named as the path's own column, so another writer's
                               // edit of some other column has to survive this write.
                               auto r = std::make_shared<LocationRecord>(RecordReads::Location(c.mine, id));
                               r->AreaCode = L"332";
                               return [&c, id, r] { return c.mine.UpdateLocation(id, r.get()) != FALSE; };
                           },
                           {}, false, {QStringLiteral("AreaCode")}};
    d["AddLocation"] = {"location", nullptr, NoRecord,
                        [](Ctx& c, int) -> Write {
                            return [&c] {
                                LocationRecord r;
                                c.mine.InitLocationRecord(&r);
                                r.Name = L"Cottbus";
                                r.CountryCode = L"49";
                                r.AreaCode = L"355";
                                return c.mine.AddLocation(&r, TRUE) != FALSE;
                            };
                        },
                        TakeName("locations", "Name", "Cottbus")};
    d["DeleteLocation"] = {"location", "locations", Erfurt,
                           [](Ctx& c, int id) -> Write {
                               const LocationRecord read = RecordReads::Location(c.mine, id);
                               return [&c, id, read] { return c.mine.DeleteLocation(id, read) != FALSE; };
                           },
                           {}, true};
    // ---- number mappings
    d["AddNumberMapping"] = {"number mapping", nullptr, NoRecord,
                             [](Ctx& c, int) -> Write {
                                 const int anna = Anna(c);
                                 return [&c, anna] {
                                     NumberMappingRecord r;
                                     r.PublicNumber = L"+49331170";
                                     r.InternalNumber = L"170";
                                     r.UserID = anna;
                                     return c.mine.AddNumberMapping(&r) != FALSE;
                                 };
                             },
                             TakeNumber("170")};
    d["AddInternalNumberWithPublicNumber"] = {"number mapping", nullptr, NoRecord,
                                              [](Ctx& c, int) -> Write {
                                                  return [&c] {
                                                      // A range of two numbers of which the second, 181,
                                                      // is the one taken. If the path wrote 180 before it
                                                      // met the conflict and left it there, the case shows
                                                      // as PARTIAL.
                                                      const CString first(L"180"), last(L"181"), pub(L"+49331180");
                                                      return c.mine.AddInternalNumberWithPublicNumber(&first, &last, TRUE, &pub, 0) != FALSE;
                                                  };
                                              },
                                              TakeNumber("181")};
    d["AddPublicNumbersToInternalNumber"] = {"number mapping", "internal_numbers", Mapping,
                                             [](Ctx& c, int id) -> Write {
                                                 // Number 130 has one public number from Prepare. The
                                                 // path hands over the old one's key and text along
                                                 // with the new +49331131. An empty list means that
                                                 // there is nothing to replace, and the read counts
                                                 // as failed.
                                                 std::list<_PublicNumberDef> read;
                                                 c.mine.GetPublicNumbersOfInternalNumber(id, &read);
                                                 if (read.empty()) return {};
                                                 auto target = std::make_shared<_InternalNumberDef>();
                                                 target->InternalNumberID = id;
                                                 target->Number = L"130";
                                                 const int old = read.front().PublicNumberID;
                                                 const CString oldNumber = read.front().Number;
                                                 target->PublicNumbers.push_back({L"+49331131", 0, id, 0, NUMBER_STATE_NEW});
                                                 return [&c, target, old, oldNumber] {
                                                     return c.mine.AddPublicNumbersToInternalNumber(target.get(), &old, &oldNumber) != FALSE;
                                                 };
                                             }};
    d["DeletePublicNumberEntry"] = {"number mapping", "internal_numbers", Mapping,
                                    [](Ctx& c, int id) -> Write {
                                        // The record is the internal number, while the row that
                                        // goes is one of its public numbers; the listed row is
                                        // therefore read with both keys. Interference with the
                                        // internal number counts here too.
                                        const int pub = c.Id(R"(SELECT MIN("PublicNumberID") FROM "public_numbers" WHERE "InternalNumberID" = ?)", {id});
                                        const ListedRow listed = RecordReads::NumberMapping(c.mine, pub, id);
                                        return [&c, pub, listed] { return c.mine.DeletePublicNumberEntry(pub, listed) != FALSE; };
                                    },
                                    {}, true};
    // ---- profiles
    d["UpdateAccessProfileAndDefault"] = {"rights profile", "access_profiles", NightCalls,
                                          [](Ctx& c, int id) -> Write {
                                              auto r = std::make_shared<AccessProfileRecord>();
                                              if (!c.mine.GetAccessProfile(id, r.get(), TRUE)) return {};
                                              r->Description = L"Edited";
                                              return [&c, id, r] { return c.mine.UpdateAccessProfileAndDefault(id, r.get(), FALSE) != FALSE; };
                                          },
                                          {}, false, {QStringLiteral("Description")}};
    d["DeleteAccessProfile"] = {"rights profile", "access_profiles", NightCalls,
                                [](Ctx& c, int id) -> Write {
                                    const AccessProfileRecord read = RecordReads::AccessProfile(c.mine, id);
                                    return [&c, id, read] { return c.mine.DeleteAccessProfile(id, read) != FALSE; };
                                },
                                {}, true};
    d["AddAccessProfile"] = {"rights profile", nullptr, NoRecord,
                             [](Ctx& c, int) -> Write {
                                 return [&c] {
                                     AccessProfileRecord r;
                                     r.Name = L"Weekend";
                                     return c.mine.AddAccessProfile(&r) != FALSE;
                                 };
                             },
                             TakeName("access_profiles", "Name", "Weekend")};
    d["SetDefaultCallAccessProfileID"] = {"rights profile", "access_profiles", NightCalls,
                                          [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.SetDefaultCallAccessProfileID(id) != FALSE; }; }};
    d["UpdateFeatureProfileAndDefault"] = {"feature profile", "feature_profiles", Office,
                                           [](Ctx& c, int id) -> Write {
                                               // The profiles are read as a list and the one wanted
                                               // is picked out. A FeatureProfileID of 0 afterwards
                                               // means that the list did not hold it.
                                               std::vector<FeatureProfileRecord> all;
                                               c.mine.GetFeatureProfiles(&all);
                                               auto r = std::make_shared<FeatureProfileRecord>();
                                               for (const FeatureProfileRecord& p : all)
                                                   if (p.FeatureProfileID == id) *r = p;
                                               if (!r->FeatureProfileID) return {};
                                               r->Description = L"Edited";
                                               return [&c, id, r] { return c.mine.UpdateFeatureProfileAndDefault(id, r.get(), FALSE) != FALSE; };
                                           },
                                           {}, false, {QStringLiteral("Description")}};
    d["DeleteFeatureProfile"] = {"feature profile", "feature_profiles", Office,
                                 [](Ctx& c, int id) -> Write {
                                     const FeatureProfileRecord read = RecordReads::FeatureProfile(c.mine, id);
                                     return [&c, id, read] { return c.mine.DeleteFeatureProfile(id, read) != FALSE; };
                                 },
                                 {}, true};
    d["AddFeatureProfile"] = {"feature profile", nullptr, NoRecord,
                              [](Ctx& c, int) -> Write {
                                  return [&c] {
                                      FeatureProfileRecord r;
                                      r.Name = r.DisplayName = L"Weekend";
                                      return c.mine.AddFeatureProfile(&r) != FALSE;
                                  };
                              },
                              TakeName("feature_profiles", "Name", "Weekend")};
    d["SetDefaultFeatureProfileID"] = {"feature profile", "feature_profiles", Office,
                                       [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.SetDefaultFeatureProfileID(id) != FALSE; }; }};
    // ---- administration profiles and administrators
    d["ApplyAdminProfileMembers"] = {"administration profile", "admin_profiles", Clerks, [](Ctx& c, int id) -> Write {
                                         // Anna is in Clerks already, so Bob is the one to add.
                                         // His key is looked up before the interference and only
                                         // used in the write.
                                         const int bob = Bob(c);
                                         return [&c, id, bob] {
                                             AdminProfileMemberChange add;
                                             add.State = AdminProfileMemberChange::Add;
                                             add.ID = bob;
                                             add.Name = L"Bob Kern";
                                             add.MemberKind = AdminProfileMemberChange::User;
                                             return c.mine.ApplyAdminProfileMembers(id, {add}) != FALSE;
                                         };
                                     }};
    d["DeleteAdminUser"] = {"administrator", "admin_users",
                            [](Ctx& c) { return c.Id(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:clerk')"); },
                            [](Ctx& c, int id) -> Write {
                                std::list<AdminProfileMemberRecord*> members;
                                const CString name(L"Clerks");
                                // The list holds pointers that the caller has to delete, which the
                                // loop does for each entry, wanted or not. The key alone does not
                                // settle which row is meant, because the list is of members of
                                // more than one sort; AdministratorEntry is tested as well.
                                c.mine.GetAdministrators(Clerks(c), &name, &members);
                                QVariantList read;
                                for (AdminProfileMemberRecord* m : members) {
                                    if (m->AdministratorEntry && m->ID == id) read = m->AsRead;
                                    delete m;
                                }
                                if (read.isEmpty()) return {};
                                return [&c, id, read] { return c.mine.DeleteAdminUser(id, read) != FALSE; };
                            },
                            {}, true};
    // ---- trunks and routing
    d["UpdateTrunkGroup"] = {"trunk group", "port_bundles", Lines,
                             [](Ctx& c, int id) -> Write {
                                 auto r = RecordReads::TrunkGroup(c.mine, id);
                                 // The record gets its key and new name after the read. The name
                                 // is the one that TakeName has the other writer put into the same
                                 // table.
                                 r->PortBundleID = id;
                                 r->Name = L"Lines edited";
                                 return [&c, id, r] { return c.mine.UpdateTrunkGroup(id, r.get()) != FALSE; };
                             },
                             TakeName("port_bundles", "Name", "Lines edited"), false, {QStringLiteral("Name")}};
    d["AddTrunkGroup"] = {"trunk group", nullptr, NoRecord,
                          [](Ctx& c, int) -> Write {
                              const int potsdam = Potsdam(c);
                              return [&c, potsdam] {
                                  TrunkGroupRecord r;
                                  c.mine.InitTrunkGroupRecord(&r);
                                  r.Name = L"Carrier";
                                  r.PortBundleType = TRUNK_KIND_ISDN;
                                  r.LocationID = potsdam;
                                  return c.mine.AddTrunkGroup(&r) != FALSE;
                              };
                          },
                          TakeName("port_bundles", "Name", "Carrier")};
    d["DeleteTrunkGroup"] = {"trunk group", "port_bundles", Spare,
                             [](Ctx& c, int id) -> Write {
                                 auto read = RecordReads::TrunkGroup(c.mine, id);
                                 return [&c, id, read] { return c.mine.DeleteTrunkGroup(id, read.get()) != FALSE; };
                             },
                             {}, true};
    d["UpdatePort"] = {"trunk", "ports", S2M,
                       [](Ctx& c, int id) -> Write {
                           auto r = RecordReads::Trunk(c.mine, id, Lines(c));
                           r->Name = L"S2M edited";
                           return [&c, r] { return c.mine.UpdatePort(r.get()) != FALSE; };
                       },
                       {}, false, {QStringLiteral("Name")}};
    d["SaveTrunkNumberRanges"] = {"trunk", "ports", S2M, [](Ctx& c, int id) -> Write {
                                      auto r = RecordReads::Trunk(c.mine, id, Lines(c));
                                      const int group = Lines(c);
                                      // The whole list goes back, the stored range together with
                                      // the new one, so the range that was read must be in it. The
                                      // new one carries the ID -1, as it has no key yet.
                                      std::vector<NumberRangeRecord> ranges = r->NumberRanges;
                                      NumberRangeRecord more;
                                      more.CountryCode = L"49";
                                      more.AreaCode = L"331";
                                      more.HeadNumber = L"8000";
                                      more.TailNumberStart = L"0";
                                      more.TailNumberEnd = L"9";
                                      more.ID = -1;
                                      ranges.push_back(more);
                                      return [&c, group, id, ranges] {
                                          std::list<int> numbers;
                                          return c.mine.SaveTrunkNumberRanges(group, id, ranges, &numbers) != FALSE;
                                      };
                                  }};
    d["AddPort"] = {"trunk", "port_bundles", Lines, [](Ctx& c, int id) -> Write {
                        // The trunk does not exist yet, so the record that can be interfered with
                        // is its trunk group: an edit, a child row or the group's removal between
                        // the click and the write.
                        return [&c, id] {
                            TrunkRecord t;
                            t.PortBundleID = id;
                            t.Name = L"S2M second";
                            t.Host = L"pbx";
                            t.MaxCalls = 30;
                            t.MaxIncommingCalls = t.MaxOutgoingCalls = 15;
                            t.CodecG711 = TRUE;
                            t.CAPIController = 2;
                            return c.mine.AddPort(&t) != FALSE;
                        };
                    },
                    [](Ctx& c) {
                        // Takes the name in the same trunk group, which is why TakeName does not
                        // do here: the row has to carry the group's key as well.
                        return Statement{QStringLiteral(R"(INSERT INTO "ports" ("Name", "PortBundleID") VALUES ('S2M second', ?))"), {Lines(c)},
                                         QStringLiteral("+ports S2M second")};
                    }};
    d["DeletePort"] = {"trunk", "ports", S2M,
                       [](Ctx& c, int id) -> Write {
                           const int group = Lines(c);
                           auto read = RecordReads::Trunk(c.mine, id, group);
                           return [&c, id, group, read] { return c.mine.DeletePort(id, group, read.get()) != FALSE; };
                       },
                       {}, true};
    d["ForceLogoffTrunk"] = {"trunk", "ports", S2M, [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.ForceLogoffTrunk(id) != FALSE; }; }};
    d["ModifyRoutedNumber"] = {"routing record", "routed_numbers", Route,
                               [](Ctx& c, int id) -> Write {
                                   auto r = std::make_shared<RoutingRecord>();
                                   if (!c.mine.GetRoutingRecord(id, Lines(c), r.get())) return {};
                                   r->Description = L"Route 900 edited";
                                   return [&c, r] { return c.mine.ModifyRoutedNumber(r.get()) != FALSE; };
                               },
                               {}, false, {QStringLiteral("Description")}};
    d["MoveRoutedNumber"] = {"routing record", "routed_numbers", Route,
                             [](Ctx& c, int id) -> Write {
                                 auto r = std::make_shared<RoutingRecord>();
                                 // The group the route stands in is kept apart from the record,
                                 // because the record's PortBundleID is overwritten with the
                                 // target. The write needs both the old place and the new one.
                                 const int from = Lines(c);
                                 if (!c.mine.GetRoutingRecord(id, from, r.get())) return {};
                                 r->PortBundleID = Spare(c);
                                 return [&c, r, from] { return c.mine.MoveRoutedNumber(r.get(), from) != FALSE; };
                             },
                             {}, false, {QStringLiteral("PortBundleID")}};
    d["AddRoutingRecord"] = {"routing record", "port_bundles", Lines,
                             [](Ctx& c, int id) -> Write {
                                 return [&c, id] {
                                     RoutingRecord r;
                                     InitRoutingRecord(&r);
                                     r.Description = L"Route 800";
                                     r.NumberFilter = L"800*";
                                     return c.mine.AddRoutingRecord(&r, id) != FALSE;
                                 };
                             },
                             [](Ctx& c) {
                                 // A route of the other writer with the same number filter in the
                                 // same group. Its description differs, so the two rows can be
                                 // told apart in the store afterwards.
                                 return Statement{QStringLiteral(R"(INSERT INTO "routed_numbers" ("PortBundleID", "NumberFilter", "Description", "Enabled") VALUES (?, '800*', 'theirs', 1))"),
                                                  {Lines(c)}, QStringLiteral("+routed_numbers 800*")};
                             }};
    d["DeleteRoutedNumber"] = {"routing record", "routed_numbers", Route,
                               [](Ctx& c, int id) -> Write {
                                   // Takes the row of the routing table, not the full record of
                                   // the sheet, since the list is where a route is deleted. The
                                   // Write holds a copy of it.
                                   RoutingTableRow row;
                                   if (!c.mine.GetRoutingTableRecord(id, &row)) return {};
                                   return [&c, row] { return c.mine.DeleteRoutedNumber(row) != FALSE; };
                               },
                               {}, true};
    // ---- phonebook
    d["AddPhonebookEntry"] = {"phonebook entry", nullptr, NoRecord,
                              [](Ctx& c, int) -> Write {
                                  return [&c] {
                                      PhonebookRecord r;
                                      r.Name = const_cast<wchar_t*>(L"Porter");
                                      r.Number = const_cast<wchar_t*>(L"201");
                                      return c.mine.AddPhonebookEntry(&r) == S_OK;
                                  };
                              },
                              [](Ctx&) {
                                       // The same name with another number, 205 against the path's
                                       // 201, so the row is no exact copy of what the path is
                                       // about to add and both can be found afterwards.
                                       return Statement{QStringLiteral(R"(INSERT INTO "phonebook_entries" ("Name", "Number") VALUES ('Porter', '205'))"), {},
                                                        QStringLiteral("+phonebook_entries Porter")};
                                   }};
    d["ModifyPhonebookEntry"] = {"phonebook entry", "phonebook_entries", Reception,
                                 [](Ctx& c, int id) -> Write {
                                     auto read = std::make_shared<QVariantList>(RecordReads::PhonebookRow(c.mine, id));
                                     return [&c, id, read] {
                                         PhonebookRecord r;
                                         // Name and description go in with the values Prepare gave
                                         // them; the number is the one thing meant to change. If
                                         // the path wrote all three without comparing them to what
                                         // was read, another writer's edit of the description
                                         // would come out as LOST.
                                         r.Name = const_cast<wchar_t*>(L"Reception");
                                         r.Number = const_cast<wchar_t*>(L"209");
                                         r.Description = const_cast<wchar_t*>(L"Front desk");
                                         return c.mine.ModifyPhonebookEntry(id, &r, read.get()) == 0;
                                     };
                                 },
                                 {}, false, {QStringLiteral("Number")}};
    d["DeletePhonebookEntry"] = {"phonebook entry", "phonebook_entries", Reception,
                                 [](Ctx& c, int id) -> Write {
                                     auto listed = RecordReads::PhonebookEntry(c.mine, id);
                                     if (!listed) return {};
                                     return [&c, id, listed] { return c.mine.DeletePhonebookEntry(id, listed.get()) == 0; };
                                 },
                                 {}, true};
    d["ImportPhonebookEntries"] = {"phonebook entry", "phonebook_entries", Reception,
                                   [](Ctx& c, int id) -> Write {
                                       PhonebookImportRow row;
                                       QVariantList read;
                                       if (!c.mine.GetPhonebookEntry(id, &row, &read)) return {};
                                       // One update and one addition in a single import.
                                       // UpdatesRead runs in parallel to Updates: the values read
                                       // for an entry stand at the same index as its new values.
                                       auto changes = std::make_shared<PhonebookImportChanges>();
                                       row.EntryID = id;
                                       row.Number = L"208";
                                       changes->Updates.push_back(row);
                                       changes->UpdatesRead.push_back(read);
                                       PhonebookImportRow added;
                                       added.Name = L"Porter";
                                       added.Number = L"201";
                                       changes->Additions.push_back(added);
                                       return [&c, changes] {
                                           // The import may succeed and still leave an entry out.
                                           // The keys it reports go into `named`, and Classify
                                           // then gives "named" in place of DROPPED, as the user
                                           // is told which entries were not written.
                                           std::vector<int> ids, leftAlone;
                                           const bool done = c.mine.ImportPhonebookEntries(*changes, &ids, &leftAlone) != FALSE;
                                           // The import lists the entries it left alone.
                                           for (int left : leftAlone) c.named += QStringLiteral("entry %1 left alone ").arg(left);
                                           return done;
                                       };
                                   },
                                   [](Ctx&) {
                                       return Statement{QStringLiteral(R"(INSERT INTO "phonebook_entries" ("Name", "Number") VALUES ('Porter', '205'))"), {},
                                                        QStringLiteral("+phonebook_entries Porter")};
                                   }, false, {QStringLiteral("Number")}};
    // ---- files
    d["UploadFile"] = {"file", nullptr, NoRecord,
                       [](Ctx& c, int) -> Write {
                           const QString path = LocalFile(c, "Ring.wav");
                           return [&c, path] {
                               FileRecord r;
                               r.Scope = 64;
                               r.Category = L"Sounds";
                               r.Name = L"Ring.wav";
                               r.LocalPath = CString(path);
                               return c.mine.UploadFile(&r, FALSE) != FALSE;
                           };
                       },
                       TakeFile("Ring.wav", 64, "Sounds", NoRecord)};
    d["DeleteFile"] = {"file", "stored_files", NoRecord,
                       [](Ctx& c, int) -> Write {
                           auto f = std::make_shared<FileRecord>(ListedFile(c, "Hold.wav", 0));
                           return [&c, f] { return c.mine.DeleteFile(f.get()) != FALSE; };
                       },
                       {}, true, {}, "Hold.wav"};
    d["ModifyFileAttributes"] = {"file", "stored_files", NoRecord,
                                 [](Ctx& c, int) -> Write {
                                     // `read` stays as it was listed and a copy of it is changed,
                                     // because the call takes both the wanted state and the one
                                     // that was read.
                                     auto read = std::make_shared<FileRecord>(ListedFile(c, "Hold.wav", 0));
                                     auto r = std::make_shared<FileRecord>(*read);
                                     r->Hidden = TRUE;
                                     return [&c, r, read] { return c.mine.ModifyFileAttributes(r.get(), read.get()) != FALSE; };
                                 },
                                 {}, false, {QStringLiteral("Hidden")}, "Hold.wav"};
    d["CopyFile"] = {"file", "stored_files", NoRecord,
                     [](Ctx& c, int) -> Write {
                         // The copy is to go to Bob under another name. Scope 1 is the one Prepare
                         // uses for a user's file, and TakeFile below takes the same name, scope,
                         // category and owner.
                         auto source = std::make_shared<FileRecord>(ListedFile(c, "Hold.wav", 0));
                         auto target = std::make_shared<FileRecord>(*source);
                         target->UserID = Bob(c);
                         target->Scope = 1;
                         target->Name = L"Hold copy.wav";
                         return [&c, source, target] { return c.mine.CopyFile(source.get(), target.get(), FALSE) != FALSE; };
                     },
                     TakeFile("Hold copy.wav", 1, "Sounds", Bob), false, {}, "Hold.wav"};
    // ---- fax
    d["SetFaxServerSettings"] = {"fax server", "global_config", GlobalConfig, [](Ctx& c, int) -> Write {
                                     auto r = std::make_shared<FaxServerSettingsRecord>();
                                     if (!c.mine.GetFaxServerSettings(r.get())) return {};
                                     // Adds to the value read instead of setting a fixed one, so
                                     // the run alone has a change to store whatever the prepared
                                     // value is.
                                     r->QueueScanInterval = r->QueueScanInterval + 5;
                                     return [&c, r] { return c.mine.SetFaxServerSettings(r.get()) != FALSE; };
                                 }};
    d["NotifyFaxServerSettings"] = {"fax server", "global_config", GlobalConfig,
                                    [](Ctx& c, int) -> Write { return [&c] { return c.mine.NotifyFaxServerSettings(1) != FALSE; }; }};
    d["AddFaxChannel"] = {"fax channel", nullptr, NoRecord,
                          [](Ctx& c, int) -> Write {
                              return [&c] {
                                  FaxChannelRecord r;
                                  r.Name = L"Line 2";
                                  r.SendMode = r.ReceiveMode = 1;
                                  return c.mine.AddFaxChannel(&r) != FALSE;
                              };
                          },
                          TakeName("fax_channels", "Name", "Line 2")};
    d["SetFaxChannelsInfo"] = {"fax channel", "fax_channels", FaxLine,
                               [](Ctx& c, int id) -> Write {
                                   auto channels = std::make_shared<std::vector<FaxChannelRecord>>(1);
                                   if (!c.mine.GetFaxChannelInfo(id, &channels->front())) return {};
                                   channels->front().StationID = L"+49 331 999";
                                   return [&c, channels] {
                                       // A success counts only if no channel was reported as not
                                       // written; the call may return TRUE and name channels it
                                       // skipped, and a path that shows these to nobody would
                                       // otherwise pass as stored.
                                       std::vector<int> notWritten;
                                       return c.mine.SetFaxChannelsInfo(channels.get(), &notWritten) != FALSE && notWritten.empty();
                                   };
                               },
                               {}, false, {QStringLiteral("StationID")}};
    d["DeleteFaxChannel"] = {"fax channel", "fax_channels", FaxLine,
                             [](Ctx& c, int id) -> Write {
                                 const QVariantList read = RecordReads::FaxChannel(c.mine, id);
                                 return [&c, id, read] { return c.mine.DeleteFaxChannel(id, read) != FALSE; };
                             },
                             {}, true};
    d["ControlFaxChannel"] = {"fax channel", "fax_channels", FaxLine,
                              [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.ControlFaxChannel(id, 1) != FALSE; }; }};
    d["DeleteFaxJob"] = {"fax document", "fax_jobs", FaxJob,
                         [](Ctx& c, int id) -> Write {
                             std::vector<FaxJobQueueRecord> rows;
                             c.mine.GetFaxJobs(&rows, 0xFFFF);
                             QVariantList shown;
                             // Takes the row as the queue showed it, which the removal is given
                             // along with the key. An empty one means that the job was not in the
                             // queue, and the read counts as failed.
                             for (const FaxJobQueueRecord& r : rows)
                                 if (r.JobID == id) shown = r.AsRead;
                             if (shown.isEmpty()) return {};
                             return [&c, id, shown] { return c.mine.DeleteFaxJob(id, 4, L"deleted", shown) != FALSE; };
                         },
                         {}, true};
    d["ControlFaxJob"] = {"fax document", "fax_jobs", FaxJob,
                          [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.ControlFaxJob(id, 1, L"held") != FALSE; }; }};
    // ---- server
    d["SaveServerSheet"] = {"server settings", "global_config", GlobalConfig,
                            [](Ctx& c, int) -> Write {
                                auto settings = std::make_shared<ServerSettingsRecord>();
                                if (c.mine.GetServerConfiguration(settings.get(), TRUE) != 0) return {};
                                settings->ServerDescription = L"Edited";
                                return [&c, settings] {
                                    // The sheet can write several parts at once; only the settings
                                    // are given here. It holds a plain pointer, which stays good
                                    // because the Write owns the shared settings.
                                    ServerSheetWrite w;
                                    w.settings = settings.get();
                                    return c.mine.SaveServerSheet(&w) == 0;
                                };
                            },
                            {}, false, {QStringLiteral("ServerDescription")}};
    d["SetPhoneControllerConfiguration"] = {"phone controller", "phone_controllers", Controller,
                                            [](Ctx& c, int) -> Write {
                                                auto config = std::make_shared<PBXPhoneCtrlConfig>();
                                                if (c.mine.GetPhoneControllerConfiguration(config.get()) != 0) return {};
                                                config->Period = 7200;
                                                return [&c, config] { return c.mine.SetPhoneControllerConfiguration(config.get()) == 0; };
                                            },
                                            {}, false, {QStringLiteral("Period")}};
    const auto reporting = [](bool set) {
        // Serves both directions. The list hands out pointers that are deleted here, so the wanted
        // client is copied first. Its key is a text, therefore NoRecord and the name "Branch", by
        // which Candidates finds the row.
        return Driver{"reporting client", "reporting_clients", NoRecord, [set](Ctx& c, int) -> Write {
                          std::list<ReportingClientRecord*> clients;
                          c.mine.GetReportingClients(&clients, nullptr);
                          auto branch = std::make_shared<ReportingClientRecord>();
                          for (ReportingClientRecord* r : clients) {
                              if (r->Name == CString(L"Branch")) *branch = *r;
                              delete r;
                          }
                          if (branch->Name.IsEmpty()) return {};
                          return [&c, branch, set] {
                              return (set ? c.mine.SetReportingClientDeactivation(branch.get(), COleDateTime(2031, 5, 17, 0, 0, 0))
                                          : c.mine.RemoveReportingClientDeactivation(branch.get())) != FALSE;
                          };
                      },
                      {}, false, {QStringLiteral("DeactivationDate")}, "Branch"};
    };
    d["SetReportingClientDeactivation"] = reporting(true);
    d["RemoveReportingClientDeactivation"] = reporting(false);
    // Commands to the telephone server: they write its request and read no record of their own.
    d["CancelCall"] = {"call", "active_calls", [](Ctx&) { return 4242; },
                       [](Ctx& c, int id) -> Write { return [&c, id] { return c.mine.CancelCall(id) != FALSE; }; },
                       {}, true, {}, nullptr, true};
    d["ResendReports"] = {"report", "reports", NoRecord,
                          [](Ctx& c, int) -> Write {
                              // NoRecord without a name matches no row of the reports, so every
                              // kind of interference is n/a here and the run alone is what counts.
                              // That run must still store something, which needs the report made
                              // in Prepare.
                              std::list<ReportRecord> reports;
                              if (!c.mine.GetReports(&reports) || reports.empty()) return {};
                              auto report = std::make_shared<ReportRecord>(reports.front());
                              return [&c, report] { return c.mine.ResendReports(report.get()) != FALSE; };
                          }};
    // This and the paths after it write a request to the server and read nothing first. The
    // settings row stands for their record, so an edit to it by another writer must outlast the
    // command.
    d["CreateReportNow"] = {"server settings", "global_config", GlobalConfig,
                            [](Ctx& c, int) -> Write { return [&c] { return c.mine.CreateReportNow() != FALSE; }; }};
    d["StartFullSync"] = {"server settings", "global_config", GlobalConfig,
                          [](Ctx& c, int) -> Write { return [&c] { return c.mine.StartFullSync(TRUE) != FALSE; }; }};
    d["SetIFBServerState"] = {"server settings", "global_config", GlobalConfig,
                              [](Ctx& c, int) -> Write { return [&c] { return c.mine.SetIFBServerState(TRUE) != FALSE; }; }};
    d["AdjustHoldMusicVolume"] = {"server settings", "global_config", GlobalConfig,
                                  [](Ctx& c, int) -> Write { return [&c] { return c.mine.AdjustHoldMusicVolume(40, TRUE) == 0; }; }};
    d["EnableCallsLogins"] = {"server settings", "global_config", GlobalConfig,
                              [](Ctx& c, int) -> Write { return [&c] { return c.mine.EnableCallsLogins(false, std::nullopt) != FALSE; }; }};
    return d;
}

// ---------------------------------------------------------------------------------------------
// A row of the write-path list.
struct ListedPath {
    QString file, function, writer, how;
    // The list's text after the bar tells why a writer has no field of its own to compare. Only
    // such a writer may be without a driver.
    bool command() const { return how.startsWith(QLatin1String("not a field")); }
};

std::vector<ListedPath> WritePathList()
{
    // A line reads "file, two spaces, function, arrow, writer, bar, how". So "store/a.cpp  Save ->
    // SetUserData | fields" gives the file store/a.cpp, the function Save, the writer SetUserData
    // and the text "fields". Empty lines and those that begin with # are passed over. A file that
    // cannot be opened gives an empty list, which the test rejects.
    std::vector<ListedPath> rows;
    QFile f(QStringLiteral(QUADREL_SOURCE_DIR "/tests/console/servernode/writepaths.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QString path = line.section(QStringLiteral(" | "), 0, 0);
        ListedPath p;
        p.how = line.section(QStringLiteral(" | "), 1);
        p.file = path.section(QStringLiteral("  "), 0, 0).trimmed();
        p.function = path.section(QStringLiteral("  "), 1).section(QStringLiteral(" -> "), 0, 0).trimmed();
        p.writer = path.section(QStringLiteral(" -> "), 1).trimmed();
        rows.push_back(p);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// The other writer's thread with its own connection: the jobs posted run there, one after another.
class HeldWriter {
public:
    using Job = std::function<void(CMSession*, const QString&)>;
    // The connection is made inside the thread and not here, because a Qt database connection may
    // only be used by the thread that created it. For the same reason the session never leaves the
    // thread: a job gets it as an argument.
    HeldWriter() : m_thread([this] { Loop(); }) {}
    // Stopping does not throw posted jobs away: Loop ends only once the queue is empty. The join
    // then makes sure that the connection is closed before the owner goes on to take down the
    // store.
    ~HeldWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    // Returns at once, without waiting for the job. A caller whose job refers to its local
    // variables has to wait for it by its own means, as Run does with `committed`.
    void Post(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_cv.notify_all();
    }

private:
    void Loop()
    {
        ZConfigStore::CMLibManager manager;
        LogOnAsTheOther(manager);
        std::shared_ptr<CMSession> session;
        QString error;
        // A failed logon does not end the thread. The text is kept, and each job is called with a
        // null session and that text, so a waiting caller still gets its answer.
        try {
            session = manager.Session();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                // The wait ends on a job or on the stop. An empty queue here therefore means that
                // the stop was asked for and nothing is left to do.
                if (m_jobs.empty()) break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs outside the lock, so that Post and the destructor are not held up by a job that
            // waits for the path under test.
            job(session.get(), error);
        }
        // The session goes before its manager disconnects, and both on this thread, where the
        // connection was made.
        session.reset();
        manager.Disconnect();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    // Declared last, and must stay so: members are constructed in this order, and the thread
    // begins to run Loop at once, which uses the mutex, the condition, the queue and the stop
    // flag.
    std::thread m_thread;
};

struct Outcome {
    // Besides the outcomes listed there are "named" (stored except for what the path itself
    // reports as left alone) and "FAILED" (the path's read gave nothing). RunKind may join several
    // sound ones, as in "refused/stored".
    QString cell;     // stored, refused, LOST, DROPPED, PARTIAL, n/a
    QString detail;
    bool fault = false;
    // The set from the run alone is the yardstick for the other cases of the same path: what is in
    // it and missing later counts as dropped.
    std::set<QString> own;   // what the path changed, as "table.column", "+table", "-table"
    // Makes the last part of a fault's key, so a known fault is tied to the very change that met
    // it and not to the whole kind.
    QStringList faulted;     // the other writer's statements ("users.Comment", "+public_numbers") that met a fault
};

// What the other writer's statement changed, run on the prepared store: its cells and removals by
// key, the rows it added by their content (the store gives them other keys in another run).
struct Theirs {
    // Filled by the case that commits first and read again by the held one. While a transaction is
    // held open the store cannot be copied between the two writers, so the held case plays the
    // same statement and takes its effects from here.
    Statement statement;
    // Holds changed cells and removed rows; Run sorts the added rows into `added`. What the
    // database itself did along with the statement, such as cascaded removals, is in here as well,
    // because it is taken from a comparison of the store.
    std::vector<StoreChange> changes;
    std::set<std::pair<QString, QString>> added;
};

class InterferenceTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // The order matters from here on: the store first, then the console's connection, then the
        // other writer's profile and account, and only then its logon, which needs that account.
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // Trace output and message boxes are taken over for the length of a test, so a refusal
        // that would show a box does not stop the run. TearDown puts both back.
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CAccessMessageBox::SetHandler([](const CString&) {});
        CString user;
        ASSERT_EQ(mine.Connect(CString(kServer), user), 0);
        // Gives the other writer the roles 0 to 56, 57 in all, so that its statements are not
        // turned away for lack of a right. A refusal by the store should come from its
        // constraints.
        const int everything = store.AddProfile(QStringLiteral("Other writer"), {});
        for (int role = 0; role <= 56; ++role) store.AddProfileRole(everything, role);
        store.AddStoreAccount(QStringLiteral("other"), QStringLiteral("pw-other"), everything);
        LogOnAsTheOther(other);
        otherSession = other.Session();
        ASSERT_TRUE(otherSession);
        // Held transactions are played on PostgreSQL only. On SQLite the pointer stays null, and
        // Run must not be called there with `held` set.
        if (GetParam() == StoreFixture::PostgreSQL) heldWriter = std::make_unique<HeldWriter>();
    }
    void TearDown() override
    {
        // Goes first: its destructor joins the thread, so the second connection is closed while
        // the store still exists.
        heldWriter.reset();
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
    }

    // The statements the other writer may make of that kind to the record, from the schema and the
    // prepared store's rows: the first the store takes is the interference.
    std::vector<Statement> Candidates(Kind kind, const Driver& d, int id);
    // Runs one case; `held`: the other's transaction open while the path writes.
    Outcome Run(const Driver& d, Kind kind, bool held, const std::set<QString>& alone, Theirs* theirs, const std::vector<Statement>* given = nullptr);
    // The kind's cases: one for each table the other writer can write of the record (the tables the
    // path itself writes first), their outcomes joined in one cell.
    Outcome RunKind(const Driver& d, Kind kind, bool held, const std::set<QString>& alone, std::vector<Theirs>* theirs);
    Outcome Classify(const Driver& d, Kind kind, bool ok, const QString& text, const QString& named, const StoreSnapshot& after,
                     const Theirs& theirs, const std::set<QString>& alone);
    // `held`, when given, keeps the statement until the caller is done with its transaction (a
    // statement PostgreSQL refused is let go only after the rollback).
    static bool Exec(CMSession& s, const QString& sql, const QVariantList& binds, QString* error, std::vector<std::unique_ptr<QSqlQuery>>* held = nullptr)
    {
        // A transaction through the driver: PostgreSQL prepares no BEGIN.
        QSqlDatabase db = s.Db();
        if (sql == QLatin1String("BEGIN") || sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK")) {
            const bool done = sql == QLatin1String("BEGIN") ? db.transaction() : sql == QLatin1String("COMMIT") ? db.commit() : db.rollback();
            // `error` is written on failure and left as it was on success, so a caller can use one
            // string for several steps and find the text of the one that failed.
            if (!done) *error = db.lastError().text();
            return done;
        }
        auto q = std::make_unique<QSqlQuery>(db);
        bool done = q->prepare(sql);
        if (done) {
            // Values are bound by position, so their order has to follow the question marks of the
            // statement. A key in the WHERE part therefore comes after the value in the SET part.
            for (const QVariant& b : binds) q->addBindValue(b);
            done = q->exec();
        }
        if (!done) *error = q->lastError().text();
        // Kept whether it worked or not, and in the case of a failure that is the point, as the
        // caller has still to roll back.
        if (held) held->push_back(std::move(q));
        return done;
    }
    // The statement with what it needs first; `own` makes it a transaction of its own.
    static bool Exec(CMSession& s, const Statement& st, QString* error, bool own = true, std::vector<std::unique_ptr<QSqlQuery>>* held = nullptr)
    {
        std::vector<std::unique_ptr<QSqlQuery>> mine;
        // Without `held` the queries live in the local list until this function returns, which is
        // after its own COMMIT or ROLLBACK. With `own` false and no list given they would go
        // before the caller ends its transaction.
        std::vector<std::unique_ptr<QSqlQuery>>* keep = held ? held : &mine;
        if (own && !Exec(s, QStringLiteral("BEGIN"), {}, error)) return false;
        bool done = true;
        // After the first failure the remaining statements are not tried, and `error` keeps the
        // text of the one that failed.
        for (const auto& [sql, binds] : st.before) done = done && Exec(s, sql, binds, error, keep);
        done = done && Exec(s, st.sql, st.binds, error, keep);
        if (own) {
            // The result of the rollback is put aside, so that its text cannot cover the error
            // that led to it. On success a failing COMMIT turns the result to false.
            QString ignored;
            if (!done) Exec(s, QStringLiteral("ROLLBACK"), {}, &ignored);
            else done = Exec(s, QStringLiteral("COMMIT"), {}, error);
        }
        return done;
    }

    // Each table notes in "test_touched" that a statement wrote it (appended, never a key another
    // writer would wait for): a copy of the store reads only those tables again.
    void Watch()
    {
        // To be called once, after `shape` and `base` have been read: the loop goes over the
        // tables of `shape`, and the marks start from the state that `base` holds. The triggers
        // then also note what the paths under test and the other writer do on their own
        // connections.
        CMSession& s = *store.RawSession();
        const bool lite = s.Dialect() == ZConfigStore::CMStoreSchema::SQLite;
        QString error;
        // Run as they stand: PostgreSQL prepares no DDL.
        const auto run = [&](const QString& sql) {
            QSqlQuery q(s.Db());
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        };
        run(QStringLiteral("CREATE TABLE \"test_touched\" (\"name\" TEXT)"));
        if (!lite) {
            // The trigger function runs with the rights of whoever made the write. The other
            // writer is a role that does not own this table, and without the grant its statements
            // would fail inside the trigger.
            run(QStringLiteral("GRANT INSERT ON \"test_touched\" TO PUBLIC"));
            run(QStringLiteral("CREATE FUNCTION \"test_touch\"() RETURNS trigger LANGUAGE plpgsql AS "
                                                  "$body$ BEGIN INSERT INTO \"test_touched\" VALUES (TG_TABLE_NAME); RETURN NULL; END $body$"));
        }
        for (const auto& [name, t] : shape.tables) {
            if (lite) {
                // A SQLite trigger takes one event, hence three for each table, and it fires once
                // for each row, so a name may be noted many times. On PostgreSQL one trigger
                // covers the three events and fires once for each statement, even when that
                // changed no row. Now asks for distinct names and is served by both.
                for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                    run(QStringLiteral("CREATE TRIGGER \"test_touch_%1_%2\" AFTER %2 ON \"%1\" BEGIN INSERT INTO \"test_touched\" VALUES ('%1'); END")
                            .arg(name, QLatin1String(op)));
            } else {
                run(QStringLiteral("CREATE TRIGGER \"test_touch\" AFTER INSERT OR UPDATE OR DELETE ON \"%1\" "
                                                      "FOR EACH STATEMENT EXECUTE FUNCTION \"test_touch\"()").arg(name));
            }
        }
    }
    // The store now: the prepared copy, with the tables written since read again.
    StoreSnapshot Now()
    {
        CMSession& s = *store.RawSession();
        // A part of `shape` with the tables that were written. A statement that was rolled back
        // leaves no mark, because the mark was made in the same transaction. Names unknown to
        // `shape` are passed over.
        StoreShape touched;
        QSqlQuery q(s.Db());
        q.exec(QStringLiteral("SELECT DISTINCT \"name\" FROM \"test_touched\""));
        while (q.next())
            if (const auto t = shape.tables.find(q.value(0).toString()); t != shape.tables.end()) touched.tables.insert(*t);
        // The result is released before the same connection reads the tables.
        q.finish();
        // Starts from the prepared copy and replaces the tables that were read again, so tables
        // without a mark are taken to be unchanged. This holds only as long as the store was back
        // at `base` when the marks were last cleared, which is what Restore sees to.
        StoreSnapshot now = base;
        StoreSnapshot read = StoreSnapshot::Take(s, touched);
        for (auto& [name, rows] : read.rows) now.rows[name] = std::move(rows);
        now.unread = read.unread;
        return now;
    }
    void Restore(const StoreSnapshot& now)
    {
        // Puts the store back to `base` from what `now` shows as different; what could not be put
        // back is a failure of the test, since the next cases would start from a wrong store.
        const QStringList left = RestoreStore(*store.RawSession(), shape, base, now);
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
        QString error;
        // Comes after the restore, because the restore's own writes set the triggers off too. Left
        // in place, the marks would make each later copy read more tables again.
        EXPECT_TRUE(Exec(*store.RawSession(), QStringLiteral("DELETE FROM \"test_touched\""), {}, &error)) << error.toStdString();
    }

    // Declared before the objects that are connected to it, and so destroyed after them. In the
    // same way `otherSession` stands after its manager and goes before it.
    StoreFixture store;
    CAccessCDS mine;
    ZConfigStore::CMLibManager other;
    std::shared_ptr<CMSession> otherSession;
    std::unique_ptr<HeldWriter> heldWriter;
    // `schema`, `shape` and `base` are filled in the test once Prepare is done. Candidates,
    // Classify and the watching functions depend on them and must not run earlier.
    Schema schema;
    StoreShape shape;
    StoreSnapshot base;
    QTemporaryDir folder;
};

INSTANTIATE_TEST_SUITE_P(Backends, InterferenceTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// The value another writer puts in a cell: another text, number or truth.
QVariant Changed(Schema::Type type, const QVariant& v)
{
    switch (type) {
    // The result differs from the old value in each of the three types, or the interference would
    // change nothing: 'Sales' becomes 'Sales9' and a missing text '9', 30 becomes 31 and a missing
    // number 1, and a missing truth becomes true. Large numbers such as dates go through 64 bits.
    case Schema::Text: return v.isNull() ? QStringLiteral("9") : v.toString() + u'9';
    case Schema::Integer: return v.isNull() ? 1 : v.toLongLong() + 1;
    case Schema::Boolean: return !v.toBool();
    default: return {};
    }
}

std::vector<Statement> InterferenceTest::Candidates(Kind kind, const Driver& d, int id)
{
    // Collects statements from the prepared rows without running any of them. A constraint may
    // forbid the first, so there are usually more than one, in the order in which they are worth
    // trying, and Run takes the first that the store accepts. An empty result makes the case n/a.
    std::vector<Statement> out;
    if (!d.table) return out;
    const QString root = QString::fromLatin1(d.table);
    const Schema::Table& rt = schema.tables.at(root);
    // The rows of `table` whose `column` is one of `parents`.
    const auto rowsOf = [this](const QString& table, const QString& column, const QSet<QString>& parents) {
        // Reads from `base` and not from the database, so the rows are those before the
        // interference. Cells are compared as text, because a key and the column that refers to it
        // may come back in different types.
        std::vector<QVariantList> rows;
        const int at = schema.tables.at(table).columns.indexOf(column);
        for (const auto& [key, row] : base.RowsOf(table))
            if (parents.contains(row.value(at).toString())) rows.push_back(row);
        return rows;
    };
    // Uses the first key column alone, which is enough to tie rows to a parent. Statements go
    // through keyWhere below, which takes every column of the key.
    const auto keyOf = [](const Schema::Table& t, const QVariantList& row) { return row.value(t.columns.indexOf(t.key.value(0))); };
    const auto keyWhere = [](const Schema::Table& t, const QVariantList& row, QVariantList* binds) {
        QStringList parts;
        for (const QString& k : t.key) {
            // The values are appended to what `binds` already holds. In an UPDATE the new value is
            // put in before this is called, so the order matches the question marks.
            parts << QuotedName(k) + QStringLiteral(" = ?");
            *binds << row.value(t.columns.indexOf(k));
        }
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    };
    // A cell of each changeable column of the row: what the console shows as a description first,
    // then texts, numbers, truths.
    const auto changes = [&](const QString& table, const QVariantList& row, const QStringList& leave) {
        std::vector<Statement> st;
        const Schema::Table& t = schema.tables.at(table);
        std::vector<int> order;
        // These two come first because the console shows them and any text is allowed in them, so
        // the edit is likely to be accepted and easy to recognise in the report. The loops after
        // them must not list the same column twice, hence the search in `order`.
        for (const char* first : {"Description", "Comment"})
            if (const int i = t.columns.indexOf(QLatin1String(first)); i >= 0) order.push_back(i);
        for (const Schema::Type type : {Schema::Text, Schema::Integer, Schema::Boolean})
            for (int i = 0; i < t.columns.size(); ++i)
                if (t.types[i] == type && std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        for (int i : order) {
            const QString& col = t.columns[i];
            // Leaves out the columns that would make the edit something else or that cannot be
            // written: the key, references, the path's own columns, and those the database
            // generates or the store works out.
            if (t.key.contains(col) || t.references.contains(col) || leave.contains(col) || shape.tables.at(table).generated.count(i) ||
                t.computed.contains(col))
                continue;
            Statement s;
            // For a user whose comment is 'Sales' this gives UPDATE "users" SET "Comment" = ?
            // WHERE "UserID" = ?, with 'Sales9' and the user's key as the values, and
            // users.Comment as the name in the report.
            s.binds << Changed(t.types[i], row.value(i));
            s.sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(QuotedName(table), QuotedName(col)) + keyWhere(t, row, &s.binds);
            s.what = table + u'.' + col;
            st.push_back(s);
        }
        return st;
    };
    // A copy of the row, its texts changed so that no name or number repeats, its key the store's;
    // then copies that refer elsewhere where the first repeats a pair the store keeps once.
    const auto copy = [&](const QString& table, const QVariantList& row, const QString& ownerColumn) {
        std::vector<Statement> st;
        const Schema::Table& t = schema.tables.at(table);
        // True for a single whole-number key that is no reference. Such a key is left out of the
        // INSERT for the store to hand out. Keys of several columns, and text keys, have to be
        // written. Content uses the same test, and the two must agree for an added row to be found
        // again.
        const bool ownKey = t.key.size() == 1 && t.types[t.columns.indexOf(t.key[0])] == Schema::Integer && !t.references.contains(t.key[0]);
        // `swapped` is the position of the column that gets `other` in place of its own value; -1
        // swaps none.
        const auto make = [&](int swapped, const QVariant& other) {
            QStringList cols, marks;
            Statement s;
            for (int i = 0; i < t.columns.size(); ++i) {
                const QString& col = t.columns[i];
                if ((ownKey && t.key.contains(col)) || shape.tables.at(table).generated.count(i) || t.computed.contains(col)) continue;
                cols << QuotedName(col);
                marks << QStringLiteral("?");
                // Public number '+49331150' becomes '+493311509', so a unique name or number is
                // not repeated. Missing texts stay missing, references keep their parent, and
                // numbers are taken over as they are.
                const bool change = t.types[i] == Schema::Text && !t.references.contains(col) && !row.value(i).isNull();
                s.binds << (i == swapped ? other : change ? Changed(Schema::Text, row.value(i)) : row.value(i));
            }
            s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QuotedName(table), cols.join(u','), marks.join(u','));
            s.what = u'+' + table;
            return s;
        };
        st.push_back(make(-1, {}));
        for (const Schema::Reference& r : t.all) {
            // The column that ties the copy to the record is never swapped, or the new row would
            // belong to another record and not be an interference with this one.
            if (r.column == ownerColumn || !schema.tables.count(r.parent)) continue;
            const Schema::Table& pt = schema.tables.at(r.parent);
            const int at = pt.columns.indexOf(r.parentColumn);
            int tried = 0;
            // For a group's member the plain copy repeats the same group and user, which the store
            // refuses; the further copies put in other users. The parent the row already has is
            // skipped, and three others for each reference are enough to find one the store takes.
            for (const auto& [key, prow] : base.RowsOf(r.parent)) {
                if (CellText(prow.value(at)) == CellText(row.value(t.columns.indexOf(r.column)))) continue;
                st.push_back(make(t.columns.indexOf(r.column), prow.value(at)));
                if (++tried == 3) break;
            }
        }
        return st;
    };
    // The row removed, and first what refers to it and keeps it (as another console would have to).
    std::function<void(const QString&, const QVariantList&, Statement*, int)> removeWith = [&](const QString& table, const QVariantList& row,
                                                                                              Statement* s, int depth) {
        const Schema::Table& t = schema.tables.at(table);
        for (const auto& [name, other] : schema.tables)
            for (const Schema::Reference& r : other.all) {
                // Rows that cascade go with their parent, and those set to null are released by
                // the database, so neither needs a statement. The depth limit ends the walk where
                // tables refer to each other in a circle.
                if (r.parent != table || r.cascade || r.setNull || depth > 3) continue;
                const QVariant key = row.value(t.columns.indexOf(r.parentColumn));
                for (const QVariantList& dependent : rowsOf(name, r.column, {key.toString()})) {
                    // A row that refers to itself would otherwise be removed again and again until
                    // the depth limit.
                    if (name == table && CellText(keyOf(other, dependent)) == CellText(keyOf(t, row))) continue;
                    removeWith(name, dependent, s, depth + 1);
                }
            }
        QVariantList binds;
        const QString sql = QStringLiteral("DELETE FROM %1").arg(QuotedName(table)) + keyWhere(t, row, &binds);
        // Added after the calls for the rows that refer to it, so the list runs from the outermost
        // row inward and the row itself is last. In the reverse order the database would refuse
        // the first statement.
        s->before.push_back({sql, binds});
    };
    const auto removal = [&](const QString& table, const QVariantList& row) {
        Statement s;
        removeWith(table, row, &s, 0);
        // The last entry is the removal that was asked for and becomes the statement itself; the
        // rest stay in `before`. With three removals in the list two remain there, and the report
        // says "(and 2 rows that keep it)".
        s.sql = s.before.back().first;
        s.binds = s.before.back().second;
        s.before.pop_back();
        s.what = u'-' + table + (s.before.empty() ? QString() : QStringLiteral(" (and %1 rows that keep it)").arg(s.before.size()));
        return std::vector<Statement>{s};
    };
    // The record's row.
    std::vector<QVariantList> own;
    // A record with a name is looked for by its Name column, others by the key that the driver's
    // lookup gave.
    if (d.name) {
        const int at = rt.columns.indexOf(QStringLiteral("Name"));
        for (const auto& [key, row] : base.RowsOf(root))
            if (row.value(at).toString() == QString::fromUtf8(d.name)) own.push_back(row);
    } else {
        own = rowsOf(root, rt.key.value(0), {QString::number(id)});
    }
    // No such row in the prepared store: nothing can be played, and the kind is reported as n/a.
    if (own.empty()) return out;
    // The server's settings are one row that is never removed; a call's row is the telephone
    // server's state, which changes as it likes.
    if ((kind == Removed && root == QLatin1String("global_config")) || (d.onlyGone && kind != Removed)) return out;
    const QVariantList& record = own.front();
    QSet<QString> recordKeys{keyOf(rt, record).toString()};
    // Children and grandchildren with their rows of this record, with the column that ties them.
    struct Rows {
        QString table, column;
        std::vector<QVariantList> rows;
    };
    std::vector<Rows> children, grandchildren;
    for (const auto& [table, column] : schema.ChildrenOf(root)) {
        auto rows = rowsOf(table, column, recordKeys);
        // A child table without a row for this record is left out, and its grandchildren with it,
        // as there is no row to change, to remove or to take as a pattern for a new one.
        if (rows.empty()) continue;
        const Schema::Table& ct = schema.tables.at(table);
        QSet<QString> childKeys;
        for (const auto& r : rows) childKeys << keyOf(ct, r).toString();
        // The second step repeats the first with the keys of the child rows as the parents. For
        // Anna that leads over her internal numbers to their public numbers.
        for (const auto& [gtable, gcolumn] : schema.ChildrenOf(table)) {
            auto grows = rowsOf(gtable, gcolumn, childKeys);
            if (!grows.empty()) grandchildren.push_back({gtable, gcolumn, grows});
        }
        children.push_back({table, column, rows});
    }
    // Calls `make` with table, row and the column that ties the row to its parent. Copying needs
    // the column to leave it alone; `change` and `remove` take it just to fit the same call.
    const auto each = [&](const std::vector<Rows>& tables, auto make) {
        for (const Rows& r : tables)
            for (const auto& row : r.rows)
                for (Statement& s : make(r.table, row, r.column)) out.push_back(s);
    };
    const auto change = [&](const QString& t, const QVariantList& r, const QString&) { return changes(t, r, {}); };
    const auto remove = [&](const QString& t, const QVariantList& r, const QString&) { return removal(t, r); };
    switch (kind) {
    case Field:
        // The path's own columns are handed over as those to leave. For the child and grandchild
        // kinds none are left out.
        for (Statement& s : changes(root, record, d.writes)) out.push_back(s);
        break;
    case ChildAdd: each(children, copy); break;
    case ChildChange: each(children, change); break;
    case ChildRemove: each(children, remove); break;
    case GrandAdd: each(grandchildren, copy); break;
    case GrandChange: each(grandchildren, change); break;
    case GrandRemove: each(grandchildren, remove); break;
    case Removed: out = removal(root, record); break;
    // Alone has no other writer, and Taken gets its statement from the driver, so both come back
    // empty from here.
    default: break;
    }
    return out;
}

// A row's text without the store's own key: how a row added in another run is found again.
QString Content(const Schema::Table& t, const QVariantList& row)
{
    // The values in the order of the columns, joined by a bar, with the store's own key left out.
    // The other writer's row gets one key in the first case and may get another in the held case,
    // so only the content can say that it is the same row.
    QStringList parts;
    const bool ownKey = t.key.size() == 1 && t.types[t.columns.indexOf(t.key[0])] == Schema::Integer && !t.references.contains(t.key[0]);
    for (int i = 0; i < t.columns.size(); ++i)
        if (!(ownKey && t.key.contains(t.columns[i]))) parts << CellText(row.value(i));
    return parts.join(u'|');
}

QString Signature(const StoreChange& c)
{
    // Names the table and column but not the row. Two changed rows of a table give one signature,
    // and a run is compared with the run alone by what sort of change it made, not by how many
    // rows.
    return c.kind == StoreChange::Cell ? c.table + u'.' + c.column : c.kind == StoreChange::Removed ? u'-' + c.table : u'+' + c.table;
}

Outcome InterferenceTest::Classify(const Driver& d, Kind kind, bool ok, const QString& text, const QString& named, const StoreSnapshot& after,
                                   const Theirs& theirs, const std::set<QString>& alone)
{
    // The verdicts are tried in this order: a refusal first, then a change of the other's that was
    // undone, then work of the path's that is missing, and last the success. A refusal is judged
    // by whether the path left something behind.
    Outcome o;
    // The other's change, kept or undone.
    QStringList lost;
    std::set<std::pair<QString, QString>> theirsKeys;
    for (const StoreChange& c : theirs.changes) {
        const auto& rows = after.RowsOf(c.table);
        const auto row = rows.find(c.key);
        if (c.kind == StoreChange::Cell) {
            // Key and column are put into one text so that a cell of theirs can be recognised
            // among all differences; for a removal the key alone is used.
            theirsKeys.insert({c.table, c.key + u'.' + c.column});
            const int at = shape.tables.at(c.table).columns.indexOf(c.column);
            // A removal by the path that went through although the other had just edited the row
            // ends here: the cell cannot be found any more, so the edit is lost.
            if (row == rows.end()) lost << QStringLiteral("%1.%2 (its row removed)").arg(c.table, c.column);
            else if (CellText(row->second.value(at)) != c.after) lost << QStringLiteral("%1.%2 (%3 -> %4)").arg(c.table, c.column, c.after, CellText(row->second.value(at)));
        } else if (c.kind == StoreChange::Removed) {
            theirsKeys.insert({c.table, c.key});
            if (row != rows.end()) lost << QStringLiteral("-%1 (back again)").arg(c.table);
        }
    }
    for (const auto& [table, content] : theirs.added) {
        // Searched by content through the whole table, since the row's key may differ from run to
        // run. If the path altered the row, its content no longer matches and it counts as gone.
        bool found = false;
        for (const auto& [key, row] : after.RowsOf(table))
            if (Content(schema.tables.at(table), row) == content) found = true;
        if (!found) lost << QStringLiteral("+%1 (gone)").arg(table);
    }
    // The path's own change: every difference from the prepared store that is not the other's.
    for (const StoreChange& c : DiffStores(shape, base, after)) {
        // A cell the other wrote is not counted as the path's, even if it now holds a different
        // value; in that case it was already put among the lost ones above.
        if (c.kind == StoreChange::Cell && theirsKeys.count({c.table, c.key + u'.' + c.column})) continue;
        if (c.kind == StoreChange::Removed && theirsKeys.count({c.table, c.key})) continue;
        if (c.kind == StoreChange::Added) {
            const auto& rows = after.RowsOf(c.table);
            // The other's added rows are told from the path's by content, so a path that adds a
            // row of its own beside it still gets credit for its own.
            if (theirs.added.count({c.table, Content(schema.tables.at(c.table), rows.at(c.key))})) continue;
        }
        o.own.insert(Signature(c));
    }
    const QString ownText = QStringList(o.own.begin(), o.own.end()).join(u' ');
    if (!ok) {
        o.cell = o.own.empty() ? QStringLiteral("refused") : QStringLiteral("PARTIAL");
        o.fault = !o.own.empty();
        o.detail = o.own.empty() ? text : QStringLiteral("refused, yet stored %1: %2").arg(ownText, text);
        // A missing text is shown in the report but is not made a fault.
        if (text.trimmed().isEmpty() && !o.fault) o.detail = QStringLiteral("(refused without a text)");
        return o;
    }
    if (!lost.isEmpty()) {
        o.cell = QStringLiteral("LOST");
        o.fault = true;
        o.detail = QStringLiteral("stored, and the other's change undone: ") + lost.join(QStringLiteral(", "));
        return o;
    }
    // What the path asked and stored when alone, and did not store now.
    QStringList dropped;
    for (const QString& sig : alone) {
        if (o.own.count(sig)) continue;
        // Both wanted the record gone and it is gone, so nothing that was asked for is missing.
        if (kind == Removed && d.removes) continue;
        // A row the other removed is not the path's to remove or change any more.
        const QString table = sig.startsWith(u'-') || sig.startsWith(u'+') ? sig.mid(1) : sig.section(u'.', 0, 0);
        const bool theirsTable = std::any_of(theirs.changes.begin(), theirs.changes.end(), [&](const StoreChange& c) {
            return c.kind == StoreChange::Removed && c.table == table;
        });
        // Applies to changes and removals by the path in a table from which the other removed a
        // row. What the path was to add is still expected, so a signature with a plus goes on to
        // `dropped`.
        if ((kind == ChildRemove || kind == GrandRemove) && theirsTable && !sig.startsWith(u'+')) continue;
        dropped << sig;
    }
    if (!dropped.isEmpty() && !named.isEmpty()) {
        // Stored but for what the path says it left alone.
        o.cell = QStringLiteral("named");
        // Not marked as a fault: the path did not do everything, but it said so and named what it
        // left out.
        o.detail = QStringLiteral("stored %1, and says: %2").arg(ownText, named);
        return o;
    }
    if (!dropped.isEmpty()) {
        o.cell = QStringLiteral("DROPPED");
        o.fault = true;
        o.detail = QStringLiteral("success, yet not stored: ") + dropped.join(u' ') + QStringLiteral(" (stored: ") + ownText + u')';
        return o;
    }
    o.cell = QStringLiteral("stored");
    o.detail = ownText;
    return o;
}

// Plays one case: the path's read, the other's change, the path's write, the verdict, the restore.
// `theirs` may be null for Alone only. For a case that is not held it is filled here; for a held
// one its statement must already be there. `given` carries the candidates for one table when
// RunKind has sorted them.
Outcome InterferenceTest::Run(const Driver& d, Kind kind, bool held, const std::set<QString>& alone, Theirs* theirs, const std::vector<Statement>* given)
{
    Ctx ctx{mine, store, folder};
    const auto restore = [this](const StoreSnapshot& now) { Restore(now); };
    Outcome o;
    const int id = d.record(ctx);
    std::vector<Statement> candidates;
    if (held) {
        // The statement the store accepted in the case that was not held, so both cases differ in
        // the timing and in nothing else.
        candidates = {theirs->statement};
    } else if (kind == Taken) {
        if (d.take) candidates.push_back(d.take(ctx));
    } else if (given) {
        candidates = *given;
    } else if (kind != Alone) {
        candidates = Candidates(kind, d, id);
    }
    // Nothing has been written at this point, so returning without a restore leaves the prepared
    // store as it is.
    if (kind != Alone && candidates.empty()) {
        o.cell = QStringLiteral("n/a");
        o.detail = kind == Taken ? QStringLiteral("writes no number or name") : QStringLiteral("no such row");
        return o;
    }
    // Emptied before the read, so a failed read is reported with its own text, and again just
    // before the write, so a text left by the read is not taken for the reason of a refusal.
    mine.LastErrorText.Empty();
    // Has to come before the interference: what the path holds from here on is what it will write
    // from.
    const Write write = d.read(ctx, id);
    if (!write) {
        o.cell = QStringLiteral("FAILED");
        o.detail = QStringLiteral("the path's read failed: ") + ctx.Error();
        o.fault = true;
        return o;
    }
    bool ok = false;
    if (!held) {
        if (kind != Alone) {
            QStringList refusedByStore;
            for (const Statement& st : candidates) {
                QString error;
                // A single statement commits by itself. One with others before it gets a
                // transaction, so that a refusal half way leaves nothing behind and the next
                // candidate starts from the same store.
                if (Exec(*otherSession, st, &error, !st.before.empty())) {
                    theirs->statement = st;
                    break;
                }
                refusedByStore << st.what + QStringLiteral(": ") + error.left(100);
            }
            // Copied between the two writes. The difference from `base` is the other writer's
            // doing alone, and the later copy can then be divided into theirs and the path's.
            const StoreSnapshot s1 = Now();
            // The store took none of the candidates. That says something about its constraints and
            // not about the path, so the case is n/a and the refusals are put in the detail.
            if (theirs->statement.sql.isEmpty()) {
                o.cell = QStringLiteral("n/a");
                o.detail = QStringLiteral("the store refuses each: ") + refusedByStore.join(QStringLiteral("; "));
                restore(s1);
                return o;
            }
            theirs->changes.clear();
            theirs->added.clear();
            for (const StoreChange& c : DiffStores(shape, base, s1)) {
                // A new row is kept by its content and everything else by its key, as Classify
                // looks them up in these two ways.
                if (c.kind == StoreChange::Added) theirs->added.insert({c.table, Content(schema.tables.at(c.table), s1.RowsOf(c.table).at(c.key))});
                else theirs->changes.push_back(c);
            }
        }
        mine.LastErrorText.Empty();
        ok = write();
    } else {
        // The other's statement in a transaction on its connection of another thread, committed
        // once the path waits for it, or once the path has written without waiting.
        std::mutex m;
        std::condition_variable cv;
        bool started = false, finished = false, committed = false;
        QString otherError;
        const Statement statement = theirs->statement;
        heldWriter->Post([&](CMSession* s, const QString& connectError) {
            QString error = connectError;
            std::vector<std::unique_ptr<QSqlQuery>> queries;
            // The statement runs without a transaction of its own, inside the one opened here, and
            // its locks stay until the COMMIT further down. The queries are collected so that they
            // outlive that transaction.
            const bool began = s && Exec(*s, QStringLiteral("BEGIN"), {}, &error) && Exec(*s, statement, &error, false, &queries);
            {
                std::lock_guard<std::mutex> lock(m);
                started = true;
                if (!began) otherError = error.isEmpty() ? QStringLiteral("no connection") : error;
            }
            cv.notify_all();
            if (began) {
                for (;;) {
                    {
                        std::lock_guard<std::mutex> lock(m);
                        // The path has written without having to wait. The transaction is then
                        // committed after it, which tests the other order of the two commits.
                        if (finished) break;
                    }
                    QSqlQuery q(s->Db());
                    // Asks whether any backend is blocked by this connection: pg_blocking_pids
                    // lists those a process waits for, and pg_backend_pid is the one that asks.
                    // Once the path hangs on the held row the commit lets it go on; without this
                    // question both would wait for each other for ever.
                    const bool waits = q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))")) &&
                                       q.next() && q.value(0).toInt() > 0;
                    q.finish();
                    if (waits) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
                // A constraint that is checked at the end of the transaction may still refuse
                // here. The path has possibly written by then, so Run sees the text and puts the
                // store back.
                if (!Exec(*s, QStringLiteral("COMMIT"), {}, &error)) {
                    std::lock_guard<std::mutex> lock(m);
                    otherError = error;
                }
            } else if (s) {
                // The BEGIN may have worked and the statement failed; the transaction has to be
                // closed or this connection could not be used for the next case.
                Exec(*s, QStringLiteral("ROLLBACK"), {}, &error);
            }
            {
                std::lock_guard<std::mutex> lock(m);
                // Set after a failure as well, since Run waits for it in each case.
                committed = true;
            }
            cv.notify_all();
        });
        {
            std::unique_lock<std::mutex> lock(m);
            // The path must not write before the other's statement is in place, or the case would
            // play in the reverse order.
            cv.wait(lock, [&] { return started; });
        }
        // When the other's statement was refused the path is not run at all; the flags below are
        // still set and waited for, so that the job can end.
        if (otherError.isEmpty()) {
            mine.LastErrorText.Empty();
            ok = write();
        }
        {
            std::unique_lock<std::mutex> lock(m);
            finished = true;
            // The wait gives up the lock, so the job can see `finished` and leave its loop. Only
            // when it has committed is the store copied, as its change could not be seen before
            // that.
            cv.wait(lock, [&] { return committed; });
        }
        if (!otherError.isEmpty()) {
            o.cell = QStringLiteral("n/a");
            o.detail = QStringLiteral("the other's change was not committed: ") + otherError.left(120);
            // The store is copied and restored although the other's change is missing: a COMMIT
            // that failed may have come after the path's own write.
            restore(Now());
            return o;
        }
    }
    const QString text = mine.GetLastErrorText().q();
    const StoreSnapshot after = Now();
    o = Classify(d, kind, ok, text, ctx.named, after, kind == Alone ? Theirs{} : *theirs, alone);
    // For Alone there is no statement, so an empty name is noted.
    if (o.fault) o.faulted << (kind == Alone ? QString() : theirs->statement.what);
    // Each case leaves the prepared store behind, which the next one takes for granted, as the
    // statements and the expected changes are all worked out from `base`.
    restore(after);
    return o;
}

Outcome InterferenceTest::RunKind(const Driver& d, Kind kind, bool held, const std::set<QString>& alone, std::vector<Theirs>* theirs)
{
    // Field, Taken and Removed are one case each. The kinds about child rows are played once for
    // each table, and this test relies on their standing next to one another in the enum.
    const bool rows = kind >= ChildAdd && kind <= GrandRemove;
    if (!rows) {
        // Keeps what is there: for the held round the single element already holds the statement
        // from the first round.
        theirs->resize(1);
        if (held && theirs->front().statement.sql.isEmpty()) return {QStringLiteral("n/a"), QStringLiteral("no statement")};
        return Run(d, kind, held, alone, &theirs->front());
    }
    // Each group holds the alternatives for one table, out of which Run plays the first that the
    // store accepts. `cases` runs in parallel and says where that case keeps its result.
    std::vector<std::vector<Statement>> groups;
    // Each case's other writer: on PostgreSQL held open, the statement its case took in turn.
    std::vector<Theirs*> cases;
    if (held) {
        for (Theirs& t : *theirs)
            if (!t.statement.sql.isEmpty()) {
                // In the held round a group is the one statement that was accepted; tables for
                // which none was are left out.
                groups.push_back({t.statement});
                cases.push_back(&t);
            }
    } else {
        Ctx ctx{mine, store, folder};
        std::map<QString, std::vector<Statement>> byTable;
        std::vector<QString> order;
        for (Statement& st : Candidates(kind, d, d.record(ctx))) {
            // Cuts the table's name out of the report text: the sign in front and what follows a
            // blank are dropped, or the column after the dot.
            const QString table = st.what.startsWith(u'+') || st.what.startsWith(u'-') ? st.what.mid(1).section(u' ', 0, 0) : st.what.section(u'.', 0, 0);
            if (!byTable.count(table)) order.push_back(table);
            byTable[table].push_back(std::move(st));
        }
        // The tables the path writes first.
        std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
            const auto writes = [&](const QString& t) {
                return std::any_of(alone.begin(), alone.end(), [&](const QString& sig) {
                    return sig.mid(1) == t || sig.section(u'.', 0, 0) == t;
                });
            };
            return writes(a) && !writes(b);
        });
        for (const QString& t : order) groups.push_back(byTable[t]);
        // Sized once, before the pointers are taken. They point into this vector, so it must not
        // grow after this line.
        theirs->assign(groups.size(), Theirs{});
        for (Theirs& t : *theirs) cases.push_back(&t);
    }
    if (groups.empty()) return {QStringLiteral("n/a"), held ? QStringLiteral("no statement") : QStringLiteral("no such row")};
    // The worst outcome names the cell; a fault before a refusal before a success.
    const auto rank = [](const Outcome& o) {
        // A higher number wins the joined cell. "named" stands above "stored" because it says
        // more, and n/a is 0, so any case that was played replaces it.
        return o.fault ? 4 : o.cell == QLatin1String("refused") ? 3 : o.cell == QLatin1String("named") ? 2 : o.cell == QLatin1String("stored") ? 1 : 0;
    };
    Outcome joined{QStringLiteral("n/a"), {}};
    QStringList cells, details;
    // At most four tables the other writer could write a kind.
    int applied = 0;
    // Counts only cases that were really played; a table for which the store refuses every
    // statement does not use up one of the four.
    for (size_t i = 0; i < groups.size() && applied < 4; ++i) {
        Theirs& t = *cases[i];
        const Outcome o = Run(d, kind, held, alone, &t, &groups[i]);
        // The statement that was taken, or the first of the group if none was, so the detail line
        // names a table in either case.
        const QString table = t.statement.what.isEmpty() ? groups[i].front().what : t.statement.what;
        if (o.cell != QLatin1String("n/a")) ++applied;
        details << table + QStringLiteral(": ") + o.cell + QStringLiteral(": ") + o.detail;
        if (!cells.contains(o.cell) && o.cell != QLatin1String("n/a")) cells << o.cell;
        joined.faulted += o.faulted;
        // Strictly greater, so among equals the first one stays. The fault flag goes along with
        // the cell.
        if (rank(o) > rank(joined)) {
            joined.cell = o.cell;
            joined.fault = o.fault;
        }
    }
    // A cell of several outcomes, all sound, shows each.
    if (!joined.fault && cells.size() > 1) {
        std::sort(cells.begin(), cells.end());
        joined.cell = cells.join(u'/');
    }
    joined.detail = details.join(QStringLiteral(" || "));
    return joined;
}

// Every record kind the console lists, opens and deletes as one thing.
const char* const kRecordKinds[] = {"user", "group", "location", "rights profile", "feature profile", "number mapping", "routing record",
                                    "trunk group", "trunk", "phonebook entry", "file", "relation", "fax channel", "fax document",
                                    "administration profile", "administrator", "server settings", "fax server", "phone controller",
                                    "reporting client"};

// The steps before the loop build on one another: the rows are made, then the schema and shape are
// read, then the prepared copy is taken, and only after that are the triggers added. From then on
// the store may be written only between a read and its restore.
TEST_P(InterferenceTest, EveryWritePathAgainstEveryKindOfInterference)
{
    QElapsedTimer clock;
    clock.start();
    Ctx ctx{mine, store, folder};
    Prepare(ctx);
    ASSERT_FALSE(HasFailure());
    // change_log is left out so that entries in it do not count as changes a path made, and
    // test_touched because it is the test's own. The same set goes to both readers, as their
    // columns and tables have to match.
    const QSet<QString> leaveOut{QStringLiteral("change_log"), QStringLiteral("test_touched")};
    schema = Schema::Read(*store.RawSession(), leaveOut);
    shape = StoreShape::Read(*store.RawSession(), leaveOut);
    base = StoreSnapshot::Take(*store.RawSession(), shape);
    Watch();
    // A table that could not be read would be missing from every comparison and faults in it would
    // go unseen, so the test stops here.
    ASSERT_TRUE(base.unread.isEmpty()) << base.unread.join(u'\n').toStdString();
    // This console has read what it lists before the other writer starts.
    mine.LastErrorText.Empty();

    const std::map<std::string, Driver> drivers = Drivers();
    const std::vector<ListedPath> list = WritePathList();
    ASSERT_FALSE(list.empty()) << "the write-path list was not read";
    const bool postgres = GetParam() == StoreFixture::PostgreSQL;

    // Each writer once: the rows that call it share its outcomes.
    std::map<QString, std::vector<Outcome>> byWriter;   // [kind] then, on PostgreSQL, [held kind]
    QStringList faults, known, report;
    std::set<std::string> kindsCovered;
    // The columns have to follow the order in which the outcomes are pushed: alone, the nine
    // kinds, and on PostgreSQL the nine held ones, so 19 cells there and 10 on SQLite.
    const auto header = [&] {
        QStringList cols{QStringLiteral("path")};
        for (int k = Alone; k < KindCount; ++k) cols << QString::fromLatin1(kKindNames[k]);
        if (postgres)
            for (int k = Field; k < KindCount; ++k) cols << QString::fromLatin1(kKindNames[k]) + QStringLiteral(" held");
        return cols.join(QStringLiteral(" | "));
    };
    report << header();
    QStringList details;
    for (const ListedPath& p : list) {
        const std::string writer = p.writer.toStdString();
        const auto found = drivers.find(writer);
        QStringList cells{QStringLiteral("%1 %2 -> %3").arg(p.file.section(u'/', -1), p.function, p.writer)};
        if (found == drivers.end()) {
            // A writer marked as a command may go without a driver. Any other is a fault, so a
            // write path that is added to the list cannot be forgotten here.
            if (p.command()) {
                cells << QStringLiteral("a command: reads no record");
            } else {
                cells << QStringLiteral("NO DRIVER");
                faults << QStringLiteral("%1: no driver").arg(p.writer);
            }
            report << cells.join(QStringLiteral(" | "));
            continue;
        }
        const Driver& d = found->second;
        kindsCovered.insert(d.kind);
        auto& outcomes = byWriter[p.writer];
        if (outcomes.empty()) {
            QElapsedTimer took;
            took.start();
            // The path by itself shows what it stores when nobody interferes. `theirs` is null,
            // which Run allows for this kind alone.
            const Outcome alone = Run(d, Alone, false, {}, nullptr);
            outcomes.push_back(alone);
            // A path that fails or changes nothing by itself gives no yardstick: with an empty set
            // nothing could ever be found dropped. Its other cases are not run, and its row in the
            // report ends after this cell.
            if (alone.cell != QLatin1String("stored") || alone.own.empty()) {
                faults << QStringLiteral("%1 / alone: %2 %3").arg(p.writer, alone.cell, alone.detail);
            } else {
                // One list for each kind. The first round fills it with the statements that were
                // accepted and what they changed, and the held round reads it, so the two loops
                // cannot be exchanged.
                std::vector<std::vector<Theirs>> theirs(KindCount);
                for (int k = Field; k < KindCount; ++k) outcomes.push_back(RunKind(d, Kind(k), false, alone.own, &theirs[k]));
                if (postgres)
                    for (int k = Field; k < KindCount; ++k) outcomes.push_back(RunKind(d, Kind(k), true, alone.own, &theirs[k]));
            }
            if (took.elapsed() > 2000) std::cout << p.writer.toStdString() << " took " << took.elapsed() << " ms\n";
            for (size_t i = 0; i < outcomes.size(); ++i) {
                // Turns the index back into a kind. Held outcomes begin at KindCount, which is 10,
                // and the first held kind is Field, which is 1: index 10 gives 10 - 10 + 1 = 1,
                // "field held", and index 18 gives 9, "removed held".
                const QString name = i < KindCount ? QString::fromLatin1(kKindNames[i])
                                                   : QString::fromLatin1(kKindNames[i - KindCount + 1]) + QStringLiteral(" held");
                const Outcome& o = outcomes[i];
                details << QStringLiteral("%1 / %2: %3: %4").arg(p.writer, name, o.cell, o.detail);
                if (!o.fault) continue;
                // Faults that no statement of the other writer led to, such as a failed read, have
                // no key and so cannot be listed as known.
                if (o.faulted.isEmpty()) faults << QStringLiteral("%1 / %2: %3: %4").arg(p.writer, name, o.cell, o.detail);
                for (const QString& what : o.faulted) {
                    // The same form as the keys of kKnownFaults, with " held" as part of the kind.
                    // A fault that is known for a plain kind is thus not excused when the
                    // transaction is held.
                    const QString key = QStringLiteral("%1 / %2 / %3").arg(p.writer, name, what);
                    if (kKnownFaults.count(key.toStdString())) known << key + QStringLiteral(": ") + o.cell;
                    else faults << key + QStringLiteral(": ") + o.cell + QStringLiteral(": ") + o.detail.left(300);
                }
            }
        }
        // Reached also by the rows that share a writer already run; they take its cells from the
        // map.
        for (const Outcome& o : outcomes) cells << o.cell;
        report << cells.join(QStringLiteral(" | "));
    }
    // Guards against a kind of record that is left without a driver: even with every listed writer
    // covered, a kind with no listed path at all shows up here.
    for (const char* k : kRecordKinds) EXPECT_TRUE(kindsCovered.count(k)) << "no write path of the record kind " << k << " is driven";

    const QString name = QString::fromStdString(StoreFixture::BackendName(GetParam()));
    QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
    QFile out(QStringLiteral(QUADREL_TEST_OUTPUT "/interference-%1.txt").arg(name.toLower()));
    // The table comes first and then, after an empty line, one line for each outcome with its
    // detail. It is written before the last check, so it is there for a failed run too; if the
    // file cannot be opened the table still goes to the console.
    if (out.open(QIODevice::WriteOnly | QIODevice::Text))
        out.write((report.join(u'\n') + QStringLiteral("\n\n") + details.join(u'\n') + u'\n').toUtf8());
    std::cout << report.join(u'\n').toStdString() << "\n(" << out.fileName().toStdString() << ", " << clock.elapsed() << " ms)\n";
    if (!known.isEmpty()) std::cout << "Known, mended by work under way:\n  " << known.join(QStringLiteral("\n  ")).toStdString() << "\n";
    QStringList mended;
    // The colon after the key keeps one that is the beginning of a longer key from being taken for
    // it. These are printed and do not fail the test, as a fault may belong to the other database
    // and be missing here for that reason.
    for (const auto& [key, why] : kKnownFaults)
        if (!std::any_of(known.begin(), known.end(), [&](const QString& k) { return k.startsWith(QString::fromStdString(key) + u':'); }))
            mended << QString::fromStdString(key);
    if (!mended.isEmpty()) std::cout << "Known faults not seen here (mended, or of the other database):\n  " << mended.join(QStringLiteral("\n  ")).toStdString() << "\n";
    // The one check that judges the outcomes. All cases have been played by now, so a failure
    // lists every fault found and not just the first.
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " outcomes lose or drop what was asked:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace
