// The change log on a real store: every write of the library appends its entry in the change's own
// transaction (who, kind, item, before and after, secrets never in the clear); a change whose entry
// cannot be written is not stored, a refused change leaves no entry; and the access layer's
// readers of periods, entries and kind names.
#include "../fixtures/recordreads.h"
#include "storefixture.h"
#include "loadeduser.h"
#include "../fixtures/pgrequired.h"

#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserconfigentry.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "console/controls/accountnames.h"
#include "console/util/timezonelist.h"
#include "platform/win/timeformat.h"
#include "store/accesscds.h"
#include "store/changelogwords.h"
#include "store/credentialprompt.h"
#include "store/pagefields.h"
#include "clientcfg/pages/clientpageids.h"
#include "platform/storeclient/cmforwardingwords.h"
// The users' column id repeats the directory's; this file uses neither.
#define IDS_COLUMN_NAME IDS_USER_COLUMN_NAME
#include "users/userids.h"
#undef IDS_COLUMN_NAME
namespace trunkids {
#include "trunks/trunkids.h"
}

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <iterator>
#include <functional>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

using namespace ZConfigStore;

namespace {

const QString kServer = QStringLiteral("pbx-changes");
const QString kPassword = QStringLiteral("Vera-secret-8");
const QString kSmtpSecret = QStringLiteral("Smtp-Top-Secret-41");

class NoServerPrompt : public ICredentialComponent {
public:
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*, DWORD* flags) override
    {
        *flags = FlagOk;
        *user = L"vera";
        *password = CString(kPassword);
        return S_OK;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        *accepted = TRUE;
        return S_OK;
    }
};

class ChangeLogProbe : public CAccessCDS {
public:
    quint64 Statements() { return m_libManager.Session()->StatementCount(); }
    std::shared_ptr<CMSession> Session() { return m_libManager.Session(); }
};

struct LoggedEntry {
    QString who, item, before, after;
    int kind = 0;
};

// The console's words for items and fields come from the resource library.
void UseConsoleWords()
{
    static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    CResourceLibrary::SetCurrent(library);
}

class ChangeLogTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        UseConsoleWords();
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        const int limited = store.AddProfile(QStringLiteral("No server settings"), {});
        for (int role = 0; role <= 56; ++role)
            if (role != 38)
                store.AddProfileRole(limited, role);
        store.AddStoreAccount(QStringLiteral("vera"), kPassword, limited);
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { CCredentialPrompt::SetFactory(nullptr); }

    void Raw(const QString& sql, const QVariantList& binds = {}) { store.RawSession()->Exec(sql, binds).finish(); }
    int Count(const QString& table) { return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
    std::vector<LoggedEntry> Entries()
    {
        std::vector<LoggedEntry> out;
        QSqlQuery q = store.RawSession()->Exec(QStringLiteral(
            "SELECT \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\" FROM \"change_log\" ORDER BY \"ID\""));
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(1).toInt()});
        return out;
    }
    // An entry at a local time, as an earlier write would have left it.
    void AddEntryAt(const QDateTime& local, int kind = 1, const QString& item = QStringLiteral("User: old"))
    {
        Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (?, 'someone', ?, ?)"),
            {local.toMSecsSinceEpoch(), kind, item});
    }
    void MakeLogInsertsFail()
    {
        if (GetParam() == StoreFixture::SQLite) {
            Raw(QStringLiteral("CREATE TRIGGER \"refuse_log\" BEFORE INSERT ON \"change_log\" BEGIN SELECT RAISE(ABORT, 'no log'); END"));
        } else {
            Raw(QStringLiteral("CREATE FUNCTION refuse_log() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no log'; END $$ LANGUAGE plpgsql"));
            Raw(QStringLiteral("CREATE TRIGGER refuse_log BEFORE INSERT ON \"change_log\" FOR EACH STATEMENT EXECUTE FUNCTION refuse_log()"));
        }
    }
    QString Identity() { return access.Session()->Identity(); }
    // Today's entries as the console reads them.
    bool Today(std::list<ChangeLogRecord>* entries)
    {
        const QDate day = QDate::currentDate();
        const COleDateTime today(day.year(), day.month(), day.day(), 0, 0, 0);
        return access.GetChangeLog(today, today, entries);
    }

    // The entries' items as the console shows them.
    static QStringList Items(const std::list<ChangeLogRecord>& entries)
    {
        QStringList items;
        for (const ChangeLogRecord& e : entries)
            items << e.ItemName.q();
        return items;
    }

    StoreFixture store;
    ChangeLogProbe access;
    QTemporaryDir folder;
};

TEST_P(ChangeLogTest, EveryWriteLeavesOneEntryWithoutSecrets)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna') RETURNING \"UserID\"")).toInt();
    Raw(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN')"));
    Raw(QStringLiteral("INSERT INTO \"user_client_config\" (\"UserID\", \"Data\") VALUES (?, ?)"), {anna, QByteArray(120, 'a')});
    const int call = 4242;
    Raw(QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\", \"CalledNumber\") VALUES (?, '201', '0301234')"), {call});
    const QString local = folder.filePath(QStringLiteral("hold.wav"));
    {
        QFile f(local);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(2000, 'h'));
    }
    auto s = access.Session();
    struct Case {
        const char* what;
        std::function<void()> write;
        int kind;
        QString item;
        QString before;  // a line of the value before (empty: none)
        QString after;   // a line of the value after (empty: none)
    } cases[] = {
        {"a user renamed",
         [&] {
             CMZEntry user(CMZSqlMapper::Select(s, ZUsers::CMUserEntry::Definition(), QStringLiteral("\"UserID\" = ?"), {anna})->items.front());
             user.SetValue(ZUsers::CMUserEntry::Definition().FieldIndex(QStringLiteral("Name")), QStringLiteral("Anne"));
             user.Update();
         },
         1, QStringLiteral("User: Anne"), QStringLiteral("Name: Anna"), QStringLiteral("Name: Anne")},
        {"a trunk deleted",
         [&] {
             auto bundles = CMZSqlMapper::Select(s, ZPortBundle::CMPortBundleEntry::Definition(), QString(), {});
             CMZCollection c(bundles);
             c.RemoveAt(0);
             CMZSqlMapper::Store(s, *bundles);
         },
         4, QStringLiteral("Port Bundle: ISDN"), QStringLiteral("Name: ISDN"), QString()},
        {"a file uploaded",
         [&] {
             FileRecord r;
             InitFileRecord(&r);
             r.Name = L"hold.wav";
             r.Category = L"HoldMusic";
             r.LocalPath = CString(local);
             ASSERT_TRUE(access.UploadFile(&r, TRUE)) << access.LastErrorText.q().toStdString();
         },
         9, QStringLiteral("File: hold.wav"), QString(), QStringLiteral("FileSize: 2000")},
        {"the SMTP password set",
         [&] {
             ZAdmin::CMGlobalConfigEntry config(CMZSqlMapper::Select(s, ZAdmin::CMGlobalConfigEntry::Definition(), QString(), {})->items.front());
             config.set_SMTPPasswordDecrypted(kSmtpSecret.toStdWString().c_str());
             config.Update();
         },
         8, QStringLiteral("Global Config: 1"), QStringLiteral("SMTPPassword: (not set)"), QStringLiteral("SMTPPassword: (set)")},
        {"client settings changed, of the same size",
         [&] {
             CMZEntry config(CMZSqlMapper::Select(s, ZUsers::CMUserConfigEntry::Definition(), QStringLiteral("\"UserID\" = ?"), {anna})->items.front());
             config.SetValue(ZUsers::CMUserConfigEntry::Data, QByteArray(120, 'b'));
             config.Update();
         },
         1, QStringLiteral("User Config: %1").arg(anna), QStringLiteral("Data: 120 bytes"), QStringLiteral("Data: 120 bytes (changed)")},
        {"the hold-music volume set", [&] { ASSERT_EQ(access.AdjustHoldMusicVolume(60, FALSE), 0); }, 8,
         QStringLiteral("Setting: HoldMusic/Live/Volume"), QString(), QStringLiteral("Volume: 60")},
        {"a call cancelled", [&] { ASSERT_TRUE(access.CancelCall(call)) << access.LastErrorText.q().toStdString(); }, 13,
         QStringLiteral("Active Call: %1").arg(call), QStringLiteral("CalledNumber: 0301234"), QString()},
    };
    for (const Case& c : cases) {
        const size_t before = Entries().size();
        c.write();
        const std::vector<LoggedEntry> now = Entries();
        ASSERT_EQ(now.size(), before + 1) << c.what;
        const LoggedEntry& e = now.back();
        EXPECT_EQ(e.who, Identity()) << c.what;
        EXPECT_EQ(e.kind, c.kind) << c.what;
        EXPECT_EQ(e.item, c.item) << c.what;
        if (c.before.isEmpty())
            EXPECT_TRUE(e.before.isEmpty()) << c.what << ": " << e.before.toStdString();
        else
            EXPECT_TRUE(e.before.split(u'\n').contains(c.before)) << c.what << ": " << e.before.toStdString();
        if (c.after.isEmpty())
            EXPECT_TRUE(e.after.isEmpty()) << c.what << ": " << e.after.toStdString();
        else
            EXPECT_TRUE(e.after.split(u'\n').contains(c.after)) << c.what << ": " << e.after.toStdString();
    }
    // The secret appears nowhere: neither in the clear nor sealed.
    const QString sealed = store.Scalar(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\"")).toString();
    ASSERT_FALSE(sealed.isEmpty());
    for (const LoggedEntry& e : Entries())
        for (const QString& text : {e.item, e.before, e.after}) {
            EXPECT_FALSE(text.contains(kSmtpSecret)) << text.toStdString();
            EXPECT_FALSE(text.contains(sealed)) << text.toStdString();
        }
}

TEST_P(ChangeLogTest, AChangeWhoseEntryCannotBeWrittenIsNotStored)
{
    MakeLogInsertsFail();
    EXPECT_EQ(access.AdjustHoldMusicVolume(70, TRUE), 6);
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"HoldmusicVolume\" FROM \"global_config\"")).toInt(), 100);
    EXPECT_EQ(Count(QStringLiteral("global_config_items")),
              store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Section\" <> 'HoldMusic'")).toInt());
    // The mapper's writes too.
    auto s = access.Session();
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna') RETURNING \"UserID\"")).toInt();
    CMZEntry user(CMZSqlMapper::Select(s, ZUsers::CMUserEntry::Definition(), QStringLiteral("\"UserID\" = ?"), {anna})->items.front());
    user.SetValue(ZUsers::CMUserEntry::Definition().FieldIndex(QStringLiteral("Name")), QStringLiteral("Anne"));
    EXPECT_ANY_THROW(user.Update());
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"users\" WHERE \"UserID\" = ?"), {anna}).toString(), QStringLiteral("Anna"));
}

TEST_P(ChangeLogTest, ARefusedChangeLeavesNoEntry)
{
    CMLogOnThrottle::Reset();
    CCredentialPrompt::SetFactory([] { return std::make_unique<NoServerPrompt>(); });
    CAccessCDS limited;
    CString user = L"     ";
    ASSERT_EQ(limited.Connect(CString(kServer), user), 0);
    EXPECT_EQ(limited.AdjustHoldMusicVolume(70, TRUE), 6);
    EXPECT_EQ(Count(QStringLiteral("change_log")), 0);
    // A change that fails in the store leaves none either.
    EXPECT_FALSE(access.CancelCall(4711));
    EXPECT_EQ(Count(QStringLiteral("change_log")), 0);
}

