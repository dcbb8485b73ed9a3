/*
 * Shows the signed-in user's deleted entries in a paged list and restores or purges the selected
 * ones through performChange. DeletedEntries pages the rows by (DeletedAt, EntryID) descending,
 * and EntriesModel shows them in the columns of deletedColumns. open keeps one window through a
 * guarded static pointer, which becomes null when the window is deleted on close. The buttons do
 * not re-read the list themselves. It reads itself again on History::bookChanged whenever the
 * change lists any entries.
 */
#include "forms/frmDeletedEntries.h"

#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/AccountEntries.h"
#include "forms/EntriesModel.h"
#include "forms/EntryListActions.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Title = QStringLiteral("Deleted Entries");

// The user's deleted entries, the latest deleted first, read a page at a time by the time of
// deletion and the entry's id.
class DeletedEntries : public PagedRows
{
public:
    // The first query yields every key of the user's rows in shown order; the second reads full
    // rows from a key downwards, LIMIT at a time. Both must keep the same ORDER BY, and the tuple
    // comparison must match it. The user id is the one parameter given here.
    explicit DeletedEntries(int userId)
        : PagedRows(QStringLiteral("SELECT DeletedAt, EntryID FROM tblDeletedEntries WHERE userID = ? "
                                   "ORDER BY DeletedAt DESC, EntryID DESC"),
                    QStringLiteral("SELECT d.*, a.AccName FROM tblDeletedEntries d "
                                   "LEFT JOIN tblAccounts a ON a.AccID = d.accID "
                                   "WHERE d.userID = ? AND (d.DeletedAt, d.EntryID) <= (?, ?) "
                                   "ORDER BY d.DeletedAt DESC, d.EntryID DESC LIMIT ?"),
                    {userId}, Qt::DescendingOrder)
    {}
};

// Particulars is the column the constructor stretches by index, so it must stay third (index 2).
QList<EntriesModel::Column> deletedColumns()
{
    using F = EntriesModel::Format;
    return {
        {QStringLiteral("Account"), QStringLiteral("AccName"), F::Text, Qt::AlignLeft, 130},
        {QStringLiteral("Dated"), QStringLiteral("Dated"), F::ShortDate, Qt::AlignLeft, 80},
        {QStringLiteral("Particulars"), QStringLiteral("Particulars"), F::Text, Qt::AlignLeft, 260},
        {QStringLiteral("Debit"), QStringLiteral("Debit"), F::Amount, Qt::AlignRight, 90},
        {QStringLiteral("Credit"), QStringLiteral("Credit"), F::Amount, Qt::AlignRight, 90},
        {QStringLiteral("Deleted"), QStringLiteral("DeletedAt"), F::LocalTime, Qt::AlignLeft, 140},
    };
}

// A QPointer becomes null once the window is deleted, so open makes a new window after a close.
QPointer<frmDeletedEntries> &openWindow()
{
    static QPointer<frmDeletedEntries> window;
    return window;
}

} // namespace

frmDeletedEntries *frmDeletedEntries::open(QWidget *owner)
{
    QPointer<frmDeletedEntries> &window = openWindow();
    if (!window) {
        window = new frmDeletedEntries(owner);
        // The list is read only when the window is made; a window already open is just shown
        // again.
        window->refresh();
    }
    ShowForm(window, false);
    return window;
}

