/*
 * Gathers what the signed-in user's home page shows: cash in hand over all dates, this month's and
 * last month's sums, this month's largest expense accounts, the latest entries and the per-month
 * sums of the chart. read() drives everything, taking the sums from PeriodFigures and the two
 * lists from the helpers below; lastEntries() can also be called on its own. Each figure comes
 * from its own queries, with nothing kept between them.
 */
#include "app/DashboardFigures.h"

#include "app/Database.h"

#include <algorithm>

namespace DashboardFigures {
namespace {

// The user's expense accounts this month with their Debit sums, largest first.
QList<AccountSum> topExpenses(Database &db, int userId, const Period &month)
{
    // The sums come keyed by account id; an empty map means no entries this month, so the account
    // query is skipped.
    const std::map<int, PeriodFigures::Sums> sums = PeriodFigures::byAccount(db, month, userId);
    QList<AccountSum> accounts;
    if (sums.empty())
        return accounts;
    Statement query =
        db.prepare(QStringLiteral("SELECT AccID, AccType, AccName FROM tblAccounts WHERE UserID = ?"));
    query.bind({userId});
    struct Known
    {
        bool income;
        QString name;
    };
    std::map<int, Known> known;
    // Every account of the user goes into a map by id, so each summed id is looked up once; a
    // nonzero AccType marks income.
    while (query.step())
        known[int(query.int64(0))] = {query.int64(1) != 0, query.text(2)};
    for (const auto &[id, sum] : sums) {
        const auto it = known.find(id);
        // An account that is no longer in the book counts by its number: expense above 200.
        const bool income = it != known.end() ? it->second.income : id <= 200;
        // Income accounts are left out, and so are accounts whose Debit sum is zero or below.
        if (income || sum.debit <= Money())
            continue;
        accounts.append({id, it != known.end() ? it->second.name : QString(), sum.debit});
    }
    // Equal amounts fall back to the name, ignoring case, then to the id; two accounts at the same
    // amount named "fuel" and "Food" list Food first.
    std::sort(accounts.begin(), accounts.end(), [](const AccountSum &a, const AccountSum &b) {
        if (a.amount != b.amount)
            return a.amount > b.amount;
        if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        return a.accountId < b.accountId;
    });
    // Keeps only the TopAccountCount (5) largest.
    if (accounts.size() > TopAccountCount)
        accounts.resize(TopAccountCount);
    return accounts;
}

// Appends the rows of a query whose columns come in lastEntries' order: id, date, account id,
// account name, particulars, Debit, Credit.
void readEntries(Statement &query, QList<Entry> &entries)
{
    while (query.step()) {
        const Money debit = Money::fromUnits(query.int64(5));
        const Money credit = Money::fromUnits(query.int64(6));
        // An entry holds its amount in one column; an income entry in Credit.
        const bool income = !credit.isZero();
        entries.append({query.int64(0), query.text(1), int(query.int64(2)), query.text(3), query.text(4),
                        income ? credit : debit, income});
    }
}

} // namespace

QList<Entry> lastEntries(Database &db, int userId, int count)
{
    QList<Entry> entries;
    const QString columns =
        QStringLiteral("SELECT e.EntryID, e.Dated, e.accID, a.AccName, e.Particulars, e.Debit, e.Credit "
                       "FROM tblEntries e LEFT JOIN tblAccounts a ON a.AccID = e.accID WHERE e.userID = ? ");
    // Dated entries first, each engine walking its index backwards; the undated ones, which
    // the engines sort differently, after them.
    Statement dated = db.prepare(columns + QStringLiteral("AND e.Dated IS NOT NULL "
                                                          "ORDER BY e.Dated DESC, e.EntryID DESC LIMIT ?"));
    dated.bind({userId, count});
    readEntries(dated, entries);
    // Undated entries are read only when the dated ones fall short; with count 10 and 7 dated
    // entries, the second query asks for 3 more, appended after them.
    if (entries.size() < count) {
        Statement undated =
            db.prepare(columns + QStringLiteral("AND e.Dated IS NULL ORDER BY e.EntryID DESC LIMIT ?"));
        undated.bind({userId, count - int(entries.size())});
        readEntries(undated, entries);
    }
    return entries;
}

Figures read(Database &db, int userId, const QDate &today)
{
    Figures figures;
    const PeriodFigures::Sums all = PeriodFigures::total(db, Period::allDates(), {userId, 0});
    // Credit minus Debit over every date; 1500 in and 1200 out gives 300.
    figures.cashInHand = all.credit - all.debit;
    const Period thisMonth = Period::month(today);
    figures.thisMonth = PeriodFigures::total(db, thisMonth, {userId, 0});
    figures.lastMonth = PeriodFigures::total(db, Period::month(today.addMonths(-1)), {userId, 0});
    figures.topExpenses = topExpenses(db, userId, thisMonth);
    figures.lastEntries = lastEntries(db, userId, LastEntryCount);
    // The 1st of today's month, moved back ChartMonths - 1 months: for a day in March with 12
    // months this is the 1st of April the year before. The range runs to this month's last day, so
    // it covers twelve whole months.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-(ChartMonths - 1));
    figures.months = PeriodFigures::byMonth(db, Period::range(firstMonth, thisMonth.last()), {userId, 0});
    return figures;
}

} // namespace DashboardFigures
