// The users list: the packed devices text and the device descriptions; on a real store the
// record of a row, the filter kinds, one user's row and the refusals of a deletion.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "storefixture.h"

#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

using namespace ZConfigStore;

namespace {

// The resource library the device descriptions read their texts from.
class ResourceEnvironment : public ::testing::Environment {
public:
    // Open hands over ownership and release() gives it up on purpose: the library must outlive
    // every test that loads a string from it. The static pointer makes a repeated SetUp reuse the
    // one opened first.
    void SetUp() override
    {
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
    }
};
// The variable exists only so that the call runs during static initialisation, before the tests
// start. Googletest takes ownership of the environment and deletes it, so nothing here may.
const auto* const resourceEnvironment = ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

} // namespace

// ---- devices text ----

TEST(UserDevicesText, UnpacksEveryItem)
{
    struct Item {
        int type;
        const wchar_t* description;
    };
    // The packed form is type, "#", description, "##". A single "#" or a ";" stays part of the
    // description, the last terminator may be missing, blanks around both parts are trimmed, and a
    // type that is no number reads as 0. So " 3 #  KD20 ##" gives type 3 with "KD20", while "5###"
    // is one item with an empty description, not an empty list.
    struct Case {
        const wchar_t* text;
        std::vector<Item> items;
    } cases[] = {
        {L"5#Client 1.2##3#Model A;x##", {{5, L"Client 1.2"}, {3, L"Model A;x"}}},
        {L"5#a#b##", {{5, L"a#b"}}},
        {L"5###", {{5, L""}}},
        {L"5#abc", {{5, L"abc"}}},
        {L"", {}},
        {L"x1# Phone ##", {{0, L"Phone"}}},
        {L" 3 #  KD20 ##", {{3, L"KD20"}}},
    };
    for (const Case& c : cases) {
        const CString text(c.text);
        UserDeviceList devices;
        // The result says whether any item was found, so only the empty text expects FALSE.
        EXPECT_EQ(CAccessCDS::ParseDevicesString(&text, &devices), c.items.empty() ? FALSE : TRUE) << text.q().toStdString();
        // This has to be an ASSERT: the loop below indexes the expected items by the size of the
        // parsed list, and a longer list would read past their end.
        ASSERT_EQ(devices.size(), c.items.size()) << text.q().toStdString();
        for (size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].DeviceType, c.items[i].type) << text.q().toStdString();
            EXPECT_EQ(devices[i].Version.q(), QString::fromWCharArray(c.items[i].description)) << text.q().toStdString();
        }
    }
    EXPECT_FALSE(CAccessCDS::ParseDevicesString(nullptr, nullptr));
}

