#include "forms/AutoBackup.h"

#include "app/Backup.h"
#include "app/Module1.h"
#include "app/Platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {
// A backup that takes longer than this shows its progress.
constexpr int MomentMs = 700;
} // namespace

AutoBackup &AutoBackup::instance()
{
    static AutoBackup runner;
    return runner;
}

// A shared book on a server is backed up where it is kept, by whoever looks after the server;
// each of its users can still copy it into a file from the Backups window.
bool AutoBackup::isKeptOnAServer()
{
    return Database::isServerLocation(Module1::DatabasePath());
}

bool AutoBackup::start(const std::function<void(const QString &)> &done)
{
    if (m_thread || !Module1::DbConnection)
        return false;
    const QString book = Module1::DatabasePath();
    const QByteArray key = Module1::DbConnection->key();
    const QString folder = Backup::folderFor(book);
    m_then = done;
    m_changesAtStart = Module1::ChangesThisRun();
    m_done = 0;
    m_total = 0;
    m_result.clear();
    m_error.clear();
    m_started = QDateTime::currentDateTime();
    m_thread = QThread::create([this, book, key, folder] {
        try {
            m_result =
                Backup::make(book, key, folder, QDateTime::currentDateTime(), [this](int done, int total) {
                    m_done = done;
                    m_total = total;
                });
            Backup::prune(folder);
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
        }
    });
    connect(m_thread, &QThread::finished, this, &AutoBackup::collect);
    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &AutoBackup::showProgress);
    m_progressTimer->start(100);
    m_thread->start(QThread::LowPriority);
    return true;
}

void AutoBackup::showProgress()
{
    if (!m_thread || m_started.msecsTo(QDateTime::currentDateTime()) < MomentMs)
        return;
    if (!m_progress) {
        m_progress = new QProgressDialog(QStringLiteral("Making a backup of the cash book…"), QString(), 0,
                                         100, QApplication::activeWindow());
        m_progress->setObjectName(QStringLiteral("BackupProgress"));
        m_progress->setWindowTitle(QStringLiteral("Backup"));
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        // The backup runs beside the user's work: its progress never takes the keys from the
        // window being typed in.
        m_progress->setAttribute(Qt::WA_ShowWithoutActivating);
        m_progress->show();
    }
    const int total = m_total;
    m_progress->setValue(total > 0 ? int(qint64(m_done) * 100 / total) : 0);
}

void AutoBackup::collect()
{
    m_progressTimer->stop();
    m_progressTimer->deleteLater();
    m_progressTimer = nullptr;
    delete m_progress.data();
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    if (m_error.isEmpty()) {
        m_lastBackup = m_result;
        Module1::MarkBackedUp(m_changesAtStart);
    } else if (!m_quiet) {
        Platform::instance().message(
            Platform::Icon::Exclamation, QStringLiteral("Backup"),
            QStringLiteral("%1\r\nThe backup will be tried again next time.").arg(m_error));
    }
    const QString path = m_error.isEmpty() ? m_result : QString();
    if (const auto then = std::exchange(m_then, {}))
        then(path);
    emit finished(path);
}

bool AutoBackup::wait()
{
    if (!m_thread)
        return false;
    bool ok = false;
    QEventLoop loop;
    const auto connection = connect(this, &AutoBackup::finished, &loop, [&](const QString &path) {
        ok = !path.isEmpty();
        loop.quit();
    });
    loop.exec();
    disconnect(connection);
    return ok;
}

void AutoBackup::waitQuietly()
{
    m_quiet = true;
    m_then = {};
    wait();
    m_quiet = false;
}

void AutoBackup::dailyIfDue()
{
    // A read-only book cannot change here, and in a folder that cannot be written its journal's
    // index could not be made for the copy: it is backed up only when the user asks.
    if (!Module1::DbConnection || Module1::DbConnection->isReadOnly() || m_thread || isKeptOnAServer())
        return;
    const QList<Backup::Entry> backups = Backup::list(Backup::folderFor(Module1::DatabasePath()));
    if (!backups.isEmpty() && backups.first().made.date() == QDate::currentDate())
        return;
    start();
}

void AutoBackup::atBookClose()
{
    if (m_thread)
        wait();
    if (!Module1::DbConnection || !Module1::BookChangedSinceBackup() || isKeptOnAServer())
        return;
    if (start())
        wait();
}
