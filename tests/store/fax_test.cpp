// The access layer's fax server on a real store: settings with their read defaults and the
// secret left alone, channels with their names and numbers, the summary part by part, the job
// queue's destinations and state texts, forwardings, and what a command leaves behind.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "savewatch.h"
#include "storefixture.h"

#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "store/faxrecords.h"
#include "store/storeids.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDateTime>
#include <QTimeZone>

namespace {

// Passed to CreateAdministered and to each Connect and LogOn, so that all connections of a test
// reach the same store.
const QString kServer = QStringLiteral("pbx-fax");

// Makes the resource strings loadable before the first test runs. Text() and the state texts under
// test both read from the current library.
class ResourceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The pointer is released on purpose: the library has to outlive every test. Being static,
        // it is opened once even if the test run is repeated and SetUp is called again.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
    }
};
// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const resourceEnvironment = ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

// Gives the expected text for a resource id, so the tests compare ids and do not depend on the
// wording of the strings.
CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// Each test runs once per backend. GoogleTest builds a new fixture object for every run, so no
// rows or error codes carry over from one test to the next.
class AccessFaxTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Has to come before the store is created, because the PostgreSQL run needs a server to
        // create it on. The SQLite run goes on without one.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // The store must exist before Connect. A failed ASSERT in SetUp keeps the test body from
        // running on a half-built fixture.
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    }

    // Fills both number lists whatever the mode, so that a test can see which of the two the mode
    // drops. ChannelID is left for AddFaxChannel to set.
    FaxChannelRecord Channel(const wchar_t* name, int mode = 0)
    {
        FaxChannelRecord r;
        r.Name = name;
        r.Description = L"line";
        r.SendMode = TRUE;
        r.StationID = L"+49 30 1234";
        r.ReservationMode = mode;
        r.ReservedNumbers = L"200;201";
        r.DefaultNumbers = L"300";
        return r;
    }

    // Inserts a job row directly and returns its new JobID. The extra columns come as one quoted,
    // comma-separated text with one value for each: "OwnerType" with {2} gives three columns,
    // three marks and the values status, destinationType, 2.
    int AddJob(int status, int destinationType, const QString& columns = {}, const QVariantList& values = {})
    {
        QString sql = QStringLiteral("INSERT INTO \"fax_jobs\" (\"Status\", \"DestinationType\"%1) VALUES (?, ?%2) RETURNING \"JobID\"");
        QString marks;
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        // The two-argument arg() fills both places in one pass, so nothing in the inserted column
        // text is taken for a place marker itself.
        return store.Scalar(sql.arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, marks),
                            QVariantList{status, destinationType} + values).toInt();
    }

    // Adds a user who owns one internal number marked as a fax number, and returns the UserID so
    // that jobs and forwardings can refer to it.
    int AddUserWithFaxNumber(const QString& name, const QString& number)
    {
        const int user = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {name}).toInt();
        store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"IsFaxNumber\", \"UserID\") VALUES (?, 1, ?)"),
                     {number, user});
        return user;
    }

    // Declared before access, so it is destroyed after it: the connection goes while its store
    // still exists.
    StoreFixture store;
    CAccessCDS access;
};

// The backend's name becomes the end of each test's name, which shows in the results which store a
// failure belongs to.
INSTANTIATE_TEST_SUITE_P(Backends, AccessFaxTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// ---- settings ----

TEST_P(AccessFaxTest, EmptySettingsReadWithTheirDefaults)
{
    FaxServerSettingsRecord r;
    // These fields start with something other than their defaults, so a read that left them
    // untouched would fail the checks below.
    r.CoverFontFace = L"x";
    r.TxConfAllToEmailAttachmentFormat = 0;
    r.FaxHeader.Empty();
    ASSERT_TRUE(access.GetFaxServerSettings(&r)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(r.QueueScanInterval, 0);
    EXPECT_EQ(r.CoverFontFace, CString(L"Arial"));
    EXPECT_EQ(r.FaxHeaderFontFace, CString(L"Arial"));
    EXPECT_EQ(r.CoverFontSize, 140);
    EXPECT_EQ(r.FaxHeaderFontWeight, 400);
    EXPECT_EQ(r.CoverMarginBottom, 100);
    EXPECT_EQ(r.TxConfAllowKeepInSentFaxesFolder, TRUE);
    EXPECT_EQ(r.TxConfAllowAttachEntireFax, TRUE);
    EXPECT_EQ(r.TxConfAllToEmailAttachmentFormat, 2);
    EXPECT_EQ(r.FaxHeader, CString(L"<CurDate> <CurTime>| To: <To.Name> <To.Fax> From:<From.Station-Id>|P.<CurPage>/<Pages>"));
    EXPECT_TRUE(r.JournalPrinterName.IsEmpty());
    EXPECT_FALSE(r.ActivityLogDBStringSet);
    EXPECT_FALSE(access.GetFaxServerSettings(nullptr));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
}

TEST_P(AccessFaxTest, WriteStoresEmptyTextsAndLeavesTheSecret)
{
    // Written by SQL so that the save below has something it could lose. The read tells of it
    // through the ActivityLogDBStringSet flag.
    store.Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"ActivityLogDBString\" = 'sealed-value'"));
    FaxServerSettingsRecord r;
    ASSERT_TRUE(access.GetFaxServerSettings(&r));
    EXPECT_TRUE(r.ActivityLogDBStringSet);
    r.FaxHeader.Empty();
    r.QueueScanInterval = 7;
    r.CoverFontItalic = TRUE;
    r.JournalPrinterName = L"Fax 2";
    ASSERT_TRUE(access.SetFaxServerSettings(&r)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"FaxHeader\" FROM \"fax_server_config\"")).toString(), QString(""));
    // toString() gives an empty text for a null column as well, so only this check proves that an
    // emptied header is stored as an empty text. The read back then stays empty and does not turn
    // into the default header.
    EXPECT_FALSE(store.Scalar(QStringLiteral("SELECT \"FaxHeader\" FROM \"fax_server_config\"")).isNull());
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"ActivityLogDBString\" FROM \"fax_server_config\"")).toString(),
              QStringLiteral("sealed-value"));
    FaxServerSettingsRecord back;
    ASSERT_TRUE(access.GetFaxServerSettings(&back));
    EXPECT_TRUE(back.FaxHeader.IsEmpty());
    EXPECT_EQ(back.QueueScanInterval, 7);
    EXPECT_EQ(back.CoverFontItalic, TRUE);
    EXPECT_EQ(back.JournalPrinterName, CString(L"Fax 2"));
    EXPECT_EQ(back.CoverFontFace, CString(L"Arial")) << "a default once written is stored";
    EXPECT_FALSE(access.SetFaxServerSettings(nullptr));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
}

