#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// A whole cash book copied into a new one, between a book file and a book on a server either
// way: ids, users with their password hashes, categories, accounts, entries and deleted
// entries are kept as they are, and the running totals are computed anew from the entries.
namespace BookCopy {

struct Counts
{
    qint64 users = 0, categories = 0, accounts = 0, entries = 0, deletedEntries = 0;
};

// progress(done, total) counts the entries copied and then the entries compared.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Copies the book at source (opened with sourceKey, read as one state while others may write
// to it) into a new book at destination (a file that does not exist yet, made with
// destinationKey, or an empty database on a server), then compares the two row by row. A copy
// that fails or differs is removed again and DatabaseError says why; nothing of the source
// changes in any case.
Counts copy(const QString &source, const QByteArray &sourceKey, const QString &destination,
            const QByteArray &destinationKey, const Progress &progress = {});

// The differences between two books' rows, table by table, and any running total that does
// not match the entries of its book. Empty when the books hold the same.
QStringList differences(Database &a, Database &b, const Progress &progress = {});

} // namespace BookCopy
