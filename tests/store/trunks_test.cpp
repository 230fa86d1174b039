// Trunk groups and trunks in the access layer: records to and from the store, the defaults and
// presets of new groups, the edit states of a group's lists, secrets that are never handed back,
// the ranges of a trunk with the public numbers they cover, and deletes that are whole or nothing.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "savewatch.h"
#include "storefixture.h"

#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace ZConfigStore;

namespace {

// The store is created and connected to under this name. The link check at the end of the tests
// enters it again, as the address of the server itself.
constexpr const char* kServer = "pbx1";

// Runs every TEST_P once for each backend, each time on a store of its own with an administrator
// who holds all the roles the fixture gives. Tests change the store in two ways: through access,
// as the console does, and through store, which goes past the access layer. Comparing the two
// shows what a save really wrote.
class TrunkAccessTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // PostgresUrl is also empty when only the superuser's URL is missing, so that case is
        // skipped here as well.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // Swallows the trace messages. The sink is static and would outlast the test, so TearDown
        // takes it away again.
        CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
    }
    void TearDown() override
    {
        CMZExternalTraceSource::SetSink(nullptr);
        // A test's handler refers to that test's local variables and must not be called once they
        // are gone.
        CAccessMessageBox::SetQuestionHandler(nullptr);
    }
    // Kept out of SetUp because some tests change rights or sites before they connect. An ASSERT
    // leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
    // well. Success is 0 for Connect but 1 for ReadProviderProfiles.
    void Connect()
    {
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        ASSERT_EQ(access.ReadProviderProfiles(), 1);
    }

    // No row and a null both read as 0.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    // Table and condition are pasted into the statement, so the condition is written as SQL with
    // its quotes.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    QString Text(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toString(); }

    // The defaults are filled in first and then overwritten with the arguments, so a test sees
    // what the console would send for a new group. AddTrunkGroup puts the new key on the record. A
    // failure is noted with EXPECT, as ASSERT cannot be used in a function that returns a value.
    int AddGroup(int kind, const wchar_t* name, const wchar_t* provider = L"")
    {
        TrunkGroupRecord r;
        access.InitTrunkGroupRecord(&r);
        r.Name = name;
        r.PortBundleType = kind;
        r.ProviderID = provider;
        EXPECT_TRUE(access.AddTrunkGroup(&r)) << access.GetLastErrorText().q().toStdString();
        return r.PortBundleID;
    }
    // Like AddGroup: the key comes back on the record, and the ranges are stored together with the
    // trunk.
    int AddTrunk(int group, const wchar_t* name, std::vector<NumberRangeRecord> ranges = {})
    {
        TrunkRecord t;
        t.PortBundleID = group;
        t.Name = name;
        t.NumberRanges = std::move(ranges);
        EXPECT_TRUE(access.AddPort(&t)) << access.GetLastErrorText().q().toStdString();
        return t.PortID;
    }
    // A negative id marks a range that is not stored yet. The parts join to the numbers covered:
    // head 1234 with tails 100 to 199 stands for +49301234100 to +49301234199, so it covers
    // +49301234120.
    static NumberRangeRecord Range(int id, const wchar_t* head, const wchar_t* start, const wchar_t* end, BOOL deleted = FALSE)
    {
        NumberRangeRecord r;
        r.ID = id;
        r.CountryCode = L"49";
        r.AreaCode = L"30";
        r.HeadNumber = head;
        r.TailNumberStart = start;
        r.TailNumberEnd = end;
        r.Deleted = deleted;
        return r;
    }
    // A user's internal number with one public number; the internal number's key.
    int AddMapping(const QString& internal, const QString& publicNumber)
    {
        // Rows are made from the bottom up, user, internal number, public number, since each needs
        // the key of the one before. Internal number 120 belongs to user "u120".
        const int user = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {QStringLiteral("u") + internal});
        const int number = Id(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES (?, ?) RETURNING \"InternalNumberID\""),
                              {internal, user});
        store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"InternalNumberID\", \"Number\") VALUES (?, ?) RETURNING 1"),
                     {number, publicNumber});
        return number;
    }

    // Declared before access, so that it is destroyed after it and the store outlives the
    // connection.
    StoreFixture store;
    CAccessCDS access;
};

// GoogleTest puts this into the test's name, which may hold only letters, digits and underscores.
std::string Name(const testing::TestParamInfo<StoreFixture::Backend>& info)
{
    return StoreFixture::BackendName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Backends, TrunkAccessTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL), Name);

