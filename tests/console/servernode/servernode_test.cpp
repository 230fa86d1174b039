// The server node over a real store (SQLite; PostgreSQL when QUADREL_TEST_PG_URL is set): its
// connection and children by rights, its failure texts, the remembered user name, the summary,
// the calls and log-ons commands, the server sheet and the connection watchdog.
#include "console/componentdata.h"
#include "../../fixtures/pgrequired.h"
#include "console/dataobject.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/basepropertypage.h"
#include "console/sheetcontroller.h"
#include "store/userrecords.h"
#include "console/quadreloptions.h"
#include "console/snapinrootstate.h"
#include "console/serverselectionwizard.h"
#include "console/splashdlg.h"
#include "platform/components/serverlistsource.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/res/resourcelibrary.h"
#include "fakeconsole.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "server/pbxserverpropconnectedsitespage.h"
#include "server/pbxserverpropgeneralpage.h"
#include "server/pbxserverpropreportingpage.h"
#include "server/serverids.h"
// The store names its caption id like the console does; the test uses the store's under another name.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE
#include "store/credentialprompt.h"
#include <QFile>
#include <QCoreApplication>
#include <QDir>
#include "platform/storeclient/cmserverdirectory.h"
#include "store/accessmessagebox.h"
#include "storefixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHostInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The same text starts the key "pbx::UserName" in the user name tests and is the server name in
// one damaged-store case, so a new name here has to be carried to those literals too.
constexpr wchar_t kServer[] = L"pbx";

// A connected access object whose configuration answers are scripted; the rest is the store's.
class ScriptedAccess : public CAccessCDS {
public:
    // With readOk false the call returns before it touches the caller's record. Otherwise it hands
    // out the current settings, so a successful save shows in the next read.
    int GetServerConfiguration(ServerSettingsRecord* out, BOOL) override
    {
        if (!readOk) return ACCESS_FAILED;
        *out = settings;
        return 0;
    }
    int SaveServerConfiguration(ServerSettingsRecord* record) override
    {
        // The attempt is noted before its result is decided, so refused saves count as well: one
        // success, one refusal and one more success leave three entries in saved.
        saved.push_back(*record);
        // A refusal also fills in the store's error code and text, because the sheet's message is
        // expected to contain that text, not just report a failure.
        if (saveResult != 0) {
            LastErrorCode = ACCESS_ERROR_STORE;
            LastErrorText = L"the store refused the change";
            return saveResult;
        }
        // Reached only when the save succeeds. Tests rely on this to tell an attempted change (in
        // saved) from one that took effect (in settings).
        settings = *record;
        return 0;
    }
    BOOL IsServerTypeOne() override { return typeOne; }
    int GetLogCDRMode() override { return cdrMode; }
    // Reporting no rate keeps the LCR page out of the server sheet, and FirmwareUpdateAvailable
    // below does the same for the firmware page. The page indexes expected further down depend on
    // both answers.
    BOOL GetFirstLCRRate(LCRRateRecord** out) override
    {
        *out = nullptr;
        return FALSE;
    }
    BOOL FirmwareUpdateAvailable() override { return FALSE; }
    int GetFirmwareUpdateSettings(FirmwareSettingsRecord*) override { return 0; }
    int SetFirmwareUpdateSettings(FirmwareSettingsRecord*) override { return 0; }
    int GetPhoneControllerConfiguration(PBXPhoneCtrlConfig*) override { return 0; }

    // Filled from the fixture's settings when the connection is made. After that, this copy is the
    // one to read or change.
    ServerSettingsRecord settings;
    std::vector<ServerSettingsRecord> saved;
    bool readOk = true;
    int saveResult = 0;
    BOOL typeOne = FALSE;
    int cdrMode = 0;
};

class ServerNodeTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    // Runs for each test once per backend. The store is registered under kServer, so a node of
    // that name finds it through the ordinary connection path.
    void SetUp() override
    {
        EnsureTestApplication();
        // With the test strings a resource text reads as "S" followed by its id, which is why
        // expectations compare captions and messages with texts such as "S782" or "S8480".
        InstallTestStrings();
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(GetParam(), QString::fromWCharArray(kServer))) << fixture->error().toStdString();
        root.m_console = &console;
        // Without a prompt factory a refused log-on counts as cancelled, so no test waits for
        // input and a factory left by an earlier test has no effect.
        CCredentialPrompt::SetFactory(nullptr);
    }
    void TearDown() override
    {
        // The factory and the modal driver are process-wide and usually capture the fixture or
        // locals of the test, so they are cleared first. The node then goes before the store its
        // connection uses. Resetting an empty pointer does nothing, so this also works when SetUp
        // ended early.
        CPBXServer::SetAccessFactory(nullptr);
        qmfc::SetModalDriver(nullptr);
        node.reset();
        fixture.reset();
    }
    // Gives the running account a profile with these right numbers. Without such a call the log-on
    // is refused with 1244, so a test that needs a connection calls this before Connect.
    void Admin(std::initializer_list<int> roles) { fixture->AddRunningAccount(fixture->AddProfile("p", roles)); }
    // The node connects through a scripted access object that logged on to the store for real.
    void UseScripted()
    {
        // Installs the factory only; the access object is made when the node connects. Call it
        // before Connect, or the node gets an ordinary access object and scripted is not set.
        CPBXServer::SetAccessFactory([this](CAccessCDS** out, const CString& server, CString& user) {
            return ConnectScripted(out, server, user);
        });
    }
    int ConnectScripted(CAccessCDS** out, const CString& server, CString& user)
    {
        auto* a = new ScriptedAccess;
        // The settings are copied at this moment. A test changes the fixture's settings before
        // Connect, and scripted->settings after it.
        a->settings = settings;
        // The log-on itself is the inherited one against the real store, so rights and the
        // remembered user name behave as in normal use, and only the overridden answers are
        // scripted.
        const int r = a->Connect(server, user);
        if (r != 0) {
            // A failed log-on hands nothing out, so the object is deleted here and the code goes
            // back to the node as its connection error.
            delete a;
            return r;
        }
        // A second pointer to the object the node receives. The fixture never deletes it, and each
        // new connection replaces it, so use it only while the node holds that connection.
        scripted = a;
        *out = a;
        return 0;
    }
    QStringList ChildNames()
    {
        QStringList names;
        // Takes the full child list. The enumeration with GetNextChild can give fewer children, as
        // the smaller view test shows.
        CFolderChildList list = node->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i) names << list.GetAt(i)->m_displayName.q();
        return names;
    }
    void Connect()
    {
        // The assignment builds the new node before it destroys an old one. Tests that connect
        // repeatedly therefore reset node first, so that two nodes for the same server never exist
        // side by side.
        node = std::make_unique<CPBXServer>(&root, kServer);
        root.AddServer(kServer, node.get());
        // The outcome is not checked here, since several tests want a failure. Callers look at
        // GetLastError afterwards, where 0 means connected.
        node->CreateChildren();
    }
    // The server sheet as a window, its pages on the module's forms (the texts stay the test's);
    // null when it could not be made.
    std::unique_ptr<CPropertySheet> OpenSheetWindow(int* pageCount = nullptr)
    {
        // Opened once per process and deliberately released from its owner, so the library stays
        // loaded for later tests. A failed open is remembered too and makes each later call return
        // null.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        if (!library) return nullptr;
        CResourceLibrary::SetCurrent(library);
        // Has to follow SetCurrent: the forms then come from the library, while texts are again
        // the "S" numbers the sheet tests compare with.
        InstallTestStrings();
        auto sheet = std::make_unique<CPropertySheet>(L"Server pbx Properties");
        int pages = 0;
        HPROPSHEETPAGE_VALUE handle = nullptr;
        // The node is asked for page 0, 1, 2 and so on until it refuses. The number of accepted
        // pages is then also the first refused index.
        while (node->CreateScopePage(pages, reinterpret_cast<LPARAM>(node.get()), 1, &handle)) {
            sheet->AddPage(static_cast<HPROPSHEETPAGE>(handle));
            ++pages;
        }
        // Set before the window is created, so the caller learns the count even when Create fails.
        // It stays untouched when the library could not be opened.
        if (pageCount) *pageCount = pages;
        if (!sheet->Create()) return nullptr;
        return sheet;
    }

    std::unique_ptr<StoreFixture> fixture;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> node;
    // Null until a node has connected through UseScripted.
    ScriptedAccess* scripted = nullptr;
    ServerSettingsRecord settings;
};

