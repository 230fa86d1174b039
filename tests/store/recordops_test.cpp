// Record operations the store areas share: phonebook release, routing comparisons, file records,
// and on a real store the exact internal-number look-up, the public-number deletion with its
// message box, and the published items of a trunk.
#include "../fixtures/recordreads.h"
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cminternalnumberenum.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmpublisheditementry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace ZConfigStore;

// ---- phonebook ----

namespace {

// Builds a heap record the way the release expects it: Self holds the record's own address and
// each text comes from DuplicateString, so FreePhonebookRecord can free it. The caller owns the
// result and gives it back with FreePhonebookRecord(record, TRUE).
PhonebookRecord* NewPhonebookRecord()
{
    auto* record = new PhonebookRecord();
    record->Self = record;
    record->EntryID = 7;
    record->Name = CAccessCDS::DuplicateString(L"Pizza Roma");
    record->Description = CAccessCDS::DuplicateString(L"Lunch");
    record->Number = CAccessCDS::DuplicateString(L"0301234");
    return record;
}

} // namespace

// With FALSE only the three texts go and their pointers become null. The record itself stays
// allocated, which is why Self and EntryID can still be read afterwards, and it needs a later call
// with TRUE to be given back.
TEST(PhonebookRelease, WithoutDeleteLeavesTheRecordWithNullTexts)
{
    PhonebookRecord* record = NewPhonebookRecord();
    CAccessCDS::FreePhonebookRecord(record, FALSE);
    EXPECT_EQ(record->Name, nullptr);
    EXPECT_EQ(record->Description, nullptr);
    EXPECT_EQ(record->Number, nullptr);
    EXPECT_EQ(record->Self, record);
    EXPECT_EQ(record->EntryID, 7);
    // A second release of the emptied record frees nothing twice (sanitizers watch this).
    CAccessCDS::FreePhonebookRecord(record, TRUE);
    // A null record is accepted. There is nothing to compare here: the check is that the call
    // returns.
    CAccessCDS::FreePhonebookRecord(nullptr, TRUE);
}

// Self works as an ownership mark. When it points elsewhere, the release must do nothing even
// though deletion is asked for; otherwise the two text comparisons would read freed memory.
TEST(PhonebookRelease, ForeignSelfIsIgnored)
{
    PhonebookRecord* record = NewPhonebookRecord();
    PhonebookRecord other{};
    record->Self = &other;
    CAccessCDS::FreePhonebookRecord(record, TRUE);
    EXPECT_STREQ(record->Name, L"Pizza Roma");
    EXPECT_STREQ(record->Number, L"0301234");
    // With its own address back in Self the record is accepted again, so this second call really
    // frees it and the test leaks nothing.
    record->Self = record;
    CAccessCDS::FreePhonebookRecord(record, TRUE);
}

// ---- routing ----

namespace {

// The reference route for the comparison tests, with no time slices. The filter and the prefix
// both contain letters, so that the cases which change only upper and lower case have something to
// change. Each call returns a fresh record, so a case can't affect the next one.
RoutingRecord BaseRoute()
{
    RoutingRecord r;
    r.RoutedNumbersEntryID = 4;
    r.Enabled = TRUE;
    r.Description = L"To the carrier";
    r.GrantAccess = TRUE;
    r.NumberFilter = L"sip:*@Example.com";
    r.Priority = 3;
    r.NoFurtherRetries = FALSE;
    r.Prefix = L"0a";
    r.PortBundleID = 12;
    r.Retries = 2;
    return r;
}

// Copies a route into the table row type field by field, so one expectation serves for both types.
// A field that is newly compared must be copied here too; otherwise the row keeps its own initial
// value and the row checks no longer test what the case changed.
RoutingTableRow RowOf(const RoutingRecord& r)
{
    RoutingTableRow row;
    row.RoutedNumbersEntryID = r.RoutedNumbersEntryID;
    row.Enabled = r.Enabled;
    row.Description = r.Description;
    row.GrantAccess = r.GrantAccess;
    row.NumberFilter = r.NumberFilter;
    row.Priority = r.Priority;
    row.NoFurtherRetries = r.NoFurtherRetries;
    row.Prefix = r.Prefix;
    row.PortBundleID = r.PortBundleID;
    row.Retries = r.Retries;
    row.TimeSlices = r.TimeSlices;
    return row;
}

} // namespace

