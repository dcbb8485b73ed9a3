#include "app/BookCopy.h"

#include "app/Database.h"
#include "app/Schema.h"

#include <QFile>

namespace BookCopy {
namespace {

struct Table
{
    const char *name;
    const char *key;
    QStringList columns;
};

// Every table that holds what the user recorded, in an order that keeps references whole.
// The running totals are not copied: they are computed from the entries.
const QList<Table> &tables()
{
    static const QList<Table> all{
        {"tblUsers", "UserID", {"UserID", "UserName", "Password"}},
        {"tblCategory", "CatID", {"CatID", "cattab", "catname"}},
        {"tblAccounts",
         "AccID",
         {"AccID", "AccType", "UserID", "CatID", "AccName", "AccDescription", "AccMenuCaption", "AccRetired",
          "AccPicture"}},
        {"tblEntries", "EntryID", {"EntryID", "Dated", "userID", "accID", "Particulars", "Debit", "Credit"}},
        {"tblDeletedEntries",
         "EntryID",
         {"EntryID", "Dated", "userID", "accID", "Particulars", "Debit", "Credit", "DeletedAt", "DeletedBy"}},
    };
    return all;
}

// The rows of a table in the order of their key, read a page at a time so that a book of any
// size takes little memory.
class RowReader
{
public:
    RowReader(Database &db, const Table &table)
        : m_page(db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                                .arg(table.columns.join(QStringLiteral(", ")), QLatin1String(table.name),
                                     QLatin1String(table.key))
                                .arg(PageRows))),
          m_columns(int(table.columns.size()))
    {}

    // The next row, or false after the last.
    bool next(QVariantList &row)
    {
        if (m_rowsInPage == PageRows || !m_started) {
            if (m_started && m_rowsInPage < PageRows)
                return false;
            m_started = true;
            m_rowsInPage = 0;
            m_page.bind({m_lastKey});
        }
        if (!m_page.step())
            return false;
        ++m_rowsInPage;
        row.clear();
        for (int c = 0; c < m_columns; ++c)
            row.append(m_page.value(c));
        m_lastKey = m_page.int64(0);
        return true;
    }

private:
    static constexpr int PageRows = 20000;
    Statement m_page;
    int m_columns;
    qint64 m_lastKey = std::numeric_limits<qint64>::min();
    int m_rowsInPage = 0;
    bool m_started = false;
};

// Two values of one column as the two engines give them: whole numbers as numbers, text as text.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const bool wholeA = a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int;
    const bool wholeB = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int;
    if (wholeA || wholeB)
        return wholeA && wholeB && a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString() && a.typeId() == b.typeId();
}

// The running totals of the book against the sums of its entries.
QStringList totalsFaults(Database &db)
{
    QStringList faults;
    Statement totals = db.prepare(QStringLiteral(
        "SELECT t.TotalDebit, t.TotalCredit, (SELECT coalesce(sum(Debit), 0) FROM tblEntries), "
        "(SELECT coalesce(sum(Credit), 0) FROM tblEntries) FROM tblTotals t"));
    if (!totals.step() || totals.int64(0) != totals.int64(2) || totals.int64(1) != totals.int64(3))
        faults << QStringLiteral("%1: the book's totals do not match its entries.").arg(db.path());
    Statement accounts = db.prepare(QStringLiteral(
        "SELECT count(*) FROM (SELECT coalesce(userID, 0) AS u, coalesce(accID, 0) AS a, "
        "coalesce(sum(Debit), 0) AS d, "
        "coalesce(sum(Credit), 0) AS c FROM tblEntries GROUP BY coalesce(userID, 0), coalesce(accID, 0)) l "
        "LEFT JOIN tblAccountTotals t ON t.userID = l.u AND t.accID = l.a "
        "WHERE t.userID IS NULL OR t.Debit <> l.d OR t.Credit <> l.c"));
    if (accounts.step() && accounts.int64(0) > 0)
        faults << QStringLiteral("%1: the totals of %2 account(s) do not match their entries.")
                      .arg(db.path())
                      .arg(accounts.int64(0));
    return faults;
}

// Removes the book the copy made, and only that: a destination that was refused (an existing
// file, a database with tables) is never touched.
void removeHalfMade(const QString &destination, std::unique_ptr<Database> &made)
{
    if (!made)
        return;
    if (made->engine() == Database::Engine::Server) {
        Schema::remove(*made);
        made.reset();
        return;
    }
    made.reset();
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(destination + QLatin1String(suffix));
}

