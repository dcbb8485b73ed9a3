// Backups, restore and the check of a book file, on real files.

#include "app/Administration.h"
#include "app/Backup.h"
#include "app/Database.h"
#include "app/Schema.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

// Each plain open, backup, restore and check below uses this key. The check at 296 passes with it
// on a copy that make wrote with db->key(), so the key of a test book and this one agree.
const QByteArray Key = Database::builtInKey();

// Opens the file as it is, read-only and with the key, without the program's normal open, and
// counts the entries. Returns -1 only when the count query yields no row.
qint64 entryCount(const QString &path)
{
    auto db = Database::openPlain(path, Key, Database::Plain::ReadOnly);
    Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM tblEntries"));
    return count.step() ? count.int64(0) : -1;
}

// Reads through the program's normal open and returns the Particulars in EntryID order, so a test
// can compare which posted entries a book holds and in what order.
QStringList particulars(const QString &path)
{
    auto db = Database::open(path);
    Statement rows = db->prepare(QStringLiteral("SELECT Particulars FROM tblEntries ORDER BY EntryID"));
    QStringList texts;
    while (rows.step())
        texts << rows.text(0);
    return texts;
}

// Posts one credit of amount to account 101 of user 1, with a debit of 0. Text and amount are
// bound parameters, so any text goes in as data.
void post(Database &db, const QString &text, qint64 amount)
{
    db.execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                              "VALUES ('2026-12-01', 1, 101, ?, 0, ?)"),
               {text, amount});
}

// A book of the demo chart with generated entries.
QString demoBook(TestEnvironment &env, qint64 entries, const QString &name = QStringLiteral("Main.mdb"))
{
    // createDatabase starts the demo book with no entries. After addGeneratedEntries(n) the book
    // holds exactly n: demoBook(env, 300) plus one post gives the 301 checked at 298.
    const QString path = env.createDatabase(true, name);
    auto db = Database::open(path);
    Administration::addGeneratedEntries(*db, entries);
    return path;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened. Two equal digests
// show the book was left byte for byte as it was.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Overwrites bytes in place from offset at, keeping the file's length. A failed QVERIFY here
// leaves only this helper and marks the test failed.
void writeBytes(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden files are listed too, so a dot-named temporary left behind by make would make the
// comparisons with an empty or one-name list fail.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without it. Each row
// runs that test once with its own TestEnvironment.
class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void backupIsACheckedCopyOfOneState();
    void verifyFindsEveryKindOfFault_data();
    void verifyFindsEveryKindOfFault();
    void backupRefusesWhatItCannotDoAndLeavesNoFile_data();
    void backupRefusesWhatItCannotDoAndLeavesNoFile();
    void retentionKeepsDailyAndWeeklyBackups_data();
    void retentionKeepsDailyAndWeeklyBackups();
    void pruneDeletesOnlyExpiredBackups();
    void backupFolderPerBookInTheDataLocation();
    void restoreReplacesTheBookAndKeepsItFirst();
    void restoreRefusesABadBackupAndChangesNothing_data();
    void restoreRefusesABadBackupAndChangesNothing();
    void restoreRefusedWhileTheBookIsOpenElsewhere();
    void restoreOverADamagedBookKeepsTheDamagedFile();
    void openRefusesACutOffBook();
};

// Checks that make copies only committed state and names the copy from the time given. Checks that
// verify describes the copy, and that a second copy in the same second gets its own name.
void BackupTest::backupIsACheckedCopyOfOneState()
{
    TestEnvironment env;
    const QString book = demoBook(env, 300);
    auto db = Database::open(book);
    post(*db, QStringLiteral("confirmed"), 5000);
    // A write still under way on the program's connection is not in the copy.
    Database::Transaction pending(*db);
    // This second post is inside the open transaction pending, so the book on disk has 300
    // generated entries plus "confirmed" while make runs.
    post(*db, QStringLiteral("not yet confirmed"), 7000);

    const QString folder = env.path(QStringLiteral("backups"));
    QList<int> steps;
    // The made time 2026-12-13 10:45:01 becomes the file name 2026-12-13_104501.mdb. The callback
    // checks done never passes total on each step and records the steps.
    const QString made = Backup::make(book, db->key(), folder, QDateTime({2026, 12, 13}, {10, 45, 1}),
                                      [&steps](int done, int total) {
                                          QVERIFY(done <= total);
                                          steps << done;
                                      });
    QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("2026-12-13_104501.mdb"));
    QVERIFY(!steps.isEmpty());
    // Only the finished copy is in the folder: no temporary file, no log beside it.
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("2026-12-13_104501.mdb")});

    const Backup::Report report = Backup::verify(made, Key);
    QVERIFY2(report.good(), qPrintable(report.faults.join(u' ')));
    // 301 = 300 generated + "confirmed"; "not yet confirmed" is absent from the copy.
    QCOMPARE(report.entries, qint64(301));
    QCOMPARE(report.schemaVersion, Schema::CurrentVersion);
    QVERIFY(report.totalsMatch);
    QCOMPARE(report.users, qint64(1));
    QVERIFY(report.accounts > 5);
    QVERIFY(report.totalIncome > 0 && report.totalExpense > 0);
    // Once committed, the book itself holds 302, while the first copy keeps 301.
    pending.commit();
    QCOMPARE(Backup::verify(book, Key).entries, qint64(302));

    // A second copy in the same second gets a name of its own; both are listed, newest first.
    const QString second = Backup::make(book, Key, folder, QDateTime({2026, 12, 13}, {10, 45, 1}));
    // Same timestamp as the first copy, so the name takes the suffix -2 instead of overwriting
    // 2026-12-13_104501.mdb.
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("2026-12-13_104501-2.mdb"));
    const QList<Backup::Entry> listed = Backup::list(folder);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.first().path, second);
    QCOMPARE(listed.first().size, QFileInfo(second).size());
    // The second copy was made after the commit, so it holds 302 entries.
    QCOMPARE(entryCount(second), qint64(302));
}

