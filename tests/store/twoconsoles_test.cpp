// Two consoles with the same sheet open (group, location, trunk, trunk group, server settings): a
// field both change is refused at the later save, naming it, with nothing written and the input
// kept; fields only one of them changed merge.
#include "../fixtures/pgrequired.h"
#include "../fixtures/pgtestdatabase.h"
#include "../fixtures/recordreads.h"
#include "resourceenvironment.h"
#include "storefixture.h"

#include "directory/groupdata.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/pagefields.h"
#include "store/accesscds.h"
#include "store/changelogwords.h"
#include "store/faxrecords.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <chrono>
#include <random>
#include <thread>
#include <cwchar>
#include <functional>
#include <future>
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

// The feature profile as a console's sheet reads it.
FeatureProfileRecord FeatureProfileOf(CAccessCDS& access, int profileId)
{
    std::vector<FeatureProfileRecord> all;
    EXPECT_TRUE(access.GetFeatureProfiles(&all)) << access.GetLastErrorText().q().toStdString();
    for (const FeatureProfileRecord& r : all)
        if (r.FeatureProfileID == profileId)
            return r;
    ADD_FAILURE() << "the profile was not read";
    return FeatureProfileRecord{};
}

// A feature profile's sheet hands back the profile's row as it read it: a field another console
// changed meanwhile stays, and one both changed is refused.
TEST_P(TwoConsolesTest, AFeatureProfileSavesOnlyWhatItsSheetChanged)
{
    FeatureProfileRecord added;
    added.Name = added.DisplayName = L"Office";
    added.Description = L"desk phones";
    ASSERT_TRUE(mine.AddFeatureProfile(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto open = [&](CAccessCDS& access) { return FeatureProfileOf(access, added.FeatureProfileID); };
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

namespace {

// The firmware page's read lives on its record: another read of the same connection (the refusal's
// own look at the store) does not take its place, so a save refused once is refused again.
TEST_P(TwoConsolesTest, TheFirmwarePageIsRefusedAgainAfterAnotherReadOfItsConsole)
{
    FirmwareSettingsRecord my, their;
    ASSERT_EQ(mine.GetFirmwareUpdateSettings(&my), 0);
    ASSERT_EQ(theirs.GetFirmwareUpdateSettings(&their), 0);
    their.FTPServerName = L"ftp.other.org";
    ASSERT_EQ(theirs.SetFirmwareUpdateSettings(&their), 0) << theirs.GetLastErrorText().q().toStdString();
    my.FTPServerName = L"ftp.mine.org";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_NE(mine.SetFirmwareUpdateSettings(&my), 0);
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("FTPServerName"))) << mine.GetLastErrorText().q().toStdString();
        FirmwareSettingsRecord fresh;
        ASSERT_EQ(mine.GetFirmwareUpdateSettings(&fresh), 0);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "FTPServerName" FROM "global_config")")).toString(), QStringLiteral("ftp.other.org"));
    }
}

// The page lists every model it knows: a save writes only the models the administrator set, not an
// empty, disabled row for each listed model the store lacks.
TEST_P(TwoConsolesTest, AFirmwareSaveAddsOnlyTheModelsThePageSet)
{
    FirmwareSettingsRecord my;
    ASSERT_EQ(mine.GetFirmwareUpdateSettings(&my), 0);
    my.Firmware = {{L"OP-10", L" ", L" ", FALSE}, {L"OP-20", L"op20.bin", L"2.0", TRUE}, {L"OP-30", L"", L"", FALSE}};
    ASSERT_EQ(mine.SetFirmwareUpdateSettings(&my), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "firmware")")).toInt(), 1);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "PhoneID" FROM "firmware")")).toString(), QStringLiteral("OP-20"));
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log" WHERE "ItemName" LIKE '%OP-10%' OR "ItemName" LIKE '%OP-30%')")).toInt(), 0);
}

// The phone controller's row and its address ranges go on from what the page read: another
// console's change of the period stays, a range nobody changed keeps its row, and a field or the
// ranges both changed are refused, again on a second try.
TEST_P(TwoConsolesTest, ThePhoneControllerSavesOnlyWhatItsPageChanged)
{
    PBXPhoneCtrlConfig initial;
    initial.Loaded = TRUE;
    initial.Ranges = {{0, L"10.0.0.1", L"10.0.0.50", L"pbx", L""}, {0, L"10.0.1.1", L"10.0.1.9", L"pbx", L"standby"}};
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&initial), 0) << mine.GetLastErrorText().q().toStdString();
    const auto ids = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) || ':' || MIN("PhoneControllerAddressRangeID") || ':' || )"
                                           R"(MAX("PhoneControllerAddressRangeID") FROM "phone_controller_ranges" WHERE "BeginAddress" <> '10.0.2.1')"))
            .toString();
    };
    const QString idsBefore = ids();
    PBXPhoneCtrlConfig my, their;
    ASSERT_EQ(mine.GetPhoneControllerConfiguration(&my), 0);
    ASSERT_EQ(theirs.GetPhoneControllerConfiguration(&their), 0);

    their.Period = 7200;
    ASSERT_EQ(theirs.SetPhoneControllerConfiguration(&their), 0) << theirs.GetLastErrorText().q().toStdString();
    my.Ranges.push_back({0, L"10.0.2.1", L"10.0.2.9", L"pbx", L""});
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Period" FROM "phone_controllers")")).toInt(), 7200);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "phone_controller_ranges")")).toInt(), 3);
    EXPECT_EQ(ids(), idsBefore) << "the ranges nobody changed keep their rows";

    for (const auto& change : std::vector<std::function<void(PBXPhoneCtrlConfig&)>>{
             [](PBXPhoneCtrlConfig& r) { r.Period = 10800; }}) {
        PBXPhoneCtrlConfig changed = my;
        change(changed);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_NE(mine.SetPhoneControllerConfiguration(&changed), 0);
            EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
        }
    }
    their.Ranges.pop_front();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_NE(theirs.SetPhoneControllerConfiguration(&their), 0);
        EXPECT_TRUE(theirs.GetLastErrorText().q().contains(QLatin1String("AddressRanges"))) << theirs.GetLastErrorText().q().toStdString();
    }
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Period" FROM "phone_controllers")")).toInt(), 7200);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "phone_controller_ranges")")).toInt(), 3);
}

// Two pages that read no controller: the first save adds it, and the other's change is refused
// rather than adding a second controller.
TEST_P(TwoConsolesTest, ThePhoneControllerOneConsoleAddedIsNotAddedAgain)
{
    PBXPhoneCtrlConfig my, their;
    ASSERT_EQ(mine.GetPhoneControllerConfiguration(&my), 0);
    ASSERT_EQ(theirs.GetPhoneControllerConfiguration(&their), 0);
    ASSERT_EQ(my.PhoneControllerID, 0);
    my.Period = 7200;
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
    their.Period = 10800;
    EXPECT_NE(theirs.SetPhoneControllerConfiguration(&their), 0);
    EXPECT_TRUE(theirs.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) || ':' || MIN("Period") FROM "phone_controllers")")).toString(), QStringLiteral("1:7200"));
}

// The least-cost routing page switches only the rates it switched: another console's switch of
// another rate stays.
TEST_P(TwoConsolesTest, TheRatesPageSwitchesOnlyTheRatesItSwitched)
{
    for (const auto& [id, enabled] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{3, 1}})
        store.Scalar(QStringLiteral(R"(INSERT INTO "lcr_rates" ("RateID", "Name", "ProviderName", "DialCode", "Enabled") VALUES (?, ?, 'p', ?, ?))"),
                     {id, QStringLiteral("Rate %1").arg(id), QStringLiteral("0%1").arg(id), enabled});
    const auto read = [](CAccessCDS& access) {
        LCRRateSwitches rates;
        LCRRateRecord* rate = nullptr;
        for (BOOL more = access.GetFirstLCRRate(&rate); more && rate; more = access.GetNextLCRRate(&rate)) {
            rates.AsRead[static_cast<int>(rate->ID)] = rate->Enabled != FALSE;
            if (rate->Enabled) rates.Enabled.push_back(static_cast<int>(rate->ID));
            access.FreeLCRRateRecord(rate);
        }
        return rates;
    };
    LCRRateSwitches my = read(mine);
    LCRRateSwitches their = read(theirs);
    their.Enabled = {1, 2, 3};
    ASSERT_EQ(theirs.SetEnabledLCRRates(&their), 0) << theirs.GetLastErrorText().q().toStdString();
    my.Enabled = {1};
    ASSERT_EQ(mine.SetEnabledLCRRates(&my), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "lcr_rates" WHERE "Enabled" = 1 AND "RateID" IN (1, 2))")).toInt(), 2);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Enabled" FROM "lcr_rates" WHERE "RateID" = 3)")).toInt(), 0);
}

// A console whose firmware part fails after it wrote: what the part wrote goes back with the rest.
class FirmwareFails : public CAccessCDS {
public:
    int SetFirmwareUpdateSettings(FirmwareSettingsRecord* settings) override
    {
        CAccessCDS::SetFirmwareUpdateSettings(settings);
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = L"the firmware could not be saved";
        return ACCESS_FAILED;
    }
};

// One Apply of the server sheet is one transaction: a failed firmware part (refused, or failing
// after its writes) leaves the settings, the controller and the rates unsaved too, says so with the
// part's own text, and is refused again when tried again.
TEST_P(TwoConsolesTest, AServerSheetApplyWhoseFirmwarePartFailsSavesNothing)
{
    store.Scalar(QStringLiteral(R"(INSERT INTO "lcr_rates" ("RateID", "Name", "ProviderName", "DialCode", "Enabled") VALUES (1, 'Rate', 'p', '01', 0))"));
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT COALESCE("ChargingUnitCurrency", '') || '|' || COALESCE("FTPServerName", '') || '|' || )"
                                   R"((SELECT COUNT(*) FROM "firmware") || '|' || (SELECT COUNT(*) FROM "phone_controllers") || '|' || )"
                                   R"((SELECT "Enabled" FROM "lcr_rates") FROM "global_config")"))
            .toString()
            .toStdString();
    };
    FirmwareFails failing;
    CString user;
    ASSERT_EQ(failing.Connect(CString(kServer), user), 0);
    for (CAccessCDS* console : {&mine, static_cast<CAccessCDS*>(&failing)}) {
        SCOPED_TRACE(console == &mine ? "refused" : "failing");
        FirmwareSettingsRecord their;
        ASSERT_EQ(theirs.GetFirmwareUpdateSettings(&their), 0);
        ServerSettingsRecord settings;
        ASSERT_EQ(console->GetServerConfiguration(&settings, TRUE), 0);
        FirmwareSettingsRecord firmware;
        ASSERT_EQ(console->GetFirmwareUpdateSettings(&firmware), 0);
        PBXPhoneCtrlConfig controller;
        ASSERT_EQ(console->GetPhoneControllerConfiguration(&controller), 0);
        LCRRateSwitches rates{{1}, {{1, false}}};
        // Another console's change of the FTP server, which the first also changes: its part is refused.
        if (console == &mine) {
            their.FTPServerName = L"ftp.other.org";
            ASSERT_EQ(theirs.SetFirmwareUpdateSettings(&their), 0) << theirs.GetLastErrorText().q().toStdString();
        }
        const std::string before = stored();
        settings.ChargingUnitCurrency = L"GBP";
        firmware.FTPServerName = L"ftp.mine.org";
        firmware.Firmware = {{L"OP-20", L"op20.bin", L"2.0", TRUE}};
        controller.Period = 7200;
        ServerSheetWrite write;
        write.settings = &settings;
        write.firmware = &firmware;
        write.controller = &controller;
        write.rates = &rates;
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_NE(console->SaveServerSheet(&write), 0);
            const QString text = console->GetLastErrorText().q();
            EXPECT_TRUE(console == &mine ? text.contains(QLatin1String("FTPServerName")) : text == QLatin1String("the firmware could not be saved"))
                << text.toStdString();
            EXPECT_EQ(stored(), before);
        }
    }
}