// Needs no store. Emptying the lists of a copy must leave the first record's lists alone, or an
// edit cancelled in the console would show up in the record it was copied from.
TEST(TrunkRecords, CopiesOwnTheirLists)
{
    TrunkGroupRecord a;
    a.RoutedNumbers.resize(2);
    a.LineOutNumberReplacements.resize(1);
    TrunkGroupRecord b = a;
    b.RoutedNumbers.pop_back();
    b.LineOutNumberReplacements.clear();
    EXPECT_EQ(a.RoutedNumbers.size(), 2u);
    EXPECT_EQ(a.LineOutNumberReplacements.size(), 1u);
    TrunkRecord t;
    t.NumberRanges.resize(1);
    t.PublishedItemIDs = {1};
    TrunkRecord u = t;
    u.NumberRanges.clear();
    u.PublishedItemIDs.clear();
    EXPECT_EQ(t.NumberRanges.size(), 1u);
    EXPECT_EQ(t.PublishedItemIDs.size(), 1u);
}

TEST_P(TrunkAccessTest, NewGroupsTakeTheirDefaultsAndProviderPresets)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    TrunkGroupRecord r;
    // Set before the defaults are filled in, to show that they replace it with -1 rather than
    // leave it.
    r.LocationID = 5;
    access.InitTrunkGroupRecord(&r);
    EXPECT_EQ(r.PortBundleType, 2);
    EXPECT_EQ(r.SIPSTUNServerPort, 3478);
    EXPECT_EQ(r.SIPProxyPort, 5060);
    EXPECT_EQ(r.SIPRegistrarInterval, 120);
    EXPECT_EQ(r.DTMFMode, 1);
    EXPECT_EQ(r.LocationID, -1) << "no default location";

    // "Custom" in any case takes the custom defaults; an unknown provider keeps the store's.
    struct Case {
        const wchar_t* provider;
        const char* calledConversion;
    };
    // The names differ in case from one another on purpose: "cUSTOM" must still end up with E164.
    // COALESCE makes a null and an empty conversion count alike for the unknown provider.
    for (const Case c : {Case{L"cUSTOM", "E164"}, Case{L"genericSipTrunk", "Extension"}, Case{L"nobody", ""}}) {
        SCOPED_TRACE(QString::fromWCharArray(c.provider).toStdString());
        const int id = AddGroup(4, c.provider, c.provider);
        EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE(\"InBoundCalledNumberConversion\", '') FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {id}),
                  QString::fromLatin1(c.calledConversion));
    }
}

// Fills in every SIP setting for each kind and looks at which ones reach the row. The proxy is
// stored for kind 4 alone, the realm for 4 and 8. The interval is left out only for kind 4 without
// registration; kind 32 keeps it although it does not register.
TEST_P(TrunkAccessTest, SipSettingsAreWrittenByKind)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        int kind;
        bool registration;
        bool proxyStored, realmStored, intervalStored;
    };
    for (const Case c : {Case{2, true, false, false, true}, Case{4, true, true, true, true}, Case{4, false, true, true, false},
                         Case{8, true, false, true, true}, Case{32, false, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.registration ? " registering" : ""));
        TrunkGroupRecord r;
        access.InitTrunkGroupRecord(&r);
        // Kind and registration together make the names differ, for example G41 and G40 for the
        // two cases of kind 4.
        r.Name = CString(QStringLiteral("G%1%2").arg(c.kind).arg(c.registration));
        r.PortBundleType = c.kind;
        r.SIPProxyName = L"proxy.example.net";
        r.SIPRealm = L"example.net";
        r.SIPRegistrarEnable = c.registration;
        r.SIPRegistrarInterval = 300;
        r.SIPSTUNEnable = FALSE;
        ASSERT_TRUE(access.AddTrunkGroup(&r));
        const QString where = QStringLiteral("\"PortBundleID\" = %1").arg(r.PortBundleID);
        // The condition holds the group's key, so the count is 0 or 1 and can be compared with the
        // flag.
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), where + QStringLiteral(" AND \"SIPProxyName\" IS NOT NULL")), c.proxyStored);
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), where + QStringLiteral(" AND \"SIPRealm\" IS NOT NULL")), c.realmStored);
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), where + QStringLiteral(" AND \"SIPRegistrarInterval\" = 300")), c.intervalStored);
        // The defaults had put a STUN port on the record; with STUN off it must be stored as null.
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), where + QStringLiteral(" AND \"SIPSTUNServerPort\" IS NULL")), 1);
    }
}

