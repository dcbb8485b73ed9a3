/*
 * Creates and upgrades a cash book's tables and keeps its running totals in step with its entries.
 * On a file, triggers carry each write to an entry's user, account, date or amounts into totals
 * per user and account, per user, account and month, and into one row of book totals; guard
 * triggers refuse any total that would stop being a 64-bit integer. A book on a server is handed
 * to PostgresSchema. checkAndUpgrade walks an older file up the chain of steps in one transaction.
 * Bulk writes start with dropTotalsTriggers, then end with rebuildTotals or with addToTotals fed
 * by a BatchSums; both create the triggers again.
 */
#include "app/Schema.h"

#include "app/Database.h"
#include "app/PostgresSchema.h"

#include <iterator>

namespace Schema {
namespace {

// tblTotals can hold only the row with Id 1, seeded here with zeros, so the triggers' UPDATE of it
// always has one row to change. A tblAccountTotals row is added with zeros by INSERT OR IGNORE on
// an account's first entry, before its sums are raised.
const char *const Tables = R"sql(
CREATE TABLE tblUsers(UserID INTEGER PRIMARY KEY, UserName TEXT, Password TEXT);
CREATE TABLE tblCategory(CatID INTEGER PRIMARY KEY, cattab TEXT, catname TEXT);
CREATE TABLE tblAccounts(AccID INTEGER PRIMARY KEY, AccType INTEGER NOT NULL, UserID INTEGER, CatID INTEGER,
                         AccName TEXT, AccDescription TEXT, AccMenuCaption TEXT);
CREATE TABLE tblEntries(EntryID INTEGER PRIMARY KEY, Dated TEXT, userID INTEGER, accID INTEGER,
                        Particulars TEXT, Debit INTEGER, Credit INTEGER);
CREATE INDEX idxEntriesUserAccount ON tblEntries(userID, accID);

-- Running totals, so that the balance of an account and the totals of the whole ledger cost
-- the same on a ledger of any size. Written only by the triggers below.
CREATE TABLE tblTotals(Id INTEGER PRIMARY KEY CHECK (Id = 1), TotalDebit INTEGER NOT NULL, TotalCredit INTEGER NOT NULL);
INSERT INTO tblTotals VALUES (1, 0, 0);
CREATE TABLE tblAccountTotals(userID INTEGER NOT NULL, accID INTEGER NOT NULL,
                              Debit INTEGER NOT NULL, Credit INTEGER NOT NULL,
                              PRIMARY KEY (userID, accID)) WITHOUT ROWID;
CREATE INDEX idxAccountTotalsAccount ON tblAccountTotals(accID);
)sql";

// Version 3: entries can be deleted and brought back, accounts retired and given a picture.
// A deleted entry keeps its id, date and amounts with when and by whom it was deleted; it no
// longer counts in any running total. AccRetired hides an account from the ribbon and the
// account lists while its entries still count; AccPicture is a ribbon picture of the user's
// choice, NULL for the one the account's id gives.
const char *const Corrections = R"sql(
ALTER TABLE tblAccounts ADD COLUMN AccRetired INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tblAccounts ADD COLUMN AccPicture INTEGER;
CREATE TABLE tblDeletedEntries(EntryID INTEGER PRIMARY KEY, Dated TEXT, userID INTEGER, accID INTEGER,
                               Particulars TEXT, Debit INTEGER, Credit INTEGER,
                               DeletedAt TEXT NOT NULL, DeletedBy INTEGER);
CREATE INDEX idxDeletedEntriesUser ON tblDeletedEntries(userID, DeletedAt);
)sql";

// An entry without a user or account counts under 0.
const char *const Triggers = R"sql(
CREATE TRIGGER trgEntryInserted AFTER INSERT ON tblEntries BEGIN
  INSERT OR IGNORE INTO tblAccountTotals VALUES (coalesce(new.userID, 0), coalesce(new.accID, 0), 0, 0);
  UPDATE tblAccountTotals SET Debit = Debit + coalesce(new.Debit, 0), Credit = Credit + coalesce(new.Credit, 0)
   WHERE userID = coalesce(new.userID, 0) AND accID = coalesce(new.accID, 0);
  UPDATE tblTotals SET TotalDebit = TotalDebit + coalesce(new.Debit, 0), TotalCredit = TotalCredit + coalesce(new.Credit, 0);
