// The routing table in the access layer: records to and from the store, the writes (each whole or
// not at all, a move included), the store-wide duplicate test, and the rows of the table.
#include "../fixtures/pgrequired.h"
#include "../fixtures/pgtestdatabase.h"
#include "savewatch.h"
#include "storefixture.h"

#include "console/util/siphelpers.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <random>
#include <future>
#include <thread>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

// Checks routing records from their defaults and conversions up to concurrent edits on a real
// store. The first tests need no connection; the others use a fixture that creates a store with
// two trunk groups and a user group, then connects one access object to it. Most of these tests
// write through that object, or behind its back through the store fixture, and afterwards compare
// the rows themselves with what the call reported. A recurring theme is that a record carries what
// was read of it: a save writes just the difference, and a removal is refused if the stored record
// has changed since. Two tests race a second connection and run on PostgreSQL alone.
constexpr const char* kServer = "pbx1";

// Keeps the order and any repeated day, so a comparison with it also checks how the slices are
// sorted. Day 0 is Sunday and day 6 Saturday.
std::vector<int> Days(const std::list<TimeSliceRecord>& slices)
{
    std::vector<int> days;
    for (const TimeSliceRecord& s : slices)
        days.push_back(s.DayOfWeek);
    return days;
}

} // namespace

TEST(RoutingRecords, NewRecordDefaults)
{
    RoutingRecord r;
    // The record is filled beforehand to show that the defaults replace old content: the text is
    // emptied, and the slice already there does not become an eighth one.
    r.Description = L"old";
    r.TimeSlices.push_back({});
    InitRoutingRecord(&r);
    // A null record is accepted and does nothing.
    InitRoutingRecord(nullptr);
    EXPECT_EQ(r.RoutedNumbersEntryID, 0);
    EXPECT_EQ(r.PortBundleID, 0);
    EXPECT_TRUE(r.Enabled);
    EXPECT_TRUE(r.GrantAccess);
    EXPECT_FALSE(r.NoFurtherRetries);
    EXPECT_EQ(r.Priority, 500);
    EXPECT_EQ(r.Retries, 0);
    EXPECT_TRUE(r.Description.IsEmpty());
    EXPECT_EQ(r.UserRestriction + r.GroupRestriction + r.LocationRestriction, 0);
    // A new record is open all week: one slice for each day, from minute 0 to minute 1440, which
    // is 24 * 60.
    ASSERT_EQ(r.TimeSlices.size(), 7u);
    EXPECT_EQ(Days(r.TimeSlices), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (const TimeSliceRecord& s : r.TimeSlices) {
        EXPECT_EQ(s.StartMinOfDay, 0);
        EXPECT_EQ(s.EndMinOfDay, 1440);
    }
}

TEST(RoutingRecords, DayListRunsFromMondayToSundayEachDayOnce)
{
    // Sunday is day 0 but is named last, and day 3 occurs twice. The text of its first item wins,
    // so "second" does not appear.
    std::vector<TimeSliceItem> items{{0, 0, 0, L"Sun"}, {3, 0, 0, L"Wed"}, {1, 0, 0, L"Mon"}, {3, 0, 0, L"second"}};
    EXPECT_EQ(FormatCodeListText(&items), CString(L"Mon, Wed, Sun"));
    EXPECT_EQ(FormatCodeListText(nullptr), CString());
    std::vector<TimeSliceItem> none;
    EXPECT_EQ(FormatCodeListText(&none), CString());

    RoutingRecord r;
    InitRoutingRecord(&r);
    // The copy replaces what the target held: the item "gone" disappears, seven slices remain, and
    // their texts are empty.
    std::vector<TimeSliceItem> copied{{9, 9, 9, L"gone"}};
    CopyTimeSlices(&copied, r.TimeSlices);
    ASSERT_EQ(copied.size(), 7u);
    EXPECT_EQ(copied[6].DayOfWeek, 6);
    EXPECT_EQ(copied[6].EndMinOfDay, 1440);
    EXPECT_TRUE(copied[0].Text.IsEmpty());
    // An empty source empties the target too, rather than leaving it as it was.
    CopyTimeSlices(&copied, {});
    EXPECT_TRUE(copied.empty());
}

// In the view's mask, day d is the bit 2 << d. 0x82 has the bits 2 and 128, which are the days 0
// and 6. The lowest bit stands for no day, so mask 1 gives no slices. 0x3C has the bits 4 to 32,
// the days 1 to 4.
TEST(RoutingRecords, ViewRowDaysComeFromTheMask)
{
    struct Case {
        int mask;
        std::vector<int> days;
    };
    CAccessCDS access;
    for (const Case& c : {Case{0x82, {0, 6}}, Case{1, {}}, Case{0xFE, {0, 1, 2, 3, 4, 5, 6}}, Case{0x3C, {1, 2, 3, 4}}}) {
        CMRoutingTableAdminView1Entry entry;
        entry.set_RoutedNumbersEntryID(9);
        entry.set_DayOfWeek(c.mask);
        entry.set_StartMinOfDay(480);
        entry.set_EndMinOfDay(1020);
        entry.set_NumberFilter(L"0049");
        RoutingTableRow row;
        ASSERT_EQ(access.RoutingTableEntryToRow(&entry, &row), 1);
        EXPECT_EQ(Days(row.TimeSlices), c.days) << c.mask;
        // The view has a single window for the whole row, so each slice made from the mask gets
        // the same start, end and record key.
        for (const TimeSliceRecord& s : row.TimeSlices)
            EXPECT_TRUE(s.StartMinOfDay == 480 && s.EndMinOfDay == 1020 && s.RoutedNumbersEntryID == 9);
        // The view's filter has no trailing star here; the row shows it with one.
        EXPECT_EQ(row.NumberFilter, CString(L"0049*")) << "the entered form";
    }
    // The return value is the number of rows made, so a missing entry gives 0 where the calls
    // above give 1.
    EXPECT_EQ(access.RoutingTableEntryToRow(nullptr, nullptr), 0);
}

// The conversion fills in fixed values for a row that has no stored record: key 0, priority 1001,
// and no time slices. The master server appears in the filter's text, as in "* (SRV1)".
TEST(RoutingRecords, AutomaticRowNamesItsMasterServer)
{
    CAccessCDS access;
    CMAutomaticRoutingTableAdminViewEntry entry;
    entry.set_Name(L"Hamburg");
    entry.set_MasterServer(L"SRV1");
    RoutingTableRow row;
    // Set beforehand to show that the conversion leaves this field as the caller had it.
    row.UserRestrictionName = L"kept";
    ASSERT_EQ(access.AutomaticRoutingEntryToRow(&entry, &row), 1);
    EXPECT_EQ(row.NumberFilter, CString(L"* (SRV1)"));
    EXPECT_EQ(row.Priority, 1001);
    EXPECT_EQ(row.Description, CString(L"Automatic"));
    EXPECT_EQ(row.PortBundleName, CString(L"Hamburg"));
    EXPECT_EQ(row.RoutedNumbersEntryID, 0);
    EXPECT_TRUE(row.Enabled && row.GrantAccess && row.NoFurtherRetries);
    EXPECT_TRUE(row.TimeSlices.empty());
    EXPECT_EQ(row.UserRestrictionName, CString(L"kept"));
}

// ---- on a store ----

class RoutingAccessTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    // The order matters: the store must exist before `access` can connect to it, and the groups
    // are inserted afterwards through the fixture, so the tests can compare with their keys. A
    // failure on the way keeps the test body from running.
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // The sink is static and so outlives this fixture. An empty one swallows the trace output
        // during the test, and TearDown takes it away again.
        CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        isdn = AddGroup(QStringLiteral("ISDN"));
        sip = AddGroup(QStringLiteral("SIP provider"));
        sales = Id(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales') RETURNING \"GroupID\""));
    }
    void TearDown() override { CMZExternalTraceSource::SetSink(nullptr); }

    // Runs one statement and converts its value to an int. With an INSERT ... RETURNING, the
    // insert and the reading of the new key are a single step. A value that is no number becomes
    // 0.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    int AddGroup(const QString& name)
    {
        return Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES (?) RETURNING \"PortBundleID\""), {name});
    }
    // The condition is put into the SQL as text, so callers write their numbers into it. The
    // default condition counts the whole table. Both texts are filled in by one arg() call, so a
    // percent sign in the condition is not taken for a placeholder.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // Builds a record in memory without storing it: the defaults with all seven days, plus a trunk
    // group, a filter and the description "first", which some tests look for later.
    RoutingRecord Record(int group, const wchar_t* filter)
    {
        RoutingRecord r;
        InitRoutingRecord(&r);
        r.PortBundleID = group;
        r.NumberFilter = filter;
        r.Description = L"first";
        return r;
    }
    // Stores such a record and returns it with the key that AddRoutingRecord wrote into it. EXPECT
    // is used because the fatal ASSERT macros need a function returning void; after a failure the
    // caller still gets a record.
    RoutingRecord Added(int group, const wchar_t* filter)
    {
        RoutingRecord r = Record(group, filter);
        EXPECT_TRUE(access.AddRoutingRecord(&r, group)) << access.GetLastErrorText().q().toStdString();
        return r;
    }

    StoreFixture store;
    CAccessCDS access;
    int isdn = 0;
    int sip = 0;
    int sales = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, RoutingAccessTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