TEST_P(TrunkAccessTest, ListsFollowTheirEditStatesAndSlicesComeOnlyWithANewGroup)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    TrunkGroupRecord r;
    access.InitTrunkGroupRecord(&r);
    r.Name = L"ISDN";
    RoutingRecord number;
    InitRoutingRecord(&number);
    // Emptied so that the seven slices counted below can only come from the access layer.
    number.TimeSlices.clear();
    number.RoutedNumbersEntryID = -1;
    number.NumberFilter = L"0*";
    r.RoutedNumbers = {number};
    ASSERT_TRUE(access.AddTrunkGroup(&r));
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 7) << "a new group's routed number applies all week";

    TrunkGroupRecord read;
    ASSERT_TRUE(access.GetTrunkGroupData(r.PortBundleID, &read));
    // Three edit states in one list: id -1 is new and stored, -2 was added and removed again
    // before the save, and 0 marks an entry that is not to be saved. One row is left of the three.
    read.LineOutNumberReplacements = {{-1, 1, 2, L"0049", L"0", FALSE}, {-2, 0, 0, L"gone", L"", TRUE}, {0, 0, 0, L"none", L"", FALSE}};
    number.RoutedNumbersEntryID = -2;
    number.NumberFilter = L"1*";
    // Goes in beside the number read from the store, so the save has to add one and keep one.
    read.RoutedNumbers.push_back(number);
    ASSERT_TRUE(access.UpdateTrunkGroup(r.PortBundleID, &read)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("line_out_number_replacements")), 1);
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 2);
    EXPECT_EQ(Count(QStringLiteral("time_slices")), 7) << "an update adds no slices";
    // The added routed number is on the record under its key: the same record saved again adds
    // nothing, and it goes on from what it stored.
    ASSERT_EQ(read.RoutedNumbers.size(), 2u);
    // The query looks for '1' although "1*" was entered: the filter is expected in the store
    // without its trailing star.
    EXPECT_EQ(read.RoutedNumbers[1].RoutedNumbersEntryID,
              Id(QStringLiteral("SELECT \"RoutedNumbersEntryID\" FROM \"routed_numbers\" WHERE \"NumberFilter\" = '1'")));
    EXPECT_FALSE(read.RoutedNumbers[1].AsRead.isEmpty());
    // If the key were not on the record, the entry would still carry -2 and this save would store
    // it a second time.
    ASSERT_TRUE(access.UpdateTrunkGroup(r.PortBundleID, &read)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 2);
    // A removed one leaves the record with the save that removed it.
    read.RoutedNumbers[1].Deleted = TRUE;
    ASSERT_TRUE(access.UpdateTrunkGroup(r.PortBundleID, &read)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(read.RoutedNumbers.size(), 1u);
    // The removed number must not be sent again: a second delete of the same row would find
    // nothing.
    ASSERT_TRUE(access.UpdateTrunkGroup(r.PortBundleID, &read)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 1);

    ASSERT_TRUE(access.GetTrunkGroupData(r.PortBundleID, &read));
    ASSERT_EQ(read.LineOutNumberReplacements.size(), 1u);
    EXPECT_GT(read.LineOutNumberReplacements[0].ID, 0);
    // This entry now has a positive id, so the save changes the stored row instead of adding one.
    // There is just one row, which is why the query below needs no condition.
    read.LineOutNumberReplacements[0].Replacement = L"00";
    read.RoutedNumbers[0].Deleted = TRUE;
    ASSERT_TRUE(access.UpdateTrunkGroup(r.PortBundleID, &read));
    EXPECT_EQ(Text(QStringLiteral("SELECT \"Replacement\" FROM \"line_out_number_replacements\"")), QStringLiteral("00"));
    EXPECT_EQ(Count(QStringLiteral("routed_numbers")), 0);
}

