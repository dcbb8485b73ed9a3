#pragma once

#include "app/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// Reading a bank's statement file for import: CSV (any of the usual dialects) or OFX. Nothing
// here writes to a book; a file that cannot be read is refused as a whole with an ImportError
// whose message names the line at fault.
namespace ImportFile {

class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The longest row a CSV file may have: a bank statement's row is a few hundred bytes, and a
// file with a longer one is refused at that row instead of being read into memory whole.
inline constexpr qint64 MaxRowBytes = 64 * 1024;

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// Reads a date in any of the forms banks write: ISO (2013-08-20, 20130820, with or without a
// time after it), numbers in the given order with "/", "-", "." or blanks between them
// (20/08/2013, 08/20/13, 20.08.2013), and a month by its English name ("20 Aug 2013",
// "20-August-13", "Aug 20, 2013"). A two-digit year means 1930 to 2029; a four-digit year
// first always reads as year, month, day. nullopt when the text is no valid date.
std::optional<QDate> parseDate(const QString &text, DateOrder order);

// An amount, or why it is none.
struct Amount
{
    std::optional<Money> value;
    QString fault;
};
// Reads an amount exactly (never through a floating-point number): decimal is "." or ",";
// the other of the two, blanks and apostrophes group thousands; a currency sign or code before
// or after is passed over; negative with a leading or trailing minus, in parentheses, or with a
// trailing "DR" (a trailing "CR" is positive). More than 4 decimals, or a value beyond what 64
// bits hold, is a fault.
Amount parseAmount(const QString &text, QChar decimal);

// One row of a CSV file: the line it starts on (1 is the first) and its fields.
struct CsvRecord
{
    qint64 line = 0;
    QStringList fields;
};

struct CsvTable
{
    char delimiter = ',';
    // The bytes are not UTF-8 and were read as Latin-1.
    bool latin1 = false;
    int columns = 0;
    std::vector<CsvRecord> records;
};

// Told how many bytes are read of how many; false cancels (an ImportError then).
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Reads a CSV file in chunks: delimiter 0 detects comma, semicolon or tab from the first rows.
// A UTF-8 byte-order mark is skipped; LF, CRLF and CR alone end lines. Refused with the line:
// a misplaced or unclosed quote, a row with another number of fields than the first, a row
// longer than MaxRowBytes; and a file that cannot be opened or holds no rows.
CsvTable readCsv(const QString &path, char delimiter = 0, const Progress &progress = {});

// Which columns hold what (0 is the first column; -1 none), and how the values are written.
struct Mapping
{
    bool header = false;
    int date = -1;
    int particulars = -1;
    // One signed amount (money in positive), or separate columns for money in and money out.
    int amount = -1;
    int in = -1;
    int out = -1;
    DateOrder order = DateOrder::DayMonthYear;
    QChar decimal = QLatin1Char('.');
};

// The mapping read from the file's values: a header row when the first row holds no date and
// no amount, the date and amount columns by their values (and the header's names), the day and
// month order by a value above 12 (else the locale's), the decimal separator by the values.
Mapping detectMapping(const CsvTable &table);
// The columns' names for choosing: the header's texts, else "Column 1", "Column 2", ...
QStringList columnNames(const CsvTable &table, bool header);

// One transaction of a statement, as read, before it is checked against the book.
struct StatementLine
{
    qint64 line = 0;
    std::optional<QDate> date;
    QString dateText; // as written in the file
    QString particulars;
    std::optional<Money> amount; // money in positive, money out negative
    QString fault;               // why the row cannot be read, empty when it can
    QString fitId;               // the bank's id of an OFX transaction
};

std::vector<StatementLine> statementLines(const CsvTable &table, const Mapping &mapping);

// Reads an OFX statement's transactions (STMTTRN) with libofx, each with the line its
// <STMTTRN> is on: particulars are NAME, with MEMO after it when the memo adds something.
// Refused when the file has no OFX header, is cut short, or cannot be read.
std::vector<StatementLine> readOfx(const QString &path);

// True when the file is an OFX statement (by its name, or its first bytes).
bool isOfx(const QString &path);

} // namespace ImportFile
