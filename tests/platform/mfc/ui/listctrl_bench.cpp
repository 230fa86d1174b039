// Filling, sorting and walking a list control of 100 000 rows.
#include "platform/mfc/ui/listctrl.h"
#include "qtapp.h"

#include <benchmark/benchmark.h>

namespace {
// Measures how long a checkbox report list of 100 000 rows takes to fill, sort and search for its
// selected row. Each pass builds a new list, so creating and destroying the control count too. The
// row number stored as item data is the key the comparison gets.
int CompareData(LPARAM a, LPARAM b, LPARAM)
{
    // Larger item data goes first: 5 against 3 gives -1. Rows filled as 0, 1, 2 are therefore
    // fully reversed by the sort.
    return a < b ? 1 : (a > b ? -1 : 0);
}

void FillRows(benchmark::State& state)
{
    EnsureQtApp();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CListCtrl list;
        list.Create(LVS_REPORT, RECT{0, 0, 600, 400}, nullptr, 1);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
        list.InsertColumn(1, L"Number", LVCFMT_RIGHT, 100);
        list.InsertColumn(2, L"Location", LVCFMT_LEFT, 150);
        list.SetItemCount(rows);
        for (int i = 0; i < rows; ++i) {
            const int row = list.InsertItem(i, QStringLiteral("User %1").arg(i).toStdWString().c_str());
            list.SetItemText(row, 1, std::to_wstring(1000 + i).c_str());
            list.SetItemText(row, 2, L"Head office");
            list.SetItemData(row, static_cast<DWORD_PTR>(i));
        }
        list.SetItemState(rows / 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SortItems(&CompareData, 0);
        // The selected row has moved from 50000 to 49999, and DoNotOptimize keeps the search from
        // being dropped.
        benchmark::DoNotOptimize(list.GetNextItem(-1, LVNI_SELECTED));
        list.EnsureVisible(list.GetNextItem(-1, LVNI_SELECTED), FALSE);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
} // namespace

BENCHMARK(FillRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
