// Creating a user: the codec presets, the mailbox's recording length, the operator's short name,
// the group memberships, the defaults without a template, the sample files and the server's
// default keys, a template user's files and the settings that name them, and all or nothing.
// Also the store's refusals of a name that differs only in case and of a second owner of a public
// number, on creation and on a user's save.
#include "../fixtures/pgrequired.h"
#include "loadeduser.h"
#include "storefixture.h"

#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/storeids.h"
#include "users/userdata.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace ZConfigStore;

namespace {

// Creates users through CAccessCDS::CreateUser in a freshly administered store and checks the
// outcome partly with direct SQL, partly by loading the user again as CUserData. SetUp connects
// the one access object that a test uses throughout; its last error code and text belong to the
// latest call. Tests fill a NewUserRecord, pass it to the Create helper and look the new ID up by
// name. Several reuse one record for a second user, so fields not set again carry over. File tests
// put rows into stored_files first and compare the users' own files afterwards as text lines.
const QString kCreateServer = QStringLiteral("pbx-create");

class CreateUserTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kCreateServer)) << store.error().toStdString();
        // Swallows message boxes, so an expected refusal cannot stop the run; the tests read the
        // error text from the access object instead.
        CAccessMessageBox::SetHandler([](const CString&) {});
        // An empty name logs on the running account, so no prompt has to be scripted here.
        CString user;
        ASSERT_EQ(access.Connect(CString(kCreateServer), user), 0);
    }
    void TearDown() override { CAccessMessageBox::SetHandler(nullptr); }

    // Also runs the inserts: with RETURNING they deliver a value like a query does. The tests take
    // 0 as "no such row".
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    int Create(const NewUserRecord& in)
    {
        // The returned row belongs to the caller and goes back through the object that made it.
        // Its ID is saved first, since the row is gone after the call; without a row, lastRow
        // keeps its former value.
        UserListRecord* row = nullptr;
        const int result = access.CreateUser(&in, &row);
        if (row) {
            lastRow = row->UserID;
            access.FreeUserRecord(row);
        }
        return result;
    }
    // Looks for the name as stored, including surrounding blanks.
    int UserId(const QString& name) { return Id(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = ?)"), {name}); }
    // A file as the telephone server keeps it; userId 0 for a server file.
    void AddFile(const QString& name, const QString& category, int scope, int userId, const QByteArray& content)
    {
        // The running counter keeps the file IDs apart: the first file ends in 000000000001. A
        // server file gets a typed null as owner instead of 0, which is how the queries tell it
        // from a user's file.
        Id(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Category", "Scope", "UserID", "FileSize", "Content")
                              VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING 1)"),
           {QStringLiteral("{00000000-0000-4000-8000-%1}").arg(++files, 12, 10, QLatin1Char('0')), name, category, scope,
            userId > 0 ? QVariant(userId) : QVariant(QMetaType::fromType<int>()), content.size(), content});
    }
    // A user's own files as "name|category|scope|content", sorted.
    QStringList FilesOf(int userId)
    {
        QStringList rows;
        // Scalar delivers a single value, so the rows are counted first and then fetched one by
        // one by offset. Name and content come from two queries with the same order, which only
        // fit together as long as a user's file names are distinct.
        const int n = Id(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "UserID" = ?)"), {userId});
        for (int i = 0; i < n; ++i)
            rows << store.Scalar(QStringLiteral(R"(SELECT "Name" || '|' || "Category" || '|' || CAST("Scope" AS TEXT) FROM "stored_files"
                                                  WHERE "UserID" = ? ORDER BY "Name" LIMIT 1 OFFSET ?)"), {userId, i}).toString() +
                        u'|' + QString::fromLatin1(store.Scalar(QStringLiteral(R"(SELECT "Content" FROM "stored_files" WHERE "UserID" = ?
                                                  ORDER BY "Name" LIMIT 1 OFFSET ?)"), {userId, i}).toByteArray());
        return rows;
    }
    std::unique_ptr<CUserData> Loaded(int userId) { return LoadedUser(access, userId); }

    // Declared before access, so it is destroyed after it: the connection closes while the store
    // still exists.
    StoreFixture store;
    CAccessCDS access;
    int lastRow = 0;
    int files = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, CreateUserTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(CreateUserTest, CodecPresetsAndRecordingLength)
{
    // Fax types 0, 1 and 2 each replace the codec columns with a preset, while 7 matches none and
    // leaves the defaults. The recording length depends on the mail address alone: 180 with one, 0
    // without.
    struct Case {
        const wchar_t* name;
        int faxType;
        const wchar_t* mail;
        int g711, g729, t38, recLen;
    } cases[] = {
        {L"Fax0", 0, L"a@example.com", 1, 1, 0, 180},
        {L"Fax1", 1, nullptr, 0, 1, 0, 0},
        {L"Fax2", 2, nullptr, 0, 0, 1, 0},
        {L"Fax7", 7, L"b@example.com", 1, 0, 0, 180},  // the store's defaults
    };
    for (const Case& c : cases) {
        NewUserRecord in;
        in.Name = c.name;
        in.FaxType = c.faxType;
        in.EMailAddr = c.mail;
        ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
        const int id = UserId(QString::fromWCharArray(c.name));
        // A column name cannot be bound as a parameter, so it is put into the text; it comes only
        // from the literals below. The user ID is bound.
        const auto column = [&](const char* name) {
            return Id(QStringLiteral(R"(SELECT "%1" FROM "users" WHERE "UserID" = ?)").arg(QLatin1String(name)), {id});
        };
        EXPECT_EQ(column("CodecG711"), c.g711) << c.faxType;
        EXPECT_EQ(column("CodecG729"), c.g729) << c.faxType;
        EXPECT_EQ(column("CodecT38"), c.t38) << c.faxType;
        EXPECT_EQ(column("MaxVoiceMailRecLen"), c.recLen) << c.faxType;
    }
}

TEST_P(CreateUserTest, OperatorShortNameOnceAndDefaultsWithoutTemplate)
{
    NewUserRecord in;
    // The blanks and the small letters are deliberate: the name is recognised as the operator's
    // regardless of them, but stored as typed, as the lookup further down shows.
    in.Name = L"  operator ";
    in.InternalNumber = L"100";
    in.PublicNumber = L"030100";
    in.InternalNumberVisible = TRUE;
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(access.GetLastErrorCode(), 0);
    // Also recognised as the operator, yet the short name is already given away. The user is
    // created all the same, just without it.
    in.Name = L"OPERATOR";
    // Number 100 is taken by the first user and is left out here. The public number stays in the
    // record on purpose: it already has an owner, so creation succeeds without adding a second
    // row.
    in.InternalNumber = nullptr;
    ASSERT_EQ(Create(in), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "ShortName" = 'operator')")), 1);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" WHERE "Number" = '030100')")), 1);

    CUserData data;
    data.AccessServer = &access;
    data.UserID = UserId(QStringLiteral("  operator "));
    ASSERT_EQ(data.Load(), 0);
    EXPECT_TRUE(data.ClientConfigPresent) << "the new user's record was written";
    // With no template the new user's client settings come from built-in defaults, and these four
    // are switched on.
    for (int flag : {data.ClientConfig.ClientItem10, data.ClientConfig.ClientItem13, data.ClientConfig.ClientItem17,
                     data.ClientConfig.ClientItem20})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(data.ClientConfig.ClientItem28.Get().q(), QStringLiteral("<use KelvaneServer default>"));
    EXPECT_EQ(data.DefaultFwd, 0) << "the forwardings stay off";
}

TEST_P(CreateUserTest, SampleFilesAndTheServersDefaultKeys)
{
    // The server's key file: two name keys and a URL key.
    QTemporaryDir folder;
    const CString keyPath(folder.filePath(QStringLiteral("default.key")));
    CUserData keys;
    keys.SetNameKeyCount(2);
    keys.NameKeys[0]->DialNumber = L"110";
    keys.NameKeys[0]->Title = L"Reception";
    // Has no title, unlike the first key, so a key with only a number is carried through as well.
    keys.NameKeys[1]->DialNumber = L"120";
    keys.SetUrlKeyCount(1);
    keys.UrlKeys[0]->CommandLine = L"https://intranet.example";
    keys.UrlKeys[0]->Title = L"Intranet";
    // Both exports go to the same path. The second must keep what the first wrote, because the new
    // users are expected to have name keys and URL keys from this one file.
    ASSERT_EQ(keys.ExportNameKeys(keyPath), 0);
    ASSERT_EQ(keys.ExportUrlKeys(keyPath), 0);
    QFile keyFile(keyPath.q());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    AddFile(QStringLiteral("DEFAULT.KEY"), QStringLiteral("Other"), 64, 0, keyFile.readAll());
    AddFile(QStringLiteral("Sample-Voicemail.vbs"), QStringLiteral("SampleScripts"), 128, 0, "script");
    AddFile(QStringLiteral("night.srb"), QStringLiteral("SampleScripts"), 128, 0, "night");
    AddFile(QStringLiteral("menu.wav"), QStringLiteral("SampleAnnouncements"), 128, 0, "menu");
    // An ordinary server announcement, not a sample: it has to be missing from the new user's
    // files although a sample announcement is copied.
    AddFile(QStringLiteral("welcome.wav"), QStringLiteral("Announcements"), 64, 0, "welcome");

    NewUserRecord in;
    in.Name = L"Anna";
    // The first user asks for the samples, the second does not. Both are expected to get the
    // default keys, so the keys do not depend on this switch.
    in.CopySampleFiles = TRUE;
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(access.NewUserFilesFailed(nullptr));
    in.Name = L"Bernd";
    in.CopySampleFiles = FALSE;
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    const int anna = UserId(QStringLiteral("Anna"));
    const int bernd = UserId(QStringLiteral("Bernd"));
    // The sample script of the known name takes the name a user's copy has.
    EXPECT_EQ(FilesOf(anna), (QStringList{"menu.wav|Announcements|1|menu", "night.srb|CallRoutingScripts|1|night",
                                          "voicemail.vbs|CallRoutingScripts|1|script"}));
    EXPECT_TRUE(FilesOf(bernd).isEmpty());
    // One key file, three samples and one announcement make five; copying must not move or change
    // the owner of the originals.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "UserID" IS NULL)")), 5) << "the server's files stay";

    // Both got the server's keys.
    for (int id : {anna, bernd}) {
        const auto data = Loaded(id);
        // At least two, as the loaded user may have more key places than the file fills; the
        // file's keys come first and in their order.
        ASSERT_GE(data->NameKeyCount, 2) << id;
        EXPECT_EQ(data->NameKeys[0]->DialNumber.q(), QStringLiteral("110"));
        EXPECT_EQ(data->NameKeys[0]->Title.q(), QStringLiteral("Reception"));
        EXPECT_EQ(data->NameKeys[1]->DialNumber.q(), QStringLiteral("120"));
        ASSERT_GE(data->UrlKeyCount, 1) << id;
        EXPECT_EQ(data->UrlKeys[0]->CommandLine.q(), QStringLiteral("https://intranet.example"));
        EXPECT_EQ(data->ClientConfig.ClientItem28.Get().q(), QStringLiteral("<use KelvaneServer default>"));
    }
}

TEST_P(CreateUserTest, FromATemplateItsFilesGoAlongAndTheSettingsNameThem)
{
    NewUserRecord in;
    in.Name = L"Template";
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    const int templateId = UserId(QStringLiteral("Template"));
    // The four files differ in category and scope, so the copy is checked for keeping both. The
    // two server files that follow belong to nobody and must not be copied.
    AddFile(QStringLiteral("Mine.cab"), QStringLiteral("Skins"), 1, templateId, "skin");
    AddFile(QStringLiteral("MyRing.wav"), QStringLiteral("RingTones"), 1, templateId, "ring");
    AddFile(QStringLiteral("Face.bmp"), QStringLiteral("Bitmaps"), 2, templateId, "face");
    AddFile(QStringLiteral("Hello.wav"), QStringLiteral("Announcements"), 1, templateId, "hello");
    AddFile(QStringLiteral("ServerRing.wav"), QStringLiteral("RingTones"), 64, 0, "server ring");
    AddFile(QStringLiteral("logo.bmp"), QStringLiteral("Bitmaps"), 128, 0, "logo");
    {
        // Stored before the copy is made, because CreateUser takes the template's settings from
        // the store and not from this object.
        auto settings = Loaded(templateId);
        settings->ClientConfig.ClientItem28.Set(L"Mine.cab");
        settings->ClientConfig.ClientItem29.Set(L"MyRing.wav");
        settings->ClientConfig.ClientItem30.Set(L"ServerRing.wav");
        settings->SetNameKeyCount(3);
        settings->NameKeys[0]->DialNumber = L"201";
        // The three keys cover three outcomes: this image matches the template's own file apart
        // from case, the next one matches a server file apart from case, and the last one exists
        // nowhere.
        settings->NameKeys[0]->UserBitmap = L"face.BMP";
        settings->NameKeys[1]->DialNumber = L"202";
        settings->NameKeys[1]->UserBitmap = L"Logo.bmp";
        settings->NameKeys[2]->DialNumber = L"203";
        settings->NameKeys[2]->UserBitmap = L"Gone.bmp";
        settings->VoicemailGreetingFile = L"Hello.wav";
        ASSERT_EQ(settings->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    }
    // Taken before the copy, so one list serves to check both the new user and the unchanged
    // template.
    const QStringList templateFiles = FilesOf(templateId);
    ASSERT_EQ(templateFiles.size(), 4);

    // The record is reused; only the name and the template differ from the first creation.
    in.Name = L"Copy";
    in.TemplateUserID = templateId;
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(access.NewUserFilesFailed(nullptr));
    const int copyId = UserId(QStringLiteral("Copy"));
    EXPECT_EQ(FilesOf(copyId), templateFiles) << "the same files under the new user";
    EXPECT_EQ(FilesOf(templateId), templateFiles) << "the template keeps its own";

    const auto copy = Loaded(copyId);
    EXPECT_EQ(copy->ClientConfig.ClientItem28.Get().q(), QStringLiteral("Mine.cab"));
    EXPECT_EQ(copy->ClientConfig.ClientItem29.Get().q(), QStringLiteral("MyRing.wav"));
    // Names a server file that was not copied. The setting stays valid because the new user can
    // use the same server file.
    EXPECT_EQ(copy->ClientConfig.ClientItem30.Get().q(), QStringLiteral("ServerRing.wav"));
    EXPECT_EQ(copy->VoicemailGreetingFile.q(), QStringLiteral("Hello.wav"));
    ASSERT_GE(copy->NameKeyCount, 3);
    // The spelling from the template's setting is kept, not replaced by that of the stored file.
    EXPECT_EQ(copy->NameKeys[0]->UserBitmap.q(), QStringLiteral("face.BMP"));
    EXPECT_EQ(copy->NameKeys[1]->UserBitmap.q(), QStringLiteral("Logo.bmp"));
    EXPECT_TRUE(copy->NameKeys[2]->UserBitmap.IsEmpty()) << "an image that is nowhere in the store is dropped";
}

TEST_P(CreateUserTest, EveryoneGroupJoinedOnce)
{
    const int everyone = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name", "IsEveryoneGroup", "CallingType") VALUES ('All', 1, 2) RETURNING "GroupID")"));
    const int hotline = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name", "CallingType") VALUES ('Hotline', 3) RETURNING "GroupID")"));
    NewUserRecord in;
    in.Name = L"Anna";
    // The group asked for is the one a new user joins anyway, so the two reasons must lead to one
    // membership and not to a duplicate.
    in.GroupID = everyone;
    ASSERT_EQ(Create(in), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members")")), 1);
    in.Name = L"Bernd";
    in.GroupID = hotline;
    ASSERT_EQ(Create(in), 0);
    const int bernd = UserId(QStringLiteral("Bernd"));
    // One membership in the requested group and one in the group for everyone, which was not asked
    // for.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" WHERE "UserID" = ?)"), {bernd}), 2);
    // Positions count from 0: Anna holds 0, so Bernd gets 1.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "Position" FROM "group_members" WHERE "UserID" = ? AND "GroupID" = ?)"), {bernd, everyone}), 1)
        << "appended after the one member of an ordered group";
    // The row handed back must describe the user just created and not the one before.
    EXPECT_EQ(lastRow, bernd);
}