TEST_P(AccessFaxTest, RestrictionsComeFromTheSettingsAndFailClosed)
{
    // The starting 9s would push the sum past 3, so the sum shows that all three outputs were set,
    // each to 1 by default.
    int first = 9, second = 9, third = 9;
    ASSERT_TRUE(access.GetTransmitReportingRestrictions(&first, &second, &third));
    EXPECT_EQ(first + second + third, 3);
    // Only the sent-faxes switch is on, and only the second output may then be 1, which ties that
    // output to its column.
    store.Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"TxConfAllowKeepInErrorFaxesFolder\" = 0, "
                                "\"TxConfAllowKeepInSentFaxesFolder\" = 1, \"TxConfAllowAttachEntireFax\" = 0"));
    ASSERT_TRUE(access.GetTransmitReportingRestrictions(&first, &second, &third));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);

    store.DropTable(QStringLiteral("fax_server_config"));
    // Set to 1 first, so the sum of 0 proves that a failed read clears the outputs. A caller that
    // ignores the return value then gets the strictest answer.
    first = second = third = 1;
    EXPECT_FALSE(access.GetTransmitReportingRestrictions(&first, &second, &third));
    EXPECT_EQ(first + second + third, 0);
    EXPECT_EQ(access.GetLastErrorCode(), 15);
}

TEST_P(AccessFaxTest, NotifyIsRecordedAsARequest)
{
    access.NotifyFaxServerSettings(0);
    // The call's only checked effect is this row, so the count also shows that one notification
    // makes exactly one request.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"Kind\" = 6 AND \"Argument\" = 0")).toInt(), 1);
}

// ---- channels ----

TEST_P(AccessFaxTest, ChannelNamesAreUniqueWithoutRegardToCase)
{
    FaxChannelRecord a = Channel(L"Line A");
    ASSERT_TRUE(access.AddFaxChannel(&a)) << access.GetLastErrorText().q().toStdString();
    EXPECT_GT(a.ChannelID, 0);
    // Differs from the first name only in case. The error text has to quote the stored spelling
    // "Line A", not the one just typed, so the user can find the channel in the way.
    FaxChannelRecord b = Channel(L"LINE a");
    EXPECT_FALSE(access.AddFaxChannel(&b));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QLatin1String("\"Line A\""))) << access.GetLastErrorText().q().toStdString();

    // The blanks around the name are cut off before it is stored.
    FaxChannelRecord c = Channel(L"  Line C  ");
    ASSERT_TRUE(access.AddFaxChannel(&c));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"fax_channels\" WHERE \"ChannelID\" = ?"), {c.ChannelID}).toString(),
              QStringLiteral("Line C"));
    // Its own name in other case is its own; another channel's is not.
    c.Name = L"LINE C ";
    // The name check gets the channel's own id and has to leave that row out, or a channel could
    // never be saved under its own name.
    EXPECT_TRUE(access.SetFaxChannelInfo(c.ChannelID, &c)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"fax_channels\" WHERE \"ChannelID\" = ?"), {c.ChannelID}).toString(),
              QStringLiteral("LINE C"));
    c.Name = L"line a";
    EXPECT_FALSE(access.SetFaxChannelInfo(c.ChannelID, &c));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
}

