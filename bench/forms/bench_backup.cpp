// Backups, their check and restore on ledgers of growing size, and how long the window's
// event loop goes unanswered while a backup runs beside it. Run with scripts/bench bench_backup.

#include "app/Backup.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "forms/AutoBackup.h"
#include "tests/support/DemoLedger.h"
#include "tests/support/RecordingPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

const QByteArray Key = Database::builtInKey();

void clearFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
}

// Backup::make: the copy, its full check, the disk writes and the rename.
void BM_Backup(benchmark::State &state)
{
    const QString book = demoLedger(state.range(0));
    const QString folder = fixturePath(QStringLiteral("backups-%1").arg(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Backup::make(book, Key, folder));
        state.PauseTiming();
        clearFolder(folder);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(book).size()) / 1e6;
}

// The same backup started from the program, on its own thread: the longest time the GUI
// thread's event loop went without running a 1 ms timer while the backup ran.
void BM_BackupGuiStall(benchmark::State &state)
{
    RecordingPlatform platform;
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(demoLedger(state.range(0)));
    Module1::OpenConnection();
    Backup::setRootFolder(fixturePath(QStringLiteral("auto-%1").arg(state.range(0))));
    qint64 worstStallNs = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstStallNs = std::max(worstStallNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        QEventLoop loop;
        QObject::connect(&AutoBackup::instance(), &AutoBackup::finished, &loop, &QEventLoop::quit);
        ticker.start(1);
        sinceTick.start();
        AutoBackup::instance().start();
        loop.exec();
        ticker.stop();
        state.PauseTiming();
        clearFolder(Backup::rootFolder());
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = double(worstStallNs) / 1e6;
    state.counters["messages"] = double(platform.messages.size());
    Module1::ResetGlobalState();
}

// Backup::verify: integrity check, format, counts and the running totals against the ledger.
void BM_Verify(benchmark::State &state)
{
    const QString book = demoLedger(state.range(0));
    for (auto _ : state) {
        const Backup::Report report = Backup::verify(book, Key);
        if (!report.good())
            state.SkipWithError("the ledger failed its check");
    }
}

// Backup::restore: the book backed up first, then replaced by a checked copy of the backup.
void BM_Restore(benchmark::State &state)
{
    const QString ledger = demoLedger(state.range(0));
    const QString folder = fixturePath(QStringLiteral("restore-%1").arg(state.range(0)));
    const QString backup = Backup::make(ledger, Key, folder + QStringLiteral("/source"));
    const QString book = fixturePath(QStringLiteral("restore-book-%1.mdb").arg(state.range(0)));
    QFile::remove(book);
    QFile::copy(ledger, book);
    for (auto _ : state) {
        Backup::restore(backup, book, Key, folder + QStringLiteral("/kept"));
        state.PauseTiming();
        clearFolder(folder + QStringLiteral("/kept"));
        state.ResumeTiming();
    }
    clearFolder(folder);
    QFile::remove(book);
}

} // namespace

BENCHMARK(BM_Backup)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupGuiStall)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Verify)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Module1::ResetGlobalState();
    return 0;
}