// A SIP provider group whose SIP columns are null (read as their defaults) and whose STUN port and
// registrar interval hold 0 while both are off: a save without an edit writes nothing, one edit
// only its column.
TEST_P(TrunkAccessTest, ASaveWritesOnlyTheEditedFieldOfARowWithNullsAndOddValues)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Inserted with plain SQL, because a group added through the access layer would have its
    // defaults written and no nulls left to test.
    const int id = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"SIPSTUNEnable\", \"SIPSTUNServerPort\", "
                                     "\"SIPRegistrarEnable\", \"SIPRegistrarInterval\") VALUES ('SIP', 4, 0, 0, 0, 0) RETURNING \"PortBundleID\""));
    struct Case {
        const char* name;
        std::function<void(TrunkGroupRecord&)> edit;
        QStringList columns;
    };
    const Case cases[] = {
        {"no edit", [](TrunkGroupRecord&) {}, {}},
        {"description", [](TrunkGroupRecord& r) { r.Description = L"to the provider"; }, {QStringLiteral("port_bundles.Description")}},
        {"proxy port", [](TrunkGroupRecord& r) { r.SIPProxyPort = 5070; }, {QStringLiteral("port_bundles.SIPProxyPort")}},
        {"realm", [](TrunkGroupRecord& r) { r.SIPRealm = L"example.net"; }, {QStringLiteral("port_bundles.SIPRealm")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrunkGroupRecord r;
        ASSERT_TRUE(access.GetTrunkGroupData(id, &r));
        // Set up after the read and before the save, so that a change it reports comes from the
        // save.
        SaveWatch watch(store, {{QStringLiteral("port_bundles"), QStringLiteral(R"(SELECT * FROM "port_bundles" WHERE "PortBundleID" = ?)")}}, {id});
        c.edit(r);
        ASSERT_TRUE(access.UpdateTrunkGroup(id, &r)) << access.GetLastErrorText().q().toStdString();
        // The defaults shown for null columns, such as port 5060, must not be written back just
        // because the record holds them.
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
        // Puts the three edited columns back to null, so that every case starts from the same row.
        store.Scalar(QStringLiteral(R"(UPDATE "port_bundles" SET "Description" = NULL, "SIPProxyPort" = NULL, "SIPRealm" = NULL WHERE "PortBundleID" = ? RETURNING 1)"),
                     {id});
    }
}

TEST_P(TrunkAccessTest, NullSettingsReadAsTheirDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The conversion is in lower case on purpose; the trunk's extension flag below must not take
    // it for "Extension".
    const int id = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"InBoundCalledNumberConversion\") "
                                     "VALUES ('SIP', 4, 'extension') RETURNING \"PortBundleID\""));
    TrunkGroupRecord r;
    // Three entries that do not belong to the group: the read has to replace the list, not add to
    // it.
    r.RoutedNumbers.resize(3);
    ASSERT_TRUE(access.GetTrunkGroupData(id, &r));
    EXPECT_EQ(r.SIPSTUNServerPort, 3478);
    EXPECT_EQ(r.SIPProxyPort, 5060);
    EXPECT_EQ(r.SIPRegistrarPort, 5060);
    EXPECT_EQ(r.SIPRegistrarInterval, 120);
    EXPECT_TRUE(r.RoutedNumbers.empty());
    EXPECT_EQ(r.LocationID, -1);

    const int port = Id(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\") VALUES (?, 'T') RETURNING \"PortID\""), {id});
    TrunkRecord t;
    t.PublishedItemIDs = {9};
    ASSERT_TRUE(access.GetTrunkData(port, id, &t));
    EXPECT_EQ(t.CAPIController, -1);
    EXPECT_EQ(t.LinkType, -1);
    EXPECT_EQ(t.SIPAuthMode, 2) << "no mode stored is the server's setting, as the account page shows it";
    EXPECT_FALSE(t.IsExtension) << "only \"Extension\" in exactly this case";
    EXPECT_TRUE(t.PublishedItemIDs.empty()) << "the set is replaced";
    // No condition is needed, as this store has a single group. The same trunk is then read again
    // with the exact spelling.
    store.Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"InBoundCalledNumberConversion\" = 'Extension' RETURNING 1"));
    ASSERT_TRUE(access.GetTrunkData(port, id, &t));
    EXPECT_TRUE(t.IsExtension);
    EXPECT_FALSE(access.GetTrunkGroupData(id + 100, &r)) << "a group that is gone";
}

