#pragma once

#include "app/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class Database;

// What the cash book holds, written as CSV files for an accountant or a spreadsheet: UTF-8
// without a byte-order mark, CRLF line ends, a header row, a field quoted when it holds a
// comma, a quote, a CR or an LF (its quotes doubled), dates as yyyy-mm-dd, amounts as plain
// numbers with a decimal point and two decimals.
//
// Every file is written beside its target under another name and takes the target's place
// only when it is complete: a failure or a cancel leaves the target as it was (no half file).
namespace Export {

// The file could not be written (the database's failures come as DatabaseError).
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Told how many entries are written of how many; false cancels the export.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// An amount as a CSV figure: exactly two decimals (rounded half away from zero), a "." as the
// point, no grouping, no currency, a leading "-" when negative: 1234567.89, -0.25, 0.00.
QString amountText(Money amount);
// One CSV record with its CRLF, every field quoted as it needs.
QByteArray record(const QStringList &fields);

// The user's entries of one account in posting order: Date, Particulars, Amount (the credit
// of an income account, the debit of an expense account), Entry ID. Throws when the account
// does not exist. Returns how many entries were written.
qint64 accountEntries(Database &db, int userId, int accountId, const QString &file);

// A report as its window shows it: the user's accounts of the side in use (not retired), each
// with its total over the whole cash book, and the side's grand total; then, after an empty
// line, the heading of the selected account ("Income from [SALARY]") and its entries as
// accountEntries writes them. Without a selected account (0) only the account list.
void report(Database &db, int userId, bool income, int selectedAccountId, const QString &file);

// Every entry of the user in posting order: Date, Account ID, Account, Kind (income or
// expense; empty for an account that does not exist), Particulars, Debit, Credit, Entry ID.
// False when progress cancelled it (the target is then left as it was).
bool ledger(Database &db, int userId, const QString &file, const Progress &progress = {});

// The name of an account, for a proposed file name; empty when there is none.
QString accountName(Database &db, int accountId);
// A file name for an export: the text with characters unfit for a file name replaced, then
// the date (yyyy-mm-dd) and the suffix: "SALARY 2026-12-13.csv".
QString proposedFileName(const QString &what, const QDate &date,
                         const QString &suffix = QStringLiteral("csv"));

} // namespace Export
