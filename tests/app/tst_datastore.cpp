// The encrypted data store, the schema, the administration routines and the shared queries,
// against real database files.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "app/Schema.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTest>
#include <limits>
#include <random>
#include <sqlcipher/sqlite3.h>

using namespace Module1;

namespace {

// Inserts one ledger row for the given user and account on a fixed date, with debit and credit in
// money units rather than whole amounts. Every value goes in as a bound parameter, so the tests
// below see the kept totals move only through whatever the book runs on insert.
void addEntry(Database &db, int user, int account, qint64 debitUnits, qint64 creditUnits,
              const QString &particulars = QStringLiteral("TEST"))
{
    // The five placeholders take the bound list in order, so the list must follow the column order
    // user, account, particulars, debit, credit.
    db.execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                              "VALUES ('2013-08-20', ?, ?, ?, ?, ?)"),
               {user, account, particulars, debitUnits, creditUnits});
}

// Turns a whole amount into money units. The expected totals strings below show the scale:
// whole(1500) becomes 15000000 and whole(250) becomes 2500000.
qint64 whole(qint64 amount)
{
    return amount * Money::UnitsPerWhole;
}

// Gives an empty array when the file cannot be opened. A missing file therefore reads the same
// before and after a refused open, and the byte comparisons still hold for it.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plain SQLite file, keyed with another key or not at all.
void makeForeignDatabase(const QString &path, const QByteArray &key)
{
    // Works through the raw SQLCipher calls rather than Database, so the file gets none of the
    // book's tables, version or settings. With an empty key it is an ordinary unencrypted SQLite
    // file.
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    if (!key.isEmpty()) {
        sqlite3_key(db, key.constData(), int(key.size()));
        // The page size is set after the key and before the first table, while the file is still
        // empty, so it takes effect for this file.
        sqlite3_exec(db, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr);
    }
    // Writing one table is what makes SQLite write the file to disk, so the refusal is tested
    // against a real database and not an empty file.
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The 64-bit limits that the range rows below build on, for example Largest - 5 as an entry near
// the top.
constexpr qint64 Largest = std::numeric_limits<qint64>::max();
constexpr qint64 Smallest = std::numeric_limits<qint64>::min();

// The running totals as "ledger debit, ledger credit | userID accID debit credit; ...".
QString totals(Database &db)
{
    Statement ledger = db.prepare(QStringLiteral("SELECT TotalDebit, TotalCredit FROM tblTotals"));
    ledger.step();
    QString text = ledger.text(0) + u',' + ledger.text(1) + u'|';
    Statement accounts = db.prepare(
        QStringLiteral("SELECT userID, accID, Debit, Credit FROM tblAccountTotals ORDER BY userID, accID"));
    while (accounts.step())
        text += QStringLiteral("%1 %2 %3 %4;")
                    .arg(accounts.text(0), accounts.text(1), accounts.text(2), accounts.text(3));
    return text;
}

// Lists every schema object as "type name", sorted, so a test can check whether a named trigger,
// table or index exists.
QStringList schemaObjects(Database &db)
{
    Statement objects =
        db.prepare(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY type, name"));
    QStringList names;
    while (objects.step())
        names.append(objects.text(0) + u' ' + objects.text(1));
    return names;
}

// A cash book as the first version of the program wrote it: the running totals without
// their range guards, no deleted entries, accounts without retirement or picture, format 1.
// It holds two entries, and whatever else the script adds.
QString makeVersionOneFile(TestEnvironment &env, const QString &script = QString())
{
    // Passing true gives a book that already has the chart of accounts the tests below rely on
    // (accounts 101, 102, 201 and so on). The two entries go in while the full schema is still in
    // place, so the totals and month totals count them before they are dropped.
    const QString path = env.createDatabase(true);
    auto db = Database::open(path);
    addEntry(*db, 1, 101, 0, whole(1500));
    addEntry(*db, 1, 201, whole(250), 0);
    // Drops the range-guard triggers, the deleted-entries table, the month totals with their
    // triggers and the entry indexes. It then rebuilds tblAccounts by copy and rename with only
    // the first-format columns, and sets user_version to 1 so that open sees a format-1 book.
    db->executeScript(QStringLiteral(
        "DROP TRIGGER trgTotalsExactInsert; DROP TRIGGER trgTotalsExactUpdate; "
        "DROP TRIGGER trgAccountTotalsExactInsert; DROP TRIGGER trgAccountTotalsExactUpdate; "
        "DROP TABLE tblDeletedEntries; DROP TABLE tblMonthTotals; DROP TRIGGER trgEntryMonthInserted; "
        "DROP TRIGGER trgEntryMonthDeleted; DROP TRIGGER trgEntryMonthUpdated; DROP INDEX "
        "idxEntriesAccountDated; "
        "DROP INDEX idxEntriesUserDated; DROP INDEX idxEntriesDated; "
        "CREATE TABLE tblAccountsV1(AccID INTEGER PRIMARY KEY, AccType INTEGER NOT NULL, "
        "UserID INTEGER, CatID INTEGER, AccName TEXT, AccDescription TEXT, AccMenuCaption TEXT); "
        "INSERT INTO tblAccountsV1 SELECT AccID, AccType, UserID, CatID, AccName, AccDescription, "
        "AccMenuCaption FROM tblAccounts; "
        "DROP TABLE tblAccounts; ALTER TABLE tblAccountsV1 RENAME TO tblAccounts; "
        "PRAGMA user_version = 1;"));
    // The extra script runs after the downgrade, so it can plant an object that an upgrade step
    // will run into.
    if (!script.isEmpty())
        db->executeScript(script);
    return path;
}

} // namespace

// Each slot builds its own TestEnvironment and book. The slots share state only through Module1's
// globals (DbConnection, CurrentUserID, the account and category lists), and every test that uses
// those globals sets them first.
class DataStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void openRefusesWhatIsNotOurs_data();
    void openRefusesWhatIsNotOurs();
    void newFileIsEncryptedDurableAndOpensAgain();
    void bookKeyIsKeptAndChanged();
    void readOnlyOpenWritesNothing();
    void failedReKeyKeepsTheOldKey();
    void recordsetReadsLikeACursor();
    void loadAccountsNeedsBothKinds();
    void loadAccountsKeepsPreviousListsWhenNothingIsFound();
    void loadCategoriesGivesAnEmptyRowForAMissingCategory();
    void loadCategoriesWithoutAccountsFails();
    void balanceOfOneAccountOfTheSignedInUser();
    void totalsCoverEveryUserAndStartAtZero();
    void runningTotalsFollowEveryChange();
    void rebuiltTotalsMatchTheTriggers();
    void totalsStayWithinTheirRange_data();
    void totalsStayWithinTheirRange();
    void versionOneFileIsUpgradedOnce();
    void failedUpgradeLeavesTheFileAsItWas();
    void boundTextIsStoredAsTyped();
    void passwordsAreStoredAsHashes();
    void administrationRefusesBadInputAndChangesNothing_data();
    void administrationRefusesBadInputAndChangesNothing();
    void demoChartFollowsTheIdRanges();
};