// Who changed it and when, as a refusal names them: not only "another administrator".
bool NamesWhoAndWhen(const QString& refusal)
{
    static const QRegularExpression named(QStringLiteral(" was changed by (?!another administrator)\\S.* at \\S"));
    return named.match(refusal).hasMatch();
}

// A trunk group's sheet hands back its routing records and their time slices as it read them: a
// save of the group's own fields writes no record nor slice, so another console's change of a record
// stays; a record both changed is refused, and one changed in another field merges.
TEST_P(TwoConsolesTest, ATrunkGroupsSaveWritesOnlyTheRoutingRecordsItChanged)
{
    const int groupId = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    std::vector<int> routes;
    for (const wchar_t* filter : {L"900*", L"901*"}) {
        RoutingRecord r;
        InitRoutingRecord(&r);
        r.PortBundleID = groupId;
        r.Description = CString(L"Route ") + filter;
        r.NumberFilter = filter;
        ASSERT_TRUE(mine.AddRoutingRecord(&r, groupId)) << mine.GetLastErrorText().q().toStdString();
        routes.push_back(r.RoutedNumbersEntryID);
    }
    const auto open = [&](CAccessCDS& access) {
        TrunkGroupRecord r;
        r.PortBundleID = groupId;
        EXPECT_TRUE(access.GetTrunkGroupData(groupId, &r)) << access.GetLastErrorText().q().toStdString();
        return r;
    };
    const auto routeOf = [&](TrunkGroupRecord& group, int id) -> RoutingRecord& {
        for (RoutingRecord& r : group.RoutedNumbers)
            if (r.RoutedNumbersEntryID == id)
                return r;
        ADD_FAILURE() << "routing record " << id << " not read";
        return group.RoutedNumbers.front();
    };
    const auto stored = [&](const char* column, int id) {
        return store.Scalar(QStringLiteral(R"(SELECT "%1" FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)").arg(QLatin1String(column)), {id});
    };
    const auto slices = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MIN("EntryID") || ' ' || MAX("EntryID") FROM "time_slices")")).toString();
    };
    const auto logged = [&] { return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    TrunkGroupRecord my = open(mine);

    // Another console's routing record sheet changes the first record.
    RoutingRecord their;
    ASSERT_TRUE(theirs.GetRoutingRecord(routes[0], groupId, &their)) << theirs.GetLastErrorText().q().toStdString();
    their.Description = L"their route";
    their.Enabled = FALSE;
    ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();

    // The group's sheet changes its description only: one change, no record or slice written.
    const QString slicesBefore = slices();
    const int logBefore = logged();
    my.Description = L"only the description";
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("Description", routes[0]).toString(), QStringLiteral("their route"));
    EXPECT_FALSE(stored("Enabled", routes[0]).toBool());
    EXPECT_EQ(slices(), slicesBefore);
    EXPECT_EQ(logged(), logBefore + 1);

    // The same field of the record, changed here too: refused, and refused again.
    TrunkGroupRecord changed = my;
    routeOf(changed, routes[0]).Description = L"my route";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(mine.UpdateTrunkGroup(groupId, &changed));
        const QString refusal = mine.GetLastErrorText().q();
        EXPECT_TRUE(refusal.contains(QLatin1String("The field Description of Routed Number: ")) && NamesWhoAndWhen(refusal)) << refusal.toStdString();
        EXPECT_EQ(stored("Description", routes[0]).toString(), QStringLiteral("their route"));
    }

    // Another field of it merges; the other record and every slice stay as they were.
    changed = my;
    routeOf(changed, routes[0]).Priority = 321;
    const int logBeforeMerge = logged();
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &changed)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("Priority", routes[0]).toInt(), 321);
    EXPECT_EQ(stored("Description", routes[0]).toString(), QStringLiteral("their route"));
    EXPECT_FALSE(stored("Enabled", routes[0]).toBool());
    EXPECT_EQ(slices(), slicesBefore);
    EXPECT_EQ(logged(), logBeforeMerge + 1);

    // The slices: one day less in both consoles, each another day, is refused, naming who
    // removed theirs and when (the log holding nothing of the records themselves); one console's
    // change of them keeps the slices it did not remove.
    store.Scalar(QStringLiteral(R"(DELETE FROM "change_log")"));
    ASSERT_TRUE(theirs.GetRoutingRecord(routes[1], groupId, &their));
    their.TimeSlices.pop_front();
    ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();
    const QString slicesTheirs = slices();
    const int lastKey = store.Scalar(QStringLiteral(R"(SELECT MAX("EntryID") FROM "time_slices")")).toInt();
    routeOf(changed, routes[1]).TimeSlices.pop_back();
    EXPECT_FALSE(mine.UpdateTrunkGroup(groupId, &changed));
    EXPECT_TRUE(NamesWhoAndWhen(mine.GetLastErrorText().q())) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(slices(), slicesTheirs);
    TrunkGroupRecord reopened = open(mine);
    routeOf(reopened, routes[1]).TimeSlices.pop_back();
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &reopened)) << mine.GetLastErrorText().q().toStdString();
    // The one slice removed goes; the others keep their keys.
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MAX("EntryID") FROM "time_slices" WHERE "RoutedNumbersEntryID" = ?)"),
                           {routes[1]}).toString(),
              QStringLiteral("5 %1").arg(lastKey - 1));
}

// A removal compares like an edit: a routing record removed on the trunk group's sheet, deleted
// from the routing table or moved to another trunk group by its sheet after another console changed
// it is refused, naming the field and the record, again at a second try, and the other console's
// change stays (a move adds nothing to the other group); read anew, it goes. One nobody changed
// goes at once.
TEST_P(TwoConsolesTest, ARoutingRecordRemovedAfterTheOtherConsolesEditIsRefused)
{
    const int groupId = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    const int otherGroupId = AddTrunkGroup(mine, L"SIP Hamburg", TRUNK_KIND_SIP_PROVIDER);
    enum Path { Sheet, Table, Move };
    const struct Case {
        const char* what;
        Path path;
        std::function<void(RoutingRecord&)> theirs;  // null: nobody else changes it
        const char* field;
    } cases[] = {
        {"sheet, their description", Sheet, [](RoutingRecord& r) { r.Description = L"their route"; }, "Description"},
        {"sheet, their days", Sheet, [](RoutingRecord& r) { r.TimeSlices.pop_front(); }, "TimeSlices"},
        {"sheet, nobody else", Sheet, nullptr, nullptr},
        {"table, their priority", Table, [](RoutingRecord& r) { r.Priority = 321; }, "Priority"},
        {"table, their description", Table, [](RoutingRecord& r) { r.Description = L"their route"; }, "Description"},
        {"table, their days", Table, [](RoutingRecord& r) { r.TimeSlices.pop_front(); }, "TimeSlices"},
        {"table, nobody else", Table, nullptr, nullptr},
        {"move, their description", Move, [](RoutingRecord& r) { r.Description = L"their route"; }, "Description"},
        {"move, their days", Move, [](RoutingRecord& r) { r.TimeSlices.back().StartMinOfDay = 60; }, "TimeSlices"},
        {"move, nobody else", Move, nullptr, nullptr},
    };
    int filter = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoutingRecord added;
        InitRoutingRecord(&added);
        added.NumberFilter = CString(QString::number(++filter) + u'*');
        ASSERT_TRUE(mine.AddRoutingRecord(&added, groupId)) << mine.GetLastErrorText().q().toStdString();
        const int id = added.RoutedNumbersEntryID;
        const auto stored = [&] {
            return store.Scalar(QStringLiteral(R"(SELECT "Description" || '|' || "Priority" || '|' || (SELECT COUNT(*) || '|' || SUM("StartMinOfDay") )"
                                               R"(FROM "time_slices" WHERE "RoutedNumbersEntryID" = ?) FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"),
                                {id, id}).toString().toStdString();
        };
        const auto inOtherGroup = [&] {
            return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "PortBundleID" = ?)"), {otherGroupId}).toInt();
        };
        // What this console shows: the group's sheet, the routing table's row, or the record's sheet.
        TrunkGroupRecord sheet;
        RoutingTableRow row;
        RoutingRecord record;
        const auto read = [&] {
            sheet = TrunkGroupRecord();
            sheet.PortBundleID = groupId;
            ASSERT_TRUE(mine.GetTrunkGroupData(groupId, &sheet)) << mine.GetLastErrorText().q().toStdString();
            ASSERT_TRUE(mine.GetRoutingTableRecord(id, &row)) << mine.GetLastErrorText().q().toStdString();
            ASSERT_TRUE(mine.GetRoutingRecord(id, groupId, &record)) << mine.GetLastErrorText().q().toStdString();
        };
        const auto remove = [&] {
            if (c.path == Table) return mine.DeleteRoutedNumber(row) != FALSE;
            if (c.path == Move) {
                // The record's sheet: this console's own edit of the description goes with the move.
                RoutingRecord moved = record;
                moved.Description = L"my route";
                moved.PortBundleID = otherGroupId;
                return mine.MoveRoutedNumber(&moved, groupId) != FALSE;
            }
            TrunkGroupRecord removed = sheet;
            for (RoutingRecord& r : removed.RoutedNumbers)
                if (r.RoutedNumbersEntryID == id) r.Deleted = TRUE;
            return mine.UpdateTrunkGroup(groupId, &removed) != FALSE;
        };
        read();
        if (c.theirs) {
            RoutingRecord their;
            ASSERT_TRUE(theirs.GetRoutingRecord(id, groupId, &their)) << theirs.GetLastErrorText().q().toStdString();
            c.theirs(their);
            ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();
            const std::string theirStored = stored();
            for (int attempt = 0; attempt < 2; ++attempt) {
                EXPECT_FALSE(remove());
                const QString refusal = mine.GetLastErrorText().q();
                EXPECT_TRUE(refusal.contains(QStringLiteral("The field %1 of Routed Number: %2 was changed by ").arg(QLatin1String(c.field)).arg(id)) &&
                            NamesWhoAndWhen(refusal))
                    << refusal.toStdString();
                EXPECT_EQ(stored(), theirStored);
                EXPECT_EQ(inOtherGroup(), 0) << "a refused move adds nothing";
            }
            read();
        }
        EXPECT_TRUE(remove()) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"), {id}).toInt(), 0);
        if (c.path == Move) {
            EXPECT_EQ(inOtherGroup(), 1);
            store.Scalar(QStringLiteral(R"(DELETE FROM "routed_numbers" WHERE "PortBundleID" = ?)"), {otherGroupId});
        }
    }
}

