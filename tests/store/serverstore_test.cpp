// The server-wide store operations of the access layer on a real store: configuration read and
// save, firmware, phone controller, least-cost routing, checks, administrators, active calls and
// value lists.
#include "savewatch.h"
#include "../fixtures/recordreads.h"
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/win/systemtime.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <cwchar>
#include <functional>
#include <memory>

using namespace ZConfigStore;

namespace {

// Runs the same tests on a SQLite and a PostgreSQL store, and the fixture builds a new store for
// each test. The access object is the layer under test, while a second session plants rows and
// reads them back past it, so an expectation does not lean on the code it checks. Several answers
// of the access object, such as the number range and whether a password is set, come from its last
// configuration read, so tests that change the configuration row read it again first. Calls
// returning a number answer 0 for success, calls returning a BOOL answer TRUE, and a store failure
// leaves 15 in LastErrorCode where the tests look at it.
const QString kServer = QStringLiteral("pbx-server");
// Ten million ticks to the second, so one tick of a stored call duration is 100 nanoseconds.
constexpr LONGLONG kTicksPerSecond = 10000000;

// The parameter picks the backend. GoogleTest builds a new fixture object for every test, so the
// store, the connection and LastErrorCode do not carry over from one test to the next.
class ServerStoreTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // The server address is looked at before Create, so a machine without PostgreSQL is dealt
        // with before any store is set up.
        if (GetParam() == StoreFixture::PostgreSQL) {
            if (StoreFixture::PostgresUrl().isEmpty())
                QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        }
        // Failing paths may report through a message box. The empty handler swallows the text, so
        // a test that provokes a failure does not wait for somebody to close it.
        CAccessMessageBox::SetHandler([](const CString&) {});
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so tests may rely on
        // a store that exists and a connection that stands.
        ASSERT_TRUE(store.Create(GetParam(), kServer)) << store.error().toStdString();
        // This is the one administrator profile the fixture itself adds. ValueListKinds expects
        // exactly one entry named Everything for kind 9, so a second profile added here would
        // break it.
        fullProfile = store.AddProfile(QStringLiteral("Everything"), {});
        // Grants roles 0 to 56, both ends included, so that a test fails for the reason it is
        // about and not for a missing right. A role numbered above 56 needs this bound raised.
        for (int role = 0; role <= 56; ++role)
            store.AddProfileRole(fullProfile, role);
        // The account running the tests has to be known to the store with its profile before
        // access connects under it below.
        store.AddRunningAccount(fullProfile);
        raw.set_WSBaseUrl(CString(kServer).GetString());
        raw.set_AuthenticationMode(CMLibManager::IntegratedAccount);
        // What the test writes past the library (as the telephone server would) goes in as the
        // store's owner on PostgreSQL, not held to the administrators' policies.
        session = GetParam() == StoreFixture::PostgreSQL ? store.RawSession() : raw.Session();
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    }
    // The handler is set on the class, not on an object, so it would outlive this fixture if it
    // were not taken back.
    void TearDown() override { CAccessMessageBox::SetHandler(nullptr); }

    // Finishing the query at once releases its statement. A statement left open can hold a lock in
    // SQLite that makes a later DROP TABLE fail.
    void Exec(const QString& sql, const QVariantList& binds = {}) { session->Exec(sql, binds).finish(); }
    // Goes straight to the database connection, not through the session's Exec. A failed ASSERT
    // here ends only this helper: the test is marked failed but its body runs on.
    void Ddl(const QString& sql)
    {
        QSqlQuery q(session->Db());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row. An
    // invalid value reads as 0 through toInt and as null through isNull, so a missing row and a
    // NULL column look alike to the caller.
    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = session->Exec(sql, binds);
        // The value is copied out before finish, since the query no longer holds its row
        // afterwards.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    // Adds a user and returns the new ID. Arguments left out arrive as invalid variants and are
    // bound as NULLs of the column's type, so the driver still knows which type it sends.
    int AddUser(const QString& name, const QVariant& pin = {}, const QVariant& adminProfile = {}, const QVariant& owner = {})
    {
        // PINs are kept as a keyed hash only.
        Exec(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"PINHash\", \"AdminProfileID\", \"ADOwnerSID\") VALUES (?, ?, ?, ?)"),
             {name, pin.isValid() ? QVariant(session->PinHash(pin.toString())) : QVariant(QMetaType::fromType<QString>()),
              adminProfile.isValid() ? adminProfile : QVariant(QMetaType::fromType<int>()),
              owner.isValid() ? owner : QVariant(QMetaType::fromType<QString>())});
        // Takes the highest UserID as the one just inserted, which holds while IDs ascend and
        // nobody else adds users to this store in between.
        return Value(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
    }
    // The caller picks the ID, so tests know which rate is which without reading it back. Enabled
    // is stored as 1 or 0, which lets SUM over that column count the rates switched on.
    void AddRate(int id, const QString& name, const QString& dialCode, bool enabled)
    {
        Exec(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\") "
                            "VALUES (?, ?, 'Carrier', ?, ?)"),
             {id, name, dialCode, enabled ? 1 : 0});
    }
    // Changes the single configuration row behind the back of access, which goes on answering from
    // its earlier read until Reload. An identifier cannot be bound as a parameter, so the column
    // name is put into the text while the value is bound.
    void SetConfig(const QString& column, const QVariant& value)
    {
        // Column names come from the tests themselves.
        Exec(QStringLiteral("UPDATE \"global_config\" SET \"%1\" = ? WHERE \"GlobalConfigID\" = 1").arg(column), {value});
    }
    // Reads the configuration and, as a side effect, refreshes what access remembers of it, which
    // is why some tests call this and drop the result. It uses EXPECT because ASSERT cannot return
    // from a function that has a value to give; after a failed read the caller gets the record as
    // it stands.
    ServerSettingsRecord Reload()
    {
        ServerSettingsRecord record;
        EXPECT_EQ(access.GetServerConfiguration(&record, TRUE), 0) << access.LastErrorText.q().toStdString();
        return record;
    }

    // Declared first: the database goes only after every connection to it has closed.
    StoreFixture store;
    int fullProfile = 0;
    CMLibManager raw;
    std::shared_ptr<CMSession> session;
    CAccessCDS access;
};

// ---- server configuration ----