void DataStoreTest::openRefusesWhatIsNotOurs_data()
{
    // Each row gives a kind of file to build and a piece of text that the refusal message must
    // contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "missing"
                             << "does not exist";
    QTest::newRow("empty file") << "empty"
                                << "is not a Quillory Tillwise cash book";
    QTest::newRow("text file") << "text"
                               << "is not a Quillory Tillwise database";
    QTest::newRow("plain sqlite") << "plain"
                                  << "is not a Quillory Tillwise database";
    // Encrypted with another key: it may be a book protected with a password.
    QTest::newRow("other key") << "otherkey"
                               << "is protected with a password, or it is damaged";
    QTest::newRow("our key, other tables") << "ourkey"
                                           << "is not a Quillory Tillwise cash book";
    QTest::newRow("newer version") << "newer"
                                   << "newer version";
}

void DataStoreTest::openRefusesWhatIsNotOurs()
{
    // For "missing" nothing is built, so open meets a path with no file.
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("Main.mdb"));
    if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write(QByteArray("Just some notes, not a database at all.\n").repeated(200));
    } else if (kind == QLatin1String("plain")) {
        makeForeignDatabase(path, QByteArray());
    } else if (kind == QLatin1String("otherkey")) {
        makeForeignDatabase(path, "not-our-key");
    } else if (kind == QLatin1String("ourkey")) {
        // The file decrypts with this key, yet it holds only table t. The expected message
        // therefore says it is not a cash book rather than asking for a password.
        makeForeignDatabase(path, "mv3tz8wb");
    } else if (kind == QLatin1String("newer")) {
        // The book that createDatabase() makes must be at this same path for the version stamp
        // below to reach it. The temporary Database closes at the end of the statement, so the
        // later open is a fresh one.
        env.createDatabase();
        Database::open(path)->executeScript(QStringLiteral("PRAGMA user_version = 99"));
    }
    // Taken before the open so the test can prove that a refused open neither upgrades, rewrites
    // nor creates anything.
    const QByteArray before = fileBytes(path);
    try {
        // Any return means the file was accepted. The handle is dropped at once.
        Database::open(path);
        QFAIL("the file was opened");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        // The path must be in the message so the user can tell which file was refused.
        QVERIFY2(e.message().contains(path), "the message names the file");
        // Only a file that may be protected with a password raises the WrongKeyError subtype.
        // Every other refusal is a plain DatabaseError, so a caller can ask for a password in that
        // one case alone.
        QCOMPARE(dynamic_cast<const WrongKeyError *>(&e) != nullptr, kind == QLatin1String("otherkey"));
    }
    // Nothing was created or changed.
    QCOMPARE(QFile::exists(path), kind != QLatin1String("missing"));
    QCOMPARE(fileBytes(path), before);
}

void DataStoreTest::newFileIsEncryptedDurableAndOpensAgain()
{
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    // An unencrypted SQLite file starts with this plain header. An encrypted one must not.
    QVERIFY(!fileBytes(path).startsWith("SQLite format 3"));
    auto db = Database::open(path);
    // A new book is stamped with the current schema version, so it needs no upgrade.
    QCOMPARE(db->schemaVersion(), Schema::CurrentVersion);
    Statement journal = db->prepare(QStringLiteral("PRAGMA journal_mode"));
    QVERIFY(journal.step());
    // Write-ahead logging is expected on every new book.
    QCOMPARE(journal.text(0), QStringLiteral("wal"));
    Statement sync = db->prepare(QStringLiteral("PRAGMA synchronous"));
    QVERIFY(sync.step());
    QCOMPARE(sync.int64(0), qint64(2)); // FULL
    // Create refuses a path that already holds a file instead of overwriting it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::create(path));
}

