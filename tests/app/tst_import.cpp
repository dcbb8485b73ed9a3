// Importing a statement's rows into a book: accounts by rules, rows refused with their reasons,
// rows the book already holds, one all-or-none change that undo takes back exactly; on books of
// either engine.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Import.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace Import;
using ImportFile::StatementLine;

namespace {

// This is the book opened by TestEnvironment::openSmallCashBook in init, so the helpers below can
// only run after init.
Database &db()
{
    return *Module1::DbConnection;
}

// Income when the id is below 200: 101 and 102 are income; 201, 202 and 210 are expense. Every
// account gets category 51.
void addAccount(int id, const QString &name, int user = 1)
{
    Administration::Account account;
    account.id = id;
    account.income = id < 200;
    account.userId = user;
    account.categoryId = 51;
    account.name = name;
    Administration::addAccount(db(), account);
}

// Builds one statement row. number is the row's line in the statement, which refusal reasons
// quote. dateText is the ISO form of the date. Positive units are money in and negative units
// money out. fitId is the bank's own id and stays empty unless given.
StatementLine line(qint64 number, const QDate &date, const QString &particulars, qint64 units,
                   const QString &fitId = {})
{
    StatementLine l;
    l.line = number;
    l.date = date;
    l.dateText = date.toString(Qt::ISODate);
    l.particulars = particulars;
    l.amount = Money::fromUnits(units);
    l.fitId = fitId;
    return l;
}

// The user's entries as "date|account|particulars|debit|credit", in id order.
QStringList entries(int user = 1)
{
    // Each column is read as text, so Debit and Credit show raw units, for example
    // "2013-08-20|201|Kept|100|0".
    Statement s =
        db().prepare(QStringLiteral("SELECT Dated, accID, Particulars, Debit, Credit FROM tblEntries "
                                    "WHERE userID = ? ORDER BY EntryID"));
    s.bind({user});
    QStringList rows;
    while (s.step())
        rows << QStringLiteral("%1|%2|%3|%4|%5").arg(s.text(0), s.text(1), s.text(2), s.text(3), s.text(4));
    return rows;
}

qint64 accountTotal(int account)
{
    // Debit plus credit of the account's row in tblAccountTotals. This is the running total the
    // book keeps, not a sum over tblEntries.
    return db().number(QStringLiteral("SELECT Debit + Credit FROM tblAccountTotals WHERE accID = ?"),
                       {account});
}

QString rowsOf(const QString &sql)
{
    // Flattens a result to text, with fields joined by spaces and rows by ";", so a stored table
    // and a recomputed query can be compared as one string. Row order comes from each query's
    // ORDER BY.
    Statement s = db().prepare(sql);
    QStringList rows;
    while (s.step()) {
        QStringList fields;
        for (int c = 0; c < s.columnCount(); ++c)
            fields << s.text(c);
        rows << fields.join(u' ');
    }
    return rows.join(u';');
}

// True when every running total (the book's, each account's, each month's) is what the
// entries add up to.
bool totalsMatchTheEntries()
{
    // Month is the first seven characters of Dated, for example "2013-08", and a null date groups
    // under ''. A null user or account groups under 0. Rows whose debit and credit are both 0 are
    // left out on both sides, so a totals row left at zero does not count as a difference.
    const QString month = QStringLiteral("coalesce(substr(Dated, 1, 7), '')");
    return rowsOf(QStringLiteral("SELECT TotalDebit, TotalCredit FROM tblTotals")) ==
               rowsOf(QStringLiteral(
                   "SELECT coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) FROM tblEntries")) &&
           rowsOf(QStringLiteral("SELECT userID, accID, Debit, Credit FROM tblAccountTotals "
                                 "WHERE Debit <> 0 OR Credit <> 0 ORDER BY userID, accID")) ==
               rowsOf(QStringLiteral(
                   "SELECT * FROM (SELECT coalesce(userID, 0) AS u, coalesce(accID, 0) AS a, "
                   "coalesce(sum(Debit), 0) AS d, coalesce(sum(Credit), 0) AS c FROM tblEntries "
                   "GROUP BY coalesce(userID, 0), coalesce(accID, 0)) s "
                   "WHERE d <> 0 OR c <> 0 ORDER BY u, a")) &&
           rowsOf(QStringLiteral("SELECT userID, accID, Month, Debit, Credit FROM tblMonthTotals "
                                 "WHERE Debit <> 0 OR Credit <> 0 ORDER BY userID, accID, Month")) ==
               rowsOf(QStringLiteral(
                          "SELECT * FROM (SELECT coalesce(userID, 0) AS u, coalesce(accID, 0) AS a, %1 AS m, "
                          "coalesce(sum(Debit), 0) AS d, coalesce(sum(Credit), 0) AS c FROM tblEntries "
                          "GROUP BY coalesce(userID, 0), coalesce(accID, 0), %1) s "
                          "WHERE d <> 0 OR c <> 0 ORDER BY u, a, m")
                          .arg(month));
}

QString refusals(const Plan &plan)
{
    // Gives one "line: reason" per refused row, in the plan's order, joined with newlines, so a
    // whole set of refusals is checked in one comparison.
    QStringList texts;
    for (const Refused &r : plan.refused)
        texts << QStringLiteral("%1: %2").arg(r.line).arg(r.reason);
    return texts.join(QLatin1Char('\n'));
}

// This is the date most rows use.
const QDate Aug20(2013, 8, 20);

} // namespace