// readable tells whether verify could open the file as a database at all. Missing, empty, foreign,
// other-key and cut-off-by-whole-pages files are not. A flipped bit, a partial page or wrong
// contents still open.
void BackupTest::verifyFindsEveryKindOfFault_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("readable");
    QTest::newRow("missing") << "missing"
                             << "does not exist" << false;
    QTest::newRow("empty") << "empty"
                           << "is empty" << false;
    QTest::newRow("foreign text") << "foreign"
                                  << "not a Quillory Tillwise database" << false;
    QTest::newRow("other key") << "other key"
                               << "is protected with a password, or it is damaged" << false;
    QTest::newRow("bit flipped in a page") << "flip"
                                           << "damaged" << true;
    QTest::newRow("cut off") << "truncate"
                             << "damaged" << false;
    QTest::newRow("cut in a page") << "partial page"
                                   << "damaged" << true;
    QTest::newRow("newer format") << "newer"
                                  << "newer version" << true;
    QTest::newRow("no cash book") << "no tables"
                                  << "table tblUsers is missing" << true;
    QTest::newRow("totals out of step") << "totals"
                                        << "running totals differ" << true;
    QTest::newRow("account total out of step") << "account totals"
                                               << "running totals differ" << true;
    QTest::newRow("month total out of step") << "month totals"
                                             << "running totals differ" << true;
    QTest::newRow("month total missing") << "month missing"
                                         << "running totals differ" << true;
}

