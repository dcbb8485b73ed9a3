/*
 * Lists the backups kept for the open book, each with its time, size and, when it can be read with
 * the book's key, its entry count and income and expense totals. From here the user can make a
 * backup now, restore the chosen one, and change the backup folder or reset it to the default. The
 * constructor builds and wires the window once. refresh reads the folder again when the window is
 * shown, when AutoBackup finishes and after the folder is changed. updateButtons follows the
 * selection and whether a backup is running, and a restore hides the window and hands the work to
 * BookSafety from the event loop.
 */
#include "forms/frmBackups.h"

#include "app/Backup.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/AutoBackup.h"
#include "forms/BookSafety.h"
#include "forms/frmMain.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Backups");

// Column indexes of lstBackups; the Made column also keeps each backup's path under Qt::UserRole,
// which refresh and cmdRestore_Click read back.
enum Column { Made, Size, Entries, Income, Expense };

// Turns a total held in money units into the currency prefix, a space and Money's display string.
QString amount(qint64 units)
{
    return Module1::CurrencyPrefix + u' ' + Money::fromUnits(units).toDisplayString();
}

} // namespace

// Parented to the main window but flagged Qt::Window, so it opens as a window of its own.
frmBackups::frmBackups() : QWidget(&frmMain::instance(), Qt::Window)
{
    setObjectName(QStringLiteral("frmBackups"));
    setWindowTitle(Title);
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("&Backups of this book, newest first:"), this);
    heading->setObjectName(QStringLiteral("lblBackups"));
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setRootIsDecorated(false);
    lstBackups->setUniformRowHeights(true);
    lstBackups->setAllColumnsShowFocus(true);
    lstBackups->setHeaderLabels({QStringLiteral("Made"), QStringLiteral("Size"), QStringLiteral("Entries"),
                                 QStringLiteral("Income"), QStringLiteral("Expense")});
    // The Made column takes the spare width, and the figure columns, headers included, are as wide
    // as their content and right aligned so the numbers line up.
    lstBackups->header()->setStretchLastSection(false);
    lstBackups->header()->setSectionResizeMode(Made, QHeaderView::Stretch);
    for (int column : {Size, Entries, Income, Expense}) {
        lstBackups->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        lstBackups->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    heading->setBuddy(lstBackups);
    layout->addWidget(heading);
    layout->addWidget(lstBackups, 1);

    auto *folderRow = new QHBoxLayout;
    auto *folderLabel = new QLabel(QStringLiteral("Kept in &folder:"), this);
    folderLabel->setObjectName(QStringLiteral("lblFolder"));
    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setReadOnly(true);
    folderLabel->setBuddy(txtFolder);
    cmdFolder = new QPushButton(QStringLiteral("C&hange Folder…"), this);
    cmdFolder->setObjectName(QStringLiteral("cmdFolder"));
    cmdDefaultFolder = new QPushButton(QStringLiteral("&Default Folder"), this);
    cmdDefaultFolder->setObjectName(QStringLiteral("cmdDefaultFolder"));
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdFolder);
    folderRow->addWidget(cmdDefaultFolder);
    layout->addLayout(folderRow);

    m_buttons = new QHBoxLayout;
    cmdBackupNow = new QPushButton(QStringLiteral("&Make a backup now"), this);
    cmdBackupNow->setObjectName(QStringLiteral("cmdBackupNow"));
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setToolTip(QStringLiteral("Replaces the book with the chosen backup; the book as it is now "
                                          "is backed up first"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_buttons->addWidget(cmdBackupNow);
    m_buttons->addWidget(cmdRestore);
    m_buttons->addStretch(1);
    m_buttons->addWidget(cmdClose);
    layout->addLayout(m_buttons);

    connect(cmdBackupNow, &QPushButton::clicked, this, &frmBackups::cmdBackupNow_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackups::cmdRestore_Click);
    connect(cmdFolder, &QPushButton::clicked, this, &frmBackups::cmdFolder_Click);
    // An empty folder stands for the default one; chooseFolder passes it to Backup::setRootFolder
    // without checking it.
    connect(cmdDefaultFolder, &QPushButton::clicked, this, [this] { chooseFolder(QString()); });
    // Close only hides the window, and showEvent refreshes it when it is shown again.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(lstBackups, &QTreeWidget::itemSelectionChanged, this, &frmBackups::updateButtons);
    // A double click goes through the same question as the Restore button.
    connect(lstBackups, &QTreeWidget::itemDoubleClicked, this, &frmBackups::cmdRestore_Click);
    // After any backup finishes, the new file is listed and "Make a backup now" is enabled again.
    connect(&AutoBackup::instance(), &AutoBackup::finished, this, &frmBackups::refresh);
    Accessibility::nameFieldsByTheirLabels(this);
    resize(640, 380);
}

void frmBackups::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rereads the folder each time the window opens, so backups made while it was hidden appear.
    refresh();
}