TEST_P(ChangeLogTest, PeriodsAreTheLastMonthsThatHoldEntries)
{
    const QDate today = QDate::currentDate();
    const QDate month(today.year(), today.month(), 1);
    // Seven earlier months with entries (one month between left empty), and the open one.
    for (int back : {1, 2, 3, 5, 6, 7, 8})
        AddEntryAt(QDateTime(month.addMonths(-back).addDays(3), QTime(12, 0)));
    std::vector<ChangeLogPeriodRecord> periods;
    ASSERT_TRUE(access.GetChangeLogPeriods(&periods, 5));
    ASSERT_EQ(periods.size(), 5u);
    const QList<int> expected{-5, -3, -2, -1};
    for (int i = 0; i < 4; ++i) {
        const QDate begin = month.addMonths(expected[i]);
        EXPECT_EQ(periods[static_cast<size_t>(i)].Begin, COleDateTime(begin.year(), begin.month(), 1, 0, 0, 0)) << i;
        const QDate end = begin.addMonths(1).addDays(-1);
        EXPECT_EQ(periods[static_cast<size_t>(i)].End, COleDateTime(end.year(), end.month(), end.day(), 0, 0, 0)) << i;
    }
    EXPECT_EQ(periods.back().Begin, COleDateTime(month.year(), month.month(), 1, 0, 0, 0));
    EXPECT_EQ(periods.back().End, COleDateTime(9999, 12, 31, 0, 0, 0));
    ASSERT_TRUE(access.GetChangeLogPeriods(&periods, 0));
    EXPECT_TRUE(periods.empty());
    ASSERT_TRUE(access.GetChangeLogPeriods(&periods, 100));
    EXPECT_EQ(periods.size(), 8u);
}

TEST_P(ChangeLogTest, EntriesOfWholeLocalDays)
{
    const QDate day = QDate::currentDate().addDays(-3);
    AddEntryAt(QDateTime(day, QTime(0, 0, 5)), 9, QStringLiteral("File: early"));
    AddEntryAt(QDateTime(day, QTime(23, 59, 50)), 1, QStringLiteral("User: late"));
    AddEntryAt(QDateTime(day.addDays(1), QTime(0, 0, 1)), 1, QStringLiteral("User: next day"));
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(access.GetChangeLog(COleDateTime(day.year(), day.month(), day.day(), 14, 30, 0),
                                    COleDateTime(day.year(), day.month(), day.day(), 14, 30, 0), &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.front().ItemName, L"File: early");
    EXPECT_EQ(entries.front().KindLocalized, L"File store");
    EXPECT_EQ(entries.front().User, L"someone");
    EXPECT_EQ(entries.front().Date, COleDateTime(day.year(), day.month(), day.day(), 0, 0, 5));
    EXPECT_EQ(entries.back().ItemName, L"User: late");

    // An invalid date asks the store nothing and leaves the list.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    const quint64 statements = access.Statements();
    EXPECT_FALSE(access.GetChangeLog(invalid, COleDateTime::GetCurrentTime(), &entries));
    EXPECT_FALSE(access.GetChangeLog(COleDateTime::GetCurrentTime(), invalid, &entries));
    EXPECT_EQ(access.Statements(), statements);
    EXPECT_EQ(entries.size(), 2u);

    // A failing store keeps what the list held.
    store.DropTable(QStringLiteral("change_log"));
    EXPECT_FALSE(access.GetChangeLog(COleDateTime::GetCurrentTime(), COleDateTime::GetCurrentTime(), &entries));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(entries.size(), 2u);
}

// Each entry's date is the one its fields make, to the last bit of the variant time, whichever day
// came before it: days before 1970 and before 1899-12-30 (a negative variant time), midnights and
// last seconds, several entries of one day.
TEST_P(ChangeLogTest, EntryDatesAreTheirFieldsWhateverDayCameBefore)
{
    const QDateTime times[] = {
        {QDate(1850, 3, 1), QTime(12, 34, 56)}, {QDate(1899, 12, 29), QTime(23, 59, 59)}, {QDate(1899, 12, 30), QTime(0, 0)},
        {QDate(1899, 12, 30), QTime(18, 0, 1)}, {QDate(1969, 12, 31), QTime(23, 59, 59)}, {QDate(1970, 1, 1), QTime(0, 0)},
        {QDate(2024, 2, 29), QTime(0, 0, 1)},   {QDate(2024, 2, 29), QTime(13, 7, 9)},    {QDate(2024, 2, 29), QTime(23, 59, 59)},
        {QDate(2024, 3, 1), QTime(0, 0)},
    };
    for (const QDateTime& t : times)
        AddEntryAt(t, 1, QStringLiteral("User: ") + t.toString(Qt::ISODate));
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(access.GetChangeLog(COleDateTime(1850, 1, 1, 0, 0, 0), COleDateTime(2024, 3, 1, 0, 0, 0), &entries));
    ASSERT_EQ(entries.size(), std::size(times));
    auto e = entries.begin();
    for (const QDateTime& t : times) {
        SCOPED_TRACE(t.toString(Qt::ISODate).toStdString());
        const COleDateTime expected(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second());
        ASSERT_EQ(expected.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(e->ItemName.q(), QStringLiteral("User: ") + t.toString(Qt::ISODate));
        EXPECT_EQ(e->Date.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(e->Date.m_dt, expected.m_dt);
        EXPECT_EQ(e->Day, t.date());
        EXPECT_EQ(e->Time, t.time());
        ++e;
    }
}

TEST_P(ChangeLogTest, ItemsKeyedByOtherRowsShowTheirNames)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int sales = store.Scalar(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales team') RETURNING \"GroupID\"")).toInt();
    const int standard = store.Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Standard') RETURNING \"ProfileID\"")).toInt();
    const int rule = store.Scalar(QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\") "
                                                 "VALUES (?, '0049', 1) RETURNING \"ProfileItemID\""),
                                  {standard})
                         .toInt();
    // A trunk's published group and its number ranges, by the trunk and the group or the numbers.
    const int isdn = store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\"")).toInt();
    const int trunk = store.Scalar(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\") VALUES (?, 'S2M 1') RETURNING \"PortID\""), {isdn}).toInt();
    const int published = store.Scalar(QStringLiteral("INSERT INTO \"published_items\" (\"PortID\", \"ItemType\", \"ItemID\") VALUES (?, 1, ?) "
                                                      "RETURNING \"PublishedItemID\""),
                                       {trunk, sales})
                              .toInt();
    const auto range = [&](int type, const char* cc, const char* head, const char* first, const char* last, const char* realm) {
        return store.Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                           "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\", \"Realm\") VALUES (?, ?, ?, '30', ?, ?, ?, ?) "
                                           "RETURNING \"PortNumberRangeID\""),
                            {trunk, type, cc, head, first, last, realm})
            .toInt();
    };
    const int ddi = range(0, "49", "1234", "200", "299", nullptr), msn = range(0, "49", "", "5550", "5550", nullptr);
    const int sip = range(1, nullptr, "office", nullptr, nullptr, "@example.net");
    const struct {
        QString stored, shown;
    } cases[] = {
        {QStringLiteral("Membership: %1, %2").arg(sales).arg(anna), QStringLiteral("Group member: Sales team, Anna Berger")},
        {QStringLiteral("User Config: %1").arg(anna), QStringLiteral("Client configuration: Anna Berger")},
        {QStringLiteral("Global Config: 1"), QStringLiteral("Server settings")},
        {QStringLiteral("Fax Server Config: 1"), QStringLiteral("Fax server settings")},
        {QStringLiteral("Phone Controller: 3"), QStringLiteral("Phone controller")},
        {QStringLiteral("Published Item: %1").arg(published), QStringLiteral("Published group: S2M 1, Sales team")},
        {QStringLiteral("Port Number Range: %1").arg(ddi), QStringLiteral("Trunk number range: S2M 1, +49301234 (200 - 299)")},
        {QStringLiteral("Port Number Range: %1").arg(msn), QStringLiteral("Trunk number range: S2M 1, +49305550")},
        {QStringLiteral("Port Number Range: %1").arg(sip), QStringLiteral("Trunk number range: S2M 1, sip:office@example.net")},
        // A user removed since keeps its key; a named row is shown as written.
        {QStringLiteral("Membership: %1, 99999").arg(sales), QStringLiteral("Group member: Sales team, 99999")},
        {QStringLiteral("User: 12"), QStringLiteral("User: 12")},
        // A list's row known by its own id: by what it belongs to and says; one removed keeps its id.
        {QStringLiteral("Access Profile Item: %1").arg(rule), QStringLiteral("Rights rule: Standard, 0049*")},
        {QStringLiteral("Access Profile Item: %1").arg(rule + 1000), QStringLiteral("Rights rule: %1").arg(rule + 1000)},
    };
    const QDate day = QDate::currentDate();
    for (const auto& c : cases)
        AddEntryAt(QDateTime(day, QTime(0, 0, 1)), 1, c.stored);
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    const QStringList shown = Items(entries);
    QStringList expected;
    for (const auto& c : cases)
        expected << c.shown;
    EXPECT_EQ(shown, expected);
}

TEST_P(ChangeLogTest, ItemsAndFieldsReadInTheConsolesWords)
{
    // Entries as the store keeps them, old ones among them: the console's word for the row and
    // each field's label; what the console has no word for stays as it is.
    const int berlin = store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\"")).toInt();
    const struct {
        QString item, before, after;
        QString shownItem, shownBefore, shownAfter;
    } cases[] = {
        {QStringLiteral("Port Bundle: Potsdam B"), QStringLiteral("NumberFilter: 0*"), QStringLiteral("NumberFilter: 1*\nNoFurtherRetries: yes"),
         QStringLiteral("Trunk group: Potsdam B"), QStringLiteral("Number filter: 0*"), QStringLiteral("Number filter: 1*\nNo further routing: yes")},
        {QStringLiteral("User: Anna Berger"), QStringLiteral("SIPPassword: (not set)\nSIPUserName: anna"),
         QStringLiteral("SIPPassword: (set)\nComment: a: b"), QStringLiteral("User: Anna Berger"),
         QStringLiteral("Password (SIP): (not set)\nAuthentication name: anna"), QStringLiteral("Password (SIP): (set)\nComment: a: b")},
        // A PIN and its hash, as earlier writes logged them both: one line, the phone page's.
        {QStringLiteral("User: Anna Berger"), QStringLiteral("LanPhonePin: (not set)\nPINHash: (not set)"),
         QStringLiteral("PINHash: (set)\nLanPhonePin: (set)\nComment: x"), QStringLiteral("User: Anna Berger"),
         QStringLiteral("Phone PIN: (not set)"), QStringLiteral("Phone PIN: (set)\nComment: x")},
        {QStringLiteral("Signal Relation: 23"), QString(), QStringLiteral("LocalUserId: 5"), QStringLiteral("Signal relation: 23"), QString(),
         QStringLiteral("User: 5")},
        {QStringLiteral("Global Config: 1"), QString(), QString(), QStringLiteral("Server settings"), QString(), QString()},
        // A server setting by its page's label, a default by the row it names; one no page shows by its name's words.
        {QStringLiteral("Setting: Server/Config/PublicServerIPAddress"), QString(), QStringLiteral("PublicServerIPAddress: 203.0.113.10"),
         QStringLiteral("Server setting: Public address"), QString(), QStringLiteral("Public address: 203.0.113.10")},
        {QStringLiteral("Setting: Server/Defaults/LocationID"), QStringLiteral("LocationID: %1").arg(berlin),
         QStringLiteral("LocationID: 99999"), QStringLiteral("Server setting: Default location"),
         QStringLiteral("Default location: Berlin"), QStringLiteral("Default location: 99999")},
        {QStringLiteral("Setting: Standby/State/RemoteServer"), QStringLiteral("RemoteServer: pbx-a"), QStringLiteral("RemoteServer: pbx-b"),
         QStringLiteral("Server setting: Standby / State / Remote server"), QStringLiteral("Remote server: pbx-a"), QStringLiteral("Remote server: pbx-b")},
        {QStringLiteral("Setting: Server/Config/HQXClientID"), QString(), QStringLiteral("Other: x"),
         QStringLiteral("Server setting: Server / Config / HQX client ID"), QString(), QStringLiteral("Other: x")},
    };
    const QDate day = QDate::currentDate();
    for (const auto& c : cases)
        Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                           "VALUES (?, 'someone', 1, ?, ?, ?)"),
            {QDateTime(day, QTime(0, 0, 1)).toMSecsSinceEpoch(), c.item, c.before.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : c.before,
             c.after.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : c.after});
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    ASSERT_EQ(entries.size(), std::size(cases));
    auto e = entries.begin();
    for (const auto& c : cases) {
        EXPECT_EQ(e->ItemName.q().toStdString(), c.shownItem.toStdString());
        EXPECT_EQ(e->OriginalValue.q().toStdString(), c.shownBefore.toStdString());
        EXPECT_EQ(e->ModifiedValue.q().toStdString(), c.shownAfter.toStdString());
        ++e;
    }
}

