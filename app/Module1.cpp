/*
 * Holds the program's shared database connection and the helpers that windows use to query it,
 * load the signed-in user's accounts and categories, and end or reset the run. OpenConnection is
 * the one place the connection is replaced. Before closing the old connection it takes that
 * connection's key and adds its write count to a per-book tally, so ChangesThisRun and
 * BookChangedSinceBackup carry across reconnects to the same book and restart when a different
 * book is opened. OpenRecordset and Execute go through connection(), which throws when nothing is
 * open. EndProgram releases the globals at exit, and ResetGlobalState returns them and the
 * counters to their start values between tests.
 */
#include "app/Module1.h"

#include "app/History.h"
#include "app/Platform.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>

namespace Module1 {
namespace {

// An empty path means no override, so DatabasePath falls back to Main.mdb beside the executable.
QString &databasePathOverride()
{
    static QString path;
    return path;
}

// Rows written by the connections to the book that are closed, and the count at its last backup.
qint64 changesOfClosedConnections = 0;
// Because this starts at 0, any write made after the book is opened counts as a change since the
// last backup.
qint64 changesAtBackup = 0;
// The path the two counters belong to. When OpenConnection finds a different path here, it zeroes
// both counters.
QString changesBook;

// Gives the open connection or throws DatabaseError, so OpenRecordset and Execute never
// dereference an empty pointer.
Database &connection()
{
    if (!DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    return *DbConnection;
}

// Reads the column as a count of ten-thousandths, the form in which the database stores amounts.
Money sumField(const Recordset &row, const QString &name)
{
    return Money::fromUnits(row.number(name));
}

} // namespace

QString DatabasePath()
{
    if (!databasePathOverride().isEmpty())
        return databasePathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Main.mdb"));
}

void SetDatabasePath(const QString &path)
{
    databasePathOverride() = path;
}

void OpenConnection(const QByteArray &key)
{
    // The same book again (after Logout) opens with the key it was open with: its password is
    // asked for once per run.
    QByteArray useKey = key;
    // This must run before the old connection is reset below, because the key is read from that
    // connection. A key passed in by the caller always takes precedence.
    if (useKey.isEmpty() && DbConnection && DbConnection->path() == DatabasePath())
        useKey = DbConnection->key();
    // The count is added before the reset; otherwise the closing connection's writes would be lost
    // from ChangesThisRun. Example: a connection writes 3 rows, the book is reopened, and 2 more
    // rows are written, so ChangesThisRun gives 3 + 2 = 5.
    if (DbConnection)
        changesOfClosedConnections += DbConnection->changeCount();
    DbConnection.reset();
    // A different book starts its tallies at zero, which also drops the count just added for the
    // previous book.
    if (changesBook != DatabasePath()) {
        changesBook = DatabasePath();
        changesOfClosedConnections = 0;
        changesAtBackup = 0;
    }
    // DbConnection has already been reset when this runs, so the old and new connections never
    // exist side by side here.
    DbConnection = Database::open(
        DatabasePath(), useKey, OpenBooksReadOnly ? Database::Access::ReadOnly : Database::Access::Automatic);
    // What other copies of the program change in a shared book shows in the open windows as
    // the program's own changes do.
    if (QCoreApplication::instance())
        DbConnection->watchOtherCopies(
            [](const QStringList &notes) { History::instance().announce(BookChanges::fromNotes(notes)); });
}

QString ReadOnlyBookText()
{
    // An open connection supplies its own text. The fixed text is used only when no connection is
    // open.
    if (DbConnection)
        return DbConnection->readOnlyText();
    return QStringLiteral("The cash book \"%1\" is read-only: nothing can be changed in "
                          "it. Make the file and its folder writable and start the "
                          "program again.")
        .arg(DatabasePath());
}

bool RefuseWhenReadOnly(const QString &title)
{
    // With no open connection, nothing is refused.
    if (!DbConnection || !DbConnection->isReadOnly())
        return false;
    Platform::instance().message(Platform::Icon::Exclamation, title, ReadOnlyBookText());
    return true;
}

qint64 ChangesThisRun()
{
    return changesOfClosedConnections + (DbConnection ? DbConnection->changeCount() : 0);
}

void MarkBackedUp(qint64 changes)
{
    changesAtBackup = changes;
}

bool BookChangedSinceBackup()
{
    // Example: after MarkBackedUp(5), this stays false until a sixth row is written.
    return ChangesThisRun() > changesAtBackup;
}

std::shared_ptr<Recordset> OpenRecordset(const QString &sql, const QVariantList &values)
{
    Statement statement = connection().prepare(sql);
    statement.bind(values);
    return std::make_shared<Recordset>(Recordset::fromStatement(statement));
}

void Execute(const QString &sql, const QVariantList &values)
{
    connection().execute(sql, values);
}

bool LoadAccounts()
{
    try {
        // Retired accounts leave the ribbon and the account lists; their entries still count.
        const QString sql =
            QStringLiteral("SELECT * FROM tblAccounts WHERE AccType = ? AND UserID = ? AND AccRetired = 0");
        bool incomeLoaded = false;
        // AccType 1 is read as income and 0 as expense, and both queries use the same statement
        // text.
        auto income = OpenRecordset(sql, {1, CurrentUserID});
        if (income->recordCount() > 0) {
            IncomeAccounts = income;
            incomeLoaded = true;
        }
        auto expense = OpenRecordset(sql, {0, CurrentUserID});
        if (expense->recordCount() > 0) {
            ExpenseAccounts = expense;
            // A true result needs both lists. A non-empty expense list with no income accounts
            // still returns false, even though ExpenseAccounts was replaced.
            return incomeLoaded;
        }
        return false;
    } catch (const std::exception &) {
        // Any exception, including the DatabaseError thrown by connection(), is reported as false.
        return false;
    }
}

bool LoadCategories()
{
    try {
        // Only those of the signed-in user's accounts in use: another user's category, or one
        // holding retired accounts only, would stand on the ribbon as an empty frame.
        auto categories =
            OpenRecordset(QStringLiteral("SELECT DISTINCT tblCategory.* FROM tblAccounts "
                                         "LEFT JOIN tblCategory ON tblCategory.CatID = tblAccounts.CatID "
                                         "WHERE tblAccounts.UserID = ? AND tblAccounts.AccRetired = 0"),
                          {CurrentUserID});
        // DISTINCT keeps one row per category however many accounts use it. The LEFT JOIN yields
        // an all-null row for an account whose CatID matches no category.
        if (categories->recordCount() > 0) {
            Categories = categories;
            return true;
        }
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

Money GetBalance(int accountId, bool income)
{
    auto balance = OpenRecordset(
        QStringLiteral("SELECT Debit, Credit FROM tblAccountTotals WHERE userID = ? AND accID = ?"),
        {CurrentUserID, accountId});
    Money sum;
    // Every matching row is added. With no rows, the result is zero.
    for (; !balance->atEnd(); balance->moveNext())
        sum += sumField(*balance, income ? QStringLiteral("Credit") : QStringLiteral("Debit"));
    return sum;
}

void GetTotals()
{
    auto totals = OpenRecordset(
        QStringLiteral("SELECT TotalCredit AS TOTALCREDIT, TotalDebit AS TOTALDEBIT FROM tblTotals"));
    // Only the first row is read. An empty table sets both totals to zero.
    if (totals->recordCount() > 0) {
        TotalCredit = sumField(*totals, QStringLiteral("TotalCredit"));
        TotalDebit = sumField(*totals, QStringLiteral("TotalDebit"));
    } else {
        TotalCredit = Money();
        TotalDebit = Money();
    }
}

QString GetPrefix(const QString &text, const QString &separator)
{
    const qsizetype position = text.indexOf(separator);
    // position is -1 when the separator is absent and 0 when it comes first; in both cases the
    // text is returned unchanged. Example: GetPrefix("Rs. | PKR", "|") gives "Rs.".
    if (position <= 0)
        return text;
    return text.left(position).trimmed();
}

QString GetSuffix(const QString &text, const QString &separator)
{
    const qsizetype position = text.indexOf(separator);
    if (position <= 0)
        return QString();
    // Example: GetSuffix("Rs. | PKR", "|") gives "PKR", starting one character past the
    // separator's position and then trimming.
    return text.mid(position + 1).trimmed();
}

void EndProgram()
{
    // ProgramEnding is set before the hook runs, so an EndProgram call made from inside
    // BeforeProgramEnds skips the hook. The hook therefore runs at most once.
    if (!ProgramEnding && BeforeProgramEnds) {
        ProgramEnding = true;
        BeforeProgramEnds();
    }
    ProgramEnding = true;
    // The settings are synced and the recordsets released before the connection is closed and the
    // platform ends the process.
    Settings::sync();
    IncomeAccounts.reset();
    ExpenseAccounts.reset();
    Categories.reset();
    DbConnection.reset();
    Platform::instance().endProgram();
}

void ResetGlobalState()
{
    CurrentUserID = 0;
    DbConnection.reset();
    CurrencyPrefix.clear();
    CurrencySuffix.clear();
    TotalCredit = Money();
    TotalDebit = Money();
    IncomeAccounts.reset();
    ExpenseAccounts.reset();
    Categories.reset();
    ProgramEnding = false;
    ReadOnlyBookAnnounced.clear();
    OpenBooksReadOnly = false;
    // Zeroing the counters and changesBook makes the next OpenConnection treat its book as newly
    // opened.
    changesOfClosedConnections = 0;
    changesAtBackup = 0;
    changesBook.clear();
    History::instance().clear();
}

} // namespace Module1
