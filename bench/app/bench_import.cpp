// Importing a bank's CSV statement into books of growing size: reading the file, the mapping
// read from it, accounts by rules, duplicate detection against the book, and the one
// transaction that writes the rows. Run with scripts/bench bench_import.

#include "app/Database.h"
#include "app/Import.h"
#include "app/ImportFile.h"
#include "tests/support/DemoLedger.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// A statement of the given rows over the years the demo entries cover: half money in, half
// money out, with the decimal comma, semicolons and a header as many banks write them.
QString statement(qint64 rows)
{
    const QString path = fixturePath(QStringLiteral("statement-%1.csv").arg(rows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("Date;Reference;Text;Amount\r\n");
    const QDate first(2019, 1, 1);
    for (qint64 i = 0; i < rows; ++i) {
        const bool in = i % 2 == 0;
        file.write(QStringLiteral("%1;REF%2;%3 %4;%5%6,%7\r\n")
                       .arg(first.addDays(i % 2900).toString(QStringLiteral("dd.MM.yyyy")))
                       .arg(i)
                       .arg(in ? QStringLiteral("PAY FROM CLIENT") : QStringLiteral("CARD PAYMENT SHOP"))
                       .arg(i % 997)
                       .arg(in ? QString() : QStringLiteral("-"))
                       .arg(1 + i % 5000)
                       .arg(i % 100, 2, 10, QLatin1Char('0'))
                       .toUtf8());
    }
    return path;
}

void BM_ImportCsv(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    auto db = Database::open(demoLedger(state.range(1)));
    const QString file = statement(rows);
    const QList<Import::Rule> rules{{QStringLiteral("pay from"), 101}};
    qint64 imported = 0, duplicates = 0;
    for (auto _ : state) {
        const ImportFile::CsvTable table = ImportFile::readCsv(file);
        ImportFile::Mapping mapping = ImportFile::detectMapping(table);
        mapping.particulars = 2;
        const Import::Plan plan =
            Import::prepare(*db, 1, ImportFile::statementLines(table, mapping), 201, rules);
        auto change = Import::change(1, plan);
        {
            Database::Transaction transaction(*db);
            change->apply(*db);
            transaction.commit();
        }
        imported = change->count();
        duplicates = plan.duplicates();
        // The book as it was for the next round (not timed): the import taken back.
        state.PauseTiming();
        {
            Database::Transaction transaction(*db);
            change->revert(*db);
            transaction.commit();
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["book"] = double(state.range(1));
    state.counters["imported"] = double(imported);
    state.counters["duplicates"] = double(duplicates);
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(BM_ImportCsv)
    ->ArgsProduct({{10000, 100000}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