// A trunk group's line-out number replacements are handed back as the sheet read them: one nobody
// changed is not written and keeps its key, two consoles changing different ones both stay, and
// one both changed is refused, naming the list, who changed it and when, again at a second try.
TEST_P(TwoConsolesTest, ATrunkGroupsNumberReplacementsAreWrittenOnlyWhereItsSheetChangedThem)
{
    const int groupId = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    const auto open = [&](CAccessCDS& access) {
        TrunkGroupRecord r;
        r.PortBundleID = groupId;
        EXPECT_TRUE(access.GetTrunkGroupData(groupId, &r)) << access.GetLastErrorText().q().toStdString();
        return r;
    };
    TrunkGroupRecord first = open(mine);
    int next = -1;
    for (const wchar_t* number : {L"110", L"112", L"19222"})
        first.LineOutNumberReplacements.push_back({next--, 1, 0, number, L"0", FALSE});
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &first)) << mine.GetLastErrorText().q().toStdString();
    // Each replacement as stored, with its key, in the order of the keys.
    const auto stored = [&] {
        QSqlQuery q = store.RawSession()->Exec(QStringLiteral(R"(SELECT "EntryID", "Number", "Replacement" FROM "line_out_number_replacements" )"
                                                              R"(WHERE "PortBundleID" = ? ORDER BY "EntryID")"),
                                               {groupId});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2>%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows.join(QStringLiteral(", ")).toStdString();
    };
    const auto key = [&](const wchar_t* number) {
        return store.Scalar(QStringLiteral(R"(SELECT "EntryID" FROM "line_out_number_replacements" WHERE "Number" = ?)"),
                            {QString::fromWCharArray(number)})
            .toInt();
    };
    const auto replacementOf = [](TrunkGroupRecord& group, const wchar_t* number) -> LineOutNumberReplacementRecord& {
        for (LineOutNumberReplacementRecord& r : group.LineOutNumberReplacements)
            if (r.Number == number)
                return r;
        ADD_FAILURE() << "no replacement of " << CString(number).q().toStdString();
        return group.LineOutNumberReplacements.front();
    };
    const auto logged = [&] { return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    const int k110 = key(L"110"), k112 = key(L"112"), k19222 = key(L"19222");
    TrunkGroupRecord my = open(mine);
    TrunkGroupRecord their = open(theirs);

    // Another console changes one; this one only the group's description: one change, their
    // replacement stays, and none is written again.
    replacementOf(their, L"110").Replacement = L"112";
    ASSERT_TRUE(theirs.UpdateTrunkGroup(groupId, &their)) << theirs.GetLastErrorText().q().toStdString();
    const int logBefore = logged();
    my.Description = L"only the description";
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(logged(), logBefore + 1);
    const std::string both = QStringLiteral("%1 110>112, %2 112>0, %3 19222>0").arg(k110).arg(k112).arg(k19222).toStdString();
    EXPECT_EQ(stored(), both);

    // Another replacement changed here, and one added: both consoles' changes stay.
    replacementOf(my, L"112").Replacement = L"110";
    my.LineOutNumberReplacements.push_back({-1, 1, 0, L"116116", L"0", FALSE});
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &my)) << mine.GetLastErrorText().q().toStdString();
    const int k116 = key(L"116116");
    const std::string merged =
        QStringLiteral("%1 110>112, %2 112>110, %3 19222>0, %4 116116>0").arg(k110).arg(k112).arg(k19222).arg(k116).toStdString();
    EXPECT_EQ(stored(), merged);
    // The next save goes on from this one: the added replacement is not added again.
    my.Description = L"the description again";
    ASSERT_TRUE(mine.UpdateTrunkGroup(groupId, &my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), merged);

    // The one the other console changed, changed here too: refused, and refused again.
    replacementOf(my, L"110").Replacement = L"999";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(mine.UpdateTrunkGroup(groupId, &my));
        const QString refusal = mine.GetLastErrorText().q();
        EXPECT_TRUE(refusal.contains(QLatin1String("The field LineOutNumberReplacements of "))) << refusal.toStdString();
        EXPECT_TRUE(NamesWhoAndWhen(refusal)) << refusal.toStdString();
        EXPECT_EQ(stored(), merged);
    }

    // One the other console only removed, in a store whose log holds nothing of the rest: the
    // removal's entry tells who and when.
    my = open(mine);
    their = open(theirs);
    store.Scalar(QStringLiteral(R"(DELETE FROM "change_log")"));
    replacementOf(their, L"19222").Deleted = TRUE;
    ASSERT_TRUE(theirs.UpdateTrunkGroup(groupId, &their)) << theirs.GetLastErrorText().q().toStdString();
    replacementOf(my, L"19222").Replacement = L"1";
    EXPECT_FALSE(mine.UpdateTrunkGroup(groupId, &my));
    const QString refusal = mine.GetLastErrorText().q();
    EXPECT_TRUE(refusal.contains(QLatin1String("The field LineOutNumberReplacements of ")) && NamesWhoAndWhen(refusal)) << refusal.toStdString();
    EXPECT_EQ(key(L"19222"), 0);
}

// The routing record's own sheet: a field another console changed meanwhile stays, and one both
// changed (its number filter too) is refused, again at a second try.
TEST_P(TwoConsolesTest, ARoutingRecordSavesOnlyWhatItsSheetChanged)
{
    const int groupId = AddTrunkGroup(mine, L"Lines", TRUNK_KIND_ISDN);
    RoutingRecord added;
    InitRoutingRecord(&added);
    added.Description = L"Route 900";
    added.NumberFilter = L"900*";
    ASSERT_TRUE(mine.AddRoutingRecord(&added, groupId)) << mine.GetLastErrorText().q().toStdString();
    const int id = added.RoutedNumbersEntryID;
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT "Description" || '|' || "Priority" || '|' || (SELECT COUNT(*) FROM "time_slices" )"
                                   R"(WHERE "RoutedNumbersEntryID" = ?) FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"),
                    {id, id})
            .toString()
            .toStdString();
    };
    const auto logged = [&] { return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    RoutingRecord my, their;
    ASSERT_TRUE(mine.GetRoutingRecord(id, groupId, &my));
    ASSERT_TRUE(theirs.GetRoutingRecord(id, groupId, &their));

    their.Description = L"their route";
    ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();
    const int logBefore = logged();
    my.Priority = 400;
    ASSERT_TRUE(mine.ModifyRoutedNumber(&my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "their route|400|7");
    EXPECT_EQ(logged(), logBefore + 1);

    for (const auto& change : std::vector<std::function<void(RoutingRecord&)>>{
             [](RoutingRecord& r) { r.Description = L"my route"; },
             [](RoutingRecord& r) { r.TimeSlices.pop_back(); }}) {
        ASSERT_TRUE(theirs.GetRoutingRecord(id, groupId, &their));
        their.TimeSlices.pop_front();
        ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();
        const std::string before = stored();
        RoutingRecord changed = my;
        change(changed);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(mine.ModifyRoutedNumber(&changed));
            EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
            EXPECT_EQ(stored(), before);
        }
    }
    // The number filter changed by both: the later is refused, and the store keeps the earlier's.
    ASSERT_TRUE(mine.GetRoutingRecord(id, groupId, &my));
    ASSERT_TRUE(theirs.GetRoutingRecord(id, groupId, &their));
    their.NumberFilter = L"901*";
    ASSERT_TRUE(theirs.ModifyRoutedNumber(&their)) << theirs.GetLastErrorText().q().toStdString();
    my.NumberFilter = L"902*";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(mine.ModifyRoutedNumber(&my));
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String(" was changed by "))) << mine.GetLastErrorText().q().toStdString();
    }
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "NumberFilter" FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"), {id}).toString(),
              QStringLiteral("901"));
}

// A phonebook entry's sheet hands back the entry's row as it read it: a field another console
// changed meanwhile stays, and one both changed is refused, again at a second try.
TEST_P(TwoConsolesTest, APhonebookEntrySavesOnlyWhatItsSheetChanged)
{
    PhonebookRecord added;
    added.Name = const_cast<wchar_t*>(L"Alice");
    added.Number = const_cast<wchar_t*>(L"200");
    added.Description = const_cast<wchar_t*>(L"");
    ASSERT_EQ(mine.AddPhonebookEntry(&added), S_OK) << mine.GetLastErrorText().q().toStdString();
    // A description never given: null in the store, empty on the page.
    store.Scalar(QStringLiteral(R"(UPDATE "phonebook_entries" SET "Description" = NULL)"));
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT "Name" || '|' || "Number" || '|' || COALESCE("Description", '(null)') FROM "phonebook_entries" )"
                                   R"(WHERE "EntryID" = ?)"),
                    {added.EntryID})
            .toString()
            .toStdString();
    };
    const auto logged = [&] { return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    // As a sheet holds it: the page's values, and the row it read.
    struct Sheet {
        PhonebookImportRow values;
        QVariantList asRead;
        int Save(CAccessCDS& access)
        {
            PhonebookRecord r;
            r.Name = const_cast<wchar_t*>(values.Name.GetString());
            r.Number = const_cast<wchar_t*>(values.Number.GetString());
            r.Description = const_cast<wchar_t*>(values.Description.GetString());
            r.Hide = values.Hide;
            return access.ModifyPhonebookEntry(values.EntryID, &r, &asRead);
        }
    };
    Sheet my, their;
    ASSERT_TRUE(mine.GetPhonebookEntry(added.EntryID, &my.values, &my.asRead)) << mine.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.GetPhonebookEntry(added.EntryID, &their.values, &their.asRead)) << theirs.GetLastErrorText().q().toStdString();

    their.values.Number = L"201";
    ASSERT_EQ(their.Save(theirs), 0) << theirs.GetLastErrorText().q().toStdString();
    const int logBefore = logged();
    my.values.Name = L"Alice B";
    ASSERT_EQ(my.Save(mine), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "Alice B|201|(null)");
    EXPECT_EQ(logged(), logBefore + 1);

    my.values.Number = L"202";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_NE(my.Save(mine), 0);
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("The field Number of "))) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), "Alice B|201|(null)");
    }
}

// The change-log entries of one kind of row written since `after`: each entry's changed fields.
QStringList LoggedFields(StoreFixture& store, int after, const QString& itemStart)
{
    QStringList out;
    QSqlQuery q = store.RawSession()->Exec(
        QStringLiteral(R"(SELECT "OriginalValue", "ModifiedValue" FROM "change_log" WHERE "ID" > ? AND "ItemName" LIKE ? ORDER BY "ID")"),
        {after, itemStart + u'%'});
    while (q.next()) {
        QStringList fields;
        for (int column : {0, 1})
            for (const QString& line : q.value(column).toString().split(u'\n', Qt::SkipEmptyParts))
                if (const QString field = line.section(u':', 0, 0).trimmed(); !fields.contains(field))
                    fields << field;
        out << fields.join(u',');
    }
    return out;
}

int LastLogId(StoreFixture& store)
{
    return store.Scalar(QStringLiteral(R"(SELECT COALESCE(MAX("ID"), 0) FROM "change_log")")).toInt();
}

// The fax server's settings: a save writes only what its sheet changed since it read them, so a
// field the store holds no value for stays without one, another console's change stays, and a
// field both changed is refused, again at a second try.
TEST_P(TwoConsolesTest, TheFaxServerSettingsSaveOnlyWhatTheirSheetChanged)
{
    FaxServerSettingsRecord my, their;
    ASSERT_TRUE(mine.GetFaxServerSettings(&my)) << mine.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.GetFaxServerSettings(&their)) << theirs.GetLastErrorText().q().toStdString();
    const auto stored = [&](const char* column) {
        return store.Scalar(QStringLiteral(R"(SELECT "%1" FROM "fax_server_config")").arg(QLatin1String(column)));
    };
    const auto nulls = [&] {
        int n = 0;
        for (const char* column : {"CoverFontFace", "CoverMarginLeft", "JournalIncomingEnabled", "FaxHeader", "FaxHeaderFontSize"})
            n += stored(column).isNull() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(nulls(), 5);

    // A save without a change writes nothing.
    int logged = LastLogId(store);
    ASSERT_TRUE(theirs.SetFaxServerSettings(&their)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList());

    // Each changes a field of its own: both stay, the fields nobody set stay without a value, and
    // each save logs its one field.
    my.QueueScanInterval = 12;
    ASSERT_TRUE(mine.SetFaxServerSettings(&my)) << mine.GetLastErrorText().q().toStdString();
    logged = LastLogId(store);
    their.ActivityLogFileName = L"fax.log";
    ASSERT_TRUE(theirs.SetFaxServerSettings(&their)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList{QStringLiteral("ActivityLogFileName")});
    ASSERT_TRUE(theirs.SetFaxServerSettings(&their)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("QueueScanInterval").toInt(), 12);
    EXPECT_EQ(stored("ActivityLogFileName").toString(), QStringLiteral("fax.log"));
    EXPECT_EQ(nulls(), 5);

    // The same field changed by both: refused, and refused again.
    logged = LastLogId(store);
    their.QueueScanInterval = 30;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(theirs.SetFaxServerSettings(&their)) << attempt;
        EXPECT_TRUE(theirs.GetLastErrorText().q().contains(QLatin1String("The field QueueScanInterval of ")))
            << theirs.GetLastErrorText().q().toStdString();
    }
    EXPECT_EQ(stored("QueueScanInterval").toInt(), 12);
    EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList());

    // An emptied text over none is stored empty: none would read as the default header.
    FaxServerSettingsRecord fresh;
    ASSERT_TRUE(mine.GetFaxServerSettings(&fresh));
    fresh.FaxHeader.Empty();
    ASSERT_TRUE(mine.SetFaxServerSettings(&fresh)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(stored("FaxHeader").isNull());
    EXPECT_EQ(stored("FaxHeader").toString(), QString());
}