// A channel whose stored name has blanks around it and whose switches are null: a save without an
// edit writes nothing (the name is trimmed only when it is typed), one edit only its column.
TEST_P(AccessFaxTest, AChannelSaveWritesOnlyTheEditedField)
{
    // Inserted by SQL because AddFaxChannel would trim the name and fill the switches, and the
    // test needs the blanks and the nulls in the row.
    const int id = store.Scalar(QStringLiteral(R"(INSERT INTO "fax_channels" ("Name", "DefaultNumbers") VALUES (' Fax 1 ', '200') RETURNING "ChannelID")")).toInt();
    struct Case {
        const char* name;
        std::function<void(FaxChannelRecord&)> edit;
        // The columns the save may change, written as table.column; an empty list means that
        // nothing may be written.
        QStringList columns;
    };
    const Case cases[] = {
        {"no edit", [](FaxChannelRecord&) {}, {}},
        {"station", [](FaxChannelRecord& c) { c.StationID = L"+49 30 1"; }, {QStringLiteral("fax_channels.StationID")}},
        {"name typed", [](FaxChannelRecord& c) { c.Name = L" Fax 2 "; }, {QStringLiteral("fax_channels.Name")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaxChannelRecord read;
        ASSERT_TRUE(access.GetFaxChannelInfo(id, &read));
        // Created after the read and before the save, so that what it reports is the effect of
        // this one save.
        SaveWatch watch(store, {{QStringLiteral("fax_channels"), QStringLiteral(R"(SELECT * FROM "fax_channels" WHERE "ChannelID" = ?)")}}, {id});
        c.edit(read);
        ASSERT_TRUE(access.SetFaxChannelInfo(id, &read)) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
    }
    // All cases work on the same row. The blanks of ' Fax 1 ' survive the first two saves, and
    // only the typed name is stored trimmed.
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Name" FROM "fax_channels" WHERE "ChannelID" = ?)"), {id}).toString(), QStringLiteral("Fax 2"));
}

TEST_P(AccessFaxTest, ReservationModeSelectsTheNumbersReadAndWritten)
{
    // Mode 1 keeps the reserved numbers. The default numbers are stored as null although Channel()
    // filled them in.
    FaxChannelRecord reserved = Channel(L"R", 1);
    ASSERT_TRUE(access.AddFaxChannel(&reserved));
    EXPECT_TRUE(store.Scalar(QStringLiteral("SELECT \"DefaultNumbers\" FROM \"fax_channels\" WHERE \"ChannelID\" = ?"),
                             {reserved.ChannelID}).isNull());
    // Puts a number into the unused column behind the access layer's back. The empty
    // DefaultNumbers read below then comes from the mode and not from an empty column.
    store.Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"DefaultNumbers\" = '999' WHERE \"ChannelID\" = ?"), {reserved.ChannelID});
    FaxChannelRecord read;
    ASSERT_TRUE(access.GetFaxChannelInfo(reserved.ChannelID, &read));
    EXPECT_EQ(read.ReservedNumbers, CString(L"200;201"));
    EXPECT_TRUE(read.DefaultNumbers.IsEmpty());
    EXPECT_EQ(read.SendMode, TRUE);
    EXPECT_EQ(read.ReceiveMode, FALSE);

    // The opposite case: mode 0 keeps the default numbers and stores the reserved ones as null.
    FaxChannelRecord plain = Channel(L"P", 0);
    ASSERT_TRUE(access.AddFaxChannel(&plain));
    EXPECT_TRUE(store.Scalar(QStringLiteral("SELECT \"ReservedNumbers\" FROM \"fax_channels\" WHERE \"ChannelID\" = ?"),
                             {plain.ChannelID}).isNull());
    std::vector<FaxChannelRecord> all;
    ASSERT_TRUE(access.GetFaxChannels(&all));
    ASSERT_EQ(all.size(), 2u);
    // Only P reads default numbers, so it is the second entry. By name it would come before R,
    // which shows that the list is not sorted by name.
    EXPECT_EQ(all[1].DefaultNumbers, CString(L"300"));
    EXPECT_TRUE(all[1].ReservedNumbers.IsEmpty());
}

// A connection whose write of one channel fails after it wrote.
class ChannelWriteFails : public CAccessCDS {
public:
    // The id of the channel whose write is to fail. The store gives ids above 0, so the initial 0
    // matches no channel.
    int failing = 0;
    BOOL SetFaxChannelInfo(int channelId, FaxChannelRecord* record) override
    {
        // The real write runs first and the failure is reported afterwards. That leaves a changed
        // row behind, which the caller has to take back; failing before the write would prove
        // nothing about that.
        const BOOL written = CAccessCDS::SetFaxChannelInfo(channelId, record);
        if (channelId != failing)
            return written;
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = L"the channel could not be saved";
        return FALSE;
    }
};