// Each case changes a copy of the base route and states whether it still counts as equal. Filter
// and prefix are compared without regard to case; access, priority, further retries, trunk group
// and retries must match exactly.
TEST(RoutingRecords, FieldsEqual)
{
    struct Case {
        const char* name;
        void (*change)(RoutingRecord&);
        BOOL equal;
    };
    const Case cases[] = {
        {"same", [](RoutingRecord&) {}, TRUE},
        {"filter in other case", [](RoutingRecord& r) { r.NumberFilter = L"SIP:*@example.COM"; }, TRUE},
        {"prefix in other case", [](RoutingRecord& r) { r.Prefix = L"0A"; }, TRUE},
        {"other description, key, state and slices", [](RoutingRecord& r) {
             // These four changes are made together because none of them may count: if the
             // comparison looked at even one, the result would turn FALSE. Time slices are left to
             // RoutingRecordTimeSlicesEqual.
             r.Description = L"Other";
             r.RoutedNumbersEntryID = 9;
             r.Enabled = FALSE;
             r.TimeSlices.push_back({1, 9, 2, 0, 60});
         }, TRUE},
        {"other filter", [](RoutingRecord& r) { r.NumberFilter = L"sip:*@example.org"; }, FALSE},
        {"other prefix", [](RoutingRecord& r) { r.Prefix = L"0"; }, FALSE},
        {"refused", [](RoutingRecord& r) { r.GrantAccess = FALSE; }, FALSE},
        {"other priority", [](RoutingRecord& r) { r.Priority = 4; }, FALSE},
        {"no further retries", [](RoutingRecord& r) { r.NoFurtherRetries = TRUE; }, FALSE},
        {"other trunk group", [](RoutingRecord& r) { r.PortBundleID = 13; }, FALSE},
        {"other retries", [](RoutingRecord& r) { r.Retries = 0; }, FALSE},
    };
    const RoutingRecord base = BaseRoute();
    for (const Case& c : cases) {
        RoutingRecord other = BaseRoute();
        c.change(other);
        const RoutingTableRow row = RowOf(other);
        EXPECT_EQ(RoutingRecordFieldsEqual(&base, &other), c.equal) << c.name;
        EXPECT_EQ(RoutingRecordFieldsEqual(&base, &row), c.equal) << c.name << " (table row)";
    }
    // The cast says which pointer type is meant, as a bare nullptr could stand for a record or a
    // table row. A missing record on either side is unequal, not an error.
    EXPECT_FALSE(RoutingRecordFieldsEqual(&base, static_cast<const RoutingRecord*>(nullptr)));
    EXPECT_FALSE(RoutingRecordFieldsEqual(nullptr, &base));
}

// Slices match by day, start and end minute, in whatever order they stand; the first two values of
// a slice are keys and don't count. Two routes without slices are reported as not equal, so a
// caller can't take TRUE for granted when both lists are empty.
TEST(RoutingRecords, TimeSlicesEqual)
{
    using Slices = std::list<TimeSliceRecord>;
    // The last two values are minutes of the day: 480 is 8 * 60, so 08:00, and 720 is 12:00.
    // monToNoonOne ends at 721, one minute later, which is enough to make it different.
    const TimeSliceRecord monMorning{11, 4, 1, 480, 720};
    const TimeSliceRecord tueMorning{12, 4, 2, 480, 720};
    const TimeSliceRecord monMorningOtherKeys{91, 8, 1, 480, 720};
    const TimeSliceRecord monToNoonOne{13, 4, 1, 480, 721};
    struct Case {
        const char* name;
        Slices first;
        Slices second;
        BOOL equal;
    };
    // The duplicate cases need slices paired one to one. For Monday twice against Monday and
    // Tuesday, both lists have two entries and each entry of the first is found in the second, so
    // a check of size and membership alone would wrongly say equal.
    const Case cases[] = {
        {"both without slices", {}, {}, FALSE},
        {"one without slices", {monMorning}, {}, FALSE},
        {"same slices, other order and keys", {monMorning, tueMorning}, {tueMorning, monMorningOtherKeys}, TRUE},
        {"other end minute", {monMorning}, {monToNoonOne}, FALSE},
        {"other day", {monMorning}, {tueMorning}, FALSE},
        {"more slices", {monMorning}, {monMorning, tueMorning}, FALSE},
        {"a slice twice against two different", {monMorning, monMorning}, {monMorning, tueMorning}, FALSE},
        {"the same slice twice on both", {monMorning, monMorning}, {monMorningOtherKeys, monMorning}, TRUE},
    };
    for (const Case& c : cases) {
        RoutingRecord a = BaseRoute();
        a.TimeSlices = c.first;
        RoutingRecord b = BaseRoute();
        b.TimeSlices = c.second;
        const RoutingTableRow row = RowOf(b);
        EXPECT_EQ(RoutingRecordTimeSlicesEqual(&a, &b), c.equal) << c.name;
        // Swapping the sides catches a comparison that only looks one way: a missing Tuesday slice
        // may go unnoticed from one side but not from the other.
        EXPECT_EQ(RoutingRecordTimeSlicesEqual(&b, &a), c.equal) << c.name << " (swapped)";
        EXPECT_EQ(RoutingRecordTimeSlicesEqual(&a, &row), c.equal) << c.name << " (table row)";
    }
}

