// Connection set-up through the real store library: log-on modes, the prompt loop, the rights mask.
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/credentialprompt.h"
#include "promptscript.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>

using namespace ZConfigStore;

namespace {

// Sets up a real store on SQLite or PostgreSQL and logs on to it through CreateAccessServer and
// CAccessCDS, checking result codes, the user name handed back and the rights. SetUp fills the
// store with profiles and accounts and puts recorders in place of the prompt, the message box and
// the trace sink. A test queues its answers in script, connects, then looks at what was shown. The
// user name passed in picks the mode: empty means the running account, five blanks ask at once, a
// plain name opens the prompt with that name filled in.
const QString kServer = QStringLiteral("pbx-test");
// Distinct from an empty name, which logs on the running account without asking. The argument is
// in/out, so after a successful log-on the blanks are replaced by the login, or by nothing for the
// running account.
const wchar_t* const kForcePrompt = L"     ";
const QString kAnnaPassword = QStringLiteral("Anna-secret-1");
// Bits 0 to 56, one for each role: bit 57 minus one sets everything below it. The ULONGLONG
// operand matters, because shifting a 32-bit one by 57 is undefined.
const ULONGLONG kAllRoles = (ULONGLONG{1} << 57) - 1;

class ConnectTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Tested before Create, which would have no server to build the PostgreSQL store on. The
        // SQLite runs are not affected.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // A fatal failure here makes GoogleTest leave out the test body, so the tests can rely on
        // a filled store. TearDown still runs.
        ASSERT_TRUE(store.Create(GetParam(), kServer)) << store.error().toStdString();
        fullProfile = store.AddProfile(QStringLiteral("Everything"), {});
        // These 57 roles have to match kAllRoles; a role added to one needs the other changed too.
        for (int role = 0; role <= 56; ++role)
            AddRole(fullProfile, role);
        store.AddRunningAccount(fullProfile);
        // Lowest, middle and highest role. Role 56 lies beyond 32 bits, so a mask cut to 32 bits
        // anywhere on its way would show up.
        const int mixed = store.AddProfile(QStringLiteral("Some"), {0, 30, 56});
        const int none = store.AddProfile(QStringLiteral("Nothing"), {});
        store.AddStoreAccount(QStringLiteral("anna"), kAnnaPassword, mixed);
        store.AddStoreAccount(QStringLiteral("bert"), QStringLiteral("Bert-secret-2"), none);
        store.AddStoreAccount(QStringLiteral("carl"), QStringLiteral("Carl-secret-3"), fullProfile);

        // The throttle is reset through a static call, so its state is not tied to this fixture.
        // Without the reset, wrong passwords from one test could influence the log-ons of the
        // next.
        CMLogOnThrottle::Reset();
        // Prompts get a new component each time but share this one script, so the second prompt of
        // a log-on continues with the second queued answer.
        CCredentialPrompt::SetFactory([this] { return std::make_unique<ScriptedComponent>(&script); });
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, which is destroyed right after TearDown. Left
        // in place, a later prompt, box or trace line would write into a dead object.
        CCredentialPrompt::SetFactory(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
        CMZExternalTraceSource::SetSink(nullptr);
    }
    void AddRole(int profile, int role) { store.AddProfileRole(profile, role); }

    StoreFixture store;
    int fullProfile = 0;
    // Supplies the queued answers and records the user name each prompt opened with. A prompt that
    // finds the queue empty counts as cancelled, which the tests with result 1244 depend on.
    PromptScript script;
    QStringList boxes;
    QStringList traces;
};

TEST_P(ConnectTest, RunningAccountLogsOnWithoutPrompt)
{
    CAccessCDS* access = nullptr;
    CString user;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    ASSERT_NE(access, nullptr);
    // The running account has no store login, so both the in/out name and the object's login name
    // stay empty.
    EXPECT_TRUE(user.IsEmpty());
    EXPECT_TRUE(access->GetLoginUserName().IsEmpty());
    EXPECT_TRUE(script.shownUsers.isEmpty());
    EXPECT_EQ(access->GetRightsMask(), kAllRoles);
    const wchar_t* name = nullptr;
    EXPECT_TRUE(access->GetServerName(&name));
    EXPECT_EQ(CString(name), CString(kServer));
    EXPECT_EQ(access->Disconnect(), 0);
    // On success the caller owns the object and deletes it; on failure the pointer comes back null
    // and there is nothing to free.
    delete access;
}

