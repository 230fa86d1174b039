// Two consoles with the same sheet open (group, location, trunk, trunk group, server settings): a
// field both change is refused at the later save, naming it, with nothing written and the input
// kept; fields only one of them changed merge.
#include "../fixtures/pgrequired.h"
#include "storefixture.h"

#include "directory/groupdata.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kServer = QStringLiteral("pbx-two-consoles");

// One console's open sheet: two of its text fields, and its save.
class OpenSheet {
public:
    virtual ~OpenSheet() = default;
    virtual CString& Field(int which) = 0;
    virtual bool Save() = 0;
};

// A sheet whose record the access object reads and saves whole.
template <typename Record> class RecordSheet : public OpenSheet {
public:
    using Save_ = std::function<bool(CAccessCDS&, Record&)>;
    RecordSheet(CAccessCDS& access, Save_ save, CString Record::*first, CString Record::*second)
        : m_access(access), m_save(std::move(save)), m_fields{first, second}
    {
    }
    CString& Field(int which) override { return record.*m_fields[which]; }
    bool Save() override { return m_save(m_access, record); }
    Record record;

private:
    CAccessCDS& m_access;
    Save_ m_save;
    CString Record::*m_fields[2];
};

class GroupSheet : public OpenSheet {
public:
    explicit GroupSheet(CAccessCDS& access) : data(&access) {}
    CString& Field(int which) override { return which == 0 ? data.Name : data.Comment; }
    bool Save() override { return data.Save() == 0; }
    CGroupData data;
};

struct SheetKind {
    const char* what;
    const char* table;
    const char* keyColumn;
    const char* columns[2];   // the columns of the sheet's two fields
    std::function<int(CAccessCDS&)> make;
    std::function<std::unique_ptr<OpenSheet>(CAccessCDS&, int)> open;   // null when the read fails
};

class TwoConsolesTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CAccessMessageBox::SetHandler([](const CString&) {});
        CString user;
        ASSERT_EQ(mine.Connect(CString(kServer), user), 0);
        ASSERT_EQ(theirs.Connect(CString(kServer), user), 0);
    }
    void TearDown() override
    {
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
    }
    QString Stored(const SheetKind& kind, int id, int which)
    {
        return store
            .Scalar(QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = ?)")
                        .arg(QLatin1String(kind.columns[which]), QLatin1String(kind.table), QLatin1String(kind.keyColumn)),
                    {id})
            .toString();
    }

    StoreFixture store;
    CAccessCDS mine;
    CAccessCDS theirs;
};

