// Locations and number mappings in the access layer, on both kinds of store: records to and from
// the store, the default location, refusals, blocks of new mappings (each whole or not at all),
// moving a public number, and the checks the number pages ask for.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "savewatch.h"
#include "storefixture.h"

#include "console/util/timezonelist.h"
#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>

using namespace ZConfigStore;

namespace {

// The same name goes to CreateAdministered, Connect and LogOn. It is how an access object finds
// the store the fixture made, so the three must agree.
constexpr const char* kServer = "pbx1";

// Makes the string resources current before the first test runs. Text() reads its expected wording
// from them, and the access layer's own messages are compared with that wording.
class ResourceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // release() gives up the unique_ptr's ownership on purpose: the library stays loaded until
        // the process ends, so that no string lookup outlives it. Being a static local, it is
        // opened once even if the environment is set up again for a repeated run; SetCurrent then
        // just names the same library again.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
    }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so nothing here may.
const auto* const resourceEnvironment = ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

// Expected texts are loaded by their resource id instead of being spelt out, so a reworded message
// does not break the tests that use this.
CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

// Every test here runs once per backend, on a store of its own with one user, one group and a
// connected access object. Tests prepare or inspect rows with direct SQL through `store` and
// exercise the access layer through `access`; rows written the first way pass by the access
// layer's checks, which lets a test build states that layer would refuse.
class LocationAccessTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Comes ahead of CreateAdministered because a PostgreSQL store cannot be made without a
        // server to hold it.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // The sink is static, shared by the whole process. An empty one is set before Connect, so
        // traces from the connection on are dropped too, and TearDown has to take it away again.
        CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        Connect(access);
        // Inserted directly, not through the access layer, so that a fault in its user or group
        // code cannot spoil the location tests. RETURNING yields the new key on both backends.
        anna = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna') RETURNING \"UserID\""));
        sales = Id(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales') RETURNING \"GroupID\""));
    }
    // Without this the sink set by one test would still be in place for whatever runs next in the
    // same process.
    void TearDown() override { CMZExternalTraceSource::SetSink(nullptr); }

    // Zero from Connect means success. The ASSERT leaves just this helper on failure, not the test
    // that called it: the failure is recorded, but the caller goes on.
    void Connect(CAccessCDS& a)
    {
        CString user;
        ASSERT_EQ(a.Connect(CString(kServer), user), 0);
    }
    // Runs any statement whose first value is a number, an INSERT with RETURNING as well as a
    // SELECT. A null or non-numeric result comes back as 0, so 0 can mean that there was no value.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    // The condition is pasted into the SQL as it stands, so a caller does its own quoting. Left
    // out, it counts the whole table. Both placeholders are filled by one arg() call, so a percent
    // sign inside the condition is not taken for a placeholder.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // An owner of 0 becomes a typed SQL NULL, not the value 0, which would name a user or group
    // that does not exist. Giving both owners is allowed and is what the mapping list test relies
    // on.
    int AddNumber(const QString& number, int userId, int groupId = 0)
    {
        return Id(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\", \"GroupID\") VALUES (?, ?, ?) "
                                 "RETURNING \"InternalNumberID\""),
                  {number, userId ? QVariant(userId) : QVariant(QMetaType::fromType<int>()),
                   groupId ? QVariant(groupId) : QVariant(QMetaType::fromType<int>())});
    }
    int AddPublic(const QString& number, int internalId)
    {
        return Id(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES (?, ?) RETURNING \"PublicNumberID\""),
                  {number, internalId});
    }
    // Adds a location through the access layer and returns the record as AddLocation left it, key
    // included, so that it can go straight into UpdateLocation or DeleteLocation. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    LocationRecord Added(const wchar_t* name, BOOL makeDefault = FALSE)
    {
        LocationRecord r;
        CAccessCDS::InitLocationRecord(&r);
        r.Name = name;
        EXPECT_TRUE(access.AddLocation(&r, makeDefault)) << access.GetLastErrorText().q().toStdString();
        return r;
    }
    // Makes the next insert (or update, as `event` says) of a row with this number into the table fail.
    void FailInsertOf(const QString& table, const QString& number, const QString& event = QStringLiteral("INSERT"))
    {
        // The trigger stays in place for the rest of the test, so a matching row fails at every
        // attempt, while rows with other numbers pass. It is named after the table, so one table
        // can have one such trigger in a store.
        if (GetParam() == StoreFixture::SQLite) {
            store.Scalar(QStringLiteral("CREATE TRIGGER \"fail_%1\" BEFORE %3 ON \"%1\" WHEN NEW.\"Number\" = '%2' "
                                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END").arg(table, number, event));
        } else {
            // PostgreSQL triggers call a function, which therefore has to exist first. RETURN NEW
            // lets the rows that do not match go through unchanged, and the $$ quoting allows
            // plain quotes in the body.
            store.Scalar(QStringLiteral("CREATE FUNCTION fail_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                        "IF NEW.\"Number\" = '%2' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$")
                             .arg(table, number));
            store.Scalar(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %2 ON \"%1\" FOR EACH ROW EXECUTE FUNCTION fail_%1()").arg(table, event));
        }
    }

    // Declared before `access` so that it is destroyed after it: members go in reverse order, and
    // the access object must not outlive the store it is connected to.
    StoreFixture store;
    CAccessCDS access;
    int anna = 0;
    int sales = 0;
};

// The generator puts the backend's name into the test name instead of an index, so a failure shows
// at once which kind of store it happened on.
INSTANTIATE_TEST_SUITE_P(Backends, LocationAccessTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) { return StoreFixture::BackendName(info.param); });

