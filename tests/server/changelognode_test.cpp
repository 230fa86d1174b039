// The change-log node and its period nodes in process over a real store: the latest twelve
// periods, the open one last; a refresh that adds and removes periods; each node's own entries;
// the kind filter; and the filter page's Apply.
#include "../fixtures/pgrequired.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"
#include "server/logperiodpropfilterpage.h"
#include "server/scopepanechangelog.h"
#include "server/scopepanechangelogperiod.h"
#include "server/serverids.h"
#include "server/serverimages.h"
#include "store/accesscds.h"
#include "storefixture.h"
#include "tests/fixtures/mutatebytes.h"
#include "platform/res/resourcelibrary.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <random>

#include <time.h>


namespace {

// Tests the log node as the console uses it: SetUp connects a server to a new store, the test
// writes change_log rows directly, and CreateChildren then turns the stored months into period
// nodes. Periods hands out those nodes, and a listing runs GetNextResultItem from a zero cursor
// and asks for cells by the record's value. Rows written after CreateChildren show up in a later
// listing of an existing period, but a new month needs ReloadResultData. Opened entries are read
// back from the fake console's boxes.
const wchar_t kLogServer[] = L"pbx-changelog";

// Connects in SetUp but leaves CreateChildren to each test, since the periods are made from the
// entries stored at that moment.
class ChangeLogNodeTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        InstallTestStrings();
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->CreateAdministered(GetParam(), QString::fromWCharArray(kLogServer))) << fixture->error().toStdString();
        root.m_console = &console;
        server = std::make_unique<CPBXServer>(&root, kLogServer);
        root.AddServer(kLogServer, server.get());
        server->CreateChildren();
        ASSERT_TRUE(server->IsConnected());
        node = std::make_unique<CScopePaneChangeLog>(&root, server.get());
    }
    void TearDown() override
    {
        // Node, server and store go in this order because each was built on the next. The period
        // nodes are the node's children, so pointers from Periods end here too.
        node.reset();
        server.reset();
        fixture.reset();
    }
    // An entry in the month `back` months before the current one.
    void AddEntry(int back, int kind = 1, const QString& item = QStringLiteral("User: Anna"))
    {
        const QDate today = QDate::currentDate();
        // Counts from the first of the month, where addMonths has no day to shorten: one month
        // back from 31 March would give the end of February. MonthBack computes the same date, so
        // the two can be compared.
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (?, 'admin', ?, ?) "
                                       "RETURNING \"ID\""),
                        {QDateTime(month, QTime(10, 0)).toMSecsSinceEpoch(), kind, item});
    }
    // The pointers belong to the node's child list. Fetch them again after a reload, which may
    // drop a period. A child of another class would come out as null.
    std::vector<CScopePaneChangeLogPeriod*> Periods()
    {
        std::vector<CScopePaneChangeLogPeriod*> out;
        const CFolderChildList children = node->GetChildList();
        for (int i = 0; i < children.GetCount(); ++i)
            out.push_back(dynamic_cast<CScopePaneChangeLogPeriod*>(children.GetAt(i)));
        return out;
    }
    static QDate BeginOf(const CScopePaneChangeLogPeriod* p)
    {
        return QDate(p->Period().Begin.GetYear(), p->Period().Begin.GetMonth(), p->Period().Begin.GetDay());
    }
    static QDate MonthBack(int back)
    {
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), 1).addMonths(-back);
    }
    // Lists the item column from a new cursor. The count is tested before the next call, so
    // stopAfter 1 reads one entry and leaves the enumeration unfinished; a negative value reads to
    // the end.
    static QStringList Items(CScopePaneChangeLogPeriod* period, int stopAfter = -1)
    {
        QStringList items;
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        while ((stopAfter < 0 || items.size() < stopAfter) && period->GetNextResultItem(&cursor, &record, &image)) {
            LPCWSTR text = nullptr;
            period->GetResultText(2, record->value, &text);
            items << QString::fromWCharArray(text);
            EXPECT_EQ(image, kChangeLogEntryImage);
        }
        return items;
    }

    std::unique_ptr<StoreFixture> fixture;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> server;
    std::unique_ptr<CScopePaneChangeLog> node;
};