// A fax channel's sheet: the same rule for the channel's row.
TEST_P(TwoConsolesTest, AFaxChannelSavesOnlyWhatItsSheetChanged)
{
    FaxChannelRecord added;
    added.Name = L"Line 1";
    added.StationID = L"+49 30 1";
    added.ReservationMode = 0;
    added.DefaultNumbers = L"300";
    ASSERT_TRUE(mine.AddFaxChannel(&added)) << mine.GetLastErrorText().q().toStdString();
    // The other mode's numbers, which no sheet shows, stay as they are.
    store.Scalar(QStringLiteral(R"(UPDATE "fax_channels" SET "ReservedNumbers" = '200' WHERE "ChannelID" = ?)"), {added.ChannelID});
    FaxChannelRecord my, their;
    ASSERT_TRUE(mine.GetFaxChannelInfo(added.ChannelID, &my));
    ASSERT_TRUE(theirs.GetFaxChannelInfo(added.ChannelID, &their));
    const auto stored = [&] {
        return store
            .Scalar(QStringLiteral(R"(SELECT "Description" || '|' || "StationID" || '|' || "DefaultNumbers" || '|' || "ReservedNumbers" )"
                                   R"(FROM "fax_channels" WHERE "ChannelID" = ?)"),
                    {added.ChannelID})
            .toString()
            .toStdString();
    };

    int logged = LastLogId(store);
    their.StationID = L"+49 30 2";
    ASSERT_TRUE(theirs.SetFaxChannelInfo(their.ChannelID, &their)) << theirs.GetLastErrorText().q().toStdString();
    my.Description = L"front desk";
    ASSERT_TRUE(mine.SetFaxChannelInfo(my.ChannelID, &my)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), "front desk|+49 30 2|300|200");
    EXPECT_EQ(LoggedFields(store, logged, QString()), (QStringList{QStringLiteral("StationID"), QStringLiteral("Description")}));

    for (int attempt = 0; attempt < 2; ++attempt) {
        FaxChannelRecord changed = my;
        changed.StationID = L"+49 30 3";
        EXPECT_FALSE(mine.SetFaxChannelInfo(changed.ChannelID, &changed)) << attempt;
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("The field StationID of ")))
            << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), "front desk|+49 30 2|300|200");
    }
}

// A fax channel name the page found free but another console took meanwhile: the add and the rename
// are refused in the write's transaction, naming the channel that holds it, and nothing is stored.
TEST_P(TwoConsolesTest, AFaxChannelNameTakenMeanwhileIsRefusedNamingTheChannel)
{
    FaxChannelRecord kept;
    kept.Name = L"Line 1";
    ASSERT_TRUE(mine.AddFaxChannel(&kept)) << mine.GetLastErrorText().q().toStdString();
    FaxChannelRecord renamed;
    ASSERT_TRUE(mine.GetFaxChannelInfo(kept.ChannelID, &renamed));
    const struct {
        const char* what;
        const wchar_t* theirs;   // the name the other console stores
        const wchar_t* typed;    // what this console's page checked
        std::function<bool(const CString&)> finish;
    } cases[] = {
        {"new channel", L"Line 2", L"line 2 ",
         [&](const CString& name) {
             FaxChannelRecord added;
             added.Name = name;
             return mine.AddFaxChannel(&added) != FALSE;
         }},
        {"renamed channel", L"Line 3", L"LINE 3",
         [&](const CString& name) {
             FaxChannelRecord changed = renamed;
             changed.Name = name;
             return mine.SetFaxChannelInfo(changed.ChannelID, &changed) != FALSE;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(mine.IsFaxChannelNameUnique(kept.ChannelID, c.typed));
        FaxChannelRecord their;
        their.Name = c.theirs;
        ASSERT_TRUE(theirs.AddFaxChannel(&their)) << theirs.GetLastErrorText().q().toStdString();
        const int logged = LastLogId(store);

        EXPECT_FALSE(c.finish(c.typed));
        const QString box = mine.GetLastErrorText().q();
        EXPECT_EQ(box.toStdString(), QStringLiteral("A fax channel named \"%1\" exists already. Fax channel names are compared without "
                                                    "regard to case; choose another name.")
                                         .arg(QString::fromWCharArray(c.theirs))
                                         .toStdString());
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fax_channels" WHERE UPPER(TRIM("Name")) = UPPER(TRIM(?)))"),
                               {QString::fromWCharArray(c.theirs)})
                      .toInt(),
                  1);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Name" FROM "fax_channels" WHERE "ChannelID" = ?)"), {kept.ChannelID}).toString(),
                  QStringLiteral("Line 1"));
        EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList());
    }
}

// A routing record equal to one another console stored after this console's duplicate test: the
// routing table's new record and the trunk group sheet's new or edited record store nothing and
// the box names the record; an edit that keeps what the test compares is no duplicate.
TEST_P(TwoConsolesTest, ARoutingRecordEqualToOneStoredMeanwhileIsRefusedNamingIt)
{
    const int groupId = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    RoutingRecord edited;
    InitRoutingRecord(&edited);
    edited.NumberFilter = L"800*";
    ASSERT_TRUE(mine.AddRoutingRecord(&edited, groupId)) << mine.GetLastErrorText().q().toStdString();
    const auto sheetWith = [&](const std::function<void(TrunkGroupRecord&)>& change) {
        return [&, change](const CString& filter) {
            TrunkGroupRecord sheet;
            sheet.PortBundleID = groupId;
            if (!mine.GetTrunkGroupData(groupId, &sheet))
                return false;
            for (RoutingRecord& r : sheet.RoutedNumbers)
                if (r.RoutedNumbersEntryID == edited.RoutedNumbersEntryID)
                    r.NumberFilter = filter;
            change(sheet);
            return mine.UpdateTrunkGroup(groupId, &sheet) != FALSE;
        };
    };
    const struct {
        const char* what;
        const wchar_t* filter;
        std::function<bool(const CString&)> finish;   // stores a record with this filter
        bool refused;
    } cases[] = {
        {"routing table, new record", L"901*",
         [&](const CString& filter) {
             RoutingRecord r;
             InitRoutingRecord(&r);
             r.NumberFilter = filter;
             return mine.AddRoutingRecord(&r, groupId) != FALSE;
         },
         true},
        {"trunk group sheet, new record", L"902*", sheetWith([](TrunkGroupRecord& sheet) {
             RoutingRecord r;
             InitRoutingRecord(&r);
             r.NumberFilter = L"902*";
             r.RoutedNumbersEntryID = -1;
             sheet.RoutedNumbers.push_back(r);
         }),
         true},
        {"trunk group sheet, edited record", L"903*", sheetWith([](TrunkGroupRecord&) {}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString filter = QString::fromWCharArray(c.filter);
        // This console's test finds the record free; then the other console stores an equal one.
        RoutingRecord tested;
        InitRoutingRecord(&tested);
        tested.PortBundleID = groupId;
        tested.NumberFilter = c.filter;
        ASSERT_FALSE(mine.RoutingRecordExists(&tested, nullptr));
        RoutingRecord their;
        InitRoutingRecord(&their);
        their.NumberFilter = c.filter;
        their.Description = L"their route";
        ASSERT_TRUE(theirs.AddRoutingRecord(&their, groupId)) << theirs.GetLastErrorText().q().toStdString();
        const int logged = LastLogId(store);

        EXPECT_FALSE(c.finish(c.filter));
        const QString box = mine.GetLastErrorText().q();
        EXPECT_EQ(box.toStdString(), QStringLiteral("The routing record ISDN Berlin: %1 equals a routing record stored meanwhile (\"their route\"): "
                                                    "an equal routing record already exists.")
                                         .arg(filter)
                                         .toStdString());
        // Stored without the trailing wildcard.
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "NumberFilter" = ?)"), {filter.chopped(1)}).toInt(), 1);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "NumberFilter" FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"),
                               {edited.RoutedNumbersEntryID})
                      .toString(),
                  QStringLiteral("800"));
        EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList());
    }
    // Equal records an earlier store holds: a save that keeps what the test compares stores.
    store.Scalar(QStringLiteral(R"(UPDATE "routed_numbers" SET "NumberFilter" = '901' WHERE "RoutedNumbersEntryID" = ?)"),
                 {edited.RoutedNumbersEntryID});
    TrunkGroupRecord sheet;
    sheet.PortBundleID = groupId;
    ASSERT_TRUE(mine.GetTrunkGroupData(groupId, &sheet)) << mine.GetLastErrorText().q().toStdString();
    for (RoutingRecord& r : sheet.RoutedNumbers)
        if (r.RoutedNumbersEntryID == edited.RoutedNumbersEntryID)
            r.Description = L"kept";
    EXPECT_TRUE(mine.UpdateTrunkGroup(groupId, &sheet)) << mine.GetLastErrorText().q().toStdString();
}

// A routing record restricted to a user, group or location is a record of its own: the store never
// removes it with the party (a removal that does not name it is refused), the deletion's question
// names it as the routing table does, and the deletion removes exactly the records it named: one
// restricted to the party by another console after the question refuses the deletion, naming it.
TEST_P(TwoConsolesTest, ADeletionNamesTheRoutingRecordsRestrictedToItAndRemovesOnlyThose)
{
    const int trunkGroup = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    const auto restricted = [&](CAccessCDS& access, const wchar_t* filter, int RoutingRecord::*restriction, int party) {
        RoutingRecord r;
        InitRoutingRecord(&r);
        r.NumberFilter = filter;
        if (restriction)
            r.*restriction = party;
        EXPECT_TRUE(access.AddRoutingRecord(&r, trunkGroup)) << access.GetLastErrorText().q().toStdString();
        return r.RoutedNumbersEntryID;
    };
    struct Party {
        const char* table;
        const char* key;
        int RoutingRecord::*restriction;
        std::function<int()> make;
        std::function<bool(const std::vector<RoutingTableRow>&, int)> remove;   // as the console's Delete does
    };
    const Party parties[] = {
        {"users", "UserID", &RoutingRecord::UserRestriction,
         [&] {
             NewUserRecord in;
             in.Name = L"Anna";
             UserListRecord* row = nullptr;
             EXPECT_EQ(mine.CreateUser(&in, &row), 0) << mine.GetLastErrorText().q().toStdString();
             const int id = row ? row->UserID : 0;
             mine.FreeUserRecord(row);
             return id;
         },
         [&](const std::vector<RoutingTableRow>& named, int id) { return mine.DeleteUser(id, RecordReads::User(mine, id), named) == 0; }},
        {"groups", "GroupID", &RoutingRecord::GroupRestriction, [&] { return kKinds[0].make(mine); },
         [&](const std::vector<RoutingTableRow>& named, int id) { return mine.DeleteGroup(id, RecordReads::Group(mine, id), {}, named) == 0; }},
        {"locations", "LocationID", &RoutingRecord::LocationRestriction, [&] { return kKinds[1].make(mine); },
         [&](const std::vector<RoutingTableRow>& named, int id) { return mine.DeleteLocation(id, RecordReads::Location(mine, id), named) != FALSE; }},
    };
    const int unrestricted = restricted(mine, L"0300*", nullptr, 0);
    const auto stored = [&](int id) {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)"), {id}).toInt();
    };
    for (const Party& p : parties) {
        SCOPED_TRACE(p.table);
        const int party = p.make();
        const int first = restricted(mine, L"0301*", p.restriction, party);
        const auto partyStored = [&] {
            return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "%2" = ?)").arg(QLatin1String(p.table), QLatin1String(p.key)), {party})
                .toInt();
        };
        // The store itself takes no routing record with the party.
        try {
            store.Scalar(QStringLiteral(R"(DELETE FROM "%1" WHERE "%2" = ?)").arg(QLatin1String(p.table), QLatin1String(p.key)), {party});
        } catch (...) {
        }
        EXPECT_EQ(partyStored(), 1);
        EXPECT_EQ(stored(first), 1);
        // Nor does a removal that named none.
        EXPECT_FALSE(p.remove({}, party));
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("ISDN Berlin: 0301*"))) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(partyStored(), 1);

        CString question = L"Delete it?";
        std::vector<RoutingTableRow> named;
        ASSERT_TRUE(mine.AddDeletionRoutingRecords(p.table, {party}, &question, &named)) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(question.q().toStdString(),
                  "Delete it?\r\nDeleting it also deletes the routing record ISDN Berlin: 0301*, restricted to it.");
        // Another console restricts a record to the party after the question.
        const int second = restricted(theirs, L"0302*", p.restriction, party);
        EXPECT_FALSE(p.remove(named, party));
        EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("The routing record ISDN Berlin: 0302* was restricted to it after you "
                                                                       "were asked, so nothing was deleted.")))
            << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(partyStored(), 1);
        EXPECT_EQ(stored(first), 1);
        EXPECT_EQ(stored(second), 1);

        question = L"Delete it?";
        ASSERT_TRUE(mine.AddDeletionRoutingRecords(p.table, {party}, &question, &named)) << mine.GetLastErrorText().q().toStdString();
        EXPECT_TRUE(question.q().endsWith(QLatin1String("the routing record ISDN Berlin: 0301* and the routing record ISDN Berlin: 0302*, "
                                                        "restricted to it.")))
            << question.q().toStdString();
        EXPECT_TRUE(p.remove(named, party)) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(partyStored(), 0);
        EXPECT_EQ(stored(first) + stored(second), 0);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "time_slices" WHERE "RoutedNumbersEntryID" IN (?, ?))"), {first, second}).toInt(), 0);
        EXPECT_EQ(stored(unrestricted), 1);
    }
}

