#pragma once

#include <QString>

// Demo cash books for benchmarks: the demo chart with the given number of generated entries,
// made once per process in a private temporary folder and shared by every benchmark.
QString demoLedger(qint64 entries);
// A path in that folder, for fixtures of a benchmark's own.
QString fixturePath(const QString &fileName);