TEST_P(ConnectTest, StoreAccountWithRightPassword)
{
    script.answers.push_back({ICredentialComponent::FlagOk, L"anna", kAnnaPassword});
    CAccessCDS* access = nullptr;
    CString user = kForcePrompt;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    EXPECT_EQ(user, CString(L"anna"));
    EXPECT_EQ(access->GetLoginUserName(), CString(L"anna"));
    EXPECT_EQ(script.shownUsers, QStringList{QString()}); // five blanks: prompt at once, empty
    // The accepted credentials are confirmed to the component once. The log-on with the running
    // account chosen in the prompt expects no confirmation.
    EXPECT_EQ(script.confirmations, 1);
    EXPECT_TRUE(boxes.isEmpty());
    delete access;
}

// A store account typed as the store and its tool name it logs on as well as its login alone.
TEST_P(ConnectTest, StoreAccountTypedWithItsPrefix)
{
    script.answers.push_back({ICredentialComponent::FlagOk, L"Quadrel:anna", kAnnaPassword});
    CAccessCDS* access = nullptr;
    CString user = kForcePrompt;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    // The part up to the colon is dropped before the name is handed back, so callers see the same
    // login however it was typed.
    EXPECT_EQ(user, CString(L"anna"));
    EXPECT_EQ(access->GetLoginUserName(), CString(L"anna"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    delete access;
}

TEST_P(ConnectTest, WrongPasswordShowsStoreTextAndPromptsAgain)
{
    // Two answers for two rounds: the first is refused and shows one box, the second gets in. With
    // only the first queued, the second prompt would be cancelled and the result would be 1244.
    script.answers.push_back({ICredentialComponent::FlagOk, L"anna", L"wrong-guess"});
    script.answers.push_back({ICredentialComponent::FlagOk, L"anna", kAnnaPassword});
    CAccessCDS* access = nullptr;
    CString user = L"anna";
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    // The failed log-on comes back with the user name kept.
    EXPECT_EQ(script.shownUsers, (QStringList{QStringLiteral("anna"), QStringLiteral("anna")}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes.front().isEmpty());
    // Covers the refused and the accepted password alike, in trace lines as well as in message
    // boxes.
    for (const QString& line : traces + boxes) {
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-guess")));
        EXPECT_FALSE(line.contains(kAnnaPassword));
    }
    delete access;
}

TEST_P(ConnectTest, CancelledPromptGives1244AndNoObject)
{
    struct Case {
        const char* name;
        const wchar_t* user;
        std::deque<PromptScript::Answer> answers;
        int prompts;
    } cases[] = {
        {"cancel at once", kForcePrompt, {}, 1},
        {"cancel after a wrong password", L"anna", {{ICredentialComponent::FlagOk, L"anna", L"nope"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the queue is replaced and the record cleared. Otherwise
        // the second case would count 1 + 2 = 3 prompts instead of 2.
        script.answers = c.answers;
        script.shownUsers.clear();
        // Starts as a non-null pointer that is only compared, so the null check below proves that
        // the call itself cleared the output.
        CAccessCDS* access = reinterpret_cast<CAccessCDS*>(&script);
        CString user = c.user;
        EXPECT_EQ(CreateAccessServer(&access, kServer, user), 1244);
        EXPECT_EQ(access, nullptr);
        EXPECT_EQ(script.shownUsers.size(), c.prompts);
    }
}

TEST_P(ConnectTest, NoPromptComponentCountsAsCancelled)
{
    // Without a factory there is no component to ask, and the prompt loop has to end with the
    // cancel code instead of trying again.
    CCredentialPrompt::SetFactory(nullptr);
    CAccessCDS* access = nullptr;
    CString user = kForcePrompt;
    EXPECT_EQ(CreateAccessServer(&access, kServer, user), 1244);
    EXPECT_EQ(access, nullptr);
}

TEST_P(ConnectTest, UnknownServerIsUnreachableWithoutPrompt)
{
    // One name that is merely unknown and one containing a slash; both end with 1243 before a
    // prompt or box appears.
    for (const QString& server : {QStringLiteral("no-such-pbx"), QStringLiteral("bad/name")}) {
        SCOPED_TRACE(server.toStdString());
        CAccessCDS* access = nullptr;
        CString user;
        EXPECT_EQ(CreateAccessServer(&access, server, user), 1243);
        EXPECT_EQ(access, nullptr);
    }
    EXPECT_TRUE(script.shownUsers.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(ConnectTest, ADirectoryEntryThatNamesNoStoreIsABrokenConfiguration)
{
    // The entry exists, but its address is no store address. That gives 1610, apart from the 1243
    // of a server that is not known.
    ASSERT_TRUE(CMServerDirectory::Put({QStringLiteral("garbled"), QStringLiteral("ftp://example.com/store"), {}, false}));
    for (const wchar_t* user : {L"", kForcePrompt}) {
        SCOPED_TRACE(QString::fromWCharArray(user).toStdString());
        // The forced prompt needs an answer to get past it; an empty queue would end in 1244 and
        // hide the code under test.
        script.answers.push_back({ICredentialComponent::FlagOk, L"anna", kAnnaPassword});
        CAccessCDS* access = nullptr;
        CString name = user;
        EXPECT_EQ(CreateAccessServer(&access, CString(L"garbled"), name), 1610);
        EXPECT_EQ(access, nullptr);
        // The round with the empty name may leave its answer unused, and it must not stay queued
        // for the next round.
        script.answers.clear();
    }
    EXPECT_TRUE(boxes.isEmpty()) << "the server node shows its own message";
}

TEST_P(ConnectTest, PromptChoiceOfTheRunningAccountUsesModeTwo)
{
    // The second flag outweighs the typed name and password: the running account is logged on, so
    // the login stays empty and the mask is that of the full profile.
    script.answers.push_back({ICredentialComponent::FlagOk | ICredentialComponent::FlagUseWindowsAccount, L"anna", L"x"});
    CAccessCDS* access = nullptr;
    CString user = kForcePrompt;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    EXPECT_TRUE(user.IsEmpty());
    EXPECT_TRUE(access->GetLoginUserName().IsEmpty());
    EXPECT_EQ(access->GetRightsMask(), kAllRoles);
    EXPECT_EQ(script.confirmations, 0);
    delete access;
}

TEST_P(ConnectTest, RightsMaskFollowsTheProfile)
{
    // An account with no roles still logs on and has mask 0, so missing rights are no reason to
    // refuse the connection.
    struct Case {
        const wchar_t* login;
        const char* password;
        ULONGLONG mask;
    } cases[] = {
        {L"anna", "Anna-secret-1", (ULONGLONG{1} << 0) | (ULONGLONG{1} << 30) | (ULONGLONG{1} << 56)},
        {L"bert", "Bert-secret-2", 0},
        {L"carl", "Carl-secret-3", kAllRoles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.login).ToUtf8());
        script.answers = {{ICredentialComponent::FlagOk, c.login, CString(c.password)}};
        CAccessCDS* access = nullptr;
        CString user = kForcePrompt;
        ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
        EXPECT_EQ(access->GetRightsMask(), c.mask);
        // Ties the single query to the mask: for the mixed profile all three bits are set, for the
        // empty one none is.
        for (int n : {0, 30, 56})
            EXPECT_EQ(access->HasRight(n) != 0, ((c.mask >> n) & 1) != 0) << "right " << n;
        EXPECT_EQ(access->HasRight30(), access->HasRight(30));
        // Numbers outside 0 to 56 have to give no right even for the full profile. For -1 and 64 a
        // plain shift of the 64-bit mask would be undefined, so the range has to be checked first.
        for (int n : {-1, 57, 63, 64})
            EXPECT_FALSE(access->HasRight(n)) << "right " << n;
        delete access;
    }
}

TEST_P(ConnectTest, FaxSetupCheckIsNotUsableWhenTheStoreFails)
{
    // The item says the set-up is done, so the FALSE expected below can only come from the failed
    // read.
    store.SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    CAccessCDS* access = nullptr;
    CString user;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    // Dropped after the log-on, so that the connection succeeds and the check is the first to
    // fail. The error code tells this FALSE from a plain "not done".
    store.DropGlobalItems();
    EXPECT_FALSE(access->IsFaxSetupDone());
    EXPECT_EQ(access->LastErrorCode, 15);
    EXPECT_FALSE(access->GetLastErrorText().IsEmpty());
    delete access;
}

TEST_P(ConnectTest, FaxSetupCheckReadsOnceThenKeeps)
{
    store.SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    CAccessCDS* access = nullptr;
    CString user;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    EXPECT_TRUE(access->IsFaxSetupDone());
    // The first call has already read the item. With the table gone, another read would fail as in
    // the test above, so TRUE proves the value was kept.
    store.DropGlobalItems();
    EXPECT_TRUE(access->IsFaxSetupDone()); // cached: no second read
    delete access;
}


// Opens the protected transaction wrapper to the tests and reads and writes items through the same
// object, so both use its own connection.
class TransactionProbe : public CAccessCDS {
public:
    using CAccessCDS::WriteInTransaction;
    void WriteItem(const wchar_t* name, int value)
    {
        // The items object has to be set up before its first use, so both helpers call this
        // themselves and work in either order.
        EnsureGlobalConfigItems();
        m_globalConfigItems.WriteGlobalConfigItem(L"Test", L"Tx", name, value);
    }
    int ReadItem(const wchar_t* name)
    {
        EnsureGlobalConfigItems();
        // The default of -1 stands for "not stored" and differs from the values the tests write
        // (1, 2 and 5).
        return m_globalConfigItems.ReadGlobalConfigIntItem(L"Test", L"Tx", name, -1);
    }
};

TEST_P(ConnectTest, WritesOfSeveralRecordsAreAllOrNothing)
{
    TransactionProbe access;
    CString user;
    ASSERT_EQ(access.Connect(kServer, user), 0);
    // The first write succeeds before the exception, so there is something to take back. The
    // wrapper swallows the exception, returns false and sets code 15.
    EXPECT_FALSE(access.WriteInTransaction([&] {
        access.WriteItem(L"First", 1);
        throw CMZBaseException(QStringLiteral("second write refused"));
    }));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(access.ReadItem(L"First"), -1);
    // The same object is used again, which shows that a failed transaction leaves the connection
    // ready for a new one.
    EXPECT_TRUE(access.WriteInTransaction([&] {
        access.WriteItem(L"First", 1);
        access.WriteItem(L"Second", 2);
    })) << access.LastErrorText.ToUtf8();
    EXPECT_EQ(access.ReadItem(L"First"), 1);
    EXPECT_EQ(access.ReadItem(L"Second"), 2);
}

TEST_P(ConnectTest, RefusedWriteIsMappedAndChangesNothing)
{
    struct Case {
        const wchar_t* login;
        const char* password;
        bool allowed;
    } cases[] = {{L"bert", "Bert-secret-2", false}, {L"carl", "Carl-secret-3", true}};
    // The order counts: the refused account comes first, while the item does not exist yet. After
    // the allowed write of 5, reading -1 would no longer be possible.
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.login).ToUtf8());
        script.answers = {{ICredentialComponent::FlagOk, c.login, CString(c.password)}};
        TransactionProbe access;
        CString user = kForcePrompt;
        ASSERT_EQ(access.Connect(kServer, user), 0);
        EXPECT_EQ(access.WriteInTransaction([&] { access.WriteItem(L"Guarded", 5); }), c.allowed);
        EXPECT_EQ(access.ReadItem(L"Guarded"), c.allowed ? 5 : -1);
        if (!c.allowed) {
            EXPECT_EQ(access.LastErrorCode, 15);
            EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
        }
    }
}

TEST_P(ConnectTest, ClientVersionRefusedGives1638)
{
    // Set far above the client's own version, so the log-on is turned down with 1638 although the
    // running account has full rights.
    store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Version"), QStringLiteral("MinimumClientVersion"),
                        QStringLiteral("99.0"));
    CAccessCDS* access = nullptr;
    CString user;
    EXPECT_EQ(CreateAccessServer(&access, kServer, user), 1638);
    EXPECT_EQ(access, nullptr);
}

TEST_P(ConnectTest, LocalSiteAndLooseSitesAreRead)
{
    store.AddConnectedSite(QStringLiteral("Branch tight"), false, 0);
    // Only the last argument sets this site apart from the tight one, and only its ID may appear
    // in the loose list.
    const int loose = store.AddConnectedSite(QStringLiteral("Branch loose"), false, 1);
    const int local = store.AddConnectedSite(QStringLiteral("Head office"), true, 0);
    CAccessCDS* access = nullptr;
    CString user;
    ASSERT_EQ(CreateAccessServer(&access, kServer, user), 0);
    EXPECT_EQ(access->GetLocalSiteID(), local);
    // Starts with a foreign value to show that the call replaces the contents and does not append
    // to them.
    std::vector<int> ids{42};
    EXPECT_TRUE(access->GetLooseConnectedSiteIDs(&ids));
    EXPECT_EQ(ids, std::vector<int>{loose});
    EXPECT_EQ(access->Disconnect(), 0);
    // A disconnected object logs on again with fresh proxies.
    CString text;
    // Starts as TRUE so that the FALSE expected afterwards must have been written by LogOn. The
    // empty name and password choose the running account again.
    BOOL unreachable = TRUE;
    EXPECT_TRUE(access->LogOn(kServer, CString(), CString(), &text, &unreachable));
    EXPECT_FALSE(unreachable);
    delete access;
}

// Runs each test once per backend, and the name suffix shows in the report which store a failure
// belongs to.
INSTANTIATE_TEST_SUITE_P(Backends, ConnectTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
