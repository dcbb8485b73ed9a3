/*
 * Sums the debits and credits of entries over a Period, as one total, per account or per month. It
 * combines two sources: the per-month totals table for every whole month inside the period, and
 * the entries table for the leftover days at either end. cut splits the period, and sumsOver runs
 * one query per piece with the same user and account filter. addRows merges the result rows into a
 * map by key, so a month-table row and an entries row with the same key add up. The public
 * functions then reshape that map.
 */
#include "app/PeriodFigures.h"

#include "app/Database.h"
#include "app/DateText.h"

namespace PeriodFigures {
namespace {

// The conditions of a query, with their values.
struct Conditions
{
    // Starting from 1 = 1 lets every add append " AND ..." without special-casing the first
    // condition. values stays in the same order as the placeholders.
    QString sql = QStringLiteral("1 = 1");
    QVariantList values;

    void add(const QString &condition, const QVariantList &more)
    {
        sql += QStringLiteral(" AND ") + condition;
        values += more;
    }
};

Conditions ofFilter(Filter filter)
{
    Conditions where;
    // A zero id means no filter on that column.
    if (filter.userId != 0)
        where.add(QStringLiteral("userID = ?"), {filter.userId});
    if (filter.accountId != 0)
        where.add(QStringLiteral("accID = ?"), {filter.accountId});
    return where;
}

QString monthKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QDate monthOf(const QString &key)
{
    // Keys are yyyy-MM, so appending -01 makes an ISO date. Any other text gives an invalid QDate.
    return QDate::fromString(key + QStringLiteral("-01"), Qt::ISODate);
}

// A period cut into what the month totals answer (the whole months in it) and what only the
// entries can (the days before the first whole month and after the last).
struct Pieces
{
    bool allDates = false;
    QString firstMonth, lastMonth; // empty when the period holds no whole month
    std::vector<std::pair<QDate, QDate>> days;
};

Pieces cut(const Period &period)
{
    Pieces pieces;
    if (period.isAllDates()) {
        pieces.allDates = true;
        return pieces;
    }
    const QDate first = period.first(), last = period.last();
    // Example: 2026-01-15 to 2026-04-10 gives the whole months February to March, plus the day
    // pieces 01-15 to 01-31 and 04-01 to 04-10. 2026-03-01 to 2026-03-31 is one whole month with
    // no day pieces.
    const QDate wholeFrom = first.day() == 1 ? first : QDate(first.year(), first.month(), 1).addMonths(1);
    const QDate wholeTo = last.addDays(1).day() == 1 ? QDate(last.year(), last.month(), 1)
                                                     : QDate(last.year(), last.month(), 1).addMonths(-1);
    // When no whole month fits, as with 2026-01-10 to 2026-01-20 (wholeFrom 02-01, wholeTo
    // 2025-12-01), the whole range goes to the entries table.
    if (wholeFrom > wholeTo) {
        pieces.days.emplace_back(first, last);
        return pieces;
    }
    pieces.firstMonth = monthKey(wholeFrom);
    pieces.lastMonth = monthKey(wholeTo);
    if (first < wholeFrom)
        pieces.days.emplace_back(first, wholeFrom.addDays(-1));
    if (last > wholeTo.addMonths(1).addDays(-1))
        pieces.days.emplace_back(wholeTo.addMonths(1), last);
    return pieces;
}

using Grouped = std::map<QString, Sums>;

// Adds the rows of a query (a key when keyed, then a debit and a credit sum) into `sums`.
void addRows(Database &db, const QString &sql, const QVariantList &values, bool keyed, Grouped &sums)
{
    Statement query = db.prepare(sql);
    query.bind(values);
    // When column 0 holds a key, the two sums sit one column further right.
    const int column = keyed ? 1 : 0;
    while (query.step()) {
        // Unkeyed rows all land under the empty key. operator[] creates a zero Sums the first time
        // a key is seen.
        Sums &into = sums[keyed ? query.text(0) : QString()];
        into.debit += Money::fromUnits(query.int64(column));
        into.credit += Money::fromUnits(query.int64(column + 1));
    }
}

// The sums over every piece of the period, per key: `monthsKey` groups the month totals,
// `entriesKey` the entries the same way (both empty: one sum).
Grouped sumsOver(Database &db, const Period &period, Filter filter, const QString &monthsKey,
                 const QString &entriesKey)
{
    const Pieces pieces = cut(period);
    const bool keyed = !monthsKey.isEmpty();
    const QString groupBy = keyed ? QStringLiteral(" GROUP BY ") : QString();
    const QString keyColumn = keyed ? monthsKey + QStringLiteral(", ") : QString();
    Grouped sums;
    // The month table is queried for all dates, with no Month condition, or when the period holds
    // at least one whole month.
    if (pieces.allDates || !pieces.firstMonth.isEmpty()) {
        Conditions where = ofFilter(filter);
        if (!pieces.allDates)
            where.add(QStringLiteral("Month BETWEEN ? AND ?"), {pieces.firstMonth, pieces.lastMonth});
        addRows(db,
                QStringLiteral(
                    "SELECT %1coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) FROM tblMonthTotals WHERE ")
                        .arg(keyColumn) +
                    where.sql + (keyed ? groupBy + monthsKey : QString()),
                where.values, keyed, sums);
    }
    // Each leftover day range is summed from the entries by their stored Dated text. entriesKey
    // must produce the same keys as monthsKey for the two sources to merge.
    for (const auto &[first, last] : pieces.days) {
        Conditions where = ofFilter(filter);
        where.add(QStringLiteral("Dated BETWEEN ? AND ?"),
                  {DateText::toStored(first), DateText::toStored(last)});
        addRows(db,
                QStringLiteral(
                    "SELECT %1coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) FROM tblEntries WHERE ")
                        .arg(keyed ? entriesKey + QStringLiteral(", ") : QString()) +
                    where.sql + (keyed ? groupBy + entriesKey : QString()),
                where.values, keyed, sums);
    }
    return sums;
}

} // namespace

Sums total(Database &db, const Period &period, Filter filter)
{
    const Grouped sums = sumsOver(db, period, filter, {}, {});
    // An aggregate without GROUP BY returns a row even when nothing matches, so the map normally
    // holds one entry under the empty key. An empty map still yields zero sums.
    return sums.empty() ? Sums{} : sums.begin()->second;
}

std::map<int, Sums> byAccount(Database &db, const Period &period, int userId)
{
    // Entries with no account are grouped under 0.
    const QString account = QStringLiteral("coalesce(accID, 0)");
    std::map<int, Sums> sums;
    for (const auto &[key, accountSums] : sumsOver(db, period, {userId, 0}, account, account)) {
        // Accounts whose debit and credit both sum to zero are left out.
        if (accountSums != Sums{})
            sums[key.toInt()] = accountSums;
    }
    return sums;
}

std::vector<MonthSums> byMonth(Database &db, const Period &period, Filter filter)
{
    std::map<QDate, Sums> found;
    for (const auto &[key, sums] :
         sumsOver(db, period, filter, QStringLiteral("Month"), QStringLiteral("substr(Dated, 1, 7)"))) {
        const QDate month = monthOf(key);
        // For all dates, zero months are dropped. Rows whose key cannot be read as a month are
        // always dropped.
        if (month.isValid() && (sums != Sums{} || !period.isAllDates()))
            found[month] = sums;
    }

    QDate first, last;
    // For all dates, the rows run only from the earliest to the latest month found. A bounded
    // period gets every month it touches, so 2026-01-15 to 2026-04-10 gives four rows, January to
    // April, with zeros where nothing was found.
    if (period.isAllDates()) {
        if (found.empty())
            return {};
        first = found.begin()->first;
        last = found.rbegin()->first;
    } else {
        first = QDate(period.first().year(), period.first().month(), 1);
        last = QDate(period.last().year(), period.last().month(), 1);
    }
    std::vector<MonthSums> months;
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        const auto it = found.find(month);
        months.push_back({month, it == found.end() ? Sums{} : it->second});
    }
    return months;
}

} // namespace PeriodFigures
