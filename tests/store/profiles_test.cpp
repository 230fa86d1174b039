// Rights (access) and feature profiles in the access layer, and what the store itself holds true
// of profiles on every write: rights, user limits, profiles in use, rights handed on.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "savewatch.h"
#include "storefixture.h"

#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmaccessprofileenum.h"
#include "platform/storeclient/cmfeatureprofileenum.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

// The name SetUp creates the store under and each access object connects to. A second connection,
// such as the one ConnectWithProfile opens, has to use the same name to reach the store that the
// raw SQL of these tests reads and writes.
constexpr const char* kServer = "pbx1";

// Runs while the constants below are initialised, before a test starts, so it must not depend on
// anything SetUp prepares.
GUID Guid(const char* text)
{
    GUID g{};
    GuidFromString(text, &g);
    return g;
}

// GetFeatureList is expected to offer this feature first, and IsCallRoutingEnabledForUser to
// answer yes for a user whose feature profile contains it; FeatureProfileLimitsAndFeatureSet
// checks both.
const GUID kCallRouting = Guid("{74E700C6-8B2D-4B54-98A6-B30798DF32DF}");
const GUID kVoicemail = Guid("{1495B38C-2BB1-4841-91E4-EC85DA521BF3}");
const GUID kPresence = Guid("{FE7140E9-25FB-42F2-84BD-58F108112D22}");

// The access object with its library manager in reach, to write past the access layer.
class LibraryAccess : public CAccessCDS {
public:
    // Hands out the connection's own library manager by reference. A write through it runs with
    // the rights that connection has but passes none of the checks in CAccessCDS, so what still
    // refuses it sits below the access layer.
    CMLibManager& Library() { return m_libManager; }
};

// The defaults describe a rule for no particular trunk group: id -1 and an empty name. Id and name
// belong together: a rule made with id 5 and an empty name reads back with id -1, as
// RulesAreWrittenWholeAndReadBack shows. The keys of the rule and its profile are left as the
// record starts out.
AccessProfileItemRecord Rule(const wchar_t* calledParty, bool deny, int trunkId = -1, const wchar_t* trunkName = L"",
                             const wchar_t* prefix = L"")
{
    AccessProfileItemRecord r;
    r.CalledParty = calledParty;
    r.Deny = deny;
    r.PortBundleID = trunkId;
    r.PortBundleName = trunkName;
    r.PublicAccessPrefix = prefix;
    return r;
}

// One text serves as both name and display name, so a test that needs them to differ changes
// DisplayName afterwards. A maxUsers of -1 or INT_MAX means no limit, while 0 means that nobody
// may have the profile.
FeatureProfileRecord FeatureProfile(const wchar_t* name, int maxUsers, std::initializer_list<GUID> features)
{
    FeatureProfileRecord r;
    r.Name = name;
    r.DisplayName = name;
    r.MaxUsers = maxUsers;
    // Only the GUID is given; the rest stays zero or empty. That is enough for an update too,
    // which recognises a stored feature by its GUID and keeps its entry key.
    for (const GUID& g : features)
        r.Features.push_back(FeatureRecord{g, 0, {}, {}});
    return r;
}

// Runs each TEST_P once per backend, with a new store and a new connection each time, so keys,
// counts and names never carry over between tests. Tests write through the access object and check
// through raw SQL on the store, or the other way round, so that one side does not vouch for
// itself.
class ProfilesTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    // The order matters: the skip comes before a store is created, and the store must exist before
    // Connect. A fatal failure or a skip here keeps the test body from running, but TearDown still
    // runs.
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // Opened once per process and deliberately never freed, because SetCurrent keeps being
        // given the same pointer for later tests. The refusal texts that tests compare with are
        // loaded from these resources.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // Swallows trace messages, so that the refusals these tests provoke do not fill the
        // output.
        CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        // Inserted with plain SQL, past the access layer. Rules that name a trunk group need one
        // that exists; AFailedRuleLeavesNoProfileBehind adds 1000 to this key to get one that does
        // not.
        isdn = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\""));
    }
    // The sink is static and outlives the fixture, so it is taken out again here. This also runs
    // when SetUp skipped or failed before setting one.
    void TearDown() override { CMZExternalTraceSource::SetSink(nullptr); }

    // Works for a SELECT of one value and for an INSERT with RETURNING. A NULL or missing value
    // becomes 0, so a test that must tell NULL from 0 has to look at the QVariant from Scalar
    // instead.
    int Id(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    // Table and condition are pasted into the statement as text; only the values for the question
    // marks are bound. Without a condition it counts the whole table, which works as an exact
    // check because each test has its own store.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& binds = {})
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where), binds);
    }
    // The default is a null QVariant of type int, which is bound as SQL NULL: a user without a
    // feature profile. The insert does not go through CheckFeatureProfileUserLimit or
    // SetUserFeatureProfile.
    int AddUser(const QString& name, QVariant featureProfile = QVariant(QMetaType::fromType<int>()))
    {
        return Id(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"FeatureProfileID\") VALUES (?, ?) RETURNING \"UserID\""),
                  {name, featureProfile});
    }
    // Reports on the fixture's own connection only. Tests that work with a second connection have
    // to read the error text from that object.
    std::string Error() const { return access.GetLastErrorText().q().toStdString(); }
    // Every administrator of the store gets this profile; a new connection reads its rights.
    std::unique_ptr<LibraryAccess> ConnectWithProfile(int profile)
    {
        // No WHERE, so the account the next Connect uses is covered whichever it is. The update
        // has to come before Connect, and RETURNING gives Scalar a value to read.
        store.Scalar(QStringLiteral("UPDATE \"admin_users\" SET \"AdminProfileID\" = ? RETURNING 1"), {profile});
        auto other = std::make_unique<LibraryAccess>();
        CString user;
        // A function that returns a value cannot use ASSERT_EQ, so a failed connect is recorded
        // and the test goes on with the unconnected object.
        EXPECT_EQ(other->Connect(CString(kServer), user), 0);
        return other;
    }

    // Declared before the access object, so it is destroyed after it: the connection goes away
    // while its store still exists.
    StoreFixture store;
    LibraryAccess access;
    int isdn = 0;
};

