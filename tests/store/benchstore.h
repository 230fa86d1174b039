#pragma once
// What the store benchmarks share: one store per backend, made on first use and kept for the run
// (main closes them with ReleaseBenchStores()),
// and the backends to measure (PostgreSQL when QUADREL_TEST_PG_URL names a server).
#include "storefixture.h"

#include "platform/storeclient/cmzexternaltracesource.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

// What closes the kept stores; ReleaseBenchStores() runs it before main returns, since at exit the
// database connections' registry may already be gone.
inline std::vector<std::function<void()>>& BenchStoreReleases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

inline void ReleaseBenchStores()
{
    for (const auto& release : BenchStoreReleases())
        release();
    BenchStoreReleases().clear();
}

// The benchmark's store of the backend (Store has a member `ready`); null, with the benchmark
// skipped, when it cannot be made.
template <typename Store>
Store* BenchStoreFor(benchmark::State& state, StoreFixture::Backend backend, std::unique_ptr<Store> (*make)(StoreFixture::Backend))
{
    static std::unique_ptr<Store> stores[2];
    auto& s = stores[backend];
    if (!s) {
        if (!stores[0] && !stores[1])
            BenchStoreReleases().push_back([] {
                for (auto& store : stores)
                    store.reset();
            });
        s = make(backend);
    }
    if (s && s->ready)
        return s.get();
    state.SkipWithError("no store");
    return nullptr;
}

// The backends to measure. The store's trace is silenced: it would only slow the measurement down.
inline std::vector<StoreFixture::Backend> BenchBackends()
{
    ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
    std::vector<StoreFixture::Backend> backends{StoreFixture::SQLite};
    if (!StoreFixture::PostgresUrl().isEmpty())
        backends.push_back(StoreFixture::PostgreSQL);
    return backends;
}
