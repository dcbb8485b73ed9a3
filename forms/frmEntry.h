#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmEntry;
}
struct BookChanges;
class EntriesModel;
class EntryListActions;
class QLabel;
class QLineEdit;
class QKeyEvent;
class Recordset;

// The window in which the user records one amount against one account, and lists the
// account's entries. A new one is made for every use and deleted when it closes; several may
// be open at once, each bound to its own account.
//
// Binding: create it, set accID and AccType, call Form_Load, set the texts of lblTitle,
// lblDescription and lblCurrSuffix, show it. openForAccount does all of that.
class frmEntry : public QWidget
{
    Q_OBJECT

public:
    explicit frmEntry(QWidget *owner = nullptr);
    ~frmEntry() override;

    // The account the window posts to, and its type (true: income, false: expense). Set them
    // before Form_Load.
    qint16 accID = 0;
    bool AccType = false;

    // Makes a new entry window for the account on the current row of the recordset (a row of
    // tblAccounts), binds it to the account and shows it without blocking. Fails, before any
    // window exists, when the recordset has no current row.
    static frmEntry *openForAccount(const Recordset &account, QWidget *owner = nullptr);

    // The load step: runs Initialize.
    void Form_Load();
    // Today's date in the date field; the account's balance, computed here only.
    void Initialize();

    // The checks that guard posting. Each shows its own message when it refuses.
    bool ValidateDate();
    bool ValidateAmount();
    bool ValidateDesc();

    QLabel *lblTitle() const;
    QLabel *lblDescription() const;
    QLabel *lblCurrSuffix() const;

    // "&Add to Account", "&Show All Entries" / "&Hide All Entries", "&Close".
    void cmdAdd_Click();
    void cmdShow_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What of a typed text reaches the box; empty when the keys are discarded.
    QString txtAmount_KeyPress(const QString &typed) const;
    QString txtDescription_KeyPress(const QString &typed) const;
    void txtdate_LostFocus();
    void txtAmount_LostFocus();

    void leaveBox(QLineEdit *box);
    bool filterTyping(QLineEdit *box, QKeyEvent *key);
    QWidget *nextAfterEnter(QLineEdit *box) const;
    void setListShown(bool shown);
    void reportPostingFailure(const QString &description);
    // The account's balance in lblBalance, read anew.
    void showBalance();
    // Another window, an undo or a redo changed the book.
    void bookChanged(const BookChanges &changes);

    std::unique_ptr<Ui::frmEntry> ui;
    EntriesModel *m_entries;
    EntryListActions *m_listActions;
    // The box that received the press of the Enter key now held down: only its own release
    // moves the focus on, not one left over from a key pressed in a message box.
    QObject *m_enterPressedIn = nullptr;
    // The text box that has the window's focus. It keeps it while another window is active.
    QLineEdit *m_focusedBox = nullptr;
};