TEST_P(ServerStoreTest, NumberRangeChecks)
{
    EXPECT_TRUE(access.IsInNumberRange(L"5")) << "no range yet: every number";
    SetConfig(QStringLiteral("NumberRangeStart"), QStringLiteral("100"));
    SetConfig(QStringLiteral("NumberRangeEnd"), QStringLiteral("199"));
    // Called for its side effect: the range check works from the configuration last read, not from
    // the row just changed.
    Reload();
    // The length is the number of digits in a number of the range, 3 for 100 to 199, and not the
    // hundred numbers it spans. GetUnusedPin builds on this figure.
    EXPECT_EQ(access.GetNumberRangeLength(), 3);
    // Both ends, 100 and 199, count as inside, and 200 is one past the end. 099 has the right
    // number of digits but lies below the start, and 99 is a digit short as well.
    struct Case {
        const wchar_t* number;
        BOOL inside;
    } cases[] = {{L"100", TRUE}, {L"150", TRUE}, {L"199", TRUE}, {L"200", FALSE}, {L"099", FALSE}, {L"99", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(access.IsInNumberRange(c.number), c.inside) << QString::fromWCharArray(c.number).toStdString();
}

// The save compares the record with what was read and writes the differences. Writing every field
// would put the old mail server back over the other administrator's change, which is what the
// check for mail2.example.org would catch.
TEST_P(ServerStoreTest, SaveWritesOnlyWhatChanged)
{
    SetConfig(QStringLiteral("NumberRangeStart"), QStringLiteral("100"));
    SetConfig(QStringLiteral("MailServer"), QStringLiteral("mail.example.org"));
    SetConfig(QStringLiteral("HoldMusicFile"), QStringLiteral("hold.wav"));
    ServerSettingsRecord record = Reload();
    EXPECT_EQ(record.MailServer, CString(L"mail.example.org"));

    // Another administrator changes the mail server meanwhile; this sheet changed the music only.
    SetConfig(QStringLiteral("MailServer"), QStringLiteral("mail2.example.org"));
    record.HoldMusicFile = L"other.wav";
    record.ServerDescription = L"Head office";
    // The first octet goes into the top byte, giving 0xC0A80001 for 192.168.0.1. The unsigned
    // suffix matters, since 192 shifted left by 24 does not fit a signed 32-bit integer.
    record.PublicServerAddress = (192u << 24) | (168u << 16) | (0u << 8) | 1u;
    EXPECT_EQ(access.SaveServerConfiguration(&record), 0);
    EXPECT_EQ(access.LastErrorCode, 0);

    EXPECT_EQ(Value(QStringLiteral("SELECT \"MailServer\" FROM \"global_config\"")).toString(), QStringLiteral("mail2.example.org"));
    EXPECT_EQ(Value(QStringLiteral("SELECT \"HoldMusicFile\" FROM \"global_config\"")).toString(), QStringLiteral("other.wav"));
    // This setting is not a column of global_config but a named row in global_config_items, and it
    // is kept there as dotted text. The save therefore has to turn the packed number into text,
    // and the read has to turn it back.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Name\" = 'PublicServerIPAddress'")).toString(),
              QStringLiteral("192.168.0.1"));
    const ServerSettingsRecord again = Reload();
    EXPECT_EQ(again.ServerDescription, CString(L"Head office"));
    EXPECT_EQ(again.PublicServerAddress, record.PublicServerAddress);
    EXPECT_EQ(again.NumberRangeStart, CString(L"100"));

    // An unchanged record leaves the calls and log-ins switch alone; a changed one flips it.
    ServerSettingsRecord off = again;
    // The record holds the switch the other way round from the store: CallsDisabled TRUE is
    // written as CallsEnabled 0. LoginsEnabled must stay 1, because its field did not change.
    off.CallsDisabled = TRUE;
    EXPECT_EQ(access.SaveServerConfiguration(&off), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"CallsEnabled\" FROM \"global_config\"")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"LoginsEnabled\" FROM \"global_config\"")).toInt(), 1);
    EXPECT_TRUE(Reload().CallsDisabled);
    // A null record is refused with 1, while the firmware save answers 6 to the same mistake, so
    // the codes cannot be compared across calls.
    EXPECT_EQ(access.SaveServerConfiguration(nullptr), 1);
}

// An amount goes to the store and back exactly as it was given, with no detour through single
// precision.
TEST_P(ServerStoreTest, ChargeIsStoredAndReadAsGiven)
{
    // 0.0599999986588955 is roughly what 0.06 turns into after a pass through a float. Having both
    // in the list shows that the two stay apart, and 12.3456789 carries more digits than a float
    // can hold.
    for (double charge : {0.06, 0.1, 12.3456789, 0.0599999986588955}) {
        ServerSettingsRecord record = Reload();
        record.ChargingUnitValue = charge;
        ASSERT_EQ(access.SaveServerConfiguration(&record), 0) << access.LastErrorText.q().toStdString();
        // The stored value is checked before the value read back, so that an error in writing
        // cannot be hidden by the opposite error in reading. Both comparisons are exact, with no
        // tolerance.
        EXPECT_EQ(Value(QStringLiteral("SELECT \"ChargingUnitValue\" FROM \"global_config\"")).toDouble(), charge);
        EXPECT_EQ(Reload().ChargingUnitValue, charge);
    }
}

// An ordinary setting emptied in the record is a change like any other and is stored as NULL. That
// differs from the password fields, where empty means that nothing was typed and the stored value
// stays.
TEST_P(ServerStoreTest, EmptiedSettingsAreSavedEmpty)
{
    SetConfig(QStringLiteral("StunServer"), QStringLiteral("stun.example.org"));
    SetConfig(QStringLiteral("RecFolder"), QStringLiteral("/var/recordings"));
    ServerSettingsRecord record = Reload();
    ASSERT_EQ(record.StunServer, CString(L"stun.example.org"));
    ASSERT_EQ(record.RecFolder, CString(L"/var/recordings"));
    record.StunServer.Empty();
    record.RecFolder.Empty();
    EXPECT_EQ(access.SaveServerConfiguration(&record), 0);
    EXPECT_TRUE(Value(QStringLiteral("SELECT \"StunServer\" FROM \"global_config\"")).isNull());
    EXPECT_TRUE(Value(QStringLiteral("SELECT \"RecFolder\" FROM \"global_config\"")).isNull());
    const ServerSettingsRecord again = Reload();
    EXPECT_TRUE(again.StunServer.IsEmpty());
    EXPECT_TRUE(again.RecFolder.IsEmpty());
}