// The backend's name becomes part of the test name, so it must be unique within the suite and made
// of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Backends, ProfilesTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) { return StoreFixture::BackendName(info.param); });

// HasAccessProfileItem is static and works on records in memory, so this is a plain TEST without
// store or backend. It pins down what makes two rules equal: filter, Deny, trunk group, profile
// and prefix count, while upper and lower case and the rule's own key do not.
TEST(AccessProfileItems, EqualRulesIgnoreCaseAndKey)
{
    AccessProfileItemRecord base = Rule(L"sip:*@Example.com", false, 3, L"ISDN", L"0");
    base.ProfileID = 7;
    struct Case {
        const char* what;
        std::function<void(AccessProfileItemRecord&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"same", [](AccessProfileItemRecord&) {}, true},
        {"case of texts", [](AccessProfileItemRecord& r) { r.CalledParty = L"SIP:*@example.COM"; r.PortBundleName = L"isdn"; }, true},
        {"rule key", [](AccessProfileItemRecord& r) { r.ProfileItemID = 99; }, true},
        {"deny", [](AccessProfileItemRecord& r) { r.Deny = true; }, false},
        {"trunk group", [](AccessProfileItemRecord& r) { r.PortBundleID = 4; }, false},
        {"profile", [](AccessProfileItemRecord& r) { r.ProfileID = 8; }, false},
        {"prefix", [](AccessProfileItemRecord& r) { r.PublicAccessPrefix = L"9"; }, false},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy of the base, so the result depends on that one
        // difference. With profile 7 in the base, setting 8 is enough to make the rules differ.
        AccessProfileItemRecord other = base;
        c.change(other);
        std::list<AccessProfileItemRecord*> list{&other};
        EXPECT_EQ(CAccessCDS::HasAccessProfileItem(&base, &list) != FALSE, c.equal) << c.what;
    }
    // An empty list holds no rule, and a null rule or a null list gives FALSE instead of being
    // dereferenced.
    std::list<AccessProfileItemRecord*> empty;
    EXPECT_FALSE(CAccessCDS::HasAccessProfileItem(&base, &empty));
    EXPECT_FALSE(CAccessCDS::HasAccessProfileItem(nullptr, &empty));
    EXPECT_FALSE(CAccessCDS::HasAccessProfileItem(&base, nullptr));
}

TEST_P(ProfilesTest, RulesAreWrittenWholeAndReadBack)
{
    AccessProfileRecord p;
    p.Name = L"Office";
    // Three shapes of rule: allowed on an existing trunk group, denied without a trunk group, and
    // one with a trunk group id but no name, plus a prefix.
    p.Items = {Rule(L"0*", false, isdn, L"ISDN"), Rule(L"0900*", true), Rule(L"110", false, 5, L"", L"0")};
    ASSERT_TRUE(access.AddAccessProfile(&p)) << Error();
    ASSERT_GT(p.ProfileID, 0);
    // An empty description is stored as NULL rather than as an empty text, and reads back as empty
    // below.
    EXPECT_EQ(Count(QStringLiteral("access_profiles"), QStringLiteral("\"ProfileID\" = ? AND \"Description\" IS NULL"), {p.ProfileID}), 1);

    AccessProfileRecord read;
    ASSERT_TRUE(access.GetAccessProfile(p.ProfileID, &read, TRUE)) << Error();
    EXPECT_EQ(read.Name, CString(L"Office"));
    EXPECT_TRUE(read.Description.IsEmpty());
    // The rules come back in the order they were given, which the checks through the iterator rely
    // on.
    ASSERT_EQ(read.Items.size(), 3u);
    auto it = read.Items.begin();
    EXPECT_EQ(it->CalledParty, CString(L"0*"));
    EXPECT_FALSE(it->Deny);
    EXPECT_EQ(it->PortBundleID, isdn);
    EXPECT_EQ(it->PortBundleName, CString(L"ISDN"));
    EXPECT_EQ(it->ProfileID, p.ProfileID);
    ++it;
    EXPECT_EQ(it->CalledParty, CString(L"0900*"));
    EXPECT_TRUE(it->Deny);
    EXPECT_EQ(it->PortBundleID, -1);
    ++it;
    // A trunk group without its name is not stored.
    EXPECT_EQ(it->PortBundleID, -1);
    EXPECT_TRUE(it->PortBundleName.IsEmpty());
    EXPECT_EQ(it->PublicAccessPrefix, CString(L"0"));

    // An update with TRUE makes the stored rules match the list: dropping the first of three
    // leaves two rows.
    read.Items.pop_front();
    read.Description = L"Calls in the country";
    ASSERT_TRUE(access.UpdateAccessProfile(p.ProfileID, &read, TRUE)) << Error();
    EXPECT_EQ(Count(QStringLiteral("access_profile_items"), QStringLiteral("\"ProfileID\" = ?"), {p.ProfileID}), 2);
    // An empty list passed with TRUE means that the profile has no rules, not that the rules are
    // left alone, so the remaining two rows go.
    read.Items.clear();
    ASSERT_TRUE(access.UpdateAccessProfile(p.ProfileID, &read, TRUE)) << Error();
    EXPECT_EQ(Count(QStringLiteral("access_profile_items"), QStringLiteral("\"ProfileID\" = ?"), {p.ProfileID}), 0);
    AccessProfileRecord again;
    ASSERT_TRUE(access.GetAccessProfile(p.ProfileID, &again, FALSE));
    EXPECT_EQ(again.Description, CString(L"Calls in the country"));
}