// The channels of one Apply are written together or not at all: a later channel that fails takes
// back the ones written before it, and is named; tried again, the same; without the failure, all land.
TEST_P(AccessFaxTest, ChannelsOfOneApplyAreWrittenAllOrNone)
{
    // A second connection to the same store. The refused saves go through it, while the fixture's
    // plain connection adds the channels and makes the save that succeeds.
    ChannelWriteFails failing;
    CString user;
    ASSERT_EQ(failing.Connect(CString(kServer), user), 0);
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        FaxChannelRecord r = Channel(name);
        ASSERT_TRUE(access.AddFaxChannel(&r)) << access.GetLastErrorText().q().toStdString();
        // Overwritten in every pass, so it ends up as the id of C. The failure then comes last,
        // after A and B have been written.
        failing.failing = r.ChannelID;
    }
    const auto stations = [&] {
        return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"StationID\" = 'new station'")).toInt();
    };
    std::vector<FaxChannelRecord> channels;
    ASSERT_TRUE(failing.GetFaxChannels(&channels));
    ASSERT_EQ(channels.size(), 3u);
    std::vector<QVariantList> read;
    for (FaxChannelRecord& c : channels) {
        // Kept to compare with after each refused save. If AsRead moved on to values that were
        // then taken back, the next save would start from a state the store does not have.
        read.push_back(c.AsRead);
        c.StationID = L"new station";
    }
    // The second attempt must end just like the first, which shows that a refused save leaves
    // nothing behind in the store or in the records.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::vector<int> refused;
        EXPECT_FALSE(failing.SetFaxChannelsInfo(&channels, &refused));
        // Names only the channel that failed, not the ones that were taken back because of it.
        EXPECT_EQ(refused, std::vector<int>{failing.failing});
        EXPECT_EQ(failing.GetLastErrorText(), CString(L"the channel could not be saved"));
        EXPECT_EQ(stations(), 0);
        for (size_t i = 0; i < channels.size(); ++i)
            EXPECT_EQ(channels[i].AsRead, read[i]) << "a channel's next save goes on from what its sheet read";
    }
    std::vector<int> refused;
    // Saves the same records without reading them again, which works because the refused saves
    // left their AsRead alone.
    EXPECT_TRUE(access.SetFaxChannelsInfo(&channels, &refused)) << access.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(stations(), 3);
}

TEST_P(AccessFaxTest, ChannelWriteKeepsTheServicesStateAndResetClearsIt)
{
    FaxChannelRecord a = Channel(L"A");
    ASSERT_TRUE(access.AddFaxChannel(&a));
    // Sets the state behind the record's back. The record a still holds the earlier state, and
    // saving its new description must not write that over this one.
    store.Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"Status\" = 8, \"StatusString\" = 'line blocked'"));
    a.Description = L"changed";
    ASSERT_TRUE(access.SetFaxChannelInfo(a.ChannelID, &a));
    FaxChannelRecord read;
    ASSERT_TRUE(access.GetFaxChannelInfo(a.ChannelID, &read));
    EXPECT_EQ(read.Status, 8);
    EXPECT_EQ(read.StatusString, CString(L"line blocked"));
    EXPECT_EQ(read.Description, CString(L"changed"));

    // Action 1 is the reset: it clears the stored state and text at once and also leaves a
    // request.
    ASSERT_TRUE(access.ControlFaxChannel(a.ChannelID, 1));
    ASSERT_TRUE(access.GetFaxChannelInfo(a.ChannelID, &read));
    EXPECT_EQ(read.Status, 0);
    EXPECT_TRUE(read.StatusString.IsEmpty());
    // The request has to name the channel, the action and the account that asked for it.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"Kind\" = 5 AND \"TargetID\" = ? "
                                          "AND \"Argument\" = 1 AND \"RequestedBy\" IS NOT NULL"),
                           {a.ChannelID}).toInt(), 1);
    // Another action is only recorded.
    store.Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"Status\" = 8"));
    ASSERT_TRUE(access.ControlFaxChannel(a.ChannelID, 2));
    ASSERT_TRUE(access.GetFaxChannelInfo(a.ChannelID, &read));
    EXPECT_EQ(read.Status, 8);

    // The delete is given the channel as it was just read. Reading it again afterwards fails with
    // code 15, since the row is gone.
    ASSERT_TRUE(access.DeleteFaxChannel(a.ChannelID, RecordReads::FaxChannel(access, a.ChannelID)));
    EXPECT_FALSE(access.GetFaxChannelInfo(a.ChannelID, &read));
    EXPECT_EQ(access.GetLastErrorCode(), 15);
}

TEST_P(AccessFaxTest, ChannelStateTexts)
{
    CString s;
    // The text id is 1216 plus the state for the states checked here, so 10 gives 1226. State 11
    // lies just past the last known one. 0x10002 keeps only its low 16 bits, which are 2, and
    // gives 1218.
    EXPECT_EQ(*GetFaxChannelStateText(&s, 0), Text(1216));
    EXPECT_EQ(*GetFaxChannelStateText(&s, 10), Text(1226));
    EXPECT_EQ(*GetFaxChannelStateText(&s, 11), Text(IDS_FAX_STATE_UNKNOWN));
    EXPECT_EQ(*GetFaxChannelStateText(&s, 0x10002), Text(1218)) << "the low 16 bits count";
}

TEST_P(AccessFaxTest, NameCheckThatCannotRunIsNotUsable)
{
    // Without the table the check for duplicates cannot run at all. The answer is then "not
    // unique", and code 15 tells this from the code 4 of a name already in use.
    store.DropTable(QStringLiteral("fax_channels"));
    EXPECT_FALSE(access.IsFaxChannelNameUnique(0, L"X"));
    EXPECT_EQ(access.GetLastErrorCode(), 15);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    FaxChannelRecord a = Channel(L"A");
    EXPECT_FALSE(access.AddFaxChannel(&a));
    // Adding a channel has to pass on the code of the failed check and not report a duplicate
    // name.
    EXPECT_EQ(access.GetLastErrorCode(), 15);
}

