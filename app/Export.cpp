#include "app/Export.h"

#include "app/Database.h"
#include "app/DateText.h"

#include <QDate>
#include <QHash>
#include <QSaveFile>
#include <charconv>
#include <cstdint>
#include <limits>

namespace Export {
namespace {

// Entries read per page: a ledger of any size takes little memory.
constexpr int PageRows = 10000;
// What is gathered before it is written to the file.
constexpr qsizetype WriteChunk = 1 << 20;

const QString EntriesHeader[] = {QStringLiteral("Date"), QStringLiteral("Particulars"),
                                 QStringLiteral("Amount"), QStringLiteral("Entry ID")};

bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void appendText(QByteArray &out, QStringView field)
{
    if (!needsQuotes(field)) {
        out += field.toUtf8();
        return;
    }
    out += '"';
    out += field.toString().replace(u'"', QStringLiteral("\"\"")).toUtf8();
    out += '"';
}

void appendNumber(QByteArray &out, std::uint64_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end - digits);
}

// Rounded to cents half away from zero, on the magnitude so that the sign stays exact.
void appendAmount(QByteArray &out, std::int64_t units)
{
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    const std::uint64_t cents = (magnitude + 50) / 100;
    if (negative && cents != 0)
        out += '-';
    appendNumber(out, cents / 100);
    out += '.';
    out += char('0' + cents % 100 / 10);
    out += char('0' + cents % 10);
}

// A CSV file under way: written beside the target, put in its place by commit(); destroyed
// before that, it leaves nothing behind. Fields are added one by one, then the record ended.
class CsvFile
{
public:
    explicit CsvFile(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
        m_buffer.reserve(WriteChunk + 4096);
    }

    void text(QStringView field)
    {
        separate();
        appendText(m_buffer, field);
    }
    void amount(std::int64_t units)
    {
        separate();
        appendAmount(m_buffer, units);
    }
    void number(std::int64_t number)
    {
        separate();
        if (number < 0)
            m_buffer += '-';
        appendNumber(m_buffer, number < 0 ? std::uint64_t(0) - std::uint64_t(number) : std::uint64_t(number));
    }
    void endRecord()
    {
        m_buffer += "\r\n";
        m_first = true;
        if (m_buffer.size() >= WriteChunk)
            flush();
    }
    void add(const QStringList &fields)
    {
        for (const QString &field : fields)
            text(field);
        endRecord();
    }

    void commit()
    {
        flush();
        if (!m_file.commit())
            fail();
    }

private:
    void separate()
    {
        if (!m_first)
            m_buffer += ',';
        m_first = false;
    }

    void flush()
    {
        if (m_file.write(m_buffer) != m_buffer.size())
            fail();
        m_buffer.clear();
    }

    [[noreturn]] void fail()
    {
        const QString reason = m_file.errorString();
        m_file.cancelWriting();
        throw ExportError(QStringLiteral("Could not write the file \"%1\": %2. Nothing was saved there.")
                              .arg(m_file.fileName(), reason));
    }

    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_first = true;
};

// Reads a query page after page by its key, the first column. The SQL ends with
// "EntryID > ? ORDER BY EntryID" and takes the filter's values before the key; each row goes
// to `row`, which returns false to stop. False when stopped.
template <typename Row>
bool forEachRow(Database &db, const QString &sql, const QVariantList &filter, Row row)
{
    Statement page = db.prepare(sql + QStringLiteral(" LIMIT %1").arg(PageRows));
    qint64 lastKey = std::numeric_limits<qint64>::min();
    for (;;) {
        QVariantList values = filter;
        values.append(lastKey);
        page.bind(values);
        int rows = 0;
        while (page.step()) {
            ++rows;
            lastKey = page.int64(0);
            if (!row(page))
                return false;
        }
        if (rows < PageRows)
            return true;
    }
}

// A stored date as yyyy-mm-dd; a text that is no date stays as it stands.
QString dateText(const QString &stored)
{
    // The stored form is already yyyy-mm-dd: nothing to read (a text of that shape that is no
    // date would stay as it stands anyway).
    const bool isoShape = stored.size() == 10 && stored.at(4) == u'-' && stored.at(7) == u'-';
    if (isoShape)
        return stored;
    const std::optional<QDate> date = DateText::parseStored(stored);
    return date ? DateText::toStored(*date) : stored;
}

std::int64_t unitsOf(const Statement &row, int column)
{
    return row.isNull(column) ? 0 : row.int64(column);
}

struct Account
{
    QString name;
    bool income = false;
};

Account account(Database &db, int accountId)
{
    Statement s = db.prepare(QStringLiteral("SELECT AccName, AccType FROM tblAccounts WHERE AccID = ?"));
    s.bind({accountId});
    if (!s.step())
        throw ExportError(QStringLiteral("There is no account %1 in the cash book.").arg(accountId));
    return {s.text(0), !s.isNull(1) && s.int64(1) != 0};
}

// The user's entries of the account: Date, Particulars, Amount, Entry ID. Returns how many.
qint64 addEntries(CsvFile &csv, Database &db, int userId, int accountId, bool income)
{
    csv.add(QStringList(std::begin(EntriesHeader), std::end(EntriesHeader)));
    const int amount = income ? 4 : 3;
    qint64 count = 0;
    forEachRow(db,
               QStringLiteral("SELECT EntryID, Dated, Particulars, Debit, Credit FROM tblEntries "
                              "WHERE userID = ? AND accID = ? AND EntryID > ? ORDER BY EntryID"),
               {userId, accountId}, [&csv, &count, amount](const Statement &row) {
                   csv.text(dateText(row.text(1)));
                   csv.text(row.text(2));
                   csv.amount(unitsOf(row, amount));
                   csv.number(row.int64(0));
                   csv.endRecord();
                   ++count;
                   return true;
               });
    return count;
}

} // namespace