// Rules whose stored filters and prefixes differ from what the sheet shows of them (a trailing
// "*", blanks, an empty prefix) keep their rows and keys through a save that did not touch them;
// an edit of the description writes only that.
TEST_P(ProfilesTest, ASaveKeepsTheRulesNobodyChanged)
{
    // Profile and rules are inserted with plain SQL so that the filters and the empty prefixes
    // reach the table exactly as written here.
    const int profile = store.Scalar(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES ('Odd') RETURNING "ProfileID")")).toInt();
    for (const char* filter : {"*", "**", "0049*", " 12* "})
        store.Scalar(QStringLiteral(R"(INSERT INTO "access_profile_items" ("ProfileID", "CalledParty", "PublicAccessPrefix") VALUES (?, ?, '') RETURNING 1)"),
                     {profile, QString::fromLatin1(filter)});
    // The edit is applied to the record after reading; columns is what must differ in the tables
    // after the save, and logged what the change log must name. Both empty means that the save
    // wrote nothing.
    struct Case {
        const char* name;
        std::function<void(AccessProfileRecord&)> edit;
        QStringList columns;
        QStringList logged;
    };
    // Counts from 0 in the order the rules were read, so 1 is the rule stored as "**" and 3 the
    // one stored with blanks around "12*". The index must stay below the number of rules, which
    // the loop asserts to be 4 before it edits.
    const auto rule = [](AccessProfileRecord& p, int i) -> AccessProfileItemRecord& { return *std::next(p.Items.begin(), i); };
    // The cases run one after another on the same profile and their edits stay stored: the filter
    // case starts from a profile that already has the new description and the changed Deny. Each
    // expectation therefore names only the case's own edit, and a case must set a value that is
    // not stored yet.
    const Case cases[] = {
        {"no edit", [](AccessProfileRecord&) {}, {}, {}},
        {"description", [](AccessProfileRecord& p) { p.Description = L"odd rules"; }, {QStringLiteral("access_profiles.Description")},
         {QStringLiteral("Description")}},
        // One rule changed in place: the others keep their rows, the changed one its key.
        {"a rule's Deny", [&](AccessProfileRecord& p) { rule(p, 1).Deny = true; }, {QStringLiteral("access_profile_items.Deny")},
         {QStringLiteral("Deny")}},
        {"a rule's filter", [&](AccessProfileRecord& p) { rule(p, 3).CalledParty = L"13*"; },
         {QStringLiteral("access_profile_items.CalledParty")}, {QStringLiteral("CalledParty")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessProfileRecord read;
        ASSERT_TRUE(access.GetAccessProfile(profile, &read, TRUE)) << Error();
        ASSERT_EQ(read.Items.size(), 4u);
        // Created anew in each round and before the save, because the rows already carry the edits
        // of earlier cases. Ordering by key gives the rows a fixed sequence to compare in.
        SaveWatch watch(store,
                        {{QStringLiteral("access_profiles"), QStringLiteral(R"(SELECT * FROM "access_profiles" WHERE "ProfileID" = ?)")},
                         {QStringLiteral("access_profile_items"),
                          QStringLiteral(R"(SELECT * FROM "access_profile_items" WHERE "ProfileID" = ? ORDER BY "ProfileItemID")")}},
                        {profile});
        c.edit(read);
        ASSERT_TRUE(access.UpdateAccessProfile(profile, &read, TRUE)) << Error();
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), c.logged);
    }
}

