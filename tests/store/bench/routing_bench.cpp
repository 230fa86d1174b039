// The routing table of a large server: 10 000 routed numbers of seven slices each over 20 trunk
// groups, a third of them restricted to a user, a group or a location. CAccessCDS::GetRoutingTable
// (every row with its texts and days) beside one raw SELECT of the same routed numbers joined with
// their slices and restriction names, every value read, on the same store and connection in the
// same run; and the routing-table node's first listing: the table read and every column's text
// made. Runs on SQLite, and on PostgreSQL when QUADREL_TEST_PG_URL names a server.
#include "../benchstore.h"

#include "platform/storeclient/cmsession.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "trunks/routingtabletexts.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
constexpr int kGroups = 20;
constexpr int kRoutes = 10000;
constexpr int kParties = 50;
const QString kBenchServer = QStringLiteral("routing-bench");

class BenchAccess : public CAccessCDS {
public:
    QSqlDatabase Db() { return m_libManager.Session()->Db(); }
};

struct BenchStore {
    StoreFixture store;
    BenchAccess access;
    bool ready = false;
};

std::unique_ptr<BenchStore> MakeStore(StoreFixture::Backend backend)
{
    auto b = std::make_unique<BenchStore>();
    if (!b->store.CreateAdministered(backend, kBenchServer))
        return nullptr;
    // Test data in bulk, straight into the tables (the recursive series runs on both servers).
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    b->store.Scalar(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"users\" (\"Name\") SELECT 'User ' || i FROM n"));
    b->store.Scalar(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"groups\" (\"Name\") SELECT 'Group ' || i FROM n"));
    b->store.Scalar(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"locations\" (\"Name\") SELECT 'Location ' || i FROM n"));
    b->store.Scalar(numbers.arg(kGroups) + QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\") "
                                                          "SELECT 'Trunk group ' || i, 4 FROM n"));
    // Restrictions name the parties by their place among the generated ones.
    b->store.Scalar(numbers.arg(kRoutes) +
                    QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"Description\", \"NumberFilter\", \"Priority\", "
                                   "\"Prefix\", \"Retries\", \"SourceNumberRestriction\", \"UserRestriction\", \"GroupRestriction\", "
                                   "\"LocationRestriction\") "
                                   "SELECT (SELECT MIN(\"PortBundleID\") FROM \"port_bundles\") + i % %1, 'Route ' || i, '0' || i, i % 1000, "
                                   "CASE WHEN i % 2 = 0 THEN '0' END, i % 3, CASE WHEN i % 5 = 0 THEN '030' END, "
                                   "CASE WHEN i % 3 = 0 THEN (SELECT MAX(\"UserID\") FROM \"users\") - i % %2 END, "
                                   "CASE WHEN i % 3 = 1 THEN (SELECT MAX(\"GroupID\") FROM \"groups\") - i % %2 END, "
                                   "CASE WHEN i % 3 = 1 THEN (SELECT MAX(\"LocationID\") FROM \"locations\") - i % %2 END FROM n")
                        .arg(kGroups)
                        .arg(kParties));
    b->store.Scalar(QStringLiteral("WITH RECURSIVE d(day) AS (SELECT 0 UNION ALL SELECT day + 1 FROM d WHERE day < 6) "
                                   "INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", "
                                   "\"EndMinOfDay\") SELECT r.\"RoutedNumbersEntryID\", d.day, 480, 1020 FROM \"routed_numbers\" r, d"));
    CString user;
    b->ready = b->access.Connect(CString(kBenchServer), user) == 0;
    return b;
}

void BM_GetRoutingTable(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    std::vector<RoutingTableRow> rows;
    for (auto _ : state) {
        if (!b->access.GetRoutingTable(&rows) || rows.size() < static_cast<size_t>(kRoutes))
            state.SkipWithError("the routing table was not read whole");
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

// What the node does for its first listing: the table, then the text of every column of every row.
void BM_FirstListingWithEveryText(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    std::vector<RoutingTableRow> rows;
    for (auto _ : state) {
        if (!b->access.GetRoutingTable(&rows))
            state.SkipWithError("the routing table was not read");
        const CRoutingTableTexts texts;
        size_t chars = 0;
        for (const RoutingTableRow& row : rows)
            for (int column = 0; column < CRoutingTableTexts::ColumnCount; ++column)
                chars += static_cast<size_t>(texts.Cell(column, row).GetLength());
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_RawSelect(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(b->access.Db());
        q.setForwardOnly(true);
        q.exec(QStringLiteral(
            "SELECT r.\"RoutedNumbersEntryID\", r.\"Enabled\", r.\"Description\", r.\"GrantAccess\", r.\"NumberFilter\", "
            "r.\"Priority\", r.\"NoFurtherRetries\", r.\"Prefix\", r.\"PortBundleID\", r.\"Retries\", b.\"Name\", "
            "s.\"DayOfWeek\", s.\"StartMinOfDay\", s.\"EndMinOfDay\", r.\"SourceNumberRestriction\", u.\"Name\", g.\"Name\", "
            "l.\"Name\" FROM \"routed_numbers\" r JOIN \"port_bundles\" b ON b.\"PortBundleID\" = r.\"PortBundleID\" "
            "LEFT JOIN \"time_slices\" s ON s.\"RoutedNumbersEntryID\" = r.\"RoutedNumbersEntryID\" "
            "LEFT JOIN \"users\" u ON u.\"UserID\" = r.\"UserRestriction\" "
            "LEFT JOIN \"groups\" g ON g.\"GroupID\" = r.\"GroupRestriction\" "
            "LEFT JOIN \"locations\" l ON l.\"LocationID\" = r.\"LocationRestriction\""));
        size_t chars = 0;
        long long numbers = 0;
        rows = 0;
        while (q.next()) {
            for (int i : {0, 1, 3, 5, 6, 8, 9, 11, 12, 13})
                numbers += q.value(i).toInt();
            for (int i : {2, 4, 7, 10, 14, 15, 16, 17})
                chars += q.value(i).toString().size();
            ++rows;
        }
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(numbers);
    }
    state.counters["rows"] = rows;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The column texts come from the resource library.
    CResourceLibrary::SetCurrent(CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release());
    for (const auto backend : BenchBackends()) {
        const std::string name = StoreFixture::BackendName(backend);
        benchmark::RegisterBenchmark(("GetRoutingTable/" + name).c_str(), BM_GetRoutingTable, backend)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RawSelect/" + name).c_str(), BM_RawSelect, backend)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FirstListingWithEveryText/" + name).c_str(), BM_FirstListingWithEveryText, backend)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseBenchStores();
    return 0;
}
