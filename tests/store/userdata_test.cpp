// A user read whole into the model and saved back: defaults of null values, a second load,
// accounts, locations, SIP and fax forwarding rules, the client configuration record, the trace,
// the fax client settings, one transaction, write-only secrets and the work per record area.
#include "../fixtures/pgrequired.h"
#include "loadeduser.h"
#include "savewatch.h"
#include "storefixture.h"

#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "clientcfg/clientconfigitems.h"
#include "store/accesscds.h"
#include "users/userdata.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <functional>
#include <QFile>

using namespace ZConfigStore;

namespace {

// One name for the store that SetUp creates and for the data server that consoles connect to. The
// tests with two consoles connect their second probe with it too, so both sessions work on the
// same store.
const QString kDataServer = QStringLiteral("pbx-userdata");


// Makes the session's statement counter reachable from a test through m_libManager. Apart from
// that it is an ordinary CAccessCDS, so it can serve as the AccessServer of a CUserData, and a
// test that needs a second console simply connects another one.
class UserDataProbe : public CAccessCDS {
public:
    // A running total for the session, so one reading says little; callers take it before and
    // after a step and use the difference.
    quint64 Statements() { return m_libManager.Session()->StatementCount(); }
};

// Runs each TEST_P once per backend. Googletest builds a new fixture object for each run, so
// store, session, boxes and traces start empty and no test sees rows of another. The members are
// destroyed in reverse order of declaration: access goes before the store it is connected to.
class UserDataTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    // The order matters: the check for a PostgreSQL server comes before a store is created, the
    // store must exist before Connect can reach it, and the handlers are in place before Connect
    // so that a box or trace line from connecting is caught as well. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kDataServer)) << store.error().toStdString();
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
        CString user;
        ASSERT_EQ(access.Connect(CString(kDataServer), user), 0);
        // The row gets a name and nothing else. Several tests build on this: columns such as
        // Comment, MaxVoiceMailRecLen and SecondCallEnabled are null until a test or a save fills
        // them.
        anna = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Anna') RETURNING "UserID")"));
    }
    // Handler, sink and trace switch are static, so they outlive the fixture. The two lambdas
    // capture this; left in place, they would write into a destroyed object during a later test,
    // and a trace left on would carry over to tests that did not ask for it.
    void TearDown() override
    {
        CAccessMessageBox::SetHandler(nullptr);
        CMZExternalTraceSource::SetSink(nullptr);
        CUserData::SetNumberTraceEnabled(false);
    }

    // A null variant converts to 0, so an expected 0 does not tell a stored 0 from a null. Where
    // that difference counts, the tests take Value() and ask isNull().
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    QVariant Value(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds); }
    // Reads through the fixture's own console. For a user seen by a second console, call
    // LoadedUser with that probe instead, or set AccessServer and call Load by hand.
    std::unique_ptr<CUserData> Loaded(int userId) { return LoadedUser(access, userId); }
    // Writes straight to the store, past the access object. A CUserData loaded earlier knows
    // nothing of the row, which is how the tests play a second console adding a number in the
    // meantime.
    int AddNumber(const QString& number, int userId)
    {
        return Id(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING "InternalNumberID")"),
                  {number, userId});
    }
    // Builds a number as if just typed: text and NEW state set, the rest left at the defaults of
    // the struct. It becomes part of a user when handed to SetInternalNumber, and reaches the
    // store with the next Save.
    static _InternalNumberDef NewNumber(const QString& number)
    {
        _InternalNumberDef n;
        n.Number = CString(number);
        n.State = NUMBER_STATE_NEW;
        return n;
    }

    StoreFixture store;
    UserDataProbe access;
    int anna = 0;
    // Texts of the message boxes in the order they were raised; the handler collects them in place
    // of showing a box.
    QStringList boxes;
    QStringList traces;
};

// The generator appends the backend's name to the test name, so a failure shows which store it
// belongs to. Googletest accepts only letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(Backends, UserDataTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(UserDataTest, NullValuesReadAsTheirDefaults)
{
    // Two forwardings in opposite states: busy is on with a number, the default one is off but
    // still has '555' in its column. The load is expected to bring the first number into the model
    // and leave the second out. RETURNING 1 gives the UPDATE a value for Scalar to read.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "FwdOnBusy" = 1, "FwdOnBusyNumber" = 'voicemail', "DefaultFwd" = 0,
        "DefaultFwdNum" = '555' WHERE "UserID" = ? RETURNING 1)"), {anna});
    const auto data = Loaded(anna);
    EXPECT_EQ(data->MaxVoiceMailRecLen, 180);
    EXPECT_TRUE(data->SecondCallEnabled);
    EXPECT_FALSE(data->SuppressOwnNumber);
    EXPECT_FALSE(data->RedialImmediately);
    EXPECT_EQ(data->FwdOnBusyNumber.q(), QStringLiteral("voicemail"));
    EXPECT_EQ(data->ClientConfig.ClientItem20, 1);
    EXPECT_EQ(data->DefaultFwdNum.q(), QString()) << "a switched-off forwarding leaves the number alone";
    // Now the same two options hold a stored 0 in place of null. A null length reads as 180 and a
    // null second call as on, while a stored 0 must stay 0 and off; a reader that takes 0 for "not
    // set" would fail here.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "MaxVoiceMailRecLen" = 0, "SecondCallEnabled" = 0 WHERE "UserID" = ? RETURNING 1)"),
                 {anna});
    const auto again = Loaded(anna);
    EXPECT_EQ(again->MaxVoiceMailRecLen, 0);
    EXPECT_FALSE(again->SecondCallEnabled);
}

// Loads the same object twice with changes on both sides in between. The first load gives 201 and
// 202; then 299 is added in the model and 202 is deleted in the store. The second load must drop
// 202, keep a single 201 and leave 299, which has no row yet and would otherwise be lost.
TEST_P(UserDataTest, ASecondLoadLeavesNoDuplicates)
{
    AddNumber(QStringLiteral("201"), anna);
    const int gone = AddNumber(QStringLiteral("202"), anna);
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Type", "Address") VALUES (?, 1, 'a@example.com') RETURNING 1)"),
                 {anna});
    auto data = Loaded(anna);
    data->SetInternalNumber(NewNumber(QStringLiteral("299")));
    store.Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers" WHERE "InternalNumberID" = ? RETURNING 1)"), {gone});
    // Load on an object that is already filled. With appending instead of replacing, the single
    // fax forwarding would be counted twice below.
    ASSERT_EQ(data->Load(), 0);
    QStringList numbers;
    for (const _InternalNumberDef& n : data->InternalNumbers)
        numbers << n.Number.q();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("201"), QStringLiteral("299")})) << "the unsaved new number stays";
    EXPECT_EQ(data->FaxForwardings.size(), 1u);
    EXPECT_EQ(data->OwnNumbers.size(), 2) << "own numbers are read anew, not appended";
}