// A rule's Deny whose commit the store refuses: nothing is stored, and the next Apply stores the
// edit alone, in place.
TEST_P(ProfilesTest, ARuleEditRefusedAtTheCommitIsStoredByTheNextApply)
{
    // The two rules get an explicit Deny of 0, so that the edit below is a real change of a stored
    // value.
    const int profile = store.Scalar(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES ('Office') RETURNING "ProfileID")")).toInt();
    for (const char* filter : {"0", "0900"})
        store.Scalar(QStringLiteral(R"(INSERT INTO "access_profile_items" ("ProfileID", "CalledParty", "Deny") VALUES (?, ?, 0) RETURNING 1)"),
                     {profile, QString::fromLatin1(filter)});
    AccessProfileRecord read;
    ASSERT_TRUE(access.GetAccessProfile(profile, &read, TRUE)) << Error();
    // Keeps a copy of the state right after reading, to prove later that the refused save did not
    // alter what the record remembers as read.
    const AccessProfileRecord asRead = read;
    read.Items.back().Deny = true;
    SaveWatch watch(store, {{QStringLiteral("access_profile_items"),
                             QStringLiteral(R"(SELECT * FROM "access_profile_items" WHERE "ProfileID" = ?)")}},
                    {profile});
    // Stands for one press of Apply. Both calls use the same record, so the second sends exactly
    // what the first left in it.
    const auto apply = [&] {
        CString error;
        return access.RunAsOneWrite([&] { return access.UpdateAccessProfile(profile, &read, TRUE) != FALSE; }, &error);
    };
    // What is refused is the log entry belonging to the change, not the rule's own row. The new
    // Deny must still not stay behind without its log entry.
    store.Refuse(QStringLiteral("INSERT"), QStringLiteral("change_log"), true);
    EXPECT_FALSE(apply());
    store.Allow();
    EXPECT_EQ(watch.Changed(), QStringList());
    // The record's read state must still be that of the store. Had the failed save moved it on to
    // the edited values, the next Apply would find no difference and the edit would be lost.
    EXPECT_EQ(read.AsRead, asRead.AsRead);
    EXPECT_EQ(read.ItemsAsRead, asRead.ItemsAsRead);
    ASSERT_TRUE(apply()) << Error();
    // Only the Deny column differs, so the rule was updated in its row and not deleted and
    // inserted again under a new key.
    EXPECT_EQ(watch.Changed(), QStringList{QStringLiteral("access_profile_items.Deny")});
    EXPECT_EQ(watch.Logged(), QStringList{QStringLiteral("Deny")});
}

// Rules as other tools or older stores wrote them stay with their keys and stored filters when the
// profile is saved with its rules unedited.
TEST_P(ProfilesTest, StoredRulesSurviveAnUneditedSave)
{
    AccessProfileRecord p;
    p.Name = L"Odd";
    ASSERT_TRUE(access.AddAccessProfile(&p)) << Error();
    // Eight filters in forms a save might be tempted to tidy up: empty, only wildcards, with
    // blanks around them, or with a wildcard in or before the host part.
    const QStringList filters = {QStringLiteral(""), QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("0049*"),
                                 QStringLiteral(" 12* "), QStringLiteral("@*.example.com"), QStringLiteral("sip:*@*.example.com"),
                                 QStringLiteral("sip:*.example.com")};
    for (const QString& filter : filters)
        store.Scalar(QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\") VALUES (?, ?) RETURNING 1"),
                     {p.ProfileID, filter});
    // Returns filter and key of each rule in turn, 16 texts for the eight rules. Scalar yields a
    // single value, so each row is fetched by its offset in key order. Including the key exposes a
    // rule that was deleted and inserted again with the same filter.
    const auto rows = [&] {
        QStringList out;
        for (int i = 0; i < static_cast<int>(filters.size()); ++i)
            out << store.Scalar(QStringLiteral("SELECT \"CalledParty\" FROM \"access_profile_items\" WHERE \"ProfileID\" = ? "
                                               "ORDER BY \"ProfileItemID\" LIMIT 1 OFFSET %1").arg(i),
                                {p.ProfileID})
                       .toString()
                << store.Scalar(QStringLiteral("SELECT \"ProfileItemID\" FROM \"access_profile_items\" WHERE \"ProfileID\" = ? "
                                               "ORDER BY \"ProfileItemID\" LIMIT 1 OFFSET %1").arg(i),
                                {p.ProfileID})
                       .toString();
        return out;
    };
    const QStringList before = rows();
    AccessProfileRecord read;
    ASSERT_TRUE(access.GetAccessProfile(p.ProfileID, &read, TRUE)) << Error();
    // Changes something outside the rules, so that the save has a reason to write and the rules
    // are put to the test by a real update.
    read.Description = L"changed";
    ASSERT_TRUE(access.UpdateAccessProfile(p.ProfileID, &read, TRUE)) << Error();
    EXPECT_EQ(rows(), before);
}

// The first rule is sound and the second is not, so the failure comes after part of the work could
// already be done. Profile and first rule must both be gone afterwards.
TEST_P(ProfilesTest, AFailedRuleLeavesNoProfileBehind)
{
    AccessProfileRecord p;
    p.Name = L"Broken";
    // A trunk group the store does not have: the rule cannot be stored.
    p.Items = {Rule(L"0*", false), Rule(L"1*", false, isdn + 1000, L"Gone")};
    EXPECT_FALSE(access.AddAccessProfile(&p));
    // The record must not keep the key of a profile that was rolled back; with -1 it still counts
    // as new, and the retry below can add the same record.
    EXPECT_EQ(p.ProfileID, -1);
    EXPECT_EQ(Count(QStringLiteral("access_profiles"), QStringLiteral("\"Name\" = 'Broken'")), 0);
    EXPECT_EQ(Count(QStringLiteral("access_profile_items")), 0);
    // A retry with sound rules stores the profile once.
    p.Items.pop_back();
    ASSERT_TRUE(access.AddAccessProfile(&p)) << Error();
    EXPECT_EQ(Count(QStringLiteral("access_profiles"), QStringLiteral("\"Name\" = 'Broken'")), 1);
}

