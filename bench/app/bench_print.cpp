// Print-outs as PDF files: a report whose selected account has many entries, and the cash-flow
// summary, on ledgers of growing size. Run with scripts/bench bench_print.

#include "app/Database.h"
#include "app/PrintPages.h"
#include "app/Printout.h"
#include "tests/support/DemoLedger.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

const Printouts::Currency Rupees{QStringLiteral("Rs."), QStringLiteral("PKR")};

// The expense report with the listed account selected, from the book to a finished PDF file.
void BM_ReportPdf(benchmark::State &state)
{
    auto db = Database::open(accountLedger(state.range(0)));
    const QString file = fixturePath(QStringLiteral("report.pdf"));
    size_t lines = 0;
    int pages = 0;
    for (auto _ : state) {
        const std::optional<Printout> printout =
            Printouts::report(*db, 1, false, ListedAccount, Period::allDates(), Rupees, QDate(2026, 12, 13));
        lines = printout->tables.back().rows.size();
        PrintPages::writePdf(*printout, file, [&pages](int, int total) {
            pages = total;
            return true;
        });
    }
    state.counters["lines"] = double(lines);
    state.counters["pages"] = double(pages);
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * qint64(lines));
    QFile::remove(file);
}

// Reading the same report's figures and entries only.
void BM_ReportGather(benchmark::State &state)
{
    auto db = Database::open(accountLedger(state.range(0)));
    for (auto _ : state) {
        const std::optional<Printout> printout =
            Printouts::report(*db, 1, false, ListedAccount, Period::allDates(), Rupees, QDate(2026, 12, 13));
        benchmark::DoNotOptimize(printout->tables.back().rows.size());
    }
}

// The cash-flow summary as a PDF file: its cost is in the sums over the ledger.
void BM_CashFlowPdf(benchmark::State &state)
{
    auto db = Database::open(demoLedger(state.range(0)));
    const QString file = fixturePath(QStringLiteral("flow.pdf"));
    for (auto _ : state)
        PrintPages::writePdf(Printouts::cashFlow(*db, 1, Period::allDates(), Rupees, QDate(2026, 12, 13)), file);
    QFile::remove(file);
}

} // namespace

BENCHMARK(BM_ReportPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportGather)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashFlowPdf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