TEST(ChangeLogWords, FieldNamesSplitIntoWords)
{
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"SIPPassword", "SIP password"}, {"FirstName", "First name"}, {"UserID", "User ID"},
        {"Comment", "Comment"},          {"PhoneMgr2Port", "Phone mgr2 port"}, {"FTPServerName", "FTP server name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CChangeLogWords::SplitName(QLatin1String(c.name)), QLatin1String(c.words)) << c.name;
}

// A field of each area by the label its page gives it, whatever its column is called; a time
// window's ends as the clock times the page shows, its day by name.
TEST(ChangeLogWords, FieldsReadAsTheirPagesLabelThem)
{
    UseConsoleWords();
    const CChangeLogWords words;
    const struct {
        const char* item;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Global Config: 1", "LCREnabled: 1\nSmtpPort: 25", "Use least cost routing: yes\nMail server port: 25"},
        {"Global Config: 1", "StunServer: stun.example.net\nRecDirections: 2", "STUN server: stun.example.net\nDirections: Outgoing calls only"},
        {"Global Config: 1", "NumberRangeStart: 100\nLoginDeviceType: 6", "First internal number: 100\nLog-on devices: Telephony client, Desk phone"},
        {"Fax Server Config: 1", "QueueScanInterval: 10\nDBLevel: 2", "Scan the queue every (1 to 100): 10\nTransmission level: 2"},
        {"Fax Server Config: 1", "TxConfAllToEmailAttachmentFormat: 3", "Attach: TIFF and PDF"},
        {"Fax Channel: Fax 1", "ReservedNumbers: 200\nStationID: +49 30 1", "Reserved for these numbers: 200\nStation ID: +49 30 1"},
        {"Fax Client Local Config: Anna Berger", "KeepSent: 1\nTextMarginLeft: 200", "Keep sent faxes: yes\nMargins (cm), Left: 2"},
        {"Port: Potsdam 1", "CodecG711: 1\nSIPAuthMode: 2", "Codec G.711: yes\nAuthentication: Server setting"},
        {"Provider Profile: Carrier", "DtmfMode: 1\nInbound_Called_NumberFormat: 0", "DTMF: 1\nIncoming called number: 0"},
        {"Port Number Range: 3", "HeadNumber: 301234\nTailNumberStart: 100", "Number: 301234\nFirst extension: 100"},
        {"User: Anna Berger", "WindowsLoginAllowed: 1\nSecondCallEnabled: 0",
         "Log on with Windows accounts: yes\nRefuse a second call while on the phone: yes"},
        {"User: Anna Berger", "CodecG729: 0\nLoginDeviceType: 5", "Codec G.729: no\nUse the server's setting: yes\nDevice kinds: Desk phone"},
        // The user's kinds of device as the page lists them (none ticked: a blank field), the user
        // type by its choice's words, a call list kept or not as a box reads.
        {"User: Anna Berger", "LoginDeviceType: 24\nEnablePhoneCallList: 1", "Use the server's setting: no\nDevice kinds: Phone of the client, SIP phone\nKeep a call list: yes"},
        {"User: Anna Berger", "LoginDeviceType: 0\nFaxType: 1", "Use the server's setting: no\nDevice kinds:\nUser type: Fax (G.711)"},
        {"User: Anna Berger", "FaxType: 0\nEnablePhoneCallList: 0\nFwdSecCall: 1", "User type: No fax\nKeep a call list: no\nForward a second call: yes"},
        // A connected site's link as the trunk's presence dialog names the site connection.
        {"Connected Site: Branch", "LinkType: 1\nIsLocalSite: 0", "Site connection: Loose\nIs local site: no"},
        {"Connected Site: Branch", "LinkType: 0", "Site connection: Tight"},
        {"Time Slice: 7", "StartMinOfDay: 480\nEndMinOfDay: 1439", "Only in this time window: yes\nFrom: 08:00\nTo: 23:59"},
        {"Time Slice: 7", "StartMinOfDay: 0\nEndMinOfDay: soon", "From: 00:00\nTo: soon"},
        {"Time Slice: 7", "DayOfWeek: 0\nStartMinOfDay: 480", "Day of week: Sunday\nFrom: 08:00"},
        {"Time Slice: 7", "DayOfWeek: 6", "Day of week: Saturday"},
        {"Time Slice: 7", "DayOfWeek: 7", "Day of week: 7"},
        // A slice of a routing record by its day's box and the window's box, as the time page shows
        // them: the side of an entry without the slice (not yet added, or removed) its day unticked.
        {"Time Slice: Routes: 0*, 1", "DayOfWeek: 1\nStartMinOfDay: 0\nEndMinOfDay: 1440",
         "Monday: yes\nOnly in this time window: no\nFrom: 00:00\nTo: 24:00"},
        {"Time Slice: Routes: 0*, 0", "", "Sunday: no"},
        {"Time Slice: Routes: 0*, 3", "StartMinOfDay: 540\nEndMinOfDay: 0", "Only in this time window: yes\nFrom: 09:00\nTo: 00:00"},
        {"Time Slice: Routes: 0*, 3", "StartMinOfDay: 0\nEndMinOfDay: 0", "Only in this time window: no\nFrom: 00:00\nTo: 00:00"},
        {"Reporting client: Branch Kiel", "DeactivationDate: soon", "Deactivated from: soon"},
        // A link trunk's type and presence by the words of its page and dialog, its two transport
        // boxes each on its line; no synchronisation is a blank field, as the dialog selects none.
        {"Port: Link 1", "LinkType: 1\nSiteConnectionType: 1", "Link type: Wait for the remote server to connect\nSite connection: Loose"},
        {"Port: Link 1", "SyncDataType: 2\nTransportDataType: 12", "Synchronise: Users and groups\nTransport presence states: yes\nTransport call states: yes"},
        {"Port: Link 1", "SyncDataType: 0\nTransportDataType: 8", "Synchronise:\nTransport presence states: no\nTransport call states: yes"},
        {"Port: Link 1", "SyncDataType: 9", "Synchronise: 9"},
        {"Port: Potsdam 1", "SIPAuthMode: 2", "Authentication: Server setting"},
        {"Port Number Range: 3", "NumberType: 0", "Number type: Numbers"},
        {"Port Number Range: 4", "NumberType: 1", "Number type: SIP Addresses"},
        {"User: Anna Berger", "SIPAuthMode: 0", "Authentication: No authentication"},
        {"Global Config: 1", "SIPAuthMode: 3", "SIP authentication: Authentication"},
        // The search's state is the server's, written beside the page's buttons: it says nothing of its own.
        {"Phone Controller", "State: 0", ""},
        {"Phone Controller", "State: 1", ""},
        {"Fax Channel: Fax 1", "Status: 2\nReservationMode: 1", "Status: Ready\nNumbers: Reserved for these numbers"},
        {"Fax Channel: Fax 1", "ReservationMode: 0", "Numbers: Default number"},
        {"Fax Forwarding: Anna Berger, 1", "Type: 1\nData: PDF", "Type: E-mail addresses\nData: PDF"},
        {"Fax Forwarding: Anna Berger, 2", "Type: 0", "Type: Forward faxes to the user's fax client"},
        // The fax client's pages show seconds and centimetres; the store keeps milliseconds and hundredths.
        {"Fax Client Local Config: Anna Berger", "RefreshTime: 60000\nTextMarginLeft: 150", "Look for new faxes every (seconds): 60\nMargins (cm), Left: 1.5"},
        {"Fax Client Local Config: Anna Berger", "RedialMode: 1\nFailedNotificationToEmailMode: 2\nFailedNotificationToEmailAttachmentFormat: 1",
         "Send again: When busy\nNotify by e-mail: With the whole fax\nNotify by e-mail: PDF"},
        {"Fax Client Local Config: Anna Berger", "SucceedConfirmationToPrinterMode: 0\nRedialMode: 7", "Confirm on a printer: Report only\nSend again: 7"},
        {"External Party: 1, 0, 7", "Kind: 1", "Kind: Group"},
        {"File: a.wav", "Scope: 64\nHidden: no", "Scope: Server\nHidden: no"},
        {"Provider Profile: Carrier", "PortBundleType: 4", "Type: SIP provider"},
        // Two fields of a trunk group the pages both call a provider, told apart.
        {"Port Bundle: Lines", "ProviderID: genericSip\nProviderSettingsName: SIP provider (custom)",
         "Provider profile: genericSip\nProvider: SIP provider (custom)"},
        {"Setting: Server/MEM/WaitForHashOnConnect", "WaitForHashOnConnect: 1", "Wait for # before connecting: yes"},
        // A value holding a line break reads on one line, as the lists show it.
        {"Group: Sales", "Name: Sales\nteam\nComment: x", "Name: Sales team\nDescription: x"},
        {"Group: Sales", "Name: \nSales", "Name: Sales"},
        // As the pages label and show them: a box the store holds none of as the page shows it
        // (unticked, but for the fax server's permissions), a phonebook entry's hiding as its
        // visibility box, the SIP user name as each page labels it, a location's limit of none blank.
        {"User: Anna Berger", "RedialImmediately: \nSecondCallEnabled: \nEnablePhoneCallList: ",
         "Dial at once when a redial entry is chosen: no\nRefuse a second call while on the phone: no\nKeep a call list: no"},
        {"Fax Server Config: 1", "TxConfAllowKeepInSentFaxesFolder: \nJournalIncomingEnabled: ",
         "Clients may keep sent faxes: yes\nKeep a journal of received faxes: no"},
        {"Port Bundle: Lines", "DTMFMode: ", "DTMF: In band"},
        {"Editable Phonebook: Anna", "Hide: 1", "Visible in the phonebook: no"},
        {"User: Anna Berger", "SIPUserName: anna", "Authentication name: anna"},
        {"Port: Potsdam 1", "SIPUserName: potsdam\nEnabled: 0", "User name: potsdam\nTrunk enabled: no"},
        {"Global Config: 1", "FTPUserName: phones", "User name (Phone Firmware): phones"},
        // A limit's box, kept in the limit's column, on the line before it: ticked while a number is kept.
        {"Location: Berlin", "MaxInterlocationCalls: 4", "Limit calls between locations: yes\nCalls at most: 4"},
        {"Location: Berlin", "MaxInterlocationCalls: ", "Limit calls between locations: no\nCalls at most:"},
        {"Location: Berlin", "MaxInterlocationCalls: -1", "Limit calls between locations: no\nCalls at most:"},
        {"Feature Profile: Office", "MaxUsers: 0\nMaxUsers: ", "Limit the number of users: yes\nMaximum users: 0\nLimit the number of users: no\nMaximum users: "},
        {"Access Profile Item: 3", "Deny: 1", "Deny calls to: yes"},
        {"Firmware: 3", "Enabled: 1", "Offered: yes"},
        // The fax client's sender as its page offers it, its priority by its button, its text's
        // font in points and by its style; a trunk's published group by the group's word.
        {"Fax Client Local Config: Anna Berger", "InternalNumber: 0\nPriority: 2", "Send from: Own number\nPriority: High"},
        {"Fax Client Local Config: Anna Berger", "InternalNumber: 2902\nPriority: 1", "Send from: 2902\nPriority: Normal"},
        {"Fax Client Local Config: Anna Berger", "TextFontSize: 140\nTextFontWeight: 700", "Font size: 14\nFont weight: Bold"},
        {"Published Item: 3", "ItemType: 1\nItemID: 3", "Item type: Group\nGroup: 3"},
        // The fax server's speed and level by their lists' items, none by the first.
        {"Fax Server Config: 1", "Bps: 9600\nDBLevel: -3", "Highest transmission speed: 9600 bit/s\nTransmission level: -3 dB"},
        {"Fax Server Config: 1", "Bps: \nDBLevel: 0", "Highest transmission speed: Automatic\nTransmission level: 0 dB"},
        // A routing record's filter as its page shows it, its conditions by their boxes; the
        // server's switches in their sense.
        {"Routed Number: 7", "NumberFilter: 0190\nUserRestriction: 4", "Number filter: 0190*\nOnly for the user: 4"},
        // A condition kept in its value's column, unticked; the type by the button chosen.
        {"Routed Number: 7", "UserRestriction: 0\nGroupRestriction: \nSourceNumberRestriction: \nGrantAccess: no",
         "Only for the user: no\nOnly for the group: no\nOnly for calling numbers: no\nType: Block calls whose number matches"},
        {"Routed Number: 7", "GrantAccess: yes", "Type: Route calls whose number matches"},
        {"Global Config: 1", "CallsEnabled: 1\nLoginsEnabled: 0\nLicenseAndReportingServer: r.example.net",
         "No new calls: no\nNo new log-ons: yes\nReporting server: r.example.net"},
        // The phone controller's period as its page's line shows it, its minutes also where none.
        {"Phone Controller", "Period: 7200", "Search for phones every: 2 hours 0 minutes"},
        {"Phone Controller", "Period: 5460", "Search for phones every: 1 hour 31 minutes"},
        // A file as the file store lists it: its size in KB, a culture of blanks an empty field.
        {"File: a.wav", "FileSize: 30000\nCulture:           ", "File size: 29 KB\nCulture:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words.Lines(QLatin1String(c.stored), QLatin1String(c.item), nullptr).toStdString(), c.shown) << c.item;
    // The phone controller's start as its buttons: the placeholder for no search scheduled (10
    // January 1970, 12:00 local) as Stop, a moment as Start Now.
    EXPECT_EQ(words.Lines(QStringLiteral("StartTime: ") + QDateTime(QDate(1970, 1, 10), QTime(12, 0), Qt::LocalTime).toUTC().toString(Qt::ISODate),
                          QStringLiteral("Phone Controller"), nullptr),
              QStringLiteral("Phone Controller: Stop"));
    const QDateTime start(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(words.Lines(QStringLiteral("StartTime: ") + start.toUTC().toString(Qt::ISODate), QStringLiteral("Phone Controller"), nullptr),
              QStringLiteral("Phone Controller: Start Now"));
    EXPECT_EQ(words.Lines(QStringLiteral("LastModificationUTC: ") + start.toUTC().toString(Qt::ISODate), QStringLiteral("File: a.wav"), nullptr),
              QStringLiteral("Last modified: ") + LocaleDateTimeText(start.date(), start.time()));
    // A trunk group's type as the trunk lists name it.
    ASSERT_FALSE(GetTrunkGroupTypeName(2).IsEmpty());
    EXPECT_EQ(words.Lines(QStringLiteral("PortBundleType: 2"), QStringLiteral("Port Bundle: Lines"), nullptr),
              QStringLiteral("Type: ") + GetTrunkGroupTypeName(2).q());
}

// The client configuration reads as its pages show it when the log is read, so that entries
// written before read so too: a right by its page's box, the ringing by its item, the recording
// folder by its switch; a key's fields under its page's labels, the entry titled by the key.
TEST(ChangeLogWords, TheClientConfigurationReadsAsItsPages)
{
    UseConsoleWords();
    const CChangeLogWords words;
    const QString item = QStringLiteral("User Config: 1");
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Record calls: 0\nUse own skins: 1", "The user may record calls: no\nThe user may use skins of their own: yes"},
        {"Ringing: 2", "Ringing: Ring until answered"},
        {"Recording folder: ", "Call Recording: Keep recordings in the client's default folder"},
        {"Recording folder: /home/calls",
         "Call Recording: Keep recordings in this folder on the user's computer\nKeep recordings in this folder on the user's computer: /home/calls"},
        // A key's field alone: the title names the key; fields of two keys each under its key.
        {"Line key 2, CallFilter: groupcalls", "Calls shown: Group calls"},
        {"Name key 1, DirectCall: 1\nName key 3, Title: Sales", "Name key 1, Direct call (intercom): yes\nName key 3, Title: Sales"},
        // A field of a key no page shows, by the words of its name.
        {"Name key 1, VirtualKey: 65", "Virtual key: 65"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words.Lines(QLatin1String(c.stored), item, nullptr).toStdString(), c.shown) << c.stored;
    const QString title = words.Item(item, QStringLiteral("Line key 2, CallFilter: groupcalls"), QStringLiteral("Line key 2, CallFilter: "), nullptr);
    EXPECT_TRUE(title.endsWith(QStringLiteral(", Line Keys, Line key 2"))) << title.toStdString();
    EXPECT_FALSE(words.Item(item, QStringLiteral("Name key 1, DirectCall: 1\nName key 3, Title: Sales"), QString(), nullptr).contains(u','));
}

// An analogue trunk keeps its lines where an ISDN trunk keeps its controller: its entries read
// them by the lines page's label, none as no lines; another trunk's by the controller's.
TEST(ChangeLogWords, AnAnalogueTrunksLinesReadByItsLinesPage)
{
    UseConsoleWords();
    CChangeLogWords words;
    words.LinesKeptAsController({QStringLiteral("Analogue")});
    const auto read = [&](const char* lines, const char* item) { return words.Lines(QLatin1String(lines), QLatin1String(item), nullptr).toStdString(); };
    EXPECT_EQ(read("CAPIController: 4\nEnabled: 1", "Port: Analogue"), "Analogue lines: 4\nTrunk enabled: yes");
    EXPECT_EQ(read("CAPIController: ", "Port: Analogue"), "Analogue lines: 0");
    EXPECT_EQ(read("CAPIController: 4", "Port: S2M"), "ISDN controller: 4");
}

// A field a page shows reads in the log by the label its page gives it now, read from the page's
// form: no label of the log's own stands for it, so the two cannot part.
TEST(ChangeLogWords, AFieldAPageShowsReadsAsItsPageLabelsIt)
{
    UseConsoleWords();
    const CChangeLogWords words;
    for (const auto& [table, column] : CPageFields::ShownFields()) {
        const CPageFields::Field page = CPageFields::Of(table, column);
        if (!page.form)
            continue;  // a list's column, of no form
        const QString label = page.label;
        EXPECT_FALSE(label.isEmpty()) << table << "." << column << " stands on no form";
        const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(table));
        ASSERT_TRUE(def) << table;
        const QString item = CMZChangeLog::AreaName(*def) + QStringLiteral(": x");
        // Under the page's label (its value as the page shows it: a filter "-" with its "*").
        // (The box that switches a number on stands on the line before it.)
        EXPECT_EQ(words.Lines(QLatin1String(column) + QStringLiteral(": -"), item, nullptr).section(u'\n', -1).section(QStringLiteral(": "), 0, 0).toStdString(),
                  label.toStdString())
            << table << "." << column;
        // A choice's first word as the page shows it, in place of its code.
        if (page.shown == CPageFields::Shown::Choice) {
            EXPECT_FALSE(CPageFields::Value(page, u"0").isEmpty()) << table << "." << column << " has no choices on its form";
        }
        const int field = def->FieldIndex(QLatin1String(column));
        ASSERT_GE(field, 0) << table << "." << column;
        EXPECT_EQ(CChangeLogWords::FieldWord(*def, field).toStdString(), label.toStdString()) << table << "." << column;
    }
    // Pages that keep these fields outside a binding table, each by the control that edits it, and
    // the Forwardings window, which names its fields in the words it is built from: the log reads
    // each as that control or window labels it, with no label of its own.
    const struct {
        const char* table;
        const char* column;
        UINT form;  // 0: the Forwardings window
        int control;
    } others[] = {
        {"users", "LanPhonePin", IDD_USER_PHONE, IDC_PHONE_PIN},
        {"users", "PINHash", IDD_USER_PHONE, IDC_PHONE_PIN},  // the PIN's hash, which stands for it
        {"users", "SIPPassword", IDD_USER_SIP, IDC_SIP_PASSWORD},
        {"users", "QuadrelPassword", IDD_USER_AUTHENTICATION, IDC_AUTH_PASSWORD},
        {"users", "H323LoginAllowed", IDD_USER_H323, IDC_H323_ALLOWED},
        {"users", "H323Alias", IDD_USER_H323, IDC_H323_ALIAS},
        {"users", "MaxPhoneCallListLen", IDD_CALLER_LIST, IDC_CALLER_LIST_LENGTH},
        {"users", "MaxRedialListLen", IDD_CALLER_LIST, IDC_REDIAL_LIST_LENGTH},
        {"users", "RedialImmediately", IDD_CALLER_LIST, IDC_REDIAL_IMMEDIATELY},
        {"ports", "SIPPassword", trunkids::IDD_TRUNK_SIP_ACCOUNT, trunkids::IDC_SIPACCOUNT_PASSWORD},
        {"fax_client_settings", "KeepSent", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_KEEP_SENT},
        {"fax_client_settings", "ArchiveInterval", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_ARCHIVE_DAYS},
        {"fax_client_settings", "InternalNumber", IDD_FAX_CLIENT_SENDER, IDC_FAXCLIENT_SENDER_NUMBER},
        {"users", "DefaultFwd", 0, 0},
        {"users", "DefaultFwdNum", 0, 0},
        {"users", "FwdOnBusy", 0, 0},
        {"users", "FwdOnBusyNumber", 0, 0},
        {"users", "FwdOnNoAnswer", 0, 0},
        {"users", "FwdOnNoAnswerNumber", 0, 0},
        {"users", "FwdOnNoAnswerTimeout", 0, 0},
    };
    const std::vector<const char*> own = CChangeLogWords::OwnLabelled();
    for (const auto& c : others) {
        const QString shown = c.form ? CPageFields::FormLabel(c.form, c.control) : ZUsers::CMForwardingWords::Label(c.column);
        ASSERT_FALSE(shown.isEmpty()) << c.table << "." << c.column << " stands on no page";
        const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(c.table));
        ASSERT_TRUE(def) << c.table;
        // Two fields of one record a page labels alike are told apart by their pages' names.
        const QString word = CChangeLogWords::FieldWord(*def, def->FieldIndex(QLatin1String(c.column)));
        EXPECT_TRUE(word == shown || (c.form && word == shown + QStringLiteral(" (%1)").arg(CPageFields::FormTitle(c.form))))
            << c.table << "." << c.column << " reads \"" << word.toStdString() << "\", its page says \"" << shown.toStdString() << "\"";
        EXPECT_EQ(std::find_if(own.begin(), own.end(), [&](const char* o) { return qstrcmp(o, c.column) == 0; }), own.end())
            << c.column << " keeps a label of the log's own";
    }
    // Two passwords of one user read apart.
    const CMZTableDef* users = CMZTableCatalog::Definition(QStringLiteral("users"));
    ASSERT_TRUE(users);
    EXPECT_NE(CChangeLogWords::FieldWord(*users, users->FieldIndex(QStringLiteral("SIPPassword"))),
              CChangeLogWords::FieldWord(*users, users->FieldIndex(QStringLiteral("QuadrelPassword"))));
    // A forwarding's switch in the window's sense, its target as the window shows it.
    const auto forwarding = [&](const char* stored) { return words.Lines(QLatin1String(stored), QStringLiteral("User: Anna"), nullptr).toStdString(); };
    const std::string busy = ZUsers::CMForwardingWords::Label("FwdOnBusy").toStdString();
    EXPECT_EQ(forwarding("FwdOnBusy: 1"), busy + ": yes");
    EXPECT_EQ(forwarding("FwdOnBusyNumber: 71"), busy + ": " + ZUsers::CMForwardingWords::ToNumber().toStdString() + " 71");
    EXPECT_EQ(forwarding("FwdOnBusyNumber: voicemail"), busy + ": " + ZUsers::CMForwardingWords::ToVoicemail().toStdString());
    EXPECT_EQ(forwarding("FwdOnBusyNumber: "), busy + ":");
    // A label of the log's own serves a field where some table the console writes holds it and no
    // page shows it there (or a line of no table): none stands for a field only pages show.
    for (const char* name : CChangeLogWords::OwnLabelled()) {
        bool somewhere = false, unshown = false;
        for (const CMZTableDef* def : CMZTableCatalog::Definitions())
            if (def->writeRole >= 0 && def->FieldIndex(QLatin1String(name)) >= 0) {
                somewhere = true;
                unshown = unshown || CPageFields::Of(def->table, name).label.isEmpty();
            }
        EXPECT_TRUE(!somewhere || unshown) << name << ": the log labels a field its pages show";
    }
}

// Every control a form ties to a stored field (its storeField) names a column of the store's tables,
// once over all forms, in words CPageFields reads: a renamed column, a typo or a reading it does
// not know fails here, not as a log line without its page's label.
TEST(ChangeLogWords, EveryFieldAFormNamesIsAColumnOfTheStore)
{
    UseConsoleWords();
    const CResourceLibrary* library = CResourceLibrary::Current();
    ASSERT_TRUE(library);
    struct Named {
        UINT form;
        int control = 0;
        QString field, shown, words, role, item, setting;
        bool part = false;
        int value = 0;
    };
    std::vector<Named> named;
    for (const UINT form : library->FormIds()) {
        // Read here apart from CPageFields: each widget's dynamic properties.
        QXmlStreamReader xml(library->FormData(form));
        std::vector<Named> open;
        QString property;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == u"widget") {
                open.push_back({form});
            } else if (token == QXmlStreamReader::StartElement && xml.name() == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (token == QXmlStreamReader::StartElement && !open.empty() && (xml.name() == u"string" || xml.name() == u"number")) {
                const QString text = xml.readElementText();
                Named& w = open.back();
                if (property == u"controlId") w.control = text.toInt();
                if (property == u"storeField") w.field = text;
                if (property == u"storeShown") w.shown = text;
                if (property == u"storeWords") w.words = text;
                if (property == u"storeValue") w.part = true, w.value = text.toInt();
                if (property == u"storeRole") w.role = text;
                if (property == u"storeItem") w.item = text;
                if (property == u"storeSetting") w.setting = text;
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"widget") {
                const Named& w = open.back();
                if (!w.field.isEmpty() || !w.item.isEmpty() || !w.setting.isEmpty()) named.push_back(w);
                open.pop_back();
            }
        }
        EXPECT_FALSE(xml.hasError()) << form << ": " << xml.errorString().toStdString();
    }
    ASSERT_FALSE(named.empty()) << "no form names a stored field";
    QSet<QString> once;
    for (const Named& n : named) {
        const std::string where = std::to_string(n.form) + "/" + std::to_string(n.control) + " " + n.field.toStdString();
        EXPECT_NE(n.control, 0) << where << ": a control without its id";
        for (const QStringView id : QStringView(n.words).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(library->HasString(id.toUInt())) << where << ": no string " << id.toString().toStdString();
        // An item of the client configuration, a server setting: named by the control.
        if (!n.item.isEmpty()) {
            const QStringList item = n.item.split(u'.');
            EXPECT_FALSE(CPageFields::OfClientItem(item[0].toInt(), item.value(1)).label.isEmpty()) << where << " " << n.item.toStdString();
        }
        if (!n.setting.isEmpty())
            EXPECT_FALSE(CPageFields::SettingBoxLabel(n.setting.toLatin1()).isEmpty()) << where << " " << n.setting.toStdString();
        if (n.field.isEmpty())
            continue;
        const QStringList parts = n.field.split(u'.');
        ASSERT_EQ(parts.size(), 2) << where << ": not table.Column";
        const CMZTableDef* def = CMZTableCatalog::Definition(parts[0]);
        ASSERT_TRUE(def) << where << ": no such table";
        // The store's name exactly: the log finds a field by it as it stands.
        const int field = def->FieldIndex(parts[1]);
        EXPECT_TRUE(field >= 0 && parts[1] == QLatin1String(def->fields[static_cast<size_t>(field)].name)) << where << ": no such column";
        const QByteArray table = parts[0].toLatin1(), column = parts[1].toLatin1();
        if (!n.role.isEmpty()) {
            EXPECT_FALSE(CPageFields::RoleLabel(table, column, n.role).isEmpty()) << where << ": as " << n.role.toStdString() << " no label";
            continue;
        }
        if (n.part) {
            EXPECT_FALSE(CPageFields::ValueText(table, column, n.value).isEmpty()) << where << ": its value " << n.value << " reads as nothing";
            continue;
        }
        EXPECT_FALSE(once.contains(n.field)) << where << ": shown by a second control";
        once.insert(n.field);
        // The field as the log reads it: from this control, under a label, in the reading named.
        const CPageFields::Field page = CPageFields::Of(table, column);
        EXPECT_EQ(page.form, n.form) << where;
        EXPECT_EQ(page.control, n.control) << where;
        EXPECT_FALSE(page.label.isEmpty()) << where << ": no label";
        EXPECT_EQ(page.shown != CPageFields::Shown::AsStored, !n.shown.isEmpty()) << where << ": reads \"" << n.shown.toStdString() << "\"";
    }
}

// A PIN typed on the user's phone page is one change: set, changed and cleared through the
// console's store path (the sheet's user record saved), each gives one entry of one line, under
// the page's label; the hash the store keeps beside the PIN is not a second line.
TEST_P(ChangeLogTest, APinChangeIsOneLineUnderItsPagesLabel)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    const auto save = [&](const std::function<void(UserSecret&)>& edit) {
        const auto user = LoadedUser(access, anna);
        edit(user->LanPhonePin);
        ASSERT_EQ(user->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    };
    save([](UserSecret& pin) { pin.NewValue = L"918273"; });
    save([](UserSecret& pin) { pin.NewValue = L"918274"; });
    save([](UserSecret& pin) { pin.Remove = TRUE; });
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    const QString label = CPageFields::FormLabel(IDD_USER_PHONE, IDC_PHONE_PIN);
    ASSERT_FALSE(label.isEmpty());
    const struct {
        QString before, after;
    } expected[] = {{label + QStringLiteral(": (not set)"), label + QStringLiteral(": (set)")},
                    {label + QStringLiteral(": (set)"), label + QStringLiteral(": (changed)")},
                    {label + QStringLiteral(": (set)"), label + QStringLiteral(": (removed)")}};
    ASSERT_EQ(entries.size(), std::size(expected)) << Items(entries).join(u'|').toStdString();
    auto e = entries.begin();
    for (const auto& x : expected) {
        EXPECT_EQ(e->ItemName.q().toStdString(), "User: Anna Berger");
        EXPECT_EQ(e->OriginalValue.q().toStdString(), x.before.toStdString());
        EXPECT_EQ(e->ModifiedValue.q().toStdString(), x.after.toStdString());
        ++e;
    }
}

// No field that holds a key reads as its column's name ("Provider ID"): each has the row's word or
// a label, but for the few the pages themselves call an ID.
TEST(ChangeLogWords, NoFieldReadsAsItsKeyColumn)
{
    UseConsoleWords();
    const CChangeLogWords words;
    // The pages' own "SIP user ID" and "Station ID"; a party's number on the other site.
    const QStringList pagesSayID = {QStringLiteral("SIPUserID"), QStringLiteral("StationID"), QStringLiteral("SenderStationID"),
                                    QStringLiteral("RecipientStationID"), QStringLiteral("PartyID")};
    const QRegularExpression key(QStringLiteral("[a-z0-9](ID|Id)$"));
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        const QString item = CMZChangeLog::AreaName(*def) + QStringLiteral(": x");
        for (const CMZFieldDef& f : def->fields) {
            const QString name = QLatin1String(f.name);
            if (!key.match(name).hasMatch() || pagesSayID.contains(name))
                continue;
            // A row's own key is left out of its lines.
            const QString line = words.Lines(name + QStringLiteral(": 1"), item, nullptr);
            if (line.isEmpty())
                continue;
            const QString label = line.chopped(3);
            EXPECT_NE(label.toStdString(), CChangeLogWords::SplitName(name).toStdString()) << def->table << "." << f.name;
        }
    }
}