// ---- summary ----

TEST_P(AccessFaxTest, SummaryPartsAndPrintersOnceEach)
{
    // The third size, 5000000000, does not fit into 32 bits, so it shows that sizes keep their
    // full value on the way through. Drive type 4 on an available drive has to set the network
    // flag.
    store.Scalar(QStringLiteral("INSERT INTO \"fax_service_state\" (\"StateID\", \"Host\", \"Version\", \"StatusText\", \"FilesNumber\", "
                                "\"FilesSizeA\", \"FilesSizeB\", \"FilesSizeC\", \"DriveAvailable\", \"DriveType\") "
                                "VALUES (1, 'faxhost', '7.0', 'Running', 12, 3000, 2000, 5000000000, 1, 4)"));
    // Despite its name, the Printers text lists gateways. GW-North and gw-north differ only in
    // case and count as one, shown in the first spelling.
    store.Scalar(QStringLiteral("INSERT INTO \"fax_printers\" (\"Name\", \"Gateway\") VALUES ('P1', 'GW-North'), ('P2', 'gw-north'), ('P3', 'South')"));
    FaxChannelRecord a = Channel(L"A");
    ASSERT_TRUE(access.AddFaxChannel(&a));
    AddUserWithFaxNumber(QStringLiteral("Ann"), QStringLiteral("801"));
    const int bob = AddUserWithFaxNumber(QStringLiteral("Bob"), QStringLiteral("802"));
    // Bob's second fax number. The expected count of 2 is therefore the number of owners, not of
    // the three fax numbers.
    store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"IsFaxNumber\", \"UserID\") VALUES ('803', 1, ?)"), {bob});

    FaxServerInfoRecord info;
    ASSERT_TRUE(access.GetFaxServerInfo(&info));
    EXPECT_EQ(info.Host, CString(L"faxhost"));
    EXPECT_EQ(info.Version, CString(L"7.0"));
    EXPECT_EQ(info.StatusText, CString(L"Running"));
    EXPECT_EQ(info.Printers, CString(L"GW-North, South"));
    EXPECT_EQ(info.ChannelCount, 1);
    EXPECT_EQ(info.FaxNumberOwnerCount, 2);
    EXPECT_EQ(info.FaxFilesNumber, 12);
    EXPECT_EQ(info.FaxFilesSizeA, 3000);
    EXPECT_EQ(info.FaxFilesSizeB, 2000);
    EXPECT_EQ(info.FaxFilesSizeC, 5000000000LL);
    EXPECT_EQ(info.NetworkDrive, 1);
    // Together with the check above, a sum of 0 means that exactly one of the three drive flags is
    // set.
    EXPECT_EQ(info.OtherDrive + info.DriveUnavailable, 0);
    EXPECT_EQ(access.GetLastErrorCode(), 0);

    // An unavailable drive sets only its flag; no printer gives an empty text.
    store.Scalar(QStringLiteral("UPDATE \"fax_service_state\" SET \"DriveAvailable\" = 0, \"DriveType\" = 4"));
    store.Scalar(QStringLiteral("DELETE FROM \"fax_printers\""));
    FaxServerInfoRecord again;
    ASSERT_TRUE(access.GetFaxServerInfo(&again));
    EXPECT_EQ(again.DriveUnavailable, 1);
    EXPECT_EQ(again.NetworkDrive + again.OtherDrive, 0);
    EXPECT_TRUE(again.Printers.IsEmpty());
    EXPECT_FALSE(access.GetFaxServerInfo(nullptr));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
}

TEST_P(AccessFaxTest, SummaryWithEveryPartFailing)
{
    // Each table feeds a different part of the summary, so no part can be read any more.
    for (const char* table : {"fax_service_state", "fax_printers", "fax_channels", "internal_numbers"})
        store.DropTable(QString::fromLatin1(table));
    FaxServerInfoRecord info;
    // The call still succeeds, so the page can be shown: texts become the placeholder, while
    // counts and flags stay 0. Only the last error code tells that something failed.
    EXPECT_TRUE(access.GetFaxServerInfo(&info));
    const CString placeholder = Text(IDS_FAX_NOT_AVAILABLE);
    EXPECT_EQ(info.Host, placeholder);
    EXPECT_EQ(info.Version, placeholder);
    EXPECT_EQ(info.StatusText, placeholder);
    EXPECT_EQ(info.Printers, placeholder);
    EXPECT_EQ(info.ChannelCount + info.FaxNumberOwnerCount + info.FaxFilesNumber, 0);
    EXPECT_EQ(info.DriveUnavailable + info.NetworkDrive + info.OtherDrive, 0);
    EXPECT_EQ(access.GetLastErrorCode(), 15);
}

// ---- jobs ----