TEST_P(ChangeLogNodeTest, TwentyPeriodsShowTheLastTwelveWithTheOpenOneLast)
{
    // Fills twenty months, 19 back to the current one. The twelve latest are 11 back to 0, so the
    // first period must begin eleven months ago.
    for (int back = 19; back >= 0; --back)
        AddEntry(back);
    node->CreateChildren();
    const auto periods = Periods();
    ASSERT_EQ(periods.size(), 12u);
    EXPECT_EQ(BeginOf(periods.front()), MonthBack(11));
    CScopePaneChangeLogPeriod* open = periods.back();
    EXPECT_TRUE(open->IsOpenPeriod());
    LPCWSTR text = nullptr;
    open->GetScopeRowText(0, &text);
    EXPECT_EQ(QString::fromWCharArray(text), LoadText(IDS_CHANGE_LOG_CURRENT_PERIOD).q());
    int order = 0;
    // A positive order puts the first operand, the open period, after the oldest one.
    ASSERT_TRUE(open->CompareScopeItems(periods.front(), 0, &order));
    EXPECT_GT(order, 0) << "the open period sorts last";
    // The status bar counts the periods the node lists.
    CString status;
    ASSERT_TRUE(node->GetStatusText(&status, 0, nullptr));
    EXPECT_EQ(status.q(), CFolder::ItemCountText(12).q());
}

TEST_P(ChangeLogNodeTest, RefreshAddsTheNewPeriodAndDropsTheOldest)
{
    // Leaves thirteen months, 0 to 3 and 5 to 13. The node shows twelve of them, so 12 months back
    // is the oldest shown. Once month 4 is filled, the twelve are 0 to 11 and month 12 has to go.
    for (int back = 13; back >= 0; --back)
        if (back != 4)
            AddEntry(back);
    node->CreateChildren();
    ASSERT_EQ(Periods().size(), 12u);
    const QDate oldest = BeginOf(Periods().front());
    AddEntry(4);
    int inserted = 0, deleted = 0;
    UINT flags = 0;
    // Each call makes one step and ReloadAgain asks for another, so the changes are counted over
    // the loop. After it, flags holds the last answer, which asks for sorting and selection.
    do {
        FolderInsertion out;
        flags = node->ReloadResultData(&out);
        inserted += (flags & FolderFlags::ReloadInsertChild) ? 1 : 0;
        deleted += (flags & FolderFlags::ReloadDeleteChild) ? 1 : 0;
    } while (flags & FolderFlags::ReloadAgain);
    EXPECT_EQ(flags, FolderFlags::ReloadSortChildren | FolderFlags::ReloadSelectNode);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(deleted, 0) << "a child not yet in the tree leaves without a scope item";
    // Read anew, because the reload has removed one child and added another.
    const auto periods = Periods();
    ASSERT_EQ(periods.size(), 12u);
    bool hasNew = false, hasOldest = false;
    for (auto* p : periods) {
        hasNew = hasNew || BeginOf(p) == MonthBack(4);
        hasOldest = hasOldest || BeginOf(p) == oldest;
    }
    EXPECT_TRUE(hasNew);
    EXPECT_FALSE(hasOldest);
}

// The console's words for the rows these tests log, as the resource library gives them.
QHash<UINT, QString> LogWords(QHash<UINT, QString> more = {})
{
    // These inserts replace a text the caller passed under the same id.
    more.insert(49800, QStringLiteral("User"));
    more.insert(49813, QStringLiteral("Trunk group"));
    more.insert(49818, QStringLiteral("Time slice"));
    more.insert(49827, QStringLiteral("Feature"));
    more.insert(49829, QStringLiteral("Administration right"));
    more.insert(49840, QStringLiteral("File"));
    return more;
}

TEST_P(ChangeLogNodeTest, EachPeriodNodeShowsItsOwnEntries)
{
    InstallTestStrings(LogWords());
    AddEntry(1, 1, QStringLiteral("User: last month"));
    AddEntry(1, 9, QStringLiteral("File: last month"));
    // The stored word "Port Bundle" is shown as "Trunk group", the text of string 49813, while the
    // part after the colon stays as written.
    AddEntry(0, 4, QStringLiteral("Port Bundle: this month"));
    node->CreateChildren();
    const auto periods = Periods();
    ASSERT_EQ(periods.size(), 2u);
    // An enumeration that stops early leaves the other node's entries its own.
    EXPECT_EQ(Items(periods[0], 1).size(), 1);
    EXPECT_EQ(Items(periods[1]), QStringList({"Trunk group: this month"}));
    EXPECT_EQ(Items(periods[0]), QStringList({"User: last month", "File: last month"}));
}