TEST(UserDevicesText, DescribesEachKind)
{
    // Expected names come from the same string resources as the descriptions, so the test holds
    // whatever the wording or language of the library.
    CString kd20;
    kd20.LoadString(IDS_PHONE_KD20);
    CString web;
    web.LoadString(IDS_DEVICE_WEB_CLIENT);
    CString unknown;
    unknown.LoadString(IDS_DEVICE_UNKNOWN);
    CString mobile;
    mobile.LoadString(IDS_DEVICE_MOBILE_UNKNOWN);
    // Without the library the loaded strings would be empty and the comparisons below would say
    // little, so the test stops here.
    ASSERT_FALSE(kd20.IsEmpty()) << "resource strings of the store layer";

    // Type 3 takes the model between the "#" signs, without regard to case, and adds ":v" plus the
    // version with no second "v"; an unlisted model such as KX99 keeps its raw name. In type 1
    // text the third and fourth ";" parts, when present, replace program and version: "Lintra.exe
    // 7.0;a;b;c" gives "b:vc". The two masks differ only for type 5, which sets 0x10 in one and
    // 0x40 in the other.
    struct Case {
        int type;
        const wchar_t* text;
        QString description;
        BYTE kinds;
        BYTE kindsClient;
    } cases[] = {
        {3, L"x#KD20#v2.1", kd20.q() + QStringLiteral(":v2.1"), 0x04, 0x04},
        {3, L"x#kd20#2.1", kd20.q() + QStringLiteral(":v2.1"), 0x04, 0x04},
        {3, L"x#KX99#", QStringLiteral("KX99"), 0x04, 0x04},
        {1, L"Lintra.exe 7.0", QStringLiteral("Lintra.exe:v7.0"), 0x02, 0x02},
        {1, L"Lintra.exe 7.0;a;b;c", QStringLiteral("b:vc"), 0x02, 0x02},
        {5, L"LintraTS.exe 7.1", QStringLiteral("LintraTS.exe:v7.1"), 0x10, 0x40},
        {2, L"KB20;x1.4;y", QStringLiteral("KB20:1.4"), 0x08, 0x08},
        {2, L"Other", mobile.q(), 0x08, 0x08},
        {4, L"anything", web.q(), 0x02, 0x02},
        {9, L"anything", unknown.q(), 0, 0},
    };
    for (const Case& c : cases) {
        // The inner braces make a list of one zeroed record, which the next two lines fill.
        UserDeviceList devices{UserDeviceRecord{}};
        devices[0].DeviceType = c.type;
        devices[0].Version = c.text;
        CString text;
        // Both masks start at zero, so a bit found afterwards comes from this case alone; type 9
        // must leave them at zero.
        BYTE kinds = 0, kindsClient = 0;
        EXPECT_TRUE(CAccessCDS::DescribeUserDevices(&devices, &text, &kinds, &kindsClient));
        EXPECT_EQ(text.q(), c.description) << c.type << " " << QString::fromWCharArray(c.text).toStdString();
        EXPECT_EQ(kinds, c.kinds) << QString::fromWCharArray(c.text).toStdString();
        EXPECT_EQ(kindsClient, c.kindsClient) << QString::fromWCharArray(c.text).toStdString();
    }
}

TEST(UserDevicesText, FaxServiceIsASipDeviceAndDevicesAreJoined)
{
    // Two records are needed to see the separator and the combined mask: type 2 gives 0x08 and
    // type 1 gives 0x02, together 0x0a.
    UserDeviceList devices(2);
    devices[0].DeviceType = 2;
    devices[0].Version = L"QuadrelFaxSrv 3.0";
    devices[1].DeviceType = 1;
    devices[1].Version = L"Lintra.exe 7.0";
    CString text;
    BYTE kinds = 0, kindsClient = 0;
    CAccessCDS::DescribeUserDevices(&devices, &text, &kinds, &kindsClient);
    EXPECT_EQ(kinds, 0x08 | 0x02) << "the fax service keeps the bit of its recorded kind";
    // Checking only the end pins the "; " separator and the second device while leaving the
    // wording for the fax service open.
    EXPECT_TRUE(text.q().endsWith(QStringLiteral("; Lintra.exe:v7.0"))) << text.q().toStdString();
    EXPECT_FALSE(text.q().startsWith(QStringLiteral("QuadrelFaxSrv:"))) << "described as a SIP device, not a mobile client";
    EXPECT_FALSE(CAccessCDS::DescribeUserDevices(nullptr, &text, &kinds, &kindsClient));
}

// ---- on a store ----

