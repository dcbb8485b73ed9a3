// Periods and the sums over them: the calendar periods, and the figures the month totals give
// compared with sums worked out here from the same entries, on books of either engine.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/PeriodFigures.h"
#include "app/Schema.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>
#include <random>

namespace {

// Every helper and test reaches the book in use through Module1::DbConnection, so a database must
// be put in use before the first call.
Database &db()
{
    return *Module1::DbConnection;
}

// One entry as the test wrote it. Debit and credit are in Money units, and for entries made here
// at most one of them is non-zero.
struct Entry
{
    qint64 id = 0;
    QDate dated; // invalid: no date
    int user = 0, account = 0;
    qint64 debit = 0, credit = 0;
};

// The entries the book holds, kept here as well so the expected sums can be worked out.
class Ledger
{
public:
    void add(const QDate &dated, int user, int account, qint64 debit, qint64 credit)
    {
        // Takes a fresh id from the book and writes the row with a fixed particulars text, storing
        // NULL for an invalid QDate. It then mirrors the entry in m_entries, so the expected sums
        // see exactly what the book holds.
        Entry entry{db().newEntryId(), dated, user, account, debit, credit};
        db().execute(
            QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, "
                           "Credit) VALUES (?, ?, ?, ?, 'P', ?, ?)"),
            {entry.id, dated.isValid() ? QVariant(dated.toString(Qt::ISODate)) : QVariant(), user, account,
             debit, credit});
        m_entries.push_back(entry);
    }

    // Changes of every kind the triggers must follow: a new date (often into another month),
    // another account or user, other amounts, and deletions.
    void shuffle(std::mt19937 &random)
    {
        // Makes up to 60 random changes and stops early if every entry has been deleted. The
        // random engine is the caller's, so with the fixed seed the changes are the same on every
        // run.
        for (int i = 0; i < 60 && !m_entries.empty(); ++i) {
            Entry &entry = m_entries[random() % m_entries.size()];
            switch (random() % 4) {
            case 0:
                // Dates move to a day from 2026-01-01 to 2027-05-15; an undated entry can gain a
                // date this way.
                entry.dated = QDate(2026, 1, 1).addDays(int(random() % 500));
                db().execute(QStringLiteral("UPDATE tblEntries SET Dated = ? WHERE EntryID = ?"),
                             {entry.dated.toString(Qt::ISODate), entry.id});
                break;
            case 1:
                // Swaps account 201 with 202 and user 1 with 2. Any other account, such as 101 or
                // 102, becomes 201.
                entry.account = entry.account == 201 ? 202 : 201;
                entry.user = entry.user == 1 ? 2 : 1;
                db().execute(QStringLiteral("UPDATE tblEntries SET accID = ?, userID = ? WHERE EntryID = ?"),
                             {entry.account, entry.user, entry.id});
                break;
            case 2:
                // Raises the debit by 12345 units and clears the credit, so an entry that held
                // only a credit becomes a debit entry.
                entry.debit += 12345;
                entry.credit = 0;
                db().execute(QStringLiteral("UPDATE tblEntries SET Debit = ?, Credit = ? WHERE EntryID = ?"),
                             {entry.debit, entry.credit, entry.id});
                break;
            default:
                db().execute(QStringLiteral("DELETE FROM tblEntries WHERE EntryID = ?"), {entry.id});
                // Swaps the deleted entry with the last one and pops it. The mirror's order
                // changes, but no sum worked from it depends on order, and entry is not used after
                // the pop.
                std::swap(entry, m_entries.back());
                m_entries.pop_back();
            }
        }
    }

    // The expected debit and credit sums over every mirrored entry that passes the filter and
    // falls in the period.
    PeriodFigures::Sums total(const Period &period, PeriodFigures::Filter filter) const
    {
        PeriodFigures::Sums sums;
        for (const Entry &entry : m_entries) {
            if (counts(entry, period, filter)) {
                sums.debit += Money::fromUnits(entry.debit);
                sums.credit += Money::fromUnits(entry.credit);
            }
        }
        return sums;
    }

