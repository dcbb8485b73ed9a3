#include "app/PostgresSchema.h"

#include "app/Database.h"
#include "app/Schema.h"

#include <algorithm>
#include <array>

namespace PostgresSchema {
namespace {

// Whole numbers are 64-bit everywhere, as in a book file. Entry ids come from a sequence that
// never hands out an id twice, also to writers working at the same moment.
const char *const Tables = R"sql(
CREATE TABLE tblBookFormat(Version INTEGER NOT NULL);
INSERT INTO tblBookFormat VALUES (3);
CREATE TABLE tblUsers(UserID BIGINT PRIMARY KEY, UserName TEXT, Password TEXT);
CREATE TABLE tblCategory(CatID BIGINT PRIMARY KEY, cattab TEXT, catname TEXT);
CREATE TABLE tblAccounts(AccID BIGINT PRIMARY KEY, AccType BIGINT NOT NULL, UserID BIGINT, CatID BIGINT,
                         AccName TEXT, AccDescription TEXT, AccMenuCaption TEXT,
                         AccRetired BIGINT NOT NULL DEFAULT 0, AccPicture BIGINT);
CREATE SEQUENCE seqEntryID;
CREATE TABLE tblEntries(EntryID BIGINT PRIMARY KEY DEFAULT nextval('seqEntryID'), Dated TEXT, userID BIGINT,
                        accID BIGINT, Particulars TEXT, Debit BIGINT, Credit BIGINT);
ALTER SEQUENCE seqEntryID OWNED BY tblEntries.EntryID;
-- The entries of one account in id order, for paging through them.
CREATE INDEX idxEntriesUserAccount ON tblEntries(userID, accID, EntryID);
CREATE TABLE tblDeletedEntries(EntryID BIGINT PRIMARY KEY DEFAULT nextval('seqEntryID'), Dated TEXT, userID BIGINT, accID BIGINT,
                               Particulars TEXT, Debit BIGINT, Credit BIGINT,
                               DeletedAt TEXT NOT NULL, DeletedBy BIGINT);
CREATE INDEX idxDeletedEntriesUser ON tblDeletedEntries(userID, DeletedAt);
CREATE TABLE tblTotals(Id BIGINT PRIMARY KEY CHECK (Id = 1), TotalDebit BIGINT NOT NULL, TotalCredit BIGINT NOT NULL);
INSERT INTO tblTotals VALUES (1, 0, 0);
CREATE TABLE tblAccountTotals(userID BIGINT NOT NULL, accID BIGINT NOT NULL,
                              Debit BIGINT NOT NULL, Credit BIGINT NOT NULL,
                              PRIMARY KEY (userID, accID));
CREATE INDEX idxAccountTotalsAccount ON tblAccountTotals(accID);
)sql";

// The running totals, kept by the entries' own trigger. Each UPDATE of a totals row takes that
// row's lock until the transaction ends, so writers posting at the same moment add up one after
// the other and no sum is lost. A total that would leave the 64-bit range stops the write
// whole with the same words as a book file.
const char *const Triggers = R"sql(
CREATE FUNCTION twEntryTotals() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    UPDATE tblAccountTotals SET Debit = Debit - coalesce(OLD.Debit, 0), Credit = Credit - coalesce(OLD.Credit, 0)
     WHERE userID = coalesce(OLD.userID, 0) AND accID = coalesce(OLD.accID, 0);
    UPDATE tblTotals SET TotalDebit = TotalDebit - coalesce(OLD.Debit, 0),
                         TotalCredit = TotalCredit - coalesce(OLD.Credit, 0);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    INSERT INTO tblAccountTotals VALUES (coalesce(NEW.userID, 0), coalesce(NEW.accID, 0), 0, 0)
      ON CONFLICT DO NOTHING;
    UPDATE tblAccountTotals SET Debit = Debit + coalesce(NEW.Debit, 0), Credit = Credit + coalesce(NEW.Credit, 0)
     WHERE userID = coalesce(NEW.userID, 0) AND accID = coalesce(NEW.accID, 0);
    UPDATE tblTotals SET TotalDebit = TotalDebit + coalesce(NEW.Debit, 0),
                         TotalCredit = TotalCredit + coalesce(NEW.Credit, 0);
  END IF;
  RETURN NULL;
EXCEPTION WHEN numeric_value_out_of_range THEN
  RAISE EXCEPTION 'The total of this book would become too large to record.'
    USING ERRCODE = 'numeric_value_out_of_range';
END $$;
CREATE TRIGGER trgEntryTotals AFTER INSERT OR DELETE OR UPDATE OF userID, accID, Debit, Credit ON tblEntries
  FOR EACH ROW EXECUTE FUNCTION twEntryTotals();

-- What changed, for the other copies of the program: "E id fromUser fromAccount toUser toAccount"
-- for an entry of the book (0 where it was not or is no longer), "D id user" for a deleted
-- entry, "A" for users, categories and accounts. Sent when the transaction commits.
CREATE FUNCTION twEntryNote() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('tillwise_book', concat_ws(' ', 'E', coalesce(NEW.EntryID, OLD.EntryID),
                    coalesce(OLD.userID, 0), coalesce(OLD.accID, 0), coalesce(NEW.userID, 0), coalesce(NEW.accID, 0)));
  RETURN NULL;
END $$;
CREATE TRIGGER trgEntryNote AFTER INSERT OR DELETE OR UPDATE ON tblEntries
  FOR EACH ROW EXECUTE FUNCTION twEntryNote();
CREATE FUNCTION twDeletedEntryNote() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('tillwise_book', concat_ws(' ', 'D', coalesce(NEW.EntryID, OLD.EntryID),
                    coalesce(NEW.userID, OLD.userID, 0)));
  RETURN NULL;
END $$;
CREATE TRIGGER trgDeletedEntryNote AFTER INSERT OR DELETE OR UPDATE ON tblDeletedEntries
  FOR EACH ROW EXECUTE FUNCTION twDeletedEntryNote();
CREATE FUNCTION twChartNote() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('tillwise_book', 'A');
  RETURN NULL;
END $$;
CREATE TRIGGER trgAccountsNote AFTER INSERT OR DELETE OR UPDATE ON tblAccounts
  FOR EACH STATEMENT EXECUTE FUNCTION twChartNote();
CREATE TRIGGER trgCategoryNote AFTER INSERT OR DELETE OR UPDATE ON tblCategory
  FOR EACH STATEMENT EXECUTE FUNCTION twChartNote();
CREATE TRIGGER trgUsersNote AFTER INSERT OR DELETE OR UPDATE ON tblUsers
  FOR EACH STATEMENT EXECUTE FUNCTION twChartNote();
)sql";