namespace {

// The store is created under this name and the connection is opened with it, so both have to use
// the same constant.
const QString kServer = QStringLiteral("pbx-users");


// Records go back through the CAccessCDS object that handed them out. The deleter keeps a plain
// pointer to it, so that object must outlive every UserRecordPtr.
struct UserRecordDeleter {
    CAccessCDS* access;
    void operator()(UserListRecord* r) const { access->FreeUserRecord(r); }
};
using UserRecordPtr = std::unique_ptr<UserListRecord, UserRecordDeleter>;

// Each test runs once per backend on a store of its own, created in SetUp, so ids and row counts
// never carry over from another test.
class UserListTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // The skip comes before the store is created, because creating it would need the server
        // that is not there.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // connected access object.
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // The handler captures this fixture and collects message texts in boxes instead of letting
        // them reach the default handling.
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    }
    // The handler holds a pointer to the fixture, which is destroyed after each test; left in
    // place, a later message would write into freed memory. Googletest calls TearDown after a
    // skipped or failed SetUp too.
    void TearDown() override { CAccessMessageBox::SetHandler(nullptr); }

    // Inserts passed here end in RETURNING, so that a statement which writes also answers a value
    // to read.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    // columns is a ready list of quoted names and needs exactly one entry in values for each. With
    // "FaxType" and {2} the statement becomes INSERT INTO "users" ("Name", "FaxType") VALUES (?,
    // ?), bound to the name and then 2.
    int AddUser(const QString& name, const QString& columns = QString(), const QVariantList& values = {})
    {
        QString marks;
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        // The name goes first because its placeholder leads the VALUES list; the extra values
        // follow in the order of columns.
        QVariantList binds{name};
        binds << values;
        return Id(QStringLiteral(R"(INSERT INTO "users" ("Name"%1) VALUES (?%2) RETURNING "UserID")")
                      .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, marks),
                  binds);
    }
    int AddNumber(const QString& number, int userId, bool fax = false)
    {
        return Id(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber") VALUES (?, ?, ?) RETURNING "InternalNumberID")"),
                  {number, userId, fax ? 1 : 0});
    }
    // The log-in time is stored as milliseconds since the epoch, so the time zone of the given
    // QDateTime does not matter. A fresh GUID per entry lets one user have several devices.
    void AddDevice(int userId, int type, const QString& version, const QDateTime& at)
    {
        store.Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType", "Version", "LoginTime") VALUES (?, ?, ?, ?, ?) RETURNING "UserID")"),
                     {QString::fromStdWString(GuidToString(NewGuid())), userId, type, version, at.toMSecsSinceEpoch()});
    }
    // Every row of a listing, freed by their owners.
    std::vector<UserRecordPtr> List(int kind, int id)
    {
        std::vector<UserRecordPtr> rows;
        UserListRecord* row = nullptr;
        // Each row is wrapped before the next is fetched, so the loop reuses one raw pointer
        // without losing a record. The listing is always read to its end.
        for (BOOL more = access.GetFirstUser(&row, kind, id); more; more = access.GetNextUser(&row))
            rows.emplace_back(row, UserRecordDeleter{&access});
        return rows;
    }
    // A null pointer becomes a visible "<null>", so a comparison with an empty QString passes only
    // for a text that is present but empty.
    static QString Text(const wchar_t* t) { return t ? QString::fromWCharArray(t) : QStringLiteral("<null>"); }

    // Members are destroyed in reverse order, so access goes before the store it is connected to;
    // keep store declared first.
    StoreFixture store;
    CAccessCDS access;
    QStringList boxes;
};

