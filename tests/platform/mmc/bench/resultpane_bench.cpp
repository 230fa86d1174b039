// The result pane with 100 000 rows: a snap-in inserts them through IResultData (callback texts,
// as the design's nodes do), then the list is sorted through IResultDataCompareEx and by text.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/resultmodel.h"
#include "tests/platform/mmc/testsnapin/testsnapin.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

namespace {
// Shared by the snap-in's folder size, the row check and the items-per-second figures, so they
// change together.
constexpr int kRows = 100000;

TestSnapinProbe* Probe()
{
    void* module = dlopen(QUADREL_TEST_SNAPIN, RTLD_NOW | RTLD_LOCAL);
    // The handle is never closed, so the module stays loaded and the probe's address remains
    // usable.
    auto fn = reinterpret_cast<TestSnapinProbeFn>(dlsym(module, "TestSnapinProbeGet"));
    return fn ? fn() : nullptr;
}

struct Setup {
    Setup()
    {
        // Must precede the QApplication constructor, which picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they are static and outlive this
        // constructor.
        static int argc = 1;
        static char arg0[] = "qmmc_bench";
        static char* argv[] = {arg0, nullptr};
        app = new QApplication(argc, argv);
        qputenv("QUADREL_REGISTRY_DIR", dir.path().toUtf8());
        CConsoleHost::RegisterModule(QStringLiteral(QUADREL_TEST_SNAPIN));
        Probe()->rowsPerFolder = kRows;
    }
    QApplication* app = nullptr;
    QTemporaryDir dir;
};
Setup& Env()
{
    // Built on the first call, so whichever benchmark runs first sets up the one QApplication the
    // process may have.
    static Setup s;
    return s;
}

HSCOPEITEM Users(CConsoleHost& host)
{
    for (HSCOPEITEM c : host.ChildItems(host.RootItem()))
        if (host.ScopeText(c) == QStringLiteral("Users")) return c;
    // No child of the root carries that text.
    return 0;
}

// Showing the node: the snap-in inserts 100 000 items into the shown list.
void BM_ShowNodeWith100000Items(benchmark::State& state)
{
    Env();
    CConsoleHost host;
    host.resize(1000, 640);
    host.show();
    host.AddSnapin(CLSID_TestSnapin);
    const HSCOPEITEM users = Users(host);
    for (auto _ : state) {
        // Going back to the root makes selecting Users a real change in every pass; both
        // selections are timed.
        host.SelectScopeItem(host.RootItem());
        host.SelectScopeItem(users);
        QApplication::processEvents();
        if (host.ResultRowCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ShowNodeWith100000Items)->Unit(benchmark::kMillisecond);

// Sorting the 100 000 rows by a column: the snap-in's comparison, then back.
void BM_SortColumnOf100000Items(benchmark::State& state)
{
    Env();
    CConsoleHost host;
    host.resize(1000, 640);
    host.show();
    host.AddSnapin(CLSID_TestSnapin);
    // Done before the loop, so filling the list is not part of the sort time.
    host.SelectScopeItem(Users(host));
    for (auto _ : state) {
        host.ClickColumn(1);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortColumnOf100000Items)->Unit(benchmark::kMillisecond);

// The model alone: 100 000 inserts and a sort by text.
void BM_ModelInsertAndSort100000(benchmark::State& state)
{
    Env();
    for (auto _ : state) {
        // A new model for each pass, so inserts start from empty; its construction and destruction
        // are timed too.
        CResultModel model;
        model.SetColumns({QStringLiteral("Name")});
        for (int i = 0; i < kRows; ++i) {
            CResultModel::Item item;
            // 7919 shares no factor with 100000, so each value from 0 to 99999 occurs once, in
            // scattered order: rows 0, 1, 12, 13 get 0, 7919, 95028, 2947.
            item.lParam = (static_cast<long long>(i) * 7919) % kRows;
            model.Insert(item);
        }
        // Three-way comparison on the lParam numbers alone; no text is read here.
        model.Sort([](const CResultModel::Item& a, const CResultModel::Item& b) { return a.lParam < b.lParam ? -1 : a.lParam > b.lParam ? 1 : 0; },
                   false);
        benchmark::DoNotOptimize(model.Count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ModelInsertAndSort100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
