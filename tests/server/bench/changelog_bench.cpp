// changelog_bench: 100 000 change-log entries of one period listed by the period node (from its
// first GetNextResultItem to its last, with the text of all six columns of each entry) against a
// plain QSqlQuery reading every column of the same rows, on SQLite and, when QUADREL_TEST_PG_URL
// names a server, on PostgreSQL.
#include "benchstore.h"

#include "console/pbxserver.h"
#include "platform/storeclient/cmsession.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"
#include "server/scopepanechangelog.h"
#include "server/scopepanechangelogperiod.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QSqlQuery>

// Times two ways of reading the same change-log rows, so the cost of the node can be read as the
// distance from the bare query. MakeLogStore fills a store and builds the server, the log node and
// its periods on it; both benchmark functions ask BenchStoreFor for such a store by backend. main
// sets up the application and the strings, registers a node and a raw run for each backend, runs
// them and then releases the stores. Both runs report a rows counter, which should agree before
// their times are compared.
void EnsureTestApplication();
void InstallTestStrings(const QHash<UINT, QString>& overrides);

namespace {

constexpr int kEntries = 100000;
const wchar_t kBenchLogServer[] = L"pbx-changelog-bench";

struct LogStore {
    StoreFixture store;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> server;
    std::unique_ptr<CScopePaneChangeLog> node;
    // Points into the node's child list and is not owned here, so it is valid as long as the node
    // is.
    CScopePaneChangeLogPeriod* period = nullptr;
    // Bounds in milliseconds for the raw query, with the upper one excluded. The node works out
    // its own period.
    qint64 from = 0, to = 0;
    bool ready = false;
    ~LogStore()
    {
        // The node was built on the server and the server on the store, so both go while root,
        // console and store still exist.
        node.reset();
        server.reset();
    }
};

// Returns null when the store cannot be made. Otherwise ready tells whether the server connected
// and a period node was found.
std::unique_ptr<LogStore> MakeLogStore(StoreFixture::Backend backend)
{
    auto b = std::make_unique<LogStore>();
    if (!b->store.CreateAdministered(backend, QString::fromWCharArray(kBenchLogServer)))
        return nullptr;
    const bool pg = backend == StoreFixture::PostgreSQL;
    // All in the current month, from its first day on, one a second.
    const QDate today = QDate::currentDate();
    b->from = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
    b->to = QDateTime(QDate(9999, 12, 31).addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    const QString series = pg ? QStringLiteral("SELECT generate_series(1, %1) AS i").arg(kEntries)
                              : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n").arg(kEntries);
    // The modulo sign is written %% until arg() has put the series in and is then reduced to one
    // %. Entry 1 lies one second after the month's start, entry 86400 at the start itself and
    // entry 86401 at one second again, so entries share moments and the raw query orders by ID
    // within them. Kinds run from 1 to 13. RETURNING gives Scalar a row to read.
    b->store.Scalar(QStringLiteral(R"(INSERT INTO "change_log" ("ChangedAt", "Who", "Kind", "ItemName", "OriginalValue", "ModifiedValue")
        SELECT CAST(? AS BIGINT) + (i %% 86400) * 1000, 'quadrel:admin', 1 + i %% 13, 'User: User ' || CAST(i AS TEXT), 'Comment: before ' || CAST(i AS TEXT),
               'Comment: after ' || CAST(i AS TEXT) FROM (%1) s RETURNING 1)").arg(series).replace(QStringLiteral("%%"), QStringLiteral("%")),
                    {b->from});
    b->root.m_console = &b->console;
    b->server = std::make_unique<CPBXServer>(&b->root, kBenchLogServer);
    b->root.AddServer(kBenchLogServer, b->server.get());
    b->server->CreateChildren();
    b->node = std::make_unique<CScopePaneChangeLog>(&b->root, b->server.get());
    b->node->CreateChildren();
    const CFolderChildList children = b->node->GetChildList();
    // The open period is the last child, and it is the one that holds the current month's rows.
    b->period = dynamic_cast<CScopePaneChangeLogPeriod*>(children.GetAt(children.GetCount() - 1));
    b->ready = b->server->IsConnected() && b->period;
    return b;
}

void ListThroughPeriodNode(benchmark::State& state, StoreFixture::Backend backend)
{
    LogStore* b = BenchStoreFor(state, backend, MakeLogStore);
    if (!b)
        return;
    for (auto _ : state) {
        // A cursor of 0 starts a new listing, so each iteration pays for the whole read and not
        // just the first.
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        int rows = 0;
        while (b->period->GetNextResultItem(&cursor, &record, &image)) {
            for (int column = 0; column < 6; ++column) {
                LPCWSTR text = nullptr;
                b->period->GetResultText(column, record->value, &text);
                benchmark::DoNotOptimize(text);
            }
            ++rows;
        }
        state.counters["rows"] = rows;
    }
}

void ListThroughRawQuery(benchmark::State& state, StoreFixture::Backend backend)
{
    LogStore* b = BenchStoreFor(state, backend, MakeLogStore);
    if (!b)
        return;
    for (auto _ : state) {
        QSqlQuery q(b->store.RawSession()->Db());
        // Forward-only lets the driver drop rows already read, so the baseline does not pay for a
        // scrollable result.
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT \"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\" FROM \"change_log\" "
                                 "WHERE \"ChangedAt\" >= ? AND \"ChangedAt\" < ? ORDER BY \"ChangedAt\", \"ID\""));
        q.addBindValue(b->from);
        q.addBindValue(b->to);
        q.exec();
        int rows = 0;
        while (q.next()) {
            // Each value is made into a string, because the node's side delivers text too.
            for (int i = 0; i < 6; ++i)
                benchmark::DoNotOptimize(q.value(i).toString());
            ++rows;
        }
        state.counters["rows"] = rows;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Outlives the stores the benchmarks keep to the end of the process.
    new QApplication(argc, argv);
    InstallTestStrings({});
    for (const auto backend : BenchBackends()) {
        const std::string name = StoreFixture::BackendName(backend);
        // The iteration count is fixed at 3, so the library does not search for one of its own
        // over listings this long.
        benchmark::RegisterBenchmark(("ChangeLogPeriod/Node/" + name).c_str(), ListThroughPeriodNode, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("ChangeLogPeriod/RawQuery/" + name).c_str(), ListThroughRawQuery, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while the application object still exists, which the stores' database connections need.
    ReleaseBenchStores();
    return 0;
}