// The second argument names each run after its backend, so a failure reads as SQLite or PostgreSQL
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Stores, ServerNodeTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

struct ChildCase {
    std::vector<int> roles;
    // Whether the fax configuration item is stored. Right 56 shows its child only together with
    // this item, so the case list has it both ways.
    bool faxSetUp;
    QStringList children;
};

TEST_P(ServerNodeTest, ChildrenFollowTheRightsInTheirOrder)
{
    // Single rights show what each brings: 11 alone gives three children, and 56 gives S1199 or
    // nothing depending on the fax item. The last case grants many rights at once and pins the
    // order of all fifteen children.
    const std::vector<ChildCase> cases = {
        {{11}, false, {"S782", "S772", "S784"}},
        {{56}, true, {"S1199"}},
        {{56}, false, {}},
        {{0, 1, 3, 5, 7, 11, 13, 15, 17, 18, 32, 54, 56},
         true,
         {"S8132", "S8143", "S781", "S782", "S772", "S783", "S784", "S785", "S988", "S991", "S1199", "S9171", "S1267",
          "S8152", "S1398"}},
    };
    int n = 0;
    for (const ChildCase& c : cases) {
        SCOPED_TRACE(n);
        // A new store for each case keeps the rights of one case from adding to the next. The
        // previous round has already let go of its connection through ReleaseData.
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(GetParam(), QString::fromWCharArray(kServer)));
        const int profile = fixture->AddProfile(QStringLiteral("p%1").arg(n++), {});
        for (int role : c.roles) fixture->AddProfileRole(profile, role);
        fixture->AddRunningAccount(profile);
        // Stored before Connect, because the children are created there and the item decides
        // whether the fax child is among them.
        if (c.faxSetUp) fixture->SetGlobalItem("Setup", "Update", "FaxConfig", "1");
        node.reset();
        Connect();
        ASSERT_EQ(node->GetLastError(), 0);
        EXPECT_TRUE(node->IsConnected());
        EXPECT_EQ(ChildNames(), c.children);
        if (c.roles.size() == 1 && c.roles[0] == 11) {
            EXPECT_EQ(node->GetChild(CPBXServer::SlotTrunksWithoutGroup)->m_displayName.q(), "S772");
            CFolder* target = nullptr;
            EXPECT_EQ(node->OnOcxLink(IDS_LINK_TRUNKS, &target), FolderFlags::LinkSelectNode);
            // Compares the pointers, so the link must lead to the very node in that slot and not
            // merely to one with the same caption.
            EXPECT_EQ(target, node->GetChild(CPBXServer::SlotTrunksWithoutGroup));
        }
        // Releasing drops the children and the connection but leaves the node object usable for
        // the two checks that follow.
        node->ReleaseData();
        EXPECT_EQ(node->GetChildList().GetCount(), 0);
        EXPECT_FALSE(node->IsConnected());
    }
}

TEST_P(ServerNodeTest, SmallerViewSkipsFeatureProfilesAndChangeLog)
{
    Admin({13, 15, 17, 54});
    Connect();
    QStringList shown;
    CFolder* child = nullptr;
    // Starts the enumeration at the first child again. It is expected to pass over S988 and S1267,
    // which the full list, read afterwards from the same node, still holds.
    node->ResetChildEnum();
    while (node->GetNextChild(&child, nullptr, nullptr, nullptr)) shown << child->m_displayName.q();
    EXPECT_EQ(shown, (QStringList{"S785", "S991"}));
    EXPECT_EQ(ChildNames(), (QStringList{"S785", "S988", "S991", "S1267"}));
}

struct ErrorCase {
    int code;
    UINT title;
    UINT text;
};

TEST_P(ServerNodeTest, EachConnectionErrorShowsItsTitleAndText)
{
    // 1243 and 14 share one title and text, while 5 and 1610 have titles of their own. 0x80010103
    // does not fit a positive int, so it is cast to match the signed code the factory returns.
    const ErrorCase cases[] = {{5, 9431, 9433},       {1157, 9424, 8445},
                               {1244, 9424, 1025},    {1610, 1175, 1174},
                               {1638, 9424, 8447},    {static_cast<int>(0x80010103), 9424, 8442},
                               {1243, 9424, 9428},    {14, 9424, 9428}};
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Fails without an access object, so the node has to build its header, message, image and
        // verbs from the code alone.
        CPBXServer::SetAccessFactory([&c](CAccessCDS** out, const CString&, CString&) {
            *out = nullptr;
            return c.code;
        });
        node.reset();
        Connect();
        EXPECT_EQ(node->GetLastError(), c.code);
        EXPECT_FALSE(node->IsConnected());
        EXPECT_EQ(node->GetChildList().GetCount(), 0);
        int mode = 0, icon = 0;
        UINT title = 0, text = 0;
        node->GetOcxHeader(&mode, nullptr, nullptr);
        EXPECT_EQ(mode, 2);
        node->GetOcxMessage(&icon, &title, &text);
        EXPECT_EQ(icon, 32515);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        int closed = 0, open = 0;
        node->GetScopeImages(&closed, &open);
        EXPECT_EQ(closed, 6);
        EXPECT_EQ(node->GetScopeRowImage(), 3);
        // A node that could not connect can still be deleted or refreshed, with refresh as the
        // default action, which leaves the user a way to try again or to remove the entry.
        EXPECT_EQ(node->GetScopeVerbs(), FolderFlags::VerbDelete | FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh);
    }
}