// A right of an administration profile and a feature of a feature profile are kept by number and
// id: the list names them, a right without a name keeps its number. A row's own id is never taken
// for another table's.
TEST_P(ChangeLogNodeTest, RightsAndFeaturesAreNamed)
{
    // The text of right n has the id 48700 + n, so right 0 is "View users" and right 54, at 48754,
    // is "Change log". Right 2 has no text here and must appear as the number 2.
    InstallTestStrings(LogWords({{48754, QStringLiteral("Change log")}, {48700, QStringLiteral("View users")}, {937, QStringLiteral("Monday")}}));
    const int helpdesk = fixture->AddProfile(QStringLiteral("Helpdesk"), {0, 54});
    const int standard = fixture->Scalar(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name") VALUES ('Standard') RETURNING "FeatureProfileID")")).toInt();
    // The log stores the EntryID, so the list has to go from this row to the profile's name and to
    // the feature behind its id.
    const int fax = fixture->Scalar(QStringLiteral(R"(INSERT INTO "feature_profile_entries" ("FeatureProfileID", "FeatureID") )"
                                                   R"(VALUES (?, '{48104511-F31B-4BD8-8701-D8642B986573}') RETURNING "EntryID")"),
                                    {standard})
                        .toInt();
    // A time slice's own id is no phonebook entry's: it is named by its routing record, as the routing table
    // titles it, and its day.
    const int lines = fixture->Scalar(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('Lines') RETURNING "PortBundleID")")).toInt();
    const int route = fixture->Scalar(QStringLiteral(R"(INSERT INTO "routed_numbers" ("PortBundleID", "Description", "NumberFilter") )"
                                                     R"(VALUES (?, 'Route 900', '900') RETURNING "RoutedNumbersEntryID")"),
                                      {lines})
                          .toInt();
    // Day 1 is shown as Monday through string 937. The name goes from the slice to its routing
    // record and on to the bundle: "Lines", then the filter 900 with a star.
    const int slice = fixture->Scalar(QStringLiteral(R"(INSERT INTO "time_slices" ("RoutedNumbersEntryID", "DayOfWeek", "StartMinOfDay", )"
                                                     R"("EndMinOfDay") VALUES (?, 1, 0, 1440) RETURNING "EntryID")"),
                                      {route})
                          .toInt();
    // What is stored against what the list must show. The id fax + 1000 belongs to no entry, so
    // the number itself stays.
    const struct {
        QString stored, shown;
    } cases[] = {
        {QStringLiteral("Admin Profile Role: %1, 54").arg(helpdesk), QStringLiteral("Administration right: Helpdesk, Change log")},
        {QStringLiteral("Admin Profile Role: %1, 0").arg(helpdesk), QStringLiteral("Administration right: Helpdesk, View users")},
        {QStringLiteral("Admin Profile Role: %1, 2").arg(helpdesk), QStringLiteral("Administration right: Helpdesk, 2")},
        {QStringLiteral("Feature: %1").arg(fax), QStringLiteral("Feature: Standard, Fax")},
        {QStringLiteral("Feature: %1").arg(fax + 1000), QStringLiteral("Feature: %1").arg(fax + 1000)},
        {QStringLiteral("Time Slice: %1").arg(slice), QStringLiteral("Time slice: Lines: 900*, Monday")},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // All cases share kind 11, so the different titles can come only from the words stored in
        // the item.
        AddEntry(0, 11, c.stored);
        expected << c.shown;
    }
    node->CreateChildren();
    const auto periods = Periods();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(Items(periods[0]), expected);
}

// A location's public access prefix is titled by its location, as the location's sheet lists it:
// the key from the lines of the row added or removed, else (a prefix changed in place) the location
// that holds the prefix now; a location the store no longer knows, or an entry without the key of
// a prefix no location holds, leaves the prefix alone.
TEST_P(ChangeLogNodeTest, APublicAccessPrefixIsTitledByItsLocation)
{
    InstallTestStrings(LogWords({{49823, QStringLiteral("Public access prefix")}}));
    const int potsdam = fixture->Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Potsdam') RETURNING "LocationID")")).toInt();
    // Four ways to the location: a row added (key in the modified text), a row removed (key in the
    // original text), a key whose location does not exist, and a change in place without a key. In
    // the last case no location holds 55 in public_access_prefixes, so the prefix stands alone.
    const struct {
        QString original, modified, shown;
    } cases[] = {
        {QString(), QStringLiteral("PublicAccessPrefixID: 4\nLocationID: %1\nPrefix: 55").arg(potsdam),
         QStringLiteral("Public access prefix: Potsdam, 55")},
        {QStringLiteral("PublicAccessPrefixID: 4\nLocationID: %1\nPrefix: 55").arg(potsdam), QString(),
         QStringLiteral("Public access prefix: Potsdam, 55")},
        {QString(), QStringLiteral("PublicAccessPrefixID: 5\nLocationID: %1\nPrefix: 55").arg(potsdam + 1000),
         QStringLiteral("Public access prefix: 55")},
        {QStringLiteral("Prefix: 54"), QStringLiteral("Prefix: 55"), QStringLiteral("Public access prefix: 55")},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // A null QString becomes SQL NULL, which is how an addition lacks its original value and a
        // removal its modified one.
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", "
                                       "\"ModifiedValue\") VALUES (?, 'admin', 1, 'Public Access Prefix: 55', ?, ?) RETURNING \"ID\""),
                        {QDateTime::currentDateTime().toMSecsSinceEpoch(), c.original.isNull() ? QVariant() : QVariant(c.original),
                         c.modified.isNull() ? QVariant() : QVariant(c.modified)});
        expected << c.shown;
    }
    // Now a location does hold a prefix, 56. The entry below carries no LocationID, so its title
    // can come only from this row.
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, '56'))"), {potsdam});
    fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", "
                                   "\"ModifiedValue\") VALUES (?, 'admin', 1, 'Public Access Prefix: 56', 'Prefix: 54', 'Prefix: 56')"),
                    {QDateTime::currentDateTime().toMSecsSinceEpoch()});
    expected << QStringLiteral("Public access prefix: Potsdam, 56");
    node->CreateChildren();
    QStringList items = Items(Periods().back());
    // Entries of one moment list in any order.
    items.sort();
    expected.sort();
    EXPECT_EQ(items, expected);
}