void DataStoreTest::recordsetReadsLikeACursor()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    // With the chart of accounts in place, AccID < 103 selects 101 and 102.
    auto accounts = OpenRecordset(
        QStringLiteral("SELECT AccID, AccName AS NameOfAccount FROM tblAccounts WHERE AccID < ?"), {103});
    QCOMPARE(accounts->recordCount(), 2);
    QCOMPARE(accounts->position(), 0); // a fresh recordset stands on its first row
    // Field names match regardless of case: "accid" and "NAMEOFACCOUNT" both find their columns.
    QCOMPARE(accounts->number(QStringLiteral("accid")), qint64(101));
    QCOMPARE(accounts->text(QStringLiteral("NAMEOFACCOUNT")), QStringLiteral("SALARY"));
    // The search starts at the current row and moves on until it finds a match, so here it stops
    // on 102.
    QVERIFY(accounts->findForward(QStringLiteral("AccID"), 102));
    QCOMPARE(accounts->text(QStringLiteral("NameOfAccount")), QStringLiteral("BONUS"));
    // The search does not wrap. Looking for 101 from 102 runs past the last row and leaves the
    // recordset at its end.
    QVERIFY(!accounts->findForward(QStringLiteral("AccID"), 101)); // forward only
    QVERIFY(accounts->atEnd());
    // At the end there is no current row: reading a field or moving further throws rather than
    // returning null.
    QVERIFY_THROWS_EXCEPTION(RecordsetError, accounts->field(QStringLiteral("AccID")));
    QVERIFY_THROWS_EXCEPTION(RecordsetError, accounts->moveNext());
    // Rewinds to the first row, so the next throw comes only from the unknown column name.
    accounts->moveFirst();
    QVERIFY_THROWS_EXCEPTION(RecordsetError, accounts->field(QStringLiteral("NoSuchColumn")));

    auto none = OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {9999});
    QCOMPARE(none->recordCount(), 0);
    QVERIFY(none->atEnd());
    // On an empty recordset even moveFirst throws, because there is no row to stand on.
    QVERIFY_THROWS_EXCEPTION(RecordsetError, none->moveFirst());

    // A sum over no rows is one row holding Null, read as 0.
    auto sum =
        OpenRecordset(QStringLiteral("SELECT SUM(Credit) AS Balance FROM tblEntries WHERE accID = ?"), {101});
    QCOMPARE(sum->recordCount(), 1);
    QVERIFY(sum->field(QStringLiteral("balance")).isNull());
    // Null reads as 0 through number(), while field() still shows the Null itself.
    QCOMPARE(sum->number(QStringLiteral("Balance")), qint64(0));
}

void DataStoreTest::loadAccountsNeedsBothKinds()
{
    TestEnvironment env;
    // Built without the chart of accounts, so only the category, accounts and user added here
    // exist. In the Account initialiser the second field is true for income and false for expense,
    // the third is the user and the fourth the category.
    const QString path = env.createDatabase();
    {
        auto db = Database::open(path);
        Administration::addCategory(*db, 51, QStringLiteral("2"), QStringLiteral("Earnings"));
        Administration::addAccount(*db, {101, true, 1, 51, QStringLiteral("SALARY"), {}, {}});
        Administration::addUser(*db, 2, QStringLiteral("other"), QStringLiteral("x"));
        Administration::addAccount(*db, {201, false, 2, 51, QStringLiteral("FOOD"), {}, {}});
    }
    env.useDatabase(path);
    // The loaders read the signed-in user from this global.
    CurrentUserID = 1;
    // User 1 has income accounts only: false, the income list loaded, the expense list absent.
    QVERIFY(!LoadAccounts());
    QVERIFY(IncomeAccounts);
    QCOMPARE(IncomeAccounts->recordCount(), 1);
    // The expense list has never been loaded in this fresh environment, so it is still null.
    QVERIFY(!ExpenseAccounts);

    CurrentUserID = 2;
    // User 2 has expense account 201 only, so the expense list loads and the call still returns
    // false.
    QVERIFY(!LoadAccounts()); // expense only
    QCOMPARE(ExpenseAccounts->number(QStringLiteral("AccID")), qint64(201));

    // Moving account 201 to user 1 gives that user both kinds, and only then does LoadAccounts
    // return true.
    DbConnection->execute(QStringLiteral("UPDATE tblAccounts SET UserID = 1 WHERE AccID = 201"));
    CurrentUserID = 1;
    QVERIFY(LoadAccounts());
    QCOMPARE(IncomeAccounts->number(QStringLiteral("AccID")), qint64(101));
    QCOMPARE(ExpenseAccounts->number(QStringLiteral("AccID")), qint64(201));
}

void DataStoreTest::loadAccountsKeepsPreviousListsWhenNothingIsFound()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    CurrentUserID = 1;
    QVERIFY(LoadAccounts());
    // Copies of the shared pointers, compared later to show the very same list objects survive.
    const auto income = IncomeAccounts;
    const auto expense = ExpenseAccounts;
    // No account belongs to user 5, so both queries find nothing.
    CurrentUserID = 5; // nobody's accounts
    QVERIFY(!LoadAccounts());
    QCOMPARE(IncomeAccounts, income);
    QCOMPARE(ExpenseAccounts, expense);
    // A failed query reads as false too, and keeps the lists.
    DbConnection.reset();
    QVERIFY(!LoadAccounts());
    QVERIFY(!LoadCategories());
    QCOMPARE(IncomeAccounts, income);
}

void DataStoreTest::loadCategoriesGivesAnEmptyRowForAMissingCategory()
{
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    {
        auto db = Database::open(path);
        Administration::addCategory(*db, 70, QStringLiteral("2"), QStringLiteral("Unused"));
        Administration::addUser(*db, 2, QStringLiteral("other"), QStringLiteral("x"));
        Administration::addCategory(*db, 71, QStringLiteral("3"), QStringLiteral("Other's"));
        // Category 71 belongs, through account 250, only to user 2. Category 70 is used by no
        // account.
        Administration::addAccount(*db, {250, false, 2, 71, QStringLiteral("OTHER"), {}, {}});
        // An account whose category was removed behind the program's back.
        db->execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName) "
                                   "VALUES (260, 0, 1, 99, 'ORPHAN')"));
    }
    env.useDatabase(path);
    // Returns the sorted ids of the real category rows and the number of rows whose three columns
    // are all Null, or -1 as the count when loading fails.
    const auto loaded = [] {
        QList<QVariant> ids;
        int emptyRows = 0;
        if (!LoadCategories())
            return std::pair{ids, -1};
        for (Categories->moveFirst(); !Categories->atEnd(); Categories->moveNext()) {
            // A row null in all three columns is what the load yields for an account whose
            // category no longer exists.
            const bool empty = Categories->field(QStringLiteral("CatID")).isNull() &&
                               Categories->field(QStringLiteral("cattab")).isNull() &&
                               Categories->field(QStringLiteral("catname")).isNull();
            emptyRows += empty ? 1 : 0;
            if (!empty)
                ids.append(Categories->number(QStringLiteral("CatID")));
        }
        // Sorted because the test does not depend on the order the query returns.
        std::sort(ids.begin(), ids.end(),
                  [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
        return std::pair{ids, emptyRows};
    };
    // Every category that the signed-in user's accounts refer to, once; not the unused one,
    // nor another user's.
    CurrentUserID = 1;
    // User 1 sees the chart's six categories, each once. The orphan account 260 with its missing
    // category 99 adds exactly one empty row.
    QCOMPARE(loaded(), std::pair(QList<QVariant>{51, 52, 53, 61, 62, 63}, 1));
    CurrentUserID = 2;
    // User 2's only account has a real category, so there is no empty row.
    QCOMPARE(loaded(), std::pair(QList<QVariant>{71}, 0));
}

void DataStoreTest::loadCategoriesWithoutAccountsFails()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase());
    // With no accounts at all the load fails, and the list is never created.
    QVERIFY(!LoadCategories());
    QVERIFY(!Categories);
}