INSTANTIATE_TEST_SUITE_P(Backends, UserListTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(UserListTest, RowMapping)
{
    const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    // The values aim at edges: two spellings of voicemail, a number behind a switched-off default
    // forwarding, and fax type 7, which is out of range.
    const int anna = AddUser(QStringLiteral("Anna"),
                             QStringLiteral(R"("Comment", "LocationID", "FwdOnBusy", "FwdOnBusyNumber", "DefaultFwd", "DefaultFwdNum",
                                "FwdOnNoAnswer", "FwdOnNoAnswerNumber", "FwdOnNoAnswerTimeout", "FaxType", "ShortName", "Locked")"),
                             {QStringLiteral("Reception"), berlin, 1, QStringLiteral("voicemail"), 0, QStringLiteral("555"), 1,
                              QStringLiteral("Voicemail"), 25, 7, QStringLiteral("ann"), 1});
    const int n100 = AddNumber(QStringLiteral("100"), anna);
    AddNumber(QStringLiteral("101"), anna);
    AddNumber(QStringLiteral("102"), anna);
    AddNumber(QStringLiteral("190"), anna, true);
    // Both public numbers hang on internal number 100, so the list must gather them through the
    // internal number rather than from the user directly.
    store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('030100', ?), ('030101', ?) RETURNING 1)"),
                 {n100, n100});
    const QDateTime early(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    // The later log-in is inserted first. Only ordering by log-in time can then put the Lintra
    // device at the front of the text and its time into the record.
    AddDevice(anna, 3, QStringLiteral("x#KD20#v2.1"), early.addSecs(60));
    AddDevice(anna, 1, QStringLiteral("Lintra.exe 7.0"), early);
    const int bernd = AddUser(QStringLiteral("Bernd"), QStringLiteral(R"("FaxType")"), {2});

    const auto rows = List(0, -1);
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 2u);
    const UserListRecord& a = *rows[0];
    EXPECT_EQ(a.UserID, anna);
    EXPECT_EQ(Text(a.Name), QStringLiteral("Anna"));
    EXPECT_EQ(Text(a.Location), QStringLiteral("Berlin"));
    EXPECT_EQ(Text(a.InternalNumbers), QStringLiteral("100, 101, 102"));
    EXPECT_EQ(Text(a.PublicNumbers), QStringLiteral("030100, 030101"));
    EXPECT_EQ(Text(a.InternalFaxNumbers), QStringLiteral("190"));
    EXPECT_EQ(Text(a.ShortName), QStringLiteral("ann"));
    EXPECT_EQ(Text(a.BusyFwdNumber), QStringLiteral("voicemail"));
    EXPECT_EQ(a.BusyFwdToVoicemail, 1);
    EXPECT_EQ(Text(a.NoAnswerFwdNumber), QStringLiteral("Voicemail"));
    EXPECT_EQ(a.NoAnswerFwdToVoicemail, 0) << "voicemail is matched case-sensitively";
    EXPECT_EQ(a.NoAnswerTimeout, 25);
    EXPECT_EQ(a.DefaultFwdNumber, nullptr) << "a switched-off forwarding gives no number";
    EXPECT_EQ(a.DefaultFwdToVoicemail, 0);
    EXPECT_EQ(a.FaxType, 0) << "a fax type outside 0 to 2";
    EXPECT_EQ(a.Locked, 1);
    EXPECT_EQ(a.LoggedIn, 1);
    // The record carries local time while the store holds an absolute instant, so the expected
    // parts are converted in the same way and the test passes in any time zone.
    const QDateTime local = early.toLocalTime();
    EXPECT_EQ(a.LoginYear, local.date().year());
    EXPECT_EQ(a.LoginMonth, local.date().month());
    EXPECT_EQ(a.LoginDay, local.date().day());
    EXPECT_EQ(a.LoginHour, local.time().hour()) << "the earliest device's log-in";
    EXPECT_EQ(a.LoginMinute, local.time().minute());
    EXPECT_EQ(a.LoginSecond, local.time().second());
    EXPECT_TRUE(Text(a.Devices).startsWith(QStringLiteral("Lintra.exe:v7.0; "))) << Text(a.Devices).toStdString();
    // Type 1 contributes 0x02 and type 3 contributes 0x04, so the mask is 0x06.
    EXPECT_EQ(a.LoggedInDevices, 0x02 | 0x04);
    // The record holds its own address, so a bytewise copy of it would still point at the
    // original.
    EXPECT_EQ(a.Self, &a);

    const UserListRecord& b = *rows[1];
    EXPECT_EQ(b.UserID, bernd);
    EXPECT_EQ(b.FaxType, 2);
    EXPECT_EQ(b.LoggedIn, 0);
    for (int field : {b.LoginYear, b.LoginMonth, b.LoginDay, b.LoginHour, b.LoginMinute, b.LoginSecond})
        EXPECT_EQ(field, 0);
    EXPECT_EQ(b.ShortName, nullptr) << "no short name stays null";
    // Text turns null into "<null>", so these two checks demand an empty text, unlike the short
    // name above, which must be null.
    EXPECT_EQ(Text(b.InternalNumbers), QString());
    EXPECT_EQ(Text(b.Devices), QString());
    EXPECT_EQ(b.LoggedInDevices, 0);

    // One user's row leaves the listing where it was and has no devices text.
    UserListRecord* row = nullptr;
    const auto restarted = List(0, -1);
    ASSERT_TRUE(access.GetUser(anna, &row));
    UserRecordPtr one(row, UserRecordDeleter{&access});
    EXPECT_EQ(Text(one->InternalNumbers), QStringLiteral("100, 101, 102"));
    // Null here means the devices were not read at all; the listing gives an empty text for a user
    // without devices.
    EXPECT_EQ(one->Devices, nullptr);
    EXPECT_EQ(one->LoggedInDevices, 0);
    UserListRecord* none = nullptr;
    EXPECT_FALSE(access.GetUser(bernd + 100, &none));
    EXPECT_EQ(none, nullptr);

    // SQLite reads one user's row through a view of its own, which answers the list's row.
    if (GetParam() == StoreFixture::SQLite) {
        // Anna gets an account and a substituted number besides her other data, while Bernd stays
        // nearly bare, so the views are compared on a full row and a sparse one.
        const int account = Id(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, 'S-1-22-1-7') RETURNING "UserID")"), {anna});
        ASSERT_EQ(account, anna);
        Id(QStringLiteral(R"(INSERT INTO "substituted_numbers" ("UserID", "InternalNumberID") VALUES (?, ?) RETURNING "UserID")"), {anna, n100});
        // UNION drops duplicates and treats nulls as equal. If the views answer the same row the
        // count is 1; a difference in a single column makes it 2.
        for (int user : {anna, bernd})
            EXPECT_EQ(Id(QStringLiteral(R"(SELECT count(*) FROM (SELECT * FROM "user_admin_view1" UNION SELECT * FROM "user_admin_view1_by_key")
                                           WHERE "UserID" = ?)"),
                         {user}),
                      1)
                << user;
    }
}