void frmBackups::refresh()
{
    const QString folder = Backup::folderFor(Module1::DatabasePath());
    // The field shows the root folder the user chooses, and the tooltip shows the folder actually
    // listed for this book.
    txtFolder->setText(QDir::toNativeSeparators(Backup::rootFolder()));
    txtFolder->setToolTip(QDir::toNativeSeparators(folder));
    // The selection is remembered by path before clear() deletes the items, so the same backup is
    // selected again after the rebuild.
    const QString selected = lstBackups->currentItem()
                                 ? lstBackups->currentItem()->data(Made, Qt::UserRole).toString()
                                 : QString();
    lstBackups->clear();
    // The key is read once and used to summarize every backup.
    const QByteArray key = BookSafety::bookKey();
    const QLocale locale = QLocale::system();
    for (const Backup::Entry &entry : Backup::list(folder)) {
        auto *item = new QTreeWidgetItem(lstBackups);
        item->setText(Made, locale.toString(entry.made, QLocale::ShortFormat));
        item->setData(Made, Qt::UserRole, entry.path);
        item->setText(Size, locale.formattedDataSize(entry.size));
        const Backup::Summary summary = Backup::summarize(entry.path, key);
        // A backup that cannot be summarized is still listed, marked "unreadable" with no totals,
        // and can still be chosen.
        if (summary.valid) {
            item->setText(Entries, locale.toString(summary.entries));
            item->setText(Income, amount(summary.totalIncome));
            item->setText(Expense, amount(summary.totalExpense));
        } else {
            item->setText(Entries, QStringLiteral("unreadable"));
        }
        for (int column : {Size, Entries, Income, Expense})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (entry.path == selected)
            lstBackups->setCurrentItem(item);
    }
    // When the old selection is gone or there was none, the first row is chosen, so Restore is
    // enabled whenever any backup is listed.
    if (!lstBackups->currentItem() && lstBackups->topLevelItemCount() > 0)
        lstBackups->setCurrentItem(lstBackups->topLevelItem(0));
    updateButtons();
}

void frmBackups::updateButtons()
{
    cmdRestore->setEnabled(lstBackups->currentItem() != nullptr);
    // Only one backup runs at a time; the finished signal leads back here through refresh.
    cmdBackupNow->setEnabled(!AutoBackup::instance().running());
}

void frmBackups::cmdBackupNow_Click()
{
    // The callback gets the path of the backup made, and an empty path gets no message.
    const bool started = AutoBackup::instance().start([](const QString &path) {
        if (!path.isEmpty())
            Platform::instance().message(Platform::Icon::Information, Title,
                                         QStringLiteral("A backup of the cash book was made:\r\n%1")
                                             .arg(QDir::toNativeSeparators(path)));
    });
    // False means no backup was started, and the user is told why.
    if (!started)
        Platform::instance().message(Platform::Icon::Information, Title,
                                     QStringLiteral("A backup is being made already."));
    // Called at once so the button turns off while the backup runs.
    updateButtons();
}

void frmBackups::cmdRestore_Click()
{
    QTreeWidgetItem *item = lstBackups->currentItem();
    if (!item)
        return;
    const QString backup = item->data(Made, Qt::UserRole).toString();
    // Others may be working in a shared book: it is never replaced from one of its users' computers.
    if (Database::isServerLocation(Module1::DatabasePath())) {
        Platform::instance().message(
            Platform::Icon::Exclamation, QStringLiteral("Restore"),
            QStringLiteral("A book on a server is not replaced by a backup while others may be using it. "
                           "Whoever looks after the server copies the backup into an empty database with "
                           "tillwise-admin copy, and everyone opens that."));
        return;
    }
    // Nothing is replaced unless the user agrees; the question names the backup by its shown time.
    if (!Platform::instance().ask(Platform::Icon::Exclamation, QStringLiteral("Restore"),
                                  QStringLiteral("Replace the cash book with the backup made on %1?\r\n"
                                                 "The book as it is now is kept as a backup first. Everyone "
                                                 "signs in again afterwards.")
                                      .arg(item->text(Made))))
        return;
    // The lambda captures the path by value and not this, so it needs nothing from this window
    // when it runs.
    hide();
    // Restored from the event loop: the reload discards this window.
    QTimer::singleShot(0, &frmMain::instance(), [backup] { BookSafety::restoreAndSignInAgain(backup); });
}

void frmBackups::cmdFolder_Click()
{
    // Starts at the current root folder, and a cancelled dialog returns an empty string, which is
    // ignored.
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder for backups"), Backup::rootFolder(), QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty())
        chooseFolder(folder);
}

// Returns false, after a message, when the folder cannot be used; the empty string, meaning the
// default folder, skips the checks.
bool frmBackups::chooseFolder(const QString &folder)
{
    if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        // A missing folder is created first, then it must be a writable directory; for example, a
        // path naming an existing file fails the isDir check.
        if (!QDir().mkpath(folder) || !info.isDir() || !QFileInfo(folder).isWritable()) {
            Platform::instance().message(
                Platform::Icon::Exclamation, Title,
                QStringLiteral("Backups cannot be kept in \"%1\": the folder cannot be "
                               "made or written to. Choose another one.")
                    .arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    // The new root is stored and the window refreshed, so the field, tooltip and list show the new
    // folder.
    Backup::setRootFolder(folder);
    refresh();
    return true;
}