void DataStoreTest::balanceOfOneAccountOfTheSignedInUser()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    // At 10000 units per whole, 125005000 units is 12,500.50.
    addEntry(*DbConnection, 1, 105, 0, qint64(125005000)); // 12,500.50
    addEntry(*DbConnection, 1, 105, 0, whole(30000));
    // The same account number, posted under user 2. It must not count toward user 1's balance.
    addEntry(*DbConnection, 2, 105, 0, whole(99)); // another user's entry
    addEntry(*DbConnection, 1, 201, whole(1500), 0);
    CurrentUserID = 1;
    // True sums credits for the signed-in user: 12,500.50 plus 30,000.00 gives 42,500.50. User 2's
    // 99.00 is left out.
    QCOMPARE(GetBalance(105, true).toDisplayString(), QStringLiteral("42,500.50"));
    // Account 105 has no debits, so the balance is the default, zero Money.
    QCOMPARE(GetBalance(105, false), Money());
    // False sums debits: one debit of whole(1500) gives 1,500.00.
    QCOMPARE(GetBalance(201, false).toDisplayString(), QStringLiteral("1,500.00"));
    QCOMPARE(GetBalance(202, false), Money()); // no entries
    CurrentUserID = 2;
    QCOMPARE(GetBalance(105, true).toDisplayString(), QStringLiteral("99.00"));
}

void DataStoreTest::totalsCoverEveryUserAndStartAtZero()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    // Seeded with a non-zero value to show that GetTotals overwrites the globals rather than
    // adding to them.
    TotalCredit = Money::fromWhole(5);
    GetTotals();
    QCOMPARE(TotalCredit, Money());
    QCOMPARE(TotalDebit, Money());
    addEntry(*DbConnection, 1, 101, 0, whole(1500));
    addEntry(*DbConnection, 2, 101, 0, whole(500));
    addEntry(*DbConnection, 1, 201, whole(250), 0);
    // A row written with an empty column counts as 0.
    DbConnection->execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit) "
                                         "VALUES ('2013-08-20', 1, 201, 'X', 10000)"));
    GetTotals();
    // Credits from both users: 1500 + 500 = 2000. Debits: 250 plus the 10000-unit row, which is 1
    // whole, give 251.
    QCOMPARE(TotalCredit, Money::fromWhole(2000));
    QCOMPARE(TotalDebit, Money::fromWhole(251));
}

void DataStoreTest::runningTotalsFollowEveryChange()
{
    // Inserts, updates and deletes in random order: the kept totals always equal the sums
    // over the ledger itself.
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    Database &db = *DbConnection;
    // A fixed seed makes the sequence of operations repeat from run to run.
    std::mt19937 random(7);
    // An op of 0 to 5 inserts, 6 to 7 updates and 8 to 9 deletes, so about six in ten operations
    // are inserts. Amounts go up to 50000000 units.
    std::uniform_int_distribution<int> op(0, 9), user(1, 3), account(0, 3), amount(0, 50000000);
    const int accounts[] = {101, 102, 201, 202};
    for (int i = 0; i < 400; ++i) {
        const int o = op(random);
        if (o < 6) {
            addEntry(db, user(random), accounts[account(random)], amount(random), amount(random));
        } else if (o < 8) {
            // The update moves the row to another account and user while it changes its debit. The
            // account totals must then take the old values out of one pair and put the new ones
            // into another.
            db.execute(
                QStringLiteral("UPDATE tblEntries SET Debit = ?, accID = ?, userID = ? WHERE EntryID = "
                               "(SELECT EntryID FROM tblEntries ORDER BY random() LIMIT 1)"),
                {amount(random), accounts[account(random)], user(random)});
        } else {
            // On an empty table the subquery yields Null, so nothing is deleted.
            db.execute(QStringLiteral("DELETE FROM tblEntries WHERE EntryID = "
                                      "(SELECT EntryID FROM tblEntries ORDER BY random() LIMIT 1)"));
        }
    }
    GetTotals();
    // Sums taken straight from the ledger, for comparison with the kept totals.
    auto sums = OpenRecordset(QStringLiteral("SELECT SUM(Debit) AS D, SUM(Credit) AS C FROM tblEntries"));
    QCOMPARE(TotalDebit.units(), sums->number(QStringLiteral("D")));
    QCOMPARE(TotalCredit.units(), sums->number(QStringLiteral("C")));
    // Checks every user and account pair that the loop could have written, against the ledger's
    // own sums.
    for (int u = 1; u <= 3; ++u) {
        CurrentUserID = u;
        for (int a : accounts) {
            auto own =
                OpenRecordset(QStringLiteral("SELECT SUM(Credit) AS C, SUM(Debit) AS D FROM tblEntries "
                                             "WHERE userID = ? AND accID = ?"),
                              {u, a});
            QCOMPARE(GetBalance(a, true).units(), own->number(QStringLiteral("C")));
            QCOMPARE(GetBalance(a, false).units(), own->number(QStringLiteral("D")));
        }
    }
}