END;
CREATE TRIGGER trgEntryDeleted AFTER DELETE ON tblEntries BEGIN
  UPDATE tblAccountTotals SET Debit = Debit - coalesce(old.Debit, 0), Credit = Credit - coalesce(old.Credit, 0)
   WHERE userID = coalesce(old.userID, 0) AND accID = coalesce(old.accID, 0);
  UPDATE tblTotals SET TotalDebit = TotalDebit - coalesce(old.Debit, 0), TotalCredit = TotalCredit - coalesce(old.Credit, 0);
END;
CREATE TRIGGER trgEntryUpdated AFTER UPDATE OF userID, accID, Debit, Credit ON tblEntries BEGIN
  UPDATE tblAccountTotals SET Debit = Debit - coalesce(old.Debit, 0), Credit = Credit - coalesce(old.Credit, 0)
   WHERE userID = coalesce(old.userID, 0) AND accID = coalesce(old.accID, 0);
  INSERT OR IGNORE INTO tblAccountTotals VALUES (coalesce(new.userID, 0), coalesce(new.accID, 0), 0, 0);
  UPDATE tblAccountTotals SET Debit = Debit + coalesce(new.Debit, 0), Credit = Credit + coalesce(new.Credit, 0)
   WHERE userID = coalesce(new.userID, 0) AND accID = coalesce(new.accID, 0);
  UPDATE tblTotals SET TotalDebit = TotalDebit - coalesce(old.Debit, 0) + coalesce(new.Debit, 0),
                       TotalCredit = TotalCredit - coalesce(old.Credit, 0) + coalesce(new.Credit, 0);
END;
)sql";

// The running totals stay exact 64-bit whole numbers. SQLite turns a sum that leaves the
// 64-bit range into a floating-point value; a write that would do so to any total is refused
// whole, whatever statement or trigger makes it.
const char *const TotalsGuards = R"sql(
CREATE TRIGGER trgTotalsExactInsert BEFORE INSERT ON tblTotals
  WHEN typeof(new.TotalDebit) != 'integer' OR typeof(new.TotalCredit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
CREATE TRIGGER trgTotalsExactUpdate BEFORE UPDATE ON tblTotals
  WHEN typeof(new.TotalDebit) != 'integer' OR typeof(new.TotalCredit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
CREATE TRIGGER trgAccountTotalsExactInsert BEFORE INSERT ON tblAccountTotals
  WHEN typeof(new.Debit) != 'integer' OR typeof(new.Credit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
CREATE TRIGGER trgAccountTotalsExactUpdate BEFORE UPDATE ON tblAccountTotals
  WHEN typeof(new.Debit) != 'integer' OR typeof(new.Credit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
)sql";

// Version 4: running totals per user, account and calendar month ("2026-12"; "" for an entry
// without a date), so that sums over a period cost about the same on a ledger of any size, and
// indexes for reading entries by date.
const char *const MonthTotals = R"sql(
CREATE TABLE tblMonthTotals(userID INTEGER NOT NULL, accID INTEGER NOT NULL, Month TEXT NOT NULL,
                            Debit INTEGER NOT NULL, Credit INTEGER NOT NULL,
                            PRIMARY KEY (userID, accID, Month)) WITHOUT ROWID;
CREATE INDEX idxMonthTotalsMonth ON tblMonthTotals(Month);
CREATE INDEX idxEntriesAccountDated ON tblEntries(userID, accID, Dated);
CREATE INDEX idxEntriesUserDated ON tblEntries(userID, Dated);
CREATE INDEX idxEntriesDated ON tblEntries(Dated);
CREATE TRIGGER trgMonthTotalsExactInsert BEFORE INSERT ON tblMonthTotals
  WHEN typeof(new.Debit) != 'integer' OR typeof(new.Credit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
CREATE TRIGGER trgMonthTotalsExactUpdate BEFORE UPDATE ON tblMonthTotals
  WHEN typeof(new.Debit) != 'integer' OR typeof(new.Credit) != 'integer'
  BEGIN SELECT RAISE(ABORT, 'The total of this book would become too large to record.'); END;
)sql";

// Kept apart from the account totals' triggers, which older formats have without them.
const char *const MonthTriggers = R"sql(
CREATE TRIGGER trgEntryMonthInserted AFTER INSERT ON tblEntries BEGIN
  INSERT OR IGNORE INTO tblMonthTotals
    VALUES (coalesce(new.userID, 0), coalesce(new.accID, 0), coalesce(substr(new.Dated, 1, 7), ''), 0, 0);
  UPDATE tblMonthTotals SET Debit = Debit + coalesce(new.Debit, 0), Credit = Credit + coalesce(new.Credit, 0)
   WHERE userID = coalesce(new.userID, 0) AND accID = coalesce(new.accID, 0)
     AND Month = coalesce(substr(new.Dated, 1, 7), '');
END;
CREATE TRIGGER trgEntryMonthDeleted AFTER DELETE ON tblEntries BEGIN
  UPDATE tblMonthTotals SET Debit = Debit - coalesce(old.Debit, 0), Credit = Credit - coalesce(old.Credit, 0)
   WHERE userID = coalesce(old.userID, 0) AND accID = coalesce(old.accID, 0)
     AND Month = coalesce(substr(old.Dated, 1, 7), '');
END;
CREATE TRIGGER trgEntryMonthUpdated AFTER UPDATE OF Dated, userID, accID, Debit, Credit ON tblEntries BEGIN
  UPDATE tblMonthTotals SET Debit = Debit - coalesce(old.Debit, 0), Credit = Credit - coalesce(old.Credit, 0)
   WHERE userID = coalesce(old.userID, 0) AND accID = coalesce(old.accID, 0)
     AND Month = coalesce(substr(old.Dated, 1, 7), '');
  INSERT OR IGNORE INTO tblMonthTotals
    VALUES (coalesce(new.userID, 0), coalesce(new.accID, 0), coalesce(substr(new.Dated, 1, 7), ''), 0, 0);
  UPDATE tblMonthTotals SET Debit = Debit + coalesce(new.Debit, 0), Credit = Credit + coalesce(new.Credit, 0)
   WHERE userID = coalesce(new.userID, 0) AND accID = coalesce(new.accID, 0)
     AND Month = coalesce(substr(new.Dated, 1, 7), '');
END;
)sql";

// Every running total computed anew from the entries (the same SQL on both engines).
const char *const RecomputeTotals = R"sql(
DELETE FROM tblAccountTotals;
INSERT INTO tblAccountTotals
  SELECT coalesce(userID, 0), coalesce(accID, 0), coalesce(sum(Debit), 0), coalesce(sum(Credit), 0)
    FROM tblEntries GROUP BY coalesce(userID, 0), coalesce(accID, 0);
UPDATE tblTotals SET TotalDebit = (SELECT coalesce(sum(Debit), 0) FROM tblEntries),
                     TotalCredit = (SELECT coalesce(sum(Credit), 0) FROM tblEntries);
)sql";
// Groups by the key the month triggers use: user and account with 0 for Null, and the first seven
// characters of Dated with '' for Null. A rebuild thus yields the rows the triggers would have
// built entry by entry.
const char *const RecomputeMonthTotals = R"sql(
DELETE FROM tblMonthTotals;
INSERT INTO tblMonthTotals
  SELECT coalesce(userID, 0), coalesce(accID, 0), coalesce(substr(Dated, 1, 7), ''),
         coalesce(sum(Debit), 0), coalesce(sum(Credit), 0)
    FROM tblEntries GROUP BY coalesce(userID, 0), coalesce(accID, 0), coalesce(substr(Dated, 1, 7), '');
)sql";

