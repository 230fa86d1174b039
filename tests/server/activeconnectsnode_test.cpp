// The active connections node in process over a real store: rows kept, reused, appended and
// removed between refreshes in the order the console applies them; the duration and start cells;
// cancelling with and without the right; the refresh cycle page and its named value.
#include "../fixtures/pgrequired.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"
#include "platform/storeclient/cmsession.h"
#include "server/activeconnectcommonprop.h"
#include "server/activeconnects.h"
#include "server/serverids.h"
#include "store/accesscds.h"
#include "storefixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Runs the node against a store made for each test on the backend the parameter names, with a fake
// console in place of the real one. A test writes active_calls by raw SQL, calls Connect to build
// the server and the node, and then plays the console: Rows makes the first listing and hands out
// item ids, and Refresh reloads and collects the changes. The tests that refresh or cancel list
// first, because changes and refusals are told in terms of the rows already shown. The record
// pointers from Rows identify those rows through the later refreshes.
const wchar_t kCallsServer[] = L"pbx-calls";
// Durations are stored in these units: AddCall turns 60 seconds into 600000000, and a stored
// 950000000 is shown as 00:01:35.
constexpr qlonglong kTicksPerSecond = 10000000;

// One step of a refresh in the order the node gave it. For ChangeDelete the record field carries
// the item id of the row instead of a pointer, so it must not be dereferenced.
struct Change {
    UINT kind;
    FolderResultRecord* record;
};

class ActiveConnectsNodeTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // A fixed text makes the failure message predictable: one refused call gives "Not ended:
        // 1, " and then the second insert.
        InstallTestStrings({{IDS_CANCEL_CALLS_FAILED, QStringLiteral("Not ended: %1!d!, %2")}});
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->CreateAdministered(GetParam(), QString::fromWCharArray(kCallsServer))) << fixture->error().toStdString();
        // Set before Connect, which builds the server and the node on this root.
        root.m_console = &console;
    }
    // Kept out of SetUp so that a test can change the store before the server connects, as the
    // test without the right does when it deletes the role.
    void Connect()
    {
        server = std::make_unique<CPBXServer>(&root, kCallsServer);
        root.AddServer(kCallsServer, server.get());
        server->CreateChildren();
        ASSERT_TRUE(server->IsConnected());
        node = std::make_unique<CActiveConnects>(&root, server.get());
    }
    void TearDown() override
    {
        // The node was given the server's address and the server works on the fixture's store, so
        // they go in the reverse order of their making. After a skipped SetUp the pointers are
        // null and reset does nothing.
        node.reset();
        server.reset();
        fixture.reset();
    }
    // The start is given in local time and stored as UTC milliseconds since 1970. CallStatus is 1
    // for each call added here.
    void AddCall(int id, const QString& from, const QString& calledName, qlonglong seconds = 60,
                 const QDateTime& start = QDateTime(QDate(2026, 11, 30), QTime(23, 59, 58)))
    {
        Exec(QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\", \"CalledName\", \"Duration\", "
                                       "\"CallStatus\", \"Start\") VALUES (?, ?, ?, ?, 1, ?)"),
                        {id, from, calledName, seconds * kTicksPerSecond, start.toUTC().toMSecsSinceEpoch()});
    }
    // finish() ends the statement at once, so no query stays active on the raw session while the
    // node reads the same store.
    void Exec(const QString& sql, const QVariantList& binds = {}) { fixture->RawSession()->Exec(sql, binds).finish(); }
    // The console's first listing of the node.
    std::vector<FolderResultRecord*> Rows()
    {
        std::vector<FolderResultRecord*> rows;
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        while (node->GetNextResultItem(&cursor, &record, &image)) {
            // The console would set the id of the item it inserted; here row 0 gets 1000, row 1
            // gets 1001 and so on. A later deletion names the row by this id.
            record->itemId = 1000 + static_cast<LONG_PTR>(rows.size());
            rows.push_back(record);
        }
        return rows;
    }
    // Expects the reload to announce single changes and not a new listing, then reads them until a
    // kind of 0 ends the sequence. The cursor starts at 0 as it does for a listing.
    std::vector<Change> Refresh()
    {
        EXPECT_EQ(node->ReloadResultData(nullptr), FolderFlags::ReloadIncremental);
        std::vector<Change> changes;
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        for (UINT kind; (kind = node->GetNextChange(&cursor, &record, &image)) != 0;) changes.push_back({kind, record});
        return changes;
    }
    // Copies the text at once, so the result does not depend on how long the node keeps its
    // buffer.
    QString Cell(const FolderResultRecord* record, int column)
    {
        LPCWSTR text = nullptr;
        node->GetResultText(column, record->value, &text);
        return QString::fromWCharArray(text);
    }

    std::unique_ptr<StoreFixture> fixture;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> server;
    std::unique_ptr<CActiveConnects> node;
};