TEST_P(LocationAccessTest, PrefixesAreSplitTrimmedAndJoined)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* read;
        const char* defaultPrefix;
    };
    LocationRecord r = Added(L"Berlin");
    // " 0 ;;00; " splits into " 0 ", an empty item, "00" and a blank; trimming and dropping the
    // empty ones leaves "0;00", with "0" as the default prefix. A blank inside an item stays, so "
    // 0 1 ;00" gives "0 1". The same record runs through the cases, so each save starts from what
    // the one before left.
    for (const Case& c : {Case{L" 0 ;;00; ", L"0;00", "0"}, Case{L"", L"", ""}, Case{L"  ", L"", ""},
                        Case{L" 0 1 ;00", L"0 1;00", "0 1"}, Case{L"9", L"9", "9"}}) {
        r.PublicAccessPrefixes = c.typed;
        ASSERT_TRUE(access.UpdateLocation(r.LocationID, &r));
        LocationRecord read;
        ASSERT_TRUE(access.GetLocation(r.LocationID, &read));
        EXPECT_EQ(read.PublicAccessPrefixes, CString(c.read)) << CString(c.typed).q().toStdString();
        // The default prefix is derived from the first item of the list, so it is checked in its
        // own column. toString() turns NULL into an empty text, so for the blank lists either form
        // passes.
        EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"DefaultPublicAccessPrefix\" FROM \"locations\" WHERE \"LocationID\" = ?"),
                               {r.LocationID}).toString().toStdString(),
                  c.defaultPrefix);
    }
    std::vector<CString> all;
    Added(L"Hamburg").LocationID;
    LocationRecord h;
    // Relies on the store handing out consecutive keys: Berlin and Hamburg are the first two
    // locations added, with no failed insert in between to leave a gap.
    ASSERT_TRUE(access.GetLocation(r.LocationID + 1, &h));
    h.PublicAccessPrefixes = L"9;0";
    ASSERT_TRUE(access.UpdateLocation(h.LocationID, &h));
    std::vector<CString> owners;
    // The two lists run in parallel: owners[i] is the location of all[i]. Berlin still holds "9"
    // from the last case above and Hamburg holds "9;0", which makes three entries.
    ASSERT_TRUE(access.GetAllPublicAccessPrefixes(&all, &owners));
    EXPECT_EQ(all, (std::vector<CString>{L"9", L"9", L"0"})) << "a shared prefix stands twice";
    EXPECT_EQ(owners, (std::vector<CString>{L"Berlin", L"Hamburg", L"Hamburg"})) << "each with its location";
}

// A location whose stored prefixes carry blanks at their ends, or are empty, is edited as any other:
// the edit is compared with what the page showed, only the prefix rows it changed are written
// (the others keep their keys and texts), and the default prefix only when the first one changed.
TEST_P(LocationAccessTest, APrefixEditWritesOnlyTheRowsItChanged)
{
    // One edit of the seeded list and everything it may cause. `changed` names cells as
    // table.Column, a new row as table+new and a removed row as table- with its seeded index;
    // `logged` holds the field names the change log is expected to mention.
    struct Case {
        const char* name;
        const wchar_t* typed;
        // The rows after the save: the seeded row's index (-1 for a new row) and its text.
        std::vector<std::pair<int, QString>> rows;
        QStringList changed;
        QStringList logged;
    };
    // The four forms a stored prefix may take here: blanks at its ends, empty, and two plain ones.
    // Their positions are the indexes that the cases and kept() use.
    const QStringList seeded = {QStringLiteral(" 0 "), QString(), QStringLiteral("00"), QStringLiteral("9")};
    // Builds the expected rows for seeded prefixes that stay untouched, in both key and text. The
    // untrimmed " 0 " has to come back with its blanks.
    const auto kept = [&](std::initializer_list<int> at) {
        std::vector<std::pair<int, QString>> rows;
        for (int i : at)
            rows.emplace_back(i, seeded[i]);
        return rows;
    };
    const QString prefix = QStringLiteral("public_access_prefixes.Prefix");
    const QString defaultPrefix = QStringLiteral("locations.DefaultPublicAccessPrefix");
    // A row that comes or goes is logged with its fields.
    const QStringList wholeRow = {QStringLiteral("LocationID"), QStringLiteral("Prefix"), QStringLiteral("PublicAccessPrefixID")};
    const auto with = [](std::vector<std::pair<int, QString>> rows, std::pair<int, QString> row) {
        rows.push_back(std::move(row));
        return rows;
    };
    // "blanks only" differs from the shown list just in blanks and the empty item, so it counts as
    // no edit. "one changed" turns 00 into 05 within the same row, index 2, instead of deleting
    // and inserting. In "the first removed" the default moves from 0 to 00. In "the first changed"
    // the typed list lacks the empty item, yet its row 1 stays.
    const Case cases[] = {
        {"unedited", L" 0 ;;00;9", kept({0, 1, 2, 3}), {}, {}},
        {"blanks only", L"0;00;9 ", kept({0, 1, 2, 3}), {}, {}},
        {"one added", L" 0 ;;00;9;5", with(kept({0, 1, 2, 3}), {-1, QStringLiteral("5")}), {QStringLiteral("public_access_prefixes+new")},
         wholeRow},
        {"one changed", L" 0 ;;05;9", {{0, seeded[0]}, {1, seeded[1]}, {2, QStringLiteral("05")}, {3, seeded[3]}}, {prefix},
         {QStringLiteral("Prefix")}},
        {"one removed", L" 0 ;;9", kept({0, 1, 3}), {QStringLiteral("public_access_prefixes-2")}, wholeRow},
        // The default, the first prefix, is written beside them; the prefixes' entries say it.
        {"the first removed", L";;00;9", kept({1, 2, 3}), {defaultPrefix, QStringLiteral("public_access_prefixes-0")}, wholeRow},
        {"the first changed", L"7;00;9", {{0, QStringLiteral("7")}, {1, seeded[1]}, {2, seeded[2]}, {3, seeded[3]}}, {defaultPrefix, prefix},
         {QStringLiteral("Prefix")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A location per case keeps the cases apart, and naming it after the case keeps the names
        // distinct, as the access layer requires. The default '0' matches the trimmed first prefix
        // " 0 ", so an unedited save has no reason to write it.
        const int id = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name", "DefaultPublicAccessPrefix") VALUES (?, '0') RETURNING "LocationID")"),
                          {QString::fromLatin1(c.name)});
        std::vector<int> keys;
        // The empty prefix is seeded as '' and not as NULL: Qt binds a null QString as SQL NULL,
        // hence the replacement. The keys are kept in seeding order, so a key's position is the
        // index the cases speak of.
        for (const QString& text : seeded)
            keys.push_back(Id(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, ?) RETURNING "PublicAccessPrefixID")"),
                              {id, text.isNull() ? QStringLiteral("") : text}));
        LocationRecord r;
        ASSERT_TRUE(access.GetLocation(id, &r));
        EXPECT_EQ(r.PublicAccessPrefixes.q(), QStringLiteral(" 0 ;;00;9"));
        // Takes its picture of both tables after the seeding and before the save, so that
        // Changed() reports just what UpdateLocation wrote. Start() below takes a new picture for
        // the second save.
        SaveWatch watch(store,
                        {{QStringLiteral("locations"), QStringLiteral(R"(SELECT * FROM "locations" WHERE "LocationID" = ?)")},
                         {QStringLiteral("public_access_prefixes"),
                          QStringLiteral(R"(SELECT * FROM "public_access_prefixes" WHERE "LocationID" = ?)")}},
                        {id});
        r.PublicAccessPrefixes = c.typed;
        ASSERT_TRUE(access.UpdateLocation(id, &r)) << access.GetLastErrorText().q().toStdString();
        // Keys differ from case to case and between backends, so they are replaced by stable names
        // before comparing: a new row becomes "+new", and a removed row's key becomes its index in
        // `keys`. A key that was never seeded would give index 4, which no case expects.
        QStringList changed = watch.Changed();
        for (QString& cell : changed)
            if (cell.startsWith(QStringLiteral("public_access_prefixes+")))
                cell = QStringLiteral("public_access_prefixes+new");
            else if (cell.startsWith(QStringLiteral("public_access_prefixes-")))
                cell = QStringLiteral("public_access_prefixes-%1").arg(std::find(keys.begin(), keys.end(), cell.section(u'-', 1).toInt()) - keys.begin());
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(watch.Logged(), c.logged);
        std::vector<std::pair<int, QString>> rows;
        QSqlQuery q = store.RawSession()->Exec(
            QStringLiteral(R"(SELECT "PublicAccessPrefixID", "Prefix" FROM "public_access_prefixes" WHERE "LocationID" = ? ORDER BY 1)"), {id});
        // Rows come in key order, so the seeded ones stand first and a new one last. A key outside
        // `keys` becomes -1, which shows whether a text was changed in its row or came in as a new
        // row.
        while (q.next()) {
            const auto at = std::find(keys.begin(), keys.end(), q.value(0).toInt());
            rows.emplace_back(at == keys.end() ? -1 : static_cast<int>(at - keys.begin()), q.value(1).toString());
        }
        EXPECT_EQ(rows, c.rows);
        // The next save goes on from this one: saved again unedited, it writes nothing.
        watch.Start();
        ASSERT_TRUE(access.UpdateLocation(id, &r)) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(watch.Changed(), QStringList());
    }
}