// ---- files ----

TEST(FileRecords, InitFileRecordKeepsIdAndDates)
{
    EXPECT_FALSE(InitFileRecord(nullptr));

    // Each field gets a value different from what the reset should leave, so a field that
    // InitFileRecord forgets shows up below.
    FileRecord record;
    record.FileID = NewGuid();
    const GUID id = record.FileID;
    record.Name = L"hold.wav";
    record.Description = L"Hold music";
    record.Scope = 3;
    record.Category = L"HoldMusic";
    record.Reserved = 5;
    record.Culture = L"de-DE";
    record.UserID = 17;
    record.UserName = L"Anna Berger";
    record.Private = TRUE;
    record.SystemFile = TRUE;
    record.Hidden = TRUE;
    record.FileSize = 4096;
    record.LastModificationLocal = COleDateTime(2025, 3, 4, 10, 11, 12);
    record.LastModificationUTC = COleDateTime(2025, 3, 4, 9, 11, 12);
    // The status of a date must survive as well as its value, so one date is marked invalid and
    // the other stays valid.
    record.LastModificationUTC.SetStatus(COleDateTime::invalid);
    record.LocalPath = L"/tmp/hold.wav";

    ASSERT_TRUE(InitFileRecord(&record));
    EXPECT_TRUE(record.Name.IsEmpty());
    EXPECT_TRUE(record.Description.IsEmpty());
    EXPECT_TRUE(record.Category.IsEmpty());
    EXPECT_TRUE(record.UserName.IsEmpty());
    EXPECT_TRUE(record.LocalPath.IsEmpty());
    // Not everything is reset to zero or empty: Scope becomes 64, and Culture becomes a text of
    // blanks, for which IsEmpty would be false.
    EXPECT_EQ(record.Scope, 64);
    EXPECT_EQ(record.Reserved, 0);
    EXPECT_EQ(record.Culture, CString(L"          "));
    EXPECT_EQ(record.UserID, 0);
    EXPECT_FALSE(record.Private);
    EXPECT_FALSE(record.SystemFile);
    EXPECT_FALSE(record.Hidden);
    EXPECT_EQ(record.FileSize, 0);
    EXPECT_EQ(record.FileID, id);
    EXPECT_EQ(record.LastModificationLocal.GetHour(), 10);
    EXPECT_EQ(record.LastModificationLocal.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(record.LastModificationUTC.GetStatus(), COleDateTime::invalid);
}

// ---- on a real store ----

namespace {

// The store is created under this name, and the access layer, the raw managers and the second
// log-on all connect by it. They must use the same name to reach the same store.
const QString kServer = QStringLiteral("pbx-numbers");
const QString kLimitedPassword = QStringLiteral("Nora-secret-7");
// The role left out of Nora's profile. It has to be the one the store asks for when a public
// number is deleted, or the refusal test would see the deletion succeed.
constexpr int kNumberMappingsChange = 6;

// Names the test variants after their backend. GoogleTest accepts only letters, digits and
// underscores in such a name, so the result must have no spaces or punctuation.
std::string BackendName(const ::testing::TestParamInfo<StoreFixture::Backend>& info)
{
    return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace

// Makes two inherited members public, so that a test can fill the internal-number enumerator
// itself and then see what a look-up left in it.
class RecordOpsProbe : public CAccessCDS {
public:
    using CAccessCDS::EnsureInternalNumberEnum;
    using CAccessCDS::m_internalNumberEnum;
};

// Runs each test once per backend on a store of its own. The running account gets a profile with
// roles 0 to 56 before the access layer connects, and message boxes and trace lines are collected
// in lists, so a test can assert that none appeared.
class RecordOpsStoreTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.Create(GetParam(), kServer)) << store.error().toStdString();
        const int full = store.AddProfile(QStringLiteral("Everything"), {});
        for (int role = 0; role <= 56; ++role)
            store.AddProfileRole(full, role);
        store.AddRunningAccount(full);
        // Both handlers are global and capture this fixture, so they must not outlive it; TearDown
        // removes them.
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        // Internal numbers need a stored user as owner, so the tests get one here.
        anna = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\""));
    }
    // GoogleTest calls this even when SetUp was skipped or failed, so it must also work when no
    // handler was set.
    void TearDown() override
    {
        CAccessMessageBox::SetHandler(nullptr);
        CMZExternalTraceSource::SetSink(nullptr);
    }

    // Runs SQL directly on the store, past the access layer, so that preparation and checks don't
    // depend on the code under test. Inserts use RETURNING to hand back the new key; a result that
    // is no number becomes 0.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    int AddInternalNumber(const QString& number, int userId)
    {
        return Id(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES (?, ?) "
                                 "RETURNING \"InternalNumberID\""),
                  {number, userId});
    }
    int AddPublicNumber(const QString& number, int internalNumberId)
    {
        return Id(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES (?, ?) "
                                 "RETURNING \"PublicNumberID\""),
                  {number, internalNumberId});
    }
    // The table name is put into the text because SQL can't bind an identifier. Pass fixed names
    // only.
    int Count(const QString& table) { return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)); }
    bool PublicNumberStored(int id)
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"public_numbers\" WHERE \"PublicNumberID\" = ?"), {id}) == 1;
    }

    // Members are destroyed in reverse order, so access goes before the store it is connected to.
    StoreFixture store;
    RecordOpsProbe access;
    int anna = 0;
    QStringList boxes;
    QStringList traces;
};

