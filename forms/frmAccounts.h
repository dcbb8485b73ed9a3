#pragma once

#include "app/ChartOfAccounts.h"
#include "forms/OnePerRun.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

struct BookChanges;
class Change;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RichListBox;
class ListImageSource;

// "Manage Accounts": the signed-in user's income and expense accounts (retired ones marked so)
// and the book's categories. Accounts are added, renamed, described, captioned, moved to
// another category, given a ribbon picture, retired and brought back, and deleted while they
// have no entries; categories are added, renamed and deleted while they hold no account.
// Every change is saved at once, can be undone, and the ribbon is rebuilt after it.
//
// One window per run, hidden by "&Close" and shown again; it reads the book anew whenever it
// is shown.
class frmAccounts : public QWidget, public OnePerRun<frmAccounts>
{
    Q_OBJECT
    friend class OnePerRun<frmAccounts>;

public:
    ~frmAccounts() override;

    // Reads the accounts and categories again, keeping the selection where it can.
    void Form_Load();

    void lstAccounts_SelChange();
    void cmdNewIncome_Click();
    void cmdNewExpense_Click();
    // Adds the new account, or saves the changes of the selected one.
    void cmdSave_Click();
    // Retires the selected account, or brings a retired one back.
    void cmdRetire_Click();
    void cmdDeleteAccount_Click();
    void lstCategories_SelChange();
    void cmdAddCategory_Click();
    void cmdRenameCategory_Click();
    void cmdDeleteCategory_Click();
    void cmdClose_Click();

    // Undo and redo of the last change (of any window).
    void cmdUndo_Click();
    void cmdRedo_Click();

    // Makes a change through the undo history; the window then shows the changed row. False,
    // after a message, when it was refused.
    bool applyAccountChange(const ChartOfAccounts::AccountChange &change);
    bool applyCategoryChange(const ChartOfAccounts::CategoryChange &change);

protected:
    frmAccounts();
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void fillAccounts(std::optional<int> select);
    void fillCategories(std::optional<int> select);
    void fillCategoryChoices(int select);
    std::optional<ChartOfAccounts::Account> selectedAccount() const;
    std::optional<ChartOfAccounts::Category> selectedCategory() const;
    void showAccount(const ChartOfAccounts::Account &account);
    void startNewAccount(bool income);
    ChartOfAccounts::Account accountFromFields(const ChartOfAccounts::Account &base) const;
    void refuse(const QString &message);
    void attempt(const std::function<void()> &change);
    bool perform(std::unique_ptr<Change> step);
    void bookChanged(const BookChanges &changes);
    void historyChanged();

    RichListBox *lstAccounts = nullptr;
    RichListBox *lstCategories = nullptr;
    QLabel *lblAccount = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtDescription = nullptr;
    QLineEdit *txtCaption1 = nullptr;
    QLineEdit *txtCaption2 = nullptr;
    QComboBox *cmbCategory = nullptr;
    QComboBox *cmbPicture = nullptr;
    QPushButton *cmdNewIncome = nullptr;
    QPushButton *cmdNewExpense = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdRetire = nullptr;
    QPushButton *cmdDeleteAccount = nullptr;
    QLineEdit *txtCategory = nullptr;
    QComboBox *cmbTab = nullptr;
    QPushButton *cmdAddCategory = nullptr;
    QPushButton *cmdRenameCategory = nullptr;
    QPushButton *cmdDeleteCategory = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdRedo = nullptr;
    QPushButton *cmdClose = nullptr;

    std::unique_ptr<ListImageSource> m_pictures;
    QList<ChartOfAccounts::Account> m_accounts;    // in the order of lstAccounts
    QList<ChartOfAccounts::Category> m_categories; // in the order of lstCategories
    // While a new account is being typed: its kind.
    std::optional<bool> m_newIncome;
    // What to select once the change being made has been announced.
    struct Selection
    {
        std::optional<int> account;
        std::optional<int> category;
    };
    std::optional<Selection> m_select;
};