// Format 4: running totals per user, account and calendar month ("2026-12"; "" for an entry
// without a date), kept by a trigger of their own; entries indexed by date.
const char *const MonthTotals = R"sql(
CREATE TABLE tblMonthTotals(userID BIGINT NOT NULL, accID BIGINT NOT NULL, Month TEXT NOT NULL,
                            Debit BIGINT NOT NULL, Credit BIGINT NOT NULL,
                            PRIMARY KEY (userID, accID, Month));
CREATE INDEX idxMonthTotalsMonth ON tblMonthTotals(Month);
CREATE INDEX idxEntriesAccountDated ON tblEntries(userID, accID, Dated);
CREATE INDEX idxEntriesUserDated ON tblEntries(userID, Dated, EntryID);
CREATE INDEX idxEntriesDated ON tblEntries(Dated);
CREATE FUNCTION twEntryMonthTotals() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    UPDATE tblMonthTotals SET Debit = Debit - coalesce(OLD.Debit, 0), Credit = Credit - coalesce(OLD.Credit, 0)
     WHERE userID = coalesce(OLD.userID, 0) AND accID = coalesce(OLD.accID, 0)
       AND Month = coalesce(substr(OLD.Dated, 1, 7), '');
  END IF;
  IF TG_OP <> 'DELETE' THEN
    INSERT INTO tblMonthTotals
      VALUES (coalesce(NEW.userID, 0), coalesce(NEW.accID, 0), coalesce(substr(NEW.Dated, 1, 7), ''), 0, 0)
      ON CONFLICT DO NOTHING;
    UPDATE tblMonthTotals SET Debit = Debit + coalesce(NEW.Debit, 0), Credit = Credit + coalesce(NEW.Credit, 0)
     WHERE userID = coalesce(NEW.userID, 0) AND accID = coalesce(NEW.accID, 0)
       AND Month = coalesce(substr(NEW.Dated, 1, 7), '');
  END IF;
  RETURN NULL;