TEST_P(TrunkAccessTest, RealmsPublishedItemsAndSecrets)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int group = AddGroup(4, L"SIP");
    struct RealmCase {
        const wchar_t* entered;
        const char* stored;
    };
    // Spaces are trimmed and an at sign is put in front if there is none, so " x" and " @x " are
    // both stored as "@x". A realm of blanks stays empty and gets no at sign.
    const RealmCase realms[] = {{L" x", "@x"}, {L" @x ", "@x"}, {L"   ", ""}};
    std::vector<NumberRangeRecord> ranges;
    for (const RealmCase& c : realms) {
        NumberRangeRecord r;
        // All three ranges carry -1: the id only says that a range is new and need not differ from
        // the others.
        r.ID = -1;
        r.NumberType = NUMBER_RANGE_SIP;
        r.HeadNumber = CString(QString::fromWCharArray(c.entered).trimmed());
        r.Realm = c.entered;
        ranges.push_back(r);
    }
    TrunkRecord t;
    t.PortBundleID = group;
    t.Name = L"T";
    t.NumberRanges = ranges;
    t.SIPUserID = L"alice";
    t.SIPPassword = L"first-secret";
    t.StaticPresharedKey = L"psk-secret";
    t.PublishedItemIDs = {5, 7};
    ASSERT_TRUE(access.AddPort(&t)) << access.GetLastErrorText().q().toStdString();
    for (const RealmCase& c : realms) {
        // Counts how many cases end in the same stored text, as their rows cannot be told apart by
        // realm: two rows are expected for "@x" and one for the empty realm.
        const int same = static_cast<int>(std::count_if(std::begin(realms), std::end(realms),
                                                         [&](const RealmCase& o) { return std::strcmp(o.stored, c.stored) == 0; }));
        EXPECT_EQ(Count(QStringLiteral("port_number_ranges"), QStringLiteral("COALESCE(\"Realm\", '') = '%1'").arg(QLatin1String(c.stored))),
                  same) << c.stored;
    }
    EXPECT_EQ(Count(QStringLiteral("published_items"), QStringLiteral("\"PortID\" = %1").arg(t.PortID)), 2);

    TrunkRecord read;
    ASSERT_TRUE(access.GetTrunkData(t.PortID, group, &read));
    EXPECT_TRUE(read.SIPPassword.IsEmpty()) << "secrets are never handed back";
    EXPECT_TRUE(read.StaticPresharedKey.IsEmpty());
    EXPECT_TRUE(read.SIPPasswordSet);
    EXPECT_TRUE(read.StaticPresharedKeySet);
    // The stored text is compared as it stands after the next save. Equal text shows that the
    // password was neither cleared nor sealed anew.
    const QString sealed = Text(QStringLiteral("SELECT \"SIPPassword\" FROM \"ports\""));

    // Saving without a typed password keeps both secrets; published items {3, 5} over {5, 7}.
    read.Name = L"renamed";
    read.PublishedItemIDs = {3, 5};
    ASSERT_TRUE(access.UpdatePort(&read));
    // The record holds only what this save added: 5 was there already and 7 was removed, which
    // leaves 3. The store itself has 3 and 5, as the second read shows.
    EXPECT_EQ(read.PublishedItemIDs, std::set<int>{3});
    EXPECT_EQ(Text(QStringLiteral("SELECT \"SIPPassword\" FROM \"ports\"")), sealed);
    EXPECT_EQ(Count(QStringLiteral("ports"), QStringLiteral("\"StaticPresharedKey\" IS NOT NULL")), 1);
    TrunkRecord again;
    ASSERT_TRUE(access.GetTrunkData(t.PortID, group, &again));
    EXPECT_EQ(again.PublishedItemIDs, (std::set<int>{3, 5}));
    EXPECT_EQ(again.Name, CString(L"renamed"));
    EXPECT_EQ(again.NumberRanges[1].Realm, CString(L"x")) << "shown without the at sign";
}