INSTANTIATE_TEST_SUITE_P(Backends, RecordOpsStoreTest,
                         ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL), BackendName);

TEST_P(RecordOpsStoreTest, IsExistingInternalNumberIsExact)
{
    // The percent sign and the underscore are wildcards in an SQL LIKE pattern. Looked up as a
    // pattern, 2% would find both 201 and 2%, and the count of 1 below would fail; 405 checks the
    // other direction, against the stored 4_5.
    for (const char* number : {"201", "2%", "4_5", "30"})
        AddInternalNumber(QString::fromUtf8(number), anna);

    struct Case {
        const wchar_t* number;
        BOOL exists;
    };
    const Case cases[] = {
        {L"201", TRUE},
        {L"2%", TRUE},   // the stored text itself, not everything that begins with 2
        {L"4_5", TRUE},
        {L"2_1", FALSE}, // would match 201 as a pattern
        {L"%", FALSE},
        {L"405", FALSE},
        {L"30", TRUE},
        {L"3", FALSE},   // a beginning of a number is not that number
        {L"999", FALSE},
        {L"", FALSE},
    };
    access.EnsureInternalNumberEnum();
    for (const Case& c : cases) {
        // Leave the enumerator filled, so that clearing shows.
        access.m_internalNumberEnum.ExecuteAllFilter();
        ASSERT_EQ(access.m_internalNumberEnum.Count(), 4);
        const CString number(c.number);
        EXPECT_EQ(access.IsExistingInternalNumber(&number), c.exists) << number.q().toStdString();
        if (c.exists) {
            // A hit leaves exactly the matching entry in the enumerator, which callers can then
            // read. A miss must leave it empty, not still holding the four entries from before.
            ASSERT_EQ(access.m_internalNumberEnum.Count(), 1) << number.q().toStdString();
            ASSERT_TRUE(access.m_internalNumberEnum.MoveFirst());
            EXPECT_EQ(CAccessCDS::StoreText(access.m_internalNumberEnum.GetCurrentObject().get_NumberPTR()), number);
        } else {
            EXPECT_EQ(access.m_internalNumberEnum.Count(), 0) << number.q().toStdString();
            EXPECT_EQ(access.m_internalNumberEnum.get_PrimaryCollection().get_Count(), 0);
        }
    }
    // Not finding a number is an ordinary answer and sets no error, unlike a store that can't be
    // read.
    EXPECT_EQ(access.LastErrorCode, 0);
    EXPECT_FALSE(access.IsExistingInternalNumber(nullptr));
}