TEST_P(ServerStoreTest, SecretsAreWrittenOnlyWhenTypedAndNeverReadBack)
{
    SetConfig(QStringLiteral("UseSMTPAuthentication"), 1);
    ServerSettingsRecord record = Reload();
    // No password has been stored yet at this read. Switching SMTP authentication on must not by
    // itself count as having one.
    EXPECT_FALSE(access.IsSMTPPasswordSet());
    record.SMTPUser = L"mailer";
    record.SMTPPasswordDecrypted = L"Smtp-secret-9";
    EXPECT_EQ(access.SaveServerConfiguration(&record), 0);
    // The stored text is kept for the rest of the test. Finding the very same text after later
    // saves shows that the secret was neither dropped nor sealed anew.
    const QString sealed = Value(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\"")).toString();
    EXPECT_FALSE(sealed.isEmpty());
    EXPECT_FALSE(sealed.contains(QStringLiteral("Smtp-secret-9")));

    ServerSettingsRecord again = Reload();
    EXPECT_TRUE(access.IsSMTPPasswordSet());
    // The read reports that a password exists but does not hand it out. A record saved as read
    // therefore carries an empty password field, and the save must take that as no change.
    EXPECT_TRUE(again.SMTPPasswordDecrypted.IsEmpty());
    EXPECT_EQ(again.SMTPUser, CString(L"mailer"));
    // Saving without typing a password keeps the stored one.
    EXPECT_EQ(access.SaveServerConfiguration(&again), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\"")).toString(), sealed);
    EXPECT_EQ(access.SecretStateText(FALSE), CString(L"not set"));
    EXPECT_EQ(access.SecretStateText(access.IsSMTPPasswordSet()), CString(L"set"));

    // A console whose key is not the store's says so, and its save without a typed password
    // leaves the secret as it was.
    auto entry = ZConfigStore::CMServerDirectory::Find(kServer);
    ASSERT_TRUE(entry.has_value());
    // Points this server's entry at a newly made key file while the sealed password in the store
    // stays under the first key. The entry is put back before the second object connects, so that
    // one starts out with the wrong key.
    entry->keyFile += QStringLiteral(".other");
    QString error;
    ASSERT_TRUE(ZConfigStore::CMSecretBox::CreateKeyFile(entry->keyFile, &error));
    ASSERT_TRUE(ZConfigStore::CMServerDirectory::Put(*entry));
    CAccessCDS other;
    CString user;
    ASSERT_EQ(other.Connect(CString(kServer), user), 0);
    ServerSettingsRecord seen;
    ASSERT_EQ(other.GetServerConfiguration(&seen, TRUE), 0);
    // Whether a password is stored and whether this console can open it are separate facts, so
    // IsSMTPPasswordSet and the text built from it have to tell three states apart.
    EXPECT_EQ(other.SecretStateText(other.IsSMTPPasswordSet()), CString(L"set, but this console lacks the store's key"));
    EXPECT_EQ(other.SaveServerConfiguration(&seen), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\"")).toString(), sealed);
    other.Disconnect();
}

TEST_P(ServerStoreTest, ReadFailsWhenTheSettingsCannotBeRead)
{
    ServerSettingsRecord record;
    record.MailServer = L"untouched";
    // The table is dropped while access is connected, so the read itself fails and not the
    // connection. The call answers 6, the store's own failure shows as 15 in LastErrorCode, and
    // the caller's record keeps its contents.
    Ddl(QStringLiteral("DROP TABLE \"global_config\""));
    EXPECT_EQ(access.GetServerConfiguration(&record, TRUE), 6);
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(record.MailServer, CString(L"untouched"));
}

TEST_P(ServerStoreTest, DatabaseUsageGivesSizeLimitDataAndFreeSpace)
{
    const ServerSettingsRecord record = Reload();
    EXPECT_GT(record.DatabaseUsage[0], 0) << "the store's size";
    EXPECT_EQ(record.DatabaseUsage[1], -1) << "no size limit was set";
    EXPECT_GT(record.DatabaseUsage[2], 0) << "its data";
    EXPECT_LE(record.DatabaseUsage[2], record.DatabaseUsage[0]);
    EXPECT_GE(record.DatabaseUsage[3], 0);
    // Data and free space together may come to less than the whole size, so the sum is held to an
    // upper bound and not to equality.
    EXPECT_LE(record.DatabaseUsage[2] + record.DatabaseUsage[3], record.DatabaseUsage[0]);
}

TEST_P(ServerStoreTest, OwnProviderRateMatchesOnlyANumericId)
{
    // A rate with ID 0 is planted on purpose. Text such as an empty string or abc converts to 0
    // when the failure is ignored, and would then show 0100 - Zero in place of nothing.
    AddRate(0, QStringLiteral("Zero"), QStringLiteral("0100"), true);
    AddRate(2, QStringLiteral("Two"), QStringLiteral("0102"), true);
    // Only 2 names an existing rate and gives its dial code and name. 7 is a proper number without
    // a rate, and the null case covers a setting that was never filled in.
    struct Case {
        QVariant id;
        const wchar_t* text;
    } cases[] = {{QStringLiteral("2"), L"0102 - Two"}, {QStringLiteral(""), L""}, {QStringLiteral("abc"), L""},
                 {QVariant(QMetaType::fromType<QString>()), L""}, {QStringLiteral("7"), L""}};
    for (const Case& c : cases) {
        SetConfig(QStringLiteral("LCROwnProviderRateId"), c.id);
        EXPECT_EQ(Reload().OwnProviderRateText, CString(c.text)) << c.id.toString().toStdString();
    }
}