// Which table a field's value is the key of: by the field's name, or as the schema ties it where
// the name does not say; a row's own key, and a text of a key's name, point nowhere.
TEST(ChangeLogWords, FieldsThatHoldKeysOfOtherRows)
{
    const auto table = [](const char* name) -> const CMZTableDef* {
        for (const CMZTableDef* def : CMZTableCatalog::Definitions())
            if (qstrcmp(def->table, name) == 0)
                return def;
        return nullptr;
    };
    const struct {
        const char* table;
        const char* field;
        const char* target;  // null: none
    } cases[] = {
        {"users", "LocationID", "locations"},          {"users", "ProfileID", "access_profiles"},
        {"users", "UserID", nullptr},                  {"user_client_config", "UserID", "users"},
        {"number_profiles", "ProfileID", nullptr},     {"time_slices", "RoutedNumbersEntryID", "routed_numbers"},
        {"routed_numbers", "UserRestriction", "users"}, {"signal_relations", "LocalSignalToGroupId", "groups"},
        {"signal_relations", "UserId", nullptr},       {"public_numbers", "InternalNumberID", "internal_numbers"},
        {"locations", "InternalNumberIDForUndeliverableCalls", "internal_numbers"},
    };
    for (const auto& c : cases) {
        const CMZTableDef* def = table(c.table);
        ASSERT_TRUE(def) << c.table;
        const CMZTableDef* target = CMChangeLogItemNames::Target(*def, def->FieldIndex(QLatin1String(c.field)));
        EXPECT_EQ(target, c.target ? table(c.target) : nullptr) << c.table << "." << c.field;
    }
}

