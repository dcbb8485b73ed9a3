/*
 * Parses strict CSV text: fields are separated by commas, and every record, the last one included,
 * ends with CRLF. Quoted fields may hold commas, line breaks and doubled quotes. At the first
 * departure from these rules readCsv sets *fault to a reason and character offset and returns the
 * records completed so far. readCsvFile reads a whole file and also refuses a leading byte-order
 * mark. For an unreadable or faulty file it warns and returns the single row "<unreadable>".
 */
#include "tests/support/CsvReader.h"

#include <QFile>

CsvRows readCsv(const QByteArray &bytes, QString *fault)
{
    const QString text = QString::fromUtf8(bytes);
    CsvRows rows;
    QStringList record;
    QString field;
    qsizetype i = 0;
    // fault is dereferenced only on failure. A record that is only partly read is dropped from the
    // rows returned.
    auto failAt = [&](const char *what) {
        *fault = QStringLiteral("%1 at %2").arg(QLatin1String(what)).arg(i);
        return rows;
    };
    while (i < text.size()) {
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return failAt("unterminated quoted field");
                if (text.at(i) == u'"') {
                    // A doubled quote inside quotes becomes one quote, so "a""b" gives a"b.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            // An unquoted field ends at a comma or CR. A CR that is not followed by LF then fails
            // as text after a field.
            while (i < text.size() && text.at(i) != u',' && text.at(i) != u'\r') {
                if (text.at(i) == u'"' || text.at(i) == u'\n')
                    return failAt("quote or LF in an unquoted field");
                field += text.at(i++);
            }
        }
        // Text ending without CRLF fails, so "a,b" fails at offset 3, while empty text gives no
        // rows and no fault.
        if (i >= text.size())
            return failAt("record without CRLF");
        if (text.at(i) == u',') {
            record << field;
            field.clear();
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
            record << field;
            rows << record;
            record.clear();
            field.clear();
            i += 2;
        } else {
            return failAt("text after a field");
        }
    }
    return rows;
}

CsvRows readCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("%s cannot be read", qPrintable(path));
        return {{QStringLiteral("<unreadable>")}};
    }
    const QByteArray bytes = file.readAll();
    QString fault;
    const CsvRows rows = readCsv(bytes, &fault);
    // The byte-order-mark check comes after parsing and overrides any parse fault.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        fault = QStringLiteral("a byte-order mark");
    if (fault.isEmpty())
        return rows;
    qWarning("%s: %s", qPrintable(path), qPrintable(fault));
    return {{QStringLiteral("<unreadable>")}};
}