TEST_P(ServerStoreTest, UpdateAddressBecomesALinkOnlyForWebAddresses)
{
    store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Product"), QStringLiteral("Version"), QStringLiteral("7.0.0.4"));
    struct Case {
        const char* url;
        bool link;
    } cases[] = {{"https://updates.example.org/q?a=1&b=\"x\"", true}, {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false}, {"", false}, {"http://", false}};
    for (const Case& c : cases) {
        // The previous case's address goes first, so that each read can find only the address of
        // its own case.
        Exec(QStringLiteral("DELETE FROM \"global_config_items\" WHERE \"Name\" = 'UpdateInfoURL'"));
        store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Product"), QStringLiteral("UpdateInfoURL"), QString::fromUtf8(c.url));
        const ServerSettingsRecord record = Reload();
        EXPECT_EQ(record.ProductVersion, CString(L"7.0.0.4"));
        const QString display = record.ProductVersionDisplay.q();
        EXPECT_TRUE(display.startsWith(QStringLiteral("7.0.0"))) << display.toStdString();
        EXPECT_EQ(display.contains(QStringLiteral("<a href=")), c.link) << c.url;
        // The display text and the address handed out must agree: an address without a link comes
        // back empty.
        EXPECT_EQ(access.GetProductUpdateAddress().IsEmpty(), !c.link) << c.url;
        // A bare quote from the address would end the href attribute early and let the rest of it
        // become markup, so the quoted x must not appear as it was typed.
        EXPECT_FALSE(display.contains(u'"' + QStringLiteral("x")) && display.contains(QStringLiteral("\"x\""))) << display.toStdString();
    }
}

// ---- firmware, phone controller, least-cost routing ----

TEST_P(ServerStoreTest, FirmwareListIsSynchronised)
{
    FirmwareSettingsRecord settings;
    settings.FirmwareUpdateEnabled = TRUE;
    settings.FTPServerName = L"ftp.example.org";
    settings.FTPPassword = L"Ftp-secret-1";
    // Together with the second list this covers each kind of change: OP-10 is missing there and
    // must be deleted, OP-20 has new values and must be updated, and OP-30 is new and must be
    // inserted.
    settings.Firmware = {{L"OP-10", L"op10.bin", L"1.0", TRUE}, {L"OP-20", L"op20.bin", L"2.0", FALSE}};
    ASSERT_EQ(access.SetFirmwareUpdateSettings(&settings), 0) << access.LastErrorText.q().toStdString();

    settings.FTPPassword.Empty();
    settings.Firmware = {{L"OP-20", L"op20b.bin", L"2.1", TRUE}, {L"OP-30", L"op30.bin", L"3.0", TRUE}};
    ASSERT_EQ(access.SetFirmwareUpdateSettings(&settings), 0);
    // Writes the blanks past the library to pin down the reading rule: exactly one blank stands
    // for none, while two blanks are a value and come back unchanged.
    Exec(QStringLiteral("UPDATE \"firmware\" SET \"FirmwareFile\" = ' ', \"FirmwareVersion\" = '  ' WHERE \"PhoneID\" = 'OP-30'"));

    FirmwareSettingsRecord read;
    ASSERT_EQ(access.GetFirmwareUpdateSettings(&read), 0);
    EXPECT_TRUE(read.FirmwareUpdateEnabled);
    EXPECT_EQ(read.FTPServerName, CString(L"ftp.example.org"));
    EXPECT_TRUE(read.FTPPassword.IsEmpty());
    EXPECT_TRUE(access.IsFTPPasswordSet()) << "an empty password left the stored one";
    ASSERT_EQ(read.Firmware.size(), 2u);
    const PBXPhoneFirmwareInfo& second = read.Firmware.front();
    EXPECT_EQ(second.PhoneID, CString(L"OP-20"));
    EXPECT_EQ(second.FirmwareFile, CString(L"op20b.bin"));
    EXPECT_EQ(second.FirmwareVersion, CString(L"2.1"));
    EXPECT_TRUE(second.Enabled);
    const PBXPhoneFirmwareInfo& third = read.Firmware.back();
    EXPECT_EQ(third.PhoneID, CString(L"OP-30"));
    EXPECT_TRUE(third.FirmwareFile.IsEmpty()) << "one blank reads as none";
    EXPECT_EQ(third.FirmwareVersion, CString(L"  "));
    EXPECT_EQ(access.SetFirmwareUpdateSettings(nullptr), 6);
}

// A save that hands back what it read writes no firmware row, also where the page hands an empty
// file as the one blank the store keeps for none; one changed value writes that row alone.
TEST_P(ServerStoreTest, FirmwareSaveWritesOnlyTheRowsThatChanged)
{
    // KD73 and OP-330 hold the single blank for none in both columns. A save that compared the
    // empty text it had read with that blank would see a difference and write both rows.
    Exec(QStringLiteral("INSERT INTO \"firmware\" (\"PhoneID\", \"FirmwareFile\", \"FirmwareVersion\", \"Enabled\") VALUES "
                        "('KD10', 'kd10.bin', '1.0', 1), ('KD73', ' ', ' ', 0), ('OP-330', ' ', ' ', 0)"));
    // The change log serves as the witness for writes: when its row count stays the same, the save
    // found nothing to change.
    const QString logged = QStringLiteral("SELECT COUNT(*) FROM \"change_log\"");
    const QString log = QStringLiteral("SELECT \"ItemName\" || ': ' || COALESCE(\"OriginalValue\", '') || ' -> ' || "
                                       "COALESCE(\"ModifiedValue\", '') FROM \"change_log\" ORDER BY \"ID\" DESC");
    FirmwareSettingsRecord settings;
    ASSERT_EQ(access.GetFirmwareUpdateSettings(&settings), 0);
    const int before = Value(logged).toInt();
    ASSERT_EQ(access.SetFirmwareUpdateSettings(&settings), 0) << access.LastErrorText.q().toStdString();
    // Puts the blank back into the file while the version stays empty, so both ways of saying none
    // reach the save within one record.
    for (PBXPhoneFirmwareInfo& info : settings.Firmware)
        if (info.FirmwareFile.IsEmpty())
            info.FirmwareFile = L" ";
    ASSERT_EQ(access.SetFirmwareUpdateSettings(&settings), 0);
    EXPECT_EQ(Value(logged).toInt(), before) << Value(log).toString().toStdString();
    for (const char* phone : {"KD73", "OP-330"})
        EXPECT_EQ(Value(QStringLiteral("SELECT \"FirmwareFile\" || '|' || \"FirmwareVersion\" FROM \"firmware\" WHERE \"PhoneID\" = ?"),
                        {QString::fromLatin1(phone)})
                      .toString(),
                  QStringLiteral(" | "))
            << phone;

    // The first entry is KD10, whose version goes from 1.0 to 1.1. One changed column adds one log
    // row, hence the count of before plus one.
    settings.Firmware.front().FirmwareVersion = L"1.1";
    ASSERT_EQ(access.SetFirmwareUpdateSettings(&settings), 0);
    EXPECT_EQ(Value(logged).toInt(), before + 1);
    EXPECT_TRUE(Value(log).toString().contains(QStringLiteral("1.1"))) << Value(log).toString().toStdString();
}