// A user's size is that of the user's stored files: the list's rows and one user's row alike.
TEST_P(UserListTest, FileSizeIsTheSumOfTheUsersFiles)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    // The user id is a QVariant so that a null can be bound for a file that belongs to no user.
    const auto addFile = [this](const QString& id, const QVariant& userId, qint64 size) {
        store.Scalar(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Scope", "Category", "UserID", "FileSize")
                                       VALUES (?, ?, 1, 'RingTones', ?, ?) RETURNING 1)"),
                     {id, id + QStringLiteral(".wav"), userId, size});
    };
    addFile(QStringLiteral("a1"), anna, 20400);
    addFile(QStringLiteral("a2"), anna, 61000);
    // Larger than 32 bits, as a store may hold.
    addFile(QStringLiteral("a3"), anna, 5000000000LL);
    // A QVariant built from a type alone is null, so this file is stored without a user.
    addFile(QStringLiteral("server"), QVariant(QMetaType::fromType<int>()), 99999);

    const auto rows = List(0, -1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->UserID, anna);
    // The sum is 5000081400, above the 32-bit limit of 4294967296, so a size narrowed anywhere on
    // the way would show.
    EXPECT_EQ(rows[0]->FileSize, 20400 + 61000 + 5000000000LL);
    EXPECT_EQ(rows[1]->UserID, bernd);
    EXPECT_EQ(rows[1]->FileSize, 0) << "no files, and the server's files are no user's";

    UserListRecord* row = nullptr;
    ASSERT_TRUE(access.GetUser(anna, &row));
    UserRecordPtr one(row, UserRecordDeleter{&access});
    EXPECT_EQ(one->FileSize, 20400 + 61000 + 5000000000LL);
}

