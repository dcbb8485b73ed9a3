#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

using CsvRows = QList<QStringList>;

// A strict reader of RFC 4180 text: every record ends with CRLF, a quoted field ends with a
// quote followed by a comma or the record's end, a quote inside it is doubled, and an
// unquoted field holds no quote, CR or LF. Sets `fault` and returns what it read so far when
// the text breaks a rule.
CsvRows readCsv(const QByteArray &bytes, QString *fault);

// The records of a CSV file; a single record "<unreadable>" when the file is missing, starts
// with a byte-order mark or breaks a rule of the format (said in a warning).
CsvRows readCsvFile(const QString &path);