// A stored prefix that holds the list's separator (another writer's, an old store's) is shown in
// quotes as the one prefix it is; an edit of another prefix leaves its row as it is and moves no
// prefix to another row's key, and a prefix typed in quotes is stored as one.
TEST_P(LocationAccessTest, APrefixHoldingTheSeparatorStaysOneItem)
{
    // Covers the rules of the list's syntax in one line: blanks around an item go, a separator
    // inside quotes belongs to the item, a doubled quote within quotes stands for one quote, so
    // "4""5" reads as 4"5, and an item whose closing quote is missing runs to the end of the text.
    EXPECT_EQ(CAccessCDS::PublicAccessPrefixList(CString(L" 1 ; \"2;3\" ;\"4\"\"5\";\"6")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2;3"), QStringLiteral("4\"5"), QStringLiteral("6")}));
    const struct Case {
        const char* name;
        const wchar_t* typed;
        QStringList rows;  // in key order after the save, "+" before a new row's text
    } cases[] = {
        {"unedited", L"0010;\"0030;0040\";0050", {"0010", "0030;0040", "0050"}},
        {"the first changed", L"0011;\"0030;0040\";0050", {"0011", "0030;0040", "0050"}},
        {"the last removed", L"0010;\"0030;0040\"", {"0010", "0030;0040"}},
        {"one added", L"0010;\"0030;0040\";0050;\"0060;0070\"", {"0010", "0030;0040", "0050", "+0060;0070"}},
    };
    // The seeded "0030;0040" is a single row. Read as two items, it would turn three rows into
    // four, and saving another prefix could then push texts onto the wrong keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name", "DefaultPublicAccessPrefix") VALUES (?, '0010') RETURNING "LocationID")"),
                          {QString::fromLatin1(c.name)});
        std::vector<int> keys;
        for (const char* text : {"0010", "0030;0040", "0050"})
            keys.push_back(Id(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, ?) RETURNING "PublicAccessPrefixID")"),
                              {id, QString::fromLatin1(text)}));
        LocationRecord r;
        ASSERT_TRUE(access.GetLocation(id, &r));
        EXPECT_EQ(r.PublicAccessPrefixes.q(), QStringLiteral("0010;\"0030;0040\";0050"));
        r.PublicAccessPrefixes = c.typed;
        ASSERT_TRUE(access.UpdateLocation(id, &r)) << access.GetLastErrorText().q().toStdString();
        QStringList rows;
        QSqlQuery q = store.RawSession()->Exec(
            QStringLiteral(R"(SELECT "PublicAccessPrefixID", "Prefix" FROM "public_access_prefixes" WHERE "LocationID" = ? ORDER BY 1)"), {id});
        // Compares by position: the row at place `at` must still have the key seeded there, or it
        // is marked with "+". That is enough because the cases remove nothing but the last row, so
        // no row moves up.
        for (size_t at = 0; q.next(); ++at)
            rows << (at < keys.size() && q.value(0).toInt() == keys[at] ? QString() : QStringLiteral("+")) + q.value(1).toString();
        EXPECT_EQ(rows, c.rows);
        // Read back, the list shows what was typed.
        LocationRecord read;
        ASSERT_TRUE(access.GetLocation(id, &read));
        EXPECT_EQ(read.PublicAccessPrefixes, CString(c.typed));
    }
}

// Another console's change of the prefix rows refuses an edit of the list; the same change made by
// both is no conflict.
TEST_P(LocationAccessTest, APrefixListChangedMeanwhileIsRefused)
{
    const int id = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, ' 0 '), (?, '') RETURNING 1)"), {id, id});
    // Both records are read before either is saved, so each carries the same old list as the state
    // its edit is measured against. That is what makes the second save a conflict.
    LocationRecord mine, theirs;
    ASSERT_TRUE(access.GetLocation(id, &mine));
    ASSERT_TRUE(access.GetLocation(id, &theirs));
    theirs.PublicAccessPrefixes = L"0;5";
    ASSERT_TRUE(access.UpdateLocation(id, &theirs)) << access.GetLastErrorText().q().toStdString();
    // A copy of `mine` with its old read, so that `mine` itself stays unsaved for the last step.
    // The store already holds 0 and 5, the very result this edit asks for, so it is accepted.
    LocationRecord same = mine;
    same.PublicAccessPrefixes = L"0;5";
    EXPECT_TRUE(access.UpdateLocation(id, &same)) << access.GetLastErrorText().q().toStdString();
    // Here the list differs both from what was read and from what is stored by now. Storing it
    // would silently drop the other console's 5, so the update is refused, and the error names the
    // field.
    mine.PublicAccessPrefixes = L"0;6";
    EXPECT_FALSE(access.UpdateLocation(id, &mine));
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QStringLiteral("PublicAccessPrefixes"))) << access.GetLastErrorText().q().toStdString();
}

