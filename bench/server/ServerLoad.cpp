/*
 * Builds a fixed set of postings for each writer, posts them as user 1 through the history, and
 * afterwards checks the shared book. `posting` is pure: the same writer and index always give the
 * same entry. `faults` uses that to rebuild what should be stored instead of keeping a record of
 * what was posted. `faults` compares every row of tblEntries and both totals tables with those
 * postings, and gathers what it finds in a `Faults` list grouped by kind. `sideBySide` reads only
 * the entry ids, to tell whether the writers' postings overlapped in time.
 */
#include "bench/server/ServerLoad.h"

#include "app/Administration.h"
#include "app/Database.h"
#include "app/DateText.h"
#include "app/History.h"
#include "app/Module1.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <array>
#include <map>
#include <stdexcept>

namespace ServerLoad {
namespace {

// The accounts every writer posts to, so that their running totals are written by all of them
// at the same moment.
constexpr std::array SharedAccounts{101, 102, 103, 201, 202, 203};

// These particulars are the key that ties a stored row back to its writer and index: writer 3,
// entry 17 gives "LOAD 3 17". `sideBySide` reads the writer back as the second word.
QString particulars(int writer, int index)
{
    return QStringLiteral("LOAD %1 %2").arg(writer).arg(index);
}

// A fault list that names the first few of each kind and counts the rest.
class Faults
{
public:
    // Every fault raises its kind's count, but only the first five of each kind keep their text.
    void add(const QString &kind, const QString &text)
    {
        if (++m_counts[kind] <= 5)
            m_list << text;
    }
    // The kept texts come first, then one count line for each kind with more than five faults. For
    // example, 8 lost entries give five texts and "... 8 lost entries in all.". The count lines
    // follow the hash's order, not the order the faults were found in.
    QStringList list() const
    {
        QStringList all = m_list;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
            if (it.value() > 5)
                all << QStringLiteral("... %1 %2 in all.").arg(it.value()).arg(it.key());
        }
        return all;
    }

private:
    QStringList m_list;
    QHash<QString, int> m_counts;
};

// Sums in the same units as the stored Debit and Credit columns.
struct Sums
{
    qint64 debit = 0, credit = 0;
};

} // namespace

Posting posting(int writer, int index)
{
    // Each writer starts at a different account and moves one account on per entry. Writer 2,
    // entry 3 gives (2 + 3) % 6 = 5, which is account 203. Accounts below
    // `Administration::FirstExpenseId` are posted as income.
    const int account = SharedAccounts[std::size_t(writer + index) % SharedAccounts.size()];
    // Whole amounts with cents, different from entry to entry.
    const qint64 cents = 100 + (qint64(writer) * 7919 + index * 104729) % 500000;
    return {account < Administration::FirstExpenseId,
            {QDate(2026, 1, 1).addDays((writer * 31 + index) % 365), account, particulars(writer, index),
             Money::fromUnits(cents * 100)}};
}

// A failed posting stops the whole run. Its exception is rethrown with the entry index and the
// writer named in it.
void post(int writer, int count)
{
    for (int index = 0; index < count; ++index) {
        const Posting p = posting(writer, index);
        try {
            History::instance().perform(EntryChanges::post(1, p.income, p.fields));
        } catch (const std::exception &e) {
            throw std::runtime_error(QStringLiteral("entry %1 of writer %2 was not posted: %3")
                                         .arg(index)
                                         .arg(writer)
                                         .arg(QString::fromUtf8(e.what()))
                                         .toStdString());
        }
        QCoreApplication::processEvents();
    }
}

