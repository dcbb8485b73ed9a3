#pragma once

#include "app/EntryChanges.h"

#include <QString>
#include <QStringList>

class Database;

// Several copies of the program posting to one shared book at the same moment: what each
// copy posts, the posting itself, and the check of the book afterwards.
namespace ServerLoad {

// Entry `index` of writer `writer`: its own particulars ("LOAD writer index"), an amount that
// varies, and one of a few income and expense accounts that every writer posts to.
struct Posting
{
    bool income = false;
    EntryChanges::EntryFields fields;
};
Posting posting(int writer, int index);

// Posts entries 0 to count - 1 of the writer as user 1 on the program's connection
// (Module1::DbConnection) the way the entry form does, through the history, and lets the event
// loop deliver other copies' changes after each. Throws with the entry and the reason when
// one fails.
void post(int writer, int count);

// What is wrong with the book after `writers` writers posted `count` entries each: an entry
// missing, changed, kept twice or not posted by them, an id handed out twice, and running
// totals (the book's and each account's) other than the sums of the ledger. Empty when the
// book holds exactly what was posted.
QStringList faults(Database &db, int writers, int count);

// Empty when the writers really posted at the same moment: the ids of every writer's entries
// (handed out in the order they were asked for) span a common stretch. Otherwise says which
// writers posted one after the other.
QString sideBySide(Database &db, int writers);

} // namespace ServerLoad