    std::map<int, PeriodFigures::Sums> byAccount(const Period &period, int user) const
    {
        // Expected per-account sums for one user, or for every user when user is 0. Accounts whose
        // debit and credit both sum to zero are removed, so this map equals
        // PeriodFigures::byAccount only if that also lists no such account.
        std::map<int, PeriodFigures::Sums> sums;
        for (const Entry &entry : m_entries) {
            if (counts(entry, period, {user, 0})) {
                sums[entry.account].debit += Money::fromUnits(entry.debit);
                sums[entry.account].credit += Money::fromUnits(entry.credit);
            }
        }
        std::erase_if(sums, [](const auto &account) { return account.second == PeriodFigures::Sums{}; });
        return sums;
    }

    PeriodFigures::Sums month(const QDate &first, PeriodFigures::Filter filter) const
    {
        return total(Period::month(first), filter);
    }

private:
    static bool counts(const Entry &entry, const Period &period, PeriodFigures::Filter filter)
    {
        // A filter value of 0 places no restriction on that field. Undated entries count only
        // toward the all-dates period and are left out of every bounded one.
        if (filter.userId != 0 && entry.user != filter.userId)
            return false;
        if (filter.accountId != 0 && entry.account != filter.accountId)
            return false;
        return period.isAllDates() || (entry.dated.isValid() && period.contains(entry.dated));
    }

    std::vector<Entry> m_entries;
};

QString text(const PeriodFigures::Sums &sums)
{
    // Renders both sums as unit counts, debit then credit, so a pair of sums is compared as one
    // string.
    return QStringLiteral("%1/%2").arg(sums.debit.units()).arg(sums.credit.units());
}

} // namespace

class PeriodsTest : public QObject
{
    Q_OBJECT

private slots:
    void calendarPeriods_data();
    void calendarPeriods();
    void rangesAndTheirWords();
    void figuresMatchTheEntries();
    void bulkLoadsKeepTheMonthTotals();
    void olderBookGainsItsMonthTotals();
};

void PeriodsTest::calendarPeriods_data()
{
    // kind is stored as an int and cast back to Period::Kind in calendarPeriods. The rows cross
    // month and year ends, including the month before January, a leap February, and the month
    // before 31 March, which is February 1 to 28.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("words");
    using K = Period::Kind;
    const QDate today(2026, 12, 13);
    QTest::newRow("this month") << int(K::ThisMonth) << today << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                << "December 2026";
    QTest::newRow("last month") << int(K::LastMonth) << today << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                                << "November 2026";
    QTest::newRow("this year") << int(K::ThisYear) << today << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                               << "2026";
    QTest::newRow("last year") << int(K::LastYear) << today << QDate(2025, 1, 1) << QDate(2025, 12, 31)
                               << "2025";
    QTest::newRow("last month in January") << int(K::LastMonth) << QDate(2027, 1, 31) << QDate(2026, 12, 1)
                                           << QDate(2026, 12, 31) << "December 2026";
    QTest::newRow("February of a leap year") << int(K::ThisMonth) << QDate(2028, 2, 29) << QDate(2028, 2, 1)
                                             << QDate(2028, 2, 29) << "February 2028";
    QTest::newRow("last month from March 31") << int(K::LastMonth) << QDate(2027, 3, 31) << QDate(2027, 2, 1)
                                              << QDate(2027, 2, 28) << "February 2027";
}

void PeriodsTest::calendarPeriods()
{
    QFETCH(int, kind);
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, words);
    const Period period = Period::relativeTo(Period::Kind(kind), today);
    QCOMPARE(int(period.kind()), kind);
    QCOMPARE(period.first(), first);
    QCOMPARE(period.last(), last);
    QCOMPARE(period.describe(), words);
    // Both ends are checked: the first and last days are inside the period, and the days just
    // outside it are not. The stored bounds must be the ISO texts of those same days.
    QVERIFY(period.contains(first) && period.contains(last));
    QVERIFY(!period.contains(first.addDays(-1)) && !period.contains(last.addDays(1)));
    QCOMPARE(period.storedFirst(), first.toString(Qt::ISODate));
    QCOMPARE(period.storedLast(), last.toString(Qt::ISODate));
}