// Takes one record through its life: added, read, changed, read as a table row, deleted, and
// deleted again.
TEST_P(RoutingAccessTest, WrittenAndReadBack)
{
    RoutingRecord r = Record(sip, L"sip:*@Example.com");
    // The fields are the slice's key, its record's key, the day, the start and the end. These are
    // Monday from 8:00 to 17:00 (480 and 1020) and Tuesday from 22:00 to midnight, whose end is
    // given as 0.
    r.TimeSlices = {{0, 0, 1, 480, 1020}, {0, 0, 2, 1320, 0}};
    r.UserRestriction = 0;
    r.GroupRestriction = sales;
    r.SourceNumberRestriction = L"030*";
    r.Prefix = L"0";
    ASSERT_TRUE(access.AddRoutingRecord(&r, sip));
    EXPECT_GT(r.RoutedNumbersEntryID, 0) << "the inserted row's key";
    EXPECT_EQ(r.TimeSlices.back().EndMinOfDay, 1440) << "an end of 0 is written, and left, as 1440";
    EXPECT_EQ(Count(QStringLiteral("time_slices"), QStringLiteral("\"EndMinOfDay\" = 1440")), 1);
    // A restriction of 0 means none and is stored as NULL. It comes back as 0 below.
    EXPECT_EQ(Count(QStringLiteral("routed_numbers"), QStringLiteral("\"UserRestriction\" IS NULL AND \"GroupRestriction\" = %1").arg(sales)), 1);

    RoutingRecord read;
    ASSERT_TRUE(access.GetRoutingRecord(r.RoutedNumbersEntryID, sip, &read));
    EXPECT_EQ(read.NumberFilter, r.NumberFilter);
    EXPECT_EQ(read.PortBundleName, CString(L"SIP provider"));
    EXPECT_EQ(read.GroupRestriction, sales);
    EXPECT_EQ(read.UserRestriction, 0);
    EXPECT_EQ(read.SourceNumberRestriction, CString(L"030*"));
    EXPECT_EQ(read.Prefix, CString(L"0"));
    // The slices match although the end was entered as 0, because the add already changed it to
    // 1440 in r itself.
    EXPECT_TRUE(RoutingRecordTimeSlicesEqual(&read, &r));
    EXPECT_FALSE(access.GetRoutingRecord(0, sip, &read));
    EXPECT_FALSE(access.GetRoutingRecord(r.RoutedNumbersEntryID, sip, nullptr));

    // The change is made on the record that was read, which carries the state to compare with. Its
    // two slices are replaced by one for Saturday, from 0:00 to 1:00.
    read.Priority = 7;
    read.GroupRestriction = 0;
    read.TimeSlices = {{0, 0, 6, 0, 60}};
    ASSERT_TRUE(access.ModifyRoutedNumber(&read));
    RoutingTableRow row;
    ASSERT_TRUE(access.GetRoutingTableRecord(r.RoutedNumbersEntryID, &row));
    EXPECT_EQ(row.Priority, 7);
    // The group restriction was set to 0, so the row has no group name to show.
    EXPECT_TRUE(row.GroupRestrictionName.IsEmpty());
    EXPECT_EQ(Days(row.TimeSlices), std::vector<int>{6});
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 1) << "slices replaced as a whole";

    ASSERT_TRUE(access.DeleteRoutedNumber(row));
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 0);
    // The row still holds the old key and values. Finding no such record counts as a store error,
    // not as a removal already done.
    EXPECT_FALSE(access.DeleteRoutedNumber(row)) << "already gone";
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
    EXPECT_FALSE(access.GetRoutingTableRecord(r.RoutedNumbersEntryID, &row));
}

TEST_P(RoutingAccessTest, AddNeedsAnExistingTrunkGroup)
{
    RoutingRecord r = Record(0, L"0*");
    EXPECT_FALSE(access.AddRoutingRecord(&r, 0));
    EXPECT_FALSE(access.AddRoutingRecord(&r, -1));
    // Until here the refused keys were ones that could not exist. This one was valid and has just
    // been deleted, so the store has to notice it.
    store.Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {isdn});
    EXPECT_FALSE(access.AddRoutingRecord(&r, isdn));
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    // A refused add leaves the caller's record without a key, so it cannot be mistaken for a
    // stored one, and neither the record nor its slices remain in the store.
    EXPECT_EQ(r.RoutedNumbersEntryID, 0);
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 0);
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 0);
}