// A commit the store refuses stores nothing and leaves the record's read as it was: the next Apply
// stores exactly the edit.
TEST_P(LocationAccessTest, APrefixEditRefusedAtTheCommitIsStoredByTheNextApply)
{
    const int id = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name", "DefaultPublicAccessPrefix") VALUES ('Berlin', '0') RETURNING "LocationID")"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, ' 0 '), (?, ''), (?, '00') RETURNING 1)"),
                 {id, id, id});
    LocationRecord r;
    ASSERT_TRUE(access.GetLocation(id, &r));
    const LocationRecord asRead = r;
    SaveWatch watch(store, {{QStringLiteral("public_access_prefixes"), QStringLiteral(R"(SELECT * FROM "public_access_prefixes" WHERE "LocationID" = ?)")}},
                    {id});
    // Keeps the first two items and turns 00 into 07, an edit that should come down to one changed
    // cell.
    r.PublicAccessPrefixes = L" 0 ;;07";
    // RunAsOneWrite makes the save one unit: the block returns whether the update went through,
    // and the whole is kept or undone together. The lambda works on the same `r` both times, which
    // is the point of the test.
    const auto apply = [&] {
        CString error;
        return access.RunAsOneWrite([&] { return access.UpdateLocation(id, &r) != FALSE; }, &error);
    };
    // The refusal concerns the change log, not the prefix table, so the prefix row itself can be
    // written and must then be undone together with the failed log entry.
    store.Refuse(QStringLiteral("INSERT"), QStringLiteral("change_log"), true);
    EXPECT_FALSE(apply());
    store.Allow();
    EXPECT_EQ(watch.Changed(), QStringList());
    // Listed holds the prefixes as the record read them. Had it moved on to the typed list despite
    // the failure, the second apply would find no difference and write nothing.
    EXPECT_EQ(r.Listed, asRead.Listed);
    ASSERT_TRUE(apply()) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(watch.Changed(), QStringList{QStringLiteral("public_access_prefixes.Prefix")});
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_access_prefixes" WHERE "LocationID" = ? AND "Prefix" = '07')"), {id}).toInt(), 1);
}

TEST_P(LocationAccessTest, LimitZoneAndUndeliverableNumberRoundTrip)
{
    const int number = AddNumber(QStringLiteral("200"), anna);
    LocationRecord r = Added(L"Berlin");
    const CTimeZoneList& zones = CTimeZoneList::Global();
    // Guards zones[2] below, and leaves index 1 free as a value that differs from it.
    ASSERT_GT(zones.GetCount(), 2);
    struct Case {
        int limit;
        bool stored;
    };
    // -1 stands for no limit and is stored as NULL; 0 is a real limit that must not be confused
    // with it, so the column is checked as well as the value read back. Berlin is the only
    // location, so the count is 1 or 0.
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{12, true}}) {
        r.MaxInterlocationCalls = c.limit;
        r.UndeliverableCallsNumber = L"200";
        r.TimeZoneIndex = 2;
        ASSERT_TRUE(access.UpdateLocation(r.LocationID, &r));
        // The page supplies the number as text. The update looks up its key and writes that back
        // into the record, so the record agrees with the store after the save.
        EXPECT_EQ(r.UndeliverableCallsNumberID, number);
        EXPECT_EQ(Count(QStringLiteral("locations"), QStringLiteral("\"MaxInterlocationCalls\" IS NOT NULL")), c.stored ? 1 : 0);
        LocationRecord read;
        ASSERT_TRUE(access.GetLocation(r.LocationID, &read));
        EXPECT_EQ(read.MaxInterlocationCalls, c.limit);
        EXPECT_EQ(read.UndeliverableCallsNumber, CString(L"200"));
        EXPECT_EQ(read.TimeZoneIndex, 2);
        EXPECT_EQ(read.TimeZoneName, zones[2].DisplayName);
    }
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"SystemTimeZoneID\" FROM \"locations\"")).toString(), zones[2].KeyName.q());

    // An index outside the list keeps the stored zone; a zone the list does not know is left as read.
    r.TimeZoneIndex = zones.GetCount();
    // GetCount() is one past the last valid index, the smallest value that lies outside the list.
    ASSERT_TRUE(access.UpdateLocation(r.LocationID, &r));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"SystemTimeZoneID\" FROM \"locations\"")).toString(), zones[2].KeyName.q());
    store.Scalar(QStringLiteral("UPDATE \"locations\" SET \"SystemTimeZoneID\" = 'Nowhere Standard Time'"));
    // Filled beforehand with values no read would produce here, so that it shows if GetLocation
    // overwrites them for a zone it cannot find.
    LocationRecord kept;
    kept.TimeZoneIndex = 1;
    kept.TimeZoneName = L"as before";
    ASSERT_TRUE(access.GetLocation(r.LocationID, &kept));
    EXPECT_EQ(kept.TimeZoneIndex, 1);
    EXPECT_EQ(kept.TimeZoneName, CString(L"as before"));

    // A number no internal number has is stored as none; a removed number leaves none behind.
    r.UndeliverableCallsNumber = L"999";
    ASSERT_TRUE(access.UpdateLocation(r.LocationID, &r));
    EXPECT_EQ(r.UndeliverableCallsNumberID, 0);
    EXPECT_TRUE(r.UndeliverableCallsNumber.IsEmpty());
    r.UndeliverableCallsNumber = L"200";
    ASSERT_TRUE(access.UpdateLocation(r.LocationID, &r));
    // Deleted directly, behind the record's back. The location has to read as one without such a
    // number, not fail or show the key of a row that is gone.
    store.Scalar(QStringLiteral("DELETE FROM \"internal_numbers\""));
    LocationRecord read;
    ASSERT_TRUE(access.GetLocation(r.LocationID, &read));
    EXPECT_EQ(read.UndeliverableCallsNumberID, 0);
    EXPECT_TRUE(read.UndeliverableCallsNumber.IsEmpty());
}