TEST_P(RecordOpsStoreTest, IsExistingInternalNumberFailsWhenTheStoreDoes)
{
    AddInternalNumber(QStringLiteral("201"), anna);
    // The public numbers refer to the internal ones, so their table is dropped first.
    store.DropTable(QStringLiteral("public_numbers"));
    store.DropTable(QStringLiteral("internal_numbers"));
    const CString number(L"201");
    // The result is FALSE here just as for an unknown number; only LastErrorCode and LastErrorText
    // tell a caller that the look-up failed.
    EXPECT_FALSE(access.IsExistingInternalNumber(&number));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(RecordOpsStoreTest, DeletePublicNumberEntry)
{
    const int internal = AddInternalNumber(QStringLiteral("201"), anna);
    const int first = AddPublicNumber(QStringLiteral("+49301234201"), internal);
    const int second = AddPublicNumber(QStringLiteral("+49301234299"), internal);

    // The deletion takes the row as it was listed as well as the key, so it has to be read before
    // the entry is gone.
    const ListedRow listed = RecordReads::NumberMapping(access, first, internal);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(access.DeletePublicNumberEntry(first, listed));
    EXPECT_FALSE(PublicNumberStored(first));
    EXPECT_TRUE(PublicNumberStored(second));
    EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(access.LastErrorCode, 0);

    // Gone already (another administrator): refused with the store's message, not a success; the
    // caller shows it after its own words.
    EXPECT_FALSE(access.DeletePublicNumberEntry(first, listed));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(PublicNumberStored(second));
}

TEST_P(RecordOpsStoreTest, DeletePublicNumberEntryWithoutTheRightLeavesTheRefusalToItsCaller)
{
    const int internal = AddInternalNumber(QStringLiteral("201"), anna);
    const int number = AddPublicNumber(QStringLiteral("+49301234201"), internal);
    const int limited = store.AddProfile(QStringLiteral("All but number mappings"), {});
    for (int role = 0; role <= 56; ++role) {
        if (role != kNumberMappingsChange)
            store.AddProfileRole(limited, role);
    }
    store.AddStoreAccount(QStringLiteral("nora"), kLimitedPassword, limited);
    CAccessCDS nora;
    CString error;
    BOOL unreachable = FALSE;
    ASSERT_TRUE(nora.LogOn(CString(kServer), CString(L"nora"), CString(kLimitedPassword), &error, &unreachable))
        << error.q().toStdString();
    // Connecting and logging on may have written trace lines; clearing them leaves only what the
    // refused deletion writes.
    traces.clear();

    EXPECT_FALSE(nora.DeletePublicNumberEntry(number, RecordReads::NumberMapping(nora, number, internal)));
    EXPECT_EQ(nora.LastErrorCode, 15);
    EXPECT_FALSE(nora.LastErrorText.IsEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    // A missing right is an expected answer, so it leaves an error code and text but no stack
    // trace and no trace line.
    EXPECT_TRUE(nora.LastStackTrace.IsEmpty());
    EXPECT_TRUE(traces.isEmpty()) << traces.join(u'\n').toStdString();
    EXPECT_TRUE(PublicNumberStored(number));
}

TEST_P(RecordOpsStoreTest, NumbersBelongToStoredOwners)
{
    // Works on the client library directly, so the refusal comes from the store and not from a
    // check in the access layer.
    CMLibManager raw;
    raw.set_WSBaseUrl(CString(kServer).GetString());
    raw.set_AuthenticationMode(CMLibManager::IntegratedAccount);
    ZUsers::CMInternalNumberEnum numbers = raw.GetInternalNumberEnum();
    numbers.Clear();
    ZUsers::CMInternalNumberEntry orphan;
    orphan.SetDefaultValues();
    orphan.set_Number(L"250");
    // Anna is the only user in this store, so no user has this key.
    orphan.set_UserID(anna + 1000);
    numbers.get_PrimaryCollection().Add(orphan);
    try {
        numbers.Update();
        ADD_FAILURE() << "a number of a user who does not exist was stored";
    } catch (const CMUserDbException& e) {
        EXPECT_EQ(e.get_ErrorCode(), CMErrForeignKey);
    }
    EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 0);

    // A user's numbers, and their public numbers, go with the user.
    const int internal = AddInternalNumber(QStringLiteral("201"), anna);
    AddPublicNumber(QStringLiteral("+49301234201"), internal);
    // Deletes only the user row. The internal number must go with its user, and the public number
    // with its internal number, without any further statement.
    store.Scalar(QStringLiteral("DELETE FROM \"users\" WHERE \"UserID\" = ?"), {anna});
    EXPECT_EQ(Count(QStringLiteral("internal_numbers")), 0);
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 0);
}

