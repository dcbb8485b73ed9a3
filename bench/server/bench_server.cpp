// The cash book on a PostgreSQL server: posting, the totals and balances, an account's long
// list, and copying whole books between a file and the server, on books of growing size. Run
// with scripts/bench bench_server, which starts the throwaway test server.

#include "app/BookCopy.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Module1.h"
#include "bench/support/FormBench.h"
#include "forms/frmEntry.h"
#include "tests/support/DemoLedger.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

TestServer &server()
{
    static TestServer testServer;
    return testServer;
}

// A file book copied into a new database on the test server the way tillwise-admin copies one,
// once per process. How long that took goes to stderr, for the fixture's own figure.
QString onServer(const QString &kind, qint64 entries, const std::function<QString(qint64)> &file)
{
    static std::map<std::pair<QString, qint64>, QString> made;
    if (auto it = made.find({kind, entries}); it != made.end())
        return it->second;
    QElapsedTimer timer;
    timer.start();
    const QString source = file(entries);
    const qint64 fileMs = timer.restart();
    const QString book = server().createDatabase(kind);
    BookCopy::copy(source, {}, book, {});
    std::fprintf(stderr, "fixture %s %lld: the file in %.1f s, its copy to the server in %.1f s\n",
                 qPrintable(kind), static_cast<long long>(entries), double(fileMs) / 1000,
                 double(timer.elapsed()) / 1000);
    return made[{kind, entries}] = book;
}

// The demo chart with N generated entries, on the server.
QString serverLedger(qint64 entries)
{
    return onServer(QStringLiteral("ledger"), entries, demoLedger);
}

// 10,000 demo entries and N more on ListedAccount, on the server.
QString serverAccountLedger(qint64 entries)
{
    return onServer(QStringLiteral("account"), entries, accountLedger);
}

void dropDatabase(const QString &book)
{
    server().execute(QStringLiteral("postgres"),
                     QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(TestServer::databaseName(book)));
}

qint64 entryCount()
{
    return Module1::OpenRecordset(QStringLiteral("SELECT count(*) AS N FROM tblEntries"))
        ->number(QStringLiteral("N"));
}

// "&Add to Account" of the entry form with valid fields: the checks, the entry posted through
// the history in one transaction with its running totals kept by the server, the success
// message, the accounts and the grand totals read again.
void BM_ServerPostEntry(benchmark::State &state)
{
    openAsTheProgram(serverLedger(state.range(0)));
    RecordingPlatform platform;
    auto form = entryForm(ListedAccount, false);
    auto *amount = form->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    auto *particulars = form->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
    const qint64 before = entryCount();
    qint64 posted = 0;
    for (auto _ : state) {
        amount->setText(QStringLiteral("1,234.50"));
        particulars->setText(QStringLiteral("WEEKLY GROCERIES"));
        form->cmdAdd_Click();
        ++posted;
        if (platform.messages.size() != 1 ||
            platform.messages.first().text != QLatin1String("Entry has successfully been added to account."))
            state.SkipWithError("posting failed");
        platform.messages.clear();
    }
    if (entryCount() != before + posted)
        state.SkipWithError("an entry is missing");
    History::instance().clear();
}

void BM_ServerGetTotals(benchmark::State &state)
{
    openAsTheProgram(serverLedger(state.range(0)));
    for (auto _ : state) {
        Module1::GetTotals();
        benchmark::DoNotOptimize(Module1::TotalCredit);
    }
    if (Module1::TotalCredit.isZero())
        state.SkipWithError("no totals");
}

void BM_ServerGetBalance(benchmark::State &state)
{
    openAsTheProgram(serverLedger(state.range(0)));
    Money balance;
    for (auto _ : state) {
        balance = Module1::GetBalance(ListedAccount, false);
        benchmark::DoNotOptimize(balance);
    }
    if (balance.isZero())
        state.SkipWithError("no balance");
}

// "&Show All Entries" of an account with N entries, up to the window painted with its list.
void BM_ServerShowAllEntries(benchmark::State &state)
{
    openAsTheProgram(serverAccountLedger(state.range(0)));
    RecordingPlatform platform;
    auto form = entryForm(ListedAccount, false);
    form->show();
    QCoreApplication::processEvents();
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    for (auto _ : state) {
        form->cmdShow_Click();
        form->repaint();
        state.PauseTiming();
        if (list->model()->rowCount() < state.range(0)) {
            state.SkipWithError("the list is incomplete");
            break;
        }
        form->cmdShow_Click(); // hide it again
        state.ResumeTiming();
    }
    if (!platform.messages.isEmpty())
        state.SkipWithError(qPrintable(platform.messages.first().text));
    state.counters["lines"] = double(list->model()->rowCount());
}

// BookCopy::copy of the demo ledger file into an empty database on the server: the bulk load,
// the totals computed anew, and the row-by-row comparison of the two books.
void BM_CopyFileToServer(benchmark::State &state)
{
    Module1::ResetGlobalState();
    const QString file = demoLedger(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString book = server().createDatabase(QStringLiteral("copy"));
        state.ResumeTiming();
        const BookCopy::Counts counts = BookCopy::copy(file, {}, book, {});
        state.PauseTiming();
        dropDatabase(book);
        if (counts.entries != state.range(0)) {
            state.SkipWithError("entries are missing from the copy");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["entries/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The same from the server book into a new file.
void BM_CopyServerToFile(benchmark::State &state)
{
    Module1::ResetGlobalState();
    const QString book = serverLedger(state.range(0));
    // The posting benchmark may have added entries to the book.
    Module1::SetDatabasePath(book);
    Module1::OpenConnection();
    const qint64 entries = entryCount();
    Module1::ResetGlobalState();
    int round = 0;
    for (auto _ : state) {
        const QString file =
            fixturePath(QStringLiteral("from-server-%1-%2.mdb").arg(state.range(0)).arg(++round));
        const BookCopy::Counts counts = BookCopy::copy(book, {}, file, {});
        state.PauseTiming();
        QFile::remove(file);
        if (counts.entries != entries) {
            state.SkipWithError("entries are missing from the copy");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["entries/s"] =
        benchmark::Counter(double(entries), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Books of 10,000, 100,000 and 1,000,000 entries, timed by the clock on the wall: much of the
// work is done by the server, whose time is not this process's.
void growingBooks(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->UseRealTime();
}

BENCHMARK(BM_ServerGetTotals)->Apply(growingBooks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerGetBalance)->Apply(growingBooks)->Unit(benchmark::kMicrosecond);
// Each commit waits for the server's disk: one round that meets the server's checkpoint after
// the bulk load of a large fixture can take half a second, so the median of three runs counts.
BENCHMARK(BM_ServerPostEntry)
    ->Apply(growingBooks)
    ->Repetitions(3)
    ->DisplayAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerShowAllEntries)->Apply(growingBooks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileToServer)->Apply(growingBooks)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyServerToFile)->Apply(growingBooks)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
