// The home page of the main window on ledgers of growing size: its figures alone, and a whole
// refresh (every figure, the chart's data, the page laid out and painted) as after every
// posting. Run with scripts/bench bench_dashboard.

#include "app/DashboardFigures.h"
#include "app/Module1.h"
#include "bench/support/FormBench.h"
#include "forms/Dashboard.h"
#include "forms/MonthlyFlowChart.h"
#include "tests/support/DemoLedger.h"
#include "tests/support/RecordingPlatform.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// The demo ledger's entries run from 2019-01-01 for 2,900 days: its last full month.
const QDate Today(2026, 11, 30);

void BM_DashboardFigures(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    DashboardFigures::Figures figures;
    for (auto _ : state) {
        figures = DashboardFigures::read(*Module1::DbConnection, 1, Today);
        benchmark::DoNotOptimize(figures);
    }
    if (figures.lastEntries.size() != DashboardFigures::LastEntryCount || figures.months.size() != 12 ||
        figures.topExpenses.isEmpty())
        state.SkipWithError("the figures are incomplete");
}

void BM_DashboardRefresh(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    Dashboard page;
    page.resize(1180, 560);
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.refresh();
        QCoreApplication::processEvents(); // laid out
        page.repaint();
    }
    if (!platform.messages.isEmpty() ||
        page.entryList()->topLevelItemCount() != DashboardFigures::LastEntryCount ||
        page.chart()->shownMonths().size() != 12)
        state.SkipWithError("the page is incomplete");
}

} // namespace

BENCHMARK(BM_DashboardFigures)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardRefresh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