CString StoredUserName(SnapinRootState& root, UINT* length)
{
    BYTE buffer[1024] = {};
    *length = 0;
    if (!root.ReadValue(L"pbx::UserName", SnapinRootState::kValueText, sizeof buffer, buffer, length)) return L"<none>";
    return CString(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), *length / 2 - 1));
}

TEST_P(ServerNodeTest, UserNameIsRememberedOnSuccessAndUntouchedOnCancel)
{
    // Not an administrator: the running account is refused, and the prompt (none here) cancels.
    const QString name = QStringLiteral("alice");
    // Twelve bytes cover the five letters and the terminator, which QString::utf16 guarantees to
    // be there.
    const QByteArray alice(reinterpret_cast<const char*>(name.utf16()), 12);
    root.WriteValue(L"pbx::UserName", SnapinRootState::kValueText, reinterpret_cast<const BYTE*>(alice.constData()), 12);
    // Cleared after the test's own write, so the later IsDirty check tells whether the connection
    // attempt wrote anything.
    root.SetDirty(FALSE);
    Connect();
    EXPECT_EQ(node->GetLastError(), 1244);
    UINT length = 0;
    EXPECT_EQ(StoredUserName(root, &length).q(), "alice");
    EXPECT_FALSE(root.IsDirty());

    // The running account logs on: its name is the empty text, two zero bytes.
    root.WriteValue(L"pbx::UserName", SnapinRootState::kValueDelete, nullptr, 0);
    root.SetDirty(FALSE);
    // From here the same account holds a right and the log-on succeeds. Unlike the cancelled
    // attempt, this one has to store the name and mark the root dirty.
    Admin({0});
    node.reset();
    Connect();
    EXPECT_EQ(node->GetLastError(), 0);
    EXPECT_EQ(StoredUserName(root, &length).q(), "");
    EXPECT_EQ(length, 2u);
    EXPECT_TRUE(root.IsDirty());
}

TEST_P(ServerNodeTest, LogOnAsAnotherUserWritesFiveBlanks)
{
    Admin({0});
    Connect();
    // The first connection stored the empty name, and the command replaces it with five blanks:
    // six units with the terminator, hence 12 bytes. Blanks differ from both the empty text and a
    // missing value.
    node->OnCommand(0, ID_SERVER_LOGON_OTHER, nullptr);
    UINT length = 0;
    EXPECT_EQ(StoredUserName(root, &length).q(), "     ");
    EXPECT_EQ(length, 12u);
}

struct SummaryCase {
    BOOL typeOne;
    int cdrMode;
    std::vector<UINT> labels;
};

TEST_P(ServerNodeTest, SummaryTableFollowsServerTypeAndCdrMode)
{
    Admin({0, 38});
    settings.LogCDRMode = 1;
    settings.CDRFileFolder = L"/var/cdr";
    settings.DatabaseUsage[0] = 2048;
    // A negative limit is shown as the text S8820 instead of a number of KB.
    settings.DatabaseUsage[1] = -1;
    settings.ProductVersionDisplay = L"7.0.0 en-US";
    // Differs from ProductVersionDisplay on purpose: row S9052 must show the display version, and
    // this text would give away a mix-up of the two fields.
    settings.InfoText = L"not the product";
    UseScripted();
    Connect();
    ASSERT_EQ(node->GetLastError(), 0);
    // With typeOne set, rows 881 and 880 are left out. Row 9054, the call record path, appears for
    // mode 1 and not for mode 2.
    const SummaryCase cases[] = {
        {TRUE, 2, {9052, 9537, 9538, 8390, 8393, 9053, 1151, 1152, 1153, 1154, 9055}},
        {FALSE, 1, {9052, 881, 880, 9537, 9538, 8390, 8393, 9053, 9054, 1151, 1152, 1153, 1154, 9055}},
    };
    for (const SummaryCase& c : cases) {
        // Changed on the living connection without a new Connect, so the rows have to be worked
        // out afresh on each request. The mode comes from GetLogCDRMode here, not from
        // settings.LogCDRMode, which stays 1 in both cases.
        scripted->typeOne = c.typeOne;
        scripted->cdrMode = c.cdrMode;
        int count = 0;
        const FolderSummaryRow* rows = nullptr;
        ASSERT_TRUE(node->GetOcxRows(&count, &rows));
        std::vector<UINT> labels;
        for (int i = 0; i < count; ++i) labels.push_back(rows[i].labelId);
        EXPECT_EQ(labels, c.labels);
        FolderSummaryData data;
        ASSERT_TRUE(node->BuildOcxData(&data));
        ASSERT_EQ(data.kind, FolderSummaryData::Rows);
        // These checks apply only to rows that are present. That a row is there at all was settled
        // by comparing the labels above, which matters for S9054 as it belongs to one case only.
        for (const auto& row : data.rows) {
            if (row.label.q() == "S1152") {
                EXPECT_EQ(row.text.q(), "S8820");
            }
            if (row.label.q() == "S1151") {
                EXPECT_TRUE(row.text.q().endsWith(" KB"));
            }
            if (row.label.q() == "S9054") {
                EXPECT_EQ(row.text.q(), "/var/cdr");
            }
            if (row.label.q() == "S9053") {
                EXPECT_EQ(row.text.q(), "S8303");
            }
            if (row.label.q() == "S9052") {
                EXPECT_EQ(row.text.q(), "7.0.0 en-US");
            }
        }
    }
    int links = 0;
    const UINT* ids = nullptr;
    ASSERT_TRUE(node->GetOcxLinks(&links, &ids));
    EXPECT_EQ(std::vector<UINT>(ids, ids + links), (std::vector<UINT>{8859, 8429}));
}