TEST_P(RecordOpsStoreTest, AddPublishedItemsInAscendingOrder)
{
    CMLibManager raw;
    raw.set_WSBaseUrl(CString(kServer).GetString());
    raw.set_AuthenticationMode(CMLibManager::IntegratedAccount);
    const auto session = raw.Session();
    const CMZTableDef& def = ZPortBundle::CMPublishedItemEntry::Definition();
    constexpr int kPort = 7;
    // Published items belong to a trunk.
    store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"PortBundleID\", \"Name\") VALUES (3, 'Link')"));
    store.Scalar(QStringLiteral("INSERT INTO \"ports\" (\"PortID\", \"PortBundleID\", \"Name\") VALUES (?, 3, 'Link 1')"), {kPort});
    // The port has no items yet, so this selects an empty set. The collection works on this same
    // data, which is why storing it below writes the items added through the collection.
    const auto data = CMZSqlMapper::Select(session, def, QStringLiteral("\"PortID\" = ?"), {kPort});
    ZPortBundle::CMPublishedItemEntryCollection items(data);

    // An empty list of keys and a missing collection both add nothing.
    AddPublishedItems(&items, {}, kPort);
    AddPublishedItems(nullptr, {1}, kPort);
    EXPECT_EQ(items.get_Count(), 0);

    AddPublishedItems(&items, {9, 3, 5}, kPort);
    ASSERT_EQ(items.get_Count(), 3);
    const int expected[] = {3, 5, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.get_Item(i).get_ItemID(), expected[i]);
        EXPECT_EQ(items.get_Item(i).get_PortID(), kPort);
        EXPECT_EQ(items.get_Item(i).get_ItemType(), 1);
    }
    CMZSqlMapper::Store(session, *data);

    // Reads the items anew, so the check covers what reached the database and not just the
    // collection in memory.
    const auto stored = CMZSqlMapper::Select(session, def, QStringLiteral("\"PortID\" = ?"), {kPort});
    ASSERT_EQ(stored->items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ZPortBundle::CMPublishedItemEntry item(stored->items[static_cast<size_t>(i)]);
        EXPECT_EQ(item.get_ItemID(), expected[i]) << "stored in ascending order";
        EXPECT_EQ(item.get_ItemType(), 1);
    }
}

TEST_P(RecordOpsStoreTest, NewTrunkHostIsTheConnectedServer)
{
    TrunkRecord trunk;
    trunk.Host = L"old.example.com";
    // The host already entered is replaced by the server the access layer is connected to; a null
    // trunk is ignored.
    access.SetDefaultTrunkHost(&trunk);
    EXPECT_EQ(trunk.Host, CString(kServer));
    access.SetDefaultTrunkHost(nullptr);
}

TEST_P(RecordOpsStoreTest, AManagerOfTheSameLogOnSharesTheConnectionWithoutClosingIt)
{
    const auto open = [](BOOL pooling) {
        auto manager = std::make_unique<CMLibManager>();
        manager->set_WSBaseUrl(CString(kServer).GetString());
        manager->set_AuthenticationMode(CMLibManager::IntegratedAccount);
        manager->set_PoolingEnabled(pooling);
        return manager;
    };
    auto first = open(TRUE);
    auto second = open(TRUE);
    // The first manager opens the connection and the second only borrows it. The order matters:
    // disconnecting the second is what shows that a borrower doesn't close it.
    const auto shared = first->Session();
    EXPECT_EQ(second->Session(), shared) << "the same server and log-on share one connection";
    second->Disconnect();
    EXPECT_TRUE(shared->IsOpen()) << "a borrower leaves the connection open";
    auto own = open(FALSE);
    EXPECT_NE(own->Session(), shared) << "without pooling a manager logs on by itself";
}

