#pragma once

#include <QString>

// Demo cash books for benchmarks: the demo chart with the given number of generated entries,
// made once per process in a private temporary folder and shared by every benchmark.
QString demoLedger(qint64 entries);
// A path in that folder, for fixtures of a benchmark's own.
QString fixturePath(const QString &fileName);

// The account whose entries accountLedger piles up: the demo chart's groceries.
constexpr int ListedAccount = 201;
// A demo cash book with 10,000 entries over the demo accounts and, besides them, the given
// number of entries on ListedAccount, made once.
QString accountLedger(qint64 entries);