// Puts several independent rules of Save into one call, then looks at both the stored row and the
// model, because Save also writes its corrections back into the object. The second save repeats
// the forwarding part with the changed flag set.
TEST_P(UserDataTest, SaveRules)
{
    const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "LocationID" = ?, "FwdOnBusy" = 1, "FwdOnBusyNumber" = '300' WHERE "UserID" = ? RETURNING 1)"),
                 {berlin, anna});
    const int account = Id(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, 'S-1-22-1-1000') RETURNING "UserNTAccountID")"),
                           {anna});
    auto data = Loaded(anna);
    // Same account in lower case. The row's ID is compared afterwards as well as its text:
    // deleting and inserting the account again would give the same meaning but a new ID, and the
    // stored spelling must stay in capitals.
    data->NTAccounts = {QStringLiteral("s-1-22-1-1000")};
    // A location of -1 does not clear the column; the stored location is expected to survive the
    // save.
    data->LocationID = -1;
    // SIP log-on is requested without a SIP user ID. The save goes through but turns log-on off,
    // changes the mode from 1 to 2 and empties the SIP user name. The checks on data further down
    // make sure the model shows what was stored and not what was typed.
    data->SIPLoginAllowed = TRUE;
    data->SIPUserID.Empty();
    data->SIPUserName = L"anna";
    data->SIPAuthMode = 1;
    // Types 0, 0, 3. A type-0 entry is kept only in first place, so "second" is dropped and two
    // rows remain, with type 3 last. The later list 3, 0 loses its type-0 entry for the same
    // reason and leaves one row.
    data->FaxForwardings = {{0, 0, L"first", L""}, {0, 0, L"second", L""}, {0, 3, L"", L"fax@example.com"}};
    data->FwdOnBusy = 0;  // the forwardings-changed flag is clear: stored forwardings stay
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();

    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "UserNTAccountID" FROM "user_nt_accounts" WHERE "UserID" = ?)"), {anna}), account)
        << "accounts that differ only in case are left alone";
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "NTAccount" FROM "user_nt_accounts" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("S-1-22-1-1000"));
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "LocationID" FROM "users" WHERE "UserID" = ?)"), {anna}), berlin);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "SIPLoginAllowed" FROM "users" WHERE "UserID" = ?)"), {anna}), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "SIPAuthMode" FROM "users" WHERE "UserID" = ?)"), {anna}), 2);
    EXPECT_FALSE(data->SIPLoginAllowed);
    EXPECT_EQ(data->SIPAuthMode, 2);
    EXPECT_TRUE(data->SIPUserName.IsEmpty());
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "fax_forwardings" WHERE "UserID" = ?)"), {anna}), 2) << "0, 0, 3";
    // Descending order puts the row with the highest position first, and Scalar takes that one:
    // the last entry of the list must be the type-3 one.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "Type" FROM "fax_forwardings" WHERE "UserID" = ? ORDER BY "Position" DESC)"), {anna}), 3);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "FwdOnBusy" FROM "users" WHERE "UserID" = ?)"), {anna}), 1);

    data->FaxForwardings = {{0, 3, L"", L"fax@example.com"}, {0, 0, L"late", L""}};
    // This flag decides whether Save looks at the call forwardings. FwdOnBusy has been 0 in the
    // model since the first save, yet the column stayed 1; with the flag set the same 0 is now
    // written. Save clears the flag, so code that edits a forwarding has to set it anew.
    data->ForwardingsChanged = TRUE;
    ASSERT_EQ(data->Save(), S_OK);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "fax_forwardings" WHERE "UserID" = ?)"), {anna}), 1) << "3, 0";
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "FwdOnBusy" FROM "users" WHERE "UserID" = ?)"), {anna}), 0);
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "FwdOnBusyNumber" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("300")) << "a forwarding switched off in a save keeps its number";
    EXPECT_FALSE(data->ForwardingsChanged);
}

// A stored fax forwarding list that a save would keep otherwise (a type-0 entry after the first)
// is compared in the terms a save keeps: a save that did not edit it leaves it as it is.
TEST_P(UserDataTest, AStoredFaxForwardingListASaveWouldWriteOtherwiseStaysUnedited)
{
    // Types 3, 0 in the store, a list that Save would shorten to one row if it were typed.
    // Comparing the raw stored rows with the shortened list would look like an edit and delete the
    // second row, although the user only changed the comment.
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Position", "Type", "Data", "Address")
        VALUES (?, 0, 3, NULL, 'fax@example.com'), (?, 1, 0, 'late', NULL) RETURNING 1)"), {anna, anna});
    auto data = Loaded(anna);
    // Created after the load and before the edit is saved, because Changed() reports the columns
    // that differ from the state the watch started with. A change in fax_forwardings would show up
    // in the list next to users.Comment.
    SaveWatch watch(store, {{QStringLiteral("fax_forwardings"), QStringLiteral(R"(SELECT * FROM "fax_forwardings" WHERE "UserID" = ?)")},
                            {QStringLiteral("users"), QStringLiteral(R"(SELECT * FROM "users" WHERE "UserID" = ?)")}},
                    {anna});
    data->Comment = L"edited";
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(watch.Changed(), QStringList{QStringLiteral("users.Comment")});
}

// Covers the combinations of number state in one save: stored and changed, new with a public
// number, and new but already removed. A number of another user is present to show that the load
// and the save keep to the user at hand.
TEST_P(UserDataTest, NumbersAreBuiltByState)
{
    AddNumber(QStringLiteral("100"), anna);
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd') RETURNING "UserID")"));
    AddNumber(QStringLiteral("150"), bernd);
    auto data = Loaded(anna);
    ASSERT_EQ(data->InternalNumbers.size(), 1u);
    _InternalNumberDef added = NewNumber(QStringLiteral("101"));
    // The internal number has no ID when the public one is attached to it. Save must insert 101
    // first and give its new ID to 030101; the join further down finds the public number only if
    // that link was made.
    added.PublicNumbers.push_back({L"030101", 0, 0, 0, NUMBER_STATE_NEW});
    data->SetInternalNumber(added);
    _InternalNumberDef dropped = NewNumber(QStringLiteral("199"));
    dropped.State |= NUMBER_STATE_REMOVED;                                      // new and removed: nothing
    data->SetInternalNumber(dropped);
    data->InternalNumbers[0].Hide = 1;
    // Setting Hide alone does not mark the number as edited; the state flag goes with it, as
    // number handling is driven by State.
    data->InternalNumbers[0].State |= NUMBER_STATE_CHANGED;
    // Switched on after the load, so the number trace compared below comes from the save.
    CUserData::SetNumberTraceEnabled(true);
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();

    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "Hide" FROM "internal_numbers" WHERE "Number" = '100')")), 1);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "UserID" FROM "internal_numbers" WHERE "Number" = '101')")), anna);
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT p."Number" FROM "public_numbers" p JOIN "internal_numbers" i
        ON i."InternalNumberID" = p."InternalNumberID" WHERE i."Number" = '101')")).toString(), QStringLiteral("030101"));
    // Number 150 belongs to the other user and must still be there, 199 was new and removed at
    // once and must never have been stored. Together that makes one row.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" IN ('150', '199'))")), 1);

    // The trace lines come in their order; the number list follows them.
    const QStringList expected = {QStringLiteral("SetUserData"), QStringLiteral("InternalNumbers Numbers done"),
                                  QStringLiteral("Verbose InternalNumbers"),
                                  QStringLiteral("VerboseInternalNumberList")};
    // Matches a subsequence: the index moves on when a line contains the next expected text, and
    // other lines in between are ignored. A line can advance it by one at most, so reaching 4
    // means that all four texts came in this order.
    int at = 0;
    for (const QString& line : traces)
        if (at < expected.size() && line.contains(expected[at]))
            ++at;
    EXPECT_EQ(at, expected.size()) << traces.join(u'\n').toStdString();
    EXPECT_TRUE(traces.join(u'\n').contains(QStringLiteral("Internal: 101: Fax: 0 State: ")));

    // Removing the stored number deletes it with its public numbers.
    for (_InternalNumberDef& n : data->InternalNumbers)
        if (n.Number.q() == QStringLiteral("101"))
            n.State = NUMBER_STATE_REMOVED;
    ASSERT_EQ(data->Save(), S_OK);
    // 030101 was the one public number in the store, so an empty table shows that it went with its
    // internal number.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers")")), 0);
}

