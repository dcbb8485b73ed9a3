#include "app/Schema.h"

#include "app/Database.h"

namespace Schema {
namespace {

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

bool hasTable(Database &db, const char *name)
{
    Statement statement =
        db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.bind({QString::fromLatin1(name)});
    return statement.step();
}

} // namespace

void create(Database &db)
{
    Database::Transaction transaction(db);
    db.executeScript(QString::fromUtf8(Tables));
    db.executeScript(QString::fromUtf8(Triggers));
    db.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion));
    transaction.commit();
}

void checkAndUpgrade(Database &db)
{
    const int version = db.userVersion();
    if (version > CurrentVersion)
        throw DatabaseError(
            QStringLiteral("The database \"%1\" was written by a newer version of Quillory Tillwise "
                           "(format %2; this program reads up to format %3).")
                .arg(db.path())
                .arg(version)
                .arg(CurrentVersion));
    for (const char *table :
         {"tblUsers", "tblCategory", "tblAccounts", "tblEntries", "tblTotals", "tblAccountTotals"}) {
        if (version < 1 || !hasTable(db, table))
            throw DatabaseError(QStringLiteral("The database \"%1\" is not a Quillory Tillwise cash book "
                                               "(the table %2 is missing).")
                                    .arg(db.path(), QString::fromLatin1(table)));
    }
}

void dropTotalsTriggers(Database &db)
{
    db.executeScript(
        QStringLiteral("DROP TRIGGER IF EXISTS trgEntryInserted; DROP TRIGGER IF EXISTS trgEntryDeleted; "
                       "DROP TRIGGER IF EXISTS trgEntryUpdated;"));
}

void rebuildTotals(Database &db)
{
    db.executeScript(QStringLiteral(R"sql(
DELETE FROM tblAccountTotals;
INSERT INTO tblAccountTotals
  SELECT coalesce(userID, 0), coalesce(accID, 0), coalesce(sum(Debit), 0), coalesce(sum(Credit), 0)
    FROM tblEntries GROUP BY coalesce(userID, 0), coalesce(accID, 0);
UPDATE tblTotals SET TotalDebit = (SELECT coalesce(sum(Debit), 0) FROM tblEntries),
                     TotalCredit = (SELECT coalesce(sum(Credit), 0) FROM tblEntries);
)sql"));
    dropTotalsTriggers(db);
    db.executeScript(QString::fromUtf8(Triggers));
}

} // namespace Schema