// In the texts the console shows: a link names the node it selects (its kind may stand before the
// name, as in "User groups"), and the call detail record line, which shows the file's whole path,
// is named as a file.
TEST_P(ServerNodeTest, SummaryLinesSayWhatTheyShow)
{
    // No InstallTestStrings follows this time, because the real wording is what is being tested.
    static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    ASSERT_NE(library, nullptr);
    CResourceLibrary::SetCurrent(library);
    Admin({0, 3, 11, 32, 38});
    settings.LogCDRMode = 1;
    settings.CDRFileFolder = L"/var/log/quadrel/cdr.txt";
    UseScripted();
    Connect();
    ASSERT_EQ(node->GetLastError(), 0);
    scripted->cdrMode = 1;

    FolderSummaryLinks links;
    ASSERT_TRUE(node->BuildOcxLinks(&links));
    int nodeLinks = 0;
    for (const FolderSummaryLinks::Link& link : links.links) {
        CFolder* target = nullptr;
        // Links that do something other than select a node have no target to compare with and are
        // passed over.
        if (node->OnOcxLink(link.id, &target) != FolderFlags::LinkSelectNode) continue;
        ++nodeLinks;
        ASSERT_NE(target, nullptr) << link.id;
        // Compares the end of the link text without regard to case, so "User groups" would match a
        // node named "Groups".
        EXPECT_TRUE(link.text.q().toCaseFolded().endsWith(target->m_displayName.q().toCaseFolded()))
            << link.text.q().toStdString() << " selects " << target->m_displayName.q().toStdString();
    }
    // Makes sure the loop really compared something. The number follows from the rights granted
    // above and changes if they do.
    EXPECT_EQ(nodeLinks, 4);

    FolderSummaryData data;
    ASSERT_TRUE(node->BuildOcxData(&data));
    bool cdrShown = false;
    for (const auto& row : data.rows) {
        // The row is found by its value, since its label is the thing under test. cdrShown then
        // catches the case where no row carries the path.
        if (row.text.q() != QStringLiteral("/var/log/quadrel/cdr.txt")) continue;
        cdrShown = true;
        EXPECT_TRUE(row.label.q().contains(QStringLiteral("file"))) << row.label.q().toStdString();
        EXPECT_FALSE(row.label.q().contains(QStringLiteral("folder"))) << row.label.q().toStdString();
    }
    EXPECT_TRUE(cdrShown);
    // TearDown does not reset the library or the texts, so both are put back here for the tests
    // that follow.
    CResourceLibrary::SetCurrent(nullptr);
    InstallTestStrings();
}

TEST(ServerNodeProductInfo, UpdateAddressBecomesALinkOnlyForHttpAndHttps)
{
    // An accepted link is rebuilt from its address and text, with "&" and "<b>" escaped and extra
    // attributes such as onclick dropped. With another scheme the whole link goes, including its
    // text and the blank before it, which leaves just "7.0.0".
    const struct {
        const wchar_t* store;
        const char* shown;
    } cases[] = {
        {L"7.0.0 en", "7.0.0 en"},
        {L"7.0.0 <a href=\"https://example.org/u?a=1&b=2\">Update</a>",
         "7.0.0 <a href=\"https://example.org/u?a=1&amp;b=2\">Update</a>"},
        {L"7.0.0 <a href=\"http://example.org/\">New <b></a>", "7.0.0 <a href=\"http://example.org/\">New &lt;b&gt;</a>"},
        {L"7.0.0 <a href=\"javascript:alert(1)\">Update</a>", "7.0.0"},
        {L"7.0.0 <a href=\"file:///etc/passwd\">Update</a>", "7.0.0"},
        {L"7.0.0 <a href=\"https://x\" onclick=\"y\">Update</a>", "7.0.0 <a href=\"https://x\">Update</a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(CPBXServer::BuildProductInfoText(c.store).q().toStdString(), c.shown);
}

TEST_P(ServerNodeTest, SwitchingCallsOffAsksFirst)
{
    Admin({0, 41});
    UseScripted();
    Connect();
    ASSERT_EQ(node->GetLastError(), 0);
    // The answer for the next message box. After No the command returns 0 and nothing may have
    // been saved.
    console.answers = {IDNO};
    EXPECT_EQ(node->OnCommand(0, ID_SERVER_CALLS, nullptr), 0u);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, "S9543");
    EXPECT_TRUE(scripted->saved.empty());

    console.answers = {IDYES};
    EXPECT_EQ(node->OnCommand(0, ID_SERVER_CALLS, nullptr), FolderFlags::CmdSelectNode);
    // Starting at -1, neither value can pass for an answer unless the call really fills it in.
    int calls = -1, logins = -1;
    ASSERT_TRUE(scripted->CallsLoginsEnabled(&calls, &logins));
    // Only calls are switched off; log-ons are a separate setting and stay on.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(logins, 1);

    // Switching on asks nothing.
    const int boxes = console.boxes.size();
    EXPECT_EQ(node->OnCommand(0, ID_SERVER_CALLS, nullptr), FolderFlags::CmdSelectNode);
    EXPECT_EQ(console.boxes.size(), boxes);
    ASSERT_TRUE(scripted->CallsLoginsEnabled(&calls, &logins));
    EXPECT_EQ(calls, 1);
}

TEST_P(ServerNodeTest, CallsAndLogOnsNeedRight41)
{
    Admin({0});
    UseScripted();
    Connect();
    LPCWSTR text = nullptr, status = nullptr;
    long command = 0, flags = 0;
    ASSERT_TRUE(node->GetMenuItem(0, 1, &text, &status, &command, &flags));
    EXPECT_EQ(command, static_cast<long>(ID_SERVER_CALLS));
    // The item stays in the menu with its two low flag bits set. The command is then sent anyway,
    // to show that OnCommand refuses without right 41 by itself and does not depend on the menu:
    // no box, no save.
    EXPECT_EQ(flags & 3, 3);
    node->OnCommand(0, ID_SERVER_CALLS, nullptr);
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_TRUE(scripted->saved.empty());
}

// Builds the server sheet's pages the way the console asks for them.
int BuildSheet(CPBXServer* node)
{
    // Makes the pages without a window around them. Failures of such a sheet appear in
    // console.boxes, while a sheet from OpenSheetWindow shows boxes of its own.
    int pages = 0;
    HPROPSHEETPAGE_VALUE handle = nullptr;
    while (node->CreateScopePage(pages, reinterpret_cast<LPARAM>(node), 1, &handle)) ++pages;
    return pages;
}

TEST_P(ServerNodeTest, SheetPageIndexesFollowTheOfferedPages)
{
    Admin({0, 20, 38});
    UseScripted();
    Connect();
    ASSERT_EQ(node->GetLastError(), 0);
    // Four pages come before those listed below. Of the thirteen listed, LCR, firmware and
    // reporting are not offered, so 4 + 10 = 14.
    EXPECT_EQ(BuildSheet(node.get()), 14);
    using P = CPBXServer;
    // A page that is not offered answers -1 and takes up no index: the firmware page is missing
    // between CDR at 4 and charges at 5.
    const std::pair<P::LaterPage, int> expected[] = {
        {P::PageLCR, -1},           {P::PageCDR, 4},          {P::PageFirmware, -1},     {P::PageCharges, 5},
        {P::PagePhoneController, 6}, {P::PageLoginDevice, 7}, {P::PageStandby, 8},       {P::PageCallRecording, 9},
        {P::PageVoicemail, 10},      {P::PageMailServer, 11}, {P::PageFiles, 12},        {P::PageReporting, -1},
        {P::PageConnectedSites, 13}};
    for (const auto& [page, index] : expected) EXPECT_EQ(node->GetPageIndex(page), index) << page;
}

TEST_P(ServerNodeTest, AConnectionMadeByARefreshFindsTheOptionalPagesAgain)
{
    Admin({0, 20, 38});
    // The first attempt finds no server; the refresh after it connects.
    bool reachable = false;
    // Captures reachable by reference, so setting it to true later changes the answer of the
    // factory already installed.
    CPBXServer::SetAccessFactory([&](CAccessCDS** out, const CString& server, CString& user) {
        *out = nullptr;
        if (!reachable) return 1243;
        return ConnectScripted(out, server, user);
    });
    Connect();
    ASSERT_EQ(node->GetLastError(), 1243);
    reachable = true;
    // The refresh has to connect and then decide anew which optional pages exist. If it kept what
    // the failed attempt found, the page count and the indexes below would be off.
    EXPECT_EQ(node->ReloadResultData(nullptr), FolderFlags::ReloadEnumerate);
    ASSERT_EQ(node->GetLastError(), 0);
    EXPECT_FALSE(node->OffersPage(CPBXServer::PageLCR)) << "the server has no LCR rate";
    EXPECT_FALSE(node->OffersPage(CPBXServer::PageFirmware)) << "nor a firmware update service";
    EXPECT_EQ(BuildSheet(node.get()), 14);
    EXPECT_EQ(node->GetPageIndex(CPBXServer::PageLCR), -1);
    EXPECT_EQ(node->GetPageIndex(CPBXServer::PageCDR), 4);
}

TEST_P(ServerNodeTest, SettingsThatCannotBeReadOpenNoSheet)
{
    Admin({0, 38});
    UseScripted();
    Connect();
    // Set only after connecting, so the log-on works and the sheet's own read of the settings is
    // the one that fails.
    scripted->readOk = false;
    EXPECT_EQ(BuildSheet(node.get()), 0);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, "S8480");
    // A failed read must leave no half-made sheet behind: no page is offered, one message is
    // shown, and the general page does not exist.
    EXPECT_EQ(node->GetGeneralPage(), nullptr);
}