// A name another profile of the kind has, in whatever case, is refused before the write, naming
// that profile; a profile keeps its own name in another case. A feature profile is known by its
// display name too.
TEST_P(ProfilesTest, ANameTakenInAnyCaseIsRefusedNamingTheHolder)
{
    // Builds the expected refusal from the resource text. The name passed in is the holder's as it
    // is stored, "Standard", and not the "standard" or "STANDARD" that was asked for.
    const auto taken = [](const wchar_t* name) {
        CString text;
        text.FormatMessage(LoadText(IDS_PROFILE_NAME_TAKEN).GetString(), name);
        return text;
    };
    AccessProfileRecord standard;
    standard.Name = L"Standard";
    ASSERT_TRUE(access.AddAccessProfile(&standard)) << Error();
    AccessProfileRecord copy;
    copy.Name = L"standard";
    EXPECT_FALSE(access.AddAccessProfile(&copy));
    EXPECT_EQ(access.GetLastErrorText(), taken(L"Standard"));
    AccessProfileRecord other;
    other.Name = L"Other";
    ASSERT_TRUE(access.AddAccessProfile(&other)) << Error();
    other.Name = L"STANDARD";
    EXPECT_FALSE(access.UpdateAccessProfile(other.ProfileID, &other, FALSE));
    EXPECT_EQ(access.GetLastErrorText(), taken(L"Standard"));
    // The comparison has to leave out the profile being saved; otherwise it would find its own
    // "Standard" and refuse the change of case.
    standard.Name = L"STANDARD";
    EXPECT_TRUE(access.UpdateAccessProfile(standard.ProfileID, &standard, FALSE)) << Error();

    FeatureProfileRecord basic = FeatureProfile(L"Basic", -1, {});
    ASSERT_TRUE(access.AddFeatureProfile(&basic)) << Error();
    FeatureProfileRecord again = FeatureProfile(L"BASIC", -1, {});
    EXPECT_FALSE(access.AddFeatureProfile(&again));
    EXPECT_EQ(access.GetLastErrorText(), taken(L"Basic"));
    FeatureProfileRecord office = FeatureProfile(L"Office", -1, {});
    ASSERT_TRUE(access.AddFeatureProfile(&office)) << Error();
    // The name stays "Office" and only the display name collides, which shows that the display
    // name is checked on its own.
    office.DisplayName = L"basic";
    EXPECT_FALSE(access.UpdateFeatureProfile(office.FeatureProfileID, &office));
    EXPECT_EQ(access.GetLastErrorText(), taken(L"Basic"));
    // The holder is stored as "Basic", so a row with "basic" could only come from the refused
    // update.
    EXPECT_EQ(Count(QStringLiteral("feature_profiles"), QStringLiteral("\"DisplayName\" = 'basic'"), {}), 0);
}

// The access object remembers the position between calls. Once the end is reached, further calls
// keep returning FALSE and do not wrap round; only GetFirstAccessProfile starts again at "A".
TEST_P(ProfilesTest, ReadingPastTheLastProfileStaysAtTheEnd)
{
    for (const wchar_t* name : {L"A", L"B"}) {
        AccessProfileRecord p;
        p.Name = name;
        ASSERT_TRUE(access.AddAccessProfile(&p)) << Error();
    }
    AccessProfileRecord r;
    ASSERT_TRUE(access.GetFirstAccessProfile(&r));
    EXPECT_EQ(r.Name, CString(L"A"));
    ASSERT_TRUE(access.GetNextAccessProfile(&r));
    EXPECT_EQ(r.Name, CString(L"B"));
    EXPECT_FALSE(access.GetNextAccessProfile(&r));
    EXPECT_FALSE(access.GetNextAccessProfile(&r));
    ASSERT_TRUE(access.GetFirstAccessProfile(&r));
    EXPECT_EQ(r.Name, CString(L"A"));
}