void DataStoreTest::rebuiltTotalsMatchTheTriggers()
{
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    {
        auto db = Database::open(path);
        // Writes 3000 generated entries in one call, before a single entry added in the ordinary
        // way.
        Administration::addGeneratedEntries(*db, 3000);
        // After a bulk load the triggers are back: a later posting still counts.
        addEntry(*db, 1, 101, 0, whole(7));
    }
    env.useDatabase(path);
    GetTotals();
    auto sums = OpenRecordset(
        QStringLiteral("SELECT count(*) AS N, SUM(Debit) AS D, SUM(Credit) AS C FROM tblEntries"));
    // The 3000 generated entries plus the one posted by hand.
    QCOMPARE(sums->number(QStringLiteral("N")), qint64(3001));
    QCOMPARE(TotalDebit.units(), sums->number(QStringLiteral("D")));
    QCOMPARE(TotalCredit.units(), sums->number(QStringLiteral("C")));
    QVERIFY(TotalCredit > TotalDebit); // the demo household lives within its means
    CurrentUserID = 1;
    auto salary = OpenRecordset(QStringLiteral("SELECT SUM(Credit) AS C FROM tblEntries WHERE accID = 101"));
    QCOMPARE(GetBalance(101, true).units(), salary->number(QStringLiteral("C")));
    auto dates = OpenRecordset(
        QStringLiteral("SELECT MIN(Dated) AS F, MAX(Dated) AS L FROM tblEntries WHERE EntryID <= 3000"));
    QCOMPARE(dates->text(QStringLiteral("F")), QStringLiteral("2019-01-01"));
    // The generated dates start on 2019-01-01 and run at least into November 2026.
    QVERIFY(dates->text(QStringLiteral("L")) >= QStringLiteral("2026-11-01"));
}

void DataStoreTest::totalsStayWithinTheirRange_data()
{
    // Entries written first ("user account debit credit", one per line), then the write under
    // test; a write that would carry the ledger's or an account's total past the 64-bit
    // range is refused whole.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("refused");
    // Largest - 5 leaves room for exactly five more units before the 64-bit limit.
    const QString nearTop = QString::number(Largest - 5);
    // Builds a literal insert for user 1, on account 201 unless another is given. The numbers are
    // written into the SQL text rather than bound.
    const auto insert = [](qint64 debit, qint64 credit, int account = 201) {
        return QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Debit, Credit) "
                              "VALUES ('2013-08-20', 1, %1, %2, %3)")
            .arg(account)
            .arg(debit)
            .arg(credit);
    };
    // (Largest - 5) + 5 is exactly Largest, which is allowed.
    QTest::newRow("ledger debit reaches the largest")
        << QStringList{"1 201 " + nearTop + " 0"} << insert(5, 0) << false;
    // (Largest - 5) + 6 is Largest + 1, which is refused.
    QTest::newRow("ledger debit one unit past")
        << QStringList{"1 201 " + nearTop + " 0"} << insert(6, 0) << true;
    QTest::newRow("ledger credit reaches the largest")
        << QStringList{"1 101 0 " + nearTop} << insert(0, 5, 101) << false;
    QTest::newRow("ledger credit one unit past")
        << QStringList{"1 101 0 " + nearTop} << insert(0, 6, 101) << true;
    // The other account's negative entry keeps the ledger in range; the account is not.
    QTest::newRow("account debit one unit past")
        << QStringList{"1 201 " + nearTop + " 0", "1 202 -10 0"} << insert(6, 0) << true;
    // The same check for credit, on user 2's account 101. The ledger stays at Largest - 9 while
    // that account would pass the limit.
    QTest::newRow("account credit one unit past")
        << QStringList{"2 101 0 " + nearTop, "1 102 0 -10"}
        << QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Debit, Credit) "
                          "VALUES ('2013-08-20', 2, 101, 0, 6)")
        << true;
    // Changing the 0 row to 6 carries both the ledger and account 201 to Largest + 1.
    QTest::newRow("update to one unit past")
        << QStringList{"1 201 " + nearTop + " 0", "1 201 0 0"}
        << QStringLiteral("UPDATE tblEntries SET Debit = 6 WHERE Debit = 0") << true;
    // Changing the 1 row to 5 brings the total to exactly Largest.
    QTest::newRow("update to the largest")
        << QStringList{"1 201 " + nearTop + " 0", "1 201 1 0"}
        << QStringLiteral("UPDATE tblEntries SET Debit = 5 WHERE Debit = 1") << false;
    // The totals are Largest - 1 + 1 = Largest. Removing the -1 would lift them to Largest + 1, so
    // a delete can be refused as well.
    QTest::newRow("deleting a negative entry")
        << QStringList{"1 201 " + QString::number(Largest) + " 0", "1 201 -1 0", "1 201 1 0"}
        << QStringLiteral("DELETE FROM tblEntries WHERE Debit = -1") << true;
    // (Smallest + 5) - 6 falls one unit below the smallest value.
    QTest::newRow("below the smallest")
        << QStringList{"1 201 " + QString::number(Smallest + 5) + " 0"} << insert(-6, 0) << true;
    // (Smallest + 5) - 5 lands exactly on the smallest value, which is allowed.
    QTest::newRow("down to the smallest")
        << QStringList{"1 201 " + QString::number(Smallest + 5) + " 0"} << insert(-5, 0) << false;
}