// A move stores the record anew in the target group and removes the old one, which is why its key
// changes. Both must succeed together.
TEST_P(RoutingAccessTest, MoveIsWholeOrNothing)
{
    RoutingRecord r = Added(isdn, L"0049*");
    const int oldId = r.RoutedNumbersEntryID;
    // The record names the target group; the group it comes from is passed to the move separately.
    r.PortBundleID = sip;
    ASSERT_TRUE(access.MoveRoutedNumber(&r, isdn)) << access.GetLastErrorText().q().toStdString();
    EXPECT_NE(r.RoutedNumbersEntryID, oldId);
    EXPECT_EQ(Count(QStringLiteral("routed_numbers"), QStringLiteral("\"PortBundleID\" = %1").arg(sip)), 1);
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 1);
    // Seven slices, not fourteen: those of the old record went with it.
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 7);

    // The target group was removed behind the console's back: the record stays where it was.
    const int gone = AddGroup(QStringLiteral("Gone"));
    store.Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {gone});
    const int movedId = r.RoutedNumbersEntryID;
    r.PortBundleID = gone;
    EXPECT_FALSE(access.MoveRoutedNumber(&r, sip));
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    // After a failed move, the caller's record must still have the key of the row that exists, or
    // its next save would miss it.
    EXPECT_EQ(r.RoutedNumbersEntryID, movedId);
    EXPECT_EQ(Count(QStringLiteral("routed_numbers"), QStringLiteral("\"RoutedNumbersEntryID\" = %1").arg(movedId)), 1);

    // The old one was removed behind the console's back: nothing is added either.
    store.Scalar(QStringLiteral("DELETE FROM \"routed_numbers\""));
    r.PortBundleID = isdn;
    EXPECT_FALSE(access.MoveRoutedNumber(&r, sip));
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 0);
}

