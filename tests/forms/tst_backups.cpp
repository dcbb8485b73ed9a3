// The Backups window, the backups the program makes by itself, and a damaged book at start-up:
// real books, real files, real keys and clicks.

#include "app/Administration.h"
#include "app/Backup.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/AutoBackup.h"
#include "forms/BookSafety.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmBackups.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Module1;

namespace {

// The book's built-in key; every backup made, verified or opened plainly here passes this same
// value.
const QByteArray Key = Database::builtInKey();

// Writes one credit-only entry through its own connection to the file, not through the program's
// global one. That lets a test change a book before or after a backup without the program having
// it open; the connection closes when the function returns.
void post(const QString &book, const QString &text, qint64 credit)
{
    auto db = Database::open(book);
    db->execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                               "VALUES ('2026-12-01', 1, 101, ?, 0, ?)"),
                {text, credit});
}

// Counts entries with the given particulars through the global recordset, so it reads whichever
// book the program has open at the time.
qint64 entriesWith(const QString &text)
{
    auto count =
        OpenRecordset(QStringLiteral("SELECT count(*) AS N FROM tblEntries WHERE Particulars = ?"), {text});
    return count->number(QStringLiteral("N"));
}

// Follows the current DatabasePath, so after SetDatabasePath or useDatabase it names the folder
// for the new book.
QString backupFolder()
{
    return Backup::folderFor(DatabasePath());
}