// Two consoles adding equal routing records at once, whatever isolation the database runs its
// transactions at: this console's transaction has begun (its snapshot taken) when it comes to the
// trunk group's lock, which the other console holds with its equal record written; the other
// commits once this one waits for the lock (seen in the server's lock table, not timed). The check
// after the lock must not read the snapshot from before that commit: one record is stored, and
// this console's is refused, round after round. At READ COMMITTED the check sees the other's record
// and names it; a snapshot taken before the other's commit is refused as a concurrent change.
TEST_P(TwoConsolesTest, EqualRoutingRecordsAddedAtOnceAreStoredOnceAtEveryIsolationLevel)
{
    if (GetParam() == StoreFixture::SQLite)
        GTEST_SKIP() << "SQLite writes one transaction at a time";
    const int groupId = AddTrunkGroup(mine, L"ISDN Berlin", TRUNK_KIND_ISDN);
    RoutingRecord pattern;
    InitRoutingRecord(&pattern);
    pattern.NumberFilter = L"776*";
    ASSERT_TRUE(mine.AddRoutingRecord(&pattern, groupId)) << mine.GetLastErrorText().q().toStdString();
    QStringList columns;
    for (QSqlQuery q = store.RawSession()->Exec(QStringLiteral("SELECT quote_ident(column_name) FROM information_schema.columns WHERE table_schema = "
                                                               "current_schema() AND table_name = 'routed_numbers' AND column_name NOT IN "
                                                               "('RoutedNumbersEntryID', 'NumberFilter') ORDER BY ordinal_position"));
         q.next();)
        columns << q.value(0).toString();
    store.AddStoreAccount(QStringLiteral("router"), QStringLiteral("Router-secret-7"), store.AddProfile(QStringLiteral("Routing"), {11, 12}));
    const QSqlDatabase own = store.RawSession()->Db();
    const QString ownName = own.connectionName(), database = own.databaseName();
    constexpr int kRounds = 15;
    int round = 0;
    const struct {
        const char* level;
        const char* refusal;
    } levels[] = {
        {"read committed", "equals a routing record stored meanwhile"},
        {"repeatable read", "Another administrator changed the store at the same time"},
    };
    for (const auto& [level, refusal] : levels) {
        SCOPED_TRACE(level);
        QString altered;
        ASSERT_TRUE(PgTestDatabase::Run(PgTestDatabase::TestUrl(),
                                        {QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation = '%2'").arg(database, QLatin1String(level))},
                                        &altered))
            << altered.toStdString();
        CAccessCDS console;   // a session begun under the database's new default
        CString account;
        ASSERT_EQ(console.Connect(CString(kServer), account), 0);
        for (int i = 0; i < kRounds; ++i, ++round) {
            const QString filter = QString::number(7000 + round);
            std::promise<QString> holds;
            QString theirError;
            std::thread theirs([&] {
                const QString name = QStringLiteral("their-console");
                {
                    QSqlDatabase db = QSqlDatabase::cloneDatabase(ownName, name);
                    db.setUserName(ZConfigStore::CMStoreSecurity::RoleOfIdentity(database, QStringLiteral("quadrel:router")));
                    db.setPassword(QStringLiteral("Router-secret-7"));
                    QSqlQuery q(db);
                    const QString cols = columns.join(QStringLiteral(", "));
                    QString error;
                    if (!db.open() || !db.transaction()
                        || !q.exec(QStringLiteral(R"(INSERT INTO "routed_numbers" ("NumberFilter", %1) SELECT '%3', %1 FROM "routed_numbers" )"
                                                  R"(WHERE "RoutedNumbersEntryID" = %2 RETURNING "RoutedNumbersEntryID")")
                                       .arg(cols)
                                       .arg(pattern.RoutedNumbersEntryID)
                                       .arg(filter))
                        || !q.next())
                        error = db.lastError().text() + q.lastError().text();
                    const QString added = q.value(0).toString();
                    q.finish();
                    if (error.isEmpty()
                        && (!q.exec(QStringLiteral(R"(INSERT INTO "time_slices" ("RoutedNumbersEntryID", "DayOfWeek", "StartMinOfDay", "EndMinOfDay") )"
                                                   R"(SELECT %1, "DayOfWeek", "StartMinOfDay", "EndMinOfDay" FROM "time_slices" )"
                                                   R"(WHERE "RoutedNumbersEntryID" = %2)")
                                        .arg(added)
                                        .arg(pattern.RoutedNumbersEntryID))
                            || !q.exec(QStringLiteral("SELECT quadrel_lock_routing_records(%1)").arg(groupId))))
                        error = q.lastError().text();
                    q.finish();
                    holds.set_value(error);
                    // Commits once the other console waits for this transaction: for the group's lock,
                    // or for the group's row its record's version takes first.
                    if (error.isEmpty() && !PgTestDatabase::UntilAnotherWaitsFor(db))
                        error = QStringLiteral("this console never came to wait for the other's lock");
                    if (error.isEmpty() && !db.commit())
                        error = db.lastError().text();
                    theirError = error;
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
            ASSERT_EQ(holds.get_future().get().toStdString(), "");
            RoutingRecord equal;
            InitRoutingRecord(&equal);
            equal.NumberFilter = CString(filter + u'*');
            const bool stored = console.AddRoutingRecord(&equal, groupId) != FALSE;
            theirs.join();
            EXPECT_EQ(theirError.toStdString(), "");
            EXPECT_FALSE(stored) << "round " << i;
            EXPECT_TRUE(console.GetLastErrorText().q().contains(QLatin1String(refusal))) << console.GetLastErrorText().q().toStdString();
            EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "NumberFilter" = ?)"), {filter}).toInt(), 1)
                << "round " << i;
        }
    }
}

// A feature profile's features: each is added or removed only where its sheet changed it, so two
// consoles ticking different features both keep theirs, and a save of another field keeps the
// other console's features; a feature nobody changed keeps its entry.
TEST_P(TwoConsolesTest, AFeatureProfilesFeaturesMergeFeatureByFeature)
{
    std::vector<FeatureRecord> offered;
    ASSERT_TRUE(mine.GetFeatureList(&offered)) << mine.GetLastErrorText().q().toStdString();
    ASSERT_GE(offered.size(), 3u);
    FeatureProfileRecord added;
    added.Name = added.DisplayName = L"Office";
    added.Features = {offered[0]};
    ASSERT_TRUE(mine.AddFeatureProfile(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto open = [&](CAccessCDS& access) { return FeatureProfileOf(access, added.FeatureProfileID); };
    const auto entries = [&] {
        QStringList out;
        QSqlQuery q = store.RawSession()->Exec(
            QStringLiteral(R"(SELECT "EntryID" FROM "feature_profile_entries" WHERE "FeatureProfileID" = ? ORDER BY "EntryID")"), {added.FeatureProfileID});
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const auto holds = [](const FeatureProfileRecord& r, const FeatureRecord& f) {
        return std::ranges::any_of(r.Features, [&](const FeatureRecord& x) { return x.FeatureID == f.FeatureID; });
    };
    const QStringList first = entries();
    ASSERT_EQ(first.size(), 1);
    FeatureProfileRecord my = open(mine);
    FeatureProfileRecord their = open(theirs);

    my.Features.push_back(offered[1]);
    ASSERT_TRUE(mine.UpdateFeatureProfile(my.FeatureProfileID, &my)) << mine.GetLastErrorText().q().toStdString();
    their.Features.push_back(offered[2]);
    ASSERT_TRUE(theirs.UpdateFeatureProfile(their.FeatureProfileID, &their)) << theirs.GetLastErrorText().q().toStdString();
    FeatureProfileRecord now = open(mine);
    EXPECT_TRUE(holds(now, offered[0]) && holds(now, offered[1]) && holds(now, offered[2]));
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(entries().front(), first.front()) << "the feature nobody changed keeps its entry";

    // Only the description: the other console's feature stays.
    my.Description = L"desk phones";
    ASSERT_TRUE(mine.UpdateFeatureProfile(my.FeatureProfileID, &my)) << mine.GetLastErrorText().q().toStdString();
    now = open(mine);
    EXPECT_TRUE(holds(now, offered[2]));
    EXPECT_EQ(entries().size(), 3);

    // A feature both removed stays removed; one only this console removed goes, the rest stay.
    their.Features.erase(their.Features.begin());
    my.Features.erase(my.Features.begin());
    ASSERT_TRUE(theirs.UpdateFeatureProfile(their.FeatureProfileID, &their)) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(mine.UpdateFeatureProfile(my.FeatureProfileID, &my)) << mine.GetLastErrorText().q().toStdString();
    now = open(mine);
    EXPECT_FALSE(holds(now, offered[0]));
    EXPECT_TRUE(holds(now, offered[1]) && holds(now, offered[2]));
}

// Removing one rule of a rights profile removes only that rule: the others keep their keys.
TEST_P(TwoConsolesTest, RemovingOneRuleOfARightsProfileKeepsTheOthers)
{
    AccessProfileRecord added;
    added.Name = L"Local";
    added.Items = {{0, 0, L"0*", false, -1, L"", L""}, {0, 0, L"00*", true, -1, L"", L""}, {0, 0, L"0900*", true, -1, L"", L""}};
    ASSERT_TRUE(mine.AddAccessProfile(&added)) << mine.GetLastErrorText().q().toStdString();
    const auto ids = [&] {
        QStringList out;
        QSqlQuery q = store.RawSession()->Exec(
            QStringLiteral(R"(SELECT "ProfileItemID" FROM "access_profile_items" WHERE "ProfileID" = ? ORDER BY "ProfileItemID")"),
            {added.ProfileID});
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    const QStringList before = ids();
    ASSERT_EQ(before.size(), 3);
    AccessProfileRecord my;
    ASSERT_TRUE(mine.GetAccessProfile(added.ProfileID, &my, TRUE));
    my.Items.erase(std::next(my.Items.begin()));
    const int logged = LastLogId(store);
    ASSERT_TRUE(mine.UpdateAccessProfile(my.ProfileID, &my, TRUE)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(ids(), (QStringList{before[0], before[2]}));
    EXPECT_EQ(LoggedFields(store, logged, QString()).size(), 1) << LoggedFields(store, logged, QString()).join(u'|').toStdString();
}

// The server settings: a save writes the fields its record changed since the sheet read them, not
// what this connection read since (another page's or the refusal's read), so another console's
// change of any other field stays and a save without a change writes nothing.
TEST_P(TwoConsolesTest, TheServerSettingsSaveWritesOnlyTheFieldsItsSheetChanged)
{
    // Values a page does not show as stored: the codes of a recording that is off, the numbers of
    // one that records every call.
    store.Scalar(QStringLiteral(R"(UPDATE "global_config" SET "MailServer" = 'mail.example.org', "RecEnabled" = 0, "RecDTMFOn" = '*1', )"
                                R"("RecAll" = 1, "RecAutoNumbers" = '100')"));
    const auto stored = [&](const char* column) {
        return store.Scalar(QStringLiteral(R"(SELECT "%1" FROM "global_config")").arg(QLatin1String(column))).toString();
    };
    const auto read = [](CAccessCDS& access) {
        ServerSettingsRecord r;
        EXPECT_EQ(access.GetServerConfiguration(&r, TRUE), 0) << access.GetLastErrorText().q().toStdString();
        return r;
    };
    struct Case {
        const char* column;
        std::function<void(ServerSettingsRecord&)> change;
        const char* value;
    };
    const Case cases[] = {
        {"MailServer", [](ServerSettingsRecord& r) { r.MailServer = L"mail2.example.org"; }, "mail2.example.org"},
        {"LCREnabled", [](ServerSettingsRecord& r) { r.LCREnabled = TRUE; }, "1"},
        {"HoldmusicVolume", [](ServerSettingsRecord& r) { r.HoldmusicVolume = 40; }, "40"},
        {"SmtpPort", [](ServerSettingsRecord& r) { r.SmtpPort = 587; }, "587"},
        {"SMTPUser", [](ServerSettingsRecord& r) { r.SMTPUser = L"mailer"; }, "mailer"},
        {"ChargingUnitCurrency", [](ServerSettingsRecord& r) { r.ChargingUnitCurrency = L"GBP"; }, "GBP"},
        {"StunServerPort", [](ServerSettingsRecord& r) { r.StunServerPort = 3479; }, "3479"},
        {"RecFolder", [](ServerSettingsRecord& r) { r.RecFolder = L"/var/rec"; }, "/var/rec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ServerSettingsRecord my = read(mine);
        ServerSettingsRecord their = read(theirs);
        c.change(their);
        ASSERT_EQ(theirs.SaveServerConfiguration(&their), 0) << theirs.GetLastErrorText().q().toStdString();
        // This connection reads the settings again meanwhile, as the node's refresh does.
        read(mine);
        const int logged = LastLogId(store);
        my.ServerDescription = CString(L"changed with ") + c.column;
        ASSERT_EQ(mine.SaveServerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(c.column), QLatin1String(c.value));
        EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList{QStringLiteral("ServerDescription")});

        // Nothing changed, nothing written, also after the save.
        const int unchanged = LastLogId(store);
        ASSERT_EQ(mine.SaveServerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
        ServerSettingsRecord again = read(theirs);
        ASSERT_EQ(theirs.SaveServerConfiguration(&again), 0) << theirs.GetLastErrorText().q().toStdString();
        EXPECT_EQ(LoggedFields(store, unchanged, QString()), QStringList());
    }
    EXPECT_EQ(stored("RecDTMFOn"), QStringLiteral("*1"));
    EXPECT_EQ(stored("RecAutoNumbers"), QStringLiteral("100"));
}

// A field changed and changed back by two Applies of one sheet is saved both times.
TEST_P(TwoConsolesTest, AServerSettingChangedBackIsSaved)
{
    store.Scalar(QStringLiteral(R"(UPDATE "global_config" SET "MailServer" = 'mail.example.org', "HoldmusicVolume" = 80)"));
    ServerSettingsRecord my;
    ASSERT_EQ(mine.GetServerConfiguration(&my, TRUE), 0);
    for (const auto& [mail, volume] : {std::pair{L"mail2.example.org", 60}, std::pair{L"mail.example.org", 80}}) {
        my.MailServer = mail;
        my.HoldmusicVolume = volume;
        ASSERT_EQ(mine.SaveServerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "MailServer" || '|' || "HoldmusicVolume" FROM "global_config")")).toString(),
                  QString::fromWCharArray(mail) + u'|' + QString::number(volume));
    }
}

// Start and Stop of the phone controller, which write the page's controller with its new start,
// write the start alone where the page changed nothing else: another console's period and ranges
// stay, and a start both changed is refused to the later, again at a second try.
TEST_P(TwoConsolesTest, ThePhoneControllersStartIsWrittenAloneAgainstTheRead)
{
    PBXPhoneCtrlConfig initial;
    initial.Loaded = TRUE;
    initial.Ranges = {{0, L"10.0.0.1", L"10.0.0.50", L"pbx", L""}};
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&initial), 0) << mine.GetLastErrorText().q().toStdString();
    PBXPhoneCtrlConfig my, their;
    ASSERT_EQ(mine.GetPhoneControllerConfiguration(&my), 0);
    ASSERT_EQ(theirs.GetPhoneControllerConfiguration(&their), 0);
    const auto stored = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT "Period" || '|' || (SELECT COUNT(*) FROM "phone_controller_ranges") FROM "phone_controllers")"))
            .toString();
    };

    their.Period = 7200;
    their.Ranges.push_back({0, L"10.0.1.1", L"10.0.1.9", L"pbx", L""});
    ASSERT_EQ(theirs.SetPhoneControllerConfiguration(&their), 0) << theirs.GetLastErrorText().q().toStdString();
    const std::int64_t start = QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toSecsSinceEpoch();
    const int logged = LastLogId(store);
    my.StartTime = start;
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("7200|2"));
    EXPECT_EQ(LoggedFields(store, logged, QString()), QStringList{QStringLiteral("StartTime")});
    EXPECT_EQ(my.StartTime, start);
    PBXPhoneCtrlConfig now;
    ASSERT_EQ(theirs.GetPhoneControllerConfiguration(&now), 0);
    EXPECT_EQ(now.StartTime, start);

    // Their page read the start before this one wrote it: their Stop is refused, naming the field.
    for (int attempt = 0; attempt < 2; ++attempt) {
        their.StartTime = start + 600;
        EXPECT_NE(theirs.SetPhoneControllerConfiguration(&their), 0);
        const QString refusal = theirs.GetLastErrorText().q();
        EXPECT_TRUE(refusal.contains(QLatin1String("The field StartTime of ")) && refusal.contains(QLatin1String(" was changed by ")))
            << refusal.toStdString();
    }
    ASSERT_EQ(theirs.GetPhoneControllerConfiguration(&now), 0);
    EXPECT_EQ(now.StartTime, start);
    // This page's own next write goes on from what it wrote.
    my.StartTime = start + 60;
    ASSERT_EQ(mine.SetPhoneControllerConfiguration(&my), 0) << mine.GetLastErrorText().q().toStdString();
}

} // namespace

// Each Finish checks its number again where it stores it: another console mapped internal number
// 279 to Bob after the wizard's page checked it, and the Finish stores nothing, naming the number
// and Bob. A range is stored whole or not at all.
TEST_P(TwoConsolesTest, AFinishOnANumberTakenMeanwhileStoresNothingAndNamesItsOwner)
{
    const int bob = store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bob') RETURNING "UserID")")).toInt();
    const int anna = store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Anna') RETURNING "UserID")")).toInt();
    const struct {
        const char* what;
        std::function<bool(CAccessCDS&)> finish;
        const char* wanted;   // what the box names besides the number's owner
    } cases[] = {
        {"new user",
         [](CAccessCDS& a) {
             NewUserRecord in;
             in.Name = L"Carl";
             in.InternalNumber = L"279";
             UserListRecord* row = nullptr;
             const int result = a.CreateUser(&in, &row);
             a.FreeUserRecord(row);
             return result == 0;
         },
         "279"},
        {"new mapping",
         [anna](CAccessCDS& a) {
             NumberMappingRecord r;
             r.PublicNumber = L"+49 30 279";
             r.InternalNumber = L"279";
             r.UserID = anna;
             return a.AddNumberMapping(&r) != FALSE;
         },
         "279"},
        {"new group",
         [](CAccessCDS& a) {
             GroupNumberItem number{};
             std::wcsncpy(number.Number, L"279", 39);
             number.IsInternal = 1;
             GroupRecord in{};
             in.Name = const_cast<wchar_t*>(L"Hotline");
             in.NumberCount = 1;
             in.Numbers = &number;
             GroupListRecord* out = nullptr;
             const int result = a.AddGroup(&in, &out);
             a.FreeGroupListRecord(out);
             return result == 0;
         },
         "279"},
        {"range of mappings",
         [anna](CAccessCDS& a) {
             const CString first = L"270", last = L"281", pub = L"+4930270";
             return a.AddInternalNumberWithPublicNumber(&first, &last, TRUE, &pub, anna) != FALSE;
         },
         "Nothing of the range was stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers")"));
        // The other console takes the number after this one's page checked it free.
        ASSERT_TRUE(mine.IsNewInternalNumberValid(L"279"));
        NumberMappingRecord theirMapping;
        theirMapping.PublicNumber = L"+49 30 900";
        theirMapping.InternalNumber = L"279";
        theirMapping.UserID = bob;
        ASSERT_TRUE(theirs.AddNumberMapping(&theirMapping)) << theirs.GetLastErrorText().q().toStdString();

        EXPECT_FALSE(c.finish(mine));
        const QString box = mine.GetLastErrorText().q();
        EXPECT_TRUE(box.contains(QStringLiteral("279")) && box.contains(QStringLiteral("\"Bob\"")) &&
                    box.contains(QLatin1String(c.wanted)))
            << box.toStdString();
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers")")).toInt(), 1) << "nothing more stored";
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Name" = 'Carl')")).toInt(), 0);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "groups" WHERE "Name" = 'Hotline')")).toInt(), 0);
    }
}