// A number free when typed and taken by another console before the save: the whole save is refused,
// naming the number and its owner; nothing is stored (the number it replaces stays), the input stays,
// and once the administrator types another number the same sheet saves.
TEST_P(UserDataTest, ANumberTakenSinceItWasTypedRefusesTheWholeSave)
{
    // The number about to be replaced. The save below would both delete it and insert 3901; since
    // the insert is refused, the delete must not take effect either.
    AddNumber(QStringLiteral("3900"), anna);
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd') RETURNING "UserID")"));
    auto data = Loaded(anna);
    ASSERT_EQ(data->InternalNumbers.size(), 1u);
    data->InternalNumbers[0].State |= NUMBER_STATE_REMOVED;
    data->SetInternalNumber(NewNumber(QStringLiteral("3901")));
    data->Comment = L"renumbered";
    // Inserted behind the back of the loaded user, so the clash exists in the store but not in
    // what this console read. Only a check made while saving can find it.
    AddNumber(QStringLiteral("3901"), bernd);   // another console, after the number was typed

    EXPECT_EQ(data->Save(), E_FAIL);
    const QString refusal = access.GetLastErrorText().q();
    EXPECT_TRUE(refusal.contains(QLatin1String("3901")) && refusal.contains(QLatin1String("\"Bernd\""))) << refusal.toStdString();
    // Three traces of a partly written save are ruled out here: 3900 is still this user's number,
    // 3901 has its one row with the other owner, and the comment is still null.
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Number" FROM "internal_numbers" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("3900"));
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '3901')")), 1);
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {anna}).isNull());
    const auto typed = std::find_if(data->InternalNumbers.begin(), data->InternalNumbers.end(),
                                    [](const _InternalNumberDef& n) { return n.Number.q() == QStringLiteral("3901"); });
    ASSERT_NE(typed, data->InternalNumbers.end());
    // The state must remain NEW after the refusal. Had the failed save marked the number as
    // stored, the next save would have no reason to insert it.
    EXPECT_EQ(typed->State, NUMBER_STATE_NEW) << "the input stays as typed";

    // Edits the entry in place through the iterator, before the next Save can change the vector.
    // The pending removal of 3900 is still in the model too, so this one save completes the
    // replacement.
    typed->Number = L"3902";
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Number" FROM "internal_numbers" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("3902"));
}

// Two halves: a record that cannot be parsed survives a save of the user byte for byte, and a user
// without a record gets one only once the configuration is edited.
TEST_P(UserDataTest, UnreadableClientConfigurationIsKeptAndShown)
{
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // Four escaped bytes and the seven letters make 11; the last escape ends before the g, as that
    // is no hex digit.
    const QByteArray damaged("\x08\x00\x00\x00garbage", 11);
    store.Scalar(QStringLiteral(R"(INSERT INTO "user_client_config" ("UserID", "Data") VALUES (?, ?) RETURNING 1)"), {anna, damaged});
    auto data = Loaded(anna);
    EXPECT_FALSE(data->ClientConfigPresent);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("kept as stored")));
    // An unrelated edit gives the save something to write. The configuration in the model is not
    // what is stored at this point, so writing it back would destroy the record the user was told
    // is kept.
    data->Comment = L"changed";
    ASSERT_EQ(data->Save(), S_OK);
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {anna}).toByteArray(), damaged);

    // A readable record round-trips; an unchanged save writes the same bytes.
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd') RETURNING "UserID")"));
    auto fresh = Loaded(bernd);
    ASSERT_EQ(fresh->Save(), S_OK);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "user_client_config" WHERE "UserID" = ?)"), {bernd}), 0)
        << "a user without a stored record gets none while nobody edits it";
    // One changed item is enough for a record to be created. The untouched save before it stored
    // nothing, which shows that the decision rests on an edit and not on the record being absent.
    fresh->ClientConfig.ClientItem65 = 0;
    ASSERT_EQ(fresh->Save(), S_OK) << "an edit of the configuration makes the record";
    const QByteArray written = Value(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {bernd}).toByteArray();
    ASSERT_FALSE(written.isEmpty());
    auto reread = Loaded(bernd);
    EXPECT_TRUE(reread->ClientConfigPresent);
    EXPECT_EQ(reread->ClientConfig.ToBlob().size(), written.size());
}

// The object is set up by hand because the return code of Load itself is under test. The ID
// belongs to no user; after the failed load the model holds no read user, and Save must refuse
// instead of storing its initial values.
TEST_P(UserDataTest, FailedLoadRefusesSave)
{
    CUserData data;
    data.AccessServer = &access;
    data.UserID = anna + 100;
    EXPECT_NE(data.Load(), 0);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    EXPECT_EQ(data.Save(), E_FAIL);
}

TEST_P(UserDataTest, FaxClientSettingsRoundTrip)
{
    auto data = Loaded(anna);
    EXPECT_EQ(data->FaxClientSettings, nullptr);
    // The pointer is null while the user has no settings row, so a record has to be created before
    // it can be filled. Starting from the defaults gives the fields not set here known values,
    // such as the 30000 for RefreshTime expected after reading back.
    data->FaxClientSettings = std::make_unique<FaxClientSettingsRecord>(CAccessCDS::DefaultFaxClientSettings());
    FaxClientSettingsRecord& r = *data->FaxClientSettings;
    r.StationID = L"";
    r.Name = L"Anna Berger";
    r.Fax = L"0301234";
    r.LetterHeadFirst = L"";
    r.TextFontFace = L"Sans";
    r.ArchiveInterval = 12;
    r.TextFontItalic = TRUE;
    r.FailedNotificationPrinterGateway = L"gw1";
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    // The test sets no company. Company and LetterHeadFirst are both empty texts in the model but
    // are stored differently, one as null and the other as an empty string, so code reading these
    // columns must cope with both.
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "Company" FROM "fax_client_settings" WHERE "UserID" = ?)"), {anna}).isNull())
        << "an empty sender text is stored as null";
    EXPECT_FALSE(Value(QStringLiteral(R"(SELECT "LetterHeadFirst" FROM "fax_client_settings" WHERE "UserID" = ?)"), {anna}).isNull())
        << "other texts are stored as they are";
    const auto again = Loaded(anna);
    ASSERT_NE(again->FaxClientSettings, nullptr);
    const FaxClientSettingsRecord& b = *again->FaxClientSettings;
    EXPECT_EQ(b.Name.q(), QStringLiteral("Anna Berger"));
    EXPECT_EQ(b.Fax.q(), QStringLiteral("0301234"));
    EXPECT_EQ(b.TextFontFace.q(), QStringLiteral("Sans"));
    EXPECT_EQ(b.ArchiveInterval, 12);
    EXPECT_EQ(b.TextFontItalic, TRUE);
    EXPECT_EQ(b.RefreshTime, 30000);
    EXPECT_EQ(b.FailedNotificationPrinterGateway.q(), QStringLiteral("gw1"));
    EXPECT_EQ(b.SucceedConfirmationToEmailAttachmentFormat, 1);
    EXPECT_EQ(std::memcmp(&b.RefreshTime, &r.RefreshTime, sizeof(int)), 0);
    // Writing the defaults over an existing row replaces what was there: the font just saved as
    // Sans becomes Arial again.
    EXPECT_TRUE(access.WriteDefaultFaxClientSettings(anna));
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "TextFontFace" FROM "fax_client_settings" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("Arial"));
}

// Combines two valid edits, a comment and a new number, with a SIP ID that the store rejects.
// Whatever order Save writes them in, neither valid edit may remain after the rejection.
TEST_P(UserDataTest, ASaveIsOneTransaction)
{
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name", "SIPUserID") VALUES ('Bernd', 'bernd') RETURNING "UserID")"));
    auto data = Loaded(anna);
    data->Comment = L"must not stay";
    data->SetInternalNumber(NewNumber(QStringLiteral("401")));
    data->SIPLoginAllowed = TRUE;
    // The stored ID is 'bernd'. The two differ in case only, so the refusal shows that SIP IDs are
    // compared without regard to case, unlike the short names further down.
    data->SIPUserID = L"BERND";  // another user's SIP ID in other letters: the store refuses
    EXPECT_EQ(data->Save(), E_FAIL);
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {anna}).isNull());
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers")")), 0);
    EXPECT_GT(bernd, 0);
}