// An account stored as null (an older trunk's) takes what is typed on the page; a field left as
// shown is not written, so another connection's change of it stays.
TEST_P(TrunkAccessTest, ATypedSIPAccountIsStoredOverANullOne)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Each row names the member to type into, its column, and the neighbouring column that must
    // stay null. For a link only the user name is tried.
    const struct {
        int kind;
        CString TrunkRecord::*typed;
        const char* column;
        const char* other;
    } cases[] = {
        {TRUNK_KIND_SIP_PROVIDER, &TrunkRecord::SIPUserName, "SIPUserName", "SIPUserID"},
        {TRUNK_KIND_SIP_PROVIDER, &TrunkRecord::SIPUserID, "SIPUserID", "SIPUserName"},
        {TRUNK_KIND_SIP_GATEWAY, &TrunkRecord::SIPUserName, "SIPUserName", "SIPUserID"},
        {TRUNK_KIND_SIP_GATEWAY, &TrunkRecord::SIPUserID, "SIPUserID", "SIPUserName"},
        {TRUNK_KIND_LINK, &TrunkRecord::SIPUserName, "SIPUserName", "SIPUserID"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind).arg(QLatin1String(c.column)).toStdString());
        const int group = AddGroup(c.kind, CString(QStringLiteral("G%1").arg(++n)).GetString());
        const int port = AddTrunk(group, L"T");
        // AddTrunk may have stored empty texts here, so the columns are set to null directly to
        // resemble an older trunk.
        store.Scalar(QStringLiteral("UPDATE \"ports\" SET \"SIPUserID\" = NULL, \"SIPUserName\" = NULL WHERE \"PortID\" = ? RETURNING 1"), {port});
        TrunkRecord t;
        ASSERT_TRUE(access.GetTrunkData(port, group, &t));
        t.*c.typed = L"typed";
        ASSERT_TRUE(access.UpdatePort(&t)) << access.GetLastErrorText().q().toStdString();
        // Used for the typed column as well as the other one; the trunk's key is bound each time.
        const QString column = QStringLiteral("SELECT \"%1\" FROM \"ports\" WHERE \"PortID\" = ?");
        EXPECT_EQ(store.Scalar(column.arg(QLatin1String(c.column)), {port}).toString(), QStringLiteral("typed"));
        EXPECT_TRUE(store.Scalar(column.arg(QLatin1String(c.other)), {port}).isNull()) << "left as shown";

        // Another connection changes the account; a save of the name only keeps that.
        store.Scalar(QStringLiteral("UPDATE \"ports\" SET \"%1\" = 'theirs' WHERE \"PortID\" = ? RETURNING 1").arg(QLatin1String(c.column)), {port});
        // The record still says "typed" while the store says "theirs". Only fields that differ
        // from what the record last read or saved may be written, so the name goes out and the
        // account does not.
        t.Name = L"renamed";
        ASSERT_TRUE(access.UpdatePort(&t)) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(store.Scalar(column.arg(QLatin1String(c.column)), {port}).toString(), QStringLiteral("theirs"));
    }
}

TEST_P(TrunkAccessTest, AbandonedPublicNumbersAreDeletedOnlyWhenConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int group = AddGroup(2, L"ISDN");
    // Trunk A covers 1234-100 to 199 and B 150 to 159. Number 120 is therefore covered by A alone
    // and 155 by both, so removing A's range abandons 120 but not 155.
    const int a = AddTrunk(group, L"A", {Range(-1, L"1234", L"100", L"199")});
    AddTrunk(group, L"B", {Range(-1, L"1234", L"150", L"159")});
    const int anna = AddMapping(QStringLiteral("120"), QStringLiteral("+49301234120"));
    AddMapping(QStringLiteral("155"), QStringLiteral("+49301234155"));
    TrunkRecord t;
    ASSERT_TRUE(access.GetTrunkData(a, group, &t));
    ASSERT_EQ(t.NumberRanges.size(), 1u);
    // One save with three states: the stored range is removed, 1235 is new, and 1236 was added and
    // removed again before it was ever stored.
    t.NumberRanges[0].Deleted = TRUE;
    t.NumberRanges.push_back(Range(-1, L"1235", L"0", L"9"));
    t.NumberRanges.push_back(Range(-2, L"1236", L"0", L"9", TRUE));

    int asked = 0;
    // No comes first, because it must leave the store as it was for the same list to be saved
    // again with Yes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        CAccessMessageBox::SetQuestionHandler([&](const CString&, const CString&) {
            ++asked;
            return yes;
        });
        std::list<int> changed;
        // A No makes the whole save fail, including the new range that has nothing to do with the
        // question.
        EXPECT_EQ(access.SaveTrunkNumberRanges(group, a, t.NumberRanges, &changed), yes ? TRUE : FALSE);
        // The counter runs on across both rounds: 1 after No, 2 after Yes.
        EXPECT_EQ(asked, yes ? 2 : 1) << "asked once per save";
        EXPECT_EQ(Count(QStringLiteral("public_numbers")), yes ? 1 : 2);
        // The total is 2 either way: after Yes, A's new range has taken the place of its old one
        // beside B's. The next line is the one that tells the two answers apart.
        EXPECT_EQ(Count(QStringLiteral("port_number_ranges")), yes ? 2 : 2);
        EXPECT_EQ(Count(QStringLiteral("port_number_ranges"), QStringLiteral("\"HeadNumber\" = '1235'")), yes ? 1 : 0);
        EXPECT_EQ(Count(QStringLiteral("port_number_ranges"), QStringLiteral("\"HeadNumber\" = '1236'")), 0) << "deleted new ranges are skipped";
        // Holds the internal numbers that lost a public number, by key; after a No it stays empty.
        EXPECT_EQ(changed, yes ? std::list<int>{anna} : std::list<int>{});
        std::set<int> owners;
        // Goes from the internal numbers to their users: one number, 120, gives one owner.
        access.GetOwnersOfInternalNumbers(&owners, &changed);
        EXPECT_EQ(owners.size(), yes ? 1u : 0u);
    }
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+49301234155'")), 1) << "B still covers it";

    // Nothing to do: no question, no store call.
    asked = 0;
    // An empty list counts as a success, and the list of changed numbers may be null here.
    EXPECT_TRUE(access.SaveTrunkNumberRanges(group, a, {}, nullptr));
    EXPECT_EQ(asked, 0);
}