// Covers the two kinds of holder an access profile can have here, a trunk group and a user, then a
// profile without a holder, and finally a feature profile that a user has.
TEST_P(ProfilesTest, ProfilesInUseAreNotDeleted)
{
    AccessProfileRecord byTrunk, byUser, unused;
    byTrunk.Name = L"Trunk";
    byUser.Name = L"User";
    unused.Name = L"Unused";
    unused.Items = {Rule(L"0*", false)};
    for (AccessProfileRecord* p : {&byTrunk, &byUser, &unused})
        ASSERT_TRUE(access.AddAccessProfile(p)) << Error();
    store.Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"ProfileID\" = ? RETURNING 1"), {byTrunk.ProfileID});
    store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"ProfileID\") VALUES ('Anna', ?) RETURNING 1"), {byUser.ProfileID});
    CString inUse;
    inUse.LoadString(IDS_ACCESS_PROFILE_IN_USE);
    // Pairs each profile with the start of the expected explanation. The user's text is complete
    // up to the full stop, while the trunk group's ends before the name.
    for (const auto& [id, uses] : {std::pair{byTrunk.ProfileID, "the trunk group "}, std::pair{byUser.ProfileID, "the user Anna."}}) {
        EXPECT_FALSE(access.DeleteAccessProfile(id, RecordReads::AccessProfile(access, id)));
        EXPECT_EQ(access.GetLastErrorCode(), 1);
        // The refusal, then what keeps the profile.
        const QString text = access.GetLastErrorText().q();
        EXPECT_TRUE(text.startsWith(inUse.q() + u'\n') && text.contains(QStringLiteral("It is still used by ") + QLatin1String(uses)))
            << text.toStdString();
        EXPECT_EQ(Count(QStringLiteral("access_profiles"), QStringLiteral("\"ProfileID\" = ?"), {id}), 1);
    }
    // Deleting a profile takes its rules along. The other two profiles have none, so the table
    // must be empty afterwards.
    EXPECT_TRUE(access.DeleteAccessProfile(unused.ProfileID, RecordReads::AccessProfile(access, unused.ProfileID))) << Error();
    EXPECT_EQ(Count(QStringLiteral("access_profile_items")), 0);

    FeatureProfileRecord used = FeatureProfile(L"Used", -1, {kVoicemail});
    ASSERT_TRUE(access.AddFeatureProfile(&used)) << Error();
    AddUser(QStringLiteral("Bert"), used.FeatureProfileID);
    EXPECT_FALSE(access.DeleteFeatureProfile(used.FeatureProfileID, RecordReads::FeatureProfile(access, used.FeatureProfileID)));
    EXPECT_EQ(access.GetLastErrorCode(), 1);
    // The refused delete must not have removed the profile's feature entry either.
    EXPECT_EQ(Count(QStringLiteral("feature_profile_entries")), 1);
}

TEST_P(ProfilesTest, FeatureProfileLimitsAndFeatureSet)
{
    struct Case {
        int maxUsers;
        QVariant stored;
    };
    // Limits as given and as stored: -1 and INT_MAX both become NULL for no limit, while 0 and 3
    // are stored as they are. Mixing up 0 and NULL would turn "nobody" into "everybody".
    const Case cases[] = {{-1, QVariant()}, {INT_MAX, QVariant()}, {0, 0}, {3, 3}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each profile its own name, "Limit 0" to "Limit 3", since a name
        // already taken would be refused.
        FeatureProfileRecord p = FeatureProfile(CString(QStringLiteral("Limit %1").arg(n++)).GetString(), c.maxUsers, {});
        ASSERT_TRUE(access.AddFeatureProfile(&p)) << Error();
        const QVariant stored = store.Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"),
                                             {p.FeatureProfileID});
        // toInt gives 0 for NULL as well, so whether the value is NULL is compared first and the
        // number only when one is expected.
        EXPECT_EQ(stored.isNull(), c.stored.isNull()) << c.maxUsers;
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored.toInt(), c.stored.toInt());
        }
    }

    FeatureProfileRecord p = FeatureProfile(L"Office", -1, {kVoicemail, kPresence});
    ASSERT_TRUE(access.AddFeatureProfile(&p)) << Error();
    const int voicemailKey = Id(QStringLiteral("SELECT \"EntryID\" FROM \"feature_profile_entries\" WHERE \"FeatureProfileID\" = ? AND "
                                               "\"FeatureID\" = ?"),
                                {p.FeatureProfileID, QString::fromStdWString(GuidToString(kVoicemail))});
    ASSERT_GT(voicemailKey, 0);
    // Replaces the set: presence goes, call routing comes and voicemail stays. Voicemail is passed
    // without its stored key, so the update has to find the entry by the feature itself.
    p.Features = {FeatureRecord{kCallRouting, 0, {}, {}}, FeatureRecord{kVoicemail, 0, {}, {}}};
    ASSERT_TRUE(access.UpdateFeatureProfile(p.FeatureProfileID, &p)) << Error();

    std::vector<FeatureProfileRecord> all;
    ASSERT_TRUE(access.GetFeatureProfiles(&all)) << Error();
    // The four limit profiles and "Office". The first was added with -1 and stored as NULL, and
    // reads back as INT_MAX; the third has the limit 0.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].MaxUsers, INT_MAX);
    EXPECT_EQ(all[2].MaxUsers, 0);
    const FeatureProfileRecord& office = all.back();
    EXPECT_EQ(office.AssignedUsers, 0);
    ASSERT_EQ(office.Features.size(), 2u);
    // Searches the entries by feature, so the test does not depend on the order they are read in.
    bool keptKey = false;
    for (const FeatureRecord& f : office.Features) {
        EXPECT_TRUE(f.FeatureID == kCallRouting || f.FeatureID == kVoicemail);
        keptKey = keptKey || (f.FeatureID == kVoicemail && f.EntryID == voicemailKey);
    }
    EXPECT_TRUE(keptKey) << "an unchanged feature keeps its entry";

    const int user = AddUser(QStringLiteral("Clara"), p.FeatureProfileID);
    EXPECT_TRUE(access.IsCallRoutingEnabledForUser(user));
    EXPECT_TRUE(access.IsFeatureEnabledForUser(user, kVoicemail));
    EXPECT_FALSE(access.IsFeatureEnabledForUser(user, kPresence));

    std::vector<FeatureRecord> offered;
    ASSERT_TRUE(access.GetFeatureList(&offered)) << Error();
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(offered[0].FeatureID == kCallRouting);
    EXPECT_FALSE(offered[0].Name.IsEmpty());
}