// Makes a 2000-entry book, large enough to lose three 4096-byte pages and still have a middle
// page. Damages it one way per row, then expects verify to reject it with the row's fault text.
void BackupTest::verifyFindsEveryKindOfFault()
{
    QFETCH(QString, damage);
    QFETCH(QString, fault);
    QFETCH(bool, readable);
    TestEnvironment env;
    QString path = demoBook(env, 2000);
    if (damage == QLatin1String("missing")) {
        // The path points at a file never created; the demo book stays untouched.
        path = env.path(QStringLiteral("nothing.mdb"));
    } else if (damage == QLatin1String("empty")) {
        QFile::resize(path, 0);
    } else if (damage == QLatin1String("foreign")) {
        QFile::remove(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 400 copies of a short comma-separated text give a file of some kilobytes that is plainly
        // not a database.
        file.write(QByteArray("Date,Amount\n2026-12-01,5\n").repeated(400));
    } else if (damage == QLatin1String("other key")) {
        QFile::remove(path);
        // A working database, but made with another key, replaces the book. Read with Key, it
        // cannot be told apart from a damaged file, as the expected message says.
        auto other =
            Database::openPlain(path, QByteArrayLiteral("another key"), Database::Plain::CreateEmpty);
        other->executeScript(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    } else if (damage == QLatin1String("flip")) {
        // Integer division rounds down to the start of the middle page, then steps 1000 bytes into
        // it. For 102 pages (417792 bytes), 417792/4096/2*4096 + 1000 = 208896 + 1000 = 209896.
        const qint64 middle = QFileInfo(path).size() / 4096 / 2 * 4096 + 1000;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(middle));
        const char byte = file.read(1).at(0);
        file.seek(middle);
        // XOR with 0x10 changes exactly one bit of that byte, and the file keeps its length.
        file.write(QByteArray(1, char(byte ^ 0x10)));
    } else if (damage == QLatin1String("truncate")) {
        // Cutting three whole pages leaves a file that cannot be read as a database, so readable
        // is false.
        QFile::resize(path, QFileInfo(path).size() - 3 * 4096);
    } else if (damage == QLatin1String("partial page")) {
        // Cutting 1000 bytes leaves the last page incomplete. Unlike whole pages lost, verify can
        // still open the file, but it finds it damaged.
        QFile::resize(path, QFileInfo(path).size() - 1000);
    } else {
        // The remaining rows change contents through a read-write connection. The file stays a
        // readable database, but one of the rules verify checks is broken.
        auto db = Database::openPlain(path, Key, Database::Plain::ReadWrite);
        if (damage == QLatin1String("newer"))
            db->executeScript(QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1));
        else if (damage == QLatin1String("no tables"))
            db->executeScript(QStringLiteral("DROP TABLE tblUsers"));
        else if (damage == QLatin1String("totals"))
            db->executeScript(QStringLiteral("UPDATE tblTotals SET TotalCredit = TotalCredit + 1"));
        else if (damage == QLatin1String("month totals"))
            db->executeScript(QStringLiteral("UPDATE tblMonthTotals SET Credit = Credit + 1 WHERE Month = "
                                             "(SELECT max(Month) FROM tblMonthTotals)"));
        else if (damage == QLatin1String("month missing"))
            db->executeScript(QStringLiteral("DELETE FROM tblMonthTotals WHERE Month = "
                                             "(SELECT min(Month) FROM tblMonthTotals)"));
        else
            db->executeScript(
                QStringLiteral("UPDATE tblAccountTotals SET Debit = Debit + 1 WHERE (userID, accID) IN "
                               "(SELECT userID, accID FROM tblAccountTotals LIMIT 1)"));
    }
    // Every row must fail, with readable as expected. The faults are joined with spaces and
    // matched case-insensitively, so the expected text may sit in any one fault.
    const Backup::Report report = Backup::verify(path, Key);
    QVERIFY(!report.good());
    QCOMPARE(report.readable, readable);
    QVERIFY2(report.faults.join(u' ').contains(fault, Qt::CaseInsensitive),
             qPrintable(report.faults.join(u' ')));
}

void BackupTest::backupRefusesWhatItCannotDoAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("book deleted") << "book deleted"
                                  << "no longer exists";
    QTest::newRow("damaged book") << "damaged book"
                                  << "failed its check";
    QTest::newRow("folder is a file") << "folder is a file"
                                      << "could not be made";
    QTest::newRow("folder read-only") << "folder read-only"
                                      << "could not be written";
}

