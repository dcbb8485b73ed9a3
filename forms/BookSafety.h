#pragma once

#include <QObject>
#include <QString>
#include <atomic>

class QThread;

// Keeping the open book safe: restoring a backup in place of it, and noticing a damaged book.
namespace BookSafety {

// The key of the open book (the one it was last opened with when none is open).
QByteArray bookKey();

// The newest backup of the book that passes its check; empty when there is none.
QString newestGoodBackup(const QString &bookPath, const QByteArray &key);

// Replaces the open book with the backup (the book as it is now is backed up first) and goes
// back to the log-in, as after Logout. A failure is said in a message, and the book stays open
// as it was. Runs from the event loop, never inside the click of a window that the reload closes.
void restoreAndSignInAgain(const QString &backupPath);

// The book could not be opened: when it is damaged (not merely missing, in use or of a newer
// version) and a good backup of it exists, asks whether to restore that one, and does. True
// when the backup was restored, so the book can be opened again.
bool offerRestoreAtOpen(const QString &bookPath, const QString &reason);

// The full check of the open book, on a thread of its own so that it never delays the log-in.
// Says nothing when the book is good; on a fault it says so (once no other window waits for
// an answer) and offers to restore the newest good backup.
class BackgroundCheck : public QObject
{
    Q_OBJECT

public:
    static BackgroundCheck &instance();
    void start(const QString &bookPath, const QByteArray &key);
    bool running() const { return m_thread != nullptr; }
    // Waits until a running check has finished (its result is then dropped).
    void waitAndForget();

signals:
    // A fault was found and said (the text of the message).
    void faultFound(const QString &text);

private:
    BackgroundCheck() = default;
    void collect();
    void report();

    QThread *m_thread = nullptr;
    QString m_book;
    QByteArray m_key;
    QString m_fault;
    bool m_forget = false;
};

} // namespace BookSafety