TEST_P(ChangeLogTest, ADeletedUserLogsWhatWentWithIt)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int bernd = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Bernd Wolf') RETURNING \"UserID\"")).toInt();
    const int number = store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"UserID\", \"Number\") VALUES (?, '4711') "
                                                   "RETURNING \"InternalNumberID\""),
                                    {anna})
                           .toInt();
    store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"InternalNumberID\", \"Number\") VALUES (?, '0301234') "
                                "RETURNING \"PublicNumberID\""),
                 {number});
    // Bernd signals Anna: the relation goes with her though it is Bernd's.
    SignalRelationRecord toAnna{0, bernd, 0, 1, anna, 0, 1, 2};
    ASSERT_EQ(access.AddUserSignalRelation(&toAnna), 0);
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    ASSERT_EQ(access.DeleteUser(anna, RecordReads::User(access, anna)), 0) << access.GetLastErrorText().q().toStdString();
    QStringList items;
    QString relation;
    for (const LoggedEntry& e : Entries()) {
        items << e.item;
        if (e.item.startsWith(QStringLiteral("Signal Relation: ")))
            relation = e.before;
        EXPECT_TRUE(e.after.isEmpty()) << e.item.toStdString();
    }
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front(), QStringLiteral("User: Anna Berger"));
    EXPECT_TRUE(items.contains(QStringLiteral("Internal Number: 4711"))) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Public Number: 0301234"))) << items.join(u'|').toStdString();
    EXPECT_TRUE(relation.contains(QStringLiteral("LocalSignalToUserId: %1").arg(anna))) << relation.toStdString();
    EXPECT_TRUE(relation.contains(QStringLiteral("LocalUserId: %1").arg(bernd))) << relation.toStdString();
    EXPECT_EQ(items.count(QStringLiteral("Internal Number: 4711")), 1) << "each removed row once";
}

