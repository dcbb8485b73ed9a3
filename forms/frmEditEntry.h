#pragma once

#include "app/EntryChanges.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Corrects one entry of the signed-in user: its date, amount, particulars and account (another
// account of the same kind). The boxes behave as the entry form's do, and saving runs the
// entry form's checks with its messages: nothing is written unless every check passes. The
// change goes into the undo history. A new window for every use, deleted when it closes.
class frmEditEntry : public QWidget
{
    Q_OBJECT

public:
    // Reads the entry and shows the window over the owner. Says why in a message, and opens
    // nothing, when the entry cannot be read or is no longer among the user's entries.
    static frmEditEntry *openForEntry(qint64 entryId, QWidget *owner);

    ~frmEditEntry() override;

    qint64 entryId() const { return m_loaded.row.id; }

    // "&Save": checks, writes and closes. "&Cancel": closes.
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmEditEntry(const EntryChanges::EntryState &entry, QWidget *owner);
    void fillAccounts();

    EntryChanges::EntryState m_loaded;
    bool m_income = false;
    // The amount as first shown: while the box still holds it the entry keeps its exact
    // amount, decimals beyond the two shown included.
    QString m_shownAmount;
    QLabel *lblTitle;
    QLineEdit *txtdate;
    QLineEdit *txtAmount;
    QLabel *lblCurrSuffix;
    QLineEdit *txtDescription;
    QComboBox *cboAccount;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
};
