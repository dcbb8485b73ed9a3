#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Copies of a cash book that can be trusted: every copy is made with the engine's online
// backup on a connection of its own, written under a temporary name, checked, written to the
// disk and only then given its real name, so a copy under a real name is always whole. A copy
// is encrypted with the key of the book it was made from.
namespace Backup {

// What a check of a cash book file found.
struct Report
{
    QString path;
    bool readable = false;     // the key opens the file and its first page decrypts
    bool intact = false;       // the engine's integrity check found nothing wrong
    QString integrityText;     // the first fault it found, when there is one
    int schemaVersion = 0;     // the file's format
    bool versionKnown = false; // a format this program can open (not newer, not foreign)
    qint64 entries = 0;
    qint64 deletedEntries = 0;
    qint64 users = 0;
    qint64 accounts = 0;
    qint64 totalIncome = 0;   // the sum of every entry's Credit, in ten-thousandths
    qint64 totalExpense = 0;  // the sum of every entry's Debit
    bool totalsMatch = false; // the running totals equal the ledger's sums
    QStringList faults;       // one sentence each, empty when the file is good

    bool good() const { return faults.isEmpty(); }
};

// Checks the file: it opens with the key, the integrity check passes, the format is one this
// program reads, and the running totals of the book and of every account equal the sums of the
// entries. Never throws: what cannot be read is a fault in the report.
Report verify(const QString &path, const QByteArray &key);

// What a list of backups shows of each: read from the running totals, without a full check.
// Empty (valid false) when the file cannot be read.
struct Summary
{
    bool valid = false;
    qint64 entries = 0;
    qint64 totalIncome = 0;
    qint64 totalExpense = 0;
};
Summary summarize(const QString &path, const QByteArray &key);

// Progress of a long piece of work: done out of total steps.
using Progress = std::function<void(int done, int total)>;

// The folder that holds the backups of the book: a sub-folder per book (its name and a short
// hash of its path) in the backup folder of this machine user.
QString folderFor(const QString &bookPath);
// The backup folder of this machine user: the one chosen in the settings store, else
// $XDG_DATA_HOME/tillwise/backups.
QString rootFolder();
QString defaultRootFolder();
// Chooses another backup folder (empty: back to the default); kept in the settings store.
void setRootFolder(const QString &folder);

// One backup file of a book.
struct Entry
{
    QString path;
    QDateTime made;
    int sequence = 1; // the second backup made in the same second is 2, and so on
    qint64 size = 0;
};
// The backups in the folder, newest first (files named as this program names them).
QList<Entry> list(const QString &folder);

// Makes a checked copy of the book at bookPath into the folder (made when missing) and returns
// its path. The copy is named by the date and time it was made. Throws DatabaseError when the
// copy cannot be made or fails its check; no file is left under a real name then, and the
// temporary one is removed.
QString make(const QString &bookPath, const QByteArray &key, const QString &folder,
             const QDateTime &now = QDateTime::currentDateTime(), const Progress &progress = {});

// Copies the file at source into destination (a file that must not exist yet): checked
// and written to the disk under a temporary name, then renamed into place.
void copyChecked(const QString &source, const QByteArray &key, const QString &destination,
                 const Progress &progress = {});

// The backups to delete so that the folder keeps: every backup made today, the newest
// of each of the last 7 days with a backup, the newest of each of the last 8 weeks, and always
// the newest backup.
QStringList expired(const QList<Entry> &backups, const QDate &today);
// Deletes the expired backups of the folder; returns the ones deleted.
QStringList prune(const QString &folder, const QDate &today = QDate::currentDate());

// Replaces the book with the backup. The backup is checked first and a book of a newer format
// is refused; the book as it is now is backed up into currentBackupFolder (a book too damaged
// to copy is kept beside itself instead, renamed with ".damaged-" and the time); then a
// checked copy of the backup replaces the book in one rename. No connection to the book may be
// open. Throws DatabaseError and leaves the book as it was when any step fails.
void restore(const QString &backupPath, const QString &bookPath, const QByteArray &key,
             const QString &currentBackupFolder, const QDateTime &now = QDateTime::currentDateTime());

} // namespace Backup