class tst_Import : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // History is one shared instance, and it is cleared so that undo steps from an earlier
        // test cannot act on this test's book.
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->openSmallCashBook();
        addAccount(101, QStringLiteral("SALARY"));
        addAccount(102, QStringLiteral("SALES"));
        addAccount(201, QStringLiteral("FOOD"));
        addAccount(202, QStringLiteral("RENT"));
        addAccount(210, QStringLiteral("OTHER USER'S"), 2);
        History::instance().clear();
    }
    void cleanup()
    {
        // History is cleared again before the environment and its book are dropped.
        History::instance().clear();
        platform.reset();
        env.reset();
    }

    void rulesPickAccounts_data()
    {
        // With the rules tesco→201, RENT→202 and " "→999 and default 200: "TESCO STORES rent"
        // matches both of the first two rules and takes the first; "monthly Rent" matches RENT
        // despite the case; and the blank rule never matches, not even particulars made of spaces.
        QTest::addColumn<QString>("particulars");
        QTest::addColumn<int>("account");
        QTest::newRow("first matching rule wins") << "TESCO STORES rent" << 201;
        QTest::newRow("case-blind") << "monthly Rent" << 202;
        QTest::newRow("no rule: the default") << "something else" << 200;
        QTest::newRow("blank rule text matches nothing") << "   " << 200;
    }
    void rulesPickAccounts()
    {
        QFETCH(QString, particulars);
        QFETCH(int, account);
        const QList<Rule> rules{
            {QStringLiteral("tesco"), 201}, {QStringLiteral("RENT"), 202}, {QStringLiteral(" "), 999}};
        // accountFor takes the particulars, the rules in order and the default account.
        QCOMPARE(accountFor(particulars, rules, 200), account);
    }

    // Kept per user in the settings store; a damaged value reads as none.
    void rulesAreRemembered()
    {
        // Rule text with a comma and quotes must survive the round trip.
        const QList<Rule> mine{{QStringLiteral("Tesco, \"big\" store"), 201},
                               {QStringLiteral("Salary"), 101}};
        saveRules(1, mine);
        // User 2's rules are stored apart from user 1's and do not overwrite them.
        saveRules(2, {{QStringLiteral("x"), 210}});
        QCOMPARE(loadRules(1), mine);
        QCOMPARE(loadRules(2), (QList<Rule>{{QStringLiteral("x"), 210}}));
        // User 3 never saved any rules, so the list is empty.
        QVERIFY(loadRules(3).isEmpty());
        // Unparseable text is written under "1" / "ImportRules", where loadRules(1) reads, and
        // reading it back gives an empty list.
        Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("ImportRules"),
                              QStringLiteral("{not json"));
        QVERIFY(loadRules(1).isEmpty());
    }

    // Each row is checked; the refused ones say why, by line.
    void refusedRows()
    {
        // A row the statement reader could not parse carries its fault, and the refusal reason is
        // that text as it stands.
        StatementLine unreadable = line(9, Aug20, QStringLiteral("x"), 1);
        unreadable.fault = QStringLiteral("\"12abc\" is not an amount");
        // This row has no date, only the text the statement held, and the reason quotes that text.
        StatementLine noDate = line(10, Aug20, QStringLiteral("x"), 1);
        noDate.date.reset();
        noDate.dateText = QStringLiteral("31/02/2013");
        // Default 101 and the rules grocer→201, other user→210 and rent→202 decide each row. Row 2
        // goes to 101, row 3 to 201 and row 11 to 202. Row 4 is money in to expense account 201,
        // and row 8's rule points at user 2's account. Rows 5, 6, 7, 9 and 10 fail their own
        // checks.
        const std::vector<StatementLine> lines{
            line(2, Aug20, QStringLiteral("Pay"), 10000),
            line(3, Aug20, QStringLiteral("Groceries"), -5000),
            line(4, Aug20, QStringLiteral("Refund at grocer"), 700),
            line(5, Aug20, QStringLiteral("   "), 100),
            line(6, Aug20, QStringLiteral("Nothing"), 0),
            line(7, Aug20, QStringLiteral("Huge"), MaxEntryAmount.units() + 1),
            line(8, Aug20, QStringLiteral("other user's account"), -100),
            unreadable,
            noDate,
            line(11, Aug20, QStringLiteral("Rent to pay"), -90000),
        };
        const QList<Rule> rules{{QStringLiteral("grocer"), 201},
                                {QStringLiteral("other user"), 210},
                                {QStringLiteral("rent"), 202}};
        // prepare(book, user, rows, default account, rules) splits the rows into accepted rows and
        // refused ones.
        const Plan plan = prepare(db(), 1, lines, 101, rules);
        QCOMPARE(plan.rows.size(), size_t(3));
        QCOMPARE(plan.rows[0].accountId, 101);
        // income is true for money in on an income account.
        QVERIFY(plan.rows[0].income);
        QCOMPARE(plan.rows[1].accountId, 201);
        // Money out is kept as a positive amount, with income false.
        QCOMPARE(plan.rows[1].amount.units(), 5000);
        QVERIFY(!plan.rows[1].income);
        QCOMPARE(plan.rows[2].line, 11);
        QCOMPARE(plan.rows[2].accountId, 202);
        // Reasons come in line order and name the account with its name. MaxEntryAmount + 1 is
        // refused with the limit given in the text.
        QCOMPARE(refusals(plan),
                 QStringLiteral("4: money in cannot go to the expense account 201 (FOOD)\n"
                                "5: the particulars are empty\n"
                                "6: the amount is 0\n"
                                "7: the amount is larger than an entry may hold (1,000,000,000,000.00)\n"
                                "8: account 210 is not one of your accounts in use\n"
                                "9: \"12abc\" is not an amount\n"
                                "10: \"31/02/2013\" is not a date"));

        // Money out with an income account as the default.
        const Plan out = prepare(db(), 1, {line(3, Aug20, QStringLiteral("Shop"), -5000)}, 102, {});
        QCOMPARE(refusals(out), QStringLiteral("3: money out cannot go to the income account 102 (SALES)"));
        // A default of 0 means none is chosen, so a row that no rule matches has nowhere to go.
        const Plan none = prepare(db(), 1, {line(3, Aug20, QStringLiteral("Shop"), -5000)}, 0, {});
        QCOMPARE(refusals(none), QStringLiteral("3: no rule matches and no default account is chosen"));
    }

    // The same account, date, amount and particulars as an entry of the book or an earlier
    // row, or the same bank id as an earlier row: flagged and unticked.
    void duplicates()
    {
        // This is user 1's book entry on expense account 201: Bread, 25000 units, which row 2
        // repeats.
        History::instance().perform(
            EntryChanges::post(1, false, {Aug20, 201, QStringLiteral("Bread"), Money::fromUnits(25000)}));
        // Another user's same entry is no duplicate of mine.
        History::instance().perform(
            EntryChanges::post(2, false, {Aug20, 210, QStringLiteral("Milk"), Money::fromUnits(100)}));
        // Rows without a matching rule go to default 201, and the "pay" rule sends rows 8 to 10 to
        // 101.
        const std::vector<StatementLine> lines{
            line(2, Aug20, QStringLiteral("Bread"), -25000),            // in the book
            line(3, Aug20, QStringLiteral("Bread"), -25001),            // another amount
            line(4, Aug20.addDays(1), QStringLiteral("Bread"), -25000), // another day
            line(5, Aug20, QStringLiteral("bread"), -25000),            // particulars differ
            line(6, Aug20, QStringLiteral("Milk"), -100),               // only the other user's
            line(7, Aug20, QStringLiteral("Milk"), -100),               // an earlier row
            line(8, Aug20, QStringLiteral("Pay"), 10000, QStringLiteral("F1")),
            line(9, Aug20, QStringLiteral("Pay again"), 20000, QStringLiteral("F1")), // same bank id
            line(10, Aug20, QStringLiteral("Pay more"), 30000, QStringLiteral("F2")),
        };
        const Plan plan = prepare(db(), 1, lines, 201, {{QStringLiteral("pay"), 101}});
        // Duplicates are not refused: all nine rows stay in plan.rows.
        QVERIFY2(plan.refused.empty(), qPrintable(refusals(plan)));
        QList<bool> flagged, ticked;
        for (const Row &row : plan.rows) {
            flagged << row.duplicate;
            ticked << row.ticked;
        }
        // Three rows are flagged: 2 (the book entry), 7 (the same as row 6) and 9 (bank id F1, as
        // on row 8). Row 5 differs only by case, so particulars are compared exactly, and row 6
        // matches only user 2's entry. Each flagged row is unticked and each other row ticked,
        // which gives 3 duplicates and 6 ticked rows.
        QCOMPARE(flagged, (QList<bool>{true, false, false, false, false, true, false, true, false}));
        QCOMPARE(ticked, (QList<bool>{false, true, true, true, true, false, true, false, true}));
        QCOMPARE(plan.duplicates(), 3);
        QCOMPARE(plan.ticked(), 6);
    }

    // One change of the history: undo removes exactly the imported entries, redo brings them
    // back; the running totals follow through the book's own triggers.
    void importUndoRedo()
    {
        // This entry is already in the book before the import, and undo must leave it in place.
        History::instance().perform(
            EntryChanges::post(1, false, {Aug20, 201, QStringLiteral("Kept"), Money::fromUnits(100)}));
        const QStringList before = entries();
        // Pay goes to default 101, while Kept and Tea go to 201 by rules. Kept repeats the book
        // entry.
        Plan plan = prepare(db(), 1,
                            {line(2, Aug20, QStringLiteral("Pay"), 1000000),
                             line(3, Aug20, QStringLiteral("Kept"), -100),
                             line(4, Aug20.addDays(1), QStringLiteral("Tea, \"green\""), -12345)},
                            101, {{QStringLiteral("kept"), 201}, {QStringLiteral("tea"), 201}});
        QVERIFY(plan.rows[1].duplicate);
        plan.rows[1].ticked = true; // the user ticks the duplicate after all
        // The bookChanged count and payload are checked after perform.
        QSignalSpy changed(&History::instance(), &History::bookChanged);
        auto change = Import::change(1, plan);
        // The name counts the ticked rows, including the duplicate that was ticked back.
        QCOMPARE(change->name(), QStringLiteral("Import 3 entries"));
        History::instance().perform(std::move(change));
        // Money in lands in Credit and money out in Debit, each in units, appended in row order
        // after the earlier entry.
        const QStringList after =
            before + QStringList{QStringLiteral("2013-08-20|101|Pay|0|1000000"),
                                 QStringLiteral("2013-08-20|201|Kept|100|0"),
                                 QStringLiteral("2013-08-21|201|Tea, \"green\"|12345|0")};
        QCOMPARE(entries(), after);
        QCOMPARE(accountTotal(101), 1000000);
        // 201's total is 100 from the earlier entry, plus 100, plus 12345, which makes 12545.
        QCOMPARE(accountTotal(201), 12545);
        QVERIFY(totalsMatchTheEntries());
        // One signal covers the whole import and carries the three entries and both accounts.
        QCOMPARE(changed.size(), 1);
        const BookChanges touched = changed.first().first().value<BookChanges>();
        QCOMPARE(touched.entries.size(), 3);
        QCOMPARE(touched.accounts, (QSet<int>{101, 201}));
        QCOMPARE(History::instance().undoText(), QStringLiteral("Undo Import 3 entries"));

        // Undo restores the entries and totals: 101 goes back to 0 and 201 to 100.
        QVERIFY(History::instance().undo());
        QCOMPARE(entries(), before);
        QCOMPARE(accountTotal(101), 0);
        QCOMPARE(accountTotal(201), 100);
        QVERIFY(History::instance().redo());
        QCOMPARE(entries(), after);
        QCOMPARE(accountTotal(201), 12545);
        QVERIFY(totalsMatchTheEntries());
        // The book keeps its totals itself again after an import: a later posting counts.
        History::instance().perform(EntryChanges::post(
            1, false, {Aug20.addMonths(1), 201, QStringLiteral("Later"), Money::fromUnits(5)}));
        // 12545 + 5 = 12550, and undoing that posting gives 12545 back.
        QCOMPARE(accountTotal(201), 12550);
        QVERIFY(totalsMatchTheEntries());
        QVERIFY(History::instance().undo());
        QCOMPARE(accountTotal(201), 12545);

        // An imported entry changed meanwhile: undo refuses and changes nothing.
        db().execute(
            QStringLiteral("UPDATE tblEntries SET Particulars = 'changed' WHERE Particulars = 'Pay'"));
        // Undo returns false. The refusal reaches the user as a single message through the
        // recording platform, and no entry is removed.
        QVERIFY(!History::instance().undo());
        QCOMPARE(platform->messages.size(), 1);
        QVERIFY2(platform->messages.first().text.contains("has been changed or removed meanwhile"),
                 qPrintable(platform->messages.first().text));
        QCOMPARE(entries().size(), after.size());
    }

    // A write failing in the middle, or a cancel, leaves the book as it was.
    void allOrNone()
    {
        std::vector<StatementLine> lines;
        for (int i = 0; i < 2500; ++i)
            lines.push_back(line(i + 2, Aug20,
                                 i == 1700 ? QStringLiteral("poison") : QStringLiteral("Row %1").arg(i),
                                 -(i + 1)));
        // With no rules and default 201, every row is accepted and ticked.
        const Plan plan = prepare(db(), 1, lines, 201, {});
        QCOMPARE(plan.ticked(), 2500);
        // Adds a trigger that raises "disk full" when the poison row is inserted, in each engine's
        // own syntax: a plpgsql function and trigger on the server engine, and a WHEN trigger with
        // RAISE(ABORT) on the other.
        if (db().engine() == Database::Engine::Server)
            db().executeScript(QStringLiteral(
                "CREATE FUNCTION twPoison() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.Particulars = 'poison' THEN RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $$; "
                "CREATE TRIGGER twPoison BEFORE INSERT ON tblEntries FOR EACH ROW EXECUTE FUNCTION "
                "twPoison()"));
        else
            db().executeScript(QStringLiteral(
                "CREATE TRIGGER twPoison BEFORE INSERT ON tblEntries "
                "WHEN NEW.Particulars = 'poison' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The 1700 rows written before the poison row are gone as well, the account total is
        // unchanged, and no undo step is recorded.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, History::instance().perform(Import::change(1, plan)));
        QVERIFY(entries().isEmpty());
        QCOMPARE(accountTotal(201), 0);
        QVERIFY(!History::instance().canUndo());

        // Cancelled at the second progress report.
        auto cancelled = Import::change(1, plan);
        int reports = 0;
        // The callback answers true to the first report and false to the second, which makes
        // perform throw Cancelled. The asserted total is the 2500 ticked rows.
        cancelled->setProgress([&](qint64 done, qint64 total) {
            Q_UNUSED(done);
            Q_ASSERT(total == 2500);
            return ++reports < 2;
        });
        QVERIFY_THROWS_EXCEPTION(Cancelled, History::instance().perform(std::move(cancelled)));
        QVERIFY(entries().isEmpty());
        QVERIFY(!History::instance().canUndo());

        // An import that would carry the book's total past the 64-bit range writes nothing.
        const qint64 largest = std::numeric_limits<qint64>::max();
        // TotalDebit is set to max - 100, and each row is 60 units. The first row would bring it
        // to max - 40, and the second would pass max by 20. The import must fail as a whole with
        // "too large to record", leaving TotalDebit at max - 100.
        db().execute(QStringLiteral("UPDATE tblTotals SET TotalDebit = ?"), {largest - 100});
        const Plan tooMuch = prepare(
            db(), 1,
            {line(2, Aug20, QStringLiteral("Fine"), -60), line(3, Aug20, QStringLiteral("Too much"), -60)},
            201, {});
        try {
            History::instance().perform(Import::change(1, tooMuch));
            QFAIL("the import was written");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("too large to record")), qPrintable(e.message()));
        }
        QVERIFY(entries().isEmpty());
        QCOMPARE(db().number(QStringLiteral("SELECT TotalDebit FROM tblTotals")), largest - 100);
        // Reset to 0, the sum of the now empty entries table, so the totals check below holds.
        db().execute(QStringLiteral("UPDATE tblTotals SET TotalDebit = 0"));

        // Whatever stopped them, the book keeps its totals itself afterwards.
        History::instance().perform(
            EntryChanges::post(1, false, {Aug20, 201, QStringLiteral("After"), Money::fromUnits(7)}));
        // The posting's 7 units are the only entry on 201.
        QCOMPARE(accountTotal(201), 7);
        QVERIFY(totalsMatchTheEntries());
    }

    void nothingTicked()
    {
        // With its only row unticked, the plan leaves nothing to write, and change returns null
        // instead of an empty change.
        Plan plan = prepare(db(), 1, {line(2, Aug20, QStringLiteral("Pay"), 100)}, 101, {});
        plan.rows.front().ticked = false;
        QVERIFY(Import::change(1, plan) == nullptr);
    }

private:
    // These are made in init and dropped in cleanup; platform's recorded messages are read in
    // importUndoRedo.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

QTEST_GUILESS_MAIN(tst_Import)
#include "tst_import.moc"