// A group name the wizard found free but another console took meanwhile is refused, naming it.
TEST_P(TwoConsolesTest, ANewGroupOnANameTakenMeanwhileIsRefusedNamingIt)
{
    GroupRecord in{};
    in.Name = const_cast<wchar_t*>(L"Hotline");
    GroupListRecord* out = nullptr;
    ASSERT_EQ(theirs.AddGroup(&in, &out), 0) << theirs.GetLastErrorText().q().toStdString();
    theirs.FreeGroupListRecord(out);
    in.Name = const_cast<wchar_t*>(L"HOTLINE");
    out = nullptr;
    EXPECT_NE(mine.AddGroup(&in, &out), 0);
    mine.FreeGroupListRecord(out);
    EXPECT_TRUE(mine.GetLastErrorText().q().contains(QStringLiteral("\"Hotline\""))) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "groups")")).toInt(), 1);
}

// Two consoles add the same range to a trunk: the store keeps it once, and the later one is told.
TEST_P(TwoConsolesTest, TheSameTrunkNumberRangeFromTwoConsolesIsStoredOnce)
{
    TrunkRecord trunk;
    trunk.PortBundleID = AddTrunkGroup(mine, L"Lines", TRUNK_KIND_ISDN);
    trunk.Name = L"Line 1";
    ASSERT_TRUE(mine.AddPort(&trunk)) << mine.GetLastErrorText().q().toStdString();
    NumberRangeRecord range;
    range.ID = -1;
    range.CountryCode = L"49";
    range.AreaCode = L"30";
    range.HeadNumber = L"1234";
    range.TailNumberStart = L"100";
    range.TailNumberEnd = L"199";
    ASSERT_TRUE(theirs.SaveTrunkNumberRanges(trunk.PortBundleID, trunk.PortID, {range}, nullptr)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(mine.SaveTrunkNumberRanges(trunk.PortBundleID, trunk.PortID, {range}, nullptr));
    EXPECT_TRUE(mine.GetLastErrorText().q().contains(QStringLiteral("+49301234 (100 - 199)"))) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "port_number_ranges")")).toInt(), 1);
}