// Each situation must make make throw DatabaseError with the row's message. Afterwards the backup
// folder must hold no file, not even a partial copy.
void BackupTest::backupRefusesWhatItCannotDoAndLeavesNoFile()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    TestEnvironment env;
    const QString book = demoBook(env, 500);
    const QString folder = env.path(QStringLiteral("backups"));
    QDir().mkpath(folder);
    if (situation == QLatin1String("book deleted")) {
        QFile::remove(book);
    } else if (situation == QLatin1String("damaged book")) {
        auto db = Database::openPlain(book, Key, Database::Plain::ReadWrite);
        // Lowering TotalDebit by one leaves the running totals out of step, so the book fails the
        // check make runs before copying.
        db->executeScript(QStringLiteral("UPDATE tblTotals SET TotalDebit = TotalDebit - 1"));
    } else if (situation == QLatin1String("folder is a file")) {
        // The folder path becomes an empty file, so make cannot create the backup folder there.
        QDir(folder).removeRecursively();
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        // The superuser can write despite the permissions, so the read-only case cannot fail for
        // it and is skipped.
        if (::geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder");
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    try {
        Backup::make(book, Key, folder);
        QFAIL("the backup was made");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Write permission is given back so the folder can be listed and TestEnvironment can remove
    // it. In the "folder is a file" row the path is no directory, so the listing is skipped.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(folder).isDir())
        QCOMPARE(filesIn(folder), QStringList());
}

void BackupTest::retentionKeepsDailyAndWeeklyBackups_data()
{
    // Each entry of daysAgo stands for two backups, one at 09:00 and one at 18:00. keptDaysAgo
    // lists, sorted, how many days old each surviving backup is.
    QTest::addColumn<QList<int>>("daysAgo"); // one backup at 09:00 and one at 18:00 each day
    QTest::addColumn<QList<int>>("keptDaysAgo");
    QList<int> hundredDays;
    for (int d = 0; d < 100; ++d)
        hundredDays << d;
    // Today (Sunday 13 December) both; the evening backup of the six days before; the Sunday
    // evening backup of each of the seven weeks before this one.
    QTest::newRow("every day") << hundredDays
                               << QList<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 14, 21, 28, 35, 42, 49};
    // The seven newest days that have a backup, however far apart.
    QTest::newRow("now and then") << QList<int>{3, 40, 80, 120, 160, 200, 240, 280, 320}
                                  << QList<int>{3, 40, 80, 120, 160, 200, 240};
    // The newest backup stays, however old.
    QTest::newRow("one old backup") << QList<int>{400} << QList<int>{400};
}

// Each backup gets the path "days hour", so the paths expired returns identify which ones go. Ages
// are counted back from today and sorted, so the two kept backups of today appear as 0, 0.
void BackupTest::retentionKeepsDailyAndWeeklyBackups()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(QList<int>, keptDaysAgo);
    const QDate today(2026, 12, 13);
    QList<Backup::Entry> backups;
    // In "every day" this makes 200 backups over 100 days. Only 15 are kept: 2 of today, 6
    // evenings and 7 weekly Sundays.
    for (int d : daysAgo) {
        for (int hour : {9, 18}) {
            const QDateTime made(today.addDays(-d), QTime(hour, 0));
            backups.append({QStringLiteral("%1 %2").arg(d).arg(hour), made, 1, 1});
        }
    }
    const QStringList gone = Backup::expired(backups, today);
    QList<int> kept;
    for (const Backup::Entry &b : std::as_const(backups)) {
        if (!gone.contains(b.path))
            kept << int(b.made.date().daysTo(today));
    }
    std::sort(kept.begin(), kept.end());
    QCOMPARE(kept, keptDaysAgo);
}