// Follows three secrets through typing, saving, reading back, keeping and removal. The model tells
// whether one is stored through IsSet and takes input through NewValue; a stored value is not
// handed back. The trace is on from before the load, so that both reading and saving are covered
// by the search at the end.
TEST_P(UserDataTest, SecretsAreWriteOnlyAndNeverInClear)
{
    const QString pin = QStringLiteral("918273");
    const QString sipPassword = QStringLiteral("Sip-Secret-4711");
    const QString logOnPassword = QStringLiteral("LogOn-Secret-0815");
    CUserData::SetNumberTraceEnabled(true);
    auto data = Loaded(anna);
    EXPECT_FALSE(data->LanPhonePin.IsSet);
    data->LanPhonePin.NewValue = CString(pin);
    data->SIPLoginAllowed = TRUE;
    // Needed for SIP log-on to stay on: without a user ID the save would turn it off, as SaveRules
    // shows.
    data->SIPUserID = L"anna";
    data->SIPAuthMode = 1;
    data->SIPPassword.NewValue = CString(sipPassword);
    data->QuadrelLoginAllowed = TRUE;
    data->QuadrelPassword.NewValue = CString(logOnPassword);
    ASSERT_EQ(data->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(data->LanPhonePin.NewValue.IsEmpty()) << "the typed value is not kept";

    const auto reread = Loaded(anna);
    EXPECT_TRUE(reread->LanPhonePin.IsSet);
    EXPECT_TRUE(reread->SIPPassword.IsSet);
    EXPECT_TRUE(reread->QuadrelPassword.IsSet);
    EXPECT_TRUE(reread->LanPhonePin.NewValue.IsEmpty());
    // The column holds a salted hash, so its text cannot be compared with the password;
    // VerifyPassword is the way to check it.
    const QString hash = Value(QStringLiteral(R"(SELECT "QuadrelPassword" FROM "users" WHERE "UserID" = ?)"), {anna}).toString();
    EXPECT_TRUE(CMSecretBox::VerifyPassword(hash, logOnPassword)) << "the telephone server verifies the salted hash";
    EXPECT_FALSE(access.IsPinUnused(pin.toStdWString().c_str()));
    EXPECT_TRUE(access.IsPinUnused(L"111111"));

    // An empty new value keeps the stored secret; removal is explicit.
    reread->Comment = L"again";
    // All three NewValue fields are empty in this object. If an empty value meant "clear", saving
    // a comment would wipe every secret of the user.
    ASSERT_EQ(reread->Save(), S_OK);
    EXPECT_FALSE(Value(QStringLiteral(R"(SELECT "SIPPassword" FROM "users" WHERE "UserID" = ?)"), {anna}).isNull());

    // A second PIN equal to a stored one is refused by the store.
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd') RETURNING "UserID")"));
    auto other = Loaded(bernd);
    // Same PIN as the first user's. PINs must be unique among users, and the refused save must
    // leave this user without one.
    other->LanPhonePin.NewValue = CString(pin);
    EXPECT_EQ(other->Save(), E_FAIL);
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "UserID" = ?)"), {bernd}).isNull());

    // Removal has its own flag because an empty NewValue already means "keep". After the save
    // IsSet must follow in the same object, without a reload.
    reread->LanPhonePin.Remove = TRUE;
    ASSERT_EQ(reread->Save(), S_OK);
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "PINHash" FROM "users" WHERE "UserID" = ?)"), {anna}).isNull());
    EXPECT_FALSE(reread->LanPhonePin.IsSet);

    // Nothing on disk or in the trace holds a secret in clear.
    QByteArray files;
    // Starts one level above the registry directory and includes hidden files and subdirectories,
    // so what the test environment keeps beside the registry is searched too. Files that cannot be
    // opened are passed over.
    QDirIterator it(qEnvironmentVariable("QUADREL_REGISTRY_DIR") + QStringLiteral("/.."), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files += f.readAll();
    }
    for (const QString& secret : {pin, sipPassword, logOnPassword}) {
        EXPECT_FALSE(files.contains(secret.toUtf8())) << secret.toStdString();
        // The same text as 16-bit units, since a file may hold a string in that form and the UTF-8
        // search would miss it. QString::size counts such units, hence twice the size in bytes.
        EXPECT_FALSE(files.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)))
            << secret.toStdString();
        EXPECT_FALSE(traces.join(u'\n').contains(secret)) << secret.toStdString();
    }
}

TEST_P(UserDataTest, OpeningAndSavingCostsAFewStatementsPerArea)
{
    // Returns the statements used by the load and by the save. The edit is the same for both
    // users, one comment and two new accounts, so a difference comes from the amount of data they
    // hold. Checks inside use EXPECT, as ASSERT cannot be used in a function that returns a value.
    const auto cost = [&](int userId) {
        const quint64 before = access.Statements();
        auto data = Loaded(userId);
        const quint64 read = access.Statements() - before;
        data->Comment = L"changed";
        for (const QString& account : {QStringLiteral("S-1-22-1-7"), QStringLiteral("S-1-22-1-8")})
            data->NTAccounts << account;
        const quint64 beforeSave = access.Statements();
        EXPECT_EQ(data->Save(), S_OK);
        return std::pair{read, access.Statements() - beforeSave};
    };
    const int small = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Small') RETURNING "UserID")"));
    AddNumber(QStringLiteral("500"), small);
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Type", "Address") VALUES (?, 1, 'a') RETURNING 1)"), {small});
    // Gives the big user the numbers 60 to 69, each with one public number from 03060 to 03069.
    // One query per number would add at least ten statements compared with the small user.
    for (int i = 0; i < 10; ++i) {
        const int n = AddNumber(QStringLiteral("6%1").arg(i), anna);
        store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES (?, ?) RETURNING 1)"),
                     {QStringLiteral("0306%1").arg(i), n});
    }
    for (int i = 0; i < 4; ++i)
        store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Type", "Address", "Position") VALUES (?, 1, ?, ?) RETURNING 1)"),
                     {anna, QStringLiteral("f%1").arg(i), i});
    store.Scalar(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, 'S-1-22-1-9') RETURNING 1)"), {anna});
    const auto [smallRead, smallSave] = cost(small);
    const auto [bigRead, bigSave] = cost(anna);
    // Equality, not a limit: one number against ten and one forwarding against four must cost the
    // same to read. The save may differ by two statements, and the fixed bound of 25 catches a
    // load that became expensive for both users alike.
    EXPECT_EQ(bigRead, smallRead) << "reading does not grow with the items";
    EXPECT_LE(bigSave, smallSave + 2) << "saving writes the changed accounts, not every item";
    EXPECT_LT(bigRead, 25u);
}

