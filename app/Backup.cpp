/*
 * Makes, checks, lists, thins out and restores backup copies of a cash book. make picks a
 * timestamped name in the book's folder and calls copyChecked. copyChecked writes a hidden
 * .partial file, runs verify on it, syncs it to disk and only then renames it to the final name.
 * verify adds the SQLite integrity check to checkContents, which compares the stored running
 * totals with the sums of the entries. list parses backup names, expired decides from them which
 * copies prune deletes, and restore backs up or sets aside the current book before copyChecked
 * replaces it.
 */
#include "app/Backup.h"

#include "app/BookCopy.h"
#include "app/Database.h"
#include "app/Schema.h"
#include "app/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Backup {
namespace {

// The settings key for a chosen backup root; an empty value means defaultRootFolder.
const QString FolderKey = QStringLiteral("BackupFolder");
// The same format names new backups, is parsed back by list, and marks a set-aside damaged book,
// so all three must agree.
const QString NameFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// 2026-12-13_104501.mdb, or 2026-12-13_104501-2.mdb for a second copy in the same second.
const QRegularExpression BackupName(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(-\\d+)?\\.mdb$"));

// Writes the file's data to the disk; false when the system refuses.
bool syncPath(const QString &path, bool folder)
{
    // A folder is opened read-only with O_DIRECTORY because a directory cannot be opened for
    // writing. fsync on the folder records a rename made in it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString systemError()
{
    // Reads errno, so it is called right after the failing call and before removeFileAndJournals
    // can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

void removeFileAndJournals(const QString &path)
{
    // Removes the main file along with every companion file SQLite may have left beside it.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// The month totals (format 4 on) against the entries' sums per user, account and month: every
// row that differs from them, or a month with entries and no row.
bool monthTotalsMatch(Database &db, int schemaVersion)
{
    // Books below format 4 have no month totals to compare, so they pass.
    if (schemaVersion < 4)
        return true;
    // The first seven characters of Dated form the month key; an entry without a date falls in the
    // empty month.
    const QString month = QStringLiteral("coalesce(substr(Dated, 1, 7), '')");
    // The first count finds entry groups whose month row is missing (Debit NULL from the left
    // join) or differs. The second finds non-zero month rows with no entries left. Both must be
    // zero; zero rows without entries are allowed.
    return db.number(
               QStringLiteral(
                   "SELECT count(*) FROM (SELECT coalesce(userID, 0) AS u, coalesce(accID, 0) AS a, %1 AS m, "
                   "coalesce(sum(Debit), 0) AS d, coalesce(sum(Credit), 0) AS c FROM tblEntries "
                   "GROUP BY coalesce(userID, 0), coalesce(accID, 0), %1) l "
                   "LEFT JOIN tblMonthTotals t ON t.userID = l.u AND t.accID = l.a AND t.Month = l.m "
                   "WHERE t.Debit IS NULL OR t.Debit <> l.d OR t.Credit <> l.c")
                   .arg(month)) == 0 &&
           db.number(QStringLiteral(
                         "SELECT count(*) FROM tblMonthTotals t WHERE (t.Debit <> 0 OR t.Credit <> 0) "
                         "AND NOT EXISTS (SELECT 1 FROM tblEntries e WHERE coalesce(e.userID, 0) = t.userID "
                         "AND coalesce(e.accID, 0) = t.accID AND %1 = t.Month)")
                         .arg(month)) == 0;
}

void checkContents(Database &db, Report &report)
{
    // A newer format stops the check at once, since its tables cannot be trusted to have the
    // layout read below.
    report.schemaVersion = db.schemaVersion();
    if (report.schemaVersion > Schema::CurrentVersion) {
        report.faults << QStringLiteral("It was written by a newer version of Quillory Tillwise (format %1; "
                                        "this program reads up to format %2).")
                             .arg(report.schemaVersion)
                             .arg(Schema::CurrentVersion);
        return;
    }
    for (const char *table :
         {"tblUsers", "tblCategory", "tblAccounts", "tblEntries", "tblTotals", "tblAccountTotals"}) {
        // A version below 1 is reported like a missing table, naming the first table in the list.
        if (report.schemaVersion < 1 || !db.hasTable(QString::fromLatin1(table))) {
            report.faults << QStringLiteral(
                                 "It is not a Quillory Tillwise cash book (the table %1 is missing).")
                                 .arg(QString::fromLatin1(table));
            return;
        }
    }
    // Set only after all six tables are found; the counts and sums below depend on it.
    report.versionKnown = true;
    report.entries = db.number(QStringLiteral("SELECT count(*) FROM tblEntries"));
    report.users = db.number(QStringLiteral("SELECT count(*) FROM tblUsers"));
    report.accounts = db.number(QStringLiteral("SELECT count(*) FROM tblAccounts"));
    if (db.hasTable(QStringLiteral("tblDeletedEntries")))
        report.deletedEntries = db.number(QStringLiteral("SELECT count(*) FROM tblDeletedEntries"));

    // One pass over the entries for the book's sums and each account's.
    Statement sums = db.prepare(QStringLiteral(
        "SELECT coalesce(userID, 0), coalesce(accID, 0), coalesce(sum(Debit), 0), coalesce(sum(Credit), 0) "
        "FROM tblEntries GROUP BY 1, 2"));
    // Keyed by user and account, holding the Debit and Credit sums, so each row of
    // tblAccountTotals is looked up in one step.
    QHash<QPair<qint64, qint64>, QPair<qint64, qint64>> ledger;
    while (sums.step()) {
        ledger.insert({sums.int64(0), sums.int64(1)}, {sums.int64(2), sums.int64(3)});
        // Debit sums add up to expense and Credit sums to income.
        report.totalExpense += sums.int64(2);
        report.totalIncome += sums.int64(3);
    }
    bool match = true;
    Statement totals = db.prepare(QStringLiteral("SELECT TotalDebit, TotalCredit FROM tblTotals"));
    // A missing row in tblTotals counts as a mismatch.
    match = totals.step() && totals.int64(0) == report.totalExpense && totals.int64(1) == report.totalIncome;
    Statement accounts =
        db.prepare(QStringLiteral("SELECT userID, accID, Debit, Credit FROM tblAccountTotals"));
    qint64 accountRows = 0;
    // Stops at the first mismatch, since one is enough to fail the book.
    while (match && accounts.step()) {
        const auto it = ledger.constFind({accounts.int64(0), accounts.int64(1)});
        const QPair<qint64, qint64> kept{accounts.int64(2), accounts.int64(3)};
        if (it == ledger.constEnd()) {
            // An account whose entries are all gone keeps a row of zeros.
            match = kept == QPair<qint64, qint64>{0, 0};
        } else {
            match = *it == kept;
            ++accountRows;
        }
    }
    // accountRows must equal the ledger size, so every user and account with entries needs a
    // totals row: three pairs in the entries but two matching rows fail.
    report.totalsMatch = match && accountRows == ledger.size() && monthTotalsMatch(db, report.schemaVersion);
    if (!report.totalsMatch)
        report.faults << QStringLiteral("Its running totals differ from the sums of its entries.");
}

// The name of the file that is written before it is checked: hidden, beside the final name.
QString temporaryName(const QString &destination)
{
    // The file stays in the destination's folder, so the final rename does not cross file systems.
    const QFileInfo file(destination);
    return file.dir().filePath(QStringLiteral(".") + file.fileName() + QStringLiteral(".partial"));
}

} // namespace

Report verify(const QString &path, const QByteArray &key)
{
    Report report;
    report.path = path;
    // A server book has no file to check, so being able to open it counts as readable and intact.
    if (Database::isServerLocation(path)) {
        // The server looks after its own pages; what is checked here is the book in them.
        try {
            auto db = Database::open(path, key, Database::Access::ReadOnly);
            report.readable = true;
            report.intact = true;
            // The snapshot makes the counts and sums in checkContents come from one state of the
            // book.
            Database::ReadSnapshot snapshot(*db);
            checkContents(*db, report);
        } catch (const DatabaseError &e) {
            report.faults << e.message();
        }
        return report;
    }
    const QFileInfo file(path);
    if (!file.isFile()) {
        report.faults << QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return report;
    }
    if (file.size() == 0) {
        report.faults << QStringLiteral("The file \"%1\" is empty.").arg(path);
        return report;
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::openPlain(path, key,
                                 file.isWritable() ? Database::Plain::ReadWrite : Database::Plain::ReadOnly);
    } catch (const DatabaseError &e) {
        report.faults << e.message();
        return report;
    }
    report.readable = true;
    // Room for the whole book in the page cache (up to 64 MiB): the check then decrypts each
    // page once instead of again for every index that refers to it.
    try {
        db->executeScript(QStringLiteral("PRAGMA cache_size = -65536"));
    } catch (const DatabaseError &) {
    }
    // One read transaction: the sums and the running totals are read from one state of the
    // book, even while the program writes to it.
    try {
        db->executeScript(QStringLiteral("BEGIN"));
    } catch (const DatabaseError &) {
    }
    try {
        // A non-empty length fault is put ahead of the integrity lines, so integrityText reports
        // it first.
        const QString cut = db->lengthFault();
        Statement check = db->prepare(QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        // integrity_check returns the single row "ok" for a sound file; every other row is a
        // problem.
        while (check.step()) {
            const QString line = check.text(0);
            if (line != QLatin1String("ok"))
                problems << line;
        }
        if (!cut.isEmpty())
            problems.prepend(cut);
        report.intact = problems.isEmpty();
        if (!report.intact)
            report.integrityText = problems.first();
    } catch (const DatabaseError &e) {
        report.intact = false;
        report.integrityText = e.message();
    }
    if (!report.intact)
        report.faults << QStringLiteral("It is damaged: %1").arg(report.integrityText);
    // The contents are read even from a damaged file, so the counts may still be filled in.
    try {
        checkContents(*db, report);
    } catch (const DatabaseError &e) {
        report.faults << QStringLiteral("Its contents could not be read: %1").arg(e.message());
    }
    try {
        db->executeScript(QStringLiteral("COMMIT"));
    } catch (const DatabaseError &) {
    }
    return report;
}

// A newer format returns before valid is set, and any database error marks the summary as not
// valid.
Summary summarize(const QString &path, const QByteArray &key)
{
    Summary summary;
    try {
        auto db = Database::openPlain(path, key, Database::Plain::ReadOnly);
        if (db->schemaVersion() > Schema::CurrentVersion)
            return summary;
        summary.entries = db->number(QStringLiteral("SELECT count(*) FROM tblEntries"));
        Statement totals = db->prepare(QStringLiteral("SELECT TotalCredit, TotalDebit FROM tblTotals"));
        if (totals.step()) {
            // The query asks for TotalCredit first, so income is read from column 0 and expense
            // from column 1.
            summary.totalIncome = totals.int64(0);
            summary.totalExpense = totals.int64(1);
        }
        summary.valid = true;
    } catch (const DatabaseError &) {
        summary.valid = false;
    }
    return summary;
}

QString defaultRootFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("tillwise/backups"));
}

QString rootFolder()
{
    const QString chosen = Settings::GetGeneralSetting(FolderKey);
    return chosen.isEmpty() ? defaultRootFolder() : chosen;
}

void setRootFolder(const QString &folder)
{
    // An empty folder clears the choice, which brings back the default; any other folder is stored
    // cleaned.
    Settings::SaveGeneralSetting(FolderKey, folder.isEmpty() ? QString() : QDir::cleanPath(folder));
}

QString folderFor(const QString &bookPath)
{
    if (Database::isServerLocation(bookPath)) {
        // A book on a server is named by its address; the folder name keeps only the safe part.
        QString name = bookPath;
        // Runs of other characters become one underscore, and only 40 characters are kept. The
        // hash of the full address keeps apart two addresses with the same cleaned start.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        const QByteArray hash =
            QCryptographicHash::hash(bookPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
        return QDir(rootFolder())
            .filePath(QStringLiteral("server-") + name.left(40) + u'-' + QString::fromLatin1(hash));
    }
    const QFileInfo book(bookPath);
    // Hashing the absolute path gives two books called cash.mdb in different folders two different
    // backup folders, with the same base name and different eight-character hashes.
    const QByteArray hash =
        QCryptographicHash::hash(book.absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(8);
    return QDir(rootFolder()).filePath(book.completeBaseName() + u'-' + QString::fromLatin1(hash));
}

QList<Entry> list(const QString &folder)
{
    QList<Entry> backups;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files);
    for (const QFileInfo &file : files) {
        // Files whose names do not follow the backup pattern are left out, even when they end in
        // .mdb.
        const auto match = BackupName.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(match.captured(1), NameFormat);
        // A name without a suffix counts as sequence 1, and "-2" gives 2 after mid(1) drops the
        // dash.
        const int sequence = match.hasCaptured(2) ? match.captured(2).mid(1).toInt() : 1;
        // A name that fits the pattern but is no real timestamp, such as month 13, is skipped.
        if (made.isValid())
            backups.append({file.absoluteFilePath(), made, sequence, file.size()});
    }
    // Newest first; within the same second, the higher sequence comes first.
    std::sort(backups.begin(), backups.end(), [](const Entry &a, const Entry &b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return backups;
}

void copyChecked(const QString &source, const QByteArray &key, const QString &destination,
                 const Progress &progress)
{
    const QString partial = temporaryName(destination);
    removeFileAndJournals(partial); // left by a copy that was cut off
    // A book on a server is copied row by row into a file with the program's own key.
    const bool fromServer = Database::isServerLocation(source);
    // The copy of a server book is keyed with builtInKey, and verify checks it with that same key.
    const QByteArray copyKey = fromServer ? Database::builtInKey() : key;
    try {
        if (fromServer) {
            BookCopy::copy(source, key, partial, copyKey, [&progress](qint64 done, qint64 total) {
                // Progress is turned into thousandths: 250 of 1000 rows reports 250; max with 1
                // keeps a total of 0 from dividing by zero.
                if (progress)
                    progress(int(done * 1000 / std::max<qint64>(total, 1)), 1000);
            });
            Database::openPlain(partial, copyKey, Database::Plain::ReadWrite)
                ->executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
        } else {
            const QFileInfo sourceFile(source);
            auto from = Database::openPlain(source, key,
                                            sourceFile.isWritable() ? Database::Plain::ReadWrite
                                                                    : Database::Plain::ReadOnly);
            auto to = Database::openPlain(partial, key, Database::Plain::CreateEmpty);
            from->copyTo(*to, progress);
            // The copy stands alone: one file, no write-ahead log beside it.
            to->executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
    } catch (const DatabaseError &e) {
        removeFileAndJournals(partial);
        throw DatabaseError(
            QStringLiteral("The copy \"%1\" could not be written: %2").arg(destination, e.message()));
    }
    // The check runs on the hidden file, so a copy that fails never takes the final name.
    const Report check = verify(partial, copyKey);
    if (!check.good()) {
        removeFileAndJournals(partial);
        throw DatabaseError(QStringLiteral("The copy \"%1\" failed its check: %2")
                                .arg(destination, check.faults.join(QLatin1Char(' '))));
    }
    // The data reaches the disk before the rename, so the final name never points at a file whose
    // contents are still only in memory.
    if (!syncPath(partial, false)) {
        const QString why = systemError();
        removeFileAndJournals(partial);
        throw DatabaseError(
            QStringLiteral("The copy \"%1\" could not be written to the disk: %2.").arg(destination, why));
    }
    // On POSIX, rename replaces an existing destination in one step, which restore relies on when
    // the destination is the book itself.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        const QString why = systemError();
        removeFileAndJournals(partial);
        throw DatabaseError(
            QStringLiteral("The copy \"%1\" could not be put in place: %2.").arg(destination, why));
    }
    // Syncs the folder so that the rename itself is recorded on disk.
    syncPath(QFileInfo(destination).absolutePath(), true);
}

QString make(const QString &bookPath, const QByteArray &key, const QString &folder, const QDateTime &now,
             const Progress &progress)
{
    // Server books have no file to test, so only file books are refused here.
    if (!Database::isServerLocation(bookPath) && !QFileInfo(bookPath).isFile())
        throw DatabaseError(
            QStringLiteral("The book \"%1\" no longer exists, so no backup of it was made.").arg(bookPath));
    // Also refuses a path that exists but is not a folder.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw DatabaseError(QStringLiteral("The backup folder \"%1\" could not be made.").arg(folder));
    // Copies cut off by a crash or a kill are never whole: they go.
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral(".*.partial*")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder).filePath(name));
    // A second backup in the same second gets -2, a third -3, and so on; list reads these back as
    // the sequence.
    const QString stem = now.toString(NameFormat);
    QString destination = QDir(folder).filePath(stem + QStringLiteral(".mdb"));
    for (int n = 2; QFileInfo::exists(destination); ++n)
        destination = QDir(folder).filePath(QStringLiteral("%1-%2.mdb").arg(stem).arg(n));
    copyChecked(bookPath, key, destination, progress);
    return destination;
}

QStringList expired(const QList<Entry> &backups, const QDate &today)
{
    // Sorted newest first, so the first backup met for any day or week is that day's or week's
    // newest.
    QList<Entry> sorted = backups;
    std::sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    QSet<QString> keep;
    // The newest backup is always kept, however old it is.
    if (!sorted.isEmpty())
        keep.insert(sorted.first().path);
    QSet<QDate> days;
    QSet<QDate> weeks;
    // dayOfWeek is 1 for Monday, so this steps back to the Monday of the week: a Sunday, day 7,
    // goes back six days.
    const QDate thisWeek = today.addDays(1 - today.dayOfWeek());
    for (const Entry &backup : std::as_const(sorted)) {
        const QDate day = backup.made.date();
        const QDate week = day.addDays(1 - day.dayOfWeek());
        if (day == today)
            keep.insert(backup.path);
        // Keeps the newest backup of each of the seven most recent days that have backups, which
        // need not be the last seven calendar days.
        if (!days.contains(day) && days.size() < 7) {
            days.insert(day);
            keep.insert(backup.path);
        }
        // Weeks up to 55 days before this Monday pass, which keeps this week and the seven before
        // it: 49 days back passes, 56 does not.
        if (!weeks.contains(week) && week.daysTo(thisWeek) < 8 * 7) {
            weeks.insert(week);
            keep.insert(backup.path);
        }
    }
    QStringList gone;
    for (const Entry &backup : std::as_const(sorted)) {
        if (!keep.contains(backup.path))
            gone << backup.path;
    }
    return gone;
}

QStringList prune(const QString &folder, const QDate &today)
{
    QStringList gone;
    // Only files actually removed are reported; one that could not be deleted is left out and
    // stays on disk.
    for (const QString &path : expired(list(folder), today)) {
        if (QFile::remove(path))
            gone << path;
    }
    return gone;
}

void restore(const QString &backupPath, const QString &bookPath, const QByteArray &key,
             const QString &currentBackupFolder, const QDateTime &now)
{
    // Refused before anything is read or written.
    if (Database::isServerLocation(bookPath))
        throw DatabaseError(
            QStringLiteral("A book on a server is not replaced by a backup while others may be "
                           "using it: copy the backup into an empty database with "
                           "tillwise-admin copy, and open that."));
    // Refused before the book is touched: a backup that is damaged, foreign or of a newer format.
    const QFileInfo backupFile(backupPath);
    if (!backupFile.isFile() || backupFile.size() == 0)
        throw DatabaseError(
            QStringLiteral("The backup \"%1\" does not exist or is empty; nothing was restored.")
                .arg(backupPath));
    // The backup is opened only to check that it can be read and is not of a newer format; it is
    // released when the try ends.
    try {
        auto backup = Database::openPlain(backupPath, key, Database::Plain::ReadOnly);
        if (backup->schemaVersion() > Schema::CurrentVersion)
            throw DatabaseError(QStringLiteral("It was written by a newer version of Quillory Tillwise."));
    } catch (const DatabaseError &e) {
        throw DatabaseError(
            QStringLiteral("The backup \"%1\" cannot be restored: %2").arg(backupPath, e.message()));
    }

    if (QFileInfo::exists(bookPath)) {
        bool copied = false;
        try {
            // The book is copied into currentBackupFolder first, so a restore can itself be
            // undone.
            make(bookPath, key, currentBackupFolder, now);
            copied = true;
        } catch (const DatabaseError &) {
            // A book that is whole must be kept as a backup before it is replaced; one that is
            // too damaged to copy is kept as it is, beside itself.
            if (verify(bookPath, key).good())
                throw;
        }
        if (copied) {
            // The book's write-ahead log goes back into the file, so that no log is left to
            // be applied to the copy that replaces it. Refused while another copy of the
            // program has the book open.
            try {
                auto db = Database::openPlain(bookPath, key, Database::Plain::ReadWrite);
                Statement mode = db->prepare(QStringLiteral("PRAGMA journal_mode = DELETE"));
                if (!mode.step() || mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                    throw DatabaseError(QStringLiteral("the book is in use"));
            } catch (const DatabaseError &) {
                throw DatabaseError(
                    QStringLiteral("The book \"%1\" is open in another copy of Quillory Tillwise. "
                                   "Close it there and restore again.")
                        .arg(bookPath));
            }
        } else {
            // The damaged book and its log are copied side by side under one timestamped name, so
            // they can still be read together.
            const QString kept = bookPath + QStringLiteral(".damaged-") + now.toString(NameFormat);
            for (const char *suffix : {"", "-wal"}) {
                const QString from = bookPath + QLatin1String(suffix);
                if (QFileInfo::exists(from) && !QFile::copy(from, kept + QLatin1String(suffix)))
                    throw DatabaseError(
                        QStringLiteral("The damaged book could not be kept as \"%1\"; nothing was restored.")
                            .arg(kept));
            }
            syncPath(kept, false);
            // The old log and shared-memory file go, so that neither is applied to the restored
            // copy.
            QFile::remove(bookPath + QStringLiteral("-wal"));
            QFile::remove(bookPath + QStringLiteral("-shm"));
        }
    }
    // Writes the backup to a hidden file beside the book, checks it, and renames it over the book.
    copyChecked(backupPath, key, bookPath);
}

} // namespace Backup