TEST_P(AccessFaxTest, QueueDestinationsByStateAndType)
{
    const QString cols = QStringLiteral("\"RecipientName\", \"Destination\", \"RecipientEmail\", \"CalledNumber\"");
    const QVariantList full{QStringLiteral("Rita"), QStringLiteral("0301"), QStringLiteral("r@x.org"), QStringLiteral("555")};
    // Leaves only the called number, to show what is used when the field chosen by the type is
    // empty.
    const QVariantList onlyCalled{QString(), QString(), QString(), QStringLiteral("555")};
    struct Case { int status; int type; QVariantList values; const wchar_t* expected; };
    // In states 2048, 32 and 8192 the type picks the field: 1 the name, 2 the destination, 3 the
    // e-mail address, 4 the called number. An empty field falls back to the called number, so
    // {8192, 1, onlyCalled} gives 555. In states 4 and 1 the destination is shown whatever the
    // type.
    const Case cases[] = {
        {2048, 1, full, L"Rita"},    {32, 2, full, L"0301"},        {8192, 3, full, L"r@x.org"},
        {2048, 4, full, L"555"},     {8192, 1, onlyCalled, L"555"}, {32, 3, onlyCalled, L"555"},
        {4, 1, full, L"0301"},       {1, 3, full, L"0301"},
    };
    for (const Case& c : cases)
        AddJob(c.status, c.type, cols, c.values);
    std::vector<FaxJobQueueRecord> rows;
    // The mask 0xFFFF lets every state used here through. The rows are then compared by position,
    // so they must come back in the order in which they were inserted.
    ASSERT_TRUE(access.GetFaxJobs(&rows, 0xFFFF));
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].Destination, CString(cases[i].expected)) << "case " << i;
}

TEST_P(AccessFaxTest, QueueTimesMasksAndDescriptions)
{
    // The two times lie 45 minutes apart across midnight. In UTC they differ in day, hour and
    // minute, which helps to tell which of them a row shows.
    const qint64 sent = QDateTime(QDate(2026, 3, 1), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 due = QDateTime(QDate(2026, 3, 2), QTime(0, 15), QTimeZone::utc()).toMSecsSinceEpoch();
    // This job and the next carry both times, and the state decides: the job in state 2048 shows
    // when it was sent, the one in state 1 when it is due.
    const int finished = AddJob(2048, 1, QStringLiteral("\"SendReceiveTime\", \"ScheduledTime\""), {sent, due});
    const int queued = AddJob(1, 2, QStringLiteral("\"SendReceiveTime\", \"ScheduledTime\", \"StatusString\""), {sent, due, QStringLiteral("waiting")});
    // For state 1024 the description, if there is one, takes the place of the status text. The job
    // after it has none and keeps "error".
    AddJob(1024, 2, QStringLiteral("\"StatusString\", \"Description\""), {QStringLiteral("error"), QStringLiteral("paper jam")});
    AddJob(1024, 2, QStringLiteral("\"StatusString\""), {QStringLiteral("error")});

    std::vector<FaxJobQueueRecord> active;
    ASSERT_TRUE(access.GetFaxJobs(&active, FAX_JOBS_ACTIVE_MASK));
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].JobID, queued);
    // The store holds UTC milliseconds and the record a local time. The expected value is
    // converted with the machine's own zone, so the test does not depend on where it runs.
    const QDateTime dueLocal = QDateTime::fromMSecsSinceEpoch(due).toLocalTime();
    EXPECT_EQ(active[0].Time.GetDay(), dueLocal.date().day());
    EXPECT_EQ(active[0].Time.GetHour(), dueLocal.time().hour());
    EXPECT_EQ(active[0].StatusText, CString(L"waiting"));

    std::vector<FaxJobQueueRecord> archive;
    ASSERT_TRUE(access.GetFaxJobs(&archive, FAX_JOBS_ARCHIVE_MASK));
    // The job in state 2048 and the two in state 1024. The queued job matches only the active
    // mask.
    ASSERT_EQ(archive.size(), 3u);
    EXPECT_EQ(archive[0].JobID, finished);
    const QDateTime sentLocal = QDateTime::fromMSecsSinceEpoch(sent).toLocalTime();
    EXPECT_EQ(archive[0].Time.GetDay(), sentLocal.date().day());
    EXPECT_EQ(archive[0].Time.GetMinute(), sentLocal.time().minute());
    EXPECT_EQ(archive[1].StatusText, CString(L"paper jam"));
    EXPECT_EQ(archive[2].StatusText, CString(L"error"));

    // The list is appended to, never emptied first.
    ASSERT_TRUE(access.GetFaxJobs(&archive, FAX_JOBS_ARCHIVE_MASK));
    EXPECT_EQ(archive.size(), 6u);
    EXPECT_FALSE(access.GetFaxJobs(nullptr, 1));
    EXPECT_EQ(access.GetLastErrorCode(), 4);
}