// Filters another tool or an older store wrote, rows without description and prefix: a save that
// changes only the description, a save of the trunk group and a move keep the rest as stored.
TEST_P(RoutingAccessTest, StoredFiltersSurviveSavesThatDoNotEditThem)
{
    const QStringList filters = {QStringLiteral("0*"), QStringLiteral(" 0* "), QStringLiteral("@*.example.com"),
                                 QStringLiteral("sip:*@*.example.com"), QStringLiteral("sip:*.example.com"),
                                 QStringLiteral("SIP:alice@example.com"), QStringLiteral("sip:*"), QStringLiteral("0049")};
    std::vector<int> ids;
    // Inserted directly, so the filters reach the table exactly as written here, and Description
    // and Prefix stay NULL. ids[i] belongs to filters[i] throughout the test.
    for (const QString& filter : filters)
        ids.push_back(Id(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\") VALUES (?, ?) "
                                        "RETURNING \"RoutedNumbersEntryID\""),
                         {isdn, filter}));
    const auto filterOf = [&](int id) {
        // Reads the column itself, because a record shows a filter in its entered form and could
        // hide that the stored text was rewritten.
        return store.Scalar(QStringLiteral("SELECT \"NumberFilter\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {id})
            .toString();
    };
    const auto withoutTexts = [&](int id) {
        return Count(QStringLiteral("routed_numbers"),
                     QStringLiteral("\"RoutedNumbersEntryID\" = %1 AND \"Description\" IS NULL AND \"Prefix\" IS NULL").arg(id)) == 1;
    };

    // The trunk group's record holds the group's routing records as well, so saving the group
    // could rewrite their filters even though just the group's description was edited.
    TrunkGroupRecord group;
    ASSERT_TRUE(access.GetTrunkGroupData(isdn, &group));
    group.Description = L"changed";
    ASSERT_TRUE(access.UpdateTrunkGroup(isdn, &group)) << access.GetLastErrorText().q().toStdString();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(filterOf(ids[i]), filters[static_cast<qsizetype>(i)]) << "the trunk group's save";
        EXPECT_TRUE(withoutTexts(ids[i]));
    }

    // The first record is moved unedited; every other one has its description changed, twice.
    RoutingRecord moved;
    ASSERT_TRUE(access.GetRoutingRecord(ids[0], isdn, &moved));
    moved.PortBundleID = sip;
    // A move inserts a new row, so the stored filter has to be carried over from what was read
    // rather than rebuilt from the entered form. NULL texts must arrive as NULL too.
    ASSERT_TRUE(access.MoveRoutedNumber(&moved, isdn)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(filterOf(moved.RoutedNumbersEntryID), filters[0]);
    EXPECT_TRUE(withoutTexts(moved.RoutedNumbersEntryID)) << "no '' for a description and prefix that had no value";
    for (size_t i = 1; i < ids.size(); ++i) {
        const QString filter = filters[static_cast<qsizetype>(i)];
        RoutingRecord r;
        ASSERT_TRUE(access.GetRoutingRecord(ids[i], isdn, &r));
        // The second save uses the same record without reading it again. It can succeed only if
        // the first save brought the record's notion of the stored state up to date.
        for (const wchar_t* description : {L"edited", L"again"}) {
            r.Description = description;
            ASSERT_TRUE(access.ModifyRoutedNumber(&r)) << access.GetLastErrorText().q().toStdString();
            EXPECT_EQ(filterOf(ids[i]), filter);
        }
        RoutingRecord read;
        ASSERT_TRUE(access.GetRoutingRecord(ids[i], isdn, &read));
        // Reading the row again gives the same entered form as before the saves.
        EXPECT_EQ(read.NumberFilter, r.NumberFilter) << filter.toStdString();
        // Just the prefix is checked for NULL here, since the description now has a text.
        EXPECT_EQ(Count(QStringLiteral("routed_numbers"), QStringLiteral("\"RoutedNumbersEntryID\" = %1 AND \"Prefix\" IS NULL").arg(ids[i])), 1);
    }
}

// An edit of a routing record's times changes the slice rows in place: every other row keeps its key
// and only the edited column is written and logged. The time page hands its slices back without
// their keys, as it builds them from the days and the window.
TEST_P(RoutingAccessTest, ATimeEditChangesTheSliceRowsInPlace)
{
    // One edit with what it may touch: the expected table changes, the logged columns, and the
    // number of slice rows that keep their keys.
    struct Case {
        const char* name;
        std::function<void(RoutingRecord&)> edit;
        QStringList changed;
        QStringList logged;
        int keptRows;
    };
    // Returns an edit that replaces the slices by one per day with the same window. The slice keys
    // are 0, as the time page hands them over, so the save has to match the slices to the stored
    // rows by their content.
    const auto window = [](int start, int end, std::vector<int> days) {
        return [=](RoutingRecord& r) {
            r.TimeSlices.clear();
            for (int day : days)
                r.TimeSlices.push_back({0, r.RoutedNumbersEntryID, day, start, end});
        };
    };
    // A slice that is added or removed is logged with all its columns, while a changed one is
    // logged with the changed column alone.
    const QStringList wholeSlice = {QStringLiteral("DayOfWeek"), QStringLiteral("EndMinOfDay"), QStringLiteral("EntryID"),
                                    QStringLiteral("RoutedNumbersEntryID"), QStringLiteral("StartMinOfDay")};
    // Each record starts with five slices, Monday to Friday from 480 to 1020. Leaving out Friday
    // keeps four of the five keys; adding Saturday keeps all five and inserts a sixth row. A new
    // end changes five rows, yet the expected list names the column once.
    const Case cases[] = {
        {"unedited", window(480, 1020, {1, 2, 3, 4, 5}), {}, {}, 5},
        {"the end", window(480, 1080, {1, 2, 3, 4, 5}), {QStringLiteral("time_slices.EndMinOfDay")}, {QStringLiteral("EndMinOfDay")}, 5},
        {"the start", window(420, 1020, {1, 2, 3, 4, 5}), {QStringLiteral("time_slices.StartMinOfDay")}, {QStringLiteral("StartMinOfDay")}, 5},
        {"a day less", window(480, 1020, {1, 2, 3, 4}), {QStringLiteral("time_slices-")}, wholeSlice, 4},
        {"a day more", window(480, 1020, {1, 2, 3, 4, 5, 6}), {QStringLiteral("time_slices+")}, wholeSlice, 5},
        {"the description", [](RoutingRecord& r) { r.Description = L"edited"; }, {QStringLiteral("routed_numbers.Description")},
         {QStringLiteral("Description")}, 5},
    };
    int filter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its own record: an equal one is refused.
        const CString typed(QString::number(filter++) + u'*');
        RoutingRecord added = Record(isdn, typed.GetString());
        // Called directly on the record, the window gives the starting state that the edits are
        // measured against.
        window(480, 1020, {1, 2, 3, 4, 5})(added);
        ASSERT_TRUE(access.AddRoutingRecord(&added, isdn)) << access.GetLastErrorText().q().toStdString();
        const int id = added.RoutedNumbersEntryID;
        RoutingRecord r;
        ASSERT_TRUE(access.GetRoutingRecord(id, isdn, &r));
        // Reads the slice keys from the table. They are taken before and after the save, because a
        // delete followed by an insert of equal slices would look the same in every other column.
        const auto keys = [&] {
            QStringList out;
            QSqlQuery q = store.RawSession()->Exec(
                QStringLiteral(R"(SELECT "EntryID" FROM "time_slices" WHERE "RoutedNumbersEntryID" = ? ORDER BY 1)"), {id});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        const QStringList before = keys();
        // Set up after the add and the read, so that what it reports belongs to the save alone.
        SaveWatch watch(store,
                        {{QStringLiteral("routed_numbers"), QStringLiteral(R"(SELECT * FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)")},
                         {QStringLiteral("time_slices"), QStringLiteral(R"(SELECT * FROM "time_slices" WHERE "RoutedNumbersEntryID" = ?)")}},
                        {id});
        c.edit(r);
        ASSERT_TRUE(access.ModifyRoutedNumber(&r)) << access.GetLastErrorText().q().toStdString();
        QStringList changed = watch.Changed();
        // The entry of an added or removed row goes on after its sign with text that differs from
        // run to run. It is cut to the length of "time_slices+", which fits the minus form as
        // well, so that it can be compared.
        for (QString& cell : changed)
            if (cell.startsWith(QStringLiteral("time_slices+")) || cell.startsWith(QStringLiteral("time_slices-")))
                cell.truncate(QStringLiteral("time_slices+").size());
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(watch.Logged(), c.logged);
        int kept = 0;
        for (const QString& key : keys())
            kept += before.contains(key) ? 1 : 0;
        EXPECT_EQ(kept, c.keptRows);
        // Starts a new comparison. The second save of the same record must find nothing to write,
        // which shows that the first one renewed what the record holds as read.
        watch.Start();
        ASSERT_TRUE(access.ModifyRoutedNumber(&r)) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(watch.Changed(), QStringList()) << "saved again unedited";
    }
}

// The same through the trunk group's list of routing records, and a commit the store refuses: it
// stores nothing, and the next Apply stores exactly the edit.
TEST_P(RoutingAccessTest, ATimeEditRefusedAtTheCommitIsStoredByTheNextApply)
{
    RoutingRecord added = Record(isdn, L"0*");
    ASSERT_TRUE(access.AddRoutingRecord(&added, isdn)) << access.GetLastErrorText().q().toStdString();
    TrunkGroupRecord group;
    ASSERT_TRUE(access.GetTrunkGroupData(isdn, &group));
    ASSERT_EQ(group.RoutedNumbers.size(), 1u);
    // A copy from before the edit. The refused write is compared with it to see that the record's
    // read state did not move.
    const TrunkGroupRecord asRead = group;
    // Replaces each slice without its key. The start stays 0 and the end goes from 1440 to 720, so
    // the end is the one column that differs.
    for (TimeSliceRecord& s : group.RoutedNumbers.front().TimeSlices)
        s = {0, s.RoutedNumbersEntryID, s.DayOfWeek, 0, 720};
    SaveWatch watch(store, {{QStringLiteral("port_bundles"), QStringLiteral(R"(SELECT * FROM "port_bundles")")},
                            {QStringLiteral("routed_numbers"), QStringLiteral(R"(SELECT * FROM "routed_numbers")")},
                            {QStringLiteral("time_slices"), QStringLiteral(R"(SELECT * FROM "time_slices")")}});
    // Saves the group inside one write. The result of the inner call becomes the result of the
    // write, and the same closure runs twice, on the same edited group.
    const auto apply = [&] {
        CString error;
        return access.RunAsOneWrite([&] { return access.UpdateTrunkGroup(isdn, &group) != FALSE; }, &error);
    };
    // The store refuses the insert into the change log, so the write fails although the edit
    // itself is valid.
    store.Refuse(QStringLiteral("INSERT"), QStringLiteral("change_log"), true);
    EXPECT_FALSE(apply());
    store.Allow();
    EXPECT_EQ(watch.Changed(), QStringList());
    // If the refused write had advanced the read state to the edited values, the next apply would
    // find no difference, report success and store nothing.
    EXPECT_EQ(group.AsRead, asRead.AsRead);
    EXPECT_EQ(group.RoutedNumbers.front().AsRead, asRead.RoutedNumbers.front().AsRead);
    ASSERT_TRUE(apply()) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(watch.Changed(), QStringList{QStringLiteral("time_slices.EndMinOfDay")});
    EXPECT_EQ(watch.Logged(), QStringList{QStringLiteral("EndMinOfDay")});
}

// A domain pattern typed with an empty user part is stored as the domain, and stays the domain
// through the next saves that change only the description.
TEST_P(RoutingAccessTest, TypedDomainPatternDoesNotWiden)
{
    for (const wchar_t* typed : {L"sip:@*.example.com", L"@*.example.com", L"sip:*@*.example.com"}) {
        RoutingRecord r = Record(sip, L"");
        // The record starts with an empty filter, and the conversion of the typed text fills it
        // in. Storing the typed text directly would skip the step under test.
        ASSERT_EQ(NumberFilterAsTyped(&r.NumberFilter, typed), NumberFilterRefusal::None);
        ASSERT_TRUE(access.AddRoutingRecord(&r, sip));
        for (const wchar_t* description : {L"edited", L"again"}) {
            RoutingRecord read;
            ASSERT_TRUE(access.GetRoutingRecord(r.RoutedNumbersEntryID, sip, &read));
            read.Description = description;
            ASSERT_TRUE(access.ModifyRoutedNumber(&read));
            EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"NumberFilter\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"),
                                   {r.RoutedNumbersEntryID})
                          .toString(),
                      QStringLiteral("sip:*.example.com"));
        }
        // The next pattern stores the same filter, which an equal record would refuse.
        store.Scalar(QStringLiteral(R"(DELETE FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"), {r.RoutedNumbersEntryID});
    }
}