TEST_P(UserListTest, FilterKindsUseTheKeys)
{
    const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    const int potsdam = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Potsdam') RETURNING "LocationID")"));
    const int standard = Id(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES ('Standard') RETURNING "ProfileID")"));
    const int basic = Id(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name") VALUES ('Basic') RETURNING "FeatureProfileID")"));
    const int basic2 = Id(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name") VALUES ('Basic 2') RETURNING "FeatureProfileID")"));
    const QString cols = QStringLiteral(R"("LocationID", "ProfileID", "FeatureProfileID")");
    const int anna = AddUser(QStringLiteral("Anna"), cols, {berlin, standard, basic});
    const int bernd = AddUser(QStringLiteral("Bernd"), cols, {potsdam, standard, basic2});
    // Clara has no access profile, so filter kind 3 must leave her out while the unfiltered list
    // still shows her.
    const int clara = AddUser(QStringLiteral("Clara"), cols, {berlin, QVariant(QMetaType::fromType<int>()), basic2});
    const int sales = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Sales') RETURNING "GroupID")"));
    // Clara joins first, yet the group's list is expected with Anna first, so the order cannot
    // come from the membership rows.
    for (int member : {clara, anna})
        Id(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID") VALUES (?, ?) RETURNING "UserID")"), {sales, member});

    // Kind 1 filters by group, 2 by location, 3 by access profile and 4 by feature profile. Kind 0
    // and the unknown kind 17 list everyone, whatever the id, and an id without a match, such as
    // location 999, gives an empty list.
    struct Case {
        int kind;
        int id;
        std::vector<int> users;
    } cases[] = {
        {0, -1, {anna, bernd, clara}}, {1, sales, {anna, clara}},          {2, berlin, {anna, clara}}, {2, 999, {}},
        {3, standard, {anna, bernd}},  {4, basic2, {bernd, clara}}, {17, 0, {anna, bernd, clara}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const auto& row : List(c.kind, c.id))
            ids.push_back(row->UserID);
        EXPECT_EQ(ids, c.users) << "kind " << c.kind << " id " << c.id;
    }
    // The last case has read its listing to the end. The marker address is never dereferenced;
    // being non-null, it shows that the call leaves the pointer alone rather than setting it to
    // null.
    UserListRecord* untouched = reinterpret_cast<UserListRecord*>(0x1);
    EXPECT_FALSE(access.GetNextUser(&untouched)) << "past the last row";
    EXPECT_EQ(untouched, reinterpret_cast<UserListRecord*>(0x1));
}

TEST_P(UserListTest, DeletionRefusedForLoggedOnDevicesBeforeTheFaxUser)
{
    const int fax = AddUser(QStringLiteral("Fax"), QStringLiteral(R"("ShortName")"), {QStringLiteral("fax")});
    const int loggedOnFax = AddUser(QStringLiteral("Fax 2"), QStringLiteral(R"("ShortName")"), {QStringLiteral("FAX2")});
    // This user now has both grounds for refusal: a short name that differs from "fax" only in
    // case, and the device added next.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ShortName" = 'Fax' WHERE "UserID" = ? RETURNING 1)"), {loggedOnFax});
    AddDevice(loggedOnFax, 3, QStringLiteral("x#KD20#1"), QDateTime::currentDateTimeUtc());
    const int anna = AddUser(QStringLiteral("Anna"));
    const int number = AddNumber(QStringLiteral("201"), anna);
    const int hotline = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Hotline') RETURNING "GroupID")"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING 1)"), {hotline});
    store.Scalar(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID") VALUES (?, ?) RETURNING 1)"), {hotline, anna});

    // The listed record is read before any deletion and used twice, since it could not be read
    // again once the user is gone.
    const ListedRow annaListed = RecordReads::User(access, anna);
    // Both refusals apply to this user and 5 is the one for logged-on devices, so that check comes
    // first. The next user has no device and gets 12, the refusal for the fax user.
    EXPECT_EQ(access.DeleteUser(loggedOnFax, RecordReads::User(access, loggedOnFax)), 5);
    EXPECT_EQ(access.DeleteUser(fax, RecordReads::User(access, fax)), 12);
    EXPECT_EQ(access.DeleteUser(anna, annaListed), 0);
    EXPECT_EQ(access.DeleteUser(anna, annaListed), 6) << "gone";
    EXPECT_EQ(access.LastErrorCode, ACCESS_ERROR_STORE);
    // The two refused users remain, which also shows that a refusal deletes nothing.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users")")), 2);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "InternalNumberID" = ?)"), {number}), 0);
    // Anna was the only member of any group, so the whole table must be empty once her membership
    // is removed with her.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members")")), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "GroupID" = ?)"), {hotline}), 1)
        << "the group keeps its own numbers";
}

} // namespace
