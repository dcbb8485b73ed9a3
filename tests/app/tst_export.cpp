// CSV export of an account's entries, a report and the whole ledger: read back with a strict
// reader of the format and compared field by field, on books of either engine.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Export.h"
#include "app/Module1.h"
#include "tests/support/CsvReader.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <limits>

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives the text "<missing>", so a
// comparison with the expected output fails and shows why.
QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// This is the book opened by TestEnvironment::openSmallCashBook in init. Every helper below goes
// through this reference, so they can only run after init.
Database &db()
{
    return *Module1::DbConnection;
}

// Writes one entry straight into tblEntries with an id taken from newEntryId. It returns that id
// so the expected rows can carry it in their Entry ID column.
qint64 insertEntry(const QString &dated, int user, int account, const QString &particulars, qint64 debit,
                   qint64 credit)
{
    const qint64 id = db().newEntryId();
    db().execute(QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, "
                                "Credit) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, dated, user, account, particulars, debit, credit});
    return id;
}

// Many entries of user 1 in accounts 101 and 201, with a few of user 2 among them.
void addManyEntries(int count)
{
    // Ids are taken one per row from first onwards, up to first + count - 1, without asking
    // newEntryId for each row.
    const qint64 first = db().newEntryId();
    Database::Transaction transaction(db());
    const auto bulk =
        db().bulkInsert(QStringLiteral("tblEntries"),
                        {QStringLiteral("EntryID"), QStringLiteral("Dated"), QStringLiteral("userID"),
                         QStringLiteral("accID"), QStringLiteral("Particulars"), QStringLiteral("Debit"),
                         QStringLiteral("Credit")});
    for (int i = 0; i < count; ++i) {
        const bool income = i % 2 == 0;
        // Even i is money in on income account 101 (credit 100 + i), and odd i is money out on
        // expense account 201 (debit 100 + i). Every i ending in 9 goes to user 2. For example, i
        // = 9 gives user 2, account 201, debit 109. With 12345 rows, 1234 go to user 2, which
        // leaves 11111 for user 1.
        bulk->add({first + i, QStringLiteral("2020-01-01"), i % 10 == 9 ? 2 : 1, income ? 101 : 201,
                   QStringLiteral("entry %1").arg(i), income ? 0 : 100 + i, income ? 100 + i : 0});
    }
    bulk->finish();
    // Called after the rows are written and before the commit, with first + count, the first id
    // the loop did not use.
    db().entryIdsFrom(first + count);
    transaction.commit();
}

// The kind follows the id: below 200 is income (101, 102, 110) and otherwise expense (201).
// Accounts default to user 1 and category 51; category 52 is added in init for FOOD.
void addAccount(int id, const QString &name, int user = 1, int category = 51)
{
    Administration::Account account;
    account.id = id;
    account.income = id < 200;
    account.userId = user;
    account.categoryId = category;
    account.name = name;
    Administration::addAccount(db(), account);
}

// Files in the folder: a cancelled or failed export leaves no temporary file behind.
QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a temporary file whose name starts with a dot would still
    // show up in the comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_Export : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a new environment, book and recording platform, so entries from one test
    // never reach another. Account 110 belongs to user 2 and must stay out of user 1's exports,
    // and 102's name holds a comma, which the CSV must quote.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->openSmallCashBook();
        Administration::addCategory(db(), 52, QStringLiteral("3"), QStringLiteral("Spending"));
        addAccount(101, QStringLiteral("SALARY"));
        addAccount(102, QStringLiteral("RENT, RECEIVED"));
        addAccount(201, QStringLiteral("FOOD"), 1, 52);
        addAccount(110, QStringLiteral("BONUS OF USER 2"), 2);
        // The output folder sits inside the environment's path and is created before any export
        // writes to it.
        out = env->path(QStringLiteral("out"));
        QDir().mkpath(out);
    }
    void cleanup()
    {
        // The platform is dropped before the environment, the reverse of the order in which init
        // made them.
        platform.reset();
        env.reset();
    }

    // Units are ten-thousandths, so 10000 units make 1.00. The text keeps two decimals, rounds
    // half up (50 gives 0.01, 49 gives 0.00) and has no grouping, and -49 gives 0.00 without a
    // minus. qint64 max, 9223372036854775807 units, is 922337203685477.5807 and rounds to .58;
    // min, one unit further from zero, comes out as the same figure with a minus.
    void amountText_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("a cent") << qint64(100) << "0.01";
        QTest::newRow("grouped when shown") << qint64(12345678900) << "1234567.89";
        QTest::newRow("half a cent rounds up") << qint64(50) << "0.01";
        QTest::newRow("under half a cent") << qint64(49) << "0.00";
        QTest::newRow("negative") << qint64(-2500) << "-0.25";
        QTest::newRow("negative under half a cent: no minus zero") << qint64(-49) << "0.00";
        QTest::newRow("64-bit largest") << std::numeric_limits<qint64>::max() << "922337203685477.58";
        QTest::newRow("64-bit smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.58";
    }
    void amountText()
    {
        QFETCH(qint64, units);
        QFETCH(QString, text);
        // Money::fromUnits wraps the raw units, and the comparison is on the exact text.
        QCOMPARE(Export::amountText(Money::fromUnits(units)), text);
    }

    // Tricky particulars, amounts and dates come back field by field, in posting order, and
    // only the signed-in user's entries of the account.
    void accountEntriesReadBack()
    {
        // credit is in units, and amount is the text the export must give for it, because an
        // income account's amount is its credit.
        struct Case
        {
            QString dated, particulars;
            qint64 credit;
            QString amount;
        };
        // The dates are not in date order, and the expected rows follow insertion order, so rows
        // must come out in posting order rather than by date. The particulars cover commas,
        // quotes, CRLF, a bare LF and CR, non-ASCII text, leading and trailing spaces, a lone
        // quote and a null string, which must read back empty.
        const QList<Case> cases{
            {QStringLiteral("2013-08-20"), QStringLiteral("plain"), 100, QStringLiteral("0.01")},
            {QStringLiteral("1999-12-31"), QStringLiteral("tea, milk"), 12345678900,
             QStringLiteral("1234567.89")},
            {QStringLiteral("2024-02-29"), QStringLiteral("the \"best\" tea"), 0, QStringLiteral("0.00")},
            {QStringLiteral("2000-01-01"), QStringLiteral("line one\r\nline two"), 10000,
             QStringLiteral("1.00")},
            {QStringLiteral("2000-01-02"), QStringLiteral("bare\nLF and bare\rCR"), 10000,
             QStringLiteral("1.00")},
            {QStringLiteral("2000-01-03"), QStringLiteral("Ünïcødé — 茶 ☕"), 10000, QStringLiteral("1.00")},
            {QStringLiteral("2000-01-04"), QStringLiteral("   leading and trailing  "), 10000,
             QStringLiteral("1.00")},
            {QStringLiteral("2000-01-05"), QStringLiteral("\""), 10000, QStringLiteral("1.00")},
            {QStringLiteral("2000-01-06"), QString(), 0, QStringLiteral("0.00")},
        };
        // This is the header row; each case then appends its own expected row.
        CsvRows expected{{"Date", "Particulars", "Amount", "Entry ID"}};
        for (const Case &c : cases) {
            // This is the entry to be exported: user 1, income account 101, credit only. Its id
            // goes into the expected row.
            const qint64 id = insertEntry(c.dated, 1, 101, c.particulars, 0, c.credit);
            expected << QStringList{c.dated, c.particulars, c.amount, QString::number(id)};
            // Neither another user's entries nor another account's are exported.
            insertEntry(c.dated, 2, 101, QStringLiteral("user 2"), 0, 100);
            insertEntry(c.dated, 1, 102, QStringLiteral("other account"), 0, 100);
        }
        const QString file = out + QStringLiteral("/salary.csv");
        Export::accountEntries(db(), 1, 101, file);
        const CsvRows rows = readCsvFile(file);
        // Sizes are compared first, so an extra or missing row is reported as a count before any
        // row-by-row mismatch.
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype r = 0; r < rows.size(); ++r)
            QCOMPARE(rows.at(r), expected.at(r));
        // Only the target file is in the folder, with no temporary file left beside it.
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("salary.csv")});
    }

    // An expense account's amount is its debit; a negative figure keeps its sign; the largest
    // amount a book can hold comes out whole.
    void extremeAmounts()
    {
        // The credit is qint64 max, the largest value an entry column can hold; its text is
        // checked byte for byte below.
        const qint64 largest = insertEntry(QStringLiteral("2013-08-20"), 1, 101, QStringLiteral("all"), 0,
                                           std::numeric_limits<qint64>::max());
        Export::accountEntries(db(), 1, 101, out + QStringLiteral("/salary.csv"));
        // The comparison is on exact bytes: the header, CRLF after every row including the last,
        // UTF-8, and plain fields written without quotes.
        QCOMPARE(
            contents(out + QStringLiteral("/salary.csv")),
            QStringLiteral("Date,Particulars,Amount,Entry ID\r\n2013-08-20,all,922337203685477.58,%1\r\n")
                .arg(largest)
                .toUtf8());
        // On expense account 201 the amount is the debit. 25000 units give 2.50, and the refund's
        // -12500 gives -1.25 with its minus kept.
        const qint64 a = insertEntry(QStringLiteral("2013-08-20"), 1, 201, QStringLiteral("bread"), 25000, 0);
        const qint64 b =
            insertEntry(QStringLiteral("2013-08-21"), 1, 201, QStringLiteral("refund"), -12500, 0);
        const QString file = out + QStringLiteral("/food.csv");
        // A second file is used, so the first export's output is left untouched.
        Export::accountEntries(db(), 1, 201, file);
        QCOMPARE(contents(file), QStringLiteral("Date,Particulars,Amount,Entry ID\r\n"
                                                "2013-08-20,bread,2.50,%1\r\n"
                                                "2013-08-21,refund,-1.25,%2\r\n")
                                     .arg(a)
                                     .arg(b)
                                     .toUtf8());
    }

    void ledger()
    {
        // There are four entries: three of user 1 in three accounts, and one of user 2 that must
        // be left out.
        const qint64 a =
            insertEntry(QStringLiteral("2013-08-20"), 1, 101, QStringLiteral("pay, August"), 0, 1500000);
        insertEntry(QStringLiteral("2013-08-20"), 2, 110, QStringLiteral("not mine"), 0, 10000);
        const qint64 b = insertEntry(QStringLiteral("2013-08-21"), 1, 201, QStringLiteral("lunch"), 12345, 0);
        // An entry whose account is gone keeps its id; name and kind are unknown.
        const qint64 c = insertEntry(QStringLiteral("2013-08-22"), 1, 150, QStringLiteral("gone"), 0, 100);
        // Holds every (done, total) pair the ledger reports, in order.
        QList<QPair<qint64, qint64>> told;
        const QString file = out + QStringLiteral("/ledger.csv");
        // The callback returns true to let the export run on, and ledger returns true when it has
        // finished.
        QVERIFY(Export::ledger(db(), 1, file, [&told](qint64 done, qint64 total) {
            told.append({done, total});
            return true;
        }));
        // Debit and Credit are both shown as amount text: 1500000 gives 150.00, 12345 (that is,
        // 1.2345) gives 1.23, and 100 gives 0.01.
        const CsvRows expected{
            {"Date", "Account ID", "Account", "Kind", "Particulars", "Debit", "Credit", "Entry ID"},
            {"2013-08-20", "101", "SALARY", "income", "pay, August", "0.00", "150.00", QString::number(a)},
            {"2013-08-21", "201", "FOOD", "expense", "lunch", "1.23", "0.00", QString::number(b)},
            {"2013-08-22", "150", "", "", "gone", "0.00", "0.01", QString::number(c)},
        };
        QCOMPARE(readCsvFile(file), expected);
        // Progress starts at 0 of 3 and ends at 3 of 3. The total counts only user 1's three
        // entries, not user 2's.
        QCOMPARE(told.first(), (QPair<qint64, qint64>(0, 3)));
        QCOMPARE(told.last(), (QPair<qint64, qint64>(3, 3)));
    }

    // Across pages every entry comes once, in the order of the ids; progress is told
    // along the way and reaches the end.
    void ledgerOverManyPages()
    {
        // 11111 of these rows belong to user 1, since every tenth row goes to user 2.
        addManyEntries(12345);
        Statement count = db().prepare(QStringLiteral("SELECT count(*) FROM tblEntries WHERE userID = 1"));
        QVERIFY(count.step());
        const qint64 entries = count.int64(0);
        QVERIFY(entries > 10000); // more than one page
        int calls = 0;
        qint64 lastDone = -1;
        const QString file = out + QStringLiteral("/ledger.csv");
        // The callback keeps the export going only while total equals the counted entries. A wrong
        // total would cancel the export and make ledger return false.
        QVERIFY(Export::ledger(db(), 1, file, [&](qint64 done, qint64 total) {
            ++calls;
            lastDone = done;
            return total == entries;
        }));
        // Three or more reports means progress was told between the start and the end, not only
        // once.
        QVERIFY(calls >= 3);
        QCOMPARE(lastDone, entries);
        const CsvRows rows = readCsvFile(file);
        QCOMPARE(rows.size(), entries + 1);
        qint64 previous = 0;
        // Row 0 is the header, and column 7 is Entry ID. Strictly rising ids show that no entry is
        // repeated or out of order, and the row count above shows that none is missing.
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const qint64 id = rows.at(r).at(7).toLongLong();
            QVERIFY2(id > previous, qPrintable(rows.at(r).join(u'|')));
            previous = id;
        }
    }

    // Cancelled at the start or half-way, or failing to write: the file that was there stays as
    // it was, and nothing else is left in the folder.
    void cancelAndFailureLeaveNothingBehind_data()
    {
        // This is how many progress reports answer true before the one that cancels.
        QTest::addColumn<int>("cancelAfter");
        QTest::newRow("cancelled before the first entry") << 0;
        QTest::newRow("cancelled half-way") << 1;
    }
    void cancelAndFailureLeaveNothingBehind()
    {
        QFETCH(int, cancelAfter);
        // Ten rows are enough when the first report cancels. 12000 rows give user 1 10800 entries,
        // which is more than one page, as in ledgerOverManyPages.
        addManyEntries(cancelAfter == 0 ? 10 : 12000);
        const QString file = out + QStringLiteral("/ledger.csv");
        // A file already stands at the target path, and its bytes must survive the failed export.
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("what was there\r\n");
        existing.close();
        int calls = 0;
        // calls++ < cancelAfter answers true for the first cancelAfter reports. With 0 the very
        // first report cancels, and with 1 the second one does. A cancelled ledger returns false.
        QVERIFY(!Export::ledger(db(), 1, file, [&](qint64, qint64) { return calls++ < cancelAfter; }));
        QCOMPARE(contents(file), QByteArray("what was there\r\n"));
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("ledger.csv")});
    }

    void refusals()
    {
        // This path's folder does not exist, and ledger is called here without a progress
        // callback.
        const QString missingFolder = out + QStringLiteral("/no such folder/x.csv");
        try {
            Export::ledger(db(), 1, missingFolder);
            QFAIL("a file in a missing folder was written");
        } catch (const Export::ExportError &e) {
            // The error message must name the full path.
            QVERIFY2(e.message().contains(missingFolder), qPrintable(e.message()));
        }
        try {
            // Account 199 was never added, and the message gives its id.
            Export::accountEntries(db(), 1, 199, out + QStringLiteral("/x.csv"));
            QFAIL("an account that does not exist was exported");
        } catch (const Export::ExportError &e) {
            QCOMPARE(e.message(), QStringLiteral("There is no account 199 in the cash book."));
        }
        // Neither refused export left any file behind.
        QCOMPARE(filesIn(out), QStringList());
    }

    // The report as its window shows it: the user's accounts of the side in use, each with its
    // total over every user, the grand total, then the selected account's entries.
    void report()
    {
        // 103 is user 1's income account and is retired at once; it must not appear in the report.
        addAccount(103, QStringLiteral("OLD"));
        db().execute(QStringLiteral("UPDATE tblAccounts SET AccRetired = 1 WHERE AccID = 103"));
        const qint64 a =
            insertEntry(QStringLiteral("2013-08-20"), 1, 102, QStringLiteral("June"), 0, 5000000);
        // User 2's credit on 102 still counts in 102's total, which covers every user: 5000000 +
        // 10000000 = 15000000 units, or 1500.00. The entries section below lists only user 1's
        // 500.00.
        insertEntry(QStringLiteral("2013-08-21"), 2, 102, QStringLiteral("user 2's"), 0, 10000000);
        insertEntry(QStringLiteral("2013-08-21"), 1, 101, QStringLiteral("pay"), 0, 100);
        insertEntry(QStringLiteral("2013-08-21"), 1, 201, QStringLiteral("food"), 7000, 0);
        const QString file = out + QStringLiteral("/report.csv");
        // The arguments are user 1, the income side (true) and selected account 102. The expected
        // output has a row for each of user 1's income accounts in use (110 is user 2's), the side
        // total 0.01 + 1500.00 = 1500.01, a one-field blank row, a heading that names the account,
        // and then its entries.
        Export::report(db(), 1, true, 102, file);
        const CsvRows expected{
            {"Account ID", "Account", "Total"},
            {"101", "SALARY", "0.01"},
            {"102", "RENT, RECEIVED", "1500.00"},
            {"", "Total Income", "1500.01"},
            {""},
            {"Income from [RENT, RECEIVED]"},
            {"Date", "Particulars", "Amount", "Entry ID"},
            {"2013-08-20", "June", "500.00", QString::number(a)},
        };
        QCOMPARE(readCsvFile(file), expected);

        // This is the expense side with account 0. The same file is overwritten, and it ends after
        // the total with no entries section.
        Export::report(db(), 1, false, 0, file);
        const CsvRows expense{
            {"Account ID", "Account", "Total"}, {"201", "FOOD", "0.70"}, {"", "Total Expense", "0.70"}};
        QCOMPARE(readCsvFile(file), expense);
    }

    // The name is the text followed by a space and the ISO date. Slash, backslash, tab and colon
    // each become "_", and text made only of spaces gives "Export".
    void proposedFileName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "SALARY"
                               << "SALARY 2026-12-13.csv";
        QTest::newRow("slashes and controls") << "a/b\\c\td:e"
                                              << "a_b_c_d_e 2026-12-13.csv";
        QTest::newRow("nothing left") << "   "
                                      << "Export 2026-12-13.csv";
    }
    void proposedFileName()
    {
        QFETCH(QString, what);
        QFETCH(QString, name);
        // A fixed date keeps the expected names the same on every run.
        QCOMPARE(Export::proposedFileName(what, QDate(2026, 12, 13)), name);
    }

private:
    // These are made in init and dropped in cleanup. out is the folder every export in these tests
    // writes to.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    QString out;
};

QTEST_GUILESS_MAIN(tst_Export)
#include "tst_export.moc"