// Reduces the changes to their kinds, so one comparison covers both the number of steps and their
// order.
QList<UINT> Kinds(const std::vector<Change>& changes)
{
    QList<UINT> kinds;
    for (const Change& change : changes) kinds << change.kind;
    return kinds;
}

TEST_P(ActiveConnectsNodeTest, RefreshesRowsInPlaceReusingTheRowsOfEndedCalls)
{
    using namespace FolderFlags;
    AddCall(1, QStringLiteral("100"), QStringLiteral("Anna"));
    AddCall(2, QStringLiteral("101"), QStringLiteral("Ben"));
    Connect();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);

    // Call 1 ends, calls 3 and 4 start, call 2 gets longer: the ended row is reused, the second
    // new call appended.
    Exec(QStringLiteral("DELETE FROM \"active_calls\" WHERE \"CallID\" = 1"));
    Exec(QStringLiteral("UPDATE \"active_calls\" SET \"Duration\" = ? WHERE \"CallID\" = 2"), {qlonglong(95 * kTicksPerSecond)});
    AddCall(3, QStringLiteral("103"), QStringLiteral("Dora"));
    AddCall(4, QStringLiteral("104"), QStringLiteral("Emil"));
    auto changes = Refresh();
    // The calls are now Ben, Dora and Emil over the two rows of Anna and Ben. Row 0 takes Ben with
    // his 95 seconds, row 1 takes Dora, and Emil needs a third row.
    ASSERT_EQ(Kinds(changes), QList<UINT>({ChangeUpdate, ChangeUpdate, ChangeInsert}));
    EXPECT_EQ(changes[0].record, rows[0]);
    EXPECT_EQ(Cell(rows[0], 8), QStringLiteral("00:01:35"));
    EXPECT_EQ(changes[1].record, rows[1]);
    EXPECT_EQ(Cell(rows[1], 3), QStringLiteral("Dora"));
    EXPECT_EQ(Cell(changes[2].record, 3), QStringLiteral("Emil"));
    // Plays the console again: the inserted row gets the next id after 1000 and 1001, and the
    // deletion further down must report it.
    changes[2].record->itemId = 1002;
    rows.push_back(changes[2].record);
    EXPECT_EQ(node->PresentCount(), 3);

    // A changed called name makes another call: the rows after it move up and it comes last.
    Exec(QStringLiteral("UPDATE \"active_calls\" SET \"CalledName\" = 'Dora Berg' WHERE \"CallID\" = 3"));
    changes = Refresh();
    // The order is now Ben, Emil, Dora Berg. Three calls still fill three rows, so each row is
    // updated and none is inserted or removed.
    ASSERT_EQ(Kinds(changes), QList<UINT>({ChangeUpdate, ChangeUpdate, ChangeUpdate}));
    EXPECT_EQ(Cell(rows[1], 3), QStringLiteral("Emil"));
    EXPECT_EQ(Cell(rows[2], 3), QStringLiteral("Dora Berg"));

    // Two calls end: their rows go first, then the last call moves into the first row.
    Exec(QStringLiteral("DELETE FROM \"active_calls\" WHERE \"CallID\" IN (2, 4)"));
    changes = Refresh();
    ASSERT_EQ(Kinds(changes), QList<UINT>({ChangeDelete, ChangeDelete, ChangeUpdate}));
    // Deletions carry item ids, hence the cast back to numbers. They are sorted because the test
    // leaves open which of the two rows goes first.
    QList<LONG_PTR> removed{reinterpret_cast<LONG_PTR>(changes[0].record), reinterpret_cast<LONG_PTR>(changes[1].record)};
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, QList<LONG_PTR>({1001, 1002}));
    EXPECT_EQ(changes[2].record, rows[0]);
    EXPECT_EQ(Cell(rows[0], 3), QStringLiteral("Dora Berg"));
    EXPECT_EQ(node->PresentCount(), 1);
}

TEST_P(ActiveConnectsNodeTest, CellsShowTheWholeStartAndHoursOverADay)
{
    const QDateTime start(QDate(2026, 11, 30), QTime(23, 59, 58));
    // The duration is 26 hours, 3 minutes and 4 seconds, or 93784 seconds. The hours must run on
    // past 24 and not wrap to 02. The empty origination number is shown as XXX.
    AddCall(1, QString(), QString(400, QLatin1Char('n')), ((24 + 2) * 60 + 3) * 60 + 4, start);
    Connect();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Cell(rows[0], 8), QStringLiteral("26:03:04"));
    EXPECT_EQ(Cell(rows[0], 0), QStringLiteral("XXX"));
    EXPECT_EQ(Cell(rows[0], 7), COleDateTime(2026, 11, 30, 23, 59, 58).Format(L"%x %X").q());
    // A text longer than a cell keeps is not shown, and the call keeps its row on a refresh.
    EXPECT_EQ(Cell(rows[0], 3), QString());
    const auto changes = Refresh();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, FolderFlags::ChangeUpdate);
}

