#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class Change;
struct BookChanges;
class EntriesModel;
class EntryRows;
class QMenu;
class QPoint;
class QTreeView;

// Makes a change through the history: the change as made by `make`, which may refuse it. A
// refusal is shown as it stands, a failure after `failure` ("Could not delete the entries");
// either way under the title, with nothing written. True when the change was made.
bool performChange(const std::function<std::unique_ptr<Change>()> &make, const QString &title,
                   const QString &failure);

// Corrections from a list of entries: several lines can be selected; the Delete key or the
// context menu's "Delete" deletes them after one confirmation that says how many and their
// total; Enter, F2, a double click or "Edit…" opens the current entry for editing. The context
// menu also undoes and redoes, and opens "Deleted Entries". The list's window refreshes the
// list itself when the book changes (reload keeps the place in the list).
class EntryListActions : public QObject
{
    Q_OBJECT

public:
    EntryListActions(QTreeView *view, EntriesModel *model);

    // The entry ids of the selected lines, in list order.
    QList<qint64> selectedEntries() const;

    void editCurrent();
    void deleteSelected();
    // The list's context menu, made anew with the current state; the caller shows it.
    QMenu *makeContextMenu();
    // Items of the list's window, added at the end of every context menu after a separator.
    void setWindowItems(std::function<void(QMenu *)> addItems) { m_windowItems = std::move(addItems); }

    // Shows new rows in the list, keeping the scroll position and, where it still is in the
    // list, the current line. Without rows, the rows shown are read again where they are paged
    // (their entries were edited, none came or went).
    void reload(std::shared_ptr<const EntryRows> rows);
    // Follows a change that moved entries into or out of the list's account, keeping the place
    // as reload does, without counting the entries again. False when the list does not show
    // the entries of an account: the caller then reloads it.
    bool follow(const BookChanges &changes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContextMenu(const QPoint &at);
    // Refills the list, keeping the scroll position and, where it still is in the list, the
    // current line.
    void keepPlace(const std::function<void()> &refill);

    QTreeView *m_view;
    EntriesModel *m_model;
    std::function<void(QMenu *)> m_windowItems;
};
