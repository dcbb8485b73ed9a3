#pragma once

#include <QString>
#include <map>
#include <tuple>
#include <utility>

class Database;

// The tables of a cash book file and their version.
namespace Schema {

// The version this program writes (PRAGMA user_version). 2: the running totals refuse to
// leave the 64-bit range. 3: deleted entries are kept, accounts can be retired and given a
// ribbon picture. 4: running totals per user, account and month; entries indexed by date.
constexpr int CurrentVersion = 4;

// Creates every table, index and trigger of a new, empty database.
void create(Database &db);
// Checks that an opened file holds a cash book this program can use, and brings an older one
// up to the current version: the steps from its version on run once, inside one transaction,
// so a file that fails to upgrade stays exactly as it was. Throws DatabaseError otherwise.
void checkAndUpgrade(Database &db);

// The running totals are kept up to date by triggers as entries are written. These two let a
// bulk load skip the triggers and recompute the totals once at the end (inside one
// transaction, so the totals are never seen out of step).
void dropTotalsTriggers(Database &db);
void rebuildTotals(Database &db);
// Computes the month totals anew from the entries (the upgrade that adds them).
void rebuildMonthTotals(Database &db);

// A batch of entries written while the totals triggers of a book file were dropped (an import):
// its sums per user and account, per user, account and month ("2026-12"; "" without a date),
// and over all. addToTotals adds them to the running totals once and puts the triggers back,
// inside the caller's transaction; the range guards refuse a total past the 64-bit range as
// they do for a single entry.
struct BatchSums
{
    struct Sums
    {
        qint64 debit = 0, credit = 0;
    };
    std::map<std::pair<qint64, qint64>, Sums> accounts;
    std::map<std::tuple<qint64, qint64, QString>, Sums> months;
    void add(qint64 userId, qint64 accountId, const QString &month, qint64 debit, qint64 credit);
};
void addToTotals(Database &db, const BatchSums &sums);

// Removes the tables of a book on a server that could not be made whole (a file is removed).
void remove(Database &db);

} // namespace Schema