TEST_P(ActiveConnectsNodeTest, CancellingKeepsTheRowsOfRefusedCalls)
{
    AddCall(1, QStringLiteral("100"), QStringLiteral("Anna"));
    AddCall(2, QStringLiteral("101"), QStringLiteral("Ben"));
    AddCall(3, QStringLiteral("102"), QStringLiteral("Cleo"));
    Connect();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    LPCWSTR text = nullptr, status = nullptr;
    long command = 0, flags = 0;
    ASSERT_TRUE(node->GetMenuItem(rows[0]->value, 0, &text, &status, &command, &flags));
    EXPECT_EQ(command, static_cast<long>(IDM_CANCEL_CALL));

    // Call 2 ended meanwhile: the store refuses to cancel it.
    Exec(QStringLiteral("DELETE FROM \"active_calls\" WHERE \"CallID\" = 2"));
    // Answers the question that OnDelete asks first. That question is boxes[0], so the report of
    // the refused call is boxes[1].
    console.answers = {IDYES};
    // OnDelete writes its outcome into this array: the entry of a refused call becomes 0, and an
    // entry that keeps its value tells the console to remove that row.
    LPARAM items[] = {rows[0]->value, rows[1]->value, rows[2]->value};
    EXPECT_EQ(node->OnDelete(3, items), FolderFlags::DeleteItems);
    EXPECT_NE(items[0], 0);
    EXPECT_EQ(items[1], 0) << "the refused call's row stays";
    EXPECT_NE(items[2], 0);
    ASSERT_EQ(console.boxes.size(), 2);
    EXPECT_TRUE(console.boxes[1].text.startsWith(QStringLiteral("Not ended: 1, "))) << console.boxes[1].text.toStdString();
    // Calls 1 and 3 were cancelled by the node and call 2 was deleted by the test, so the store is
    // empty while the node still presents the refused row.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"active_calls\"")).toInt(), 0);
    EXPECT_EQ(node->PresentCount(), 1);
}

TEST_P(ActiveConnectsNodeTest, WithoutRightThirtyThreeNothingIsCancelled)
{
    // Comes before Connect, so the server connects to a store in which no profile holds the right.
    Exec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 33"));
    AddCall(1, QStringLiteral("100"), QStringLiteral("Anna"));
    Connect();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    LPCWSTR text = nullptr, status = nullptr;
    long command = 0, flags = 0;
    EXPECT_FALSE(node->GetMenuItem(rows[0]->value, 0, &text, &status, &command, &flags));
    EXPECT_EQ(node->GetResultVerbs(rows[0]->value) & FolderFlags::VerbDelete, 0u);
    LPARAM items[] = {rows[0]->value};
    // Calls OnDelete although neither the menu nor the verbs offer it: the node itself must refuse
    // too, with 0 returned and the call left in the store.
    EXPECT_EQ(node->OnDelete(1, items), 0u);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"active_calls\"")).toInt(), 1);
}

TEST_P(ActiveConnectsNodeTest, AppliedCycleIsKeptPerServerAndZeroEndsTheAutomaticRefresh)
{
    Connect();
    EXPECT_EQ(node->RefreshCycle(), 5) << "5 when the console holds none";
    EXPECT_NE(node->GetScopeVerbs() & FolderFlags::AutoRefresh, 0u);
    const LPARAM self = reinterpret_cast<LPARAM>(node.get());
    HPROPSHEETPAGE_VALUE handle = nullptr;
    ASSERT_TRUE(node->CreateScopePage(0, self, 77, &handle));
    auto* page = dynamic_cast<CActiveConnectCommonProp*>(node->GetSheetPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(node->GetRefreshInterval(), 0) << "no automatic refresh while the page is open";
    EXPECT_EQ(node->OnPropertyChange(self), 0u) << "an unchanged cycle changes nothing";
    // Writing the member stands in for the page's controls, since no dialog is opened here.
    // OnPropertyChange then compares it with the node's cycle, as it does on Apply.
    page->m_nRefreshCycle = 0;
    EXPECT_EQ(node->OnPropertyChange(self), FolderFlags::PropSelect);
    EXPECT_EQ(node->GetScopeVerbs() & FolderFlags::AutoRefresh, 0u);
    page->m_nRefreshCycle = 30;
    EXPECT_EQ(node->OnPropertyChange(self), FolderFlags::PropSelect);
    // Detaches the page before deleting it, so the node keeps no pointer to it. This also ends the
    // pause: the interval goes from 0 to the applied 30.
    node->SetSheetPage(nullptr);
    delete page;
    EXPECT_EQ(node->GetRefreshInterval(), 30);

    // Another node of the same server reads the cycle back.
    CActiveConnects again(&root, server.get());
    EXPECT_EQ(again.RefreshCycle(), 30);
}

INSTANTIATE_TEST_SUITE_P(Stores, ActiveConnectsNodeTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

} // namespace
