// The public numbers of 4 000 number owners out of 20 000 users, as a trunk's range save refreshes
// their list rows: one read per owner beside one bulk read of them all, on the same store.
// Runs on SQLite, and on PostgreSQL when QUADREL_TEST_PG_URL names a server.
#include "../benchstore.h"

#include "store/accesscds.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <set>

namespace {
constexpr int kUsers = 20000;
// One user in five is an owner, since 20000 / 4000 = 5.
constexpr int kOwners = 4000;
const QString kBenchServer = QStringLiteral("owner-numbers-bench");

// Members are destroyed in reverse order, so access goes before the store it is connected to.
struct BenchStore {
    StoreFixture store;
    CAccessCDS access;
    std::set<int> owners;
    bool ready = false;
};

// Builds and fills one store. Returns null when the store cannot be created, and a store with
// ready unset when only the connection fails; BenchStoreFor skips the benchmark in both cases.
std::unique_ptr<BenchStore> MakeStore(StoreFixture::Backend backend)
{
    auto b = std::make_unique<BenchStore>();
    if (!b->store.CreateAdministered(backend, kBenchServer))
        return nullptr;
    // Test data in bulk, straight into the tables: every user one internal and one public number.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // The recursive series yields 1 to 20000, one row per user. The three inserts must keep this
    // order, as each of the next two selects from the table filled before it.
    b->store.Scalar(series.arg(kUsers) + QStringLiteral("INSERT INTO \"users\" (\"Name\") SELECT 'User ' || i FROM n"));
    // Numbers are derived from the key and so are unique: UserID 1 gets 100001, and its public
    // number becomes +4930100001.
    b->store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") "
                                   "SELECT CAST(100000 + \"UserID\" AS TEXT), \"UserID\" FROM \"users\""));
    b->store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") "
                                   "SELECT '+4930' || \"Number\", \"InternalNumberID\" FROM \"internal_numbers\""));
    const int first = b->store.Scalar(QStringLiteral("SELECT MIN(\"UserID\") FROM \"users\"")).toInt();
    // Spreads the owners evenly over the users, relying on the keys being consecutive: from a
    // first key of 1 they are 1, 6, 11 and so on up to 19996.
    for (int i = 0; i < kOwners; ++i)
        b->owners.insert(first + i * (kUsers / kOwners));
    CString user;
    b->ready = b->access.Connect(CString(kBenchServer), user) == 0;
    return b;
}

void BM_OneReadPerOwner(benchmark::State& state, StoreFixture::Backend backend)
{
    // Making the store happens before the timed loop, so filling the tables is not measured.
    BenchStore* b = BenchStoreFor(state, backend, &MakeStore);
    if (!b)
        return;
    for (auto _ : state) {
        size_t filled = 0;
        for (int userId : b->owners) {
            CString text;
            filled += b->access.GetUserPublicNumbers(&text, userId)->IsEmpty() ? 0 : 1;
        }
        // Guards the measurement: if an owner came back without a number, the reads would be
        // cheaper than the work they stand for.
        if (filled != b->owners.size())
            state.SkipWithError("an owner without numbers");
    }
    state.counters["owners"] = static_cast<double>(b->owners.size());
}

void BM_OneBulkRead(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, &MakeStore);
    if (!b)
        return;
    for (auto _ : state) {
        // Made anew in each iteration, so every round pays for filling the whole map and no
        // entries from the last one can hide a missed owner.
        std::map<int, CString> numbers;
        if (!b->access.GetUsersPublicNumbers(&numbers, b->owners) || numbers.size() != b->owners.size())
            state.SkipWithError("the bulk read missed owners");
    }
    state.counters["owners"] = static_cast<double>(b->owners.size());
}
} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before it loads its database driver plugins, so it comes
    // before any store is made.
    QCoreApplication app(argc, argv);
    for (const auto backend : BenchBackends()) {
        const std::string name = StoreFixture::BackendName(backend);
        // The backend is part of the name, so a benchmark filter can pick one backend or one way
        // of reading.
        benchmark::RegisterBenchmark(("OwnerNumbers/OneReadPerOwner/" + name).c_str(), BM_OneReadPerOwner, backend)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OwnerNumbers/OneBulkRead/" + name).c_str(), BM_OneBulkRead, backend)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while app still exists, since closing the stores uses Qt's database connections.
    ReleaseBenchStores();
    return 0;
}
