// What the throwaway PostgreSQL server costs the tests, and the floor under any engine on it:
// a database made and dropped, a sign-in, one committed entry. Run with scripts/bench
// bench_testserver (which starts the server).

#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Connection connect(const QString &conninfo)
{
    Connection connection(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

TestServer &server()
{
    static TestServer instance;
    return instance;
}

// A database holding an entries table of the given number of rows, made once per size.
QString ledger(qint64 rows)
{
    static std::map<qint64, QString> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    const QString database = server().createDatabase(QStringLiteral("bench"));
    server().execute(
        database,
        QStringLiteral("CREATE TABLE tblEntries(EntryID bigserial PRIMARY KEY, Dated date, userID int, "
                       "accID int, Particulars text, Debit bigint, Credit bigint);"
                       "CREATE INDEX ON tblEntries(accID, Dated);"
                       "INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "SELECT date '2020-01-01' + (i % 2000), 1, 101 + (i % 40), 'Entry ' || i, "
                       "(i % 7) * 10000, (i % 5) * 10000 FROM generate_series(1, %1) AS i")
            .arg(rows));
    // The load's own writing done with, so that it is not billed to the benchmark.
    server().execute(database, QStringLiteral("VACUUM ANALYZE tblEntries"));
    server().execute(database, QStringLiteral("CHECKPOINT"));
    return made[rows] = database;
}

// One entry committed (fsync on), with bound values, on a connection that stays open.
void BM_DurableInsert(benchmark::State &state, bool overTcp)
{
    const QString database = ledger(state.range(0));
    const QString role = server().createRole(QStringLiteral("clerk"), QStringLiteral("bench"));
    server().execute(database, QStringLiteral("GRANT INSERT ON tblEntries TO \"%1\"; "
                                              "GRANT USAGE ON SEQUENCE tblentries_entryid_seq TO \"%1\"")
                                   .arg(role));
    Connection connection =
        connect(overTcp ? server().tcpConnInfo(database, role, QStringLiteral("bench")) : database);
    const char *sql = "INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                      "VALUES ($1, $2, $3, $4, $5, $6)";
    const char *values[] = {"2026-12-12", "1", "201", "BENCHMARK", "12345", "0"};
    for (auto _ : state) {
        std::unique_ptr<PGresult, decltype(&PQclear)> result(
            PQexecParams(connection.get(), sql, 6, nullptr, values, nullptr, nullptr, 0), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            state.SkipWithError(PQerrorMessage(connection.get()));
    }
}

// What a test pays for a database of its own: made, then dropped.
void BM_CreateAndDropDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        TestServer perTest;
        benchmark::DoNotOptimize(perTest.createDatabase());
    }
}

// A sign-in with a password over TCP (scram-sha-256), as a second copy of the program makes it.
void BM_PasswordSignIn(benchmark::State &state)
{
    const QString database = ledger(10000);
    const QString role = server().createRole(QStringLiteral("signin"), QStringLiteral("bench"));
    const QString conninfo = server().tcpConnInfo(database, role, QStringLiteral("bench"));
    for (auto _ : state)
        benchmark::DoNotOptimize(connect(conninfo));
}

} // namespace

BENCHMARK_CAPTURE(BM_DurableInsert, socket, false)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DurableInsert, tcp, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndDropDatabase)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasswordSignIn)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