TEST_P(ServerNodeTest, EveryApplySavesAndAFailedSaveKeepsThePages)
{
    Admin({0, 38});
    settings.ServerDescription = L"first";
    UseScripted();
    Connect();
    // More than the four leading pages, so the save runs with pages from the later group taking
    // part as well.
    ASSERT_GT(BuildSheet(node.get()), 4);
    // The same value BuildSheet passes to CreateScopePage; the console's change notification names
    // the node by it.
    const LPARAM self = reinterpret_cast<LPARAM>(node.get());
    // Apply saves at once; the console's notification then refreshes the views.
    EXPECT_TRUE(node->Sheet().Apply());
    EXPECT_EQ(node->OnPropertyChange(self), FolderFlags::PropSelect);
    ASSERT_EQ(scripted->saved.size(), 1u);
    EXPECT_EQ(scripted->saved[0].ServerDescription.q(), "first");

    // A failed save shows the store's text; the pages stay with what they hold.
    scripted->saveResult = 1;
    EXPECT_FALSE(node->Sheet().Apply());
    // After a refused save the notification returns 0, so the views are not refreshed with values
    // the store never took.
    EXPECT_EQ(node->OnPropertyChange(self), 0u);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_TRUE(console.boxes[0].text.contains("S8327"));
    EXPECT_TRUE(console.boxes[0].text.contains("the store refused the change"));
    ASSERT_NE(node->GetGeneralPage(), nullptr);

    // The next Apply saves again.
    scripted->saveResult = 0;
    EXPECT_TRUE(node->Sheet().Apply());
    EXPECT_EQ(node->OnPropertyChange(self), FolderFlags::PropSelect);
    // Success, refusal, success: the refused attempt is counted too. The box count stays at 1, so
    // the last Apply was silent.
    EXPECT_EQ(scripted->saved.size(), 3u);
    EXPECT_EQ(console.boxes.size(), 1);
}

// OK saves first and closes only when the save succeeded; a refused save keeps the sheet open
// with the input and the store's text.
TEST_P(ServerNodeTest, OkSavesFirstAndClosesOnlyAfterTheSaveSucceeded)
{
    Admin({0, 38});
    // A known starting state, so that the single click below is a real change and its arrival in
    // the store can be seen.
    settings.WaitForHashOnConnect = FALSE;
    UseScripted();
    Connect();
    int pages = 0;
    auto sheet = OpenSheetWindow(&pages);
    ASSERT_TRUE(sheet);
    ASSERT_GT(pages, 4);
    auto* window = static_cast<QWidget*>(sheet->GetSafeHwnd());
    // Widgets of a form carry the control's id as their object name, which is how the tests reach
    // them.
    auto* hash = window->findChild<QAbstractButton*>(QStringLiteral("IDC_GENERAL_WAIT_FOR_HASH"));
    ASSERT_TRUE(hash);
    EXPECT_FALSE(hash->isChecked());
    hash->click();
    // The sheet's failure is a box of the sheet's own.
    QStringList boxes;
    QList<QWidget*> owners;
    // Notes the text and the parent of each message box, then accepts the dialog; without this the
    // modal box would wait for a user. The parent is checked later to be the sheet's window.
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            owners << box->parentWidget();
        }
        qobject_cast<QDialog*>(w)->accept();
    });

    scripted->saveResult = 1;
    sheet->PressButton(PSBTN_OK);
    // Lets a close that was only posted take place before the visibility check, which would
    // otherwise pass too early.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(node->IsSheetOpen());
    EXPECT_TRUE(hash->isChecked());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("S8327"));
    EXPECT_TRUE(boxes[0].contains("the store refused the change"));
    EXPECT_EQ(owners[0], window);
    EXPECT_TRUE(console.boxes.isEmpty());
    // The box is still ticked while the stored value is unchanged, so the input survived the
    // refused save without reaching the store.
    EXPECT_FALSE(scripted->settings.WaitForHashOnConnect);

    scripted->saveResult = 0;
    sheet->PressButton(PSBTN_OK);
    // Two rounds, so that events posted while the first one is handled are also done before the
    // window and the node are checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(scripted->settings.WaitForHashOnConnect);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(node->IsSheetOpen());
    EXPECT_EQ(boxes.size(), 1);
    CResourceLibrary::SetCurrent(nullptr);
}