// Two records count as equal when trunk group, number filter and time slices agree. The filter's
// domain is compared without regard to case.
TEST_P(RoutingAccessTest, DuplicatesInTheStore)
{
    const RoutingRecord stored = Added(isdn, L"sip:*@example.com");
    RoutingRecord candidate = Record(isdn, L"sip:*@EXAMPLE.com");
    candidate.Description = L"other";
    candidate.Enabled = FALSE;
    candidate.GroupRestriction = sales;
    EXPECT_TRUE(access.RoutingRecordExists(&candidate, nullptr)) << "description, enabled, restrictions do not count";
    EXPECT_FALSE(access.RoutingRecordExists(&candidate, &stored)) << "the edited one is not its own duplicate";
    // A second equal one, as another writer or an earlier store holds it (the console refuses it).
    const RoutingRecord second = Added(isdn, L"sip:*@example.org");
    // Copies the filter inside the database, so that the second row gets exactly the stored text
    // of the first. The variable `second` keeps its old filter in memory, which matters further
    // down.
    store.Scalar(QStringLiteral(R"(UPDATE "routed_numbers" SET "NumberFilter" = (SELECT "NumberFilter" FROM "routed_numbers" )"
                                R"(WHERE "RoutedNumbersEntryID" = ?) WHERE "RoutedNumbersEntryID" = ?)"),
                 {stored.RoutedNumbersEntryID, second.RoutedNumbersEntryID});
    EXPECT_TRUE(access.RoutingRecordExists(&candidate, &stored)) << "but a second equal one is";

    RoutingRecord elsewhere = candidate;
    elsewhere.PortBundleID = sip;
    EXPECT_FALSE(access.RoutingRecordExists(&elsewhere, nullptr));
    RoutingRecord shorter = candidate;
    // One minute less on one day is enough to make the records differ.
    shorter.TimeSlices.back().EndMinOfDay = 1439;
    EXPECT_FALSE(access.RoutingRecordExists(&shorter, nullptr));
    EXPECT_FALSE(access.RoutingRecordExists(nullptr, nullptr));

    // Records a list holds answer for themselves (deleted or changed there, not yet saved); a
    // stored one the list does not hold still counts.
    RoutingRecord deletedInList = stored;
    deletedInList.Deleted = TRUE;
    // Both stored rows are replaced by the list's versions: the first is marked as deleted, and
    // the second still has example.org there. Neither equals the candidate, although both rows in
    // the store do.
    const std::vector<RoutingRecord> held{deletedInList, second};
    EXPECT_FALSE(access.RoutingRecordExists(&candidate, nullptr, &held));
    // Without the second record in the list, its stored row counts again and equals the candidate.
    const std::vector<RoutingRecord> heldFirstOnly{deletedInList};
    EXPECT_TRUE(access.RoutingRecordExists(&candidate, nullptr, &heldFirstOnly));

    // A check that could not run never answers "unique".
    store.DropTable(QStringLiteral("routed_numbers"));
    // The same record was found to be unique above. With the table gone the check fails, and it
    // answers TRUE so that a caller does not go on to store a possible duplicate.
    EXPECT_TRUE(access.RoutingRecordExists(&elsewhere, nullptr));
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
}

// Follows the table as it fills: empty, then with an automatic row alone, then with regular rows
// in front of it.
TEST_P(RoutingAccessTest, TableListsRegularRowsThenAutomaticOnes)
{
    std::vector<RoutingTableRow> rows;
    ASSERT_TRUE(access.GetRoutingTable(&rows));
    // An empty table is a successful read, so the result and the number of rows are checked
    // separately.
    EXPECT_TRUE(rows.empty());

    store.AddConnectedSite(QStringLiteral("Hamburg"), false, 0);
    // The master server is set directly in the store; its name comes back in the filter text of
    // the automatic row.
    store.Scalar(QStringLiteral("UPDATE \"connected_sites\" SET \"MasterServer\" = 'SRV1' WHERE \"Name\" = 'Hamburg'"));
    ASSERT_TRUE(access.GetRoutingTable(&rows));
    ASSERT_EQ(rows.size(), 1u) << "automatic rows only";

    RoutingRecord week = Record(sip, L"0*");
    week.TimeSlices = {{0, 0, 1, 480, 1020}, {0, 0, 5, 480, 1020}};
    ASSERT_TRUE(access.AddRoutingRecord(&week, sip));
    Added(isdn, L"*");
    ASSERT_TRUE(access.GetRoutingTable(&rows));
    ASSERT_EQ(rows.size(), 3u);
    // The ISDN record was added last but is listed first, so the rows do not follow the order in
    // which they were inserted.
    EXPECT_EQ(rows[0].PortBundleName, CString(L"ISDN"));
    EXPECT_EQ(rows[0].NumberFilter, CString(L"*"));
    EXPECT_EQ(rows[0].TimeSlices.size(), 7u);
    EXPECT_EQ(rows[1].PortBundleName, CString(L"SIP provider"));
    EXPECT_EQ(Days(rows[1].TimeSlices), (std::vector<int>{1, 5}));
    EXPECT_EQ(rows[1].TimeSlices.front().StartMinOfDay, 480);
    // Key 0 marks the automatic row, which has no record of its own to read or delete.
    EXPECT_EQ(rows[2].RoutedNumbersEntryID, 0);
    EXPECT_EQ(rows[2].NumberFilter, CString(L"* (SRV1)"));

    std::vector<TrunkGroupListItem> groups;
    ASSERT_TRUE(access.GetTrunkGroupList(&groups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Name, CString(L"ISDN"));
    EXPECT_EQ(groups[0].PortBundleID, isdn);
    EXPECT_EQ(groups[0].PortBundleType, 2);

    store.DropTable(QStringLiteral("time_slices"));
    // The rows could still be read without their slices, but would then show wrong days. The read
    // fails as a whole instead.
    EXPECT_FALSE(access.GetRoutingTable(&rows));
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
}

// A row of the routing table, listed or read alone, shows what the store's view makes of its slices
// (the days they cover, the window of the one with the lowest key) and holds every slice as read,
// whatever order the slices were written in and however they were edited since.
TEST_P(RoutingAccessTest, ARowShowsTheViewsDaysAndHoldsEverySlice)
{
    using Slice = std::array<int, 3>;  // day, first minute, end
    // For "a later day first", the view should give the days 1 and 3 with the window 600 to 700,
    // since the Wednesday slice has the lowest key. Once the first slice is removed, the window
    // moves on to the next lowest key, here 100 to 200.
    const struct Case {
        const char* what;
        std::vector<Slice> slices;  // written in this order
        QString after;              // then run, the routed number's key bound
    } cases[] = {
        {"none", {}, {}},
        {"a later day first", {{3, 600, 700}, {1, 480, 1020}, {3, 800, 900}}, {}},
        {"two on one day", {{2, 0, 60}, {2, 120, 1440}}, {}},
        {"the first one's times edited last", {{5, 60, 120}, {0, 0, 1440}},
         QStringLiteral("UPDATE \"time_slices\" SET \"StartMinOfDay\" = 30 WHERE \"EntryID\" = "
                        "(SELECT MIN(\"EntryID\") FROM \"time_slices\" WHERE \"RoutedNumbersEntryID\" = ?)")},
        {"the first one removed", {{4, 10, 20}, {6, 100, 200}, {0, 300, 400}},
         QStringLiteral("DELETE FROM \"time_slices\" WHERE \"EntryID\" = "
                        "(SELECT MIN(\"EntryID\") FROM \"time_slices\" WHERE \"RoutedNumbersEntryID\" = ?)")},
    };
    int filter = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoutingRecord r = Record(isdn, CString(QString::number(++filter) + u'*').GetString());
        // The record is stored without slices, and these are then inserted one by one, so that
        // their keys rise in the order of the case.
        r.TimeSlices.clear();
        ASSERT_TRUE(access.AddRoutingRecord(&r, isdn)) << access.GetLastErrorText().q().toStdString();
        const int id = r.RoutedNumbersEntryID;
        for (const Slice& s : c.slices)
            store.Scalar(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", "
                                        "\"EndMinOfDay\") VALUES (?, ?, ?, ?)"),
                         {id, s[0], s[1], s[2]});
        if (!c.after.isEmpty())
            store.Scalar(c.after, {id});

        // What the view makes of them, and the slices as stored, by key.
        const QStringList view = store.Scalar(QStringLiteral("SELECT \"DayOfWeek\" || ' ' || COALESCE(\"StartMinOfDay\", -1) || ' ' || "
                                                             "COALESCE(\"EndMinOfDay\", -1) FROM \"routing_table_admin_view1\" "
                                                             "WHERE \"RoutedNumbersEntryID\" = ?"),
                                              {id})
                                     .toString()
                                     .split(u' ');
        ASSERT_EQ(view.size(), 3);
        std::vector<int> days;
        // Decodes the mask on its own, apart from the code under test: day d is the bit 2 << d.
        // Monday and Wednesday, for instance, are the bits 4 and 16.
        for (int day = 0; day < 7; ++day)
            if (view[0].toInt() & (2 << day))
                days.push_back(day);
        std::vector<Slice> stored;
        // Ordered by key, which is also the order in which a row must hold the slices it read.
        QSqlQuery q = store.RawSession()->Exec(QStringLiteral("SELECT \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\" FROM \"time_slices\" "
                                                              "WHERE \"RoutedNumbersEntryID\" = ? ORDER BY \"EntryID\""),
                                               {id});
        while (q.next())
            stored.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
        // Ends the query before `access` reads and deletes on the same store.
        q.finish();

        std::vector<RoutingTableRow> rows;
        ASSERT_TRUE(access.GetRoutingTable(&rows));
        // The records of earlier cases may still be listed, so the row is searched by its key and
        // not taken by position.
        const auto listed = std::ranges::find(rows, id, &RoutingTableRow::RoutedNumbersEntryID);
        ASSERT_NE(listed, rows.end());
        RoutingTableRow alone;
        ASSERT_TRUE(access.GetRoutingTableRecord(id, &alone));
        // The listed row and the one read alone must pass the same checks.
        for (const RoutingTableRow* row : {&*listed, &alone}) {
            EXPECT_EQ(Days(row->TimeSlices), days);
            // The slices shown are made from the view, so they share one window even where the
            // stored ones differ. For a record without slices the loop has nothing to check.
            for (const TimeSliceRecord& s : row->TimeSlices)
                EXPECT_TRUE(s.StartMinOfDay == view[1].toInt() && s.EndMinOfDay == view[2].toInt() && s.RoutedNumbersEntryID == id)
                    << s.StartMinOfDay << "-" << s.EndMinOfDay;
            // Must have a value even for a record without slices: an empty list says that none
            // were read, which is not the same as no read at all.
            ASSERT_TRUE(row->TimeSlicesAsRead);
            std::vector<Slice> held;
            for (const TimeSliceRecord& s : *row->TimeSlicesAsRead)
                held.push_back({s.DayOfWeek, s.StartMinOfDay, s.EndMinOfDay});
            EXPECT_EQ(held, stored);
        }
        // What it holds is what its Delete compares: unchanged since, it goes.
        EXPECT_TRUE(access.DeleteRoutedNumber(alone)) << access.GetLastErrorText().q().toStdString();
    }
}