void PeriodsTest::rangesAndTheirWords()
{
    // Bounds given in reverse order are put in order, with 2 November first.
    const Period range = Period::range(QDate(2026, 12, 13), QDate(2026, 11, 2));
    QCOMPARE(range.kind(), Period::Kind::Range);
    QCOMPARE(range.first(), QDate(2026, 11, 2));
    QCOMPARE(range.last(), QDate(2026, 12, 13));
    // A range that is not a whole month or year is described by its two days in
    // day-month-name-year form. A range covering exactly one calendar month or year is described
    // as that month or year.
    QCOMPARE(range.describe(), QStringLiteral("02-Nov-2026 to 13-Dec-2026"));
    QCOMPARE(Period::range(QDate(2026, 3, 1), QDate(2026, 3, 31)).describe(), QStringLiteral("March 2026"));
    QCOMPARE(Period::range(QDate(2025, 1, 1), QDate(2025, 12, 31)).describe(), QStringLiteral("2025"));
    // A range with an invalid bound becomes all dates, as does relativeTo with the Range kind; a
    // default-constructed Period covers every date.
    QVERIFY(Period::range(QDate(), QDate(2026, 1, 1)).isAllDates());
    QCOMPARE(Period().describe(), QStringLiteral("All dates"));
    QVERIFY(Period().contains(QDate(1900, 1, 1)));
    QCOMPARE(Period::relativeTo(Period::Kind::Range, QDate(2026, 1, 1)), Period::allDates());
}