// Whatever a stored row holds (line breaks anywhere, before an item's first ": " too, control
// characters, separators, text no page wrote), the node lists every entry, each cell on one line.
TEST_P(ChangeLogNodeTest, AnyStoredRowListsOnOneLine)
{
    InstallTestStrings(LogWords({{48700, QStringLiteral("View users")}, {937, QStringLiteral("Monday")}}));
    // The name itself holds a line separator and a control character, so a cell that looks the
    // user up must be cleaned after the lookup and not just in the logged text.
    const int anna = fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"),
                                     {QStringLiteral("Anna\u2028Berger\x01")})
                         .toInt();
    const QString items[] = {
        QStringLiteral("User: Anna"), QStringLiteral("User\n: Anna"), QStringLiteral("Us\ner: An\r\nna"),
        QStringLiteral("Admin Profile Role: 1, 0"), QStringLiteral("Membership: 1, %1").arg(anna),
        QStringLiteral("Setting: Server/Config/PublicServerIPAddress"), QStringLiteral("Setting: Server/X\nY"),
        QStringLiteral("Time Slice: 1"), QStringLiteral("Time Slice: 1, \n1"), QStringLiteral("Signal Relation: 1"),
        QStringLiteral("User NT Account: S-1-22-1-0\n"), QStringLiteral("Feature: 1, {x}"), QStringLiteral(": \n: "),
        QStringLiteral("\u2029\u0085\x0b\x0c\t\x1f\x7f"), QString(),
    };
    const QString values[] = {
        QStringLiteral("Name: Anna\nComment: a: b"), QStringLiteral("LocalUserId: %1\nSignalToSiteId: 2\nSignalToUserId: 7").arg(anna),
        QStringLiteral("Role: x\n"), QStringLiteral("DayOfWeek: 1\r\nStartMinOfDay: 480\u2028EndMinOfDay: 9\x01"),
        QStringLiteral("PublicServerIPAddress: a\n\nb"), QStringLiteral("\n: \n"), QStringLiteral("UserID: %1\nName: \u2029").arg(anna),
        QString(),
    };
    // The table above, then rows made of its texts by random edits.
    struct Row {
        QString item, before, after;
    };
    std::vector<Row> rows;
    // With eight values, v takes 0, 3 and 6 and is paired with the value after it (1, 4 and 7, the
    // null one). Fifteen items then give 45 rows, and the random part adds 300.
    for (const QString& item : items)
        for (size_t v = 0; v < std::size(values); v += 3)
            rows.push_back({item, values[v], values[(v + 1) % std::size(values)]});
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 rng(20261218);
    static const QString tokens[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral(": "), QStringLiteral(", "),
                                     QStringLiteral("\u2028"), QStringLiteral("\x1f"), QStringLiteral("\x85"), QStringLiteral(" ")};
    // Edits the UTF-8 bytes, where a broken sequence decodes to replacement characters, and then
    // inserts none to two separators. The + 1 allows a place at the very end and keeps the modulo
    // from being 0 on an empty text.
    const auto mutate = [&](const QString& text) {
        QString m = QString::fromUtf8(MutateBytes(text.toUtf8(), rng, {0x0A0D3A20, 0x203A0A0D}, 16));
        for (int i = static_cast<int>(rng() % 3); i > 0; --i)
            m.insert(static_cast<qsizetype>(rng() % static_cast<quint32>(m.size() + 1)), tokens[rng() % std::size(tokens)]);
        // A text column holds no NUL character.
        return m.remove(QChar(0));
    };
    // A braced list is evaluated from left to right, so the random draws for item, before and
    // after come in a fixed order.
    for (int i = 0; i < 300; ++i)
        rows.push_back({mutate(items[rng() % std::size(items)]), mutate(values[rng() % std::size(values)]),
                        mutate(values[rng() % std::size(values)])});
    const qint64 at = QDateTime::currentDateTime().toMSecsSinceEpoch();
    // Keeps null apart from empty: a null text is bound as a typed SQL NULL.
    const auto text = [](const QString& t) { return t.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); };
    for (const Row& r : rows)
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", "
                                       "\"ModifiedValue\") VALUES (?, ?, 11, ?, ?, ?) RETURNING \"ID\""),
                        {at, QStringLiteral("admin"), r.item, text(r.before), text(r.after)});
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    size_t listed = 0;
    // Covers the control characters below the space, 7F to 9F with U+0085 among them, and the
    // Unicode line and paragraph separators.
    const QRegularExpression breaks(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}-\\x{9f}\\x{2028}\\x{2029}]"));
    while (period->GetNextResultItem(&cursor, &record, nullptr)) {
        // The row serves the failure message. Its index is held to the last row, so a node that
        // lists too many entries fails at the count below instead of reading past the vector.
        const Row& r = rows[std::min(listed, rows.size() - 1)];
        ++listed;
        // The item, the original value and the modified value, which are filled from the free text
        // stored above.
        for (int column : {2, 4, 5}) {
            LPCWSTR cell = nullptr;
            ASSERT_TRUE(period->GetResultText(column, record->value, &cell));
            const QString shown = QString::fromWCharArray(cell);
            EXPECT_FALSE(breaks.match(shown).hasMatch())
                << "column " << column << ": " << shown.toStdString() << " of " << r.item.toStdString() << " / " << r.after.toStdString();
        }
    }
    // An entry skipped because its text could not be read would show here, since each cell check
    // passes for rows that are not listed.
    EXPECT_EQ(listed, rows.size());
}

