#pragma once

#include <QWidget>

struct BookChanges;
class EntriesModel;
class QLabel;
class QPushButton;
class QTreeView;

// "Deleted Entries": the signed-in user's deleted entries, the latest deleted first, with their
// account, date, particulars, amount and time of deletion. "&Restore" puts the selected ones
// back with their own ids and dates; "Delete for &Good" removes them after a confirmation. Both
// go into the undo history. One window at a time; it follows every change to the book.
class frmDeletedEntries : public QWidget
{
    Q_OBJECT

public:
    // Shows the window, made anew when none is open, over the owner.
    static frmDeletedEntries *open(QWidget *owner);

    // Reads the list again, keeping the place in it.
    void refresh();
    void cmdRestore_Click();
    void cmdPurge_Click();
    void cmdClose_Click();

private:
    explicit frmDeletedEntries(QWidget *owner);
    QList<qint64> selectedEntries() const;
    void bookChanged(const BookChanges &changes);
    void updateButtons();

    EntriesModel *m_entries;
    QLabel *lblCount;
    QTreeView *lstDeleted;
    QPushButton *cmdRestore;
    QPushButton *cmdPurge;
    QPushButton *cmdClose;
};
