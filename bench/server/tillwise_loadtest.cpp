// A load test of a shared cash book on a PostgreSQL server: several copies of the program post
// to the same accounts of one book at the same moment, each over its own connection. Afterwards
// every entry must be in the book exactly as it was posted, with its own id, and every running
// total must equal the sums of the ledger.
//
//   tillwise-loadtest [--writers N] [--entries M]
//       makes a book with the demo chart on the test server (TILLWISE_TEST_SERVER_STATE), starts
//       N writer processes (8), lets them post M entries each (1,000) at once, checks the book
//       and prints the throughput. Exits 0 only when every writer succeeded and the book is right.
//   tillwise-loadtest --writer W --entries M BOOK
//       one writer: opens BOOK as the program does, says "ready", waits for a line on its
//       standard input, then posts its M entries through the history.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Module1.h"
#include "bench/server/ServerLoad.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Under the sanitizers eight processes on a small machine take their time to start.
constexpr int StartMs = 180000;
constexpr int PostMs = 1800000;

int fail(const QString &text)
{
    std::fprintf(stderr, "tillwise-loadtest: %s\n", qPrintable(text));
    return 1;
}

int runWriter(int writer, int entries, const QString &book)
{
    RecordingPlatform platform;
    try {
        Module1::SetDatabasePath(book);
        Module1::OpenConnection();
        Module1::CurrentUserID = 1;
    } catch (const std::exception &e) {
        return fail(QStringLiteral("writer %1 could not open the book: %2")
                        .arg(writer)
                        .arg(QString::fromUtf8(e.what())));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    if (!std::getline(std::cin, go))
        return fail(QStringLiteral("writer %1 was not told to start").arg(writer));
    QElapsedTimer timer;
    timer.start();
    try {
        ServerLoad::post(writer, entries);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!platform.messages.isEmpty())
        return fail(QStringLiteral("writer %1 was shown a message: %2")
                        .arg(writer)
                        .arg(platform.messages.first().text));
    // The moment the last entry was in, for the throughput of all writers together (the
    // processes' own ending is no part of it).
    std::printf("writer %d: %d entries in %.2f s, done at %lld\n", writer, entries,
                double(timer.elapsed()) / 1000, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    Module1::ResetGlobalState();
    return 0;
}

// The writer's output so far, for a failure's report.
QString outputOf(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

int runLoad(int writers, int entries)
{
    TestServer server;
    const QString book = server.createDatabase(QStringLiteral("load"));
    Administration::createDatabase(book);
    Administration::addDemoChart(*Database::open(book));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--writer"), QString::number(w), QStringLiteral("--entries"),
                        QString::number(entries), book});
        processes.push_back(std::move(process));
    }
    // Every writer has its connection open before any of them posts.
    QElapsedTimer waited;
    waited.start();
    for (int w = 0; w < writers; ++w) {
        QProcess &process = *processes[std::size_t(w)];
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning || waited.elapsed() > StartMs ||
                !process.waitForReadyRead(int(std::max<qint64>(1, StartMs - waited.elapsed())))) {
                if (process.canReadLine())
                    break;
                for (auto &p : processes)
                    p->kill();
                return fail(QStringLiteral("writer %1 did not get ready: %2").arg(w).arg(outputOf(process)));
            }
        }
        const QByteArray line = process.readLine().trimmed();
        if (line != "ready") {
            for (auto &p : processes)
                p->kill();
            return fail(QStringLiteral("writer %1 did not get ready: %2 %3")
                            .arg(w)
                            .arg(QString::fromLocal8Bit(line), outputOf(process)));
        }
    }

    QElapsedTimer timer;
    timer.start();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    qint64 lastDone = started;
    for (auto &process : processes) {
        // Sent now: a process's writes otherwise wait until something waits on that process.
        process->write("go\n");
        process->waitForBytesWritten();
        process->closeWriteChannel();
    }
    int failed = 0;
    for (int w = 0; w < writers; ++w) {
        QProcess &process = *processes[std::size_t(w)];
        const bool finished = process.waitForFinished(int(std::max<qint64>(1, PostMs - timer.elapsed())));
        const QString output = outputOf(process);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ++failed;
            fail(QStringLiteral("writer %1 failed%2: %3")
                     .arg(w)
                     .arg(finished ? QString() : QStringLiteral(" to finish in time"), output));
            process.kill();
            process.waitForFinished();
        } else {
            std::printf("%s\n", qPrintable(output));
            lastDone = std::max(lastDone, output.section(QStringLiteral("done at "), 1).toLongLong());
        }
    }
    const double seconds = double(std::max<qint64>(1, lastDone - started)) / 1000;
    const int total = writers * entries;
    std::printf("%d writers x %d entries: %d entries in %.2f s, %.0f entries per second\n", writers, entries,
                total, seconds, total / seconds);

    const auto db = Database::open(book);
    QStringList faults = ServerLoad::faults(*db, writers, entries);
    // Writers that took turns would prove nothing about writers at the same moment.
    if (const QString turns = ServerLoad::sideBySide(*db, writers); !turns.isEmpty())
        faults << turns;
    for (const QString &fault : faults)
        fail(fault);
    if (failed > 0 || !faults.isEmpty())
        return fail(
            QStringLiteral("the book is not as the writers left it (%1 writer(s) failed, %2 fault(s))")
                .arg(failed)
                .arg(faults.size()));
    std::printf("the writers posted side by side; every entry kept once with its own id, every running "
                "total equal to the ledger's sums\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Several writers posting to one cash book on the test server."));
    parser.addHelpOption();
    const QCommandLineOption writerOption(QStringLiteral("writer"), QStringLiteral("Run as writer W."),
                                          QStringLiteral("W"));
    const QCommandLineOption writersOption(QStringLiteral("writers"), QStringLiteral("Writer processes (8)."),
                                           QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption entriesOption(QStringLiteral("entries"),
                                           QStringLiteral("Entries each writer posts (1000)."),
                                           QStringLiteral("M"), QStringLiteral("1000"));
    parser.addOptions({writerOption, writersOption, entriesOption});
    parser.addPositionalArgument(QStringLiteral("BOOK"), QStringLiteral("The book a writer posts to."));
    parser.process(application);

    bool entriesOk = false, numberOk = false;
    const int entries = parser.value(entriesOption).toInt(&entriesOk);
    if (!entriesOk || entries < 1)
        return fail(QStringLiteral("--entries takes a whole number of at least 1"));
    try {
        if (parser.isSet(writerOption)) {
            const int writer = parser.value(writerOption).toInt(&numberOk);
            if (!numberOk || writer < 0 || parser.positionalArguments().size() != 1)
                return fail(QStringLiteral("a writer needs --writer W (0 or more) and the book"));
            return runWriter(writer, entries, parser.positionalArguments().first());
        }
        const int writers = parser.value(writersOption).toInt(&numberOk);
        if (!numberOk || writers < 1)
            return fail(QStringLiteral("--writers takes a whole number of at least 1"));
        return runLoad(writers, entries);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