// A record this console saved is deleted with what that save left it holding: the save renews the
// record's version with its read, so the Delete that states it finds the record as saved (a version
// left as first read would refuse the console's own change as another's).
TEST_P(RecordOpsStoreTest, ARecordThisConsoleSavedIsDeletedWithWhatItSaved)
{
    // The trunk, the file and the second user are inserted by SQL, so that those cases begin with
    // a record the access layer has to read or refer to, not one it added.
    const int lines = Id(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name", "PortBundleType") VALUES ('Lines', 1) RETURNING "PortBundleID")"));
    const int s2m = Id(QStringLiteral(R"(INSERT INTO "ports" ("Name", "PortBundleID") VALUES ('S2M', ?) RETURNING "PortID")"), {lines});
    store.Scalar(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Category", "Scope", "FileSize", "Content")
                                   VALUES ('{00000000-0000-0000-0000-000000000101}', 'Hold.wav', 'Sounds', 64, 4, ?) RETURNING 1)"),
                 {QByteArray("RIFF")});
    const int bob = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bob Kern') RETURNING "UserID")"));
    struct Case {
        const char* kind;
        std::function<bool()> saveThenDelete;
    };
    // Each case saves a record and deletes it with the same object, stopping at the first step
    // that fails. Reading the record again in between would hide a version the save did not renew.
    const Case cases[] = {
        {"rights profile",
         [&] {
             AccessProfileRecord r;
             r.Name = L"Night calls";
             if (!access.AddAccessProfile(&r)) return false;
             AccessProfileItemRecord rule;
             rule.CalledParty = L"0900*";
             rule.Deny = true;
             r.Items.push_back(rule);
             // States that the profile had no rules when it was last read, which is true as it was
             // added without any; the rule above is therefore new to this update.
             r.ItemsAsRead = QStringList();
             return access.UpdateAccessProfile(r.ProfileID, &r, TRUE) && access.DeleteAccessProfile(r.ProfileID, r);
         }},
        {"feature profile",
         [&] {
             FeatureProfileRecord r;
             r.Name = r.DisplayName = L"Office";
             if (!access.AddFeatureProfile(&r)) return false;
             r.Description = L"Edited";
             return access.UpdateFeatureProfile(r.FeatureProfileID, &r) && access.DeleteFeatureProfile(r.FeatureProfileID, r);
         }},
        {"trunk",
         [&] {
             auto r = RecordReads::Trunk(access, s2m, lines);
             r->Description = L"Edited";
             return access.UpdatePort(r.get()) && access.DeletePort(s2m, lines, r.get());
         }},
        {"file",
         [&] {
             std::list<FileRecord> files;
             FileListFilter filter;
             filter.NamePattern = L"Hold.wav";
             if (!access.GetFileList(&files, &filter) || files.size() != 1) return false;
             FileRecord r = files.front();
             // Keeps the file as it was read, because the change is given both the new and the
             // former state. The deletion then gets r, the object that was saved, and not this
             // older copy.
             const FileRecord read = r;
             r.Description = L"Edited";
             return access.ModifyFileAttributes(&r, &read) && access.DeleteFile(&r);
         }},
        {"relation",
         [&] {
             // Here adding the relation is the save. Both calls return 0 for success, unlike the
             // others, hence the comparisons.
             SignalRelationRecord r{0, anna, 0, 1, bob, 0, 1, 1};
             return access.AddUserSignalRelation(&r) == 0 && access.DeleteUserSignalRelation(anna, r) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(c.saveThenDelete()) << access.GetLastErrorText().q().toStdString();
    }
    // Counts can't be negative, so a sum of 0 proves that each table is empty.
    EXPECT_EQ(Count(QStringLiteral("access_profiles")) + Count(QStringLiteral("feature_profiles")), 0);
    EXPECT_EQ(Count(QStringLiteral("ports")) + Count(QStringLiteral("stored_files")) + Count(QStringLiteral("signal_relations")), 0);
}