// A mapping's Delete compares with the row its list showed: another console mapped the public
// number to another internal number since, or gave it another number (the question named the one
// the list showed), and the Delete keeps the mapping, naming the change by the page's label and the
// mapping as its list names it; a mapping nobody changed since the list read it is deleted.
TEST_P(TwoConsolesTest, AMappingRemappedSinceItsListShowedItIsNotDeleted)
{
    const int anna = store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Anna') RETURNING "UserID")")).toInt();
    enum Change { Remapped, Renumbered, LeftAlone };
    for (const Change change : {Remapped, Renumbered, LeftAlone}) {
        SCOPED_TRACE(change == Remapped ? "remapped" : change == Renumbered ? "renumbered" : "left alone");
        const bool changed = change != LeftAlone;
        store.Scalar(QStringLiteral(R"(DELETE FROM "public_numbers")"));
        store.Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers")"));
        NumberMappingRecord added;
        added.PublicNumber = L"+49 30 279";
        added.InternalNumber = L"279";
        added.UserID = anna;
        ASSERT_TRUE(mine.AddNumberMapping(&added)) << mine.GetLastErrorText().q().toStdString();
        NumberMappingRecord listed;
        ASSERT_TRUE(mine.GetFirstNumberMapping(&listed)) << mine.GetLastErrorText().q().toStdString();
        ASSERT_TRUE(listed.Listed);
        if (change == Remapped) {
            const int other = store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('280', ?) RETURNING "InternalNumberID")"),
                                           {anna}).toInt();
            store.Scalar(QStringLiteral(R"(UPDATE "public_numbers" SET "InternalNumberID" = ?)"), {other});
        } else if (change == Renumbered) {
            store.Scalar(QStringLiteral(R"(UPDATE "public_numbers" SET "Number" = '+49 30 278')"));
        }
        const bool deleted = mine.DeletePublicNumberEntry(listed.PublicNumberID, listed.Listed) != FALSE;
        const int left = store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers")")).toInt();
        EXPECT_EQ(deleted, !changed);
        EXPECT_EQ(left, changed ? 1 : 0);
        if (changed) {
            const QString box = mine.RemovalFailureText("public_numbers", L"279 -> +49 30 279").q();
            EXPECT_TRUE(box.contains(QStringLiteral("279 -> +49 30 279")) && box.contains(QStringLiteral(" was changed by "))) << box.toStdString();
            if (change == Renumbered) {
                const QString label = CPageFields::Of("public_numbers", "Number").label;
                EXPECT_TRUE(box.contains(label.isEmpty() ? QStringLiteral("Number") : label)) << box.toStdString();
                EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Number" FROM "public_numbers")")).toString(), QStringLiteral("+49 30 278"));
            }
        }
    }
}

// An administrator account and a connected site are removed only as this console's list read them:
// another console's change since (the account moved to another administration profile, the site's
// server) keeps the row, and the refusal names the field; the server's own confirmation of a site
// since is no such change. Unchanged, each is removed.
TEST_P(TwoConsolesTest, AnAdministratorOrASiteChangedSinceItsListReadIsNotRemoved)
{
    const int sales = store.Scalar(QStringLiteral(R"(INSERT INTO "admin_profiles" ("Name") VALUES ('Sales admins') RETURNING "AdminProfileID")")).toInt();
    const int other = store.Scalar(QStringLiteral(R"(INSERT INTO "admin_profiles" ("Name") VALUES ('Other admins') RETURNING "AdminProfileID")")).toInt();
    const auto admins = [this] {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:walk')")).toInt();
    };
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "left alone");
        store.Scalar(QStringLiteral(R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy") VALUES (?, 'quadrel:walk') RETURNING 1)"), {sales});
        CString profile = L"Sales admins";
        std::list<AdminProfileMemberRecord*> members;
        ASSERT_TRUE(mine.GetAdministrators(sales, &profile, &members)) << mine.GetLastErrorText().q().toStdString();
        AdminProfileMemberRecord listed;
        for (AdminProfileMemberRecord* m : members) {
            if (m->AdministratorEntry && m->Name == L"quadrel:walk")
                listed = *m;
            delete m;
        }
        ASSERT_GT(listed.ID, 0);
        if (moved)
            store.Scalar(QStringLiteral(R"(UPDATE "admin_users" SET "AdminProfileID" = ? WHERE "AdminUserID" = ? RETURNING 1)"), {other, listed.ID});
        EXPECT_EQ(mine.DeleteAdminUser(listed.ID, listed.AsRead) != FALSE, !moved);
        EXPECT_EQ(admins(), moved ? 1 : 0);
        if (moved) {
            const QString why = mine.RemovalFailureText("admin_users", L"quadrel:walk").q();
            EXPECT_TRUE(why.contains(QStringLiteral("of quadrel:walk was changed by "))) << why.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("Profile"), Qt::CaseInsensitive)) << why.toStdString();
            store.Scalar(QStringLiteral(R"(DELETE FROM "admin_users" WHERE "AdminUserID" = ? RETURNING 1)"), {listed.ID});
        }
    }

    const auto sites = [this] { return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "connected_sites" WHERE "Name" = 'Branch')")).toInt(); };
    const struct {
        const char* what;
        const char* change;   // another writer's, after the page read the site
        bool removed;
    } cases[] = {
        {"its server changed", R"(UPDATE "connected_sites" SET "MasterServer" = 'pbx-b2' WHERE "ConnectedQuadrelID" = ? RETURNING 1)", false},
        {"confirmed by the server", R"(UPDATE "connected_sites" SET "LastConfirmation" = 1766030400000 WHERE "ConnectedQuadrelID" = ? RETURNING 1)", true},
        {"left alone", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int site = store.Scalar(QStringLiteral(R"(INSERT INTO "connected_sites" ("SiteGUID", "Name", "MasterServer")
                                                        VALUES ('{0b5e55ed-0000-4000-8000-000000000001}', 'Branch', 'pbx-b') RETURNING "ConnectedQuadrelID")")).toInt();
        std::vector<ConnectedSiteRecord> read;
        ASSERT_TRUE(mine.GetConnectedSites(&read, 100)) << mine.GetLastErrorText().q().toStdString();
        const auto listed = std::find_if(read.begin(), read.end(), [&](const ConnectedSiteRecord& r) { return r.SiteID == site; });
        ASSERT_NE(listed, read.end());
        if (c.change)
            store.Scalar(QString::fromLatin1(c.change), {site});
        EXPECT_EQ(mine.DeleteConnectedSite(*listed) != FALSE, c.removed) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(sites(), c.removed ? 0 : 1);
        if (!c.removed) {
            EXPECT_TRUE(mine.GetLastErrorText().q().contains(QStringLiteral("MasterServer"))) << mine.GetLastErrorText().q().toStdString();
            store.Scalar(QStringLiteral(R"(DELETE FROM "connected_sites" WHERE "ConnectedQuadrelID" = ? RETURNING 1)"), {site});
        }
    }
}

// A group's Delete compares its members with what its list or its sheet read: a member another
// console added or took away since keeps the group and its members, and the refusal names the
// members. A group whose members nobody changed since is deleted.
TEST_P(TwoConsolesTest, AGroupsMembersChangedSinceItsReadKeepTheGroup)
{
    const int anna = store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Anna') RETURNING "UserID")")).toInt();
    const int bert = store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bert') RETURNING "UserID")")).toInt();
    const auto listRead = [](CAccessCDS& access, int groupId) {
        ListedRow listed;
        CString name, comment, numbers;
        int type = 0;
        EXPECT_TRUE(access.LoadGroupView());
        EXPECT_EQ(access.GetGroupViewRecord(groupId, &name, &comment, &numbers, &type, &listed), 0);
        return std::pair{listed, QVariantList()};
    };
    const auto sheetRead = [](CAccessCDS& access, int groupId) {
        GroupRecord* record = nullptr;
        EXPECT_EQ(access.GetGroup(groupId, &record), 0);
        std::pair<ListedRow, QVariantList> read{record ? record->Listed : ListedRow(), record ? record->AsRead.values : QVariantList()};
        access.FreeGroupRecord(record);
        return read;
    };
    const auto join = [this](int groupId, int userId) {
        store.Scalar(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID", "Position") VALUES (?, ?, 0) RETURNING 1)"), {groupId, userId});
    };
    const auto leave = [this](int groupId, int userId) {
        store.Scalar(QStringLiteral(R"(DELETE FROM "group_members" WHERE "GroupID" = ? AND "UserID" = ? RETURNING 1)"), {groupId, userId});
    };
    const struct {
        const char* what;
        std::function<std::pair<ListedRow, QVariantList>(CAccessCDS&, int)> read;
        std::function<void(int groupId)> change;   // another writer's, after the read
    } cases[] = {
        {"a member added after the list read", listRead, [&](int g) { join(g, bert); }},
        {"a member taken away after the list read", listRead, [&](int g) { leave(g, anna); }},
        {"a member added after the sheet read", sheetRead, [&](int g) { join(g, bert); }},
        {"nobody changed after the sheet read", sheetRead, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int group = store.Scalar(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Sales') RETURNING "GroupID")")).toInt();
        join(group, anna);
        const auto [listed, asRead] = c.read(mine, group);
        ASSERT_TRUE(listed);
        if (c.change)
            c.change(group);
        const bool deleted = mine.DeleteGroup(group, listed, asRead) == 0;
        EXPECT_EQ(deleted, !c.change);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "groups" WHERE "GroupID" = ?)"), {group}).toInt(), deleted ? 0 : 1);
        if (!c.change)
            continue;
        const QString why = mine.RemovalFailureText("groups", L"Sales").q();
        EXPECT_TRUE(why.contains(QStringLiteral("\"Members\" of Sales was changed by "))) << why.toStdString();
        store.Scalar(QStringLiteral(R"(DELETE FROM "group_members" WHERE "GroupID" = ? RETURNING 1)"), {group});
        store.Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {group});
    }
}

// A user and a location this console made with its wizard carry what was stored, read back in
// the write's transaction: another console's change of a field since is refused by the Delete,
// naming the field and the record, and the record stays with that change. Unchanged, each deletes
// with its numbers and prefixes.
TEST_P(TwoConsolesTest, ARecordMadeHereAndChangedElsewhereIsNotDeleted)
{
    const auto newUser = [this](const wchar_t* name, const wchar_t* number) {
        NewUserRecord in;
        in.Name = name;
        in.InternalNumber = number;
        in.PublicNumber = L"0301234";
        UserListRecord* row = nullptr;
        EXPECT_EQ(mine.CreateUser(&in, &row), 0) << mine.GetLastErrorText().q().toStdString();
        return std::unique_ptr<UserListRecord, std::function<void(UserListRecord*)>>(row, [this](UserListRecord* r) { mine.FreeUserRecord(r); });
    };
    const auto newLocation = [this](const wchar_t* name) {
        LocationRecord r;
        mine.InitLocationRecord(&r);
        r.Name = name;
        r.PublicAccessPrefixes = L"0;9";
        EXPECT_TRUE(mine.AddLocation(&r)) << mine.GetLastErrorText().q().toStdString();
        return r;
    };
    const auto count = [this](const char* table, const char* key, int id) {
        return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(QLatin1String(table), QLatin1String(key)), {id}).toInt();
    };

    auto walk = newUser(L"Walk User1", L"301");
    ASSERT_TRUE(walk);
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "Comment" = 'B was here' WHERE "UserID" = ?)"), {walk->UserID});
    EXPECT_NE(mine.DeleteUser(walk->UserID, walk->Listed), 0) << "deleted over the other console's change";
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {walk->UserID}).toString(), QStringLiteral("B was here"));
    EXPECT_EQ(count("internal_numbers", "UserID", walk->UserID), 1);
    QString why = mine.RemovalFailureText("users", L"Walk User1").q();
    EXPECT_TRUE(why.contains(QStringLiteral("The field \"Comment\" of Walk User1 was changed by "))) << why.toStdString();

    LocationRecord potsdam = newLocation(L"Potsdam");
    store.Scalar(QStringLiteral(R"(UPDATE "locations" SET "Description" = 'B was here' WHERE "LocationID" = ?)"), {potsdam.LocationID});
    EXPECT_FALSE(mine.DeleteLocation(potsdam.LocationID, potsdam)) << "deleted over the other console's change";
    EXPECT_EQ(count("locations", "LocationID", potsdam.LocationID), 1);
    EXPECT_EQ(count("public_access_prefixes", "LocationID", potsdam.LocationID), 2);
    why = mine.RemovalFailureText("locations", L"Potsdam").q();
    EXPECT_TRUE(why.contains(QStringLiteral("The field \"Description\" of Potsdam was changed by "))) << why.toStdString();

    auto kept = newUser(L"Walk User2", L"302");
    ASSERT_TRUE(kept);
    EXPECT_EQ(mine.DeleteUser(kept->UserID, kept->Listed), 0) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(count("users", "UserID", kept->UserID), 0);
    LocationRecord leipzig = newLocation(L"Leipzig");
    EXPECT_TRUE(mine.DeleteLocation(leipzig.LocationID, leipzig)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(count("public_access_prefixes", "LocationID", leipzig.LocationID), 0);
}

