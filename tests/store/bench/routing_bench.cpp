// The routing table of a large server: 10 000 routed numbers of seven slices each over 20 trunk
// groups, a third of them restricted to a user, a group or a location. CAccessCDS::GetRoutingTable
// (every row with its texts and days) beside one raw SELECT of the same routed numbers joined with
// their slices and restriction names, every value read, on the same SQLite store in the same run;
// and the routing-table node's first listing: the table read and every column's text made.
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "trunks/routingtabletexts.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ZConfigStore;

namespace {
constexpr int kGroups = 20;
constexpr int kRoutes = 10000;
constexpr int kParties = 50;

struct Setup {
    Setup()
    {
        static int argc = 1;
        static char arg0[] = "routing_bench";
        static char* argv[] = {arg0, nullptr};
        app = new QCoreApplication(argc, argv);
        qputenv("QUADREL_REGISTRY_DIR", (dir.path() + QStringLiteral("/registry")).toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        path = dir.path() + QStringLiteral("/pbx.db");
        const auto location = CMStoreLocation::ForSQLite(path);
        CMStoreSetup::Create(QStringLiteral("bench"), location);
        auto raw = CMSession::Open(location, QString(), QStringLiteral("raw"), CMSession::Check::None);
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        raw->Exec(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"users\" (\"Name\") SELECT 'User ' || i FROM n")).finish();
        raw->Exec(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"groups\" (\"Name\") SELECT 'Group ' || i FROM n")).finish();
        raw->Exec(numbers.arg(kParties) + QStringLiteral("INSERT INTO \"locations\" (\"Name\") SELECT 'Location ' || i FROM n")).finish();
        raw->Exec(numbers.arg(kGroups) + QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\") "
                                                        "SELECT 'Trunk group ' || i, 4 FROM n")).finish();
        raw->Exec(numbers.arg(kRoutes) +
                  QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"Description\", \"NumberFilter\", \"Priority\", "
                                 "\"Prefix\", \"Retries\", \"SourceNumberRestriction\", \"UserRestriction\", \"GroupRestriction\", "
                                 "\"LocationRestriction\") "
                                 "SELECT 1 + i % %1, 'Route ' || i, '0' || i, i % 1000, CASE WHEN i % 2 = 0 THEN '0' END, i % 3, "
                                 "CASE WHEN i % 5 = 0 THEN '030' END, CASE WHEN i % 3 = 0 THEN 1 + i % %2 END, "
                                 "CASE WHEN i % 3 = 1 THEN 1 + i % %2 END, CASE WHEN i % 3 = 1 THEN 1 + i % %2 END FROM n")
                      .arg(kGroups)
                      .arg(kParties))
            .finish();
        raw->Exec(QStringLiteral("WITH RECURSIVE d(day) AS (SELECT 0 UNION ALL SELECT day + 1 FROM d WHERE day < 6) "
                                 "INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", "
                                 "\"EndMinOfDay\") SELECT r.\"RoutedNumbersEntryID\", d.day, 480, 1020 FROM \"routed_numbers\" r, d"))
            .finish();
        library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
        CString user;
        if (access.Connect(CString(L"bench"), user) != 0)
            qFatal("the benchmark's store cannot be connected");
    }
    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QString path;
    CAccessCDS access;
    CResourceLibrary* library = nullptr;
};

Setup& Env()
{
    static Setup s;
    return s;
}

void BM_GetRoutingTable(benchmark::State& state)
{
    Setup& env = Env();
    std::vector<RoutingTableRow> rows;
    for (auto _ : state) {
        if (!env.access.GetRoutingTable(&rows) || rows.size() < static_cast<size_t>(kRoutes))
            state.SkipWithError("the routing table was not read whole");
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_GetRoutingTable)->Unit(benchmark::kMillisecond);

// What the node does for its first listing: the table, then the text of every column of every row.
void BM_FirstListingWithEveryText(benchmark::State& state)
{
    Setup& env = Env();
    std::vector<RoutingTableRow> rows;
    for (auto _ : state) {
        if (!env.access.GetRoutingTable(&rows))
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
BENCHMARK(BM_FirstListingWithEveryText)->Unit(benchmark::kMillisecond);

void BM_RawSelect(benchmark::State& state)
{
    Setup& env = Env();
    const QString connection = QStringLiteral("raw-bench");
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(env.path);
    db.open();
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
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
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
