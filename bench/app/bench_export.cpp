// CSV export of the whole ledger on ledgers of growing size. Run with scripts/bench bench_export.

#include "app/Database.h"
#include "app/Export.h"
#include "tests/support/DemoLedger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// Every entry of user 1 written to a CSV file, with the progress a window would show.
void BM_ExportWholeLedger(benchmark::State &state)
{
    auto db = Database::open(demoLedger(state.range(0)));
    const QString file = fixturePath(QStringLiteral("ledger.csv"));
    qint64 entries = 0;
    for (auto _ : state) {
        Export::ledger(*db, 1, file, [&entries](qint64 done, qint64) {
            entries = done;
            return true;
        });
    }
    state.counters["entries"] = double(entries);
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * entries);
    QFile::remove(file);
}

} // namespace

BENCHMARK(BM_ExportWholeLedger)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