// The rows a user's deletion takes along are named by what they were, the user among them, though
// the same write removes the user.
TEST_P(ChangeLogTest, WhatGoesWithADeletedUserIsNamedAsItWas)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int bernd = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Bernd Wolf') RETURNING \"UserID\"")).toInt();
    const int sales = store.Scalar(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales team') RETURNING \"GroupID\"")).toInt();
    const int site = store.AddConnectedSite(QStringLiteral("Branch"), false, 1);
    Raw(QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\") VALUES (?, 0, 7, 'Remote Rita')"), {site});
    Raw(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") VALUES (?, ?)"), {sales, anna});
    SignalRelationRecord toAnna{0, bernd, 0, 1, anna, 0, 1, 2};
    SignalRelationRecord toRita{0, anna, 0, 1, 7, site, 1, 2};
    SignalRelationRecord toSales{0, anna, 0, 1, sales, 0, 2, 1};
    for (SignalRelationRecord* r : {&toAnna, &toRita, &toSales})
        ASSERT_EQ(access.AddUserSignalRelation(r), 0) << access.GetLastErrorText().q().toStdString();
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    const quint64 before = access.Statements();
    ASSERT_EQ(access.DeleteUser(anna, RecordReads::User(access, anna)), 0) << access.GetLastErrorText().q().toStdString();
    const quint64 statements = access.Statements() - before;
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    QStringList shown;
    for (const ChangeLogRecord& e : entries)
        shown << e.ItemName.q();
    for (const char* item : {"User: Anna Berger", "Group member: Sales team, Anna Berger", "Signal relation: Bernd Wolf, Anna Berger",
                             "Signal relation: Anna Berger, Remote Rita", "Signal relation: Anna Berger, Sales team"})
        EXPECT_EQ(shown.count(QLatin1String(item)), 1) << item << " in " << shown.join(u'|').toStdString();

    // A second user with as many rows costs no more statements: names are read per table, not per row.
    const int clara = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Clara Roth') RETURNING \"UserID\"")).toInt();
    Raw(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") VALUES (?, ?)"), {sales, clara});
    SignalRelationRecord toClara{0, bernd, 0, 1, clara, 0, 1, 1};
    SignalRelationRecord toBernd{0, clara, 0, 1, bernd, 0, 1, 1};
    SignalRelationRecord claraToRita{0, clara, 0, 1, 7, site, 1, 1};
    SignalRelationRecord claraToSales{0, clara, 0, 1, sales, 0, 2, 2};
    for (SignalRelationRecord* r : {&toClara, &toBernd, &claraToRita, &claraToSales})
        ASSERT_EQ(access.AddUserSignalRelation(r), 0) << access.GetLastErrorText().q().toStdString();
    const quint64 start = access.Statements();
    ASSERT_EQ(access.DeleteUser(clara, RecordReads::User(access, clara)), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_LE(access.Statements() - start, statements);
}

// A user's deletion that clears a setting elsewhere (a location's number for undeliverable calls)
// names it before it runs and logs it as a change of that location; an administrator who may read
// locations but not change them deletes nothing. What records the user by its key (a fax job it
// owns, a request to log it off) stays and names nobody.
TEST_P(ChangeLogTest, ADeletionThatClearsASettingElsewhereNamesItAndLogsIt)
{
    const int berlin = store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\"")).toInt();
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int number = store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"UserID\", \"Number\") VALUES (?, '4711') "
                                                   "RETURNING \"InternalNumberID\""), {anna}).toInt();
    Raw(QStringLiteral("UPDATE \"locations\" SET \"InternalNumberIDForUndeliverableCalls\" = ? WHERE \"LocationID\" = ?"), {number, berlin});
    Raw(QStringLiteral("INSERT INTO \"fax_jobs\" (\"OwnerType\", \"OwnerID\", \"Status\") VALUES (1, ?, 64)"), {anna});
    Raw(QStringLiteral("INSERT INTO \"server_requests\" (\"Kind\", \"TargetID\", \"RequestedAt\") VALUES (1, ?, 0)"), {anna});
    const auto undeliverable = [&] {
        return store.Scalar(QStringLiteral("SELECT \"InternalNumberIDForUndeliverableCalls\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin});
    };

    CString question = L"Delete Anna Berger?";
    ASSERT_TRUE(access.AddDeletionClears("users", {anna}, &question)) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(question.q(), QStringLiteral("Delete Anna Berger?\r\nDeleting it also clears \"Undeliverable calls go to\" of the location Berlin."));

    store.AddStoreAccount(QStringLiteral("hal"), QStringLiteral("Hal-secret-5"),
                          store.AddProfile(QStringLiteral("Helpdesk"), {0, 1, 5, 6, 18}));
    CAccessCDS hal;
    CString error;
    BOOL unreachable = FALSE;
    ASSERT_TRUE(hal.LogOn(CString(kServer), CString(L"hal"), CString(L"Hal-secret-5"), &error, &unreachable)) << error.q().toStdString();
    EXPECT_NE(hal.DeleteUser(anna, RecordReads::User(hal, anna)), 0);
    EXPECT_TRUE(hal.GetLastErrorText().q().contains(QStringLiteral("Berlin"))) << hal.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(hal.GetLastErrorText().q().contains(QStringLiteral("InternalNumberID"))) << hal.GetLastErrorText().q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"users\" WHERE \"UserID\" = ?"), {anna}).toInt(), 1);
    EXPECT_EQ(undeliverable().toInt(), number);

    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    ASSERT_EQ(access.DeleteUser(anna, RecordReads::User(access, anna)), 0) << access.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(undeliverable().isNull());
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    QStringList location;
    for (const ChangeLogRecord& e : entries)
        if (e.ItemName.q() == QStringLiteral("Location: Berlin"))
            location << e.OriginalValue.q() << e.ModifiedValue.q();
    EXPECT_EQ(location, QStringList({"Undeliverable calls go to: 4711", "Undeliverable calls go to: "})) << location.join(u'|').toStdString();

    // Kept, naming nobody: no later user who takes the key is named by them.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\" WHERE \"OwnerID\" IS NULL")).toInt(), 1);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"TargetID\" IS NULL")).toInt(), 1);
}

TEST_P(ChangeLogTest, ARemovedSiteLogsItsPartiesInWords)
{
    const int site = store.AddConnectedSite(QStringLiteral("Branch"), false, 1);
    Raw(QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\") VALUES (?, 0, 7, 'Remote Rita'), "
                       "(?, 1, 3, 'Remote Desk')"),
        {site, site});
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    ASSERT_TRUE(access.DeleteConnectedSite(RecordReads::ConnectedSite(access, site))) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Count(QStringLiteral("external_parties")), 0);
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    QStringList shown;
    QString rita;
    for (const ChangeLogRecord& e : entries) {
        shown << e.ItemName.q();
        if (e.ItemName.q().endsWith(QStringLiteral("Remote Rita")))
            rita = e.OriginalValue.q();
        EXPECT_TRUE(e.ModifiedValue.IsEmpty()) << e.ItemName.q().toStdString();
    }
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Connected site: Branch", "Party of a connected site: Remote Desk", "Party of a connected site: Remote Rita"}));
    EXPECT_TRUE(rita.contains(QStringLiteral("Party ID: 7"))) << rita.toStdString();
    EXPECT_TRUE(rita.startsWith(QStringLiteral("Connected site: Branch\n"))) << rita.toStdString();
}

// Rows deleted with what goes with them, read as the console shows them: each field by the label
// the console's pages and lists give it, and a key of another row by that row's name, also where
// the same deletion or an earlier one of the listing removed the row.
TEST_P(ChangeLogTest, RemovedRowsReadInTheConsolesLabelsAndNames)
{
    const int berlin = store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"SystemTimeZoneID\") VALUES ('Berlin', 'W. Europe Standard Time') "
                                                   "RETURNING \"LocationID\"")).toInt();
    const int standard = store.Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Standard') RETURNING \"ProfileID\"")).toInt();
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\", \"ProfileID\", \"FwdOnBusy\") "
                                                 "VALUES ('Anna Berger', ?, ?, 1) RETURNING \"UserID\""),
                                  {berlin, standard}).toInt();
    const int bernd = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Bernd Wolf') RETURNING \"UserID\"")).toInt();
    const int number = store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"UserID\", \"Number\") VALUES (?, '4711') "
                                                   "RETURNING \"InternalNumberID\""), {anna}).toInt();
    Raw(QStringLiteral("INSERT INTO \"public_numbers\" (\"InternalNumberID\", \"Number\") VALUES (?, '0301234')"), {number});
    SignalRelationRecord toAnna{0, bernd, 0, 1, anna, 0, 1, 2};
    ASSERT_EQ(access.AddUserSignalRelation(&toAnna), 0) << access.GetLastErrorText().q().toStdString();
    const int lines = store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"LocationID\", \"SIPProxyName\") "
                                                  "VALUES ('Potsdam B', ?, 'proxy.example.net') RETURNING \"PortBundleID\""), {berlin}).toInt();
    const auto route = [&](const char* filter, const QVariant& user) {
        return store.Scalar(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"UserRestriction\", \"LocationRestriction\") "
                                           "VALUES (?, ?, ?, ?) RETURNING \"RoutedNumbersEntryID\""),
                            {lines, QString::fromLatin1(filter), user, berlin}).toInt();
    };
    // Filters as a typed "0*" is stored.
    const int byDay = route("0", QVariant(QMetaType::fromType<int>()));
    route("1", anna);
    route("2", QVariant(QMetaType::fromType<int>()));
    Raw(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") VALUES (?, 1, 480, 1020)"),
        {byDay});
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    RoutingTableRow byDayRow;
    ASSERT_TRUE(access.GetRoutingTableRecord(byDay, &byDayRow)) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteRoutedNumber(byDayRow)) << access.GetLastErrorText().q().toStdString();
    // The routing record restricted to her goes with her, named in the question.
    CString asked;
    std::vector<RoutingTableRow> hers;
    ASSERT_TRUE(access.AddDeletionRoutingRecords("users", {anna}, &asked, &hers)) << access.GetLastErrorText().q().toStdString();
    ASSERT_EQ(hers.size(), 1u);
    ASSERT_EQ(access.DeleteUser(anna, RecordReads::User(access, anna), hers), 0) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteTrunkGroup(lines, RecordReads::TrunkGroup(access, lines).get())) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteLocation(berlin, RecordReads::Location(access, berlin))) << access.GetLastErrorText().q().toStdString();

    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    // What the removed rows' entries say, each by the start of its item.
    int zone = -1;
    ASSERT_TRUE(CTimeZoneList::Global().FindByName(CString(L"W. Europe Standard Time"), &zone));
    const QString berlinZone = CTimeZoneList::Global()[zone].DisplayName.q();
    ASSERT_NE(berlinZone, QStringLiteral("W. Europe Standard Time"));
    const struct {
        const char* item;
        QString line;
    } cases[] = {
        // A time zone by the name the location's page lists it by.
        {"Location: Berlin", QStringLiteral("Time zone: ") + berlinZone},
        {"User: Anna Berger", QStringLiteral("Location: Berlin")},
        {"User: Anna Berger", QStringLiteral("Rights profile: Standard")},
        {"User: Anna Berger", QStringLiteral("Forward when busy: yes")},
        {"Internal number: 4711", QStringLiteral("User: Anna Berger")},
        {"Public number: 0301234", QStringLiteral("Internal number: 4711")},
        {"Signal relation: ", QStringLiteral("User: Bernd Wolf")},
        {"Signal relation: ", QStringLiteral("Signalled user: Anna Berger")},
        {"Routing record: Potsdam B: 0*", QStringLiteral("Trunk group: Potsdam B")},
        {"Routing record: Potsdam B: 0*", QStringLiteral("Only for the location: Berlin")},
        {"Routing record: Potsdam B: 1*", QStringLiteral("Only for the user: Anna Berger")},
        {"Routing record: Potsdam B: 2*", QStringLiteral("Trunk group: Potsdam B")},
        // A slice titled by its routing record: no line of the record again.
        {"Time slice: Potsdam B: 0*, Monday", QStringLiteral("From: 08:00")},
        {"Time slice: ", QStringLiteral("From: 08:00")},
        {"Time slice: ", QStringLiteral("To: 17:00")},
        {"Trunk group: Potsdam B", QStringLiteral("Location: Berlin")},
        {"Trunk group: Potsdam B", QStringLiteral("Proxy: proxy.example.net")},
    };
    for (const auto& c : cases) {
        bool found = false;
        QStringList items;
        for (const ChangeLogRecord& e : entries) {
            items << e.ItemName.q();
            if (e.ItemName.q().startsWith(QLatin1String(c.item)) && e.OriginalValue.q().split(u'\n').contains(c.line))
                found = true;
        }
        EXPECT_TRUE(found) << c.item << " with " << c.line.toStdString() << " among " << items.join(u'|').toStdString();
    }

    // No line shows a column's split words where the console has a label for it, and no key of a
    // named row is left as "... ID: <number>".
    const CChangeLogWords words;
    QStringList split, labels;
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        for (const CMZFieldDef& f : def->fields) {
            const QString name = QLatin1String(f.name);
            const QString label = words.Lines(name + QStringLiteral(": x")).chopped(3);
            labels << words.Lines(name + QStringLiteral(": x"), CMZChangeLog::AreaName(*def), nullptr).chopped(3);
            if (const QString words = CChangeLogWords::SplitName(name); label != words)
                split << words;
        }
    // Words that are a field's label in its table ("Internal number") say nothing wrong.
    for (const QString& label : labels)
        split.removeAll(label);
    const QRegularExpression numberedKey(QStringLiteral("^.+ ID: \\d+$"));
    for (const ChangeLogRecord& e : entries)
        for (const QString& line : e.OriginalValue.q().split(u'\n')) {
            const QString label = line.left(line.indexOf(QStringLiteral(": ")));
            EXPECT_FALSE(split.contains(label)) << e.ItemName.q().toStdString() << ": " << line.toStdString();
            EXPECT_FALSE(numberedKey.match(line).hasMatch()) << e.ItemName.q().toStdString() << ": " << line.toStdString();
        }
}