TEST_P(LocationAccessTest, DescriptionDefaultAndDefaultLocation)
{
    // The store has no default location yet. The arbitrary starting values prove that a failed
    // read leaves its outputs alone.
    int id = 7;
    CString name = L"untouched";
    CString description;
    EXPECT_FALSE(access.ReadDefaultLocation(&id, &name, &description));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(name, CString(L"untouched"));

    LocationRecord berlin = Added(L"Berlin", TRUE);
    EXPECT_EQ(Count(QStringLiteral("locations"), QStringLiteral("\"Description\" IS NULL")), 1) << "an empty description is not written on add";
    ASSERT_TRUE(access.ReadDefaultLocation(&id, &name, &description));
    EXPECT_EQ(id, berlin.LocationID);
    EXPECT_EQ(name, CString(L"Berlin"));
    EXPECT_EQ(access.GetDefaultLocationID(), berlin.LocationID);
    ASSERT_TRUE(access.UpdateLocation(berlin.LocationID, &berlin));
    // The record holds what its add stored: saved unedited, it writes nothing.
    EXPECT_EQ(Count(QStringLiteral("locations"), QStringLiteral("\"Description\" IS NULL")), 1) << "an unedited save writes the empty description";

    // A failed update changes neither the record nor the default.
    LocationRecord hamburg = Added(L"Hamburg");
    // The name is taken, so the update fails while it also carries a new area code and the request
    // to become the default. Both must fall with it: the default remains Berlin, and no row has
    // the area code 40.
    hamburg.Name = L"Berlin";
    hamburg.AreaCode = L"40";
    EXPECT_FALSE(access.UpdateLocation(hamburg.LocationID, &hamburg, TRUE));
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
    ASSERT_TRUE(access.ReadDefaultLocation(&id, &name, &description));
    EXPECT_EQ(id, berlin.LocationID);
    EXPECT_EQ(Count(QStringLiteral("locations"), QStringLiteral("\"AreaCode\" = '40'")), 0);
    // With its own name back, the same record is saved again; the refused attempt has not made it
    // unusable, and this time the default moves to Hamburg.
    hamburg.Name = L"Hamburg";
    ASSERT_TRUE(access.UpdateLocation(hamburg.LocationID, &hamburg, TRUE));
    ASSERT_TRUE(access.ReadDefaultLocation(&id, &name, &description));
    EXPECT_EQ(id, hamburg.LocationID);
}

// A name another location has, in whatever case, is refused before the write, naming that location;
// a location keeps its own name in another case.
TEST_P(LocationAccessTest, ANameTakenInAnyCaseIsRefusedNamingTheHolder)
{
    LocationRecord berlin = Added(L"Berlin");
    LocationRecord hamburg = Added(L"Hamburg");
    LocationRecord copy;
    CAccessCDS::InitLocationRecord(&copy);
    copy.Name = L"berlin";
    EXPECT_FALSE(access.AddLocation(&copy));
    CString expected;
    // The message has to show the holder's name as stored, "Berlin", whatever spelling was typed.
    // The same expected text therefore serves both refusals.
    expected.FormatMessage(Text(IDS_LOCATION_NAME_TAKEN).GetString(), L"Berlin");
    EXPECT_EQ(access.GetLastErrorText(), expected);
    // The leading blank is there on purpose: names are trimmed as well as compared without regard
    // to case, so " BERLIN" still collides with Berlin.
    hamburg.Name = L" BERLIN";
    EXPECT_FALSE(access.UpdateLocation(hamburg.LocationID, &hamburg));
    EXPECT_EQ(access.GetLastErrorText(), expected);
    // The search for a holder must leave out the location being saved, or nobody could correct the
    // case of its name.
    berlin.Name = L"BERLIN";
    EXPECT_TRUE(access.UpdateLocation(berlin.LocationID, &berlin)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("locations")), 2);
}

TEST_P(LocationAccessTest, LocationInUseIsRefused)
{
    LocationRecord berlin = Added(L"Berlin");
    LocationRecord hamburg = Added(L"Hamburg");
    LocationRecord empty = Added(L"Empty");
    // Without a WHERE this puts every user present so far into Berlin. The users for Munich and
    // Bonn are added later with their own location, so they do not disturb it.
    store.Scalar(QStringLiteral("UPDATE \"users\" SET \"LocationID\" = ?"), {berlin.LocationID});
    store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"LocationID\") VALUES ('ISDN', ?)"), {hamburg.LocationID});
    // Uses beyond the few named are counted, saying what they are; a single one is named.
    LocationRecord munich = Added(L"Munich");
    LocationRecord bonn = Added(L"Bonn");
    // Inserted out of alphabetical order, while the refusal is expected to name them sorted: Udo,
    // Ulf and Uli are named, Ute and Uwe counted.
    for (const char* name : {"Ute", "Udo", "Uwe", "Ulf", "Uli"})
        store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") VALUES (?, ?)"), {QLatin1String(name), munich.LocationID});
    for (const char* name : {"Bea", "Ben", "Bob", "Bud"})
        store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") VALUES (?, ?)"), {QLatin1String(name), bonn.LocationID});
    // The refusal, then what keeps the location.
    const struct {
        // Three uses are named and the rest counted, so Munich's five users end in "2 more
        // records". Bonn has four: a rest of one is named instead of counted, so all four appear.
        int id;
        const char* uses;
    } cases[] = {{berlin.LocationID, "the user "},
                 {hamburg.LocationID, "the trunk group ISDN."},
                 {munich.LocationID, "the user Udo, the user Ulf, the user Uli and 2 more records."},
                 {bonn.LocationID, "the user Bea, the user Ben, the user Bob and the user Bud."}};
    for (const auto& c : cases) {
        // The deletion is handed the record as just read, so the refusal comes from the location
        // being in use and not from an outdated record.
        EXPECT_FALSE(access.DeleteLocation(c.id, RecordReads::Location(access, c.id)));
        EXPECT_EQ(access.GetLastErrorCode(), 1);
        const QString text = access.GetLastErrorText().q();
        EXPECT_TRUE(text.startsWith(Text(IDS_LOCATION_IN_USE).q() + u'\n')) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("It is still used by ") + QLatin1String(c.uses))) << text.toStdString();
    }
    EXPECT_TRUE(access.DeleteLocation(empty.LocationID, empty));
    // Five locations were added and one deleted; the four refusals removed nothing.
    EXPECT_EQ(Count(QStringLiteral("locations")), 4);
}