// Checks prefix lists against the stored numbers 100 and 900. A list is split at semicolons,
// blanks around an entry do not count and empty entries are skipped, so " ;; ; " is a list without
// prefixes and is accepted.
TEST_P(UserDataTest, PublicAccessPrefixes)
{
    for (const char* number : {"100", "900"})
        AddNumber(QString::fromLatin1(number), anna);
    // A refusal names the first clashing prefix and the number it begins like.
    struct Case {
        const wchar_t* prefixes;
        BOOL accepted;
        const wchar_t* prefix;
        const wchar_t* number;
    } cases[] = {
        {L"0; 9", FALSE, L"9", L"900"},
        {L"0", TRUE, L"", L""},
        {L" ;; ; ", TRUE, L"", L""},
        {L"  9 ", FALSE, L"9", L"900"},
        {L" 8;0 ", TRUE, L"", L""},
        {L"1;95", FALSE, L"1", L"100"},
    };
    // For "0; 9" the 0 begins neither number and is passed, then 9 begins 900 and is reported with
    // it. For "1;95" the 1 already begins 100. When the list is accepted, both output texts must
    // be empty.
    for (const Case& c : cases) {
        CString prefix, number;
        EXPECT_EQ(access.CheckPublicAccessPrefixes(CString(c.prefixes), &prefix, &number), c.accepted)
            << QString::fromWCharArray(c.prefixes).toStdString();
        EXPECT_EQ(prefix, CString(c.prefix)) << QString::fromWCharArray(c.prefixes).toStdString();
        EXPECT_EQ(number, CString(c.number)) << QString::fromWCharArray(c.prefixes).toStdString();
    }
    // One entry is put in beforehand: one plus the two stored numbers gives 3. The lists of
    // printers and number ranges in the next test are replaced instead, so a caller reusing a
    // vector here has to clear it first.
    std::vector<_InternalNumberDef> numbers(1);
    ASSERT_TRUE(access.GetInternalNumbers(&numbers));
    EXPECT_EQ(numbers.size(), 3u) << "appended after what the list held";

    // Has to come last, as the checks above need the table. "0" was accepted a moment ago; with
    // the table gone the same call must return FALSE and set an error code, which lets a caller
    // tell a failed check from a clash.
    store.DropTable(QStringLiteral("internal_numbers"));
    EXPECT_FALSE(access.CheckPublicAccessPrefixes(CString(L"0"))) << "a check that could not run is no pass";
    EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_STORE);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
}

TEST_P(UserDataTest, FaxPrintersAndNumberRanges)
{
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_printers" ("Name", "Gateway") VALUES ('Office', 'gw1'), ('Reception', 'gw2') RETURNING 1)"));
    // Filled with two entries on purpose: if the call appended, the size would be 4 and not 2.
    std::vector<ValueListRecord> printers(2);
    ASSERT_TRUE(access.GetFaxPrinters(&printers));
    ASSERT_EQ(printers.size(), 2u) << "the list is replaced";
    EXPECT_EQ(printers[0].Text.q(), QStringLiteral("Office"));
    EXPECT_EQ(printers[1].Description.q(), QStringLiteral("gw2"));
    EXPECT_EQ(access.GetLastErrorCode(), 0);

    // The trunks' ranges, SIP addresses only when asked for.
    store.Scalar(QStringLiteral(R"(INSERT INTO "port_bundles" ("PortBundleID", "Name") VALUES (1, 'ISDN') RETURNING 1)"));
    // Inserted from the top down, bundle, port, then ranges, because each row refers to the ID of
    // the one before.
    store.Scalar(QStringLiteral(R"(INSERT INTO "ports" ("PortID", "PortBundleID", "Name") VALUES (1, 1, 'S0 1') RETURNING 1)"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "HeadNumber", "Realm")
        VALUES (1, 0, '49', '301234', NULL), (1, 1, NULL, 'alice', '@example.net') RETURNING 1)"));
    std::vector<NumberRangeRecord> ranges(1);
    std::vector<CString> names;
    INumberRangeSource& source = access;
    // With FALSE the range of type 1, the one with a realm, is left out, so one of the two rows
    // comes back. The names list receives the port's name. The next call asks for both rows and
    // passes null for the names, which are optional.
    ASSERT_TRUE(source.GetNumberRanges(ranges, &names, FALSE));
    ASSERT_EQ(ranges.size(), 1u) << "the list is replaced";
    EXPECT_EQ(ranges[0].HeadNumber.q(), QStringLiteral("301234"));
    EXPECT_EQ(names, std::vector<CString>{CString(L"S0 1")});
    ASSERT_TRUE(source.GetNumberRanges(ranges, nullptr, TRUE));
    EXPECT_EQ(ranges.size(), 2u);
}

TEST_P(UserDataTest, SmallUserOperations)
{
    const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    // The forwardings go with the user's save, as the console writes them: only what changed, and
    // one switched off keeps its number.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "FwdOnBusy" = 1, "FwdOnBusyNumber" = '300', "FwdOnNoAnswer" = 0,
        "FwdOnNoAnswerNumber" = '400' WHERE "UserID" = ? RETURNING 1)"), {anna});
    // The no-answer forwarding is off in the store but has the number '400'. As a load leaves the
    // number of a switched-off forwarding out of the model, saving the model's fields as they are
    // would overwrite '400' with an empty text.
    auto forwardings = Loaded(anna);
    forwardings->DefaultFwd = 1;
    forwardings->DefaultFwdNum = L"voicemail";
    forwardings->FwdOnBusy = 0;
    forwardings->ForwardingsChanged = TRUE;
    SaveWatch watch(store, {{QStringLiteral("users"), QStringLiteral(R"(SELECT * FROM "users" WHERE "UserID" = ?)")}}, {anna});
    ASSERT_EQ(forwardings->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    // Exactly three columns: the two of the new default forwarding and the busy switch. The busy
    // number is missing from the list because switching off does not touch it.
    EXPECT_EQ(watch.Changed(), (QStringList{QStringLiteral("users.DefaultFwd"), QStringLiteral("users.DefaultFwdNum"),
                                            QStringLiteral("users.FwdOnBusy")}));
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "FwdOnBusyNumber" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("300"));
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "FwdOnNoAnswerNumber" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("400"));

    // A location ID of 0 is refused, whereas the ID of an existing location is stored at once,
    // without a save of the whole user.
    EXPECT_FALSE(access.SetUserLocation(anna, 0));
    EXPECT_TRUE(access.SetUserLocation(anna, berlin));
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "LocationID" FROM "users" WHERE "UserID" = ?)"), {anna}), berlin);

    const int number = AddNumber(QStringLiteral("201"), anna);
    store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('030201', ?), ('030202', ?) RETURNING 1)"),
                 {number, number});
    // As the lists show them: one number after another, whatever a number holds.
    CString publics;
    EXPECT_EQ(access.GetUserPublicNumbers(&publics, anna)->q(), QStringLiteral("030201, 030202"));
    // Many users at once give what each one's read gives; a user without numbers has an empty
    // text and an unknown ID is left out.
    const int bare = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bare') RETURNING "UserID")"));
    std::map<int, CString> many;
    ASSERT_TRUE(access.GetUsersPublicNumbers(&many, {anna, bare, bare + 1000}));
    // The size is checked before the lookups, because operator[] on a map inserts a missing key.
    // After many[bare] an entry would exist whether or not the call had supplied it.
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many[anna].q(), QStringLiteral("030201, 030202"));
    EXPECT_TRUE(many[bare].IsEmpty());
    // An empty list of IDs succeeds and still clears the map, which held two entries before.
    EXPECT_TRUE(access.GetUsersPublicNumbers(&many, {}));
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(access.GetUserInternalNumberCount(anna), 1);
    // An unknown user gives -1, so that a caller can tell it from a user who has no numbers.
    EXPECT_EQ(access.GetUserInternalNumberCount(anna + 100), -1);
    // Starts at -1 so that the expected 0 can only come from the call having set it. The return
    // value reports that the query worked; the answer itself is in the variable.
    int loggedIn = -1;
    EXPECT_TRUE(access.IsUserLoggedIn(anna, &loggedIn));
    EXPECT_EQ(loggedIn, 0);
    store.Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType", "LoginTime") VALUES ('{7}', ?, 1, 1) RETURNING 1)"),
                 {anna});
    EXPECT_TRUE(access.IsUserLoggedIn(anna, &loggedIn));
    EXPECT_EQ(loggedIn, 1);

    CString accounts;
    // Uses the account running the test, since its SID can be resolved to a name on the machine at
    // hand. The part before the backslash depends on that machine, so the check covers the ending
    // only.
    store.Scalar(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, ?) RETURNING 1)"),
                 {anna, CMSession::CurrentAccountSid()});
    const QString names = access.GetUserNTAccountsText(&accounts, anna)->q();
    EXPECT_TRUE(names.endsWith(u'\\' + CMSession::CurrentAccountName())) << names.toStdString();
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ShortName" = 'ann' WHERE "UserID" = ? RETURNING 1)"), {anna});
    const CString taken(L"ann"), other(L"Ann");
    EXPECT_FALSE(access.IsShortNameUnique(&taken));
    EXPECT_TRUE(access.IsShortNameUnique(&other)) << "short names compare exactly";
}