// Builds the map from the particulars each writer posted to that writer and index. It then walks
// tblEntries once, checking every row against that map.
QStringList faults(Database &db, int writers, int count)
{
    Faults found;
    QHash<QString, std::pair<int, int>> planned; // particulars -> writer, index
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < count; ++i)
            planned.insert(particulars(w, i), {w, i});

    // The ledger, entry by entry, against what the writers posted.
    QSet<qint64> ids;
    QSet<QString> seen;
    std::map<std::pair<qint64, qint64>, Sums> ledger; // (user, account) -> sums
    Sums book;
    Statement rows = db.prepare(
        QStringLiteral("SELECT EntryID, Dated, userID, accID, Particulars, Debit, Credit FROM tblEntries"));
    while (rows.step()) {
        const qint64 id = rows.int64(0);
        const QString text = rows.text(4);
        const qint64 debit = rows.int64(5), credit = rows.int64(6);
        if (ids.contains(id))
            found.add(QStringLiteral("ids handed out twice"),
                      QStringLiteral("Id %1 is held by two entries.").arg(id));
        ids.insert(id);
        // Sums are added before any matching, so the totals are checked against everything
        // actually stored, including rows that are unplanned or kept twice.
        Sums &sums = ledger[{rows.int64(2), rows.int64(3)}];
        sums.debit += debit;
        sums.credit += credit;
        book.debit += debit;
        book.credit += credit;
        const auto plan = planned.constFind(text);
        if (plan == planned.cend()) {
            found.add(QStringLiteral("entries nobody posted"),
                      QStringLiteral("Entry %1 (\"%2\") was not posted by the writers.").arg(id).arg(text));
            continue;
        }
        // A second row with the same particulars is only reported. It is not compared field by
        // field again.
        if (seen.contains(text)) {
            found.add(QStringLiteral("entries kept twice"),
                      QStringLiteral("\"%1\" is kept twice (again as entry %2).").arg(text).arg(id));
            continue;
        }
        seen.insert(text);
        const Posting p = posting(plan->first, plan->second);
        const qint64 amount = p.fields.amount.units();
        // The row must match the rebuilt posting exactly. Income puts the amount in Credit with
        // Debit 0, and an expense does the reverse.
        if (rows.text(1) != DateText::toStored(p.fields.dated) || rows.int64(2) != 1 ||
            rows.int64(3) != p.fields.accountId || debit != (p.income ? 0 : amount) ||
            credit != (p.income ? amount : 0))
            found.add(QStringLiteral("changed entries"),
                      QStringLiteral("Entry %1 (\"%2\") differs from what was posted.").arg(id).arg(text));
    }
    // Any planned entry whose particulars never appeared in the pass counts as lost.
    for (auto it = planned.cbegin(); it != planned.cend(); ++it) {
        if (!seen.contains(it.key()))
            found.add(QStringLiteral("lost entries"), QStringLiteral("\"%1\" is missing.").arg(it.key()));
    }

    // The running totals against the sums of the ledger.
    Statement totals = db.prepare(QStringLiteral("SELECT TotalDebit, TotalCredit FROM tblTotals"));
    // Every row of tblTotals is compared with the book's sums. Zero rows or several rows also give
    // a fault of their own.
    int totalRows = 0;
    while (totals.step()) {
        ++totalRows;
        if (totals.int64(0) != book.debit || totals.int64(1) != book.credit)
            found.add(QStringLiteral("wrong book totals"),
                      QStringLiteral("The book's totals are %1 debit, %2 credit; its entries add up to %3 "
                                     "debit, %4 credit.")
                          .arg(totals.int64(0))
                          .arg(totals.int64(1))
                          .arg(book.debit)
                          .arg(book.credit));
    }
    if (totalRows != 1)
        found.add(QStringLiteral("wrong book totals"),
                  QStringLiteral("The book has %1 rows of totals instead of one.").arg(totalRows));
    Statement accounts =
        db.prepare(QStringLiteral("SELECT userID, accID, Debit, Credit FROM tblAccountTotals"));
    std::map<std::pair<qint64, qint64>, Sums> kept;
    while (accounts.step())
        kept[{accounts.int64(0), accounts.int64(1)}] = {accounts.int64(2), accounts.int64(3)};
    auto accountFault = [&](const std::pair<qint64, qint64> &key, const Sums &total, const Sums &sums) {
        if (total.debit != sums.debit || total.credit != sums.credit)
            found.add(
                QStringLiteral("wrong account totals"),
                QStringLiteral("Account %1 of user %2 totals %3 debit, %4 credit; its entries add up to "
                               "%5 debit, %6 credit.")
                    .arg(key.second)
                    .arg(key.first)
                    .arg(total.debit)
                    .arg(total.credit)
                    .arg(sums.debit)
                    .arg(sums.credit));
    };
    // Every (user, account) that has entries is compared with its totals row.
    for (const auto &[key, sums] : ledger) {
        const auto total = kept.find(key);
        // An account with entries but no totals row counts as totals of 0.
        accountFault(key, total == kept.end() ? Sums{} : total->second, sums);
    }
    // The check also runs the other way. A totals row for an account without entries must be zero,
    // so leftover totals are caught.
    for (const auto &[key, total] : kept) {
        if (!ledger.count(key))
            accountFault(key, total, Sums{});
    }
    return found.list();
}

// Finds each writer's lowest and highest entry id. The writers overlapped if the latest first id
// is below the earliest last id. For example, writer 0 with ids 1–100 and writer 1 with ids
// 50–150: 50 < 100, so the result is empty. With ids 1–100 and 101–200, 101 is not below 100, so a
// message is returned.
QString sideBySide(Database &db, int writers)
{
    // Writer by writer, its first and last entry id.
    std::map<int, std::pair<qint64, qint64>> spans;
    Statement rows = db.prepare(
        QStringLiteral("SELECT Particulars, EntryID FROM tblEntries WHERE Particulars LIKE 'LOAD %'"));
    while (rows.step()) {
        // The writer is the second space-separated word of the particulars.
        const int writer = rows.text(0).section(QLatin1Char(' '), 1, 1).toInt();
        const qint64 id = rows.int64(1);
        // A writer's first id seeds both ends of its span, and each later id widens it.
        auto [it, added] = spans.try_emplace(writer, id, id);
        it->second = {std::min(it->second.first, id), std::max(it->second.second, id)};
    }
    // A writer with no entries in the book leaves no span, which would hide a writer from the
    // overlap test. So the writer count must match first.
    if (int(spans.size()) != writers)
        return QStringLiteral("Entries of %1 writers are in the book, not of %2.")
            .arg(spans.size())
            .arg(writers);
    // Both searches start at the first writer. On equal ids the earlier writer is kept.
    auto lastStart = spans.begin(), firstEnd = spans.begin();
    for (auto it = spans.begin(); it != spans.end(); ++it) {
        if (it->second.first > lastStart->second.first)
            lastStart = it;
        if (it->second.second < firstEnd->second.second)
            firstEnd = it;
    }
    if (lastStart->second.first < firstEnd->second.second)
        return QString();
    return QStringLiteral(
               "The writers did not post at the same time: writer %1 was done (id %2) before writer "
               "%3 began (id %4).")
        .arg(firstEnd->first)
        .arg(firstEnd->second.second)
        .arg(lastStart->first)
        .arg(lastStart->second.first);
}

} // namespace ServerLoad