// A stored text of many lines lists in time linear in its length: each shape below, read with 4N
// line breaks, takes about four times as long as with N (one read each way, not one per line,
// would take sixteen). Times are the thread's processor time, the least of three listings, so that
// neither the machine's speed nor its load decides.
TEST_P(ChangeLogNodeTest, AValueOfManyLinesListsInLinearTime)
{
    // The reading is the same on both stores; a shared store bounds a log's text below these sizes.
    if (GetParam() == StoreFixture::PostgreSQL)
        GTEST_SKIP() << "read alike on both stores: measured on SQLite, whose texts may be long enough";
    // Each shape builds its item and its value from n, so the same text can be made in two
    // lengths. One of the two is constant in each shape, which ties a slow result to one reading
    // path.
    const struct {
        const char* what;
        QString (*item)(int n);
        QString (*value)(int n);
        // The line "PINHash: 1" has 11 characters with its break, so that shape uses 20000: at
        // four times as many it holds 880000 characters, where 60000 would make 2640000.
        int breaks = 60000;  // N, within the store's bound on a text at 4N
    } shapes[] = {
        {"lines without a colon after a field", [](int) { return QStringLiteral("User: Anna"); },
         [](int n) { return QStringLiteral("Comment: a") + QStringLiteral("\nx").repeated(n); }},
        {"a field after many empty lines", [](int) { return QStringLiteral("User: Anna"); },
         [](int n) { return QStringLiteral("\n").repeated(n) + QStringLiteral("Comment: a"); }},
        {"many lines of a field derived from another", [](int) { return QStringLiteral("User: Anna"); },
         [](int n) { return QStringLiteral("PINHash: 1\n").repeated(n); }, 20000},
        {"a setting's value", [](int) { return QStringLiteral("Setting: Server/Config/PublicServerIPAddress"); },
         [](int n) { return QStringLiteral("PublicServerIPAddress: a") + QStringLiteral("\n: b").repeated(n); }},
        {"a time slice", [](int) { return QStringLiteral("Time Slice: 1, 1"); },
         [](int n) { return QStringLiteral("DayOfWeek: 1\nStartMinOfDay: 0\nEndMinOfDay: 60") + QStringLiteral("\r\n").repeated(n); }},
        {"an item of many lines", [](int n) { return QStringLiteral("User: Anna") + QStringLiteral("\nb").repeated(n); },
         [](int) { return QStringLiteral("Name: Anna"); }},
    };
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    };
    // One call is enough although the log is still empty: the open period exists without entries,
    // and each new cursor reads what the store holds then.
    node->CreateChildren();
    for (const auto& shape : shapes) {
        double seconds[2] = {0, 0};
        // Index 0 measures N and index 1 measures 4N, for example 60000 and 240000 breaks.
        for (const int size : {0, 1}) {
            const int n = shape.breaks * (size == 0 ? 1 : 4);
            // Leaves the listing with the one entry inserted next, so the time measured is that
            // entry's alone.
            fixture->Scalar(QStringLiteral("DELETE FROM \"change_log\""));
            fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", "
                                           "\"ModifiedValue\") VALUES (?, 'admin', 1, ?, ?, ?) RETURNING \"ID\""),
                            {QDateTime::currentDateTime().toMSecsSinceEpoch(), shape.item(n), shape.value(n), shape.value(n) + u'2'});
            // The least of the rounds is kept because a disturbance can only add time.
            double least = 1e9;
            for (int round = 0; round < 3; ++round) {
                CScopePaneChangeLogPeriod* period = Periods().back();
                const double start = cpuSeconds();
                UINT_PTR cursor = 0;
                FolderResultRecord* record = nullptr;
                int listed = 0;
                while (period->GetNextResultItem(&cursor, &record, nullptr)) {
                    ++listed;
                    for (int column : {2, 4, 5}) {
                        LPCWSTR cell = nullptr;
                        period->GetResultText(column, record->value, &cell);
                    }
                    // The whole text, as it is shown when the entry is opened, is read inside the
                    // timed part as well.
                    EXPECT_FALSE(period->EntryText(record->value).IsEmpty());
                }
                least = std::min(least, cpuSeconds() - start);
                // An empty listing would be very fast and pass the comparison, so the entry must
                // really have been read.
                ASSERT_EQ(listed, 1) << shape.what;
            }
            seconds[size] = least;
        }
        // Eight lies between the 4 of linear time and the 16 of quadratic time, a factor of two
        // from either.
        EXPECT_LT(seconds[1], 8 * seconds[0]) << shape.what << ": " << seconds[0] << " s with " << shape.breaks << " line breaks, " << seconds[1]
                                              << " s with four times as many";
    }
}

