#include "app/PeriodFigures.h"

#include "app/Database.h"

namespace PeriodFigures {
namespace {

// The conditions of a query over tblEntries, with their values.
struct Conditions
{
    QString sql = QStringLiteral("1 = 1");
    QVariantList values;

    void add(const QString &condition, const QVariantList &more)
    {
        sql += QStringLiteral(" AND ") + condition;
        values += more;
    }
};

Conditions entriesOf(const Period &period, Filter filter)
{
    Conditions where;
    if (filter.userId != 0)
        where.add(QStringLiteral("userID = ?"), {filter.userId});
    if (filter.accountId != 0)
        where.add(QStringLiteral("accID = ?"), {filter.accountId});
    if (!period.isAllDates())
        where.add(QStringLiteral("Dated BETWEEN ? AND ?"), {period.storedFirst(), period.storedLast()});
    return where;
}

Sums sumsAt(const Statement &row, int firstColumn)
{
    return {Money::fromUnits(row.int64(firstColumn)), Money::fromUnits(row.int64(firstColumn + 1))};
}

QDate monthOf(const QString &storedMonth)
{
    return QDate::fromString(storedMonth + QStringLiteral("-01"), Qt::ISODate);
}

} // namespace

Sums total(Database &db, const Period &period, Filter filter)
{
    const Conditions where = entriesOf(period, filter);
    Statement query = db.prepare(
        QStringLiteral("SELECT coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) FROM tblEntries WHERE ") +
        where.sql);
    query.bind(where.values);
    return query.step() ? sumsAt(query, 0) : Sums{};
}

std::map<int, Sums> byAccount(Database &db, const Period &period, int userId)
{
    const Conditions where = entriesOf(period, {userId, 0});
    Statement query =
        db.prepare(QStringLiteral("SELECT coalesce(accID, 0) AS account, coalesce(sum(Debit), 0), "
                                  "coalesce(sum(Credit), 0) FROM tblEntries WHERE ") +
                   where.sql + QStringLiteral(" GROUP BY coalesce(accID, 0)"));
    query.bind(where.values);
    std::map<int, Sums> sums;
    while (query.step())
        sums[int(query.int64(0))] = sumsAt(query, 1);
    return sums;
}

std::vector<MonthSums> byMonth(Database &db, const Period &period, Filter filter)
{
    Conditions where = entriesOf(period, filter);
    where.add(QStringLiteral("Dated IS NOT NULL"), {});
    Statement query =
        db.prepare(QStringLiteral("SELECT substr(Dated, 1, 7) AS month, coalesce(sum(Debit), 0), "
                                  "coalesce(sum(Credit), 0) FROM tblEntries WHERE ") +
                   where.sql + QStringLiteral(" GROUP BY substr(Dated, 1, 7) ORDER BY month"));
    query.bind(where.values);
    std::map<QDate, Sums> found;
    while (query.step()) {
        const QDate month = monthOf(query.text(0));
        if (month.isValid())
            found[month] = sumsAt(query, 1);
    }

    QDate first = period.isAllDates() ? QDate() : QDate(period.first().year(), period.first().month(), 1);
    QDate last = period.isAllDates() ? QDate() : QDate(period.last().year(), period.last().month(), 1);
    if (period.isAllDates()) {
        if (found.empty())
            return {};
        first = found.begin()->first;
        last = found.rbegin()->first;
    }
    std::vector<MonthSums> months;
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        const auto it = found.find(month);
        months.push_back({month, it == found.end() ? Sums{} : it->second});
    }
    return months;
}

} // namespace PeriodFigures