frmDeletedEntries::frmDeletedEntries(QWidget *owner)
    : QWidget(owner, Qt::Window), m_entries(new EntriesModel(deletedColumns(), this))
{
    // Closing deletes the window, which also nulls the pointer kept by openWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmDeletedEntries"));
    setWindowTitle(Title);

    auto *heading = new QLabel(QStringLiteral("Your deleted entries, the latest deleted first:"), this);
    FormStyle::setFont(heading, QStringLiteral("Arial"), 10, true);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lstDeleted = new QTreeView(this);
    lstDeleted->setObjectName(QStringLiteral("lstDeleted"));
    heading->setBuddy(lstDeleted);
    FormStyle::setFont(lstDeleted, QStringLiteral("Arial"), 8.25);
    setUpEntriesList(lstDeleted, m_entries);
    lstDeleted->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstDeleted->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdPurge = new QPushButton(QStringLiteral("Delete for &Good"), this);
    cmdPurge->setObjectName(QStringLiteral("cmdPurge"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    FormStyle::setButtonColor(cmdRestore, FormStyle::AddButton);
    FormStyle::setButtonColor(cmdPurge, FormStyle::ShowButton);
    FormStyle::setButtonColor(cmdClose, FormStyle::CloseButton);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(lblCount);
    layout->addLayout(top);
    layout->addWidget(lstDeleted, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdPurge);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(860, 440);

    connect(cmdRestore, &QPushButton::clicked, this, &frmDeletedEntries::cmdRestore_Click);
    connect(cmdPurge, &QPushButton::clicked, this, &frmDeletedEntries::cmdPurge_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDeletedEntries::cmdClose_Click);
    // Activating a row restores the selection, as the button does.
    connect(lstDeleted, &QTreeView::activated, this, &frmDeletedEntries::cmdRestore_Click);
    connect(&History::instance(), &History::bookChanged, this, &frmDeletedEntries::bookChanged);
    Accessibility::nameFieldsByTheirLabels(this);
    FormStyle::centre(this);
}

void frmDeletedEntries::refresh()
{
    std::shared_ptr<DeletedEntries> rows;
    try {
        rows = std::make_shared<DeletedEntries>(Module1::CurrentUserID);
    } catch (const std::exception &e) {
        // On failure the list is emptied rather than left with old rows, and the buttons are
        // disabled to match.
        m_entries->clear();
        lblCount->clear();
        updateButtons();
        Platform::instance().message(
            Platform::Icon::Exclamation, Title,
            QStringLiteral("Could not read the deleted entries due to the following error.\r\n") +
                QString::fromUtf8(e.what()));
        return;
    }
    // The scroll position and current row are taken before setRows replaces the rows and are put
    // back after. The row is clamped to the new count: with row 12 current and 5 rows left, row 4
    // becomes current.
    const int scrolled = lstDeleted->verticalScrollBar()->value();
    const int current = lstDeleted->currentIndex().row();
    const int count = rows->recordCount();
    m_entries->setRows(std::move(rows));
    // With no rows the current index is left unset.
    if (count > 0)
        lstDeleted->setCurrentIndex(m_entries->index(std::clamp(current, 0, count - 1), 0));
    lstDeleted->verticalScrollBar()->setValue(scrolled);
    // For example, 1 gives "1 entry" and 7 gives "7 entries".
    lblCount->setText(count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count));
    updateButtons();
}

void frmDeletedEntries::updateButtons()
{
    // The buttons follow whether any rows exist, not the selection; an empty selection is met by a
    // message in the handlers.
    const bool any = m_entries->rowCount() > 0;
    cmdRestore->setEnabled(any);
    cmdPurge->setEnabled(any);
}

void frmDeletedEntries::bookChanged(const BookChanges &changes)
{
    // Only changes that list entries cause a re-read.
    if (!changes.entries.isEmpty())
        refresh();
}

QList<qint64> frmDeletedEntries::selectedEntries() const
{
    QList<qint64> ids;
    for (const QModelIndex &index : lstDeleted->selectionModel()->selectedRows()) {
        const QVariant id = m_entries->field(index.row(), QStringLiteral("EntryID"));
        if (!id.isNull())
            ids.append(id.toLongLong());
    }
    return ids;
}

void frmDeletedEntries::cmdRestore_Click()
{
    const QList<qint64> ids = selectedEntries();
    if (ids.isEmpty()) {
        Platform::instance().message(Platform::Icon::Information, Title,
                                     QStringLiteral("Select the entries to restore."));
        return;
    }
    // The lambda builds the restore for the selected ids and the user. performChange gets it with
    // the title and the opening of its error message.
    performChange([&ids] { return EntryChanges::restore(ids, Module1::CurrentUserID); }, Title,
                  QStringLiteral("Could not restore the entries"));
}

void frmDeletedEntries::cmdPurge_Click()
{
    const QList<qint64> ids = selectedEntries();
    if (ids.isEmpty()) {
        Platform::instance().message(Platform::Icon::Information, Title,
                                     QStringLiteral("Select the entries to delete for good."));
        return;
    }
    // For 3 ids the question reads "Delete these 3 entries for good?" followed by the note about
    // Undo.
    const QString question =
        (ids.size() == 1 ? QStringLiteral("Delete this entry for good?")
                         : QStringLiteral("Delete these %1 entries for good?").arg(ids.size())) +
        QStringLiteral("\r\nThey can no longer be restored; only Undo brings them back, until you sign out.");
    // Answering no leaves everything as it was.
    if (!Platform::instance().ask(Platform::Icon::Exclamation, Title, question))
        return;
    performChange([&ids] { return EntryChanges::purge(ids, Module1::CurrentUserID); }, Title,
                  QStringLiteral("Could not delete the entries"));
}

void frmDeletedEntries::cmdClose_Click()
{
    close();
}