TEST_P(TrunkAccessTest, DeletesAreWholeOrNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int group = AddGroup(2, L"ISDN");
    const int a = AddTrunk(group, L"A", {Range(-1, L"1234", L"100", L"199")});
    AddMapping(QStringLiteral("120"), QStringLiteral("+49301234120"));
    BOOL has = FALSE;
    ASSERT_TRUE(access.PortHasDependentPublicNumbers(a, &has));
    EXPECT_TRUE(has);

    // A group with trunks is refused by the store.
    EXPECT_FALSE(access.DeleteTrunkGroup(group, RecordReads::TrunkGroup(access, group).get()));
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    EXPECT_EQ(Count(QStringLiteral("ports")), 1);

    // The trunk is not where the console saw it: the public numbers already deleted come back.
    const int other = AddGroup(2, L"Other");
    const auto trunkRead = RecordReads::Trunk(access, a, group);
    // The other group exists but does not hold the trunk. The count of 1 after it shows that the
    // delete was rolled back as a whole, not just that the trunk stayed.
    EXPECT_FALSE(access.DeletePort(a, other, trunkRead.get()));
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 1);
    // The same with a group that does not exist.
    EXPECT_FALSE(access.DeletePort(a, group + 100, trunkRead.get()));
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 1);

    // The record read before the two refused deletes is still good, since neither of them changed
    // the trunk.
    ASSERT_TRUE(access.DeletePort(a, group, trunkRead.get())) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 0);
    EXPECT_EQ(Count(QStringLiteral("ports")), 0);
    EXPECT_TRUE(access.DeleteTrunkGroup(group, RecordReads::TrunkGroup(access, group).get()));
    EXPECT_TRUE(access.DeleteTrunkGroup(other, RecordReads::TrunkGroup(access, other).get()));
    // Key 0 is no trunk and must be refused.
    EXPECT_FALSE(access.DeletePort(0, group, trunkRead.get()));
}

// The same overlap as in the test of the ranges, now with the whole trunk deleted: 120 was covered
// by A alone and goes, 155 is still within B's 150 to 159 and stays.
TEST_P(TrunkAccessTest, DeletingATrunkKeepsNumbersAnotherTrunkCovers)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int group = AddGroup(2, L"ISDN");
    const int a = AddTrunk(group, L"A", {Range(-1, L"1234", L"100", L"199")});
    AddTrunk(group, L"B", {Range(-1, L"1234", L"150", L"159")});
    AddMapping(QStringLiteral("120"), QStringLiteral("+49301234120"));
    AddMapping(QStringLiteral("155"), QStringLiteral("+49301234155"));
    ASSERT_TRUE(access.DeletePort(a, group, RecordReads::Trunk(access, a, group).get())) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+49301234120'")), 0);
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("\"Number\" = '+49301234155'")), 1) << "B still covers it";
}

TEST_P(TrunkAccessTest, DeletingPublicNumbersNeedsTheirOwnRight)
{
    // Taken away before Connect, so that the console starts without the right. The other roles
    // stay, which is why the group and the trunk can still be added.
    store.Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 6 RETURNING 1"));
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int group = AddGroup(2, L"ISDN");
    const int a = AddTrunk(group, L"A", {Range(-1, L"1234", L"100", L"199")});
    AddMapping(QStringLiteral("120"), QStringLiteral("+49301234120"));
    // The trunk could go but its public number may not, so the delete fails as a whole and both
    // rows are still there.
    EXPECT_FALSE(access.DeletePort(a, group, RecordReads::Trunk(access, a, group).get()));
    EXPECT_EQ(Count(QStringLiteral("ports")), 1);
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 1);
}

