#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;

// Backups of the open book made while the program runs: once a day at the first sign-in, at
// the program's end after any change, and when the user asks. The copy is made on a thread
// of its own, so the windows keep answering; a progress window shows when it takes more than
// a moment. A failure is said once, in one message, and the next occasion tries again.
class AutoBackup : public QObject
{
    Q_OBJECT

public:
    static AutoBackup &instance();

    // Starts a backup of the open book in the background, unless one is running. done(path)
    // runs on the GUI thread when it has finished: the new backup, or empty on a failure
    // (after its message). False when none was started.
    bool start(const std::function<void(const QString &)> &done = {});
    bool running() const { return m_thread != nullptr; }
    // Waits for a running backup, with its progress window; true when it succeeded.
    bool wait();
    // Waits for a running backup and says nothing of its outcome (between tests).
    void waitQuietly();

    // The day's backup: started when the open book has none made today. Neither this nor the
    // backup at close is made of a shared book on a server.
    void dailyIfDue();
    // When the book closes (the program ends, another book is opened): when the open book has changed since
    // it was opened or last backed up, makes a backup and waits for it, so that no half file is left.
    void atBookClose();

    // The path of the last backup made, empty before the first.
    QString lastBackup() const { return m_lastBackup; }

signals:
    void finished(const QString &path);

private:
    AutoBackup() = default;
    static bool isKeptOnAServer();
    void showProgress();
    void collect();

    QThread *m_thread = nullptr;
    QTimer *m_progressTimer = nullptr;
    QPointer<QProgressDialog> m_progress;
    QDateTime m_started;
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    qint64 m_changesAtStart = 0;
    QString m_result;
    QString m_error;
    QString m_lastBackup;
    bool m_quiet = false;
    std::function<void(const QString &)> m_then;
};