// Every way a routing record is removed (the routing table's Delete, the trunk group's sheet, a
// move to another group) compares each field of the record and its time slices with what was read
// of them: a change of any one since is refused naming it, and the record stays as changed.
TEST_P(RoutingAccessTest, ARemovalComparesEveryFieldAndSliceWithItsRead)
{
    // A real user and a real location, so that the restrictions below can be changed to keys that
    // exist.
    const int anna = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna') RETURNING \"UserID\""));
    const int berlin = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\""));
    // A template with two placeholders, the column and its new value. The question mark stays for
    // the record's key, which is bound when the change is run.
    const QString row = QStringLiteral("UPDATE \"routed_numbers\" SET \"%1\" = %2 WHERE \"RoutedNumbersEntryID\" = ?");
    // The same for a time slice: it changes the one with the lowest key and leaves the other six
    // alone.
    const QString slice = QStringLiteral("UPDATE \"time_slices\" SET \"%1\" = %2 WHERE \"EntryID\" = "
                                         "(SELECT MIN(\"EntryID\") FROM \"time_slices\" WHERE \"RoutedNumbersEntryID\" = ?)");
    // Twelve changes of the record's own columns and five of its slices: a new day, start or end,
    // one slice more, and one fewer. Whatever happens to the slices, the refusal names them as the
    // single field TimeSlices.
    const struct Case {
        const char* field;  // as the refusal names it
        QString change;     // another console's change of the record whose key is bound
    } cases[] = {
        {"Enabled", row.arg(QStringLiteral("Enabled"), QStringLiteral("0"))},
        {"Description", row.arg(QStringLiteral("Description"), QStringLiteral("'their route'"))},
        {"GrantAccess", row.arg(QStringLiteral("GrantAccess"), QStringLiteral("0"))},
        {"NumberFilter", row.arg(QStringLiteral("NumberFilter"), QStringLiteral("'0777*'"))},
        {"Priority", row.arg(QStringLiteral("Priority"), QStringLiteral("321"))},
        {"NoFurtherRetries", row.arg(QStringLiteral("NoFurtherRetries"), QStringLiteral("1"))},
        {"Prefix", row.arg(QStringLiteral("Prefix"), QStringLiteral("'9'"))},
        {"Retries", row.arg(QStringLiteral("Retries"), QStringLiteral("3"))},
        {"SourceNumberRestriction", row.arg(QStringLiteral("SourceNumberRestriction"), QStringLiteral("'030*'"))},
        {"UserRestriction", row.arg(QStringLiteral("UserRestriction")).arg(anna)},
        {"GroupRestriction", row.arg(QStringLiteral("GroupRestriction")).arg(sales)},
        {"LocationRestriction", row.arg(QStringLiteral("LocationRestriction")).arg(berlin)},
        {"TimeSlices", slice.arg(QStringLiteral("DayOfWeek"), QStringLiteral("\"DayOfWeek\" + 1"))},
        {"TimeSlices", slice.arg(QStringLiteral("StartMinOfDay"), QStringLiteral("60"))},
        {"TimeSlices", slice.arg(QStringLiteral("EndMinOfDay"), QStringLiteral("1380"))},
        {"TimeSlices", QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", "
                                      "\"EndMinOfDay\") VALUES (?, 1, 480, 1020)")},
        {"TimeSlices", QStringLiteral("DELETE FROM \"time_slices\" WHERE \"EntryID\" = "
                                      "(SELECT MAX(\"EntryID\") FROM \"time_slices\" WHERE \"RoutedNumbersEntryID\" = ?)")},
    };
    // The three ways to remove a record. Each is run with every change, which makes 51 rounds.
    enum Path { Table, Sheet, Move };
    // Gives each round its own filter, from "101*" to "151*". The refused removals leave their
    // records in the group, so an equal filter would be refused when the next record is added.
    int filter = 100;
    for (const Path path : {Table, Sheet, Move})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(path) + " " + c.field + ": " + c.change.toStdString());
            RoutingRecord added = Record(isdn, CString(QString::number(++filter) + u'*').GetString());
            ASSERT_TRUE(access.AddRoutingRecord(&added, isdn)) << access.GetLastErrorText().q().toStdString();
            const int id = added.RoutedNumbersEntryID;
            // All three reads are made before the foreign change, whichever of them the round
            // uses, so that each path holds an outdated state.
            RoutingTableRow listed;
            ASSERT_TRUE(access.GetRoutingTableRecord(id, &listed));
            TrunkGroupRecord sheet;
            ASSERT_TRUE(access.GetTrunkGroupData(isdn, &sheet));
            RoutingRecord read;
            ASSERT_TRUE(access.GetRoutingRecord(id, isdn, &read));

            // Condenses the stored state into "records|slices|sum". The sum weighs day, start and
            // end differently, so that each edit shows: an untouched week gives "1|7|2110080", and
            // a start moved to 60 adds 600.
            const auto stored = [&] {
                return store.Scalar(QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?) || '|' || COUNT(*) || '|' || "
                    "SUM(\"DayOfWeek\" * 100000 + \"StartMinOfDay\" * 10 + \"EndMinOfDay\") FROM \"time_slices\" WHERE \"RoutedNumbersEntryID\" = ?"),
                    {id, id}).toString().toStdString();
            };
            store.Scalar(c.change, {id});
            // Taken after the foreign change and before the removal, because the refused removal
            // must leave the record as the other console made it.
            const std::string changed = stored();
            BOOL removed = FALSE;
            if (path == Table) {
                removed = access.DeleteRoutedNumber(listed);
            } else if (path == Sheet) {
                // The group holds the records of the earlier rounds too, so just the one with this
                // key is marked as deleted.
                for (RoutingRecord& r : sheet.RoutedNumbers)
                    if (r.RoutedNumbersEntryID == id)
                        r.Deleted = TRUE;
                removed = access.UpdateTrunkGroup(isdn, &sheet);
            } else {
                read.PortBundleID = sip;
                removed = access.MoveRoutedNumber(&read, isdn);
            }
            EXPECT_FALSE(removed);
            // The message must name the changed field and the record's key. What follows "changed
            // by" is left open.
            EXPECT_TRUE(access.GetLastErrorText().q().contains(QStringLiteral("The field %1 of Routed Number: %2 was changed by ").arg(QLatin1String(c.field)).arg(id)))
                << access.GetLastErrorText().q().toStdString();
            EXPECT_EQ(stored(), changed);
            // A refused move must not leave its new copy in the target group either.
            EXPECT_EQ(Count(QStringLiteral("routed_numbers"), QStringLiteral("\"PortBundleID\" = %1").arg(sip)), 0);
        }
}