TEST_P(AccessFaxTest, DocumentStateTexts)
{
    CString s;
    struct Case { unsigned word; UINT id; };
    // 0 gives 1294, and bit n gives 1295 + n: 8192 is bit 13 and gives 1308. With several bits the
    // lowest wins, so 4 | 64 | 1024 is bit 2 and gives 1297. Bits 14 and 15 have no text of their
    // own. 0x10000 has no bit in its low 16 and reads like 0.
    const Case cases[] = {{0, 1294}, {1, 1295}, {8192, 1308}, {16384, IDS_FAX_STATE_UNKNOWN}, {32768, IDS_FAX_STATE_UNKNOWN},
                          {4 | 64 | 1024, 1297}, {0x10000, 1294}};
    for (const Case& c : cases)
        EXPECT_EQ(*GetFaxDocumentStateText(&s, c.word), Text(c.id)) << c.word;
}

TEST_P(AccessFaxTest, JobDetailsAndOwners)
{
    const int ann = AddUserWithFaxNumber(QStringLiteral("Ann"), QStringLiteral("801"));
    // With owner type 1 the owner's name is looked up among the users by OwnerID, while the
    // sender's name comes from the job's own column.
    const int mine = AddJob(4, 2, QStringLiteral("\"OwnerType\", \"OwnerID\", \"SenderName\", \"Priority\", \"TotalTries\""),
                            {1, ann, QStringLiteral("Ann"), 2, 3});
    const int server = AddJob(4, 2, QStringLiteral("\"OwnerType\""), {2});
    // No user has this id, as for a job whose owner was deleted. The job must still be readable,
    // only without an owner name.
    const int nobody = AddJob(4, 2, QStringLiteral("\"OwnerType\", \"OwnerID\""), {1, 99999});
    FaxJobRecord r;
    ASSERT_TRUE(access.GetFaxJobInfo(mine, &r));
    EXPECT_EQ(r.OwnerName, CString(L"Ann"));
    EXPECT_EQ(r.SenderName, CString(L"Ann"));
    EXPECT_EQ(r.Priority, 2);
    EXPECT_EQ(r.TotalTries, 3);
    // The job was added without this time, and a null time has to read as invalid and not as some
    // early date.
    EXPECT_EQ(r.SendReceiveTime.GetStatus(), COleDateTime::invalid);
    ASSERT_TRUE(access.GetFaxJobInfo(server, &r));
    EXPECT_EQ(r.OwnerName, Text(IDS_FAX_OWNER_SERVER));
    // The same record is used for all reads, so the empty owner name also proves that the text of
    // the read before is cleared.
    ASSERT_TRUE(access.GetFaxJobInfo(nobody, &r));
    EXPECT_TRUE(r.OwnerName.IsEmpty());
    EXPECT_FALSE(access.GetFaxJobInfo(123456, &r));
    EXPECT_EQ(access.GetLastErrorCode(), 15);
}

TEST_P(AccessFaxTest, JobCommandsAreRecordedAndDeleteRemoves)
{
    const int job = AddJob(4, 2);
    // Action 2 is only recorded and leaves the job in place; action 4 is recorded and also removes
    // the row.
    ASSERT_TRUE(access.ControlFaxJob(job, 2, L"paused by the administrator"));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\"")).toInt(), 1);
    ASSERT_TRUE(access.ControlFaxJob(job, 4, L"deleted"));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\"")).toInt(), 0);
    // Both requests are still there after the job's row is gone, and they name it by its id.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"Kind\" = 4 AND \"TargetID\" = ?"), {job}).toInt(), 2);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Text\" FROM \"server_requests\" WHERE \"Kind\" = 4 AND \"Argument\" = 4")).toString(),
              QStringLiteral("deleted"));
}

// The documents list's Delete compares the job with the row it listed: a job the fax server or
// another console changed since, or removed, is neither removed nor asked of the fax server.
TEST_P(AccessFaxTest, ADeletedJobIsComparedWithTheListedRow)
{
    const int job = AddJob(4, 2, QStringLiteral("\"TotalTries\""), {1});
    // Gives the job as the list last read it, which is what a later delete is compared with. A job
    // that is not listed gives an empty list, and the ASSERT below stops the test on that.
    const auto listed = [this, job] {
        std::vector<FaxJobQueueRecord> rows;
        EXPECT_TRUE(access.GetFaxJobs(&rows, 0xFFFF));
        const auto it = std::find_if(rows.begin(), rows.end(), [job](const FaxJobQueueRecord& r) { return r.JobID == job; });
        return it == rows.end() ? QVariantList() : it->AsRead;
    };
    const auto requests = [this] { return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\"")).toInt(); };
    const auto jobs = [this, job] { return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\" WHERE \"JobID\" = ?"), {job}).toInt(); };

    QVariantList shown = listed();
    ASSERT_FALSE(shown.isEmpty());
    // Plays the change made elsewhere: the listed row still says 1 try while the store now says 2.
    store.Scalar(QStringLiteral("UPDATE \"fax_jobs\" SET \"TotalTries\" = 2 WHERE \"JobID\" = ?"), {job});
    // The comparison has to come before any effect. The job stays, and no request is left for the
    // fax server to act on.
    EXPECT_FALSE(access.DeleteFaxJob(job, 4, L"deleted", shown));
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QLatin1String("changed"))) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(jobs(), 1);
    EXPECT_EQ(requests(), 0);

    // Listed again, it goes; a job gone meanwhile says so.
    shown = listed();
    ASSERT_TRUE(access.DeleteFaxJob(job, 4, L"deleted", shown)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(jobs(), 0);
    EXPECT_EQ(requests(), 1);
    // Uses the row from before the successful delete. Now there is nothing to compare it with, so
    // the error differs from that of a changed job, and the count of requests stays at 1.
    EXPECT_FALSE(access.DeleteFaxJob(job, 4, L"deleted", shown));
    EXPECT_TRUE(access.GetLastErrorText().q().contains(QLatin1String("no longer"))) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(requests(), 1);
}