// A site the store would not delete is named in the message, not numbered, and the Apply saves
// nothing: the sites go with the settings or not at all.
TEST_P(ServerNodeTest, SitesThatStayAreListedByName)
{
    Admin({0, 38});
    const int local = fixture->AddConnectedSite(QStringLiteral("Head office"), true, 0);
    UseScripted();
    Connect();
    ASSERT_GT(BuildSheet(node.get()), 4);
    // The page is looked up by its form id, which works only once BuildSheet has created the
    // pages.
    auto* sites = dynamic_cast<CPBXServerPropConnectedSitesPage*>(node->Sheet().Page(IDD_SERVER_CONNECTED_SITES));
    ASSERT_TRUE(sites);
    // Only marks the site; the store is asked, and refuses, during the Apply that follows.
    sites->MarkForDeletion(local);
    EXPECT_FALSE(node->Sheet().Apply());
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_TRUE(console.boxes[0].text.contains(QStringLiteral("The connected site Head office could not be deleted")))
        << console.boxes[0].text.toStdString();
}

struct ReportingCase {
    const char* address;
    // Position in the day list, counted from zero. The day saved is one more: index 14 gives day
    // 15, and index 30 gives day 31.
    int dayIndex;
    bool saved;
    int day;
};

// The reporting page over its real form: day 0 shows as day 1, and the address is checked when the
// sheet saves.
TEST_P(ServerNodeTest, ReportingPageChecksItsAddressAndSavesThroughTheSheet)
{
    // Right 49 and ServerTypeOne are set here so that the reporting page is offered; the page
    // index test, with neither of them, gets -1 for it.
    Admin({0, 38, 49});
    settings.ServerTypeOne = TRUE;
    settings.ReportDay = 0;
    UseScripted();
    Connect();
    QStringList shown;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            shown << box->text();
            qmfc::MessageBoxButton(box, IDOK)->click();
        }
    });
    auto sheet = OpenSheetWindow();
    ASSERT_TRUE(sheet);
    const int index = node->GetPageIndex(CPBXServer::PageReporting);
    ASSERT_GE(index, 0);
    auto* page = dynamic_cast<CPBXServerPropReportingPage*>(node->Sheet().Page(IDD_SERVER_REPORTING));
    ASSERT_TRUE(page);

    // Applied before the page was ever activated, so its controls cannot supply the values and the
    // stored ones have to pass through unchanged.
    EXPECT_TRUE(node->Sheet().Apply());
    EXPECT_TRUE(console.boxes.isEmpty());
    // A page never opened writes back what it was given.
    ASSERT_EQ(scripted->saved.size(), 1u);
    EXPECT_EQ(scripted->saved.back().ReportDay, 0);

    // Activating the page brings up its form. The edit and the day list are looked up only after
    // this.
    ASSERT_TRUE(sheet->SetActivePage(index));
    QApplication::processEvents();
    EXPECT_TRUE(page->m_bPageShown);
    auto* window = static_cast<QWidget*>(sheet->GetSafeHwnd());
    auto* address = window->findChild<QLineEdit*>(QStringLiteral("IDC_REPORTING_EMAIL"));
    auto* day = window->findChild<QComboBox*>(QStringLiteral("IDC_REPORTING_DAY"));
    ASSERT_TRUE(address && day);
    ASSERT_EQ(day->count(), 31);
    EXPECT_EQ(day->currentText(), QStringLiteral("1"));
    EXPECT_EQ(day->itemText(30), QStringLiteral("31"));
    EXPECT_TRUE(node->Sheet().Apply());
    EXPECT_EQ(scripted->saved.back().ReportDay, 0) << "no day held, shown as the first and left so: none stays";
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    // An address needs one "@" with something on both sides; "x@y" passes without a dot, and an
    // empty address is allowed. In the last case the list moves from index 30 to 0, a real choice
    // of the first day, so 1 is saved, unlike the untouched 0 above.
    const ReportingCase cases[] = {
        {"reports@example.org", 14, true, 15}, {"", 30, true, 31},        {"@example.org", 0, false, 0},
        {"reports@", 0, false, 0},             {"a@b@example.org", 0, false, 0}, {"x@y", 0, true, 1},
    };
    for (const ReportingCase& c : cases) {
        SCOPED_TRACE(c.address);
        shown.clear();
        const size_t before = scripted->saved.size();
        address->setText(QString::fromLatin1(c.address));
        day->setCurrentIndex(c.dayIndex);
        EXPECT_EQ(node->Sheet().Apply(), c.saved);
        if (c.saved) {
            ASSERT_EQ(scripted->saved.size(), before + 1);
            EXPECT_EQ(scripted->saved.back().ReportEMailAddress.q(), QString::fromLatin1(c.address));
            EXPECT_EQ(scripted->saved.back().ReportDay, c.day);
            EXPECT_TRUE(shown.isEmpty());
        } else {
            // A rejected address stops the whole save: the store is not called, one message
            // appears, and the typed text stays for correction.
            EXPECT_EQ(scripted->saved.size(), before);
            EXPECT_EQ(shown, QStringList{"S8719"});
            EXPECT_EQ(address->text(), QString::fromLatin1(c.address));
        }
    }
    // The window goes while the library its forms came from is still the current one.
    sheet.reset();
    CResourceLibrary::SetCurrent(nullptr);
}

TEST_P(ServerNodeTest, RemovingTheServerAsksFirst)
{
    Admin({0, 38});
    UseScripted();
    Connect();
    console.answers = {IDNO};
    // After No the connection stays. After Yes it is closed and the entry is gone from the root,
    // while the node object remains with the fixture; the result only says that the node may go.
    EXPECT_EQ(node->OnDelete(1, nullptr), 0u);
    EXPECT_TRUE(node->IsConnected());
    console.answers = {IDYES};
    EXPECT_EQ(node->OnDelete(1, nullptr), FolderFlags::DeleteNodeMayGo);
    EXPECT_FALSE(node->IsConnected());
    EXPECT_EQ(root.GetFirstServer(), nullptr);
}

} // namespace