// A deletion that clears a setting of more records than the question names counts the rest as
// what they are: settings, not records that use the deleted one.
TEST_P(LocationAccessTest, ADeletionClearingManySettingsCountsTheRestAsSettings)
{
    // Hides the fixture's `anna` within this test; this user and her number are the ones the
    // question is about.
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int number = store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"UserID\", \"Number\") VALUES (?, '4711') "
                                                   "RETURNING \"InternalNumberID\""), {anna}).toInt();
    for (const wchar_t* name : {L"Aachen", L"Bonn", L"Celle", L"Dessau", L"Erfurt"})
        store.Scalar(QStringLiteral("UPDATE \"locations\" SET \"InternalNumberIDForUndeliverableCalls\" = ? WHERE \"LocationID\" = ?"),
                     {number, Added(name).LocationID});
    CString question;
    // The user is what would be deleted, but the settings refer to her internal number, so the
    // question has to follow the chain from user to number to locations. Five locations have the
    // setting: three are named, which leaves 2.
    ASSERT_TRUE(access.AddDeletionClears("users", {anna}, &question)) << access.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(question.q().endsWith(QStringLiteral(" and 2 more settings."))) << question.q().toStdString();
}

// A location deleted meanwhile is refused in the words every kind uses for a record gone.
TEST_P(LocationAccessTest, ALocationDeletedMeanwhileIsRefusedAsGone)
{
    LocationRecord berlin = Added(L"Berlin");
    LocationRecord read;
    ASSERT_TRUE(access.GetLocation(berlin.LocationID, &read));
    // Removed directly in the store, as another console would do it, so `access` and the record
    // read above still take the location to be there.
    store.Scalar(QStringLiteral("DELETE FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin.LocationID});
    // Gives the save something to write, as an unedited record would not.
    read.AreaCode = L"30";
    EXPECT_FALSE(access.UpdateLocation(read.LocationID, &read));
    EXPECT_EQ(access.GetLastErrorText().q().toStdString(),
              "The location is no longer in the store; another administrator may have deleted it.");
}

TEST_P(LocationAccessTest, WritesNeedTheLocationsChangeRight)
{
    // The profile grants the locations role for reading, without the right to change. A profile
    // lacking the role altogether would not show that the two are told apart.
    const int viewer = store.AddProfile(QStringLiteral("viewer"), {CMRoleLocations});
    store.AddStoreAccount(QStringLiteral("viewer"), QStringLiteral("secret-pass-1"), viewer);
    LocationRecord berlin = Added(L"Berlin");
    // A second access object with its own logon, because rights belong to the account that logged
    // on; the fixture's own connection just added Berlin without hindrance.
    CAccessCDS other;
    CString error;
    BOOL unreachable = FALSE;
    ASSERT_TRUE(other.LogOn(CString(kServer), CString(L"viewer"), CString(L"secret-pass-1"), &error, &unreachable)) << error.q().toStdString();
    LocationRecord read;
    // Reading has to work, so that the three refusals below come from the missing change right and
    // not from a failed read.
    ASSERT_TRUE(other.GetLocation(berlin.LocationID, &read));
    read.AreaCode = L"30";
    EXPECT_FALSE(other.UpdateLocation(read.LocationID, &read));
    EXPECT_FALSE(other.DeleteLocation(read.LocationID, read));
    EXPECT_FALSE(other.SetDefaultLocationID(read.LocationID));
    // Checks through the fixture's connection that the refused calls left no trace, not merely
    // that they returned FALSE.
    EXPECT_EQ(Count(QStringLiteral("locations")), 1);
    EXPECT_EQ(Count(QStringLiteral("locations"), QStringLiteral("\"AreaCode\" = '30'")), 0);
}

// ---- number mappings ----

TEST_P(LocationAccessTest, MappingsListOwnersWithGroupsFirst)
{
    // Owned by a user and a group at once, to settle which of them the mapping shows: the group
    // wins, and the row's UserID is 0.
    const int both = AddNumber(QStringLiteral("300"), anna, sales);
    AddPublic(QStringLiteral("+4930300"), both);
    AddPublic(QStringLiteral("+4930999"), AddNumber(QStringLiteral("301"), anna));
    store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\") VALUES ('+4930000')"));
    std::vector<NumberMappingRecord> rows;
    NumberMappingRecord r;
    // The position in the list is kept in the access object: GetFirst starts it, each GetNext
    // moves it on, and FALSE ends it. The expected order is the number without an owner, then the
    // group's, then the user's.
    for (BOOL more = access.GetFirstNumberMapping(&r); more; more = access.GetNextNumberMapping(&r))
        rows.push_back(r);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].PublicNumber, CString(L"+4930000"));
    EXPECT_EQ(rows[0].InternalNumberID, 0);
    EXPECT_TRUE(rows[0].UserOrGroupName.IsEmpty());
    EXPECT_EQ(rows[1].GroupID, sales);
    EXPECT_EQ(rows[1].UserID, 0);
    EXPECT_EQ(rows[1].UserOrGroupName, CString(L"Sales"));
    EXPECT_EQ(rows[2].UserID, anna);
    EXPECT_EQ(rows[2].UserOrGroupName, CString(L"Anna"));
    NumberMappingRecord one;
    // A mapping is found by the pair of keys. The right public number with an internal key that
    // does not belong to it finds nothing, as the second call shows.
    ASSERT_TRUE(access.GetNumberMapping(rows[1].PublicNumberID, both, &one));
    EXPECT_EQ(one.InternalNumber, CString(L"300"));
    EXPECT_FALSE(access.GetNumberMapping(rows[1].PublicNumberID, both + 100, &one));
}

TEST_P(LocationAccessTest, NewMappingAndOwnerRefusal)
{
    NumberMappingRecord r;
    r.PublicNumber = L" +49 30 1234 ";
    r.InternalNumber = L"234";
    r.UserID = anna;
    // Creates the internal number 234 along with the public one and fills in both keys, which the
    // read below uses. The public number is stored without its blanks, inner ones included: " +49
    // 30 1234 " becomes +49301234.
    ASSERT_TRUE(access.AddNumberMapping(&r)) << access.GetLastErrorText().q().toStdString();
    NumberMappingRecord read;
    ASSERT_TRUE(access.GetNumberMapping(r.PublicNumberID, r.InternalNumberID, &read));
    EXPECT_EQ(read.PublicNumber, CString(L"+49301234"));
    EXPECT_EQ(read.UserOrGroupName, CString(L"Anna"));

    // The public number now belongs to 234, so mapping it to 235 is refused. The count of 1
    // afterwards shows that 235 was not left behind as a number without its mapping.
    r.InternalNumber = L"235";
    EXPECT_FALSE(access.AddNumberMapping(&r));
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_PUBLIC_NUMBER_OWNED);
    EXPECT_NE(access.GetLastErrorText().Find(L"+49301234"), -1) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 1);
    EXPECT_TRUE(access.PublicNumberHasOwner(CString(L"+49301234")));
    EXPECT_FALSE(access.PublicNumberHasOwner(CString(L"+49301235")));
}