// Works on real files, with today as the current date, because prune reads the folder and deletes
// from it.
void BackupTest::pruneDeletesOnlyExpiredBackups()
{
    TestEnvironment env;
    const QString book = demoBook(env, 10);
    const QString folder = env.path(QStringLiteral("backups"));
    const QDate today = QDate::currentDate();
    // Four backups at noon on days 0, 1, 30 and 31 ago, one per day.
    for (int d : {0, 1, 30, 31})
        Backup::make(book, Key, folder, QDateTime(today.addDays(-d), QTime(12, 0)));
    // Files the program did not name are never touched.
    for (const char *name : {"notes.txt", "my copy.mdb"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Backup::prune(folder, today).size(), 0); // four days, all among the last seven
    // Adds days 2 to 7, giving ten backups on ten distinct days. Days 0 to 6 fill the seven kept
    // days, leaving 7, 30 and 31 to the weekly rule.
    for (int d = 2; d < 8; ++d)
        Backup::make(book, Key, folder, QDateTime(today.addDays(-d), QTime(12, 0)));
    const QStringList gone = Backup::prune(folder, today);
    // Seven days are kept; of 30 and 31 days ago at most the newest of each week.
    QVERIFY(gone.size() >= 1 && gone.size() <= 2);
    // What prune reports as gone must really be deleted from the disk.
    for (const QString &path : gone)
        QVERIFY(!QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("notes.txt"))));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("my copy.mdb"))));
    // list counts only the backups the program named: the ten made minus those deleted, without
    // notes.txt or my copy.mdb.
    QCOMPARE(Backup::list(folder).size(), 10 - gone.size());
}

// XDG_DATA_HOME is pointed at the test folder and set back at the end. An empty root folder means
// the data location is used.
void BackupTest::backupFolderPerBookInTheDataLocation()
{
    TestEnvironment env;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", env.path(QStringLiteral("data")).toUtf8());
    Backup::setRootFolder(QString());
    // Two books with the same file name in different folders get different backup folders. Each
    // starts with the file's base name and a hyphen, and asking again for the same book gives the
    // same folder.
    const QString first = Backup::folderFor(env.path(QStringLiteral("a/Main.mdb")));
    const QString second = Backup::folderFor(env.path(QStringLiteral("b/Main.mdb")));
    QVERIFY(first.startsWith(env.path(QStringLiteral("data/tillwise/backups/Main-"))));
    QVERIFY(first != second);
    QCOMPARE(Backup::folderFor(env.path(QStringLiteral("a/Main.mdb"))), first);
    // The folder chosen in the settings store takes the place of the data location.
    Backup::setRootFolder(env.path(QStringLiteral("elsewhere")));
    QVERIFY(Backup::folderFor(env.path(QStringLiteral("a/Main.mdb")))
                .startsWith(env.path(QStringLiteral("elsewhere/Main-"))));
    // Setting the root back to empty returns to the data location and the same per-book folder as
    // before.
    Backup::setRootFolder(QString());
    QCOMPARE(Backup::folderFor(env.path(QStringLiteral("a/Main.mdb"))), first);
    qputenv("XDG_DATA_HOME", previous);
}