// A number another writer stored, however large or small, lists and opens as a number: the pages'
// steps (the fax level's -1, the speed's 2400), none and the smallest int among them.
TEST_P(ChangeLogNodeTest, AnyStoredNumberListsAndOpens)
{
    QString error;
    // The product's own strings are needed here, since the expected texts include its formats,
    // such as "-3 dB". Being static, the library outlives its use as the current one.
    static const std::unique_ptr<CResourceLibrary> library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_PATH), &error);
    ASSERT_TRUE(library) << error.toStdString();
    const CResourceLibrary* before = CResourceLibrary::Current();
    // The current library is shared by the whole process and must be put back for later tests.
    // Until that happens the checks are EXPECTs, because an ASSERT would return early and leave
    // this one in place.
    CResourceLibrary::SetCurrent(library.get());
    // The smallest int has no positive counterpart, so code that negates it or steps down from it
    // would overflow. 4801 lies just off a multiple of 2400 and must be shown as it is, while -3
    // is a regular level and gets its unit.
    const struct {
        const char* item;
        const char* stored;
        const char* shown;  // in the opened entry
    } cases[] = {
        {"Fax Server Config: 1", "DBLevel: -2147483648", "-2147483648"},
        {"Fax Server Config: 1", "DBLevel: 2147483647", "2147483647"},
        {"Fax Server Config: 1", "Bps: -2147483648", "-2147483648"},
        {"Fax Server Config: 1", "Bps: 4801", "4801"},
        {"Fax Server Config: 1", "DBLevel: -3", "-3 dB"},
        {"Phone Controller", "Period: -2147483648", "-2147483648"},
        {"Group: Sales", "CallingTimeout: -2147483648\nCallingType: -2147483648", "-2147483648"},
    };
    const qint64 at = QDateTime::currentDateTime().toMSecsSinceEpoch();
    for (const auto& c : cases)
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                                       "VALUES (?, 'admin', 11, ?, 'x: 1', ?) RETURNING \"ID\""),
                        {at, QString::fromUtf8(c.item), QString::fromUtf8(c.stored)});
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    QStringList opened;
    while (period->GetNextResultItem(&cursor, &record, nullptr)) {
        LPCWSTR cell = nullptr;
        EXPECT_TRUE(period->GetResultText(5, record->value, &cell));
        BOOL handled = FALSE;
        // Opens the entry in a message box, which the fake console records. handled tells the
        // console that the node dealt with the click.
        period->OnDoubleClick(record->value, &handled);
        EXPECT_TRUE(handled);
    }
    CResourceLibrary::SetCurrent(const_cast<CResourceLibrary*>(before));
    ASSERT_EQ(console.boxes.size(), static_cast<qsizetype>(std::size(cases)));
    // The boxes are searched as one text, so the test does not depend on the order in which
    // entries of one moment are opened.
    QString boxes;
    for (const auto& box : console.boxes)
        boxes += box.text + u'\n';
    for (const auto& c : cases)
        EXPECT_TRUE(boxes.contains(QString::fromUtf8(c.shown))) << c.stored << "\n" << boxes.toStdString();
}