// Entries of every kind read as the pages show their values: a time in the page's unit, a code by
// its choice's words, a check box in the page's sense, rows by their names (one whose stored name
// holds a line break or is empty too), a time slice by its day, an account by its name; no line of
// a row's own key and no store name anywhere.
TEST_P(ChangeLogTest, EntriesReadWithNoCodeUnitSlipOwnKeyOrStoreName)
{
    const auto id = [&](const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); };
    const int sales = id(QStringLiteral("INSERT INTO \"groups\" (\"Name\", \"Comment\", \"CallingType\", \"CallingTimeout\", \"AllowMemCalls\") "
                                        "VALUES ('Sales desk', 'Front office', 1, 25000, 0) RETURNING \"GroupID\""));
    const int support = id(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Support') RETURNING \"GroupID\""));
    const int anna = id(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"SecondCallEnabled\", \"RecordingCodec\", \"EnablePhoneCallList\") "
                                       "VALUES (?, 0, 2, 1) RETURNING \"UserID\""),
                        {QStringLiteral("Anna\nBerger")});
    const int carla = id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {QStringLiteral("\nCarla")});
    const int blank = id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('') RETURNING \"UserID\""));
    for (int user : {anna, blank})
        Raw(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") VALUES (?, ?)"), {sales, user});
    SignalRelationRecord toAnna{0, carla, 0, 1, anna, 0, 1, 1};
    ASSERT_EQ(access.AddUserSignalRelation(&toAnna), 0) << access.GetLastErrorText().q().toStdString();
    // Carla signals a user of a connected site, whose name that site gave.
    const int branch = store.AddConnectedSite(QStringLiteral("Branch"), false, 1);
    Raw(QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\") VALUES (?, 0, 7, 'Remote Rita')"), {branch});
    SignalRelationRecord toRita{0, carla, 0, 1, 7, branch, 1, 1};
    ASSERT_EQ(access.AddUserSignalRelation(&toRita), 0) << access.GetLastErrorText().q().toStdString();
    // A group whose members all ring at once: no time to ring each.
    const int hall = id(QStringLiteral("INSERT INTO \"groups\" (\"Name\", \"CallingType\", \"CallingTimeout\") VALUES ('Hall', 0, -1) "
                                       "RETURNING \"GroupID\""));
    const QString sid = QStringLiteral("S-1-22-1-%1").arg(getuid());
    Raw(QStringLiteral("INSERT INTO \"user_nt_accounts\" (\"UserID\", \"NTAccount\") VALUES (?, ?)"), {carla, sid});
    Raw(QStringLiteral("UPDATE \"users\" SET \"ADOwnerSID\" = ? WHERE \"UserID\" = ?"), {sid, carla});
    // A trunk group of a provider profile with its own settings; a feature profile's feature.
    const int carrier = id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"ProviderID\", \"ProviderSettingsName\", "
                                          "\"CustomProviderSettingsEnabled\", \"InBoundCalledNumberConversion\") "
                                          "VALUES ('Carrier', 4, 'genericSip', 'SIP provider (registration) (custom)', 1, 'E164') RETURNING \"PortBundleID\""));
    const int office = id(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\") VALUES ('Office') RETURNING \"FeatureProfileID\""));
    Raw(QStringLiteral("INSERT INTO \"feature_profile_entries\" (\"FeatureProfileID\", \"FeatureID\") "
                       "VALUES (?, '{24B867F6-D0C3-4B21-BF97-96CF3374AE5F}')"),
        {office});
    const int isdn = id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN Berlin') RETURNING \"PortBundleID\""));
    const int route = id(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"Description\") "
                                        "VALUES (?, '0049', 'National') RETURNING \"RoutedNumbersEntryID\""),
                         {isdn});
    for (int day : {1, 2})
        Raw(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") "
                           "VALUES (?, ?, 480, 1020)"),
            {route, day});
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    ASSERT_EQ(access.DeleteGroup(sales, RecordReads::Group(access, sales), {}), 0) << access.GetLastErrorText().q().toStdString();
    ASSERT_EQ(access.DeleteGroup(hall, RecordReads::Group(access, hall), {}), 0) << access.GetLastErrorText().q().toStdString();
    RoutingTableRow routeRow;
    ASSERT_TRUE(access.GetRoutingTableRecord(route, &routeRow)) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteRoutedNumber(routeRow)) << access.GetLastErrorText().q().toStdString();
    for (int user : {anna, carla, blank})
        ASSERT_EQ(access.DeleteUser(user, RecordReads::User(access, user)), 0) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteTrunkGroup(carrier, RecordReads::TrunkGroup(access, carrier).get())) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteFeatureProfile(office, RecordReads::FeatureProfile(access, office))) << access.GetLastErrorText().q().toStdString();
    // Entries written before names were kept, naming removed rows by their keys; entries of the
    // set-up tool and of an administration profile's right.
    const QDateTime now = QDateTime::currentDateTime();
    AddEntryAt(now, 2, QStringLiteral("Membership: %1, %2").arg(support).arg(anna));
    AddEntryAt(now, 2, QStringLiteral("Membership: %1, %2").arg(support).arg(carla));
    AddEntryAt(now, 11, QStringLiteral("Store Account: bob"));
    Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\") "
                       "VALUES (?, 'someone', 11, 'Admin Profile Role: Helpdesk, 1', 'AdminProfileID: 3\nRole: 1')"),
        {now.toMSecsSinceEpoch()});

    // The console reads the server's settings, its recording codecs among them, when it connects.
    ServerSettingsRecord settings;
    ASSERT_EQ(access.GetServerConfiguration(&settings, TRUE), 0) << access.GetLastErrorText().q().toStdString();
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    const QStringList items = Items(entries);
    CString account;
    SidStringToAccountName(&account, CString(sid));
    ASSERT_FALSE(account.IsEmpty());
    const QString right = CChangeLogWords::RightName(1);
    ASSERT_FALSE(right.isEmpty());
    const struct {
        QString item;  // the entry's item whole
        QString line;  // one of its lines; empty: the item alone
    } cases[] = {
        {QStringLiteral("Group: Sales desk"), QStringLiteral("Calling type: Evenly by load")},
        {QStringLiteral("Group: Sales desk"), QStringLiteral("Ring each member for (seconds): 25")},
        {QStringLiteral("Group: Sales desk"), QStringLiteral("Description: Front office")},
        {QStringLiteral("Group member: Sales desk, Anna Berger"), QString()},
        // A member the store held without a name when the entry was written, as the list showed her: blank.
        {QStringLiteral("Group member: Sales desk, "), QString()},
        {QStringLiteral("Routing record: ISDN Berlin: 0049*"), QStringLiteral("Description: National")},
        {QStringLiteral("Time slice: ISDN Berlin: 0049*, Monday"), QStringLiteral("From: 08:00")},
        {QStringLiteral("Time slice: ISDN Berlin: 0049*, Tuesday"), QStringLiteral("To: 17:00")},
        {QStringLiteral("User: Anna Berger"), QStringLiteral("Refuse a second call while on the phone: yes")},
        {QStringLiteral("User: Anna Berger"), QStringLiteral("Name: Anna Berger")},
        {QStringLiteral("User: Anna Berger"), QStringLiteral("Recording codec: G.711 A-law")},
        {QStringLiteral("User: %1").arg(blank), QString()},
        {QStringLiteral("Windows account: %1").arg(account.q()), QStringLiteral("User: Carla")},
        {QStringLiteral("Group member: Support, Anna Berger"), QString()},
        {QStringLiteral("Group member: Support, Carla"), QString()},
        {QStringLiteral("Store account: bob"), QString()},
        {QStringLiteral("Signal relation: Carla, Anna Berger"), QStringLiteral("Signalled user: Anna Berger")},
        {QStringLiteral("Signal relation: Carla, Anna Berger"), QStringLiteral("Type: Relation type 1")},
        {QStringLiteral("Signal relation: Carla, Remote Rita"), QStringLiteral("Signalled user: Remote Rita")},
        {QStringLiteral("Signal relation: Carla, Remote Rita"), QStringLiteral("Signalled site: Branch")},
        {QStringLiteral("Group: Hall"), QStringLiteral("Ring each member for (seconds):")},
        {QStringLiteral("Administration right: Helpdesk, %1").arg(right), QStringLiteral("Right: %1").arg(right)},
        {QStringLiteral("User: Carla"), QStringLiteral("Owner account: %1").arg(account.q())},
        // A provider profile and a number format by the names the provider page lists them by, apart
        // from the provider as the trunk group lists show it.
        {QStringLiteral("Trunk group: Carrier"), QStringLiteral("Provider profile: SIP provider (registration)")},
        {QStringLiteral("Trunk group: Carrier"), QStringLiteral("Provider: SIP provider (registration) (custom)")},
        {QStringLiteral("Trunk group: Carrier"), QStringLiteral("Incoming called number: International number with plus")},
        {QStringLiteral("Feature: Office, Call recording"), QStringLiteral("Feature: Call recording")},
    };
    for (const auto& c : cases) {
        const bool found = std::any_of(entries.begin(), entries.end(), [&](const ChangeLogRecord& e) {
            return e.ItemName.q() == c.item && (c.line.isEmpty() || e.OriginalValue.q().split(u'\n').contains(c.line));
        });
        EXPECT_TRUE(found) << c.item.toStdString() << " with " << c.line.toStdString() << " among " << items.join(u'|').toStdString();
    }
    // The call list's switch, written beside its length, is said by the length's line as the
    // caller list page shows it: no line of its own under a label no page shows.
    for (const ChangeLogRecord& e : entries)
        if (e.ItemName.q() == QLatin1String("User: Anna Berger") && e.OriginalValue.q().contains(QLatin1String("Entries in the call list")))
            EXPECT_FALSE(e.OriginalValue.q().contains(QLatin1String("Keep a call list"))) << e.OriginalValue.q().toStdString();
    // A relation of this server's users is told by their names, not again by number and site; a
    // party of another site by its name and that site's, not by its number.
    for (const ChangeLogRecord& e : entries)
        if (e.ItemName.q().startsWith(QLatin1String("Signal relation: ")))
            for (const QString& line : e.OriginalValue.q().split(u'\n')) {
                const bool local = e.ItemName.q().endsWith(QLatin1String("Anna Berger"));
                EXPECT_FALSE(line.contains(QLatin1String("on the site")) || (local && line.contains(QLatin1String("site: "))))
                    << line.toStdString();
                EXPECT_FALSE(line.endsWith(QLatin1String(": "))) << e.ItemName.q().toStdString() << ": " << line.toStdString();
            }
    // No entry names a field or an area as the store does, and none lists a row's own key.
    const QRegularExpression storeName(QStringLiteral("(^|\n)(ID|[A-Za-z]*[a-z][A-Z][A-Za-z]*|[A-Z][a-z]+ [A-Z][a-z]+): "));
    for (const ChangeLogRecord& e : entries)
        for (const QString& text : {e.ItemName.q(), e.OriginalValue.q(), e.ModifiedValue.q()})
            EXPECT_FALSE(storeName.match(text).hasMatch()) << e.ItemName.q().toStdString() << ": " << text.toStdString();
}