// Plays two administrators with the same user open. Both load before either saves, so each works
// from the same read state; what counts is how a save compares that state with the row as it is by
// then.
TEST_P(UserDataTest, TwoConsolesSavingOneUserMergeOnlyWhatTheOtherDidNotChange)
{
    UserDataProbe other;
    CString account;
    ASSERT_EQ(other.Connect(CString(kDataServer), account), 0);
    auto mine = Loaded(anna);
    auto theirs = std::make_unique<CUserData>();
    theirs->AccessServer = &other;
    theirs->UserID = anna;
    ASSERT_EQ(theirs->Load(), 0);
    // The column name is put into the text because SQL placeholders stand for values and not for
    // identifiers.
    const auto stored = [&](const char* column) {
        return Value(QStringLiteral(R"(SELECT "%1" FROM "users" WHERE "UserID" = ?)").arg(QLatin1String(column)), {anna}).toString();
    };

    // Each changes a field of its own: both changes stay.
    theirs->Comment = L"set by the other console";
    ASSERT_EQ(theirs->Save(), S_OK) << other.GetLastErrorText().q().toStdString();
    // This object still has the comment it read before the other console saved. Writing the whole
    // row would put the old comment back, so the checks that follow prove that unedited columns
    // are left out.
    mine->Name = L"Anna Maria";
    ASSERT_EQ(mine->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("Comment"), QStringLiteral("set by the other console"));
    EXPECT_EQ(stored("Name"), QStringLiteral("Anna Maria"));

    // Both change the same field: the later save is refused, naming it, and writes nothing.
    theirs->Name = L"Anna B";
    // A second edit that clashes with nothing. It must not be stored either: a refusal covers the
    // whole save, not just the disputed field.
    theirs->Locked = TRUE;
    EXPECT_EQ(theirs->Save(), E_FAIL);
    const QString refusal = other.GetLastErrorText().q();
    // The other console read "Anna" and typed "Anna B", while the row now says "Anna Maria". The
    // message names the user as currently stored.
    EXPECT_TRUE(refusal.contains(QLatin1String("The field Name of User: Anna Maria was changed by"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QLatin1String("reopen to see it"))) << refusal.toStdString();
    EXPECT_EQ(stored("Name"), QStringLiteral("Anna Maria"));
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "Locked" FROM "users" WHERE "UserID" = ?)"), {anna}), 0);
    EXPECT_EQ(theirs->Name, CString(L"Anna B")) << "the input stays";

    // Read anew, the same input goes in.
    auto reopened = std::make_unique<CUserData>();
    // A new object takes the current row as its starting state, so the name it replaces is the
    // stored one and the clash is gone.
    reopened->AccessServer = &other;
    reopened->UserID = anna;
    ASSERT_EQ(reopened->Load(), 0);
    reopened->Name = L"Anna B";
    ASSERT_EQ(reopened->Save(), S_OK) << other.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("Name"), QStringLiteral("Anna B"));
}