void DataStoreTest::totalsStayWithinTheirRange()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, write);
    QFETCH(bool, refused);
    TestEnvironment env;
    auto db = Database::open(env.createDatabase(true));
    for (const QString &entry : entries) {
        // Each entry line holds user, account, debit and credit, separated by single spaces.
        const QStringList v = entry.split(u' ');
        addEntry(*db, v[0].toInt(), v[1].toInt(), v[2].toLongLong(), v[3].toLongLong());
    }
    // Snapshot of the totals, used to prove that a refused write leaves them untouched.
    const QString before = totals(*db);
    try {
        db->execute(write);
        QVERIFY2(!refused, "the write was taken");
    } catch (const DatabaseError &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        // The refusal carries this exact sentence, whatever the write was.
        QCOMPARE(e.message(), QStringLiteral("The total of this book would become too large to record."));
        // Nothing of the write remains: not the entry, not a total.
        QCOMPARE(totals(*db), before);
        Statement count =
            db->prepare(QStringLiteral("SELECT count(*), sum(Debit), sum(Credit) FROM tblEntries"));
        QVERIFY(count.step());
        // The number of ledger rows equals the number written before the test, so the refused row
        // or change did not stay.
        QCOMPARE(count.int64(0), qint64(entries.size()));
        return;
    }
    // A write that was taken leaves the totals exact whole numbers equal to the ledger's sums.
    Statement check = db->prepare(QStringLiteral(
        "SELECT (SELECT typeof(TotalDebit) || typeof(TotalCredit) FROM tblTotals), "
        "(SELECT TotalDebit = sum(Debit) AND TotalCredit = sum(Credit) FROM tblTotals, tblEntries), "
        "(SELECT count(*) FROM tblAccountTotals WHERE typeof(Debit) != 'integer' "
        "OR typeof(Credit) != 'integer')"));
    QVERIFY(check.step());
    QCOMPARE(check.text(0), QStringLiteral("integerinteger"));
    QCOMPARE(check.int64(1), qint64(1));
    QCOMPARE(check.int64(2), qint64(0));
}

void DataStoreTest::bookKeyIsKeptAndChanged()
{
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    auto db = Database::open(path);
    // A new book is keyed with the built-in key and counts as having no password.
    QCOMPARE(db->key(), Database::builtInKey());
    QVERIFY(!db->hasPassword());
    addEntry(*db, 1, 101, 0, whole(1500));
    db->rekey("pass phrase");
    QCOMPARE(db->key(), QByteArray("pass phrase"));
    QVERIFY(db->hasPassword());
    addEntry(*db, 1, 201, whole(250), 0); // the open connection goes on with the new key
    // A copy made with the book's key opens the way the book does.
    const QString copy = env.path(QStringLiteral("copy.mdb"));
    // A copy created with the book's current key needs the same password to open.
    Database::create(copy, db->key());
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(copy));
    QVERIFY(Database::open(copy, "pass phrase")->hasPassword());
    // The connection is closed so the next opens go through the key check again.
    db.reset();
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(path));
    // The key is compared exactly, so a change in case is a wrong key.
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(path, "Pass phrase"));
    db = Database::open(path, "pass phrase");
    // Both entries are there, the one written before the change of key and the one written after
    // it.
    QCOMPARE(totals(*db), QStringLiteral("2500000,15000000|1 101 0 15000000;1 201 2500000 0;"));
    // An empty key goes back to the built-in one, as the open without a key below shows.
    db->rekey({});
    db.reset();
    QCOMPARE(totals(*Database::open(path)),
             QStringLiteral("2500000,15000000|1 101 0 15000000;1 201 2500000 0;"));
}

void DataStoreTest::failedReKeyKeepsTheOldKey()
{
    // Another connection holds the write lock past the busy timeout: encrypting anew fails,
    // and the connection goes on with the old key for reading and for writing.
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    auto db = Database::open(path);
    addEntry(*db, 1, 101, 0, whole(1500));
    {
        auto other = Database::open(path);
        // For as long as this object lives, the second connection holds a write transaction, and
        // with it the lock the re-key needs.
        Database::Transaction holdsTheLock(*other);
        try {
            // The re-key has to wait for the lock, gives up after the busy timeout and throws.
            db->rekey("pass phrase");
            QFAIL("the book was encrypted anew while another connection wrote");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("It is unchanged.")), qPrintable(e.message()));
        }
    }
    QCOMPARE(db->key(), Database::builtInKey());
    // The connection goes on writing, still with the built-in key.
    addEntry(*db, 1, 201, whole(250), 0);
    db.reset();
    db = Database::open(path);
    QCOMPARE(totals(*db), QStringLiteral("2500000,15000000|1 101 0 15000000;1 201 2500000 0;"));
    // The failed re-key must leave the file whole, not merely readable.
    Statement check = db->prepare(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(check.step());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
}

void DataStoreTest::readOnlyOpenWritesNothing()
{
    TestEnvironment env;
    const QString path = env.createDatabase(true);
    // The temporary connection closes at the end of the statement, so the entry has been written
    // out before the file's bytes are taken.
    addEntry(*Database::open(path), 1, 101, 0, whole(1500));
    const QByteArray before = fileBytes(path);
    {
        // An empty key here means the built-in key. Read-only access must refuse every write.
        auto db = Database::open(path, {}, Database::Access::ReadOnly);
        QVERIFY(db->isReadOnly());
        QCOMPARE(totals(*db), QStringLiteral("0,15000000|1 101 0 15000000;"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, addEntry(*db, 1, 101, 0, 1));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->rekey("pass phrase"));
        // The administration call may fail with a type other than DatabaseError, hence the broad
        // exception type.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 Administration::addUser(*db, 2, QStringLiteral("x"), QString()));
        // Nothing is made beside the book while it is open, either.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
    }
    QCOMPARE(fileBytes(path), before);
    // Read-only was a choice of that one open, not something stored in the file.
    QVERIFY(!Database::open(path)->isReadOnly());
}