TEST_P(LocationAccessTest, BlocksOfMappings)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* last;
        bool ok;
        int created;
    };
    const CString pub = L"+49302000";
    // Accepted ranges include both ends: 20 to 21 makes two numbers, 30 to 30 one. The others fail
    // on ends of unequal length (10 to 9, 0100 to 109), on an end below the start (21 to 20) and
    // on a character that is no digit (2a).
    for (const Case& c : {Case{L"20", L"21", true, 2}, Case{L"30", L"30", true, 1}, Case{L"10", L"9", false, 0},
                          Case{L"0100", L"109", false, 0}, Case{L"21", L"20", false, 0}, Case{L"2a", L"29", false, 0}}) {
        // Empties the table so that the count belongs to this case alone. It also frees the public
        // number: the blocks all start at +49302000, which would otherwise still belong to the
        // first case's number 20.
        store.Scalar(QStringLiteral("DELETE FROM \"internal_numbers\""));
        const CString first = c.first;
        const CString last = c.last;
        EXPECT_EQ(access.AddInternalNumberWithPublicNumber(&first, &last, TRUE, &pub, anna) != FALSE, c.ok) << first.q().toStdString();
        EXPECT_EQ(Count(QStringLiteral("internal_numbers")), c.created) << first.q().toStdString();
        if (!c.ok) {
            EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
        }
    }
    // Four digits stay four digits; the public numbers advance with them.
    store.Scalar(QStringLiteral("DELETE FROM \"internal_numbers\""));
    const CString first = L"0100";
    const CString last = L"0109";
    // Ten numbers, 0100 to 0109, so the last one gets the public number +49302000 plus 9. Passing
    // FALSE where the other calls pass TRUE is what stores the numbers with Hide set.
    ASSERT_TRUE(access.AddInternalNumberWithPublicNumber(&first, &last, FALSE, &pub, anna));
    EXPECT_EQ(Count(QStringLiteral("internal_numbers"), QStringLiteral("\"Number\" = '0109' AND \"Hide\" <> 0")), 1);
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+49302009'")), 1);

    // A range that meets a taken number or an owned public number stores nothing and names them.
    const struct {
        const wchar_t* first;
        const wchar_t* publicNumber;
        const char* named;
    } refused[] = {
        {L"0109", L"+49302100", "The internal number 0109 already belongs to the user \"Anna\". Nothing of the range was stored."},
        {L"0110", L"+49302009", "+49302009"},
    };
    // The first range, 0109 to 0111, starts on a number already taken. The second, 0110 to 0111,
    // is free, but its first public number, +49302009, belongs to 0109. Either way the ten numbers
    // from before remain the only ones.
    for (const auto& r : refused) {
        const CString again = r.first;
        const CString more = L"0111";
        const CString pub2 = r.publicNumber;
        EXPECT_FALSE(access.AddInternalNumberWithPublicNumber(&again, &more, TRUE, &pub2, anna));
        EXPECT_NE(access.GetLastErrorText().Find(CString(QString::fromUtf8(r.named))), -1) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 10);
    }

    // A block beyond every sane size is refused at once, not counted out.
    const auto start = std::chrono::steady_clock::now();
    const CString zero = L"0";
    const CString huge = L"9999999999";
    EXPECT_FALSE(access.AddInternalNumberWithPublicNumber(&zero, &huge, TRUE, &pub, anna));
    // The bound is generous for a refusal, yet far too short for going through ten thousand
    // million numbers one by one. A steady clock is not affected by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_BAD_ARGUMENT);
}

TEST_P(LocationAccessTest, FailedBlockOrMoveLeavesTheStoreAsItWas)
{
    // Set on 25, in the middle of 20 to 29, so that numbers before it can be written first and
    // have to be taken back together with their public numbers.
    FailInsertOf(QStringLiteral("internal_numbers"), QStringLiteral("25"));
    const CString first = L"20";
    const CString last = L"29";
    const CString pub = L"+49302000";
    EXPECT_FALSE(access.AddInternalNumberWithPublicNumber(&first, &last, TRUE, &pub, anna));
    EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 0);
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 0);

    const int number = AddNumber(QStringLiteral("400"), anna);
    const int old = AddPublic(QStringLiteral("+4930400"), number);
    // The failure is set on UPDATE because a move rewrites the existing row; a trigger on INSERT
    // would not fire.
    FailInsertOf(QStringLiteral("public_numbers"), QStringLiteral("+4930401"), QStringLiteral("UPDATE"));
    _InternalNumberDef target;
    target.InternalNumberID = number;
    target.PublicNumbers.push_back({L"+4930401", 0, number, 0, NUMBER_STATE_NEW});
    // The second argument names the public number to be replaced. When the new number fails, the
    // old one must not have been given up already.
    EXPECT_FALSE(access.AddPublicNumbersToInternalNumber(&target, &old));
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+4930400'")), 1) << "the old number stays";

    // The trigger still stands but does not match this number, so the same call now goes through.
    target.PublicNumbers.front().Number = L"+4930402";
    ASSERT_TRUE(access.AddPublicNumbersToInternalNumber(&target, &old));
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+4930400'")), 0);
    // In place: the row keeps its key.
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+4930402' AND \"InternalNumberID\" = %1 AND \"PublicNumberID\" = %2")
                                                          .arg(number)
                                                          .arg(old)),
              1);

    std::list<_PublicNumberDef> publics;
    ASSERT_TRUE(access.GetPublicNumbersOfInternalNumber(number, &publics));
    ASSERT_EQ(publics.size(), 1u);
    EXPECT_EQ(publics.front().State, NUMBER_STATE_STORED);

    // An emptied choice removes the mapping's public number.
    const int moved = publics.front().PublicNumberID;
    // With no public number left in the target, the call means removal of the row that `moved`
    // names. The number's text goes along as a third argument.
    target.PublicNumbers.clear();
    const CString shown = L"+4930402";
    ASSERT_TRUE(access.AddPublicNumbersToInternalNumber(&target, &moved, &shown)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 0);
}