// A row another console added to, changed in or removed from a record's list after this console
// read the record (a user's internal or public number, a group's number, a location's prefix) is
// not removed with it unseen: the Delete is refused, naming the list and the record, and the store
// keeps both.
TEST_P(TwoConsolesTest, ADeleteIsRefusedWhenTheRecordsListChangedSinceItsRead)
{
    struct Case {
        const char* what;
        const char* table;   // the list's rows
        const char* key;     // their parent's key
        const char* change;  // the other console's change of the list (the parent's key bound)
        const char* named;   // what the refusal names
    };
    const Case userCases[] = {
        {"a number added", "internal_numbers", "UserID", R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('399', ?))", "InternalNumbers"},
        {"a number changed", "internal_numbers", "UserID", R"(UPDATE "internal_numbers" SET "Number" = '398' WHERE "UserID" = ?)", "InternalNumbers"},
        {"a public number added", "public_numbers", "UserID",
         R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") SELECT '0309876', "InternalNumberID" FROM "internal_numbers" WHERE "UserID" = ?)",
         "PublicNumbers"},
    };
    int round = 0;
    for (const Case& c : userCases) {
        SCOPED_TRACE(c.what);
        NewUserRecord in;
        const CString name = CString(QStringLiteral("List User%1").arg(++round));
        in.Name = name.GetString();
        const CString number = CString(QString::number(310 + round));
        in.InternalNumber = number.GetString();
        UserListRecord* created = nullptr;
        ASSERT_EQ(theirs.CreateUser(&in, &created), 0) << theirs.GetLastErrorText().q().toStdString();
        const int id = created->UserID;
        theirs.FreeUserRecord(created);
        UserListRecord* listed = nullptr;
        ASSERT_TRUE(mine.GetUser(id, &listed));
        const QString before = store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" = ?)"), {id}).toString();
        store.Scalar(QLatin1String(c.change), {id});
        EXPECT_NE(mine.DeleteUser(id, listed->Listed), 0) << "deleted with the other console's change";
        mine.FreeUserRecord(listed);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "UserID" = ?)"), {id}).toInt(), 1);
        EXPECT_GE(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" = ?)"), {id}).toInt(), before.toInt());
        const QString why = mine.RemovalFailureText("users", name).q();
        EXPECT_TRUE(why.contains(QStringLiteral(" of %1 was changed by ").arg(name.q()))) << why.toStdString();
        EXPECT_TRUE(why.contains(CChangeLogWords::SplitName(QLatin1String(c.named)), Qt::CaseInsensitive)) << why.toStdString();
    }

    // A group as its list showed it: a number another console gave it since keeps it.
    GroupRecord sales{};
    sales.Name = const_cast<wchar_t*>(L"Sales");
    GroupNumberItem salesNumber{};
    std::wcscpy(salesNumber.Number, L"390");
    salesNumber.IsInternal = 1;
    sales.Numbers = &salesNumber;
    sales.NumberCount = 1;
    GroupListRecord* added = nullptr;
    ASSERT_EQ(theirs.AddGroup(&sales, &added), 0) << theirs.GetLastErrorText().q().toStdString();
    const int salesId = added->GroupID;
    theirs.FreeGroupListRecord(added);
    ASSERT_TRUE(mine.LoadGroupView());
    CString groupName, groupComment, groupNumbers;
    int callingType = 0;
    ListedRow groupListed;
    ASSERT_EQ(mine.GetGroupViewRecord(salesId, &groupName, &groupComment, &groupNumbers, &callingType, &groupListed), 0);
    store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('391', ?))"), {salesId});
    EXPECT_NE(mine.DeleteGroup(salesId, groupListed, {}), 0) << "deleted with the other console's number";
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "GroupID" = ?)"), {salesId}).toInt(), 2);
    const QString groupWhy = mine.RemovalFailureText("groups", L"Sales").q();
    EXPECT_TRUE(groupWhy.contains(QStringLiteral("of Sales was changed by "))) << groupWhy.toStdString();

    LocationRecord r;
    mine.InitLocationRecord(&r);
    r.Name = L"Bonn";
    r.PublicAccessPrefixes = L"0";
    ASSERT_TRUE(theirs.AddLocation(&r)) << theirs.GetLastErrorText().q().toStdString();
    for (const char* change : {R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, '8'))",
                               R"(UPDATE "public_access_prefixes" SET "Prefix" = '7' WHERE "LocationID" = ?)",
                               R"(DELETE FROM "public_access_prefixes" WHERE "LocationID" = ?)"}) {
        SCOPED_TRACE(change);
        LocationRecord read;
        ASSERT_TRUE(mine.GetLocation(r.LocationID, &read));
        store.Scalar(QLatin1String(change), {r.LocationID});
        const QString prefixes = store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_access_prefixes" WHERE "LocationID" = ?)"), {r.LocationID}).toString();
        EXPECT_FALSE(mine.DeleteLocation(r.LocationID, read)) << "deleted with the other console's change";
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "locations" WHERE "LocationID" = ?)"), {r.LocationID}).toInt(), 1);
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_access_prefixes" WHERE "LocationID" = ?)"), {r.LocationID}).toString(), prefixes);
        const QString why = mine.RemovalFailureText("locations", L"Bonn").q();
        EXPECT_TRUE(why.contains(QStringLiteral("of Bonn was changed by "))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("prefixes"), Qt::CaseInsensitive)) << why.toStdString();
    }
}

// A removal or an edit without the record's read is refused with a reason, and changes nothing.
TEST_P(TwoConsolesTest, ADeleteWithoutARecordsReadIsRefused)
{
    LocationRecord r;
    mine.InitLocationRecord(&r);
    r.Name = L"Kiel";
    r.PublicAccessPrefixes = L"0";
    ASSERT_TRUE(mine.AddLocation(&r)) << mine.GetLastErrorText().q().toStdString();
    LocationRecord unread = r;
    unread.Listed.reset();
    EXPECT_FALSE(mine.DeleteLocation(r.LocationID, unread));
    EXPECT_TRUE(mine.GetLastErrorText().q().contains(QStringLiteral("holds no read"))) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "locations" WHERE "LocationID" = ?)"), {r.LocationID}).toInt(), 1);
    // Another console's change stays: an edit that holds no read of it is not written over it.
    store.Scalar(QStringLiteral(R"(UPDATE "locations" SET "Description" = 'B was here' WHERE "LocationID" = ? RETURNING 1)"), {r.LocationID});
    unread.Description = L"A was here";
    unread.PublicAccessPrefixes = L"9";
    EXPECT_FALSE(mine.UpdateLocation(r.LocationID, &unread));
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Description" FROM "locations" WHERE "LocationID" = ?)"), {r.LocationID}).toString(),
              QStringLiteral("B was here"));
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Prefix" FROM "public_access_prefixes" WHERE "LocationID" = ?)"), {r.LocationID}).toString(),
              QStringLiteral("0"));
    EXPECT_NE(mine.DeleteUser(1, ListedRow()), 0);
}

// Under READ COMMITTED, another console's edit of a user's internal number committed while this
// console deletes the user (the list read before) is never lost: either the Delete is refused and
// the user keeps the edit, or the edit finds the number gone, having come after the removal.
TEST_P(TwoConsolesTest, AListRowsEditCommittedDuringARemovalIsNeverLost)
{
    if (GetParam() != StoreFixture::PostgreSQL)
        GTEST_SKIP() << "SQLite lets one connection write at a time";
    QUrl url(PgTestDatabase::AdminUrl());
    url.setPath(u'/' + store.Scalar(QStringLiteral("SELECT current_database()")).toString());
    constexpr int kRounds = 40;
    std::mt19937 random(76);
    int refused = 0, removed = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        NewUserRecord in;
        const CString name = CString(QStringLiteral("Race User%1").arg(round));
        const CString number = CString(QString::number(500 + round));
        in.Name = name.GetString();
        in.InternalNumber = number.GetString();
        UserListRecord* row = nullptr;
        ASSERT_EQ(mine.CreateUser(&in, &row), 0) << mine.GetLastErrorText().q().toStdString();
        const int id = row->UserID;
        const ListedRow listed = row->Listed;
        mine.FreeUserRecord(row);
        const QVariant numberId = store.Scalar(QStringLiteral(R"(SELECT "InternalNumberID" FROM "internal_numbers" WHERE "UserID" = ?)"), {id});
        const QString edited = QString::number(700 + round);
        const auto before = std::chrono::microseconds(random() % 4000), held = std::chrono::microseconds(random() % 2000);
        std::atomic<int> edit{-1};  // rows the other console's committed edit changed; -1: not committed
        QString refusedEdit;        // why the store refused the edit (its record went meanwhile)
        std::thread other([&] {
            const QString connection = QStringLiteral("race-%1").arg(round);
            {
                QSqlDatabase db = PgTestDatabase::OpenAs(url.toString(), connection);
                QSqlQuery q(db);
                std::this_thread::sleep_for(before);
                if (db.isOpen() && q.exec(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"))) {
                    q.prepare(QStringLiteral(R"(UPDATE "internal_numbers" SET "Number" = ? WHERE "InternalNumberID" = ?)"));
                    q.addBindValue(edited);
                    q.addBindValue(numberId);
                    const bool ran = q.exec();
                    const int rows = q.numRowsAffected();
                    if (!ran)
                        refusedEdit = q.lastError().text();
                    std::this_thread::sleep_for(held);
                    if (ran && q.exec(QStringLiteral("COMMIT")))
                        edit = rows;
                    else if (ran)
                        refusedEdit = q.lastError().text();
                }
            }
            QSqlDatabase::removeDatabase(connection);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        const bool deleted = mine.DeleteUser(id, listed) == 0;
        other.join();
        // The edit either committed or was refused by the store: a child's write waits for the
        // removal that holds its record, and finds the record gone.
        ASSERT_TRUE(edit.load() != -1 || !refusedEdit.isEmpty()) << "the other console's edit did not run";
        if (edit == 1) {
            EXPECT_FALSE(deleted) << "deleted over an edit committed before it";
            EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Number" FROM "internal_numbers" WHERE "InternalNumberID" = ?)"), {numberId}).toString(), edited)
                << "the other console's edit is lost";
        } else {
            EXPECT_TRUE(deleted) << mine.GetLastErrorText().q().toStdString();
        }
        (deleted ? removed : refused) += 1;
    }
    std::cout << "[ raced    ] " << refused << " refused, " << removed << " removed" << std::endl;
}