TEST_P(ServerStoreTest, PhoneControllerWithoutEntryAndSaved)
{
    // The record starts with an ID and a range that are not in the store, so it shows which fields
    // a read without an entry resets: the ID goes back to 0, while the ranges stay.
    PBXPhoneCtrlConfig config;
    config.PhoneControllerID = 9;
    config.Ranges.push_back({5, L"keep", L"", L"", L""});
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&config), 0);
    EXPECT_EQ(config.PhoneControllerID, 0);
    // Having no controller is a successful read, so Loaded is set.
    // PhoneControllerReadFailsWhenTheStoreFails shows the opposite case.
    EXPECT_TRUE(config.Loaded);
    // The default start is noon on 10 January 1970 in local time. Both sides are built as local
    // times, so the comparison does not depend on the time zone of the machine.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(config.StartTime), QDateTime(QDate(1970, 1, 10), QTime(12, 0)));
    EXPECT_EQ(config.Ranges.size(), 1u) << "the list is left as it was";

    config.Ranges = {{0, L"10.0.0.1", L"10.0.0.50", L"mgr1", L"fallback1"}, {0, L"10.0.1.1", L"10.0.1.9", L"mgr2", L""}};
    config.Period = 600;
    config.RescanInterval = 15;
    config.StartTime = QDateTime(QDate(2026, 3, 1), QTime(8, 30)).toSecsSinceEpoch();
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&config), 0) << access.LastErrorText.q().toStdString();

    PBXPhoneCtrlConfig read;
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&read), 0);
    EXPECT_NE(read.PhoneControllerID, 0);
    EXPECT_EQ(read.Period, 600);
    EXPECT_EQ(read.RescanInterval, 15);
    EXPECT_EQ(read.StartTime, config.StartTime);
    ASSERT_EQ(read.Ranges.size(), 2u);
    EXPECT_EQ(read.Ranges.front().PhoneMgr, CString(L"mgr1"));
    EXPECT_EQ(read.Ranges.front().FallbackPhoneMgr, CString(L"fallback1"));
    EXPECT_TRUE(read.Ranges.back().FallbackPhoneMgr.IsEmpty());

    // Saved again as read: the same controller, its ranges replaced.
    read.Ranges.pop_back();
    // The record was loaded and has an ID, so the save updates that controller. Its ranges then
    // match the record: one was taken off the list, and one row is left in the table.
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&read), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"phone_controllers\"")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"phone_controller_ranges\"")).toInt(), 1);
    // Not loaded: a new controller even with an ID.
    read.Loaded = FALSE;
    // Loaded, and not the ID, decides between update and insert. With it cleared, the same record
    // makes a second controller.
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&read), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"phone_controllers\"")).toInt(), 2);
}

// A controller without a start (read as the time of the read): a save without an edit leaves it
// null and logs nothing; an edit of the period writes only that.
TEST_P(ServerStoreTest, PhoneControllerSaveWritesOnlyTheEditedField)
{
    // StartTime is left out and stays NULL, which is the state the test is about. RETURNING hands
    // back the new ID, so the read can be checked against it.
    const int id = Value(QStringLiteral(R"(INSERT INTO "phone_controllers" ("Period", "RescanInterval") VALUES (5400, 45) RETURNING "PhoneControllerID")")).toInt();
    struct Case {
        const char* name;
        std::function<void(PBXPhoneCtrlConfig&)> edit;
        QStringList columns;
    };
    const Case cases[] = {
        {"no edit", [](PBXPhoneCtrlConfig&) {}, {}},
        {"period", [](PBXPhoneCtrlConfig& c) { c.Period = 600; }, {QStringLiteral("phone_controllers.Period")}},
    };
    // Both cases work on the same row in turn. The first changes nothing, so the second starts
    // from the same stored values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PBXPhoneCtrlConfig read;
        ASSERT_EQ(access.GetPhoneControllerConfiguration(&read), 0);
        ASSERT_EQ(read.PhoneControllerID, id);
        // The watch is set up after the read and before the save, so what it reports belongs to
        // the save. Changed names columns with their table and Logged without it, so the expected
        // list is passed through ColumnNames for the second check.
        SaveWatch watch(store, {{QStringLiteral("phone_controllers"), QStringLiteral(R"(SELECT * FROM "phone_controllers")")}});
        c.edit(read);
        ASSERT_EQ(access.SetPhoneControllerConfiguration(&read), 0) << access.LastErrorText.q().toStdString();
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
    }
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "StartTime" FROM "phone_controllers")")).isNull());
}

// A phone controller that could not be read is a failed read, not "none".
TEST_P(ServerStoreTest, PhoneControllerReadFailsWhenTheStoreFails)
{
    // Only the table of ranges is dropped, so the controllers can still be read. The call must
    // fail all the same and leave Loaded clear, because an empty result here would look like a
    // store without a controller.
    store.DropTable(QStringLiteral("phone_controller_ranges"));
    PBXPhoneCtrlConfig config;
    EXPECT_NE(access.GetPhoneControllerConfiguration(&config), 0);
    EXPECT_FALSE(config.Loaded);
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
}

// The calls and log-ins switches: a save writes only the switch it changed, so another console's
// change of the other neither is undone nor refuses it; the same for the server's menu command.
TEST_P(ServerStoreTest, OneSwitchIsWrittenWithoutTheOther)
{
    ServerSettingsRecord mine = Reload();
    // This happens after mine was read, so that record still says log-ins are enabled. Writing
    // both switches would turn them on again.
    Exec(QStringLiteral("UPDATE \"global_config\" SET \"LoginsEnabled\" = 0"));
    mine.CallsDisabled = TRUE;
    ASSERT_EQ(access.SaveServerConfiguration(&mine), 0) << access.LastErrorText.q().toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT \"CallsEnabled\" FROM \"global_config\"")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"LoginsEnabled\" FROM \"global_config\"")).toInt(), 0) << "the other console's switch stays";

    Exec(QStringLiteral("UPDATE \"global_config\" SET \"LoginsEnabled\" = 1"));
    // An empty optional means leave that switch alone. Calls are turned on, and log-ins keep the 1
    // just written past this object.
    ASSERT_TRUE(access.EnableCallsLogins(true, std::nullopt));
    EXPECT_EQ(Value(QStringLiteral("SELECT \"CallsEnabled\" FROM \"global_config\"")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"LoginsEnabled\" FROM \"global_config\"")).toInt(), 1);
}

