#pragma once

#include "forms/OnePerRun.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The backups of the open book: every backup with the date it was made, its size, its number
// of entries and its income and expense totals; a backup made now; a backup restored in place
// of the book (the program then asks for the log-in again); and the folder they are kept in.
class frmBackups : public QWidget, public OnePerRun<frmBackups>
{
    Q_OBJECT
    friend class OnePerRun<frmBackups>;

public:
    // Reads the folder again.
    void refresh();
    // Keeps the backups in this folder from now on (a sub-folder per book); empty: the default.
    // Refuses with a message a folder that cannot be made or written to.
    bool chooseFolder(const QString &folder);

    void cmdBackupNow_Click();
    void cmdRestore_Click();
    void cmdFolder_Click();

    QTreeWidget *list() const { return lstBackups; }
    // The row of buttons, for commands that belong with the backups.
    QHBoxLayout *buttonRow() const { return m_buttons; }

protected:
    frmBackups();
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();

    QTreeWidget *lstBackups = nullptr;
    QLineEdit *txtFolder = nullptr;
    QPushButton *cmdBackupNow = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdFolder = nullptr;
    QPushButton *cmdDefaultFolder = nullptr;
    QPushButton *cmdClose = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