ExportError::ExportError(const QString &message) : std::runtime_error(message.toStdString())
{}

QString amountText(Money amount)
{
    QByteArray text;
    appendAmount(text, amount.units());
    return QString::fromLatin1(text);
}

QByteArray record(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        appendText(line, fields.at(i));
    }
    line += "\r\n";
    return line;
}

qint64 accountEntries(Database &db, int userId, int accountId, const QString &file)
{
    const Account of = account(db, accountId);
    CsvFile csv(file);
    const qint64 count = addEntries(csv, db, userId, accountId, of.income);
    csv.commit();
    return count;
}

void report(Database &db, int userId, bool income, int selectedAccountId, const QString &file)
{
    CsvFile csv(file);
    csv.add({QStringLiteral("Account ID"), QStringLiteral("Account"), QStringLiteral("Total")});
    // Each account's total over every user, as the report shows it.
    const QString totalSql = income
                                 ? QStringLiteral("SELECT SUM(Credit) FROM tblAccountTotals WHERE accID = ?")
                                 : QStringLiteral("SELECT SUM(Debit) FROM tblAccountTotals WHERE accID = ?");
    Statement accounts = db.prepare(QStringLiteral("SELECT AccID, AccName FROM tblAccounts WHERE AccType = ? "
                                                   "AND UserID = ? AND AccRetired = 0 ORDER BY AccID"));
    accounts.bind({income ? 1 : 0, userId});
    while (accounts.step()) {
        const qint64 total = db.number(totalSql, {accounts.int64(0)});
        csv.add({accounts.text(0), accounts.text(1), amountText(Money::fromUnits(total))});
    }
    const qint64 grandTotal = db.number(income ? QStringLiteral("SELECT TotalCredit FROM tblTotals")
                                               : QStringLiteral("SELECT TotalDebit FROM tblTotals"),
                                        {});
    csv.add({QString(), income ? QStringLiteral("Total Income") : QStringLiteral("Total Expense"),
             amountText(Money::fromUnits(grandTotal))});
    if (selectedAccountId != 0) {
        const Account selected = account(db, selectedAccountId);
        csv.add({QString()});
        csv.add({(income ? QStringLiteral("Income from [") : QStringLiteral("Expense from [")) +
                 selected.name + u']'});
        addEntries(csv, db, userId, selectedAccountId, selected.income);
    }
    csv.commit();
}

bool ledger(Database &db, int userId, const QString &file, const Progress &progress)
{
    // The accounts are few: read once, they name every entry's account without a join.
    QHash<qint64, Account> accounts;
    Statement all = db.prepare(QStringLiteral("SELECT AccID, AccName, AccType FROM tblAccounts"));
    while (all.step())
        accounts.insert(all.int64(0), {all.text(1), !all.isNull(2) && all.int64(2) != 0});
    const qint64 total =
        progress ? db.number(QStringLiteral("SELECT count(*) FROM tblEntries WHERE userID = ?"), {userId})
                 : 0;
    if (progress && !progress(0, total))
        return false;

    CsvFile csv(file);
    csv.add({QStringLiteral("Date"), QStringLiteral("Account ID"), QStringLiteral("Account"),
             QStringLiteral("Kind"), QStringLiteral("Particulars"), QStringLiteral("Debit"),
             QStringLiteral("Credit"), QStringLiteral("Entry ID")});
    qint64 done = 0;
    const QString incomeKind = QStringLiteral("income"), expenseKind = QStringLiteral("expense");
    // "+userID" keeps SQLite from reading the user's entries through the account index (and
    // sorting each page): the entries are read in the order of their ids, the user's picked out.
    const bool finished = forEachRow(
        db,
        QStringLiteral("SELECT EntryID, Dated, accID, Particulars, Debit, Credit FROM tblEntries "
                       "WHERE +userID = ? AND EntryID > ? ORDER BY EntryID"),
        {userId}, [&](const Statement &row) {
            const qint64 accountId = row.int64(2);
            const auto found = accounts.constFind(accountId);
            const bool known = found != accounts.cend() && !row.isNull(2);
            csv.text(dateText(row.text(1)));
            if (row.isNull(2))
                csv.text(QString());
            else
                csv.number(accountId);
            csv.text(known ? QStringView(found->name) : QStringView());
            csv.text(known ? QStringView(found->income ? incomeKind : expenseKind) : QStringView());
            csv.text(row.text(3));
            csv.amount(unitsOf(row, 4));
            csv.amount(unitsOf(row, 5));
            csv.number(row.int64(0));
            csv.endRecord();
            ++done;
            return !progress || done % PageRows != 0 || progress(done, total);
        });
    if (!finished)
        return false;
    if (progress && !progress(done, std::max(done, total)))
        return false;
    csv.commit();
    return true;
}

QString accountName(Database &db, int accountId)
{
    try {
        return account(db, accountId).name;
    } catch (const ExportError &) {
        return QString();
    }
}

QString proposedFileName(const QString &what, const QDate &date, const QString &suffix)
{
    QString name;
    for (const QChar c : what) {
        const bool unfit = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += unfit ? u'_' : c;
    }
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Export");
    return name + u' ' + date.toString(Qt::ISODate) + u'.' + suffix;
}

} // namespace Export