EXCEPTION WHEN numeric_value_out_of_range THEN
  RAISE EXCEPTION 'The total of this book would become too large to record.'
    USING ERRCODE = 'numeric_value_out_of_range';
END $$;
CREATE TRIGGER trgEntryMonthTotals AFTER INSERT OR DELETE OR UPDATE OF Dated, userID, accID, Debit, Credit
  ON tblEntries FOR EACH ROW EXECUTE FUNCTION twEntryMonthTotals();
)sql";

void addMonthTotals(Database &db)
{
    db.executeScript(QString::fromUtf8(MonthTotals));
    Schema::rebuildMonthTotals(db);
}

// The upgrade chain of books on a server, as for files: each step brings a book of version
// `from` to from + 1, in the server's own SQL. A new book is made in the first format and
// brought up through the chain, so both hold the same.
struct UpgradeStep
{
    int from;
    void (*apply)(Database &db);
};
constexpr std::array<UpgradeStep, Schema::CurrentVersion - FirstVersion> UpgradeSteps{{
    {3, addMonthTotals},
}};
static_assert(std::all_of(UpgradeSteps.begin(), UpgradeSteps.end(),
                          [](const UpgradeStep &step) { return step.apply != nullptr; }),
              "one upgrade step for every format after the first");

} // namespace

void create(Database &db)
{
    // The server changes its tables inside a transaction too: a book is made whole or not at all.
    Database::Transaction transaction(db);
    db.executeScript(QString::fromUtf8(Tables));
    db.executeScript(QString::fromUtf8(Triggers));
    upgrade(db, FirstVersion);
    db.setSchemaVersion(Schema::CurrentVersion);
    transaction.commit();
}

void upgrade(Database &db, int version)
{
    for (const UpgradeStep &step : UpgradeSteps)
        if (step.from >= version)
            step.apply(db);
}

void remove(Database &db)
{
    db.executeScript(
        QStringLiteral("DROP TABLE IF EXISTS tblBookFormat, tblUsers, tblCategory, tblAccounts, tblEntries, "
                       "tblDeletedEntries, "
                       "tblTotals, tblAccountTotals, tblMonthTotals CASCADE; "
                       "DROP FUNCTION IF EXISTS twEntryTotals, twEntryMonthTotals, twEntryNote, "
                       "twDeletedEntryNote, twChartNote "
                       "CASCADE;"));
}

void suspendTotals(Database &db)
{
    db.executeScript(QStringLiteral("ALTER TABLE tblEntries DISABLE TRIGGER trgEntryTotals; "
                                    "ALTER TABLE tblEntries DISABLE TRIGGER trgEntryMonthTotals; "
                                    "ALTER TABLE tblEntries DISABLE TRIGGER trgEntryNote;"));
}

void resumeTotals(Database &db)
{
    db.executeScript(QStringLiteral("ALTER TABLE tblEntries ENABLE TRIGGER trgEntryTotals; "
                                    "ALTER TABLE tblEntries ENABLE TRIGGER trgEntryMonthTotals; "
                                    "ALTER TABLE tblEntries ENABLE TRIGGER trgEntryNote;"));
}

} // namespace PostgresSchema