TEST_P(LocationAccessTest, NextNumberStartsAndUnusedNumbers)
{
    struct Case {
        const char* rangeStart;
        const wchar_t* start;
        const wchar_t* next;
    };
    AddNumber(QStringLiteral("100"), anna);
    AddNumber(QStringLiteral("101"), anna);
    AddNumber(QStringLiteral("1"), anna);
    // The numbers 100, 101 and 1 are taken. A start of nothing but zeros, "000" or " 0 ", gives
    // way to the configured 100, so the next free one is 102. A start of 150 is free and returned
    // as it is. With neither a start nor a configured range the result is 2, after the taken 1.
    for (const Case& c : {Case{"100", L"000", L"102"}, Case{"000", L"", L"102"}, Case{"", L"", L"2"}, Case{"100", L"150", L"150"},
                          Case{"100", L" 0 ", L"102"}}) {
        // An empty range start in the table is written as NULL, the column's state when nothing is
        // configured.
        store.Scalar(QStringLiteral("UPDATE \"global_config\" SET \"NumberRangeStart\" = ?"),
                     {*c.rangeStart ? QVariant(QString::fromLatin1(c.rangeStart)) : QVariant(QMetaType::fromType<QString>())});
        // A new access object per case, so that it reads the range start just written and carries
        // nothing over from the case before.
        CAccessCDS fresh;
        Connect(fresh);
        ASSERT_EQ(fresh.ReadServerConfiguration(), 0);
        CString next;
        ASSERT_TRUE(fresh.GetNextInternalNumber(CString(c.start), &next));
        EXPECT_EQ(next.q().toStdString(), CString(c.next).q().toStdString()) << c.rangeStart << " / " << CString(c.start).q().toStdString();
    }

    CStringArray numbers;
    numbers.Add(L"100");
    numbers.Add(L"201");
    // The result is an index into the list, not a number: 100 is taken, so 201 at index 1 is the
    // first free one. Once that entry is taken too, the result is -1.
    EXPECT_EQ(access.FindFirstUnusedNumber(&numbers), 1);
    numbers.SetAt(1, L"101");
    EXPECT_EQ(access.FindFirstUnusedNumber(&numbers), -1);
    numbers.Add(L"555");
    CStringArray unused;
    ASSERT_TRUE(access.GetUnusedNumbers(&numbers, &unused));
    ASSERT_EQ(unused.GetSize(), 1);
    EXPECT_EQ(unused.GetAt(0), CString(L"555"));

    // A number in other letter case is the same number, though the store holds it as typed.
    AddNumber(QStringLiteral("Desk"), anna);
    CStringArray lettered;
    lettered.Add(L"DESK");
    lettered.Add(L"desk");
    EXPECT_EQ(access.FindFirstUnusedNumber(&lettered), -1);
    // `unused` still holds 555 from the call above, so a size of 0 also shows that the array is
    // emptied before it is filled.
    ASSERT_TRUE(access.GetUnusedNumbers(&lettered, &unused));
    EXPECT_EQ(unused.GetSize(), 0);
}

TEST_P(LocationAccessTest, ConferenceRoomsCountAndFailure)
{
    // Rooms are counted by the internal numbers of conference users: Anna is one user with two
    // numbers, which makes 2.
    store.Scalar(QStringLiteral("UPDATE \"users\" SET \"ConferenceUser\" = 1"));
    AddNumber(QStringLiteral("700"), anna);
    AddNumber(QStringLiteral("701"), anna);
    EXPECT_EQ(access.GetNumberOfConferenceRooms(), 2);
    // Makes the query itself fail. The -1 lets a caller tell a failure from a store that has no
    // rooms, which would be 0.
    store.DropTable(QStringLiteral("internal_numbers"));
    EXPECT_EQ(access.GetNumberOfConferenceRooms(), -1);
}

TEST_P(LocationAccessTest, RangesExpandAndCarryPublicNumbers)
{
    // A number range hangs on a port and a port on a trunk group, so both have to exist before the
    // ranges go in.
    const int group = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\""));
    const int trunk = Id(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\") VALUES (?, 'S0-1') RETURNING \"PortID\""), {group});
    // Keeps NULL and the empty text apart: nullptr is stored as NULL, "" as an empty value. The
    // ranges use both, since either may stand for a part that is not given.
    const auto range = [&](int type, const char* cc, const char* ac, const char* head, const char* start, const char* end,
                           const char* realm) {
        const auto text = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType::fromType<QString>()); };
        store.Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                    "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\", \"Realm\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {trunk, type, text(cc), text(ac), text(head), text(start), text(end), text(realm)});
    };
    // The tail keeps the width of its start: 08 to 11 after the head 7 gives 708, 709, 710 and
    // 711. The next range starts at 8 without the zero and gives 78, 79, 710 and 711.
    range(0, "", "", "7", "08", "11", nullptr);
    range(0, "", "", "7", "8", "11", nullptr);
    range(1, nullptr, nullptr, "desk", nullptr, nullptr, "@example.com");
    range(0, "+49", "30", "12", "9", "1", nullptr);          // start above end: nothing
    range(0, "+49", "40", "555", nullptr, nullptr, nullptr);   // no tail: the number alone
    range(0, "", "", "1", "0", "9999999999", nullptr);        // beyond the limit: not spelt out
    std::vector<CString> numbers;
    ASSERT_TRUE(access.ExpandNumberRanges(&numbers));
    std::vector<QString> texts;
    for (const CString& n : numbers)
        texts.push_back(n.q());
    // The numbers stand in the order the ranges were added, and 710 and 711 appear twice because
    // two ranges hold them: the expansion does not remove duplicates. The entry with a realm
    // becomes a sip address, and the oversized range adds nothing without making the call fail.
    EXPECT_EQ(texts, (std::vector<QString>{"708", "709", "710", "711", "78", "79", "710", "711", "sip:desk@example.com", "+4940555"}));

    // Matches the number put together from country code, area code and head: +49, 40 and 555. No
    // range covers +4940556.
    EXPECT_TRUE(access.IsPublicNumberConfiguredOnTrunk(CString(L"+4940555")));
    EXPECT_FALSE(access.IsPublicNumberConfiguredOnTrunk(CString(L"+4940556")));
    AddPublic(QStringLiteral("+4940555"), AddNumber(QStringLiteral("555"), anna));
    NumberMappingRecord r;
    ASSERT_TRUE(access.GetFirstNumberMapping(&r));
    // The mapping shows the name of the port that carries the range, S0-1, not that of its group,
    // ISDN.
    EXPECT_EQ(r.Trunks, CString(L"S0-1"));
}