INSTANTIATE_TEST_SUITE_P(Backends, TwoConsolesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

template <typename Record>
std::unique_ptr<OpenSheet> Opened(CAccessCDS& access, std::function<bool(CAccessCDS&, Record&)> read,
                                  std::function<bool(CAccessCDS&, Record&)> save, CString Record::*first, CString Record::*second)
{
    auto sheet = std::make_unique<RecordSheet<Record>>(access, std::move(save), first, second);
    if (!read(access, sheet->record))
        return nullptr;
    return sheet;
}

int AddTrunkGroup(CAccessCDS& a, const wchar_t* name, int kind)
{
    TrunkGroupRecord r;
    a.InitTrunkGroupRecord(&r);
    r.Name = name;
    r.PortBundleType = kind;
    EXPECT_TRUE(a.AddTrunkGroup(&r)) << a.GetLastErrorText().q().toStdString();
    return r.PortBundleID;
}

const SheetKind kKinds[] = {
    {"group", "groups", "GroupID", {"Name", "Comment"},
     [](CAccessCDS& a) {
         GroupRecord r{};
         r.Name = const_cast<wchar_t*>(L"Sales");
         GroupListRecord* added = nullptr;
         EXPECT_EQ(a.AddGroup(&r, &added), 0) << a.GetLastErrorText().q().toStdString();
         const int id = added ? added->GroupID : 0;
         a.FreeGroupListRecord(added);
         return id;
     },
     [](CAccessCDS& a, int id) -> std::unique_ptr<OpenSheet> {
         auto sheet = std::make_unique<GroupSheet>(a);
         if (sheet->data.Load(id) != 0)
             return nullptr;
         return sheet;
     }},
    {"location", "locations", "LocationID", {"Description", "AreaCode"},
     [](CAccessCDS& a) {
         LocationRecord r;
         a.InitLocationRecord(&r);
         r.Name = L"Berlin";
         r.CountryCode = L"49";
         r.AreaCode = L"30";
         EXPECT_TRUE(a.AddLocation(&r)) << a.GetLastErrorText().q().toStdString();
         return r.LocationID;
     },
     [](CAccessCDS& a, int id) {
         return Opened<LocationRecord>(
             a, [id](CAccessCDS& x, LocationRecord& r) { return x.GetLocation(id, &r) != FALSE; },
             [](CAccessCDS& x, LocationRecord& r) { return x.UpdateLocation(r.LocationID, &r) != FALSE; }, &LocationRecord::Description,
             &LocationRecord::AreaCode);
     }},
    {"trunk group", "port_bundles", "PortBundleID", {"Description", "SIPRealm"},
     [](CAccessCDS& a) { return AddTrunkGroup(a, L"Carrier", TRUNK_KIND_SIP_PROVIDER); },
     [](CAccessCDS& a, int id) {
         return Opened<TrunkGroupRecord>(
             a,
             [id](CAccessCDS& x, TrunkGroupRecord& r) {
                 r.PortBundleID = id;
                 return x.GetTrunkGroupData(id, &r) != FALSE;
             },
             [](CAccessCDS& x, TrunkGroupRecord& r) { return x.UpdateTrunkGroup(r.PortBundleID, &r) != FALSE; },
             &TrunkGroupRecord::Description, &TrunkGroupRecord::SIPRealm);
     }},
    {"trunk", "ports", "PortID", {"Description", "Host"},
     [](CAccessCDS& a) {
         TrunkRecord t;
         t.PortBundleID = AddTrunkGroup(a, L"Lines", TRUNK_KIND_ISDN);
         t.Name = L"Line 1";
         EXPECT_TRUE(a.AddPort(&t)) << a.GetLastErrorText().q().toStdString();
         return t.PortID;
     },
     [](CAccessCDS& a, int id) {
         return Opened<TrunkRecord>(
             a,
             [id](CAccessCDS& x, TrunkRecord& r) {
                 TrunkRecord listed;
                 return x.LoadTrunkView() == 1 && x.GetTrunkViewRecord(id, &listed) && x.GetTrunkData(id, listed.PortBundleID, &r);
             },
             [](CAccessCDS& x, TrunkRecord& r) { return x.UpdatePort(&r) != FALSE; }, &TrunkRecord::Description, &TrunkRecord::Host);
     }},
    {"server settings", "global_config", "GlobalConfigID", {"ServerDescription", "StunServer"}, [](CAccessCDS&) { return 1; },
     [](CAccessCDS& a, int) {
         return Opened<ServerSettingsRecord>(
             a, [](CAccessCDS& x, ServerSettingsRecord& r) { return x.GetServerConfiguration(&r, TRUE) == 0; },
             [](CAccessCDS& x, ServerSettingsRecord& r) { return x.SaveServerConfiguration(&r) == 0; }, &ServerSettingsRecord::ServerDescription,
             &ServerSettingsRecord::StunServer);
     }},
};

TEST_P(TwoConsolesTest, AFieldBothChangedIsRefusedAtTheLaterSaveAndOthersMerge)
{
    for (const SheetKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        const int id = kind.make(mine);
        ASSERT_GT(id, 0);
        auto mySheet = kind.open(mine, id);
        auto theirSheet = kind.open(theirs, id);
        ASSERT_TRUE(mySheet && theirSheet) << mine.GetLastErrorText().q().toStdString();

        // Each changes a field of its own: both changes stay.
        theirSheet->Field(1) = L"their second";
        ASSERT_TRUE(theirSheet->Save()) << theirs.GetLastErrorText().q().toStdString();
        mySheet->Field(0) = L"my first";
        ASSERT_TRUE(mySheet->Save()) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(Stored(kind, id, 0), QStringLiteral("my first"));
        EXPECT_EQ(Stored(kind, id, 1), QStringLiteral("their second"));

        // They then change the field this console changed since they read it, and their own
        // again: the save is refused naming the field, writes neither, and keeps the input.
        theirSheet->Field(0) = L"their first";
        theirSheet->Field(1) = L"their second again";
        EXPECT_FALSE(theirSheet->Save());
        const QString refusal = theirs.GetLastErrorText().q();
        EXPECT_TRUE(refusal.contains(QStringLiteral("The field %1 of ").arg(QLatin1String(kind.columns[0])))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String(" was changed by "))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String("after you read it; reopen to see it. Nothing was saved."))) << refusal.toStdString();
        EXPECT_EQ(Stored(kind, id, 0), QStringLiteral("my first"));
        EXPECT_EQ(Stored(kind, id, 1), QStringLiteral("their second"));
        EXPECT_EQ(theirSheet->Field(0), CString(L"their first")) << "the input stays";

        // Read anew, the same input goes in.
        auto reopened = kind.open(theirs, id);
        ASSERT_TRUE(reopened);
        reopened->Field(0) = L"their first";
        ASSERT_TRUE(reopened->Save()) << theirs.GetLastErrorText().q().toStdString();
        EXPECT_EQ(Stored(kind, id, 0), QStringLiteral("their first"));
    }
}