// A copy of a read user (what a modal sheet edits) saves as the record it was made from: untouched,
// it writes nothing; handed back after an edit, the record saves that edit only.
TEST_P(UserDataTest, ACopyOfAReadUserSavesAsTheUserItWasMadeFrom)
{
    const int number = AddNumber(QStringLiteral("120"), anna);
    ASSERT_GT(number, 0);
    auto user = Loaded(anna);
    ASSERT_TRUE(user);
    // The name keys are part of the client configuration. Saving them first means the record
    // exists before the log is counted and that NameKeys[0] is there for the address check.
    user->SetNameKeyCount(2);
    ASSERT_EQ(user->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    // Counts the change log rows, a stricter test than comparing values: a save that rewrote a
    // column with the same content could still leave a log entry.
    const auto logged = [&] { return Id(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")); };
    const int before = logged();

    std::unique_ptr<CUserData> copy = user->Copy();
    EXPECT_EQ(copy->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(logged(), before) << "an untouched copy writes nothing";

    copy = user->Copy();
    // Remembers the address before Assign. Code that holds a pointer to a key setting must find it
    // valid afterwards, so Assign has to fill the existing object and not put a new one in its
    // place.
    CNameKeySetting* kept = user->NameKeys[0].get();
    copy->Comment = L"from the copy";
    user->Assign(*copy);
    EXPECT_EQ(user->NameKeys[0].get(), kept) << "a settings object keeps its address";
    ASSERT_EQ(user->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("from the copy"));
    EXPECT_EQ(logged(), before + 1) << "the comment only";
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" = ?)"), {anna}), 1);
}

// The user's child rows and lists are saved from what this console read, as the user row is: a
// save that did not touch one keeps what another console put there meanwhile, and one that
// changed it too is refused, naming it.
TEST_P(UserDataTest, TwoConsolesKeepTheChildRowsAndListsTheOtherChanged)
{
    // Runs one scenario over a table of areas: the other console saves a change, this one saves
    // something unrelated, then tries the same area and is refused, and finally succeeds after
    // reading anew. A new kind of child data can be covered by adding a row to the table.
    UserDataProbe other;
    CString account;
    ASSERT_EQ(other.Connect(CString(kDataServer), account), 0);
    // Owner of 301 and 302, the numbers that the two consoles enter as intrusion numbers. They
    // must exist, since the stored rows refer to them by ID.
    const int bernd = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Bernd') RETURNING "UserID")"));
    AddNumber(QStringLiteral("301"), bernd);
    AddNumber(QStringLiteral("302"), bernd);
    const auto digest = [&](const char* sql, int user) { return Value(QString::fromLatin1(sql), {user}); };
    // Both consoles replace the list by a single entry of their own, so they meet on entry 1 and
    // the refusal can name exactly that.
    const auto changeConfig = [](CUserData& d, bool mine) { d.ClientItem52List = {mine ? QStringLiteral("mine") : QStringLiteral("theirs")}; };
    const auto storedConfig = [&](int user) { return digest(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)", user); };

    // One row of the table. change gets mine to pick a different value for each console, and
    // stored condenses the area into one value that can be compared before and after a save. An
    // ASSERT failing inside prepare leaves that function only; the loop goes on.
    struct Area {
        const char* what;
        const char* refusal;   // how the refusal names what both changed
        std::function<void(int user)> prepare;
        std::function<void(CUserData&, bool mine)> change;
        std::function<QVariant(int user)> stored;
    };
    const Area areas[] = {
        {"client configuration not stored yet", "The field \"Client list 52, entry 1\" of ", [](int) {}, changeConfig, storedConfig},
        {"client configuration", "The field \"Client list 52, entry 1\" of ", [&](int user) { ASSERT_EQ(Loaded(user)->Save(), S_OK); }, changeConfig,
         storedConfig},
        {"fax client settings", "The field Name of ", [&](int user) { ASSERT_TRUE(access.WriteDefaultFaxClientSettings(user)); },
         [](CUserData& d, bool mine) { d.FaxClientSettings->Name = mine ? L"mine" : L"theirs"; },
         [&](int user) { return digest(R"(SELECT "Name" FROM "fax_client_settings" WHERE "UserID" = ?)", user); }},
        {"fax forwardings", "The field FaxForwardings of User: ",
         [&](int user) {
             store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Position", "Type", "Address")
                 VALUES (?, 0, 3, 'first@example.com') RETURNING 1)"), {user});
         },
         [](CUserData& d, bool mine) { d.FaxForwardings.push_back({0, 3, L"", mine ? L"mine@example.com" : L"theirs@example.com"}); },
         [&](int user) {
             return digest(R"(SELECT COUNT(*) || ' ' || MAX("Address") FROM "fax_forwardings" WHERE "UserID" = ?)", user);
         }},
        {"Windows accounts", "The field NTAccounts of User: ", [](int) {},
         [](CUserData& d, bool mine) { d.NTAccounts << (mine ? QStringLiteral("S-1-22-1-2002") : QStringLiteral("S-1-22-1-2001")); },
         [&](int user) {
             // Goes from "1 S-1-22-1-2001" to "2 S-1-22-1-2002" when this console's account is
             // added to the other's. A count that stayed at 1 would mean that one replaced the
             // other.
             return digest(R"(SELECT COUNT(*) || ' ' || MAX("NTAccount") FROM "user_nt_accounts" WHERE "UserID" = ?)", user);
         }},
        {"intrusion numbers", "The field IntrusionNumbers of User: ", [](int) {},
         [](CUserData& d, bool mine) { d.IntrusionNumbers.push_back({0, 0, 0, mine ? L"302" : L"301"}); },
         [&](int user) {
             return digest(R"(SELECT COUNT(*) || ' ' || MAX(n."Number") FROM "user_intrusion_numbers" i
                 JOIN "internal_numbers" n ON n."InternalNumberID" = i."InternalNumberID" WHERE i."UserID" = ?)", user);
         }},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.what);
        // A user of its own per area, named after it, so that rows and refusals of one area cannot
        // influence the next.
        const int user = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"),
                            {QString::fromLatin1(area.what)});
        // Has to run before both loads: what it stores must be part of the state that each console
        // read.
        area.prepare(user);
        auto mine = Loaded(user);
        auto theirs = LoadedUser(other, user);

        // The other console changes it; this one saves only the description: their change stays.
        area.change(*theirs, false);
        ASSERT_EQ(theirs->Save(), S_OK) << other.GetLastErrorText().q().toStdString();
        const QVariant theirsStored = area.stored(user);
        mine->Comment = L"only the description";
        ASSERT_EQ(mine->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(area.stored(user), theirsStored);
        EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {user}).toString(),
                  QStringLiteral("only the description"));

        // This console changes it too: refused, naming it, with nothing written.
        area.change(*mine, true);
        mine->Comment = L"not with the refused save";
        EXPECT_EQ(mine->Save(), E_FAIL);
        const QString refusal = access.GetLastErrorText().q();
        EXPECT_TRUE(refusal.contains(QLatin1String(area.refusal)) && refusal.contains(QLatin1String(" was changed by ")))
            << refusal.toStdString();
        EXPECT_EQ(area.stored(user), theirsStored);
        EXPECT_EQ(Value(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {user}).toString(),
                  QStringLiteral("only the description"));

        // Read anew, the same change goes in; saved again unchanged, it stays.
        auto reopened = Loaded(user);
        area.change(*reopened, true);
        ASSERT_EQ(reopened->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
        const QVariant mineStored = area.stored(user);
        EXPECT_NE(mineStored, theirsStored);
        // After a save the object must take what it stored as its new starting state. Otherwise
        // this unchanged save would see its own rows as foreign, or add the entry a second time.
        ASSERT_EQ(reopened->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(area.stored(user), mineStored);
    }
}

// The fax client sheet saves only the user's fax client settings, from what it read as well.
TEST_P(UserDataTest, TwoFaxClientSheetsKeepWhatTheOtherChanged)
{
    UserDataProbe other;
    CString account;
    ASSERT_EQ(other.Connect(CString(kDataServer), account), 0);
    // The settings row is created before both loads, since FaxClientSettings is null without one
    // and both consoles edit through that pointer.
    ASSERT_TRUE(access.WriteDefaultFaxClientSettings(anna));
    auto mine = Loaded(anna);
    auto theirs = LoadedUser(other, anna);
    ASSERT_TRUE(mine->FaxClientSettings && theirs->FaxClientSettings);
    const auto stored = [&](const char* column) {
        return Value(QStringLiteral(R"(SELECT "%1" FROM "fax_client_settings" WHERE "UserID" = ?)").arg(QLatin1String(column)), {anna})
            .toString();
    };

    theirs->FaxClientSettings->Name = L"theirs";
    ASSERT_TRUE(other.SetFaxClientLocalSettings(theirs.get())) << other.GetLastErrorText().q().toStdString();
    // The name this object holds is older than the stored one, yet only the company was edited, so
    // the other console's name must remain.
    mine->FaxClientSettings->Company = L"mine";
    ASSERT_TRUE(access.SetFaxClientLocalSettings(mine.get())) << access.GetLastErrorText().q().toStdString();
    EXPECT_EQ(stored("Name"), QStringLiteral("theirs"));
    EXPECT_EQ(stored("Company"), QStringLiteral("mine"));

    // Now the name itself is edited. It is compared with the name read at the start, not with the
    // one stored since, so the earlier successful save of the company does not hide the conflict.
    mine->FaxClientSettings->Name = L"mine";
    EXPECT_FALSE(access.SetFaxClientLocalSettings(mine.get()));
    const QString refusal = access.GetLastErrorText().q();
    EXPECT_TRUE(refusal.contains(QLatin1String("The field Name of ")) && refusal.contains(QLatin1String(" was changed by ")))
        << refusal.toStdString();
    EXPECT_EQ(stored("Name"), QStringLiteral("theirs"));
}

} // namespace

