// The core queries on ledgers of growing size. Run with scripts/bench bench_app.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "tests/support/DemoLedger.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void openLedger(benchmark::State &state)
{
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(demoLedger(state.range(0)));
    Module1::OpenConnection();
    Module1::CurrentUserID = 1;
}

void BM_GetTotals(benchmark::State &state)
{
    openLedger(state);
    for (auto _ : state) {
        Module1::GetTotals();
        benchmark::DoNotOptimize(Module1::TotalCredit);
    }
}

void BM_GetBalance(benchmark::State &state)
{
    openLedger(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Module1::GetBalance(201, false));
}

void BM_LoadAccounts(benchmark::State &state)
{
    openLedger(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Module1::LoadAccounts());
}

// One entry written and on disk (WAL, full synchronisation), with its running totals.
void BM_DurableInsert(benchmark::State &state)
{
    openLedger(state);
    for (auto _ : state) {
        Module1::Execute(
            QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("2026-12-12"), 1, 201, QStringLiteral("BENCHMARK"), 12345, 0});
    }
}

// What start-up does before the log-in dialog shows: open the file and compute the totals.
void BM_StartUpToLogIn(benchmark::State &state)
{
    Module1::SetDatabasePath(demoLedger(state.range(0)));
    for (auto _ : state) {
        Module1::OpenConnection();
        Module1::GetTotals();
    }
}

// tillwise-admin create --demo --entries N
void BM_CreateDemoDatabase(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        const QString path = fixturePath(QStringLiteral("create-%1-%2.mdb").arg(state.range(0)).arg(round++));
        Administration::createDatabase(path);
        auto db = Database::open(path);
        Administration::addDemoChart(*db);
        Administration::addGeneratedEntries(*db, state.range(0));
    }
}

// The password check of one sign-in, against a stored hash of the setting earlier versions
// used (0: 64 MiB, libsodium's interactive setting) and of today's (1: 19 MiB, two passes).
// Its peak memory is the program's: run one argument alone under /usr/bin/time -v.
void BM_SignInPasswordCheck(benchmark::State &state)
{
    static const QString earlierHash = QStringLiteral(
        "$argon2id$v=19$m=65536,t=2,p=1$Z+nvKAGdT4AIrsU3h0aILw$Sm8uwGr0swXcN3UP8y6u9HtJUSAlX+AJGmM34DCRocA");
    const QString stored = state.range(0) == 0 ? earlierHash : PasswordHash::hash(QStringLiteral("qorel"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordHash::matches(QStringLiteral("qorel"), stored));
}

// Encrypting a whole book anew (protecting it with a password, then removing it again), on a
// copy of the demo ledger.
void BM_ReKey(benchmark::State &state)
{
    const QString path = fixturePath(QStringLiteral("rekey-%1.mdb").arg(state.range(0)));
    QFile::remove(path);
    QFile::copy(demoLedger(state.range(0)), path);
    auto db = Database::open(path);
    bool protectedBook = false;
    for (auto _ : state) {
        protectedBook = !protectedBook;
        db->rekey(protectedBook ? QByteArrayLiteral("Blue heron 1987") : QByteArray());
    }
}

// Start-up to the log-in of a read-only book: opened without locks, nothing written beside it.
void BM_StartUpToLogInReadOnly(benchmark::State &state)
{
    Module1::SetDatabasePath(demoLedger(state.range(0)));
    Module1::OpenBooksReadOnly = true;
    for (auto _ : state) {
        Module1::OpenConnection();
        Module1::GetTotals();
    }
    Module1::OpenBooksReadOnly = false;
}

} // namespace

BENCHMARK(BM_ReKey)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToLogInReadOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInPasswordCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetTotals)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetBalance)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAccounts)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableInsert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpToLogIn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDemoDatabase)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Module1::ResetGlobalState();
    return 0;
}