// This book has no generated entries, so particulars shows exactly what was posted.
void BackupTest::restoreReplacesTheBookAndKeepsItFirst()
{
    TestEnvironment env;
    const QString book = env.createDatabase(true);
    const QString folder = env.path(QStringLiteral("backups"));
    {
        auto db = Database::open(book);
        post(*db, QStringLiteral("first"), 100);
    }
    // The backup holds only "first". "second" is posted after it and must be lost by the restore.
    const QString backup = Backup::make(book, Key, folder, QDateTime({2026, 12, 1}, {9, 0}));
    {
        auto db = Database::open(book);
        post(*db, QStringLiteral("second"), 200);
        // Left in the write-ahead log of an open connection until the restore closes nothing:
        // the restore needs the book closed, so this connection goes first.
    }
    // Restoring at 2026-12-02 09:00 first backs up the current book under that time, then puts the
    // backup in its place.
    Backup::restore(backup, book, Key, folder, QDateTime({2026, 12, 2}, {9, 0}));
    QCOMPARE(particulars(book), QStringList{QStringLiteral("first")});
    QVERIFY(Backup::verify(book, Key).good());
    // No partial file of the restore may be left beside the book.
    QVERIFY(!QFileInfo::exists(env.path(QStringLiteral(".Main.mdb.partial"))));
    // The book as it was before the restore is the newest backup, and can be restored back.
    const QList<Backup::Entry> backups = Backup::list(folder);
    QCOMPARE(backups.size(), 2);
    QCOMPARE(backups.first().made, QDateTime({2026, 12, 2}, {9, 0}));
    // Restoring the automatic backup brings back the book as it stood with both entries. This
    // restore also backs up first, so it needs the later time 12-03.
    Backup::restore(backups.first().path, book, Key, folder, QDateTime({2026, 12, 3}, {9, 0}));
    QCOMPARE(particulars(book), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void BackupTest::restoreRefusesABadBackupAndChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer format") << "newer"
                                  << "newer version";
    QTest::newRow("cut off") << "truncate"
                             << "damaged";
    QTest::newRow("empty") << "empty"
                           << "does not exist or is empty";
    QTest::newRow("foreign") << "foreign"
                             << "not a Quillory Tillwise database";
}

// Each damage is made to the backup, not the book. restore must throw and leave the book's bytes
// and its 500 entries as they were.
void BackupTest::restoreRefusesABadBackupAndChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestEnvironment env;
    const QString book = demoBook(env, 500);
    const QString folder = env.path(QStringLiteral("backups"));
    const QString backup = Backup::make(book, Key, folder);
    if (damage == QLatin1String("newer")) {
        auto db = Database::openPlain(backup, Key, Database::Plain::ReadWrite);
        db->executeScript(QStringLiteral("PRAGMA user_version = 99"));
    } else if (damage == QLatin1String("truncate")) {
        QFile::resize(backup, QFileInfo(backup).size() - 3 * 4096);
    } else if (damage == QLatin1String("empty")) {
        QFile::resize(backup, 0);
    } else {
        // The first 8192 bytes become 'x', so the file no longer starts as a database.
        writeBytes(backup, 0, QByteArray(8192, 'x'));
    }
    const QByteArray before = digest(book);
    try {
        Backup::restore(backup, book, Key, folder);
        QFAIL("the backup was restored");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(digest(book), before);
    QCOMPARE(Backup::verify(book, Key).entries, qint64(500));
}

// A second connection has the book open and has written to it. restore must refuse rather than
// replace the file under it, and the book keeps its 50 + 1 entries.
void BackupTest::restoreRefusedWhileTheBookIsOpenElsewhere()
{
    TestEnvironment env;
    const QString book = demoBook(env, 50);
    const QString folder = env.path(QStringLiteral("backups"));
    const QString backup = Backup::make(book, Key, folder);
    auto other = Database::open(book);
    post(*other, QStringLiteral("later"), 1);
    try {
        Backup::restore(backup, book, Key, folder);
        QFAIL("the book was replaced under an open connection");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("open in another copy")), qPrintable(e.message()));
    }
    QCOMPARE(Backup::verify(book, Key).entries, qint64(51));
}

// The book is cut by three pages after its backup was made. restore must still put the backup in
// place, keeping the damaged file instead of backing it up.
void BackupTest::restoreOverADamagedBookKeepsTheDamagedFile()
{
    TestEnvironment env;
    const QString book = demoBook(env, 2000);
    const QString folder = env.path(QStringLiteral("backups"));
    const QString backup = Backup::make(book, Key, folder);
    QFile::resize(book, QFileInfo(book).size() - 3 * 4096);
    const QByteArray damaged = digest(book);
    Backup::restore(backup, book, Key, folder, QDateTime({2026, 12, 5}, {8, 30}));
    // The damaged file is kept beside the book, named with ".damaged-" and the restore time
    // 2026-12-05 08:30:00.
    QCOMPARE(digest(book + QStringLiteral(".damaged-2026-12-05_083000")), damaged);
    QCOMPARE(Backup::verify(book, Key).entries, qint64(2000));
    // Only the backup made before the damage exists, because the damaged book was not copied into
    // the folder.
    QCOMPARE(Backup::list(folder).size(), 1); // no backup was made of the damaged book
    QVERIFY(Database::open(book));
}

// The normal open refuses a book that has lost three pages, with a message saying it is damaged,
// instead of opening it.
void BackupTest::openRefusesACutOffBook()
{
    TestEnvironment env;
    const QString book = demoBook(env, 2000);
    QFile::resize(book, QFileInfo(book).size() - 3 * 4096);
    try {
        Database::open(book);
        QFAIL("a book cut in half opened");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("damaged")), qPrintable(e.message()));
    }
}

// Runs the tests without a display. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