namespace {

// The wizard over the real forms of the resource library.
class ServerSelectionWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        InstallTestStrings();
        static CResourceLibrary* library =
            CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        ASSERT_NE(library, nullptr);
        CResourceLibrary::SetCurrent(library);
        dir = std::make_unique<QTemporaryDir>();
        // Points the settings of this process at an empty temporary folder, so each test starts
        // without recent servers or directory entries and leaves the user's own untouched.
        qputenv("QUADREL_REGISTRY_DIR", dir->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir->path().toUtf8());
    }
    void TearDown() override
    {
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // What the page showed when it was driven.
    struct Seen {
        // Each starting value is the reverse of what the first wizard test expects, so a wizard
        // that never appeared cannot pass it.
        bool finishWhenEmpty = true;
        bool finishWithName = false;
        QString hint;
        QStringList offered;
    };
    // Picks another server with the typed name (or this computer when empty) and presses Finish;
    // a page that stays open is cancelled.
    void Drive(const QString& typed, Seen* seen, bool cancel = false)
    {
        // Only installs the driver, which acts when the wizard is shown, so call this before
        // RunServerSelectionWizard. The arguments are captured by value, but seen is a pointer and
        // its object must outlive the run.
        qmfc::SetModalDriver([=](QWidget* window, qmfc::ModalKind kind) {
            auto* dialog = qobject_cast<QDialog*>(window);
            ASSERT_EQ(kind, qmfc::ModalKind::Wizard);
            EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral("..."))) << window->windowTitle().toStdString();
            auto* finish = window->findChild<QAbstractButton*>("wizFinish");
            if (cancel) {
                dialog->reject();
                return;
            }
            if (!typed.isEmpty()) {
                // The name list can be used only after this choice. With an empty name the click
                // is left out and the page keeps its preset choice, this computer.
                window->findChild<QRadioButton*>("IDC_OTHER_COMPUTER")->click();
                auto* combo = window->findChild<QComboBox*>("IDC_SERVER_COMBO");
                EXPECT_TRUE(combo->isEnabled());
                if (seen) {
                    // Read before any text is entered, to see whether Finish is barred while the
                    // name is still empty.
                    seen->finishWhenEmpty = finish->isEnabled();
                    for (int i = 0; i < combo->count(); ++i) seen->offered << combo->itemText(i);
                }
                // As typed: the edit reports the change.
                combo->lineEdit()->setText(typed);
                // QLineEdit::setText does not send textEdited, which is reserved for user input,
                // so the signal is raised by hand.
                emit combo->lineEdit()->textEdited(typed);
            }
            if (seen) {
                seen->finishWithName = finish->isEnabled();
                auto* hint = window->findChild<QWidget*>("IDC_SERVER_NAME_HINT");
                // isVisibleTo asks whether the hint would show inside the wizard. The text is read
                // as a property because the widget is looked up as a plain QWidget.
                if (hint && hint->isVisibleTo(window)) seen->hint = hint->property("text").toString();
            }
            // Clicking a disabled button does nothing, so an unacceptable name leaves the page
            // open. The reject below then ends the wizard; otherwise the test would hang.
            finish->click();
            if (window->isVisible()) dialog->reject();
        });
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(ServerSelectionWizardTest, AnotherServerIsTypedAndOfferedFromTheDirectory)
{
    // A store in the server directory and a server used recently are both offered.
    ASSERT_TRUE(ZConfigStore::CMServerDirectory::Put({QStringLiteral("store-a"), QStringLiteral("sqlite:/tmp/a.db"), {}, false}));
    CServerListSource::AddRecent(QStringLiteral("recent-b"));
    wchar_t buffer[200] = {};
    Seen seen;
    Drive(QStringLiteral("pbx-7"), &seen);
    EXPECT_TRUE(RunServerSelectionWizard(buffer, 200));
    EXPECT_EQ(QString::fromWCharArray(buffer), QStringLiteral("pbx-7"));
    EXPECT_FALSE(seen.finishWhenEmpty);
    EXPECT_TRUE(seen.finishWithName);
    EXPECT_TRUE(seen.hint.isEmpty());
    EXPECT_TRUE(seen.offered.contains(QStringLiteral("store-a"))) << seen.offered.join(',').toStdString();
    EXPECT_TRUE(seen.offered.contains(QStringLiteral("recent-b"))) << seen.offered.join(',').toStdString();
    // The wizard alone remembers nothing: the caller does once the server's node exists.
    EXPECT_EQ(CServerListSource::Recent(), QStringList{"recent-b"});
}

TEST_F(ServerSelectionWizardTest, ThisComputerIsTheHostName)
{
    wchar_t buffer[200] = {};
    Drive(QString(), nullptr);
    EXPECT_TRUE(RunServerSelectionWizard(buffer, 200));
    EXPECT_EQ(QString::fromWCharArray(buffer), QHostInfo::localHostName());
}

TEST_F(ServerSelectionWizardTest, ANameLongerThanAServerEntryKeepsThePageOpen)
{
    struct Case {
        int capacity;
        QString name;
    };
    // A server entry holds 39 characters; a smaller buffer holds one less than its size.
    for (const Case& c : {Case{200, QString(40, QChar('n'))}, Case{8, QStringLiteral("abcdefgh")}}) {
        std::vector<wchar_t> buffer(static_cast<size_t>(c.capacity), L'\0');
        Seen seen;
        Drive(c.name, &seen);
        EXPECT_FALSE(RunServerSelectionWizard(buffer.data(), c.capacity)) << c.capacity;
        // A wizard that ends without a name leaves the caller's buffer as it was.
        EXPECT_EQ(buffer[0], L'\0');
        EXPECT_FALSE(seen.finishWithName) << c.capacity;
        EXPECT_TRUE(seen.hint.contains(QString::number(std::min(39, c.capacity - 1)))) << seen.hint.toStdString();
    }
    // One character less fits.
    wchar_t buffer[200] = {};
    Seen seen;
    Drive(QString(39, QChar('n')), &seen);
    EXPECT_TRUE(RunServerSelectionWizard(buffer, 200));
    EXPECT_TRUE(seen.finishWithName);
    EXPECT_TRUE(seen.hint.isEmpty());
    // Runs with the cancelling driver. The return value tells the caller, and the recent list is
    // still empty after all these runs.
    Drive(QString(), nullptr, true);
    EXPECT_FALSE(RunServerSelectionWizard(buffer, 200));
    EXPECT_TRUE(CServerListSource::Recent().isEmpty());
}

} // namespace