// ---- forwardings ----

TEST_P(AccessFaxTest, ForwardingRowsWithTheirNumbersAndTargets)
{
    const int ann = AddUserWithFaxNumber(QStringLiteral("Ann"), QStringLiteral("801"));
    const QVariant number = store.Scalar(QStringLiteral("SELECT \"InternalNumberID\" FROM \"internal_numbers\" WHERE \"Number\" = '801'"));
    // Two public numbers lead to the same internal number. They must be joined into one text and
    // not double Ann's row.
    store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES ('+49 30 801', ?), ('+49 40 801', ?)"),
                 {number, number});
    // One forwarding of each type: 0 sets the client flag, 1 shows the address with Data in
    // brackets, and 2 shows the address alone, without the 'GW' of its Data.
    store.Scalar(QStringLiteral("INSERT INTO \"fax_forwardings\" (\"UserID\", \"Position\", \"Type\", \"Data\", \"Address\") VALUES "
                                "(?, 0, 0, NULL, NULL), (?, 1, 1, 'PDF', 'ann@x.org'), (?, 2, 2, 'GW', 'Printer 1')"),
                 {ann, ann, ann});
    // Bob has a fax number but no forwarding, and still gets a row, with the flag off and the
    // texts empty.
    AddUserWithFaxNumber(QStringLiteral("Bob"), QStringLiteral("802"));

    std::vector<FaxForwardingViewRecord> rows;
    ASSERT_TRUE(access.GetFaxForwardings(&rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].UserID, ann);
    EXPECT_EQ(rows[0].Number, CString(L"801"));
    EXPECT_EQ(rows[0].PublicNumbers, CString(L"+49 30 801, +49 40 801"));
    EXPECT_EQ(rows[0].FaxClientForwarding, TRUE);
    EXPECT_EQ(rows[0].EmailForwardings, CString(L"ann@x.org (PDF)"));
    EXPECT_EQ(rows[0].PrinterForwardings, CString(L"Printer 1"));
    EXPECT_EQ(rows[1].Name, CString(L"Bob"));
    EXPECT_EQ(rows[1].FaxClientForwarding, FALSE);
    EXPECT_TRUE(rows[1].PublicNumbers.IsEmpty());
    // The second read adds its two rows to the two already in the vector.
    ASSERT_TRUE(access.GetFaxForwardings(&rows));
    EXPECT_EQ(rows.size(), 4u);
}

// ---- rights ----

TEST_P(AccessFaxTest, WritesNeedTheFaxSettingsRight)
{
    // Added through the administrator's connection, so that the limited account has a real channel
    // on which to be refused.
    FaxChannelRecord a = Channel(L"A");
    ASSERT_TRUE(access.AddFaxChannel(&a));
    const int job = AddJob(4, 2);
    // With this profile the account can log on and read the fax settings, but every write tried
    // below is refused.
    const int profile = store.AddProfile(QStringLiteral("fax viewers"), {0, 56});
    store.AddStoreAccount(QStringLiteral("vera"), QStringLiteral("Vera-secret-9"), profile);
    // A connection of its own, because access stays logged on as administrator and is needed again
    // below.
    CAccessCDS limited;
    CString error;
    BOOL unreachable = FALSE;
    ASSERT_TRUE(limited.LogOn(CString(kServer), CString(L"vera"), CString(L"Vera-secret-9"), &error, &unreachable))
        << error.q().toStdString();

    FaxServerSettingsRecord settings;
    // The read has to succeed, so that the refusal that follows can only concern the write.
    ASSERT_TRUE(limited.GetFaxServerSettings(&settings));
    settings.QueueScanInterval = 5;
    EXPECT_FALSE(limited.SetFaxServerSettings(&settings));
    a.Description = L"x";
    EXPECT_FALSE(limited.SetFaxChannelInfo(a.ChannelID, &a));
    EXPECT_FALSE(limited.ControlFaxChannel(a.ChannelID, 1));
    // The channel is read through the administrator's connection, so the refusal does not come
    // from a read the limited account could not make.
    EXPECT_FALSE(limited.DeleteFaxChannel(a.ChannelID, RecordReads::FaxChannel(access, a.ChannelID)));
    // Looks into the tables directly, because a FALSE alone would not show whether a refused call
    // had already written something. The channel is still there, no request was recorded and the
    // scan interval is still null.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\"")).toInt(), 1);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\"")).toInt(), 0);
    EXPECT_TRUE(store.Scalar(QStringLiteral("SELECT \"QueueScanInterval\" FROM \"fax_server_config\"")).isNull());
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\" WHERE \"JobID\" = ?"), {job}).toInt(), 1);
}

} // namespace