TEST_P(ServerStoreTest, LeastCostRoutingFirstNextAndEnable)
{
    LCRRateRecord* rate = nullptr;
    EXPECT_FALSE(access.GetFirstLCRRate(&rate)) << "no rates";
    AddRate(1, QStringLiteral("One"), QStringLiteral("01"), true);
    AddRate(2, QStringLiteral("Two"), QStringLiteral("02"), false);
    AddRate(3, QStringLiteral("Three"), QStringLiteral("03"), true);

    QStringList names;
    // GetFirstLCRRate starts the walk and GetNextLCRRate continues it, each handing out a record
    // the caller has to free. Each record is freed before the step that overwrites the pointer, or
    // it would be lost.
    for (BOOL more = access.GetFirstLCRRate(&rate); more; more = access.GetNextLCRRate(&rate)) {
        names << QString::fromWCharArray(rate->Name);
        EXPECT_EQ(rate->Self, rate);
        access.FreeLCRRateRecord(rate);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_FALSE(access.GetNextLCRRate(&rate)) << "stays at the end until the next first";
    ASSERT_TRUE(access.GetFirstLCRRate(&rate));
    EXPECT_EQ(rate->ID, 1u);
    access.FreeLCRRateRecord(rate);

    // The rates as a sheet read them: only 2 enabled, then none.
    LCRRateSwitches rates{{2}, {{1, true}, {2, false}, {3, true}}};
    // The first part of the record lists the rates to be on, the second the states as read: 1 on,
    // 2 off, 3 on. All three have to change, and a sum of 1 together with rate 2 being on proves
    // it.
    EXPECT_EQ(access.SetEnabledLCRRates(&rates), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(\"Enabled\") FROM \"lcr_rates\"")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"Enabled\" FROM \"lcr_rates\" WHERE \"RateID\" = 2")).toInt(), 1);
    // The same record is saved again without a new read. Its list of rates to enable is now empty,
    // so rate 2, switched on by the save before, has to go off too.
    rates.Enabled.clear();
    EXPECT_EQ(access.SetEnabledLCRRates(&rates), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(\"Enabled\") FROM \"lcr_rates\"")).toInt(), 0);

    SYSTEMTIME version{};
    EXPECT_FALSE(access.GetLCRDataVersion(&version));
    store.SetGlobalItem(QStringLiteral("LCR"), QStringLiteral("Data"), QStringLiteral("Version"), QStringLiteral("2026-11-30"));
    // The version is kept as text in the form year-month-day and comes back split into the date
    // fields. Without that entry the call above answers FALSE.
    ASSERT_TRUE(access.GetLCRDataVersion(&version));
    EXPECT_EQ(version.wYear, 2026);
    EXPECT_EQ(version.wMonth, 11);
    EXPECT_EQ(version.wDay, 30);
}

// ---- checks ----

TEST_P(ServerStoreTest, PinRules)
{
    SetConfig(QStringLiteral("NumberRangeStart"), QStringLiteral("100"));
    SetConfig(QStringLiteral("NumberRangeEnd"), QStringLiteral("199"));
    Reload();
    AddUser(QStringLiteral("Anna"), QStringLiteral("4711"));
    EXPECT_FALSE(access.IsPinUnused(L"4711"));
    EXPECT_TRUE(access.IsPinUnused(L"4712"));
    EXPECT_TRUE(access.IsPinUnused(nullptr));

    wchar_t buffer[50] = {};
    // A length of 0 asks for the default, the digits of the number range plus 2. For 100 to 199
    // that makes 5, so the range must have been read by now.
    ASSERT_TRUE(access.GetUnusedPin(buffer, 50, 0));
    EXPECT_EQ(std::wcslen(buffer), 5u) << "range length 3 plus 2";
    ASSERT_TRUE(access.GetUnusedPin(buffer, 50, 4));
    EXPECT_NE(CString(buffer), CString(L"4711"));
    // The size counts the terminating null: four digits need five characters, so a buffer of four
    // is refused.
    EXPECT_FALSE(access.GetUnusedPin(buffer, 4, 4)) << "no room for the terminator";
    EXPECT_FALSE(access.GetUnusedPin(nullptr, 50, 4));
}

TEST_P(ServerStoreTest, ChecksAnswerNotUsableWhenTheStoreFails)
{
    const int anna = AddUser(QStringLiteral("Anna"), QStringLiteral("4711"), {}, CMSession::CurrentAccountSid());
    // The third argument is the user being edited, whose own row does not count as a clash. With
    // anna + 1 the same name belongs to somebody else and is refused.
    EXPECT_TRUE(access.IsUserNameUnique(L"Anna", 0, anna, nullptr)) << "the user's own name";
    EXPECT_FALSE(access.IsUserNameUnique(L"Anna", 0, anna + 1, nullptr));
    EXPECT_TRUE(access.IsUserNameUnique(L"Anna", 3, anna + 1, nullptr)) << "other name kinds are not checked";
    CString owner;
    // The call takes an account name while the row holds a SID, so the name has to be resolved
    // before the comparison. When the account is taken, the last argument receives the name of the
    // user who has it.
    EXPECT_TRUE(access.CheckADOwnerUnused(CMSession::CurrentAccountName(), anna, &owner));
    EXPECT_FALSE(access.CheckADOwnerUnused(CMSession::CurrentAccountName(), anna + 1, &owner));
    EXPECT_EQ(owner, CString(L"Anna"));

    // PostgreSQL will not drop a table that views depend on unless told to cascade. SQLite has no
    // such option, so the view is dropped here and the table in a step of its own.
    Ddl(GetParam() == StoreFixture::PostgreSQL ? QStringLiteral("DROP TABLE \"users\" CASCADE") : QStringLiteral("DROP VIEW \"user_admin_view1\""));
    if (GetParam() == StoreFixture::SQLite)
        Ddl(QStringLiteral("DROP TABLE \"users\""));
    // PIN 1234 and the name Bert are not in use, so on a working store both checks would answer
    // TRUE. FALSE can only come from the failure, which keeps a caller from taking a value that
    // could not be checked.
    struct Case {
        const char* name;
        std::function<BOOL()> check;
    } cases[] = {
        {"PIN", [&] { return access.IsPinUnused(L"1234"); }},
        {"name", [&] { return access.IsUserNameUnique(L"Bert", 0, 0, nullptr); }},
        {"owner", [&] { return access.CheckADOwnerUnused(CMSession::CurrentAccountName(), 0, &owner); }},
    };
    for (const Case& c : cases) {
        // Cleared before each check, so that the 15 found afterwards comes from this check and not
        // from the one before.
        access.LastErrorCode = 0;
        EXPECT_FALSE(c.check()) << c.name;
        EXPECT_EQ(access.LastErrorCode, 15) << c.name;
    }
}

