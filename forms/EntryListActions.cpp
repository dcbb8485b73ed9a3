#include "forms/EntryListActions.h"

#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/AccountEntries.h"
#include "forms/EntriesModel.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEditEntry.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace {
const QString DeleteTitle = QStringLiteral("Delete Entries");
}

bool performChange(const std::function<std::unique_ptr<Change>()> &make, const QString &title,
                   const QString &failure)
{
    // make() runs inside the try, so an exception while building the change is reported the same
    // way as one while performing it.
    try {
        History::instance().perform(make());
        return true;
    } catch (const ChangeRefused &e) {
        Platform::instance().message(Platform::Icon::Exclamation, title, e.message());
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Critical, title,
            failure + QStringLiteral(" due to the following error. Nothing was changed.\r\n") +
                QString::fromUtf8(e.what()));
    }
    return false;
}

// Parented to the view, so it is deleted with it.
EntryListActions::EntryListActions(QTreeView *view, EntriesModel *model)
    : QObject(view), m_view(view), m_model(model)
{
    // Overrides the single selection that setUpEntriesList sets, so this object must be made after
    // that call.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    connect(view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on empty space gives an invalid index and does nothing.
        if (index.isValid())
            editCurrent();
    });
    connect(view, &QTreeView::customContextMenuRequested, this, &EntryListActions::showContextMenu);
}

QList<qint64> EntryListActions::selectedEntries() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows comes in selection order; sorting puts the ids in list order.
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    for (const int row : std::as_const(rows)) {
        const QVariant id = m_model->field(row, QStringLiteral("EntryID"));
        if (!id.isNull())
            ids.append(id.toLongLong());
    }
    return ids;
}

void EntryListActions::editCurrent()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QVariant id = m_model->field(current.row(), QStringLiteral("EntryID"));
    if (!id.isNull())
        frmEditEntry::openForEntry(id.toLongLong(), m_view->window());
}

void EntryListActions::deleteSelected()
{
    QList<int> rows;
    // Order does not matter here: only the ids and their total are used.
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    QList<qint64> ids;
    Money total;
    for (const int row : std::as_const(rows)) {
        const QVariant id = m_model->field(row, QStringLiteral("EntryID"));
        if (id.isNull())
            continue;
        ids.append(id.toLongLong());
        // An entry holds its amount in one of the two columns.
        total += Money::fromUnits(m_model->field(row, QStringLiteral("Debit")).toLongLong() +
                                  m_model->field(row, QStringLiteral("Credit")).toLongLong());
    }
    if (ids.isEmpty())
        return;
    // The total is the sum of each selected entry's Debit plus Credit; two entries give the plural
    // question with their amounts added together.
    const QString amount = Module1::CurrencyPrefix + u' ' + total.toDisplayString();
    const QString question =
        (ids.size() == 1
             ? QStringLiteral("Delete this entry of %1?").arg(amount)
             : QStringLiteral("Delete these %1 entries, together %2?").arg(ids.size()).arg(amount)) +
        QStringLiteral("\r\nDeleted entries can be restored from \"Deleted Entries\".");
    if (!Platform::instance().ask(Platform::Icon::Exclamation, DeleteTitle, question))
        return;
    // ids is captured by reference, which holds because performChange calls make before returning.
    performChange([&ids] { return EntryChanges::remove(ids, Module1::CurrentUserID); }, DeleteTitle,
                  QStringLiteral("Could not delete the entries"));
}