void signInWhenAsked()
{
    // The handler fills in the log-in dialog and presses its log-in button. Tests register it just
    // before Main() or a restore, so it is in place when that action brings up the log-in.
    whenModalShown([](QWidget *dialog) {
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), QStringLiteral("qorel"));
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("qorel"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
}

QPushButton *button(QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

// Each test gets a new environment and recording platform in init. The platform records messages,
// questions, answers and program ends, so the tests check what the user would have seen without
// real dialogs.
class BackupsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init();
    void cleanup();

    // Builds two backups with known contents and opens the window from the ribbon, as a user
    // would.
    void theRibbonOpensTheWindowWithEveryBackup();
    void makeABackupNowRunsBesideTheWindow();
    void aFailedBackupIsSaidOnceAndTriedAgain();
    void changingTheFolder();
    void restoreAsksThenReplacesTheBookAndSignsInAgain();
    void theDailyBackupAtTheFirstSignIn();
    void aReadOnlyBookIsNotBackedUpByItself();
    void theProgramEndBacksUpOnlyAChangedBook();
    void aDamagedBookAtStartUpIsOfferedItsNewestGoodBackup_data();
    void aDamagedBookAtStartUpIsOfferedItsNewestGoodBackup();
    void theBackgroundCheckReportsAFaultAfterTheLogIn();
    void aBookDeletedWhileTheProgramRuns();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void BackupsWindowTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
}

// The main window is destroyed first, before the environment and the platform it reports through
// are released.
void BackupsWindowTest::cleanup()
{
    frmMain::destroyInstance();
    env.reset();
    platform.reset();
}

void BackupsWindowTest::theRibbonOpensTheWindowWithEveryBackup()
{
    env->openSmallCashBook();
    // Credits are stored scaled: 15000000 shows as Rs. 1,500.00. The second backup holds both
    // posts, 15000000 + 25000000 = 40000000, shown as Rs. 4,000.00.
    post(DatabasePath(), QStringLiteral("first"), 15000000);
    Backup::make(DatabasePath(), Key, backupFolder(), QDateTime({2026, 12, 1}, {9, 30}));
    post(DatabasePath(), QStringLiteral("second"), 25000000);
    Backup::make(DatabasePath(), Key, backupFolder(), QDateTime({2026, 12, 2}, {18, 5}));
    frmMain::instance().showMainWindow();
    Ribbon &ribbon = *frmMain::instance().ribbon();
    // An invalid rect means the ribbon has no button with this id; the check stops the test before
    // a click lands on nothing.
    const QRect place = ribbon.buttonRect(QStringLiteral("28"));
    QVERIFY(place.isValid());
    QTest::mouseClick(&ribbon, Qt::LeftButton, {}, place.center());
    frmBackups &window = frmBackups::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Backups"));

    QTreeWidget *list = window.list();
    // The list is newest first: row 0 is the 18:05 backup with 2 entries, and row 1 is the 09:30
    // one with only the first post.
    QCOMPARE(list->topLevelItemCount(), 2);
    QTreeWidgetItem *newest = list->topLevelItem(0);
    QCOMPARE(newest->text(0),
             QLocale::system().toString(QDateTime({2026, 12, 2}, {18, 5}), QLocale::ShortFormat));
    QCOMPARE(newest->text(2), QStringLiteral("2"));
    QCOMPARE(newest->text(3), QStringLiteral("Rs. 4,000.00"));
    QCOMPARE(newest->text(4), QStringLiteral("Rs. 0.00"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("Rs. 1,500.00"));
    QVERIFY(!newest->text(1).isEmpty());
    // The folder box shows the root folder in native separators, not the per-book folder the
    // backups were written to.
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtFolder"))->text(),
             QDir::toNativeSeparators(Backup::rootFolder()));
    // The newest is chosen, ready to restore.
    QCOMPARE(list->currentItem(), newest);
    QVERIFY(button(window, "cmdRestore")->isEnabled());
    saveScreenshot(&window, QStringLiteral("backups"));
}

void BackupsWindowTest::makeABackupNowRunsBesideTheWindow()
{
    const QString book = env->createDatabase(true);
    {
        auto db = Database::open(book);
        Administration::addGeneratedEntries(*db, 20000);
    }
    env->useDatabase(book);
    CurrentUserID = 1;
    frmBackups &window = frmBackups::instance();
    window.show();
    // The spy is made before the click so a fast finish cannot be missed.
    QSignalSpy finished(&AutoBackup::instance(), &AutoBackup::finished);
    QTest::mouseClick(button(window, "cmdBackupNow"), Qt::LeftButton);
    // The click has returned while the copy is still being made.
    QVERIFY(AutoBackup::instance().running());
    QVERIFY(!button(window, "cmdBackupNow")->isEnabled());
    QVERIFY(finished.wait(60000));
    // The first argument of the first finished signal is the path of the backup made.
    const QString made = finished.first().first().toString();
    QVERIFY(Backup::verify(made, Key).good());
    QCOMPARE(
        platform->messageTexts(),
        QStringList{
            QStringLiteral("A backup of the cash book was made:\r\n%1").arg(QDir::toNativeSeparators(made))});
    QCOMPARE(window.list()->topLevelItemCount(), 1);
    // Column 2 holds the entry count, formatted by the system locale, e.g. 20000 may show as
    // 20,000.
    QCOMPARE(window.list()->topLevelItem(0)->text(2), QLocale::system().toString(20000));
    QVERIFY(button(window, "cmdBackupNow")->isEnabled());
    // A successful backup clears the changed-since-backup state.
    QVERIFY(!BookChangedSinceBackup());
}

void BackupsWindowTest::aFailedBackupIsSaidOnceAndTriedAgain()
{
    env->openSmallCashBook();
    // A file where the backup folder should be.
    const QString blocked = env->path(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Backup::setRootFolder(blocked);
    QSignalSpy finished(&AutoBackup::instance(), &AutoBackup::finished);
    AutoBackup::instance().dailyIfDue();
    QVERIFY(finished.wait(30000));
    // A failed run still emits finished, with an empty path; one exclamation message is recorded
    // and says the backup will be retried.
    QCOMPARE(finished.first().first().toString(), QString());
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages.first().icon, Platform::Icon::Exclamation);
    QVERIFY2(platform->messages.first().text.contains(QStringLiteral("could not be made")),
             qPrintable(platform->messages.first().text));
    QVERIFY(platform->messages.first().text.endsWith(
        QStringLiteral("The backup will be tried again next time.")));
    // Next time, with the folder free again, the day's backup is made.
    QFile::remove(blocked);
    // With the blocking file gone, the same daily call now succeeds, and no second message is
    // added.
    AutoBackup::instance().dailyIfDue();
    QVERIFY(finished.wait(30000));
    QVERIFY(!finished.last().first().toString().isEmpty());
    QCOMPARE(platform->messages.size(), 1);
    // Made today: no second one.
    const int count = Backup::list(backupFolder()).size();
    // Today's backup now exists, so the daily call starts no run and the backup count stays the
    // same.
    AutoBackup::instance().dailyIfDue();
    QVERIFY(!AutoBackup::instance().running());
    QCOMPARE(Backup::list(backupFolder()).size(), count);
}

void BackupsWindowTest::changingTheFolder()
{
    env->openSmallCashBook();
    Backup::make(DatabasePath(), Key, backupFolder());
    frmBackups &window = frmBackups::instance();
    window.show();
    QCOMPARE(window.list()->topLevelItemCount(), 1);
    // A folder that cannot be made is refused, and the old one stays.
    const QString before = Backup::rootFolder();
    QFile file(env->path(QStringLiteral("a file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The target lies under a regular file, so it cannot be created; chooseFolder returns false
    // and leaves the root folder as before.
    QVERIFY(!window.chooseFolder(env->path(QStringLiteral("a file/inside"))));
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages.first().text.startsWith(QStringLiteral("Backups cannot be kept in")));
    QCOMPARE(Backup::rootFolder(), before);
    // Through the folder dialog: the backups of the new folder (none yet).
    const QString elsewhere = env->path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // The handler types the new folder into the file dialog's name box and presses Return to
    // accept it.
    whenModalShown([elsewhere](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(elsewhere);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(button(window, "cmdFolder"), Qt::LeftButton);
    QCOMPARE(Backup::rootFolder(), elsewhere);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtFolder"))->text(),
             QDir::toNativeSeparators(elsewhere));
    // The window lists only the new folder's backups, and with none selected, Restore is disabled.
    QCOMPARE(window.list()->topLevelItemCount(), 0);
    QVERIFY(!button(window, "cmdRestore")->isEnabled());
    QTest::mouseClick(button(window, "cmdDefaultFolder"), Qt::LeftButton);
    QCOMPARE(Backup::rootFolder(), Backup::defaultRootFolder());
}

void BackupsWindowTest::restoreAsksThenReplacesTheBookAndSignsInAgain()
{
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    post(book, QStringLiteral("KEPT"), 10000);
    // The chosen backup holds KEPT but not AFTER, which is posted only after it.
    const QString backup = Backup::make(book, Key, backupFolder(), QDateTime({2026, 12, 1}, {9, 0}));
    post(book, QStringLiteral("AFTER"), 20000);
    signInWhenAsked();
    Main();
    QVERIFY(frmMain::instance().isVisible());
    // Main() starts the day's backup; waiting for it keeps it from racing the restore, and it
    // becomes the newest entry in the list.
    AutoBackup::instance().wait(); // the day's backup
    frmBackups &window = frmBackups::instance();
    window.show();
    QTreeWidget *list = window.list();
    // The newest row would be the day's backup, so the row whose stored path matches the earlier
    // backup is selected instead.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->data(0, Qt::UserRole).toString() == backup)
            list->setCurrentItem(list->topLevelItem(row));
    }
    // No: nothing happens.
    platform->answer = false;
    // With the platform answering No, the single question is asked and the book keeps AFTER.
    QTest::mouseClick(button(window, "cmdRestore"), Qt::LeftButton);
    QCOMPARE(platform->questions.size(), 1);
    QVERIFY(platform->questions.first().text.startsWith(
        QStringLiteral("Replace the cash book with the backup made on")));
    // A short wait lets any queued work run before checking that nothing changed.
    QTest::qWait(50);
    QCOMPARE(entriesWith(QStringLiteral("AFTER")), qint64(1));
    // Yes: restored, then the log-in again.
    platform->answer = true;
    // A Yes restore ends in a fresh log-in, so the sign-in handler is registered again first.
    signInWhenAsked();
    QTest::mouseClick(button(window, "cmdRestore"), Qt::LeftButton);
    QTRY_VERIFY(platform->messageTexts().size() == 1);
    QVERIFY(platform->messageTexts().first().startsWith(QStringLiteral("The backup made on")));
    QTRY_VERIFY(frmMain::instance().isVisible() && !QApplication::activeModalWidget());
    QVERIFY(DbConnection);
    QCOMPARE(entriesWith(QStringLiteral("KEPT")), qint64(1));
    QCOMPARE(entriesWith(QStringLiteral("AFTER")), qint64(0));
    // The book as it was is the newest backup.
    const QString newest = Backup::list(backupFolder()).first().path;
    auto kept = Database::openPlain(newest, Key, Database::Plain::ReadOnly);
    Statement after =
        kept->prepare(QStringLiteral("SELECT count(*) FROM tblEntries WHERE Particulars = 'AFTER'"));
    QVERIFY(after.step());
    QCOMPARE(after.int64(0), qint64(1));
}

void BackupsWindowTest::theDailyBackupAtTheFirstSignIn()
{
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    signInWhenAsked();
    Main();
    QVERIFY(frmMain::instance().isVisible());
    // The day's backup may still be running or already done when Main() returns, so either is
    // accepted before waiting.
    QVERIFY(AutoBackup::instance().running() || !Backup::list(backupFolder()).isEmpty());
    AutoBackup::instance().wait();
    QCOMPARE(Backup::list(backupFolder()).size(), 1);
    QCOMPARE(Backup::list(backupFolder()).first().made.date(), QDate::currentDate());
    // Logout and in again the same day: none more.
    signInWhenAsked();
    Main();
    QVERIFY(!AutoBackup::instance().running());
    QCOMPARE(Backup::list(backupFolder()).size(), 1);
    QVERIFY(platform->messages.isEmpty());
}

void BackupsWindowTest::aReadOnlyBookIsNotBackedUpByItself()
{
    // Nothing can change in it here, and its journal's index could not be written beside it.
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    OpenBooksReadOnly = true;
    // The guard resets the global read-only flag even when a check fails early, so later tests
    // open writable books.
    const auto writable = qScopeGuard([] { OpenBooksReadOnly = false; });
    signInWhenAsked();
    Main();
    QVERIFY(frmMain::instance().isVisible());
    QVERIFY(DbConnection->isReadOnly());
    // The read-only book gets no automatic backup and produces one message saying it is read-only.
    QVERIFY(!AutoBackup::instance().running());
    QCOMPARE(Backup::list(backupFolder()).size(), 0);
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY2(platform->messages.first().text.contains(QStringLiteral("is read-only")),
             qPrintable(platform->messages.first().text));
}

void BackupsWindowTest::theProgramEndBacksUpOnlyAChangedBook()
{
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    signInWhenAsked();
    Main();
    AutoBackup::instance().wait();
    QCOMPARE(Backup::list(backupFolder()).size(), 1);
    // Unchanged: the end makes none.
    EndProgram();
    QCOMPARE(platform->endCount, 1);
    QCOMPARE(Backup::list(backupFolder()).size(), 1);

    // The second session starts from clean globals on the same book.
    ResetGlobalState();
    SetDatabasePath(book);
    signInWhenAsked();
    Main();
    Execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                           "VALUES ('2026-12-03', 1, 101, 'LAST', 0, 5)"));
    // Closing the main window ends the program; the backup is whole before the process ends.
    frmMain::instance().close();
    QCOMPARE(platform->endCount, 2);
    QVERIFY(!AutoBackup::instance().running());
    const QList<Backup::Entry> backups = Backup::list(backupFolder());
    QCOMPARE(backups.size(), 2);
    const Backup::Report report = Backup::verify(backups.first().path, Key);
    QVERIFY(report.good());
    QCOMPARE(report.totalIncome, qint64(5));
}

void BackupsWindowTest::aDamagedBookAtStartUpIsOfferedItsNewestGoodBackup_data()
{
    // The same damaged start-up runs once accepting the offered restore and once refusing it.
    QTest::addColumn<bool>("answer");
    QTest::newRow("restore") << true;
    QTest::newRow("do not restore") << false;
}

void BackupsWindowTest::aDamagedBookAtStartUpIsOfferedItsNewestGoodBackup()
{
    QFETCH(bool, answer);
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    {
        auto db = Database::open(book);
        Administration::addGeneratedEntries(*db, 3000);
    }
    Backup::make(book, Key, backupFolder(), QDateTime({2026, 12, 1}, {9, 0}));
    // A newer backup that is itself damaged is passed over.
    const QString bad = Backup::make(book, Key, backupFolder(), QDateTime({2026, 12, 2}, {9, 0}));
    QFile::resize(bad, QFileInfo(bad).size() - 1000);
    // The book is cut by three blocks of 4096 bytes, enough for the start-up check to find it
    // damaged.
    QFile::resize(book, QFileInfo(book).size() - 3 * 4096);

    platform->answer = answer;
    // A log-in follows only an accepted restore; refusing ends the program before any log-in.
    if (answer)
        signInWhenAsked();
    Main();
    QCOMPARE(platform->questions.size(), 1);
    QVERIFY2(platform->questions.first().text.contains(QStringLiteral("damaged")),
             qPrintable(platform->questions.first().text));
    QVERIFY(platform->questions.first().text.contains(
        QStringLiteral("Restore the newest good backup, made on %1?")
            .arg(QLocale::system().toString(QDateTime({2026, 12, 1}, {9, 0}), QLocale::ShortFormat))));
    if (!answer) {
        // Said as before, and the program ends; the book is left as it was.
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->endCount, 1);
        QVERIFY(!QFileInfo::exists(book + QStringLiteral(".damaged-")));
        return;
    }
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(platform->messageTexts().first(),
             QStringLiteral("The backup made on %1 was restored.")
                 .arg(QLocale::system().toString(QDateTime({2026, 12, 1}, {9, 0}), QLocale::ShortFormat)));
    auto count = OpenRecordset(QStringLiteral("SELECT count(*) AS N FROM tblEntries"));
    QCOMPARE(count->number(QStringLiteral("N")), qint64(3000));
    // After the restore the book has its 3000 generated entries again, and the damaged file is
    // kept once beside it under a ".damaged-" name.
    QCOMPARE(QDir(env->path(QString())).entryList({QStringLiteral("Main.mdb.damaged-*")}).size(), 1);
}