// A removal without the read it compares with is refused rather than run unchecked.
TEST_P(RoutingAccessTest, ARemovalWithoutItsReadIsRefused)
{
    const RoutingRecord added = Added(isdn, L"0049*");
    RoutingTableRow row;
    // The row is put together by hand from its keys, so it has no slices as read. The keys alone
    // would be enough to find the record, but not to compare it.
    row.RoutedNumbersEntryID = added.RoutedNumbersEntryID;
    row.PortBundleID = isdn;
    EXPECT_FALSE(access.DeleteRoutedNumber(row));
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 1);
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 7);
}

// On PostgreSQL under READ COMMITTED (each statement sees what committed before it), another
// console's edit of a time slice committed while a routing record is being removed is never lost:
// either the removal came first and the edit finds the record gone, or the removal is refused
// naming the slices and the edit stays. Raced round by round, the routing table's Delete and the
// trunk group's sheet taking turns.
TEST_P(RoutingAccessTest, ASliceEditRacingARemovalIsNeverLost)
{
    if (GetParam() != StoreFixture::PostgreSQL)
        GTEST_SKIP() << "SQLite writes one transaction at a time";
    // The race is meant for this isolation level; under a stricter one the store itself might
    // prevent the lost edit and the test would show nothing.
    ASSERT_EQ(store.Scalar(QStringLiteral("SHOW transaction_isolation")).toString(), QStringLiteral("read committed"));
    constexpr int kRounds = 80;
    // The record's key goes from this thread to the other, and the outcome comes back. The barrier
    // orders these accesses: the key is set before the first wait of a round, and the outcome is
    // read after the third.
    struct Round {
        int id = 0;
        bool edited = false;
    };
    std::vector<Round> rounds(kRounds);
    // Each side waits three times a round. A side that could not read must still arrive at every
    // wait, or the other would block for good; that is why failures are kept in flags.
    std::barrier sync(2);
    // The edit's head start follows the outcomes, so that both orders keep happening however fast
    // either side runs on this machine.
    std::atomic<int> editDelayUs{1500};
    QString workerError;
    // The ticket is taken on this thread, and the second access object is opened on the thread
    // that uses it, since a Qt database connection belongs to the thread that created it.
    CAccessCDS::WorkerTicket ticket = access.TicketForWorker();
    std::thread theirs([&] {
        std::unique_ptr<CAccessCDS> their = CAccessCDS::OpenForWorker(std::move(ticket), &workerError);
        // A fixed seed, different from the one on the other side, so that the two random parts of
        // the delays do not run in step.
        std::mt19937 random(7);
        for (Round& round : rounds) {
            sync.arrive_and_wait();  // the record is there
            RoutingRecord read;
            const bool readIt = their && their->GetRoutingRecord(round.id, isdn, &read);
            sync.arrive_and_wait();  // both have read it
            if (readIt) {
                std::this_thread::sleep_for(std::chrono::microseconds(editDelayUs.load() + random() % 1000));
                // All slices start at minute 0, so a start of 60 identifies this edit in the table
                // afterwards.
                read.TimeSlices.front().StartMinOfDay = 60;
                round.edited = their->ModifyRoutedNumber(&read) != FALSE;
            }
            sync.arrive_and_wait();  // both are done
        }
    });
    std::mt19937 random(11);
    int refused = 0;
    for (int r = 0; r < kRounds; ++r) {
        Round& round = rounds[static_cast<size_t>(r)];
        RoutingRecord added = Added(isdn, CString(QString::number(1000 + r) + u'*').GetString());
        round.id = added.RoutedNumbersEntryID;
        sync.arrive_and_wait();
        RoutingTableRow listed;
        TrunkGroupRecord sheet;
        // Odd rounds remove the record through the trunk group's sheet, even ones through the
        // routing table.
        const bool fromSheet = r % 2 == 1;
        const bool readIt = fromSheet ? access.GetTrunkGroupData(isdn, &sheet) : access.GetRoutingTableRecord(round.id, &listed);
        sync.arrive_and_wait();
        BOOL removed = FALSE;
        if (readIt) {
            // The removal starts 1500 to 2499 microseconds after both have read. The edit's delay
            // has the same random width but a base that moves.
            std::this_thread::sleep_for(std::chrono::microseconds(1500 + random() % 1000));
            if (fromSheet) {
                for (RoutingRecord& n : sheet.RoutedNumbers)
                    n.Deleted = n.RoutedNumbersEntryID == round.id ? TRUE : FALSE;
                removed = access.UpdateTrunkGroup(isdn, &sheet);
            } else {
                removed = access.DeleteRoutedNumber(listed);
            }
        }
        const QString refusal = access.GetLastErrorText().q();
        sync.arrive_and_wait();
        ASSERT_TRUE(readIt);
        SCOPED_TRACE("round " + std::to_string(r) + (fromSheet ? " (sheet)" : " (table)"));
        // Counts the traces of the edit in the table: one slice if it was stored, none if the
        // removal took the record.
        const int startsAt60 = Count(QStringLiteral("time_slices"),
                                     QStringLiteral("\"RoutedNumbersEntryID\" = %1 AND \"StartMinOfDay\" = 60").arg(round.id));
        if (round.edited) {
            // The edit committed: the removal must not have taken it with the record.
            EXPECT_FALSE(removed) << "the slice edit was lost";
            EXPECT_EQ(startsAt60, 1);
            EXPECT_TRUE(refusal.contains(QStringLiteral("The field TimeSlices of Routed Number: %1").arg(round.id))) << refusal.toStdString();
            ++refused;
        } else {
            // If the edit was not stored, the removal must have come first. Both failing would
            // mean that neither console got its change through.
            EXPECT_TRUE(removed) << refusal.toStdString();
        }
        // Steers towards the other outcome: after a stored edit the next one starts 300
        // microseconds later, otherwise 300 earlier, but not below 0. From 1500, a stored edit
        // leads to 1800.
        editDelayUs = round.edited ? editDelayUs + 300 : std::max(0, editDelayUs - 300);
        // Clears away a record that stayed because its removal was refused, so that the next sheet
        // is not filled with old ones.
        store.Scalar(QStringLiteral("DELETE FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {round.id});
    }
    // The other thread writes the error text, so it is read after the join.
    theirs.join();
    EXPECT_TRUE(workerError.isEmpty()) << workerError.toStdString();
    // Both orders happened: the race is real.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kRounds);
}

// The routing table is read in one snapshot: a change another console commits while the read goes
// on shows in none of its rows. The other console (a connection of the store's owner) has given the
// automatically routed site another master server, described a routing record anew and moved its
// slice to another day, and holds the trunk groups' table, so the read of the routing records waits
// for it after the automatic rows were read; it commits once the read waits (seen in the server's
// lock table, not timed).
TEST_P(RoutingAccessTest, TheTableIsReadInOneSnapshotWhileAnotherConsoleCommits)
{
    if (GetParam() != StoreFixture::PostgreSQL)
        GTEST_SKIP() << "SQLite writes one transaction at a time";
    // The site supplies the automatic row and the record below the regular one, so the table has
    // one row of each kind, and the other console changes both.
    const int site = store.AddConnectedSite(QStringLiteral("Hamburg"), false, 0);
    store.Scalar(QStringLiteral(R"(UPDATE "connected_sites" SET "MasterServer" = 'SRV1' WHERE "ConnectedQuadrelID" = ?)"), {site});
    RoutingRecord monday = Record(isdn, L"0*");
    monday.TimeSlices = {{0, 0, 1, 480, 1020}};
    ASSERT_TRUE(access.AddRoutingRecord(&monday, isdn)) << access.GetLastErrorText().q().toStdString();

    const QSqlDatabase own = store.RawSession()->Db();
    // The name is taken on this thread. Cloning by name is the form Qt offers for a connection
    // that belongs to another thread.
    const QString ownName = own.connectionName();
    // Tells this thread when the other one holds its lock and has made its changes. Without it the
    // read could start too early and would have nothing to wait for.
    std::promise<QString> holds;
    QString theirError;
    std::thread theirs([&] {
        const QString name = QStringLiteral("their-console");
        {
            // The inner block ends the connection object and its query before removeDatabase is
            // called, which must not happen while they are still in use.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(ownName, name);
            QString error;
            if (!db.open() || !db.transaction())
                error = db.lastError().text();
            QSqlQuery q(db);
            // The lock comes first, followed by the three changes, all in one open transaction.
            // After an error the remaining statements are skipped, so the first error is the one
            // reported.
            for (const QString& change : {QStringLiteral(R"(LOCK TABLE "port_bundles" IN ACCESS EXCLUSIVE MODE)"),
                                          QStringLiteral(R"(UPDATE "connected_sites" SET "MasterServer" = 'SRV2' WHERE "ConnectedQuadrelID" = %1)").arg(site),
                                          QStringLiteral(R"(UPDATE "routed_numbers" SET "Description" = 'second' WHERE "RoutedNumbersEntryID" = %1)")
                                              .arg(monday.RoutedNumbersEntryID),
                                          QStringLiteral(R"(UPDATE "time_slices" SET "DayOfWeek" = 2 WHERE "RoutedNumbersEntryID" = %1)")
                                              .arg(monday.RoutedNumbersEntryID)})
                if (error.isEmpty() && !q.exec(change))
                    error = q.lastError().text();
            q.finish();
            // Set on failure as well, because the main thread waits for this value and would
            // otherwise wait for good.
            holds.set_value(error);
            // Waits until the read is really blocked by this connection before the commit, so that
            // the commit falls into the middle of the read.
            if (error.isEmpty() && !PgTestDatabase::UntilAnotherWaitsFor(db))
                error = QStringLiteral("the read never came to wait for the other console");
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            theirError = error;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    const QString held = holds.get_future().get();
    std::vector<RoutingTableRow> rows;
    // The read is skipped if the other console could not set up its changes, since there would
    // then be nothing to test.
    const bool read = held.isEmpty() && access.GetRoutingTable(&rows);
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable ends the program.
    theirs.join();
    ASSERT_EQ(held.toStdString(), "");
    EXPECT_EQ(theirError.toStdString(), "");
    ASSERT_TRUE(read) << access.GetLastErrorText().q().toStdString();
    // Every row as the store was when the read began.
    ASSERT_EQ(rows.size(), 2u);
    // "first" is the description that Record() gives, so this row shows nothing of the change
    // committed while the read was waiting.
    EXPECT_EQ(rows[0].Description.q().toStdString(), "first");
    EXPECT_EQ(Days(rows[0].TimeSlices), std::vector<int>{1});
    ASSERT_TRUE(rows[0].TimeSlicesAsRead.has_value());
    // The slices held for a later comparison must come from the same snapshot as the days shown.
    // Otherwise a removal would compare with a state that the user has not seen.
    EXPECT_EQ(Days(*rows[0].TimeSlicesAsRead), std::vector<int>{1});
    EXPECT_EQ(rows[1].NumberFilter.q().toStdString(), "* (SRV1)");
    // The next read sees the other console's change in every row.
    ASSERT_TRUE(access.GetRoutingTable(&rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Description.q().toStdString(), "second");
    EXPECT_EQ(Days(rows[0].TimeSlices), std::vector<int>{2});
    EXPECT_EQ(rows[1].NumberFilter.q().toStdString(), "* (SRV2)");
}