// Version 2: the running totals refuse to leave the 64-bit range.
void addTotalsGuards(Database &db)
{
    // Step from 1 to 2: a file of version 1 has the totals tables but not their guards.
    db.executeScript(QString::fromUtf8(TotalsGuards));
}

void addCorrections(Database &db)
{
    // Step from 2 to 3. ADD COLUMN with DEFAULT 0 gives each existing account AccRetired 0, so the
    // upgrade hides none; AccPicture starts NULL.
    db.executeScript(QString::fromUtf8(Corrections));
}

void addMonthTotals(Database &db)
{
    db.executeScript(QString::fromUtf8(MonthTotals));
    db.executeScript(QString::fromUtf8(MonthTriggers));
    // The new table starts empty while the file already has entries, so it is filled from them;
    // the month triggers created just before keep it current afterwards.
    rebuildMonthTotals(db);
}

// The upgrade chain: each step brings a file of version `from` to version from + 1.
struct UpgradeStep
{
    int from;
    void (*apply)(Database &db);
};
constexpr UpgradeStep UpgradeSteps[] = {
    {1, addTotalsGuards},
    {2, addCorrections},
    {3, addMonthTotals},
};
// Three steps, from 1 to 3, make CurrentVersion 4; a new format needs a step whose from is the old
// CurrentVersion, or this stops the build.
static_assert(std::size(UpgradeSteps) == CurrentVersion - 1, "one upgrade step for every version after 1");