// A trunk's published items are a list of its sheet: saving the trunk without touching them keeps
// what another console published meanwhile; changed by both, the later save is refused.
TEST_P(TwoConsolesTest, ATrunksPublishedItemsAreSavedFromWhatTheSheetRead)
{
    TrunkRecord added;
    added.PortBundleID = AddTrunkGroup(mine, L"Lines", TRUNK_KIND_ISDN);
    added.Name = L"Line 1";
    added.PublishedItemIDs = {5};
    ASSERT_TRUE(mine.AddPort(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto open = [&](CAccessCDS& access) {
        TrunkRecord r;
        EXPECT_TRUE(access.GetTrunkData(added.PortID, added.PortBundleID, &r)) << access.GetLastErrorText().q().toStdString();
        return r;
    };
    const auto published = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MAX("ItemID") FROM "published_items" WHERE "PortID" = ?)"),
                            {added.PortID})
            .toString();
    };
    TrunkRecord my = open(mine);
    TrunkRecord their = open(theirs);

    their.PublishedItemIDs = {5, 7};
    ASSERT_TRUE(theirs.UpdatePort(&their)) << theirs.GetLastErrorText().q().toStdString();
    my.Description = L"only the description";
    ASSERT_TRUE(mine.UpdatePort(&my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(published(), QStringLiteral("2 7"));

    my.PublishedItemIDs = {5, 9};
    EXPECT_FALSE(mine.UpdatePort(&my));
    const QString refusal = mine.GetLastErrorText().q();
    EXPECT_TRUE(refusal.contains(QLatin1String("The field PublishedItems of ")) && refusal.contains(QLatin1String(" was changed by ")))
        << refusal.toStdString();
    // Who changed the list, and when: the change log of its rows tells.
    EXPECT_FALSE(refusal.contains(QLatin1String("another administrator"))) << refusal.toStdString();
    EXPECT_EQ(published(), QStringLiteral("2 7"));

    TrunkRecord reopened = open(mine);
    reopened.PublishedItemIDs = {5, 9};
    ASSERT_TRUE(mine.UpdatePort(&reopened)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(published(), QStringLiteral("2 9"));
}

} // namespace

namespace {

// The server sheet's firmware page: a save hands back the settings and the models' rows as the page
// read them, so what another console changed meanwhile stays, and a field both changed is refused.
TEST_P(TwoConsolesTest, TheFirmwarePageSavesOnlyWhatItChanged)
{
    FirmwareSettingsRecord initial;
    initial.FTPServerName = L"ftp.example.org";
    initial.FTPUserName = L"firmware";
    initial.Firmware = {{L"OP-10", L"op10.bin", L"1.0", TRUE}, {L"OP-20", L"op20.bin", L"2.0", FALSE}};
    ASSERT_EQ(mine.SetFirmwareUpdateSettings(&initial), 0) << mine.GetLastErrorText().q().toStdString();
    FirmwareSettingsRecord my, their;
    ASSERT_EQ(mine.GetFirmwareUpdateSettings(&my), 0);
    ASSERT_EQ(theirs.GetFirmwareUpdateSettings(&their), 0);
    const auto stored = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT "FTPServerName" || '|' || "FTPUserName" FROM "global_config")")).toString().toStdString()
            + store
                  .Scalar(QStringLiteral(
                      R"(SELECT '|' || MIN("FirmwareVersion") || '|' || MAX("FirmwareVersion") || '|' || MAX("FirmwareFile") FROM "firmware")"))
                  .toString()
                  .toStdString();
    };

    their.FTPServerName = L"ftp.other.org";
    their.Firmware.front().FirmwareVersion = L"1.1";
    ASSERT_EQ(theirs.SetFirmwareUpdateSettings(&their), 0) << theirs.GetLastErrorText().q().toStdString();
    my.FTPUserName = L"updates";
    my.Firmware.back().FirmwareFile = L"op20b.bin";
    ASSERT_EQ(mine.SetFirmwareUpdateSettings(&my), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "ftp.other.org|updates|1.1|2.0|op20b.bin");

    for (const auto& change : std::vector<std::function<void(FirmwareSettingsRecord&)>>{
             [](FirmwareSettingsRecord& r) { r.FTPServerName = L"ftp.mine.org"; },
             [](FirmwareSettingsRecord& r) { r.Firmware.front().FirmwareVersion = L"1.2"; }}) {
        FirmwareSettingsRecord changed = my;
        change(changed);
        EXPECT_NE(mine.SetFirmwareUpdateSettings(&changed), 0);
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), "ftp.other.org|updates|1.1|2.0|op20b.bin");
    }
}

} // namespace

