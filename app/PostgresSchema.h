#pragma once

class Database;

// The tables of a cash book on a PostgreSQL server: the same tables, columns and running totals
// as a book file, in the server's own SQL.
namespace PostgresSchema {

// The first format a book on a server was written in.
constexpr int FirstVersion = 3;

void create(Database &db);
// Brings a book of an older format up to the current one, inside the caller's transaction
// (the server changes tables transactionally: all steps or none).
void upgrade(Database &db, int version);
// Removes every table, trigger and sequence of the book (a book that could not be made whole).
void remove(Database &db);
// The totals triggers are switched off for a bulk load and on again once the totals are
// computed (Schema::rebuildTotals). Bulk loads fill new books, which no other copy has open:
// they send no notes.
void suspendTotals(Database &db);
void resumeTotals(Database &db);

} // namespace PostgresSchema