void DataStoreTest::versionOneFileIsUpgradedOnce()
{
    TestEnvironment env;
    // The format-1 file holds two entries, a credit of 1500 on 101 and a debit of 250 on 201.
    const QString path = makeVersionOneFile(env);
    QStringList versionOneObjects;
    {
        // This open performs the upgrade.
        auto db = Database::open(path);
        QCOMPARE(db->schemaVersion(), Schema::CurrentVersion);
        const QStringList objects = schemaObjects(*db);
        QVERIFY(objects.contains(QStringLiteral("trigger trgAccountTotalsExactUpdate")));
        QVERIFY(objects.contains(QStringLiteral("table tblDeletedEntries")));
        QVERIFY(objects.contains(QStringLiteral("trigger trgEntryMonthUpdated")));
        // The month totals hold the entries that were there.
        Statement months = db->prepare(
            QStringLiteral("SELECT userID, accID, Month, Debit, Credit FROM tblMonthTotals ORDER BY accID"));
        QStringList rows;
        while (months.step())
            rows << QStringList{months.text(0), months.text(1), months.text(2), months.text(3),
                                months.text(4)}
                        .join(u' ');
        QCOMPARE(rows, (QStringList{QStringLiteral("1 101 2013-08 0 15000000"),
                                    QStringLiteral("1 201 2013-08 2500000 0")}));
        // Accounts that were there are neither retired nor given a picture.
        Statement accounts = db->prepare(
            QStringLiteral("SELECT count(*), sum(AccRetired = 0), sum(AccPicture IS NULL) FROM tblAccounts"));
        QVERIFY(accounts.step());
        QVERIFY(accounts.int64(0) > 0);
        QCOMPARE(accounts.int64(1), accounts.int64(0));
        QCOMPARE(accounts.int64(2), accounts.int64(0));
    }
    // Opened again, the file is already up to date: nothing runs a second time.
    auto db = Database::open(path);
    QCOMPARE(db->schemaVersion(), Schema::CurrentVersion);
    QCOMPARE(totals(*db), QStringLiteral("2500000,15000000|1 101 0 15000000;1 201 2500000 0;"));
    // The upgraded book refuses a total past the range like a new one.
    addEntry(*db, 1, 201, Largest - 2500000, 0);
    // One more unit is refused, which shows the range triggers were put back.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, addEntry(*db, 1, 201, 1, 0));
    QCOMPARE(totals(*db), QStringLiteral("%1,15000000|1 101 0 15000000;1 201 %1 0;").arg(Largest));
}

void DataStoreTest::failedUpgradeLeavesTheFileAsItWas()
{
    // An object of the file stands in the way of the last step of the upgrade: the steps before
    // it are undone with it.
    TestEnvironment env;
    // The script plants a trigger under the name that the upgrade wants to create, so the upgrade
    // step that creates it fails.
    const QString path = makeVersionOneFile(
        env, QStringLiteral(
                 "CREATE TRIGGER trgAccountTotalsExactUpdate AFTER UPDATE ON tblUsers BEGIN SELECT 1; END;"));
    // Taken after the planted trigger, so the comparison covers only what the failed open does.
    const QByteArray before = fileBytes(path);
    try {
        Database::open(path);
        QFAIL("the file was opened");
    } catch (const DatabaseError &e) {
        // The message names the format the file could not be brought up to.
        QVERIFY2(e.message().contains(
                     QStringLiteral("could not be brought up to format %1").arg(Schema::CurrentVersion)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // Identical bytes mean that neither the earlier upgrade steps nor the version stamp stayed in
    // the file.
    QCOMPARE(fileBytes(path), before);
}

void DataStoreTest::boundTextIsStoredAsTyped()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    // Text with a quote, text that reads like SQL, non-ASCII characters and a date-literal form.
    // Each must come back exactly as given.
    const QString texts[] = {QStringLiteral("O'NEIL"), QStringLiteral("'; DROP TABLE tblEntries; --"),
                             QStringLiteral("ÜBERWEISUNG € 5 — 東京"), QStringLiteral("#20-Aug-2013#")};
    for (const QString &text : texts)
        Execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("2013-08-20"), 1, 101, text, 0, 1});
    auto rows = OpenRecordset(QStringLiteral("SELECT Particulars FROM tblEntries"));
    // The new book has no entries of its own, so only the four inserted here are counted.
    QCOMPARE(rows->recordCount(), 4);
    // The rows are compared in the order they were inserted.
    for (const QString &text : texts) {
        QCOMPARE(rows->text(QStringLiteral("Particulars")), text);
        rows->moveNext();
    }
}

void DataStoreTest::passwordsAreStoredAsHashes()
{
    TestEnvironment env;
    // A book without the chart of accounts starts with one user, which comes first in the list.
    const QString path = env.createDatabase();
    auto db = Database::open(path);
    Administration::addUser(*db, 2, QStringLiteral("O'Brien"), QStringLiteral("it's mine"));
    Administration::addUser(*db, 3, QStringLiteral("Zoë"), QString());
    Statement users = db->prepare(QStringLiteral("SELECT UserName, Password FROM tblUsers ORDER BY UserID"));
    QStringList names;
    while (users.step()) {
        names.append(users.text(0));
        // Every stored password, including an empty one, is an Argon2id encoded hash rather than
        // the text itself.
        QVERIFY(users.text(1).startsWith(QStringLiteral("$argon2id$")));
    }
    QCOMPARE(names, (QStringList{QStringLiteral("qorel"), QStringLiteral("O'Brien"), QStringLiteral("Zoë")}));
    // Rewinds the statement so the rows can be read again from the first user.
    users.reset();
    QVERIFY(users.step());
    const QString qorel = users.text(1);
    // The first user's hash matches its user name as the password. The match is case-sensitive,
    // and an empty password does not match.
    QVERIFY(PasswordHash::matches(QStringLiteral("qorel"), qorel));
    QVERIFY(!PasswordHash::matches(QStringLiteral("QOREL"), qorel));
    QVERIFY(!PasswordHash::matches(QString(), qorel));
    QVERIFY(users.step());
    QVERIFY(PasswordHash::matches(QStringLiteral("it's mine"), users.text(1)));
    QVERIFY(users.step());
    QVERIFY(PasswordHash::matches(QString(), users.text(1))); // an empty password is a password
    // A stored value that is not a hash never matches, even the same text.
    QVERIFY(
        !PasswordHash::matches(QStringLiteral("qorel"), QStringLiteral("qorel"))); // clear text never matches
    // An empty stored value matches nothing, not even an empty password.
    QVERIFY(!PasswordHash::matches(QString(), QString()));
}

