#pragma once
// What the store benchmarks share: one store per backend, made on first use and kept for the run,
// and the backends to measure (PostgreSQL when QUADREL_TEST_PG_URL names a server).
#include "storefixture.h"

#include "platform/storeclient/cmzexternaltracesource.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// The benchmark's store of the backend (Store has a member `ready`); null, with the benchmark
// skipped, when it cannot be made.
template <typename Store>
Store* BenchStoreFor(benchmark::State& state, StoreFixture::Backend backend, std::unique_ptr<Store> (*make)(StoreFixture::Backend))
{
    static std::unique_ptr<Store> stores[2];
    auto& s = stores[backend];
    if (!s)
        s = make(backend);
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