// A limit of 2 is filled step by step: A has the profile from the start, B takes the second place
// and C finds it full. The check only informs; SetUserFeatureProfile must refuse by itself.
TEST_P(ProfilesTest, UserLimitIsCheckedAndHeldByTheStore)
{
    FeatureProfileRecord small = FeatureProfile(L"Small", 2, {kVoicemail});
    FeatureProfileRecord none = FeatureProfile(L"None", 0, {});
    ASSERT_TRUE(access.AddFeatureProfile(&small) && access.AddFeatureProfile(&none)) << Error();
    const int a = AddUser(QStringLiteral("A"), small.FeatureProfileID);
    const int b = AddUser(QStringLiteral("B"));
    const int c = AddUser(QStringLiteral("C"));

    // Starts at a value the check does not answer with, so a call that leaves it unset is noticed.
    // The return value says whether the check could be made, and this variable whether the limit
    // is reached.
    int reached = -1;
    ASSERT_TRUE(access.CheckFeatureProfileUserLimit(small.FeatureProfileID, b, &reached));
    EXPECT_EQ(reached, 0);
    ASSERT_TRUE(access.SetUserFeatureProfile(b, small.FeatureProfileID)) << Error();
    ASSERT_TRUE(access.CheckFeatureProfileUserLimit(small.FeatureProfileID, a, &reached));
    EXPECT_EQ(reached, 0) << "a user who has the profile already counts";
    ASSERT_TRUE(access.CheckFeatureProfileUserLimit(small.FeatureProfileID, c, &reached));
    EXPECT_EQ(reached, 1);
    // A reached limit sets the error code and text although the call itself returns TRUE.
    EXPECT_EQ(access.GetLastErrorCode(), 19);
    CString full;
    full.LoadString(IDS_FEATURE_PROFILE_FULL);
    EXPECT_EQ(access.GetLastErrorText(), full);
    // With a limit of 0 the profile is full before anyone has it.
    ASSERT_TRUE(access.CheckFeatureProfileUserLimit(none.FeatureProfileID, 0, &reached));
    EXPECT_EQ(reached, 1);
    // No profile has the key 0, so there is no limit to compare with and the check itself fails.
    EXPECT_FALSE(access.CheckFeatureProfileUserLimit(0, c, &reached));

    // Whoever skips the check is stopped by the store, in the assigning transaction.
    EXPECT_FALSE(access.SetUserFeatureProfile(c, small.FeatureProfileID));
    EXPECT_EQ(Count(QStringLiteral("users"), QStringLiteral("\"FeatureProfileID\" = ?"), {small.FeatureProfileID}), 2);
    // Assigning the profile again to a member leaves the count at 2, so a full profile does not
    // refuse it.
    EXPECT_TRUE(access.SetUserFeatureProfile(a, small.FeatureProfileID)) << "a member stays: " << Error();
}

// Update and default belong together: if the name is refused, the default must not move to the
// profile either.
TEST_P(ProfilesTest, DefaultIsSetOnlyWithASuccessfulUpdate)
{
    AccessProfileRecord first, second;
    first.Name = L"First";
    second.Name = L"Second";
    ASSERT_TRUE(access.AddAccessProfile(&first) && access.AddAccessProfile(&second)) << Error();
    second.Name = L"First";  // taken
    EXPECT_FALSE(access.UpdateAccessProfileAndDefault(second.ProfileID, &second, TRUE));
    EXPECT_NE(access.GetDefaultCallAccessProfileID(), second.ProfileID);
    // Looks at the stored setting as well as the getter. The value is kept as text, so the key is
    // bound as a string.
    EXPECT_EQ(Count(QStringLiteral("global_config_items"), QStringLiteral("\"Name\" = 'CallAccessProfileID' AND \"Value\" = ?"),
                    {QString::number(second.ProfileID)}),
              0);
    second.Name = L"Second";
    ASSERT_TRUE(access.UpdateAccessProfileAndDefault(second.ProfileID, &second, TRUE)) << Error();
    EXPECT_EQ(access.GetDefaultCallAccessProfileID(), second.ProfileID);

    FeatureProfileRecord f = FeatureProfile(L"Default", -1, {});
    ASSERT_TRUE(access.AddFeatureProfile(&f)) << Error();
    f.DisplayName = L"Everyone";
    ASSERT_TRUE(access.UpdateFeatureProfileAndDefault(f.FeatureProfileID, &f, TRUE)) << Error();
    EXPECT_EQ(access.GetDefaultFeatureProfileID(), f.FeatureProfileID);
}