void upgrade(Database &db, int version)
{
    // All steps or none: a file that fails to upgrade is left exactly as it was.
    try {
        Database::Transaction transaction(db);
        // On a server the whole chain belongs to PostgresSchema, still inside the same
        // transaction.
        if (db.engine() == Database::Engine::Server) {
            PostgresSchema::upgrade(db, version);
        } else {
            for (const UpgradeStep &step : UpgradeSteps) {
                // A file of version 2 runs the steps from 2 and from 3, and skips the one from 1,
                // which it already has.
                if (step.from >= version)
                    step.apply(db);
            }
        }
        // Written before the commit, so the new format number and the changes it stands for are
        // committed together.
        db.setSchemaVersion(CurrentVersion);
        transaction.commit();
    } catch (const DatabaseError &e) {
        // Runs after the Transaction has left scope without a commit; the new message keeps the
        // cause and adds the path and the target format.
        throw DatabaseError(QStringLiteral("The database \"%1\" could not be brought up to format %2: %3")
                                .arg(db.path())
                                .arg(CurrentVersion)
                                .arg(e.message()));
    }
}

} // namespace

void create(Database &db)
{
    // A server book's tables come wholly from PostgresSchema.
    if (db.engine() == Database::Engine::Server) {
        PostgresSchema::create(db);
        return;
    }
    // A new file gets the base tables and triggers, then the scripts of each upgrade step in step
    // order; the month totals need no rebuild, since there are no entries yet.
    Database::Transaction transaction(db);
    db.executeScript(QString::fromUtf8(Tables));
    db.executeScript(QString::fromUtf8(Triggers));
    db.executeScript(QString::fromUtf8(TotalsGuards));
    db.executeScript(QString::fromUtf8(Corrections));
    db.executeScript(QString::fromUtf8(MonthTotals));
    db.executeScript(QString::fromUtf8(MonthTriggers));
    db.setSchemaVersion(CurrentVersion);
    transaction.commit();
}

void checkAndUpgrade(Database &db)
{
    // The checks run in this order: a newer format, missing tables, a server book older than the
    // server's first format, then a read-only file that needs an upgrade; only then does the
    // upgrade start.
    const int version = db.schemaVersion();
    if (version > CurrentVersion)
        throw DatabaseError(
            QStringLiteral("The database \"%1\" was written by a newer version of Quillory Tillwise "
                           "(format %2; this program reads up to format %3).")
                .arg(db.path())
                .arg(version)
                .arg(CurrentVersion));
    for (const char *table :
         {"tblUsers", "tblCategory", "tblAccounts", "tblEntries", "tblTotals", "tblAccountTotals"}) {
        // A version below 1 is refused here too, on the first table of the list, whatever tables
        // exist.
        if (version < 1 || !db.hasTable(QString::fromLatin1(table)))
            throw DatabaseError(QStringLiteral("The database \"%1\" is not a Quillory Tillwise cash book "
                                               "(the table %2 is missing).")
                                    .arg(db.path(), QString::fromLatin1(table)));
    }
    // Books on a server began at format 3; there is nothing older to upgrade there.
    if (version < PostgresSchema::FirstVersion && db.engine() == Database::Engine::Server)
        throw DatabaseError(QStringLiteral("The database \"%1\" is not a Quillory Tillwise cash book "
                                           "(its format %2 was never written on a server).")
                                .arg(db.path())
                                .arg(version));
    // Refused before the upgrade begins, so no write to a read-only file is attempted.
    if (version < CurrentVersion && db.isReadOnly())
        throw DatabaseError(QStringLiteral("The database \"%1\" is read-only and of an older format (%2): it "
                                           "must be opened once where it can be written, to be brought up to "
                                           "format %3.")
                                .arg(db.path())
                                .arg(version)
                                .arg(CurrentVersion));
    if (version < CurrentVersion)
        upgrade(db, version);
}

// Drops the six entry triggers but keeps the guards, so bulk writes to tblEntries leave every
// running total as it was until rebuildTotals or addToTotals runs.
void dropTotalsTriggers(Database &db)
{
    if (db.engine() == Database::Engine::Server) {
        // On a server the totals are suspended rather than dropped; rebuildTotals resumes them.
        PostgresSchema::suspendTotals(db);
        return;
    }
    db.executeScript(QStringLiteral(
        "DROP TRIGGER IF EXISTS trgEntryInserted; DROP TRIGGER IF EXISTS trgEntryDeleted; "
        "DROP TRIGGER IF EXISTS trgEntryUpdated; DROP TRIGGER IF EXISTS trgEntryMonthInserted; "
        "DROP TRIGGER IF EXISTS trgEntryMonthDeleted; DROP TRIGGER IF EXISTS trgEntryMonthUpdated;"));
}

