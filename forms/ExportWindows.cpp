/*
 * Runs the windows' exports: each asks for a file through askSaveFile, then calls the Export
 * routine inside run, which reports any exception in a message. A folder kept in a function-local
 * static makes each save dialog open where the last accepted one saved. The whole-ledger export
 * shows a progress dialog whose Cancel button is passed to the writer through its progress
 * callback.
 */
#include "forms/ExportWindows.h"

#include "app/Export.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/frmImport.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <functional>

namespace ExportWindows {
namespace {

// The folder of the last export of this run, where the next one is proposed.
QString &lastFolder()
{
    // Starts at the home folder and is updated by each accepted save dialog, for the rest of the
    // run.
    static QString folder = QDir::homePath();
    return folder;
}

QString askFile(QWidget *parent, const QString &title, const QString &what)
{
    return askSaveFile(parent, title, what, QStringLiteral("CSV files (*.csv);;All files (*)"),
                       QStringLiteral("csv"));
}

// Runs the export; a failure is told under the title, and nothing is saved then.
void run(const QString &title, const std::function<void()> &write)
{
    // Without an open database nothing is asked or written, and no message is shown.
    if (!Module1::DbConnection)
        return;
    try {
        write();
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Critical, title,
            QStringLiteral("Could not export due to the following error. Nothing was "
                           "saved.\r\n") +
                QString::fromUtf8(e.what()));
    }
}

} // namespace

QString askSaveFile(QWidget *parent, const QString &title, const QString &what, const QString &filter,
                    const QString &suffix)
{
    // The name proposed by Export::proposedFileName is placed in the last folder.
    QFileDialog dialog(
        parent, title,
        QDir(lastFolder()).filePath(Export::proposedFileName(what, QDate::currentDate(), suffix)), filter);
    dialog.setObjectName(QStringLiteral("dlgExportFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added when the user types a name without one.
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString file = dialog.selectedFiles().constFirst();
    // Remembered only for an accepted dialog; a cancel keeps the previous folder.
    lastFolder() = QFileInfo(file).absolutePath();
    return file;
}

void exportAccountEntries(QWidget *parent, int accountId)
{
    const QString title = QStringLiteral("Export Entries");
    run(title, [&] {
        Database &db = *Module1::DbConnection;
        // The account's name is read inside run, so a failure to read it is reported like a failed
        // export.
        const QString file = askFile(parent, title, Export::accountName(db, accountId));
        if (!file.isEmpty())
            Export::accountEntries(db, Module1::CurrentUserID, accountId, file);
    });
}

void exportReport(QWidget *parent, bool income, int selectedAccountId)
{
    const QString title = QStringLiteral("Export Report");
    const QString name = income ? QStringLiteral("Income Report") : QStringLiteral("Expense Report");
    run(title, [&] {
        const QString file = askFile(parent, title, name);
        if (!file.isEmpty())
            Export::report(*Module1::DbConnection, Module1::CurrentUserID, income, selectedAccountId, file);
    });
}

void exportLedger(QWidget *parent)
{
    const QString title = QStringLiteral("Export the Whole Ledger");
    run(title, [&] {
        const QString file = askFile(parent, title, QStringLiteral("Ledger"));
        if (file.isEmpty())
            return;
        // Range 0 to 1000 in tenths of a percent; the dialog appears only if the export takes over
        // 300 ms.
        QProgressDialog progress(QStringLiteral("Exporting the whole ledger…"), QStringLiteral("Cancel"), 0,
                                 1000, parent);
        progress.setObjectName(QStringLiteral("dlgExportProgress"));
        progress.setWindowTitle(title);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(300);
        // Without auto reset, reaching 1000 does not reset the dialog before the export returns.
        progress.setAutoReset(false);
        progress.setValue(0);
        // Example: done 250 of total 2000 gives 250*1000/2000 = 125, shown as 12.5%; the callback
        // returns false once Cancel is pressed.
        Export::ledger(
            *Module1::DbConnection, Module1::CurrentUserID, file, [&progress](qint64 done, qint64 total) {
                // Tenths of a percent: an int holds them for a ledger of any size.
                progress.setValue(total > 0 ? int(std::min<qint64>(done * 1000 / total, 1000)) : 0);
                return !progress.wasCanceled();
            });
    });
}

void importEntries(QWidget *parent, int defaultAccount)
{
    frmImport::open(parent, defaultAccount);
}

} // namespace ExportWindows