void PeriodsTest::figuresMatchTheEntries()
{
    TestEnvironment env;
    // The test works on a new book that is made the one in use, so db() reaches it.
    env.useDatabase(env.createDatabase(true));
    Ledger ledger;
    // A fixed seed makes the entries and the later shuffle the same on every run, so a failure can
    // be repeated.
    std::mt19937 random(15);
    // Entries crowd the edges of months and years, and a few have no date.
    const QDate edges[] = {QDate(2025, 12, 31), QDate(2026, 1, 1),   QDate(2026, 1, 31),  QDate(2026, 2, 1),
                           QDate(2026, 2, 28),  QDate(2026, 3, 1),   QDate(2026, 6, 15),  QDate(2026, 11, 30),
                           QDate(2026, 12, 1),  QDate(2026, 12, 13), QDate(2026, 12, 31), QDate(2027, 1, 1)};
    const int accounts[] = {101, 102, 201, 202};
    {
        // All 400 entries are written inside one transaction, committed at the end of the block.
        Database::Transaction transaction(db());
        for (int i = 0; i < 400; ++i) {
            const int account = accounts[random() % 4];
            // Amounts run from 1 to 50,000,000 units. Accounts above 200 take them as debits, and
            // the others as credits.
            const qint64 amount = 1 + qint64(random() % 50'000'000);
            // Indexes 0, 50 and so on up to 350 give eight undated entries. That test comes first,
            // so 0, 150 and 300 stay undated. Other multiples of 3 take an edge date, and the rest
            // a day from 2025-10-01 to 2027-02-12.
            const QDate dated = i % 50 == 0  ? QDate()
                                : i % 3 == 0 ? edges[random() % std::size(edges)]
                                             : QDate(2025, 10, 1).addDays(int(random() % 500));
            ledger.add(dated, 1 + int(random() % 2), account, account > 200 ? amount : 0,
                       account > 200 ? 0 : amount);
        }
        transaction.commit();
    }

    // The periods are all dates, the four kinds relative to 13 December 2026, and ranges that
    // start or end inside, at or across month and year ends, one of them a single day and one
    // holding no entries.
    const std::vector<Period> periods = {
        Period::allDates(),
        Period::relativeTo(Period::Kind::ThisMonth, QDate(2026, 12, 13)),
        Period::relativeTo(Period::Kind::LastMonth, QDate(2026, 12, 13)),
        Period::relativeTo(Period::Kind::ThisYear, QDate(2026, 12, 13)),
        Period::relativeTo(Period::Kind::LastYear, QDate(2026, 12, 13)),
        Period::range(QDate(2026, 1, 31), QDate(2026, 3, 1)),   // a day, a whole month, a day
        Period::range(QDate(2026, 1, 2), QDate(2026, 1, 30)),   // inside one month
        Period::range(QDate(2025, 12, 31), QDate(2026, 1, 1)),  // across a year's end
        Period::range(QDate(2026, 2, 15), QDate(2026, 12, 31)), // ends on a month's last day
        Period::range(QDate(2026, 12, 13), QDate(2026, 12, 13)),
        Period::range(QDate(2030, 1, 1), QDate(2030, 12, 31)), // nothing in it
    };
    // Round 0 checks the figures after the inserts, and round 1 checks them after the shuffle at
    // the end of round 0, covering updates and deletions. The shuffle after round 1 is seen only
    // by the final month-by-month check.
    for (int round = 0; round < 2; ++round) {
        for (const Period &period : periods) {
            const QByteArray what = (period.describe() + QStringLiteral(", round %1").arg(round)).toUtf8();
            // Four filters: none, user 1 only, account 201 only, and user 2 together with account
            // 102.
            for (const PeriodFigures::Filter filter :
                 {PeriodFigures::Filter{}, PeriodFigures::Filter{1, 0}, PeriodFigures::Filter{0, 201},
                  PeriodFigures::Filter{2, 102}}) {
                QVERIFY2(text(PeriodFigures::total(db(), period, filter)) ==
                             text(ledger.total(period, filter)),
                         what.constData());
            }
            // byAccount with no user is compared with the ledger's map for user 0, meaning every
            // user.
            QVERIFY2(PeriodFigures::byAccount(db(), period) == ledger.byAccount(period, 0), what.constData());
            QVERIFY2(PeriodFigures::byAccount(db(), period, 2) == ledger.byAccount(period, 2),
                     what.constData());

            // For a bounded period the list must run from the month of its first day to the month
            // of its last, even when nothing falls in the period, as with 2030. front() and back()
            // need the list to be non-empty.
            const auto months = PeriodFigures::byMonth(db(), period, {1, 0});
            if (!period.isAllDates()) {
                QCOMPARE(months.front().month, QDate(period.first().year(), period.first().month(), 1));
                QCOMPARE(months.back().month, QDate(period.last().year(), period.last().month(), 1));
            }
            for (const auto &month : months) {
                // A month's figure is that month's days within the period.
                const Period days =
                    period.isAllDates()
                        ? Period::month(month.month)
                        : Period::range(std::max(month.month, period.first()),
                                        std::min(month.month.addMonths(1).addDays(-1), period.last()));
                QVERIFY2(text(month.sums) == text(ledger.total(days, {1, 0})), what.constData());
            }
        }
        // The month totals follow every later change.
        ledger.shuffle(random);
    }
    // All dates, month by month, runs from the first dated month to the last.
    const auto months = PeriodFigures::byMonth(db(), Period::allDates());
    // No date written or shuffled lies before 2025-10-01, so the first month cannot be earlier.
    // The last month depends on where the random dates land, so only a lower bound is checked.
    QCOMPARE(months.front().month, QDate(2025, 10, 1));
    QVERIFY(months.back().month >= QDate(2027, 1, 1));
}