TEST_P(ChangeLogTest, AnEntryKeepsTheNameItsItemHadWhenWritten)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int sales = store.Scalar(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales team') RETURNING \"GroupID\"")).toInt();
    const int lines = store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('Lines') RETURNING \"PortBundleID\"")).toInt();
    const int route = store.Scalar(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\") VALUES (?, '0') "
                                                  "RETURNING \"RoutedNumbersEntryID\""),
                                   {lines})
                          .toInt();
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    const auto log = [&](const QString& item) {
        ASSERT_NO_THROW(CMZChangeLog::Append(*access.Session(), CMZChangeLog::Entry{1, item, QString(), QStringLiteral("Comment: x")}));
    };
    const QString membership = QStringLiteral("Membership: %1, %2").arg(sales).arg(anna);
    const QString routing = QStringLiteral("Routed Number: %1").arg(route);
    log(membership);
    // Four filter changes of one routing record, each logged as it was written.
    for (const char* filter : {"1", "2", "3", "4"}) {
        Raw(QStringLiteral("UPDATE \"routed_numbers\" SET \"NumberFilter\" = ? WHERE \"RoutedNumbersEntryID\" = ?"), {QString::fromLatin1(filter), route});
        log(routing);
    }
    Raw(QStringLiteral("UPDATE \"groups\" SET \"Name\" = 'Support' WHERE \"GroupID\" = ?"), {sales});
    // An entry written before names were kept is named as the store names the row now.
    AddEntryAt(QDateTime::currentDateTime(), 2, membership);
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    QStringList shown;
    for (const ChangeLogRecord& e : entries)
        shown << e.ItemName.q();
    EXPECT_EQ(shown, QStringList({"Group member: Sales team, Anna Berger", "Routing record: Lines: 1*", "Routing record: Lines: 2*",
                                  "Routing record: Lines: 3*", "Routing record: Lines: 4*", "Group member: Support, Anna Berger"}));
    // The stored item stays what a later write looks its changes up by.
    EXPECT_EQ(Entries().front().item, membership);
}

// What other writers stored reads as it is or by the row's key, never as a field's word it does
// not say: a removed row named by blanks and line breaks is named by its key as one without a name
// is, also in an entry an earlier console wrote; a right that is no number reads as stored; a setting without a label and a value of several
// lines reads on one line; an item broken before its area's colon lists on one line.
TEST_P(ChangeLogTest, WhatOtherWritersStoredReadsAsItIs)
{
    const auto id = [&](const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); };
    const int blanks = id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('   ') RETURNING \"UserID\""));
    const int breaks = id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {QStringLiteral(" \r\n\n ")});
    const int controls = id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""),
                            {QString::fromUtf16(u"\x01\x1f\u200b\x7f")});
    const int site = store.AddConnectedSite(QStringLiteral("\n  \n"), false, 1);
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    for (int user : {blanks, breaks, controls})
        ASSERT_EQ(access.DeleteUser(user, RecordReads::User(access, user)), 0) << access.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(access.DeleteConnectedSite(RecordReads::ConnectedSite(access, site))) << access.GetLastErrorText().q().toStdString();
    const QString right = CChangeLogWords::RightName(0);
    ASSERT_FALSE(right.isEmpty());
    const struct {
        QString item, after;         // as another writer stored them
        QString shownItem, shownLine;  // as the log reads them; the line: one of the modified value's
    } stored[] = {
        {QStringLiteral("Admin Profile Role: Helpdesk, 0"), QStringLiteral("Role: abc"), QString(), QStringLiteral("Right: abc")},
        {QStringLiteral("Admin Profile Role: Helpdesk, 0"), QStringLiteral("Role: 0"), QString(), QStringLiteral("Right: %1").arg(right)},
        {QStringLiteral("Setting: Server/Config/HQXClientID"), QStringLiteral("HQXClientID: first\nsecond"),
         QStringLiteral("Server setting: Server / Config / HQX client ID"), QStringLiteral("HQX client ID: first second")},
        {QStringLiteral("Us\ner: Anna"), QString(), QStringLiteral("Us er: Anna"), QString()},
        {QStringLiteral("\nUser\r: \n"), QString(), QStringLiteral("User :"), QString()},
    };
    const qint64 at = QDateTime::currentDateTime().toMSecsSinceEpoch();
    // Removals an earlier console logged under the blank name itself.
    for (const auto& [item, lines] : {std::pair{QStringLiteral("User:  \n"), QStringLiteral("UserID: 4711\nName:  \n")},
                                      std::pair{QStringLiteral("Group: \r\n"), QStringLiteral("GroupID: 4712\nName: \r\n")},
                                      std::pair{QStringLiteral("Group: \x01\x02"), QStringLiteral("GroupID: 4713\nName: \x01\x02")}})
        Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\") "
                           "VALUES (?, 'someone', 1, ?, ?)"),
            {at, item, lines});
    for (const auto& s : stored)
        Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"ModifiedValue\") "
                           "VALUES (?, 'someone', 11, ?, ?)"),
            {at, s.item, s.after});
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    const QStringList items = Items(entries);
    for (const QString& removed : {QStringLiteral("User: %1").arg(blanks), QStringLiteral("User: %1").arg(breaks),
                                   QStringLiteral("User: %1").arg(controls), QStringLiteral("Connected site: %1").arg(site),
                                   QStringLiteral("User: 4711"), QStringLiteral("Group: 4712"), QStringLiteral("Group: 4713")})
        EXPECT_TRUE(items.contains(removed)) << removed.toStdString() << " among " << items.join(u'|').toStdString();
    ASSERT_EQ(entries.size(), 7 + std::size(stored));
    auto e = std::next(entries.begin(), 7);
    for (const auto& s : stored) {
        if (!s.shownItem.isEmpty())
            EXPECT_EQ(e->ItemName.q().toStdString(), s.shownItem.toStdString());
        if (!s.shownLine.isEmpty())
            EXPECT_TRUE(e->ModifiedValue.q().split(u'\n').contains(s.shownLine)) << e->ModifiedValue.q().toStdString();
        ++e;
    }
}

// A default kept as a server setting reads as the box the record it names shows on its page,
// under that record as its list names it: made the default in place of another, and no longer
// the default. Entries written before read so too.
TEST_P(ChangeLogTest, ADefaultReadsAsTheBoxOfTheRecordItNames)
{
    const int berlin = store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\"")).toInt();
    const int potsdam = store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Potsdam') RETURNING \"LocationID\"")).toInt();
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    const qint64 at = QDateTime::currentDateTime().toMSecsSinceEpoch();
    const QString item = QStringLiteral("Setting: Server/Defaults/LocationID");
    const QString line = QStringLiteral("LocationID: %1");
    Raw(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                       "VALUES (?, 'someone', 8, ?, ?, ?), (?, 'someone', 8, ?, ?, NULL)"),
        {at, item, line.arg(berlin), line.arg(potsdam), at + 1, item, line.arg(potsdam)});
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    ASSERT_EQ(entries.size(), 2u);
    const QString box = QStringLiteral("Default location of the server");
    const QString no = box + QStringLiteral(": no"), yes = box + QStringLiteral(": yes");
    const struct {
        QString before, after;
    } expected[] = {{no, yes}, {yes, no}};
    auto e = entries.begin();
    for (const auto& x : expected) {
        EXPECT_EQ(e->ItemName.q(), QStringLiteral("Location: Potsdam"));
        EXPECT_EQ(e->OriginalValue.q(), x.before);
        EXPECT_EQ(e->ModifiedValue.q(), x.after);
        ++e;
    }
}

// An entry written before names were kept, of a row that names a user the store still holds but
// whose name was since emptied, names her as the users' list shows her (blank), not by her key; a
// removed user without a name stays named by her key, which is all that is left of her.
TEST_P(ChangeLogTest, AUserWhoseNameWasEmptiedReadsAsHerListShowsHer)
{
    const int anna = store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna Berger') RETURNING \"UserID\"")).toInt();
    const int sales = store.Scalar(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales team') RETURNING \"GroupID\"")).toInt();
    Raw(QStringLiteral("DELETE FROM \"change_log\""));
    const QDateTime now = QDateTime::currentDateTime();
    AddEntryAt(now, 2, QStringLiteral("Membership: %1, %2").arg(sales).arg(anna));
    AddEntryAt(now, 1, QStringLiteral("User Config: %1").arg(anna));
    AddEntryAt(now, 1, QStringLiteral("Membership: %1, 4711").arg(sales));
    Raw(QStringLiteral("UPDATE \"users\" SET \"Name\" = '' WHERE \"UserID\" = ?"), {anna});
    std::list<ChangeLogRecord> entries;
    ASSERT_TRUE(Today(&entries));
    EXPECT_EQ(Items(entries), QStringList({"Group member: Sales team, ", "Client configuration: ", "Group member: Sales team, 4711"}));
}

TEST_P(ChangeLogTest, KindNames)
{
    std::vector<CString> names;
    ASSERT_TRUE(access.GetChangeLogKindNames(&names));
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[0], L"Users");
    EXPECT_EQ(names[8], L"File store");
    EXPECT_EQ(names[12], L"Calls and requests");
    EXPECT_FALSE(access.GetChangeLogKindNames(nullptr));
}

TEST(ChangeLogKinds, TablesBelongToTheirAreas)
{
    const std::pair<const char*, int> cases[] = {
        {"users", 1},          {"user_nt_accounts", 1},   {"group_members", 2},      {"groups", 2},
        {"internal_numbers", 3}, {"public_numbers", 3},   {"port_bundles", 4},       {"routed_numbers", 4},
        {"ports", 4},          {"port_number_ranges", 4},
        {"time_slices", 4},    {"locations", 5},          {"public_access_prefixes", 5}, {"access_profiles", 6}, {"feature_profiles", 6},
        {"phonebook_entries", 7}, {"global_config", 8},   {"connected_sites", 8},    {"stored_files", 9},
        {"fax_client_settings", 10}, {"fax_printers", 10}, {"admin_users", 11},      {"admin_profiles", 11},
        {"admin_profile_roles", 11}, {"reporting_clients", 12}, {"active_calls", 13}, {"server_requests", 13},
    };
    for (const auto& [table, kind] : cases)
        EXPECT_EQ(CMZChangeLog::KindOfTable(table), kind) << table;
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangeLogTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

} // namespace