TEST_P(CreateUserTest, AllOrNothing)
{
    // Needed for the second half: a new user has to join this group, so creation must touch the
    // membership table that is dropped there.
    Id(QStringLiteral(R"(INSERT INTO "groups" ("Name", "IsEveryoneGroup") VALUES ('All', 1) RETURNING "GroupID")"));
    NewUserRecord in;
    in.Name = L"Anna";
    in.InternalNumber = L"200";
    // No such account can be found, so creation fails with 6 and not even the user's own row may
    // remain.
    in.NTAccount = L"no-such-account-4711";
    EXPECT_EQ(Create(in), 6);
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QStringLiteral("no-such-account-4711"))) << "the account is named";
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users")")), 0);

    // A failure after the entry was stored takes the whole user back.
    in.NTAccount = nullptr;
    store.DropTable(QStringLiteral("group_members"));
    EXPECT_EQ(Create(in), 6);
    // Number and client settings are checked as well as the user, since a rollback that covered
    // only some tables would leave orphaned rows.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users")")), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers")")), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "user_client_config")")), 0);
}

TEST_P(CreateUserTest, ANameOnlyCaseApartOrAnOwnedPublicNumberIsRefused)
{
    NewUserRecord bob;
    bob.Name = L"Bob";
    // Each user in this test has an internal number of their own, so a refusal can only come from
    // the name or the public number.
    bob.InternalNumber = L"200";
    bob.PublicNumber = L"+4930100";
    ASSERT_EQ(Create(bob), 0) << access.GetLastErrorText().q().toStdString();
    const int bobId = UserId(QStringLiteral("Bob"));
    const auto owners = [this] {
        return Id(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" WHERE "Number" = '+4930100')"));
    };

    // Creation: the name is refused whole, an owned public number is left out with its reason.
    NewUserRecord lower;
    lower.Name = L"bob";
    lower.InternalNumber = L"201";
    EXPECT_EQ(Create(lower), 6);
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QStringLiteral("without regard to case"))) << access.GetLastErrorText().q().toStdString();
    // The third argument is a user to leave out of the comparison: with 0 Bob's row counts as a
    // clash, with his own ID it does not.
    EXPECT_EQ(access.IsUserNameUnique(L"BOB", 0, 0, nullptr), FALSE) << "the wizard's check compares as the store does";
    EXPECT_EQ(access.IsUserNameUnique(L"BOB", 0, bobId, nullptr), TRUE) << "the user's own name";
    NewUserRecord carl;
    carl.Name = L"Carl";
    carl.InternalNumber = L"202";
    carl.PublicNumber = L"+4930100";
    // The result 0 means the user exists, not that everything was taken over. A caller learns of
    // the omitted number only from the last error code and text.
    EXPECT_EQ(Create(carl), 0);
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_PUBLIC_NUMBER_OWNED);
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QStringLiteral("+4930100"))) << access.GetLastErrorText().q().toStdString();
    const int carlId = UserId(QStringLiteral("Carl"));
    ASSERT_NE(carlId, 0) << "the user is created without the number";
    EXPECT_EQ(owners(), 1);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users")")), 2);

    // A save: each refusal leaves the stored user as it was and says why.
    struct Case {
        // Each edit changes a freshly loaded user, and the reason is a piece of text expected in
        // the error message.
        const char* what;
        std::function<void(CUserData&)> edit;
        const char* reason;
    } cases[] = {
        {"renamed to another's name in other case", [](CUserData& d) { d.Name = L"BOB"; }, "without regard to case"},
        {"a public number that Bob owns",
         [](CUserData& d) {
             // The new number is marked as new and its internal number as changed. The |= keeps
             // state bits already set on the internal number.
             d.InternalNumbers[0].PublicNumbers.push_back({L"+4930100", 0, d.InternalNumbers[0].InternalNumberID, 0, NUMBER_STATE_NEW});
             d.InternalNumbers[0].State |= NUMBER_STATE_CHANGED;
         },
         "belongs to another user or group"},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, so the edit refused in the first round does not get into the
        // second.
        CUserData data;
        data.AccessServer = &access;
        data.UserID = carlId;
        ASSERT_EQ(data.Load(), 0) << access.GetLastErrorText().q().toStdString();
        // The edit below accesses the first internal number directly, so the test stops here if
        // there is none.
        ASSERT_EQ(data.InternalNumbers.size(), 1u);
        c.edit(data);
        EXPECT_NE(data.Save(), S_OK) << c.what;
        EXPECT_TRUE(access.GetLastErrorText().q().contains(QLatin1String(c.reason))) << c.what << ": " << access.GetLastErrorText().q().toStdString();
        // The old name still leads to the same ID, so the refused rename left nothing behind; the
        // number still has its single owner.
        EXPECT_EQ(UserId(QStringLiteral("Carl")), carlId) << c.what;
        EXPECT_EQ(owners(), 1) << c.what;
    }
    // Carl's own case change is no duplicate.
    CUserData data;
    data.AccessServer = &access;
    data.UserID = carlId;
    ASSERT_EQ(data.Load(), 0);
    // Differs from the stored name only in case, but the row it matches is the user's own, which
    // the comparison has to leave out.
    data.Name = L"CARL";
    EXPECT_EQ(data.Save(), S_OK) << access.GetLastErrorText().q().toStdString();
}

} // namespace