namespace {
// A user sheet that refuses to close keeps the server node, its connection and its entry.
TEST_P(ServerNodeTest, AUserSheetThatWillNotCloseKeepsTheServer)
{
    Admin({0, 38});
    UseScripted();
    Connect();
    struct StubbornSheet : QWidget {
        bool refuse = true;
        // Ignoring the close event keeps a widget open, and QWidget::close then returns false.
        // That is how the removal can notice the refusal.
        void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
    } sheet;
    sheet.show();
    CBasePropertyPage page(0);
    page.m_hSheetWnd = static_cast<QWidget*>(&sheet);
    auto* row = new UserListRecord{};
    row->Self = row;
    UserCacheEntry* entry = node->CacheUser(row);
    ASSERT_TRUE(entry);
    entry->sheet = new UserSheetRecord;
    // Ties the cached user to an open sheet: the removal gets from the entry through firstPage to
    // the window it has to close.
    entry->sheet->firstPage = &page;

    console.answers = {IDYES};
    EXPECT_EQ(node->OnDelete(1, nullptr), 0u);
    EXPECT_TRUE(node->IsConnected());
    EXPECT_NE(root.GetFirstServer(), nullptr);
    // The question and then the refusal message. Only the question needed a prepared answer.
    ASSERT_EQ(console.boxes.size(), 2);
    EXPECT_EQ(console.boxes.last().text, QStringLiteral("S19901"));

    // Once the sheet closes, the removal goes through.
    sheet.refuse = false;
    // Stands for the sheet having closed. It also takes the pointer to the local page out of the
    // entry, which outlives this test's locals because the node belongs to the fixture.
    entry->sheet->firstPage = nullptr;
    console.answers = {IDYES};
    EXPECT_EQ(node->OnDelete(1, nullptr), FolderFlags::DeleteNodeMayGo);
    EXPECT_FALSE(node->IsConnected());
}

TEST_P(ServerNodeTest, SettingsOfTheStoreLoadOnConnection)
{
    Admin({0, 38});
    // Without UseScripted the settings come from the real store, so this covers the read that the
    // scripted tests replace.
    Connect();
    ASSERT_EQ(node->GetLastError(), 0);
    EXPECT_TRUE(node->IsSettingsLoaded()) << node->GetAccessCDS()->GetLastErrorText().q().toStdString() << " code "
                                          << node->GetAccessCDS()->GetLastErrorCode();
}
// A log-on prompt that notes each time it is asked and gives up.
class CountingPrompt : public ICredentialComponent {
public:
    // The counter lives outside, because the factory makes a new prompt each time and a count kept
    // in the object would be lost with it.
    explicit CountingPrompt(int* count) : m_count(count) {}
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString*, CString*, int*, DWORD* flags) override
    {
        ++*m_count;
        if (flags) *flags = 0;
        return E_FAIL;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        if (accepted) *accepted = TRUE;
        return S_OK;
    }

private:
    int* m_count;
};

TEST_P(ServerNodeTest, AStoreOfAnotherProgramOrVersionIsSaidAtOnceWithoutALogOnPrompt)
{
    Admin({0});
    int prompts = 0;
    CCredentialPrompt::SetFactory([&] { return std::make_unique<CountingPrompt>(&prompts); });
    QStringList shown;
    // TearDown does not clear this handler, and it refers to a local list, so the end of the test
    // has to remove it.
    CAccessMessageBox::SetHandler([&](const CString& text) { shown << text.q(); });
    struct Case {
        const char* name;
        std::function<QString()> damage; // the server to open
    } cases[] = {
        {"newer schema", [&] {
             // Raises the stored version by one, so the store is newer than the program expects.
             // The change stays in this store, which is why the next case opens a different
             // server.
             fixture->Scalar(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = \"version\" + 1"));
             return QStringLiteral("pbx");
         }},
        {"not a store", [&] {
             // The process id keeps test processes running at the same time from sharing the file.
             // Its 4096 equal bytes do not start with the SQLite header, so it cannot be opened as
             // a database.
             const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("quadrel-junk-%1.db").arg(QCoreApplication::applicationPid()));
             QFile junk(path);
             EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write(QByteArray(4096, 'x'));
             junk.close();
             ZConfigStore::CMServerDirectory::Put({QStringLiteral("junk"), QStringLiteral("sqlite:") + path, QString(), false});
             return QStringLiteral("junk");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts = 0;
        shown.clear();
        const QString server = c.damage();
        // Built without AddServer, unlike Connect: the connection attempt and its message do not
        // need an entry in the root.
        node = std::make_unique<CPBXServer>(&root, CString(server).GetString());
        node->CreateChildren();
        // A different user name or password could not cure either condition, so exactly one
        // message is expected and no prompt.
        EXPECT_EQ(prompts, 0);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_NE(node->GetLastError(), 0);
        EXPECT_FALSE(node->IsConnected());
        node.reset();
    }
    CAccessMessageBox::SetHandler(nullptr);
    CCredentialPrompt::SetFactory(nullptr);
    QFile::remove(QDir(QDir::tempPath()).filePath(QStringLiteral("quadrel-junk-%1.db").arg(QCoreApplication::applicationPid())));
}

TEST_P(ServerNodeTest, FreeSpaceOfAStoreWithoutALimitIsNotZero)
{
    Admin({0, 38});
    struct Case {
        // The limit goes into DatabaseUsage[1] and the free space into DatabaseUsage[3]. With
        // limit -1 the reported 0 means nothing and both rows read S8820; with limit 4096 the same
        // 0 is a real value and reads "0 KB".
        std::int64_t limit, free;
        const char* limitText;
        const char* freeText;
    } cases[] = {{-1, 0, "S8820", "S8820"}, {4096, 0, "4096 KB", "0 KB"}};
    for (const Case& c : cases) {
        // Set before Connect, since the access object copies the settings when it is made.
        settings.DatabaseUsage[1] = c.limit;
        settings.DatabaseUsage[3] = c.free;
        UseScripted();
        Connect();
        ASSERT_EQ(node->GetLastError(), 0);
        FolderSummaryData data;
        ASSERT_TRUE(node->BuildOcxData(&data));
        // Both start empty, so a row missing from the summary fails the comparison.
        QString limit, free;
        for (const auto& row : data.rows) {
            if (row.label.q() == "S1152") limit = row.text.q();
            if (row.label.q() == "S1154") free = row.text.q();
        }
        EXPECT_EQ(limit, QString::fromLatin1(c.limitText));
        EXPECT_EQ(free, QString::fromLatin1(c.freeText));
        node.reset();
    }
}

} // namespace