// ---- administrators, sites, active calls ----

TEST_P(ServerStoreTest, AdministratorsAndUsersListedUnderTheirProfile)
{
    const int sales = store.AddProfile(QStringLiteral("Sales"), {0});
    const int support = store.AddProfile(QStringLiteral("Support"), {0});
    store.AddStoreAccount(QStringLiteral("sally"), QStringLiteral("Sally-secret-1"), sales);
    // This administrator has no profile and is still listed under Sales below. Users are treated
    // differently: Uwe, who has none either, is left out.
    Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"WindowsIdentitiy\") VALUES ('quadrel:nobody')"));
    AddUser(QStringLiteral("Sam"), {}, sales);
    AddUser(QStringLiteral("Tina"), {}, support);
    AddUser(QStringLiteral("Uwe"));

    std::list<AdminProfileMemberRecord*> members;
    const CString salesName = L"Sales";
    ASSERT_TRUE(access.GetAdministrators(sales, &salesName, &members));
    QStringList listed;
    for (AdminProfileMemberRecord* m : members)
        listed << QStringLiteral("%1:%2").arg(m->AdministratorEntry).arg(m->Name.q());
    // Administrators come first, marked 1, followed by the users marked 0. Tina is missing because
    // she belongs to the other profile.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1:quadrel:sally"), QStringLiteral("1:quadrel:nobody"), QStringLiteral("0:Sam")}));
    // The list holds plain pointers that the caller owns, so each record has to be deleted here.
    for (AdminProfileMemberRecord* m : members)
        delete m;
    EXPECT_FALSE(access.GetAdministrators(sales, &salesName, nullptr));
}

TEST_P(ServerStoreTest, FailedSiteDeletionIsReported)
{
    const int local = store.AddConnectedSite(QStringLiteral("Here"), true, 0);
    const int branch = store.AddConnectedSite(QStringLiteral("Branch"), false, 1);
    std::map<int, CString> names;
    ASSERT_TRUE(access.GetConnectedSiteNames(&names));
    EXPECT_EQ(names[local].q(), QStringLiteral("Here"));
    EXPECT_EQ(names[branch].q(), QStringLiteral("Branch"));
    // Deletion takes the site as it was read and not just an ID. The same record is used twice on
    // purpose, the second time for a site that no longer exists.
    const ConnectedSiteRecord listed = RecordReads::ConnectedSite(access, branch);
    EXPECT_TRUE(access.DeleteConnectedSite(listed));
    // Another console removed it already: the removal counts as done.
    EXPECT_TRUE(access.DeleteConnectedSite(listed)) << "already gone";
    // Cleared first, so that the 15 below can only come from the refused deletion.
    access.LastErrorCode = 0;
    EXPECT_FALSE(access.DeleteConnectedSite(RecordReads::ConnectedSite(access, local))) << "the server itself stays";
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
}

TEST_P(ServerStoreTest, ActiveCallDurationsAndStatus)
{
    ActiveCallRecord* call = nullptr;
    EXPECT_FALSE(access.GetFirstActiveCall(&call));
    // Asking for the next call when the first request found none must answer FALSE and not fail.
    EXPECT_FALSE(access.GetNextActiveCall(&call));
    int count = 0;
    // The return value tells whether the count could be read, so an empty table is TRUE with a
    // count of 0.
    ASSERT_TRUE(access.GetActiveCallCount(&count));
    EXPECT_EQ(count, 0);

    // The first duration is 90061 seconds, that is 1 day, 1 hour, 1 minute and 1 second. Half a
    // second is cut to 0 and not rounded up, and 3599 seconds stay at 59:59. A missing duration
    // reads as zero, and both the unknown status 7 and a missing one become 4.
    struct Case {
        QVariant duration;
        QVariant status;
        int days, hours, minutes, seconds, expectedStatus;
    } cases[] = {
        {qlonglong((86400 + 3600 + 60 + 1) * kTicksPerSecond), 2, 1, 1, 1, 1, 2},
        {qlonglong(kTicksPerSecond / 2), 0, 0, 0, 0, 0, 0},
        {qlonglong(59 * 60 * kTicksPerSecond + 59 * kTicksPerSecond), 7, 0, 0, 59, 59, 4},
        {QVariant(QMetaType::fromType<qlonglong>()), QVariant(QMetaType::fromType<int>()), 0, 0, 0, 0, 4},
    };
    int id = 1;
    for (const Case& c : cases)
        Exec(QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\", \"Duration\", \"CallStatus\", \"Start\") "
                            "VALUES (?, ?, ?, ?, ?)"),
             {id++, QStringLiteral("100"), c.duration, c.status,
              QDateTime(QDate(2026, 12, 14), QTime(9, 8, 7), Qt::UTC).toMSecsSinceEpoch()});
    ASSERT_TRUE(access.GetActiveCallCount(&count));
    EXPECT_EQ(count, 4);

    int i = 0;
    for (BOOL more = access.GetFirstActiveCall(&call); more; more = access.GetNextActiveCall(&call), ++i) {
        // Case and row are matched by position, which relies on calls coming back in the order of
        // their IDs, counted from 1.
        const Case& c = cases[i];
        EXPECT_EQ(call->Self, call);
        EXPECT_EQ(call->CallID, i + 1);
        EXPECT_EQ(call->DurationDays, c.days) << i;
        EXPECT_EQ(call->DurationHours, c.hours) << i;
        EXPECT_EQ(call->DurationMinutes, c.minutes) << i;
        EXPECT_EQ(call->DurationSeconds, c.seconds) << i;
        EXPECT_EQ(call->CallStatus, c.expectedStatus) << i;
        EXPECT_EQ(CString(call->OriginationNumber), CString(L"100"));
        EXPECT_EQ(CString(call->CalledName), CString(L"")) << "absent texts are empty, never null";
        EXPECT_EQ(call->StartDay, 14);
        // The whole start, in local time.
        const QDateTime local = QDateTime(QDate(2026, 12, 14), QTime(9, 8, 7), Qt::UTC).toLocalTime();
        // The store holds the start in UTC milliseconds while the record holds local time. The
        // expected value is converted the same way, so the test holds in any time zone.
        EXPECT_EQ(call->Start, COleDateTime(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                                            local.time().minute(), local.time().second()));
        // The texts are freed separately from the record and must go first, since their pointers
        // are lost once the record is deleted. The call also sets the pointers to null, as the
        // check on Charges shows.
        CAccessCDS::FreeActiveCallRecordStrings(call);
        EXPECT_EQ(call->Charges, nullptr);
        delete call;
    }
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(access.GetNextActiveCall(&call));
    EXPECT_TRUE(access.CancelCall(1));
    EXPECT_FALSE(access.CancelCall(1)) << "no such call any more";
}