QStringList rowDifferences(Database &a, Database &b, const Progress &progress)
{
    QStringList found;
    const qint64 total = a.number(QStringLiteral("SELECT count(*) FROM tblEntries"));
    qint64 compared = 0;
    for (const Table &table : tables()) {
        RowReader left(a, table), right(b, table);
        QVariantList l, r;
        qint64 differing = 0, rows = 0;
        for (;;) {
            const bool hasLeft = left.next(l);
            const bool hasRight = right.next(r);
            if (!hasLeft && !hasRight)
                break;
            ++rows;
            bool equal = hasLeft && hasRight;
            for (int c = 0; equal && c < l.size(); ++c)
                equal = same(l.at(c), r.at(c));
            if (!equal && ++differing == 1)
                found << QStringLiteral("%1 differs first at %2 %3.")
                             .arg(QLatin1String(table.name), QLatin1String(table.key),
                                  (hasLeft ? l : r).first().toString());
            // Rows past the end of one book are counted once each.
            if (!hasLeft || !hasRight)
                continue;
            if (progress && qstrcmp(table.name, "tblEntries") == 0 && ++compared % 20000 == 0)
                progress(compared, total);
        }
        if (differing > 1)
            found << QStringLiteral("%1: %2 of %3 rows differ.")
                         .arg(QLatin1String(table.name))
                         .arg(differing)
                         .arg(rows);
    }
    return found;
}

} // namespace

QStringList differences(Database &a, Database &b, const Progress &progress)
{
    return rowDifferences(a, b, progress) + totalsFaults(a) + totalsFaults(b);
}

Counts copy(const QString &source, const QByteArray &sourceKey, const QString &destination,
            const QByteArray &destinationKey, const Progress &progress)
{
    if (source == destination)
        throw DatabaseError(QStringLiteral("A book cannot be copied onto itself."));
    // A file in use by the program is read through its journal like any other connection; a
    // file that cannot be written is read as it lies.
    auto from = Database::open(source, sourceKey,
                               Database::isServerLocation(source) ? Database::Access::ReadOnly
                                                                  : Database::Access::Automatic);
    Database::ReadSnapshot snapshot(*from);
    Counts counts;
    counts.entries = from->number(QStringLiteral("SELECT count(*) FROM tblEntries"));

    std::unique_ptr<Database> to;
    try {
        to = Database::create(destination, destinationKey);
        Database::Transaction transaction(*to);
        Schema::dropTotalsTriggers(*to);
        to->execute(QStringLiteral("DELETE FROM tblAccountTotals"));
        qint64 lastEntryId = 0;
        for (const Table &table : tables()) {
            const bool entries = qstrcmp(table.name, "tblEntries") == 0;
            const auto writer = to->bulkInsert(QLatin1String(table.name), table.columns);
            RowReader reader(*from, table);
            QVariantList row;
            qint64 rows = 0;
            while (reader.next(row)) {
                writer->add(row);
                ++rows;
                if (table.key == QLatin1String("EntryID"))
                    lastEntryId = std::max(lastEntryId, row.first().toLongLong());
                if (entries && progress && rows % 20000 == 0)
                    progress(rows, counts.entries);
            }
            writer->finish();
            const QString name = QLatin1String(table.name);
            (name == QLatin1String("tblUsers")      ? counts.users
             : name == QLatin1String("tblCategory") ? counts.categories
             : name == QLatin1String("tblAccounts") ? counts.accounts
             : name == QLatin1String("tblEntries")  ? counts.entries
                                                    : counts.deletedEntries) = rows;
        }
        Schema::rebuildTotals(*to);
        to->entryIdsFrom(lastEntryId);
        transaction.commit();
        to->afterBulkLoad();
        if (progress)
            progress(counts.entries, counts.entries);

        // The totals of the copy come from its entries; those of the source are its own affair.
        const QStringList found = rowDifferences(*from, *to, progress) + totalsFaults(*to);
        if (!found.isEmpty())
            throw DatabaseError(QStringLiteral("The copy does not match the book it was made from: %1")
                                    .arg(found.join(QLatin1Char(' '))));
    } catch (const std::exception &e) {
        QString left;
        try {
            removeHalfMade(destination, to);
        } catch (const std::exception &removing) {
            left = QStringLiteral(" What was copied could not be removed (%1).")
                       .arg(QString::fromUtf8(removing.what()));
        }
        throw DatabaseError(QStringLiteral("\"%1\" could not be copied to \"%2\": %3%4")
                                .arg(source, destination, QString::fromUtf8(e.what()), left));
    }
    return counts;
}

} // namespace BookCopy