QMenu *EntryListActions::makeContextMenu()
{
    auto *menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("mnuEntries"));
    const bool selected = m_view->selectionModel()->hasSelection() && !selectedEntries().isEmpty();
    QAction *editAction = menu->addAction(QStringLiteral("&Edit…"), this, &EntryListActions::editCurrent);
    editAction->setShortcut(QKeySequence(Qt::Key_F2));
    editAction->setEnabled(selected && m_view->currentIndex().isValid());
    QAction *deleteAction =
        menu->addAction(QStringLiteral("&Delete"), this, &EntryListActions::deleteSelected);
    deleteAction->setShortcut(QKeySequence(QKeySequence::Delete));
    deleteAction->setEnabled(selected);
    menu->addSeparator();
    History &history = History::instance();
    // Undo and redo act on the shared History directly; their text and enabled state are read now,
    // so the menu shows the state at the moment it opens.
    QAction *undo = menu->addAction(history.undoText(), &history, &History::undo);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(history.canUndo());
    QAction *redo = menu->addAction(history.redoText(), &history, &History::redo);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redo->setEnabled(history.canRedo());
    menu->addSeparator();
    QWidget *window = m_view->window();
    menu->addAction(QStringLiteral("Deleted E&ntries…"), this, [window] { frmDeletedEntries::open(window); });
    if (m_windowItems) {
        menu->addSeparator();
        // The window's own items go last, after their own separator.
        m_windowItems(menu);
    }
    return menu;
}

void EntryListActions::showContextMenu(const QPoint &at)
{
    QMenu *menu = makeContextMenu();
    // Each request makes a new menu; deleting it on close keeps menus from piling up under the
    // view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

void EntryListActions::reload(std::shared_ptr<const EntryRows> rows)
{
    // Null rows mean the same rows changed in place: paged rows drop their cached pages and the
    // viewport repaints, so cells are read again without a model reset or any move of the place.
    if (!rows) {
        if (auto paged = std::dynamic_pointer_cast<const PagedRows>(m_model->rows())) {
            std::const_pointer_cast<PagedRows>(paged)->forgetPages();
            m_view->viewport()->update();
            return;
        }
        // Rows that are not paged are left as they are.
        return;
    }
    // rows is captured by reference and moved inside refill, which keepPlace calls before
    // returning.
    keepPlace([this, &rows] { m_model->setRows(std::move(rows)); });
}

bool EntryListActions::follow(const BookChanges &changes)
{
    // Only rows that are AccountEntries can follow a change in place.
    const auto entries = std::dynamic_pointer_cast<const AccountEntries>(m_model->rows());
    if (!entries)
        return false;
    keepPlace([this, &entries, &changes] {
        // The shared rows are changed through a const cast, then set again so setRows resets the
        // model and resolves the columns anew.
        std::const_pointer_cast<AccountEntries>(entries)->follow(changes);
        m_model->setRows(entries);
    });
    return true;
}

void EntryListActions::keepPlace(const std::function<void()> &refill)
{
    // Scroll position, current entry id and row are read before refill, because the reset inside
    // it clears the view's current index.
    const int scrolled = m_view->verticalScrollBar()->value();
    const QVariant currentId = m_view->currentIndex().isValid()
                                   ? m_model->field(m_view->currentIndex().row(), QStringLiteral("EntryID"))
                                   : QVariant();
    const int currentRow = m_view->currentIndex().row();
    refill();
    if (currentRow >= 0 && m_model->rowCount() > 0) {
        // The same entry when it is still on that line or the line after a deleted one above;
        // else the line at the same place.
        int row = std::min(currentRow, m_model->rowCount() - 1);
        // Example: the current entry sat on row 5 and an entry above it was deleted; after refill
        // row 5 holds the next entry and row 4 holds the old one, so the row steps back to 4. Only
        // one step back is checked.
        if (!currentId.isNull() && m_model->field(row, QStringLiteral("EntryID")) != currentId && row > 0 &&
            m_model->field(row - 1, QStringLiteral("EntryID")) == currentId)
            --row;
        // ClearAndSelect with Rows makes the restored line the whole selection.
        m_view->selectionModel()->setCurrentIndex(
            m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Set last, after the change of current line may have scrolled the view.
    m_view->verticalScrollBar()->setValue(scrolled);
}

bool EntryListActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier other than the keypad one passes the key on, so Shift+Delete or Ctrl+F2 get
        // the view's own handling.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QObject::eventFilter(watched, event);
        switch (key->key()) {
        // Returning true consumes the key, so the view does not act on it too.
        case Qt::Key_Delete: deleteSelected(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2: editCurrent(); return true;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