// A time another writer stored anywhere (before the first year a date holds, the smallest one)
// neither stalls the node nor becomes a period; the months that hold entries still do.
TEST_P(ChangeLogNodeTest, AStoredTimeAnywhereListsThePeriods)
{
    AddEntry(2);
    // Of these three only -1, the last millisecond before 1970, gives a period. With the entry of
    // two months ago and the open period, which needs no entry, that makes three.
    for (const qint64 at : {std::numeric_limits<qint64>::min(), qint64(-62135596800000), qint64(-1)})
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (?, 'admin', 1, 'User: x') "
                                       "RETURNING \"ID\""),
                        {at});
    node->CreateChildren();
    const auto periods = Periods();
    ASSERT_EQ(periods.size(), 3u);
    // Taken in local time, since -1 falls in December 1969 or January 1970 depending on the time
    // zone.
    const QDate epoch = QDateTime::fromMSecsSinceEpoch(-1).date();
    EXPECT_EQ(BeginOf(periods[0]), QDate(epoch.year(), epoch.month(), 1));
    EXPECT_EQ(BeginOf(periods[1]), MonthBack(2));
    EXPECT_TRUE(periods[2]->IsOpenPeriod());
}

// The date column sorts as dates do: the 3rd before the 15th, whatever their texts say.
TEST_P(ChangeLogNodeTest, TheDateColumnSortsByDate)
{
    // Stored out of order and with days of one and two digits: sorted as text, 15 could come
    // before 3.
    for (int day : {9, 7, 3, 15})
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\") VALUES (?, 'admin', 1, ?) "
                                       "RETURNING \"ID\""),
                        {QDateTime(MonthBack(1).addDays(day - 1), QTime(10, 0)).toMSecsSinceEpoch(), QStringLiteral("day %1").arg(day)});
    node->CreateChildren();
    // The entries lie in last month, so their period is the first one and the open period comes
    // after it.
    CScopePaneChangeLogPeriod* period = Periods().front();
    std::vector<LPARAM> items;
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    while (period->GetNextResultItem(&cursor, &record, nullptr))
        items.push_back(record->value);
    ASSERT_EQ(items.size(), 4u);
    bool compared = true;
    // An ASSERT cannot be used in a lambda that returns a value, so a failed comparison is
    // remembered in compared and checked after the sort. Testing for less than 0 gives false for
    // equal entries, as std::sort requires.
    std::sort(items.begin(), items.end(), [&](LPARAM a, LPARAM b) {
        int result = 0;
        compared = compared && period->CompareItems(0, a, b, &result);
        return result < 0;
    });
    EXPECT_TRUE(compared);
    QStringList order;
    for (LPARAM item : items) {
        LPCWSTR text = nullptr;
        period->GetResultText(2, item, &text);
        order << QString::fromWCharArray(text);
    }
    EXPECT_EQ(order, QStringList({"day 3", "day 7", "day 9", "day 15"}));
}

// An entry of several fields, which the list cuts to its first line, opens to be read whole.
TEST_P(ChangeLogNodeTest, AnEntryOpensWhole)
{
    InstallTestStrings(LogWords({{49822, QStringLiteral("Location")}}));
    // Locations the store does not hold: their keys stay as written.
    fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                                   "VALUES (?, 'admin', 1, 'User: Anna', ?, ?) RETURNING \"ID\""),
                    {QDateTime::currentDateTime().toMSecsSinceEpoch(), QStringLiteral("Comment: old\nLocationID: 9001"),
                     QStringLiteral("Comment: new\nLocationID: 9002")});
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    ASSERT_TRUE(period->GetNextResultItem(&cursor, &record, nullptr));
    BOOL handled = FALSE;
    period->OnDoubleClick(record->value, &handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(console.boxes.size(), 1);
    // The field name LocationID is shown through string 49822 as "Location", while 9001 and 9002
    // stay numbers. The line breaks must survive here, unlike in the list's cells.
    for (const char* line : {"User: Anna", "Comment: old\nLocation: 9001", "Comment: new\nLocation: 9002"})
        EXPECT_TRUE(console.boxes[0].text.contains(QString::fromUtf8(line))) << console.boxes[0].text.toStdString();
}