void rebuildTotals(Database &db)
{
    // Recomputed from the entries alone, so the result does not depend on whether the triggers
    // were present during the bulk writes.
    db.executeScript(QString::fromUtf8(RecomputeTotals));
    rebuildMonthTotals(db);
    if (db.engine() == Database::Engine::Server) {
        PostgresSchema::resumeTotals(db);
        return;
    }
    // Dropped first, with IF EXISTS, because CREATE TRIGGER fails on a name that already exists;
    // so this works whether or not dropTotalsTriggers ran before.
    dropTotalsTriggers(db);
    db.executeScript(QString::fromUtf8(Triggers));
    db.executeScript(QString::fromUtf8(MonthTriggers));
}

void rebuildMonthTotals(Database &db)
{
    db.executeScript(QString::fromUtf8(RecomputeMonthTotals));
}

// Collects a batch's sums before they reach the database, each entry adding to its account key and
// to its month key: two entries of user 1, account 5 in one month with debits 100 and 50 leave 150
// under both keys. __builtin_add_overflow, a GCC and Clang builtin, returns true when the sum
// leaves the 64-bit range; any true throws the same message the guard triggers raise.
void BatchSums::add(qint64 userId, qint64 accountId, const QString &month, qint64 debit, qint64 credit)
{
    Sums &account = accounts[{userId, accountId}];
    Sums &inMonth = months[{userId, accountId, month}];
    // The sums of a batch leave the 64-bit range only where the book's totals would too.
    if (__builtin_add_overflow(account.debit, debit, &account.debit) ||
        __builtin_add_overflow(account.credit, credit, &account.credit) ||
        __builtin_add_overflow(inMonth.debit, debit, &inMonth.debit) ||
        __builtin_add_overflow(inMonth.credit, credit, &inMonth.credit))
        throw DatabaseError(QStringLiteral("The total of this book would become too large to record."));
}

// Adds a batch to the account totals, the book totals and the month totals, then creates the entry
// triggers again; on a file it must follow dropTotalsTriggers, since CREATE TRIGGER fails on an
// existing name.
void addToTotals(Database &db, const BatchSums &sums)
{
    Statement newAccount =
        db.prepare(QStringLiteral("INSERT OR IGNORE INTO tblAccountTotals VALUES (?, ?, 0, 0)"));
    Statement account = db.prepare(QStringLiteral(
        "UPDATE tblAccountTotals SET Debit = Debit + ?, Credit = Credit + ? WHERE userID = ? AND accID = ?"));
    Statement totals = db.prepare(
        QStringLiteral("UPDATE tblTotals SET TotalDebit = TotalDebit + ?, TotalCredit = TotalCredit + ?"));
    for (const auto &[key, add] : sums.accounts) {
        // Each statement is prepared once, then reset before every bind and step.
        newAccount.reset();
        newAccount.bind({key.first, key.second});
        newAccount.step();
        account.reset();
        account.bind({add.debit, add.credit, key.first, key.second});
        account.step();
        // The book's totals grow account by account, so that each step stays within what one
        // entry could add and the guards see every sum on the way.
        totals.reset();
        totals.bind({add.debit, add.credit});
        totals.step();
    }
    Statement newMonth =
        db.prepare(QStringLiteral("INSERT OR IGNORE INTO tblMonthTotals VALUES (?, ?, ?, 0, 0)"));
    Statement month =
        db.prepare(QStringLiteral("UPDATE tblMonthTotals SET Debit = Debit + ?, Credit = Credit + ? "
                                  "WHERE userID = ? AND accID = ? AND Month = ?"));
    // The book totals were already raised in the account loop, so the months add only to
    // tblMonthTotals.
    for (const auto &[key, add] : sums.months) {
        const auto &[userId, accountId, monthKey] = key;
        newMonth.reset();
        newMonth.bind({userId, accountId, monthKey});
        newMonth.step();
        month.reset();
        month.bind({add.debit, add.credit, userId, accountId, monthKey});
        month.step();
    }
    // The triggers return once the totals have caught up with the batch, so entries written from
    // here on are counted by them.
    db.executeScript(QString::fromUtf8(Triggers));
    db.executeScript(QString::fromUtf8(MonthTriggers));
}

void remove(Database &db)
{
    // Only a server book is removed here, by PostgresSchema; a file book is refused.
    if (db.engine() != Database::Engine::Server)
        throw DatabaseError(QStringLiteral("A book file is removed as a whole."));
    PostgresSchema::remove(db);
}

} // namespace Schema