void BackupsWindowTest::theBackgroundCheckReportsAFaultAfterTheLogIn()
{
    const QString book = env->createDatabase(true);
    SetDatabasePath(book);
    post(book, QStringLiteral("GOOD"), 100);
    Backup::make(book, Key, backupFolder(), QDateTime({2026, 12, 1}, {9, 0}));
    {
        // Running totals out of step with the entries: the file opens, the full check finds it.
        auto db = Database::openPlain(book, Key, Database::Plain::ReadWrite);
        // The running totals are pushed 7 away from the entries. The file still opens, so only the
        // full background check finds the fault.
        db->executeScript(QStringLiteral("UPDATE tblTotals SET TotalCredit = TotalCredit + 7"));
    }
    // The spy is attached before Main() so a fault found during start-up is still caught.
    QSignalSpy fault(&BookSafety::BackgroundCheck::instance(), &BookSafety::BackgroundCheck::faultFound);
    platform->answer = true;
    signInWhenAsked();
    Main();
    // Nothing was asked before or during the log-in.
    QVERIFY(frmMain::instance().isVisible());
    // The offered restore ends in a new log-in, so its handler is registered before waiting for
    // the fault.
    signInWhenAsked();
    QVERIFY(fault.wait(30000));
    QVERIFY(fault.first().first().toString().contains(QStringLiteral("running totals differ")));
    QCOMPARE(platform->questions.size(), 1);
    QVERIFY(platform->questions.first().text.contains(QStringLiteral("Restore the newest good backup")));
    QTRY_VERIFY(platform->messageTexts().contains(
        QStringLiteral("The backup made on %1 was restored. The book as it "
                       "was is kept as the newest backup.\r\nPlease sign "
                       "in again.")
            .arg(QLocale::system().toString(QDateTime({2026, 12, 1}, {9, 0}), QLocale::ShortFormat))));
    QTRY_VERIFY(frmMain::instance().isVisible() && !QApplication::activeModalWidget());
    // After the restore, the book on disk verifies good again and still holds the GOOD entry
    // posted before the backup.
    QVERIFY(Backup::verify(book, Key).good());
    QCOMPARE(entriesWith(QStringLiteral("GOOD")), qint64(1));
}

void BackupsWindowTest::aBookDeletedWhileTheProgramRuns()
{
    env->openSmallCashBook();
    // The book file is removed while the program has it open; a manual backup then reports one "no
    // longer exists" message and lists no backup.
    QFile::remove(DatabasePath());
    QSignalSpy finished(&AutoBackup::instance(), &AutoBackup::finished);
    frmBackups &window = frmBackups::instance();
    window.show();
    QTest::mouseClick(button(window, "cmdBackupNow"), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY2(platform->messages.first().text.contains(QStringLiteral("no longer exists")),
             qPrintable(platform->messages.first().text));
    QCOMPARE(window.list()->topLevelItemCount(), 0);
}

QTEST_MAIN(BackupsWindowTest)
#include "tst_backups.moc"