namespace {

// A feature profile's sheet hands back the profile's row as it read it: a field another console
// changed meanwhile stays, and one both changed is refused.
TEST_P(TwoConsolesTest, AFeatureProfileSavesOnlyWhatItsSheetChanged)
{
    FeatureProfileRecord added;
    added.Name = added.DisplayName = L"Office";
    added.Description = L"desk phones";
    ASSERT_TRUE(mine.AddFeatureProfile(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto open = [&](CAccessCDS& access) {
        std::vector<FeatureProfileRecord> all;
        EXPECT_TRUE(access.GetFeatureProfiles(&all)) << access.GetLastErrorText().q().toStdString();
        for (const FeatureProfileRecord& r : all)
            if (r.FeatureProfileID == added.FeatureProfileID)
                return r;
        ADD_FAILURE() << "the profile was not read";
        return FeatureProfileRecord{};
    };
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT "DisplayName" || '|' || "Description" FROM "feature_profiles" WHERE "FeatureProfileID" = ?)"),
                    {added.FeatureProfileID})
            .toString()
            .toStdString();
    };
    FeatureProfileRecord my = open(mine);
    FeatureProfileRecord their = open(theirs);

    their.Description = L"their phones";
    ASSERT_TRUE(theirs.UpdateFeatureProfile(their.FeatureProfileID, &their)) << theirs.GetLastErrorText().q().toStdString();
    my.DisplayName = L"Office staff";
    ASSERT_TRUE(mine.UpdateFeatureProfile(my.FeatureProfileID, &my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "Office staff|their phones");

    my.Description = L"my phones";
    EXPECT_FALSE(mine.UpdateFeatureProfile(my.FeatureProfileID, &my));
    EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "Office staff|their phones");
}

} // namespace

namespace {

// A rights profile's sheet hands back the row and the rules as it read them: what another console
// changed meanwhile stays, and a field or the rules both changed are refused.
TEST_P(TwoConsolesTest, ARightsProfileSavesOnlyWhatItsSheetChanged)
{
    AccessProfileRecord added;
    added.Name = L"Local";
    added.Description = L"local calls";
    added.Items = {{0, 0, L"0*", false, -1, L"", L""}};
    ASSERT_TRUE(mine.AddAccessProfile(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto open = [&](CAccessCDS& access) {
        AccessProfileRecord r;
        EXPECT_TRUE(access.GetAccessProfile(added.ProfileID, &r, TRUE)) << access.GetLastErrorText().q().toStdString();
        return r;
    };
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT "Name" || '|' || "Description" || '|' || (SELECT COUNT(*) FROM "access_profile_items" i )"
                                   R"(WHERE i."ProfileID" = p."ProfileID") FROM "access_profiles" p WHERE "ProfileID" = ?)"),
                    {added.ProfileID})
            .toString()
            .toStdString();
    };
    AccessProfileRecord my = open(mine);
    AccessProfileRecord their = open(theirs);

    their.Description = L"their calls";
    their.Items.push_back({0, 0, L"00*", true, -1, L"", L""});
    ASSERT_TRUE(theirs.UpdateAccessProfile(their.ProfileID, &their, TRUE)) << theirs.GetLastErrorText().q().toStdString();
    my.Name = L"Local only";
    ASSERT_TRUE(mine.UpdateAccessProfileAndDefault(my.ProfileID, &my, FALSE)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "Local only|their calls|2");

    for (const auto& change : std::vector<std::function<void(AccessProfileRecord&)>>{
             [](AccessProfileRecord& r) { r.Description = L"my calls"; },
             [](AccessProfileRecord& r) { r.Items.clear(); }}) {
        AccessProfileRecord changed = my;
        change(changed);
        EXPECT_FALSE(mine.UpdateAccessProfileAndDefault(changed.ProfileID, &changed, FALSE));
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), "Local only|their calls|2");
    }
}

} // namespace