void PeriodsTest::bulkLoadsKeepTheMonthTotals()
{
    // A bulk load computes the month totals once at its end, and the triggers keep them after.
    TestEnvironment env;
    // Entries are added through a separate connection opened on the file. That connection is
    // released at the end of the block, before the book is put in use.
    const QString path = env.createDatabase(true);
    {
        auto book = Database::open(path);
        Administration::addGeneratedEntries(*book, 3000);
    }
    env.useDatabase(path);
    // One entry is written after the bulk load, on 29 February 2024, so that month's total must
    // also take in an entry added later.
    db().execute(
        QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, '2024-02-29', 1, 101, 'LEAP', 0, 70000)"),
        {db().newEntryId()});
    // Groups the entries by the YYYY-MM prefix of their ISO date text and sums them directly,
    // giving the figures each month's total is checked against.
    Statement months = db().prepare(QStringLiteral("SELECT substr(Dated, 1, 7) AS m, sum(Debit), sum(Credit) "
                                                   "FROM tblEntries GROUP BY substr(Dated, 1, 7) "
                                                   "ORDER BY m"));
    int checked = 0;
    while (months.step()) {
        // Appending -01 turns the month text into the first day of that month.
        const QDate month = QDate::fromString(months.text(0) + QStringLiteral("-01"), Qt::ISODate);
        const auto sums = PeriodFigures::total(db(), Period::month(month));
        QCOMPARE(sums.debit.units(), months.int64(1));
        QCOMPARE(sums.credit.units(), months.int64(2));
        ++checked;
    }
    // More than 90 months must have been checked, so the comparison covers years of entries rather
    // than a handful of months.
    QVERIFY(checked > 90);
}

void PeriodsTest::olderBookGainsItsMonthTotals()
{
    // A book of the format before the month totals: they are made from its entries when it is
    // opened, and kept from then on.
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    {
        auto book = Database::open(path);
        Administration::addGeneratedEntries(*book, 1500);
        if (book->engine() == Database::Engine::Server) {
            book->executeScript(
                QStringLiteral("DROP TABLE tblMonthTotals; DROP FUNCTION twEntryMonthTotals CASCADE; "
                               "DROP INDEX idxEntriesAccountDated, idxEntriesUserDated, idxEntriesDated; "
                               "UPDATE tblBookFormat SET Version = 3;"));
        } else {
            book->executeScript(QStringLiteral("DROP TABLE tblMonthTotals; DROP TRIGGER "
                                               "trgEntryMonthInserted; DROP TRIGGER trgEntryMonthDeleted; "
                                               "DROP TRIGGER trgEntryMonthUpdated; DROP INDEX "
                                               "idxEntriesAccountDated; DROP INDEX idxEntriesUserDated; "
                                               "DROP INDEX idxEntriesDated; PRAGMA user_version = 3;"));
        }
    }
    env.useDatabase(path);
    // Putting the book in use must bring its format up to Schema::CurrentVersion.
    QCOMPARE(db().schemaVersion(), Schema::CurrentVersion);
    const Period year = Period::range(QDate(2022, 1, 1), QDate(2022, 12, 31));
    // User 1's 2022 credit from the period figures must equal a sum taken straight from the
    // entries. It must also be above 0, because the comparison would pass as well if neither side
    // saw any entry.
    const auto before = PeriodFigures::total(db(), year, {1, 0});
    QCOMPARE(
        before.credit.units(),
        db().number(QStringLiteral("SELECT coalesce(sum(Credit), 0) FROM tblEntries WHERE userID = 1 AND "
                                   "Dated BETWEEN '2022-01-01' AND '2022-12-31'")));
    QVERIFY(before.credit.units() > 0);
    // Moves user 1's credit entries from before 2022 into July 2022. Undated rows are untouched,
    // because a NULL date fails the comparison. The rise checked below needs at least one such
    // entry to exist.
    db().execute(
        QStringLiteral("UPDATE tblEntries SET Dated = '2022-07-01' WHERE Dated < '2022-01-01' AND userID = 1 "
                       "AND Credit > 0"));
    const auto after = PeriodFigures::total(db(), year, {1, 0});
    QCOMPARE(after.credit.units(), db().number(QStringLiteral(
                                       "SELECT coalesce(sum(Credit), 0) FROM tblEntries WHERE userID = 1 AND "
                                       "Dated BETWEEN '2022-01-01' AND '2022-12-31'")));
    QVERIFY(after.credit > before.credit);
}

QTEST_GUILESS_MAIN(PeriodsTest)
#include "tst_periods.moc"
