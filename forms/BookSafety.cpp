/*
 * Restores a backup in place of the book and checks the open book for damage in the background.
 * closeTheBook waits for any running backup and check, then drops every shared handle on the book.
 * restoreWithProgress runs Backup::restore on its own thread while a nested event loop keeps the
 * windows painted, and rethrows a failure as DatabaseError. restoreAndSignInAgain and
 * offerRestoreAtOpen both rely on that throw: the first reopens the old book on failure or
 * switches to the restored one, and the second restores before any book is open. BackgroundCheck
 * verifies the book on a low-priority thread; collect joins that thread on the GUI thread, and
 * report waits until no modal window is up before it offers a restore.
 */
#include "forms/BookSafety.h"

#include "app/Backup.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/AutoBackup.h"
#include "forms/Main.h"
#include "forms/frmMain.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace BookSafety {
namespace {

const QString RestoreTitle = QStringLiteral("Restore");

QString madeOn(const QString &backupPath)
{
    // Entries are matched by absolute path; a backup that is not listed is named by its file name.
    for (const Backup::Entry &entry : Backup::list(QFileInfo(backupPath).absolutePath())) {
        if (entry.path == QFileInfo(backupPath).absoluteFilePath())
            return QLocale::system().toString(entry.made, QLocale::ShortFormat);
    }
    return QFileInfo(backupPath).fileName();
}

// Every connection to the book is closed before the file is replaced.
void closeTheBook()
{
    // A backup still reading the book is let finish before the file is replaced.
    if (AutoBackup::instance().running())
        AutoBackup::instance().wait();
    // Its result would describe the book about to be replaced, so it is dropped.
    BackgroundCheck::instance().waitAndForget();
    Module1::IncomeAccounts.reset();
    Module1::ExpenseAccounts.reset();
    Module1::Categories.reset();
    Module1::DbConnection.reset();
}

// Outlives the connection, so bookKey still has a key after closeTheBook or before the next book
// is opened.
QByteArray lastKey;

// Restores on a thread of its own, so the windows are still painted; a progress window shows
// when it takes more than a moment, and takes every click until the book is back.
void restoreWithProgress(const QString &backupPath, const QString &book, const QByteArray &key)
{
    // The thread writes failure by reference; the thread is waited for before failure is read or
    // leaves scope.
    QString failure;
    QThread *thread = QThread::create([&] {
        try {
            Backup::restore(backupPath, book, key, Backup::folderFor(book));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    // Equal minimum and maximum make a busy indicator, and the empty cancel text leaves no cancel
    // button.
    QProgressDialog progress(QStringLiteral("Restoring the backup…"), QString(), 0, 0,
                             QApplication::activeWindow());
    progress.setObjectName(QStringLiteral("RestoreProgress"));
    progress.setWindowTitle(RestoreTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(700); // shows itself once a moment has passed
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Runs until the thread's finished signal quits it.
    loop.exec();
    thread->wait();
    delete thread;
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

} // namespace

QByteArray bookKey()
{
    if (Module1::DbConnection)
        lastKey = Module1::DbConnection->key();
    // Before any book has been opened, the built-in key is used.
    return lastKey.isEmpty() ? Database::builtInKey() : lastKey;
}

QString newestGoodBackup(const QString &bookPath, const QByteArray &key)
{
    for (const Backup::Entry &entry : Backup::list(Backup::folderFor(bookPath))) {
        // The first listed backup that verifies as good is taken, so an older good one is never
        // preferred to a newer good one.
        if (Backup::verify(entry.path, key).good())
            return entry.path;
    }
    return QString();
}

void restoreAndSignInAgain(const QString &backupPath)
{
    const QString book = Module1::DatabasePath();
    // Read before closeTheBook drops the connection it comes from.
    const QByteArray key = bookKey();
    closeTheBook();
    try {
        restoreWithProgress(backupPath, book, key);
    } catch (const DatabaseError &e) {
        Platform::instance().message(Platform::Icon::Critical, RestoreTitle, e.message());
        // The book stays as it was, so it is opened again; if even that fails, the program ends.
        try {
            Module1::OpenConnection();
            Module1::LoadAccounts();
            Module1::LoadCategories();
        } catch (const DatabaseError &again) {
            Platform::instance().message(Platform::Icon::Critical, ApplicationTitle, again.message());
            Module1::EndProgram();
        }
        return;
    }
    // The restored book counts as backed up, so closing it does not copy it again at once.
    Module1::MarkBackedUp(Module1::ChangesThisRun());
    Platform::instance().message(
        Platform::Icon::Information, RestoreTitle,
        QStringLiteral("The backup made on %1 was restored. The book as it was is kept "
                       "as the newest backup.\r\nPlease sign in again.")
            .arg(madeOn(backupPath)));
    // The restored book may hold other accounts: the main window loads anew after the log-in.
    frmMain::instance().reloadOnNextShow();
    SwitchBook(book);
}

bool offerRestoreAtOpen(const QString &bookPath, const QString &reason)
{
    // A book on a server is looked after on its server.
    if (Database::isServerLocation(bookPath) || !QFileInfo(bookPath).isFile())
        return false;
    const QByteArray key = bookKey();
    const Backup::Report report = Backup::verify(bookPath, key);
    // Unreadable, broken, or with totals that disagree when its version is known: for example,
    // readable and intact but with mismatched totals is damaged.
    const bool damaged = !report.readable || !report.intact || (report.versionKnown && !report.totalsMatch);
    // A book of a newer version is not damaged here, and restoring would lose its newer data.
    if (!damaged || report.faults.join(u' ').contains(QStringLiteral("newer version")))
        return false;
    const QString backup = newestGoodBackup(bookPath, key);
    if (backup.isEmpty())
        return false;
    if (!Platform::instance().ask(
            Platform::Icon::Critical, ApplicationTitle,
            QStringLiteral("%1\r\n\r\nRestore the newest good backup, made on %2? The damaged "
                           "book is kept beside it.")
                .arg(reason, madeOn(backup))))
        return false;
    try {
        restoreWithProgress(backup, bookPath, key);
    } catch (const DatabaseError &e) {
        Platform::instance().message(Platform::Icon::Critical, RestoreTitle, e.message());
        return false;
    }
    Platform::instance().message(Platform::Icon::Information, RestoreTitle,
                                 QStringLiteral("The backup made on %1 was restored.").arg(madeOn(backup)));
    return true;
}

BackgroundCheck &BackgroundCheck::instance()
{
    static BackgroundCheck check;
    return check;
}

void BackgroundCheck::start(const QString &bookPath, const QByteArray &key)
{
    // Only one check runs at a time, and a book on a server is not checked.
    if (m_thread || Database::isServerLocation(bookPath))
        return;
    m_book = bookPath;
    m_key = key;
    m_fault.clear();
    m_forget = false;
    m_thread = QThread::create([this] {
        const Backup::Report report = Backup::verify(m_book, m_key);
        // Only damage counts here: a book that went away is noticed where it is used.
        if (report.readable && (!report.intact || (report.versionKnown && !report.totalsMatch)))
            m_fault = report.faults.join(u' ');
    });
    connect(m_thread, &QThread::finished, this, &BackgroundCheck::collect);
    m_thread->start(QThread::LowPriority);
}

void BackgroundCheck::waitAndForget()
{
    m_forget = true;
    if (m_thread) {
        m_thread->wait();
        // Collected here at once; the queued finished signal later reaches collect with m_thread
        // already null and does nothing.
        collect();
    }
}

void BackgroundCheck::collect()
{
    if (!m_thread)
        return;
    // finished may come before the thread has fully ended, so it is joined before deleteLater.
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    if (!m_forget && !m_fault.isEmpty())
        report();
}

void BackgroundCheck::report()
{
    // Not over the log-in or another question: once the user is free to answer.
    if (QApplication::activeModalWidget()) {
        // Tried again every 300 ms until no modal window is open.
        QTimer::singleShot(300, this, &BackgroundCheck::report);
        return;
    }
    // Checked again after the wait: the book may have been closed, switched or forgotten
    // meanwhile.
    if (m_forget || m_book != Module1::DatabasePath() || !Module1::DbConnection || Module1::ProgramEnding)
        return;
    const QString text = QStringLiteral("The cash book \"%1\" is damaged. %2").arg(m_book, m_fault);
    emit faultFound(text);
    const QString backup = newestGoodBackup(m_book, m_key);
    if (backup.isEmpty()) {
        Platform::instance().message(Platform::Icon::Critical, ApplicationTitle,
                                     text + QStringLiteral("\r\n\r\nNo good backup of it was found."));
        return;
    }
    if (Platform::instance().ask(
            Platform::Icon::Critical, ApplicationTitle,
            text + QStringLiteral("\r\n\r\nRestore the newest good backup, made on %1?").arg(madeOn(backup))))
        restoreAndSignInAgain(backup);
}

} // namespace BookSafety
