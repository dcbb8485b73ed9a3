#pragma once

#include "app/EntryChanges.h"
#include "app/ImportFile.h"
#include "app/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class Database;

// Entries imported from a bank's statement: which account each row goes to, which rows the book
// already holds, and the one change that writes the ticked rows.
namespace Import {

// A row whose particulars contain the text (whatever the letter case) goes to the account.
struct Rule
{
    QString text;
    int accountId = 0;
    bool operator==(const Rule &) const = default;
};

// The user's rules, in order, as kept in the settings store.
QList<Rule> loadRules(int userId);
void saveRules(int userId, const QList<Rule> &rules);
// The account of the first rule that matches the particulars, else the default.
int accountFor(const QString &particulars, const QList<Rule> &rules, int defaultAccount);

struct Account
{
    int id = 0;
    bool income = false;
    QString name;
};
// The user's accounts in use (not retired), income first, each by id.
std::vector<Account> accountsOf(Database &db, int userId);

// A row that can be imported.
struct Row
{
    qint64 line = 0;
    QDate date;
    QString particulars;
    Money amount; // greater than zero
    int accountId = 0;
    bool income = false;
    // The book, or an earlier row of the file, holds the same entry (or the same bank id).
    bool duplicate = false;
    bool ticked = true;
};

// A row that cannot be imported, and why.
struct Refused
{
    qint64 line = 0;
    QString reason;
};

struct Plan
{
    std::vector<Row> rows;
    std::vector<Refused> refused;
    qint64 duplicates() const;
    qint64 ticked() const;
};

// Gives every line its account (by the rules, else the default account; 0 is none) and checks
// it: a readable date, particulars, an amount other than 0 and within what an entry may hold,
// one of the user's accounts in use whose kind fits the sign (money in to income, money out to
// expense). Rows the book or an earlier row already holds are unticked.
Plan prepare(Database &db, int userId, const std::vector<ImportFile::StatementLine> &lines,
             int defaultAccount, const QList<Rule> &rules);

// The import was cancelled: nothing is written.
class Cancelled : public std::runtime_error
{
public:
    Cancelled();
};

// Told how many entries are written (or taken back) of how many; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The ticked rows as new entries of the user, written at once; undo removes exactly those
// entries (refused when any of them has changed since).
class ImportChange : public EntryChanges::EntriesChange
{
public:
    ImportChange(QString name, std::vector<Move> moves);
    void apply(Database &db) override;
    void revert(Database &db) override;
    // Called while writing; cleared by the caller after the first run (undo and redo run
    // without it).
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    qint64 count() const { return qint64(m_moves.size()); }

private:
    std::vector<qint64> ids() const;
    void checkAll(Database &db, bool forward) const;
    void report(qint64 done) const;
    Progress m_progress;
};

// The change that imports the plan's ticked rows for the user; nullptr when none is ticked.
std::unique_ptr<ImportChange> change(int userId, const Plan &plan);

} // namespace Import