void DataStoreTest::administrationRefusesBadInputAndChangesNothing_data()
{
    // Each row picks, by index, one call from the steps array below, and gives a piece of its
    // expected error message.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");
    // Step 0 tries income account 250. Step 1 tries 200, just past the income range.
    QTest::newRow("income id too high") << 0 << "income account id must be from 101 to 199";
    QTest::newRow("income id 200") << 1 << "income account id must be from 101 to 199";
    // Expense accounts start at 201, so 200 is refused.
    QTest::newRow("expense id 200") << 2 << "expense account id must be from 201";
    // Account 101 is already in the chart of accounts.
    QTest::newRow("duplicate account") << 3 << "already exists";
    QTest::newRow("missing category") << 4 << "no category with the id 99";
    QTest::newRow("missing user") << 5 << "no user with the id 9";
    // Categories 13 and 41 are among the ids the refusal message says are taken by the ribbon.
    QTest::newRow("ribbon category key") << 6 << "taken by the ribbon";
    QTest::newRow("ribbon category 41") << 7 << "taken by the ribbon";
    // Tab "7" is not a valid tab.
    QTest::newRow("unknown tab") << 8 << "The tab must be";
    QTest::newRow("duplicate category") << 9 << "already exists";
    QTest::newRow("duplicate user") << 10 << "already exists";
    // User 40000 lies beyond 32767.
    QTest::newRow("user id out of range") << 11 << "from 1 to 32767";
    // A book created with true already holds the chart of accounts.
    QTest::newRow("demo chart twice") << 12 << "already exists";
}

void DataStoreTest::administrationRefusesBadInputAndChangesNothing()
{
    QFETCH(int, step);
    QFETCH(QString, expected);
    TestEnvironment env;
    auto db = Database::open(env.createDatabase(true));
    // A snapshot of the administration state, compared afterwards to prove that a refused call
    // changed nothing.
    const QString before = Administration::describe(*db);
    using Administration::Account;
    // One lambda per data row, each making a single call with bad input. The order must match the
    // step numbers in the data function.
    const std::function<void()> steps[] = {
        [&] {
            // 200 + 50 = 250, above the income range of 101 to 199.
            Administration::addAccount(*db, Account{200 + 50, true, 1, 51, QStringLiteral("X"), {}, {}});
        },
        [&] {
            Administration::addAccount(*db, Account{200, true, 1, 51, QStringLiteral("X"), {}, {}});
        },
        [&] {
            Administration::addAccount(*db, Account{200, false, 1, 61, QStringLiteral("X"), {}, {}});
        },
        [&] {
            Administration::addAccount(*db, Account{101, true, 1, 51, QStringLiteral("X"), {}, {}});
        },
        [&] {
            Administration::addAccount(*db, Account{150, true, 1, 99, QStringLiteral("X"), {}, {}});
        },
        [&] {
            Administration::addAccount(*db, Account{150, true, 9, 51, QStringLiteral("X"), {}, {}});
        },
        [&] { Administration::addCategory(*db, 13, QStringLiteral("2"), QStringLiteral("X")); },
        [&] { Administration::addCategory(*db, 41, QStringLiteral("2"), QStringLiteral("X")); },
        [&] { Administration::addCategory(*db, 80, QStringLiteral("7"), QStringLiteral("X")); },
        [&] { Administration::addCategory(*db, 51, QStringLiteral("2"), QStringLiteral("X")); },
        [&] { Administration::addUser(*db, 1, QStringLiteral("x"), QStringLiteral("x")); },
        [&] { Administration::addUser(*db, 40000, QStringLiteral("x"), QStringLiteral("x")); },
        [&] { Administration::addDemoChart(*db); },
    };
    // The calls may throw different exception types, so the common base is caught and only its
    // message text is checked.
    try {
        steps[step]();
        QFAIL("the input was accepted");
    } catch (const std::exception &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(expected), e.what());
    }
    QCOMPARE(Administration::describe(*db), before);
}

void DataStoreTest::demoChartFollowsTheIdRanges()
{
    TestEnvironment env;
    env.useDatabase(env.createDatabase(true));
    // Finds every account that breaks the id rules: income (AccType 1) outside 101 to 199 or not
    // on tab '2', expense (AccType 0) below 201 or not on tab '3', or owned by anyone but user 1.
    // The inner join skips accounts whose category is missing.
    auto wrong = OpenRecordset(
        QStringLiteral("SELECT a.AccID FROM tblAccounts a JOIN tblCategory c ON c.CatID = a.CatID WHERE "
                       "(a.AccType = 1 AND (a.AccID NOT BETWEEN 101 AND 199 OR c.cattab <> '2')) OR "
                       "(a.AccType = 0 AND (a.AccID < 201 OR c.cattab <> '3')) OR a.UserID <> 1"));
    QCOMPARE(wrong->recordCount(), 0);
    // Summing a comparison counts the rows where it holds, giving the number of income and of
    // expense accounts.
    auto counts = OpenRecordset(QStringLiteral("SELECT SUM(AccType = 1) AS I, SUM(AccType = 0) AS E, "
                                               "COUNT(DISTINCT CatID) AS C FROM tblAccounts"));
    QVERIFY(counts->number(QStringLiteral("I")) >= 6);
    QVERIFY(counts->number(QStringLiteral("E")) >= 6);
    QVERIFY(counts->number(QStringLiteral("C")) >= 4);
}

// Runs the tests with a console application object, since none of them need a GUI. The moc include
// supplies the code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(DataStoreTest)
#include "tst_datastore.moc"