TEST_P(TrunkAccessTest, ViewsAndLinkChecks)
{
    store.AddConnectedSite(QStringLiteral("Hamburg"), false, 0);
    // The name the first link address at the end of this test is looked up by; it has to be in the
    // store for that case to give 1.
    store.Scalar(QStringLiteral("UPDATE \"connected_sites\" SET \"MasterServer\" = 'pbx-hh.example.net' WHERE \"Name\" = 'Hamburg' RETURNING 1"));
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int isdn = AddGroup(2, L"ISDN");
    const int link = AddGroup(16, L"Link");
    const int t1 = AddTrunk(isdn, L"S0 1");
    const int t2 = AddTrunk(link, L"To Hamburg");
    // Any stored log-on time makes the trunk count as logged in; the other trunk has none.
    store.Scalar(QStringLiteral("UPDATE \"ports\" SET \"LoginTime\" = 1 WHERE \"PortID\" = ? RETURNING 1"), {t1});
    ASSERT_EQ(access.LoadTrunkView(), 1);
    EXPECT_TRUE(access.IsTrunkLoggedIn(t1));
    EXPECT_FALSE(access.IsTrunkLoggedIn(t2));
    std::vector<int> ids;
    // The second argument picks a group, and -1 means no restriction, as in the call after it.
    ASSERT_TRUE(access.GetTrunkIDs(&ids, link, -1));
    EXPECT_EQ(ids, std::vector<int>{t2});
    ASSERT_TRUE(access.GetTrunkIDs(&ids, -1, -1));
    EXPECT_EQ(ids.size(), 2u);
    TrunkRecord row;
    ASSERT_TRUE(access.GetTrunkViewRecord(t2, &row));
    EXPECT_EQ(row.PortBundleType, 16);
    EXPECT_EQ(row.PortBundleName, CString(L"Link"));

    int count = 0;
    ASSERT_EQ(access.LoadTrunkGroupView(&count, -1), 1);
    EXPECT_EQ(count, 2);
    TrunkGroupRecord g;
    // With TRUE the number is a position in the loaded view, with FALSE it is the group's key.
    // Position 0 is ISDN, which sorts before Link.
    ASSERT_TRUE(access.GetTrunkGroupViewRecord(0, &g, TRUE));
    EXPECT_EQ(g.Name, CString(L"ISDN")) << "sorted by name";
    ASSERT_TRUE(access.GetTrunkGroupViewRecord(link, &g, FALSE));
    EXPECT_EQ(g.PortBundleType, 16);
    EXPECT_FALSE(access.GetTrunkGroupViewRecord(999, &g, FALSE));
    // A location's groups only.
    const int potsdam = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Potsdam') RETURNING \"LocationID\""));
    store.Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"LocationID\" = ?, \"InBoundCalledNumberConversion\" = 'Extension', "
                                "\"ProviderSettingsName\" = 'Generic' WHERE \"PortBundleID\" = ? RETURNING 1"),
                 {potsdam, link});
    // The view is loaded again for the location alone, so position 0 is now the link group
    // although ISDN sorts first among all groups.
    ASSERT_EQ(access.LoadTrunkGroupView(&count, potsdam), 1);
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(access.GetTrunkGroupViewRecord(0, &g, TRUE));
    EXPECT_EQ(g.PortBundleID, link);
    EXPECT_EQ(g.LocationName, CString(L"Potsdam"));
    CString country = L"x", area = L"x", provider;
    BOOL extension = FALSE;
    ASSERT_EQ(access.GetTrunkGroupNumberInfo(link, &country, &area, &extension, &provider), 1);
    EXPECT_TRUE(extension);
    EXPECT_EQ(provider, CString(L"Generic"));
    // The flag is still TRUE from the link group, so this call has to set it back rather than
    // leave it alone.
    ASSERT_EQ(access.GetTrunkGroupNumberInfo(isdn, &country, &area, &extension, &provider), 1);
    EXPECT_FALSE(extension);
    EXPECT_TRUE(country.IsEmpty()) << "a group without a location has no codes";

    struct Case {
        const wchar_t* address;
        int result, message;
    };
    // One address for each answer: a connected site's server, a text that is no host name, a
    // well-formed name no site has, and this server's own name. The message starts at -1, so even
    // the good case has to write its 0.
    for (const Case c : {Case{L"pbx-hh.example.net", 1, 0}, Case{L"bad host!", 2, 9215}, Case{L"pbx-xx.example.net", 3, 9217},
                         Case{L"pbx1", 4, 9219}}) {
        int message = -1;
        EXPECT_EQ(access.CheckLinkAddress(c.address, &message), c.result);
        EXPECT_EQ(message, c.message);
    }
}

} // namespace