// Each profile table refuses an administrator without its change right, also past the access layer.
TEST_P(ProfilesTest, TablesNeedTheirChangeRights)
{
    AccessProfileRecord rights;
    rights.Name = L"Stored";
    FeatureProfileRecord features = FeatureProfile(L"Stored", -1, {});
    // Added while the fixture's connection has its rights, before ConnectWithProfile changes the
    // profile of the administrators. The cases below need existing rows to change.
    ASSERT_TRUE(access.AddAccessProfile(&rights) && access.AddFeatureProfile(&features)) << Error();

    struct Case {
        int missing;
        std::function<void(CMLibManager&)> write;
    };
    // The profile rights are tried twice each, once on the profile table and once on the table of
    // its rules or features, because a right enforced only on the parent would still let the child
    // rows be changed.
    const Case cases[] = {
        {CMRoleRightsProfilesChange,
         [](CMLibManager& m) {
             auto e = m.GetAccessProfileEnum();
             e.ExecuteAllFilter();
             CMAccessProfileEntry p;
             p.SetDefaultValues();
             p.set_Name(L"New");
             e.get_PrimaryCollection().Add(p);
             e.Update();
         }},
        {CMRoleRightsProfilesChange,
         [&](CMLibManager& m) {
             auto e = m.GetAccessProfileEnum();
             e.ExecuteIDFilter(rights.ProfileID);
             CMAccessProfileEntry p = e.GetObjectByPrimaryKey(rights.ProfileID);
             CMAccessProfileItemEntry item;
             item.set_CalledParty(L"0");
             item.set_Deny(FALSE);
             p.get_AccessProfileItemEntryCollection().Add(item);
             p.Update(TRUE);
         }},
        {CMRoleFeatureProfilesChange,
         [&](CMLibManager& m) {
             auto e = m.GetFeatureProfileEnum();
             e.ExecuteFilter(features.FeatureProfileID);
             CMFeatureProfileEntry p = e.GetObjectByPrimaryKey(features.FeatureProfileID);
             p.set_MaxUsers(1);
             p.Update(TRUE);
         }},
        {CMRoleFeatureProfilesChange,
         [&](CMLibManager& m) {
             auto e = m.GetFeatureProfileEnum();
             e.ExecuteFilter(features.FeatureProfileID);
             CMFeatureProfileEntry p = e.GetObjectByPrimaryKey(features.FeatureProfileID);
             CMFeatureEntry f;
             f.set_FeatureID(kPresence);
             p.get_FeatureEntryCollection().Add(f);
             p.Update(TRUE);
         }},
        {CMRoleAdminProfiles, [](CMLibManager& m) { m.GetAdminFacade().AddAdminUser(L"quadrel:someone", 0); }},
    };
    for (const Case& c : cases) {
        // The case's position goes into the name because the same right is missing in more than
        // one case, and the names would otherwise be equal.
        const int profile = store.AddProfile(QStringLiteral("Without %1 (%2)").arg(c.missing).arg(&c - cases), {});
        // Grants each right from 0 to 56 except the one under test, so that a refusal can only be
        // due to that one.
        for (int role = 0; role <= 56; ++role)
            if (role != c.missing)
                store.AddProfileRole(profile, role);
        auto limited = ConnectWithProfile(profile);
        EXPECT_THROW(c.write(limited->Library()), CMZSecurityException) << "role " << c.missing;
    }
    // Besides the exception, no rule and no feature may have been left in the tables by the
    // refused writes.
    EXPECT_EQ(Count(QStringLiteral("access_profile_items")), 0);
    EXPECT_EQ(Count(QStringLiteral("feature_profile_entries")), 0);
}

// Right 17 hands on only the rights its holder has: to users and to administrator accounts.
TEST_P(ProfilesTest, MembersGetOnlyRightsTheAdministratorHolds)
{
    // Three profiles around the administrator's own: Small holds part of Helpdesk's rights, and
    // Everything holds more than Helpdesk does. Helpdesk includes the right to hand on profiles,
    // so a refusal is about the rights handed on and not about a missing permission.
    const int helpdesk = store.AddProfile(QStringLiteral("Helpdesk"), {0, 1, CMRoleAdminProfiles});
    const int small = store.AddProfile(QStringLiteral("Small"), {0});
    const int everything = Id(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'Everything'"));
    const int user = AddUser(QStringLiteral("Dora"));
    // Has to come after the profiles are set up, as the connection reads its rights when it is
    // made.
    auto limited = ConnectWithProfile(helpdesk);

    EXPECT_FALSE(limited->SetUserAdminProfile(user, everything));
    EXPECT_FALSE(limited->GetLastErrorText().IsEmpty());
    EXPECT_FALSE(limited->AddAdminUser(everything, CString(L"quadrel:eve")));
    // Checks that the refusals left no trace: no account, and no user with an administrator
    // profile.
    EXPECT_EQ(Count(QStringLiteral("admin_users"), QStringLiteral("\"WindowsIdentitiy\" = 'quadrel:eve'")), 0);
    EXPECT_EQ(Count(QStringLiteral("users"), QStringLiteral("\"AdminProfileID\" IS NOT NULL")), 0);

    EXPECT_TRUE(limited->SetUserAdminProfile(user, small)) << limited->GetLastErrorText().q().toStdString();
    // Handing on exactly one's own set of rights is allowed; only a right beyond it leads to a
    // refusal.
    EXPECT_TRUE(limited->SetUserAdminProfile(user, helpdesk)) << limited->GetLastErrorText().q().toStdString();
    EXPECT_TRUE(limited->AddAdminUser(small, CString(L"quadrel:eve"))) << limited->GetLastErrorText().q().toStdString();
}

} // namespace