// The status bar of one selected entry names only the values the entry has: an addition has no
// original value, a removal no modified one.
TEST_P(ChangeLogNodeTest, TheStatusTextLeavesOutAValueTheEntryDoesNotHave)
{
    InstallTestStrings(LogWords({{IDS_CHANGE_LOG_COLUMN_ITEM, QStringLiteral("Item")}, {IDS_CHANGE_LOG_COLUMN_KIND, QStringLiteral("Kind")},
                                 {IDS_CHANGE_LOG_COLUMN_ORIGINAL, QStringLiteral("Original value")},
                                 {IDS_CHANGE_LOG_COLUMN_MODIFIED, QStringLiteral("Modified value")}}));
    const struct {
        const char* original;  // null: none
        const char* modified;
        const char* shown;     // after the item and the kind
    } cases[] = {
        {nullptr, "Comment: new", ", Modified value: Comment: new"},
        {"Comment: old", nullptr, ", Original value: Comment: old"},
        {"Comment: old", "Comment: new", ", Original value: Comment: old, Modified value: Comment: new"},
        {nullptr, nullptr, ""},
    };
    const qint64 at = QDateTime::currentDateTime().toMSecsSinceEpoch();
    // A null pointer in a case is bound as SQL NULL, so the entry has no such value at all and not
    // an empty one.
    for (const auto& c : cases)
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") "
                                       "VALUES (?, 'admin', 1, 'User: Anna', ?, ?) RETURNING \"ID\""),
                        {at, c.original ? QVariant(QString::fromUtf8(c.original)) : QVariant(QMetaType::fromType<QString>()),
                         c.modified ? QVariant(QString::fromUtf8(c.modified)) : QVariant(QMetaType::fromType<QString>())});
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    // One cursor runs in step with the cases, so the n-th entry listed has to be the n-th one
    // inserted.
    for (const auto& c : cases) {
        ASSERT_TRUE(period->GetNextResultItem(&cursor, &record, nullptr));
        // Asked of the node rather than written out, so the expectation holds whatever text the
        // kind has.
        LPCWSTR kind = nullptr;
        period->GetResultText(3, record->value, &kind);
        CString text;
        // One selected item and the address of its value. With a count of 0 the status text speaks
        // of the whole node instead.
        ASSERT_TRUE(period->GetStatusText(&text, 1, &record->value));
        EXPECT_EQ(text.q().toStdString(), (QStringLiteral("Item: User: Anna, Kind: ") + QString::fromWCharArray(kind) +
                                           QString::fromUtf8(c.shown)).toStdString());
    }
}

TEST_P(ChangeLogNodeTest, KindFilterMatchesWholeNamesWithoutRegardToCase)
{
    AddEntry(0, 9, QStringLiteral("File: a"));
    AddEntry(0, 1, QStringLiteral("User: b"));
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    ChangeLogFilter filter;
    // Kind 9 is named "File store", which this matches in full apart from the letter case. "File"
    // below is just the beginning of that name and must match nothing, although the item text
    // starts with it.
    filter.Kind = L"fILE sTORE";
    period->SetFilter(filter);
    EXPECT_EQ(Items(period), QStringList({"File: a"}));
    filter.Kind = L"File";
    period->SetFilter(filter);
    EXPECT_TRUE(Items(period).isEmpty());
}

TEST_P(ChangeLogNodeTest, ApplyingTheFilterPageChangesTheListOnlyWhenAFieldChanged)
{
    AddEntry(0, 9, QStringLiteral("File: a"));
    node->CreateChildren();
    CScopePaneChangeLogPeriod* period = Periods().back();
    HPROPSHEETPAGE_VALUE handle = nullptr;
    const LPARAM self = reinterpret_cast<LPARAM>(period);
    // Creating the page also registers it with the period, which is why GetSheetPage can return it
    // without a dialog being opened.
    ASSERT_TRUE(period->CreateScopePage(0, self, 77, &handle));
    auto* page = dynamic_cast<CLogPeriodPropFilterPage*>(period->GetSheetPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(period->OnPropertyChange(self), 0u) << "unchanged";
    // The second field filters by item. It is given in capitals and still matches "File: a" in the
    // listing below.
    page->SetFilter(L"", L"FILE: A", L"", L"", L"", {});
    EXPECT_EQ(period->OnPropertyChange(self), FolderFlags::PropSelect);
    // The first call took the page's fields over as the period's filter, so the same fields now
    // count as no change and the list need not be read again.
    EXPECT_EQ(period->OnPropertyChange(self), 0u) << "the same again";
    page->SetFilter(L"", L"file: a", L"", L"", L"", {});
    EXPECT_EQ(period->OnPropertyChange(self), 0u) << "only the letter case differs";
    EXPECT_EQ(Items(period), QStringList({"File: a"}));
    // The period must forget the page before it is deleted, or it would keep a pointer to freed
    // memory.
    period->SetSheetPage(nullptr);
    delete page;
}

// Runs each test once per store; the name generator puts the backend's name into the test name, so
// a failure shows which store it came from.
INSTANTIATE_TEST_SUITE_P(Backends, ChangeLogNodeTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

} // namespace
