// Sums over periods on ledgers of growing size: what a report's or the summary's period change
// and the home page read. Run with scripts/bench bench_periods.

#include "app/Database.h"
#include "app/Module1.h"
#include "app/PeriodFigures.h"
#include "app/Schema.h"
#include "tests/support/DemoLedger.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The demo ledger's entries run from 2019-01-01 over 2,900 days, to December 2026.
const QDate Today(2026, 12, 13);

Database &openLedger(benchmark::State &state)
{
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(demoLedger(state.range(0)));
    Module1::OpenConnection();
    return *Module1::DbConnection;
}

// The grand totals of this year, over every user (the reports' header, the summary's totals).
void BM_YearTotal(benchmark::State &state)
{
    Database &db = openLedger(state);
    const Period year = Period::relativeTo(Period::Kind::ThisYear, Today);
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodFigures::total(db, year));
}

// Every account's sums over this year (the summary's panels).
void BM_YearByAccount(benchmark::State &state)
{
    Database &db = openLedger(state);
    const Period year = Period::relativeTo(Period::Kind::ThisYear, Today);
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodFigures::byAccount(db, year));
}

// A range that starts and ends inside months: whole months from the month totals, the odd days
// from the entries.
void BM_RangeWithOddDays(benchmark::State &state)
{
    Database &db = openLedger(state);
    const Period range = Period::range(QDate(2025, 3, 15), QDate(2026, 2, 10));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PeriodFigures::total(db, range));
        benchmark::DoNotOptimize(PeriodFigures::byAccount(db, range));
    }
}

// The twelve months up to this one, of one user (the home page's chart).
void BM_TwelveMonths(benchmark::State &state)
{
    Database &db = openLedger(state);
    const Period months =
        Period::range(QDate(Today.year(), Today.month(), 1).addMonths(-11), Period::month(Today).last());
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodFigures::byMonth(db, months, {1, 0}));
}

// Opening a book of the format before the month totals: they are made from every entry once.
void BM_UpgradeToMonthTotals(benchmark::State &state)
{
    const QString source = demoLedger(state.range(0));
    const QString copy = source + QStringLiteral(".format3");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(source, copy);
        {
            auto db = Database::open(copy);
            db->executeScript(QStringLiteral("DROP TABLE tblMonthTotals; DROP TRIGGER trgEntryMonthInserted; "
                                             "DROP TRIGGER trgEntryMonthDeleted; "
                                             "DROP TRIGGER trgEntryMonthUpdated; DROP INDEX "
                                             "idxEntriesAccountDated; DROP INDEX idxEntriesUserDated; "
                                             "DROP INDEX idxEntriesDated; PRAGMA user_version = 3;"));
        }
        state.ResumeTiming();
        auto db = Database::open(copy);
        benchmark::DoNotOptimize(db->schemaVersion());
    }
    QFile::remove(copy);
}

} // namespace

BENCHMARK(BM_YearTotal)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearByAccount)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangeWithOddDays)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwelveMonths)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpgradeToMonthTotals)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Module1::ResetGlobalState();
    return 0;
}
