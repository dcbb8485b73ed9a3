#pragma once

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

// Removes the tables of a book on a server that could not be made whole (a file is removed).
void remove(Database &db);

} // namespace Schema