// ---- value lists ----

TEST_P(ServerStoreTest, ValueListKinds)
{
    // Each list gets exactly one entry, so the first element of a map can be compared without
    // knowing its ID.
    Exec(QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"Description\", \"DefaultPublicAccessPrefix\") VALUES ('Berlin', 'HQ', '0')"));
    Exec(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Standard')"));
    Exec(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"Description\") VALUES ('Basic', 'few features')"));
    Exec(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Hotline')"));
    const int anna = AddUser(QStringLiteral("Anna"));
    const int site = store.AddConnectedSite(QStringLiteral("Branch"), false, 1);
    // Kind 0 is a user of another site and kind 1 a group. Neither may turn up in the server's own
    // lists, which the map size of 1 for kinds 0 and 2 confirms.
    Exec(QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\") VALUES (?, 0, 7, 'Remote Rita')"), {site});
    Exec(QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\") VALUES (?, 1, 3, 'Remote Desk')"), {site});

    // Several kinds draw on the same rows: 0 and 1 both give the user, 3 and 4 the access profile,
    // 6 and 7 the location. Kind 8 gives the location's access prefix as its text, and kind 9
    // finds the profile added in SetUp.
    struct Case {
        int kind;
        const wchar_t* text;
    } cases[] = {{0, L"Anna"}, {1, L"Anna"}, {2, L"Hotline"}, {3, L"Standard"}, {4, L"Standard"}, {5, L"Basic"},
                 {6, L"Berlin"}, {7, L"Berlin"}, {8, L"0"}, {9, L"Everything"}};
    for (const Case& c : cases) {
        ValueListMap map;
        ASSERT_TRUE(access.GetValueListMap(&map, c.kind)) << c.kind;
        ASSERT_EQ(map.size(), 1u) << c.kind;
        EXPECT_EQ(map.begin()->second.Text, CString(c.text)) << c.kind;
        EXPECT_EQ(map.begin()->first, map.begin()->second.ID);
    }
    // 10 and -1 lie just outside the kinds 0 to 9. An unknown kind must be refused before the map
    // is cleared, so the caller keeps what it had.
    ValueListMap untouched{{5, {5, L"kept", L"", 0}}};
    EXPECT_FALSE(access.GetValueListMap(&untouched, 10));
    EXPECT_FALSE(access.GetValueListMap(&untouched, -1));
    EXPECT_EQ(untouched.at(5).Text, CString(L"kept"));
    EXPECT_FALSE(access.GetValueListMap(nullptr, 0));
    ValueListMap features;
    ASSERT_TRUE(access.GetValueListMap(&features, 5));
    EXPECT_EQ(features.begin()->second.Description, CString(L"few features"));
    ValueListMap users;
    ASSERT_TRUE(access.GetValueListMap(&users, 0));
    EXPECT_TRUE(users.at(anna).Description.IsEmpty()) << "no description reads as empty";

    std::vector<ValueListRecord> parties;
    // These functions add to the vector they are given, so one user read twice gives two entries.
    // This lets a caller gather several lists in one vector, but means it has to clear the vector
    // itself, as is done below.
    access.GetUserValueList(&parties);
    access.GetUserValueList(&parties);
    ASSERT_EQ(parties.size(), 2u) << "appended, not replaced";
    EXPECT_EQ(parties[0].SiteID, 0);
    parties.clear();
    access.GetExternalUserValueList(&parties);
    access.GetExternalGroupValueList(&parties);
    ASSERT_EQ(parties.size(), 2u);
    // An external party carries the ID of its site, while the server's own users above have site
    // 0. PartyID alone would not tell users of two sites apart.
    EXPECT_EQ(parties[0].SiteID, site);
    EXPECT_EQ(parties[0].ID, 7);
    EXPECT_EQ(parties[1].Text, CString(L"Remote Desk"));
}

// GoogleTest puts the parameters together with the tests when the program starts, so a TEST_P of
// this fixture placed after this line also runs on both backends. The lambda gives each run a
// readable suffix in place of a number.
INSTANTIATE_TEST_SUITE_P(Backends, ServerStoreTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace

namespace {

// The reporting page's address is saved alone: the reseller's id the store lacks is not written
// with it, and the address reads back without one.
TEST_P(ServerStoreTest, TheReportAddressIsSavedWithoutAResellerId)
{
    // With the value local the record reads back with RemoteReportingServer off, the state in
    // which the address has to be savable by itself.
    SetConfig(QStringLiteral("LicenseAndReportingServer"), QStringLiteral("local"));
    ServerSettingsRecord record;
    ASSERT_EQ(access.GetServerConfiguration(&record, TRUE), 0);
    ASSERT_FALSE(record.RemoteReportingServer);
    record.ReportEMailAddress = L"reports@example.org";
    ASSERT_EQ(access.SaveServerConfiguration(&record), 0) << access.LastErrorText.q().toStdString();
    // Looks an entry up by section as well as by name, since a name as general as ID could also
    // occur in another section.
    const auto item = [&](const char* name) {
        return Value(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Reporting' AND \"Name\" = ?"),
                     {QString::fromLatin1(name)});
    };
    // Value also answers null when there is no row, so this holds whether the ID was left out or
    // stored as NULL.
    EXPECT_TRUE(item("ID").isNull());
    EXPECT_EQ(item("EMail").toString(), QStringLiteral("reports@example.org"));
    ServerSettingsRecord again;
    ASSERT_EQ(access.GetServerConfiguration(&again, TRUE), 0);
    EXPECT_EQ(again.ReportEMailAddress, CString(L"reports@example.org"));
}

} // namespace