// A save writes only what was edited, decided in the record's terms: on a user whose row holds
// nulls read as defaults and odd stored values, a save without an edit writes nothing and logs
// nothing, and one edit writes that field's column only.
TEST_P(UserDataTest, ASaveWritesOnlyTheEditedFieldOfARowWithNullsAndOddValues)
{
    // Every option and counter null (read as off, on for the second call, 180 for the voicemail
    // length), no client configuration record, and a SIP mode of 9 with SIP log-on off.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "SIPAuthMode" = 9, "SIPLoginAllowed" = 0 WHERE "UserID" = ? RETURNING 1)"), {anna});
    struct Case {
        const char* name;
        std::function<void(CUserData&)> edit;
        QStringList columns;
    };
    // Each edit moves away from what a null reads as: second call from on to off, voicemail length
    // from 180 to 0, own number from off to on. Setting a field to its default would be no edit,
    // and the expected column would not be written.
    const Case cases[] = {
        {"no edit", [](CUserData&) {}, {}},
        {"comment", [](CUserData& u) { u.Comment = L"changed"; }, {QStringLiteral("users.Comment")}},
        {"second call", [](CUserData& u) { u.SecondCallEnabled = FALSE; }, {QStringLiteral("users.SecondCallEnabled")}},
        {"redial list", [](CUserData& u) { u.MaxRedialListLen = 12; }, {QStringLiteral("users.MaxRedialListLen")}},
        {"voicemail length", [](CUserData& u) { u.MaxVoiceMailRecLen = 0; }, {QStringLiteral("users.MaxVoiceMailRecLen")}},
        {"own number", [](CUserData& u) { u.SuppressOwnNumber = TRUE; }, {QStringLiteral("users.SuppressOwnNumber")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, so that one edit does not carry over into the next.
        auto user = Loaded(anna);
        ASSERT_TRUE(user);
        SaveWatch watch(store,
                        {{QStringLiteral("users"), QStringLiteral(R"(SELECT * FROM "users" WHERE "UserID" = ?)")},
                         {QStringLiteral("user_client_config"), QStringLiteral(R"(SELECT * FROM "user_client_config" WHERE "UserID" = ?)")},
                         {QStringLiteral("fax_client_settings"), QStringLiteral(R"(SELECT * FROM "fax_client_settings" WHERE "UserID" = ?)")}},
                        {anna});
        c.edit(*user);
        ASSERT_EQ(user->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(watch.Changed(), c.columns);
        // The log must name the same columns as the comparison of the rows; an entry without a
        // change, or a change without an entry, fails here.
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
        // Saved again unedited, the record goes on from what it stored.
        watch.Start();
        ASSERT_EQ(user->Save(), S_OK);
        EXPECT_EQ(watch.Changed(), QStringList());
        // Puts the edited columns back to null for the next case, which would otherwise start with
        // stored values instead of defaults. A new case has to add its column to this statement.
        store.Scalar(QStringLiteral(R"(UPDATE "users" SET "Comment" = NULL, "SecondCallEnabled" = NULL, "MaxRedialListLen" = NULL,
            "MaxVoiceMailRecLen" = NULL, "SuppressOwnNumber" = NULL WHERE "UserID" = ? RETURNING 1)"), {anna});
    }
    // The mode of 9 outlasts every save in the loop. Bringing it into range while saving would
    // count as a change nobody made, so with log-on off it is left as stored.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "SIPAuthMode" FROM "users" WHERE "UserID" = ?)"), {anna}), 9);
    // Asked with isNull because the option reads as off either way; a 0 written in place of the
    // null would go unnoticed in the model.
    EXPECT_TRUE(Value(QStringLiteral(R"(SELECT "QuadrelLoginAllowed" FROM "users" WHERE "UserID" = ?)"), {anna}).isNull());
}

// Two consoles on one user's client configuration: each writes only the items it changed (a record
// the console itself made included), the other's items stay, the same item changed by both is
// refused by its label, and the change log names the items.
TEST_P(UserDataTest, TheClientConfigurationIsComparedAndMergedItemByItem)
{
    using Key = ClientConfigItemKey;
    UserDataProbe other;
    CString account;
    ASSERT_EQ(other.Connect(CString(kDataServer), account), 0);
    const int user = Id(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Clara') RETURNING "UserID")"));
    // Splits the stored record into its items, so that two states can be compared by item. The raw
    // bytes would only tell that something differs.
    const auto stored = [&] {
        return CClientConfigItems::OfBlob(
            Value(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {user}).toByteArray());
    };
    // Finds the newest log row whose new value contains the text and returns old and new value. In
    // the pattern, arg replaces the %1 in the middle and leaves the outer percent signs, so "Line
    // key 2, " becomes "%Line key 2, %" for LIKE.
    const auto lastLogged = [&](const char* line) {
        const QVariant id = Value(QStringLiteral(R"(SELECT MAX("ID") FROM "change_log" WHERE "ModifiedValue" LIKE ?)"),
                                  {QStringLiteral("%%1%").arg(QLatin1String(line))});
        const auto text = [&](const char* column) {
            return Value(QStringLiteral(R"(SELECT "%1" FROM "change_log" WHERE "ID" = ?)").arg(QLatin1String(column)), {id})
                .toString()
                .toStdString();
        };
        return std::pair{text("OriginalValue"), text("ModifiedValue")};
    };
    {
        // The console makes the record: three line keys and two name keys.
        auto made = Loaded(user);
        // The count comes first, as it creates the key objects that the loop then fills with 201,
        // 202 and 203.
        made->SetLineKeyCount(3);
        for (int i = 0; i < 3; ++i) made->LineKeys[static_cast<size_t>(i)]->Number = CString(QString::number(201 + i));
        made->SetNameKeyCount(2);
        made->NameKeys[0]->DialNumber = L"301";
        ASSERT_EQ(made->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    }
    const CClientConfigItems created = stored();
    // Indexes in a key start at 0: {4, 2} is the third line key, which labels and messages call
    // "Line key 3".
    ASSERT_TRUE(created.Value({4, 2}));
    // Written in the form its read gives (the name keys' commands numbered as read numbers them).
    const QByteArray madeBlob = Value(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {user}).toByteArray();
    CClientConfig reread;
    ASSERT_EQ(reread.ReadFromBlob(madeBlob), S_OK);
    // Reading the record and writing it again must give identical bytes. If the first save used
    // another form, a console that merely read the record would appear to have changed items in
    // it.
    EXPECT_TRUE(reread.ToBlob() == madeBlob);
    auto mine = Loaded(user);
    auto theirs = LoadedUser(other, user);

    // The other console changes line key 1 and a right; this one line key 2: both are stored, each
    // write holding only its own items.
    theirs->LineKeys[0]->Title = L"theirs";
    theirs->ClientConfig.ClientItem87 = 0;
    ASSERT_EQ(theirs->Save(), S_OK) << other.GetLastErrorText().q().toStdString();
    const CClientConfigItems afterTheirs = stored();
    // Exactly the first line key and the right, compared with the record as created. kWhole stands
    // in for an index where an item is not a list.
    EXPECT_EQ(afterTheirs.ChangedFrom(created), (std::vector<Key>{{4, 0}, {87, Key::kWhole}}));
    mine->LineKeys[1]->Title = L"mine";
    ASSERT_EQ(mine->Save(), S_OK) << access.GetLastErrorText().q().toStdString();
    const CClientConfigItems afterMine = stored();
    // Compared with the state after the other console's save, the second line key is the sole
    // difference. This also proves that the other title and the right survived, as losing them
    // would show up as further keys.
    EXPECT_EQ(afterMine.ChangedFrom(afterTheirs), (std::vector<Key>{{4, 1}}));
    using Logged = std::pair<std::string, std::string>;
    // A key by the field that changed.
    EXPECT_EQ(lastLogged("Line key 2, "), Logged("Line key 2, Title: ", "Line key 2, Title: mine"));
    // A right the rights page shows as a check box reads yes or no.
    EXPECT_EQ(lastLogged("Edit URL keys:"),
              Logged("Line key 1, Title: \nEdit URL keys: yes", "Line key 1, Title: theirs\nEdit URL keys: no"));

    // Both change line key 3: the later save is refused naming it, and stores nothing.
    theirs->LineKeys[2]->Title = L"theirs too";
    // This console last read line key 3 before this save and did not edit it since, so its own
    // title for that key is about to meet a value it has not seen.
    ASSERT_EQ(theirs->Save(), S_OK) << other.GetLastErrorText().q().toStdString();
    const CClientConfigItems both = stored();
    mine->LineKeys[2]->Title = L"mine too";
    // An edit without a conflict, added to show that it is held back together with the refused
    // one; the final comparison finds no changed item.
    mine->ClientConfig.ClientItem88 = 0;
    EXPECT_EQ(mine->Save(), E_FAIL);
    const QString refusal = access.GetLastErrorText().q();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The field \"Line key 3\" of ")) && refusal.contains(QStringLiteral(" was changed by ")))
        << refusal.toStdString();
    // The message speaks of the item by its label. The name of the column that holds the whole
    // record would tell an administrator nothing about what was changed.
    EXPECT_FALSE(refusal.contains(QStringLiteral("Data"))) << refusal.toStdString();
    EXPECT_TRUE(stored().ChangedFrom(both).empty());
}
