/*
 * Manages the accounts and categories of the chart of accounts in one window built in code. Each
 * action turns the fields into a change using ChartOfAccounts functions, makes it a history step
 * and hands it to History. The window refreshes in bookChanged, which History sends after any
 * change, undo or redo from any window, not in the action itself. m_select, set just before
 * perform, tells bookChanged which row to pick. m_newIncome, when set, means the details describe
 * a new account of that kind rather than the selected row.
 */
#include "forms/frmAccounts.h"

#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "controls/listbox/ListImageSource.h"
#include "controls/listbox/RichListBox.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"
#include "forms/frmMain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace ChartOfAccounts;

namespace {

// Serves as both the window's title and the title of every message it shows.
const QString WindowTitle = QStringLiteral("Manage Accounts");

// The main window's button pictures, for the account list's icons.
class RibbonPictures : public ListImageSource
{
public:
    // vIndex goes straight to the main window's image list, so the list's icons are the pictures
    // the ribbon uses.
    QPixmap ListImages(int vIndex) const override { return frmMain::instance().imageList().picture(vIndex); }
};

QString tabName(const QString &tab)
{
    if (tab == IncomeTab)
        return QStringLiteral("Income");
    if (tab == ExpenseTab)
        return QStringLiteral("Expense");
    // A tab that is neither income nor expense shows its raw value.
    return QStringLiteral("tab %1").arg(tab);
}

QString categoryText(const Category &c)
{
    return QStringLiteral("%1 (%2)").arg(c.name, tabName(c.tab));
}

QLabel *labelFor(QWidget *field, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The buddy lets the label's Alt key move the focus to the field.
    label->setBuddy(field);
    return label;
}

} // namespace

// m_pictures is made before buildWindow hands it to the account list, and it lives as long as the
// window does.
frmAccounts::frmAccounts()
    : QWidget(&frmMain::instance(), Qt::Window), m_pictures(std::make_unique<RibbonPictures>())
{
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(WindowTitle);
    buildWindow();
    // Runs after buildWindow, when every field and label exists.
    Accessibility::nameFieldsByTheirLabels(this);
    // The second caption line has no label of its own.
    txtCaption2->setAccessibleName(QStringLiteral("Ribbon caption, second line"));
    txtCaption1->setAccessibleName(QStringLiteral("Ribbon caption, first line"));

    // The program's text boxes: the whole text selected on entering, the focus colour, and
    // Enter in a filled box going on to the next field.
    auto *focus = new TextBoxFocus(this);
    for (QLineEdit *box : {txtName, txtDescription, txtCaption1, txtCaption2, txtCategory})
        focus->watch(box);
    // TextBoxFocus already keeps Enter from reaching the window; this handler moves on only from a
    // box that is not empty.
    focus->onKeyPress([this](QLineEdit *box, QKeyEvent *key) {
        if (TextBoxFocus::isEnter(key) && !box->text().isEmpty())
            focusNextChild();
    });

    connect(lstAccounts, &RichListBox::SelChange, this, &frmAccounts::lstAccounts_SelChange);
    connect(lstCategories, &RichListBox::SelChange, this, &frmAccounts::lstCategories_SelChange);
    connect(cmdNewIncome, &QPushButton::clicked, this, &frmAccounts::cmdNewIncome_Click);
    connect(cmdNewExpense, &QPushButton::clicked, this, &frmAccounts::cmdNewExpense_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmAccounts::cmdSave_Click);
    connect(cmdRetire, &QPushButton::clicked, this, &frmAccounts::cmdRetire_Click);
    connect(cmdDeleteAccount, &QPushButton::clicked, this, &frmAccounts::cmdDeleteAccount_Click);
    connect(cmdAddCategory, &QPushButton::clicked, this, &frmAccounts::cmdAddCategory_Click);
    connect(cmdRenameCategory, &QPushButton::clicked, this, &frmAccounts::cmdRenameCategory_Click);
    connect(cmdDeleteCategory, &QPushButton::clicked, this, &frmAccounts::cmdDeleteCategory_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAccounts::cmdClose_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmAccounts::cmdUndo_Click);
    connect(cmdRedo, &QPushButton::clicked, this, &frmAccounts::cmdRedo_Click);
    // bookChanged refreshes the lists after any change to the book; historyChanged keeps the Undo
    // and Redo buttons current.
    connect(&History::instance(), &History::bookChanged, this, &frmAccounts::bookChanged);
    connect(&History::instance(), &History::historyChanged, this, &frmAccounts::historyChanged);
    // Sets the buttons from the history as it stands now, since no signal has come yet.
    historyChanged();
}

frmAccounts::~frmAccounts() = default;

void frmAccounts::buildWindow()
{
    // Returns the widget with its own pointer type, so it can be assigned straight to a typed
    // member.
    const auto named = [this](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto *title = named(new QLabel(WindowTitle, this), "lblTitle");
    FormStyle::setFont(title, QStringLiteral("Times New Roman"), 18, true);
    FormStyle::setTextColor(title, FormStyle::TitleBlue);

    // Accounts: the list on the left, the selected account's details on the right.
    auto *accountsBox = named(new QGroupBox(QStringLiteral("Your accounts"), this), "fraAccounts");
    lstAccounts = named(new RichListBox(accountsBox), "lstAccounts");
    lstAccounts->setFullRowSelect(true);
    lstAccounts->setShowIcon(true);
    lstAccounts->setImageList(m_pictures.get());
    lstAccounts->setRowHeight(36);
    lstAccounts->setMinimumWidth(260);
    lstAccounts->setAutoHideScrollBars(true);
    cmdNewIncome = named(new QPushButton(QStringLiteral("New &Income Account"), accountsBox), "cmdNewIncome");
    cmdNewExpense =
        named(new QPushButton(QStringLiteral("New E&xpense Account"), accountsBox), "cmdNewExpense");

    lblAccount = named(new QLabel(accountsBox), "lblAccount");
    FormStyle::setFont(lblAccount, QStringLiteral("MS Sans Serif"), 9.75, true);
    txtName = named(new QLineEdit(accountsBox), "txtName");
    txtName->setMaxLength(MaxNameLength);
    txtDescription = named(new QLineEdit(accountsBox), "txtDescription");
    txtDescription->setMaxLength(MaxDescriptionLength);
    txtCaption1 = named(new QLineEdit(accountsBox), "txtCaption1");
    txtCaption2 = named(new QLineEdit(accountsBox), "txtCaption2");
    for (QLineEdit *line : {txtCaption1, txtCaption2})
        line->setMaxLength(MaxCaptionLineLength);
    cmbCategory = named(new QComboBox(accountsBox), "cmbCategory");
    cmbPicture = named(new QComboBox(accountsBox), "cmbPicture");
    cmbPicture->setIconSize(QSize(24, 24));
    // Data 0 means the account has no picture of its own, so the ribbon picks one by the account's
    // place; accountFromFields turns 0 back into no picture.
    cmbPicture->addItem(QStringLiteral("By its place on the ribbon"), 0);
    const ImageList &images = frmMain::instance().imageList();
    // Stops at whichever ends first, PictureCount or the image list; each item's data is its
    // picture number.
    for (int n = 1; n <= PictureCount && n <= images.count(); ++n)
        cmbPicture->addItem(QIcon(images.picture(n)), QStringLiteral("Picture %1").arg(n), n);
    cmdSave = named(new QPushButton(accountsBox), "cmdSave");
    cmdRetire = named(new QPushButton(accountsBox), "cmdRetire");
    cmdDeleteAccount =
        named(new QPushButton(QStringLiteral("&Delete Account"), accountsBox), "cmdDeleteAccount");
    FormStyle::setButtonColor(cmdNewIncome, FormStyle::AddButton);
    FormStyle::setButtonColor(cmdNewExpense, FormStyle::AddButton);
    FormStyle::setButtonColor(cmdSave, FormStyle::StrongAddButton);

    auto *details = new QGridLayout;
    details->addWidget(lblAccount, 0, 0, 1, 3);
    details->addWidget(labelFor(txtName, QStringLiteral("&Name:"), accountsBox), 1, 0);
    details->addWidget(txtName, 1, 1, 1, 2);
    details->addWidget(labelFor(txtDescription, QStringLiteral("Descri&ption:"), accountsBox), 2, 0);
    details->addWidget(txtDescription, 2, 1, 1, 2);
    details->addWidget(labelFor(txtCaption1, QStringLiteral("Ribbon capti&on:"), accountsBox), 3, 0);
    details->addWidget(txtCaption1, 3, 1);
    details->addWidget(txtCaption2, 3, 2);
    details->addWidget(labelFor(cmbCategory, QStringLiteral("Ca&tegory:"), accountsBox), 4, 0);
    details->addWidget(cmbCategory, 4, 1, 1, 2);
    details->addWidget(labelFor(cmbPicture, QStringLiteral("Pict&ure:"), accountsBox), 5, 0);
    details->addWidget(cmbPicture, 5, 1, 1, 2);
    auto *accountButtons = new QHBoxLayout;
    accountButtons->addWidget(cmdSave);
    accountButtons->addWidget(cmdRetire);
    accountButtons->addWidget(cmdDeleteAccount);
    details->addLayout(accountButtons, 6, 0, 1, 3);
    // The empty row below the buttons takes the spare height, keeping the fields at the top.
    details->setRowStretch(7, 1);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(2, 1);

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(lstAccounts, 1);
    listColumn->addWidget(cmdNewIncome);
    listColumn->addWidget(cmdNewExpense);
    auto *accountsLayout = new QHBoxLayout(accountsBox);
    accountsLayout->addLayout(listColumn);
    accountsLayout->addLayout(details, 1);

    // Categories.
    auto *categoriesBox = named(new QGroupBox(QStringLiteral("Categories"), this), "fraCategories");
    lstCategories = named(new RichListBox(categoriesBox), "lstCategories");
    lstCategories->setFullRowSelect(true);
    lstCategories->setMinimumWidth(260);
    lstCategories->setAutoHideScrollBars(true);
    lstCategories->setFixedHeight(120);
    txtCategory = named(new QLineEdit(categoriesBox), "txtCategory");
    txtCategory->setMaxLength(MaxCategoryNameLength);
    cmbTab = named(new QComboBox(categoriesBox), "cmbTab");
    cmbTab->addItem(QStringLiteral("Income"), IncomeTab);
    cmbTab->addItem(QStringLiteral("Expense"), ExpenseTab);
    cmdAddCategory = named(new QPushButton(QStringLiteral("&Add Category"), categoriesBox), "cmdAddCategory");
    cmdRenameCategory =
        named(new QPushButton(QStringLiteral("&Rename Category"), categoriesBox), "cmdRenameCategory");
    cmdDeleteCategory =
        named(new QPushButton(QStringLiteral("Delete Cate&gory"), categoriesBox), "cmdDeleteCategory");
    FormStyle::setButtonColor(cmdAddCategory, FormStyle::AddButton);
    auto *categoryFields = new QGridLayout;
    categoryFields->addWidget(labelFor(txtCategory, QStringLiteral("Category na&me:"), categoriesBox), 0, 0);
    categoryFields->addWidget(txtCategory, 0, 1, 1, 3);
    categoryFields->addWidget(labelFor(cmbTab, QStringLiteral("On the ta&b:"), categoriesBox), 1, 0);
    categoryFields->addWidget(cmbTab, 1, 1, 1, 3);
    categoryFields->addWidget(cmdAddCategory, 2, 1);
    categoryFields->addWidget(cmdRenameCategory, 2, 2);
    categoryFields->addWidget(cmdDeleteCategory, 2, 3);
    categoryFields->setRowStretch(3, 1);
    auto *categoriesLayout = new QHBoxLayout(categoriesBox);
    categoriesLayout->addWidget(lstCategories);
    categoriesLayout->addLayout(categoryFields, 1);

    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    FormStyle::setButtonColor(cmdClose, FormStyle::CloseButton);
    cmdClose->setMinimumWidth(137);
    // Undo and redo of the last change, whatever window made it; their keys work anywhere in
    // the window but in a text box, where they undo the typing.
    cmdUndo = named(new QPushButton(this), "cmdUndo");
    cmdRedo = named(new QPushButton(this), "cmdRedo");
    cmdUndo->setToolTip(QStringLiteral("Ctrl+Z"));
    cmdRedo->setToolTip(QStringLiteral("Ctrl+Shift+Z or Ctrl+Y"));
    // QKeySequence::Undo is the platform's own undo key; the redo keys are given explicitly.
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
            &frmAccounts::cmdUndo_Click);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &frmAccounts::cmdRedo_Click);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdUndo);
    bottom->addWidget(cmdRedo);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(accountsBox, 1);
    layout->addWidget(categoriesBox);
    layout->addLayout(bottom);
    resize(780, 560);

    // The tab order follows the layout: the account list and its buttons, the details, the
    // categories, then the bottom row.
    setTabOrder(lstAccounts, cmdNewIncome);
    setTabOrder(cmdNewIncome, cmdNewExpense);
    setTabOrder(cmdNewExpense, txtName);
    setTabOrder(txtName, txtDescription);
    setTabOrder(txtDescription, txtCaption1);
    setTabOrder(txtCaption1, txtCaption2);
    setTabOrder(txtCaption2, cmbCategory);
    setTabOrder(cmbCategory, cmbPicture);
    setTabOrder(cmbPicture, cmdSave);
    setTabOrder(cmdSave, cmdRetire);
    setTabOrder(cmdRetire, cmdDeleteAccount);
    setTabOrder(cmdDeleteAccount, lstCategories);
    setTabOrder(lstCategories, txtCategory);
    setTabOrder(txtCategory, cmbTab);
    setTabOrder(cmbTab, cmdAddCategory);
    setTabOrder(cmdAddCategory, cmdRenameCategory);
    setTabOrder(cmdRenameCategory, cmdDeleteCategory);
    setTabOrder(cmdDeleteCategory, cmdUndo);
    setTabOrder(cmdUndo, cmdRedo);
    setTabOrder(cmdRedo, cmdClose);
}

void frmAccounts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows the program asks for reload the lists; spontaneous ones from the window system,
    // such as restoring from minimised, leave them alone.
    if (!event->spontaneous())
        Form_Load();
}

void frmAccounts::Form_Load()
{
    // The selections are read before the fills, which clear the lists. Categories are filled first
    // because showing an account fills the category choices from m_categories.
    const std::optional<Account> account = selectedAccount();
    const std::optional<Category> category = selectedCategory();
    fillCategories(category ? std::optional<int>(category->id) : std::nullopt);
    fillAccounts(account ? std::optional<int>(account->id) : std::nullopt);
}

void frmAccounts::refuse(const QString &message)
{
    Platform::instance().message(Platform::Icon::Exclamation, WindowTitle, message);
}

// Builds a change from what the window shows and makes it; a refusal says why.
void frmAccounts::attempt(const std::function<void()> &change)
{
    // Any std::exception from building or making the change is shown with its text; other
    // exception types are not caught here.
    try {
        change();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
    }
}

void frmAccounts::fillAccounts(std::optional<int> select)
{
    try {
        // On a read error the list is left empty and the error is shown.
        m_accounts = accounts(*Module1::DbConnection, Module1::CurrentUserID);
    } catch (const std::exception &e) {
        m_accounts.clear();
        refuse(QStringLiteral("Could not read your accounts due to the following error.\r\n") +
               QString::fromUtf8(e.what()));
    }
    lstAccounts->Clear();
    // The pictures the ribbon shows: an account's own, else the one of its place among the
    // accounts in use of its kind.
    int position[2] = {0, 0};
    // The first row is selected by default; -1 only when there are no accounts, which starts a new
    // income account instead.
    int selectIndex = m_accounts.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        const Account &a = m_accounts.at(i);
        // position[1] counts income accounts in use and position[0] expense ones, so each account
        // in use gets its 1-based place among its kind, in list order; retired accounts do not
        // count. A retired account shows its own picture, or -1 when it has none.
        const int picture = a.retired ? a.picture.value_or(-1)
                                      : ribbonPicture(a.picture, a.income, ++position[a.income ? 1 : 0]);
        QString text = QStringLiteral("%1 - %2").arg(a.id).arg(a.name);
        if (a.retired)
            text += QStringLiteral(" (retired)");
        lstAccounts->AddItem(text, -1, picture, !a.retired);
        if (select && a.id == *select)
            selectIndex = int(i);
    }
    // The scroll range follows the new lines now, so that the selected one can be brought
    // into view.
    lstAccounts->Refresh();
    // Cleared before the selection because selectedAccount returns nothing while a new account is
    // in progress.
    m_newIncome.reset();
    if (selectIndex >= 0) {
        lstAccounts->setListIndex(selectIndex);
        // Called directly so the details show the selected account.
        lstAccounts_SelChange();
    } else {
        startNewAccount(true);
    }
}

void frmAccounts::fillCategories(std::optional<int> select)
{
    try {
        m_categories = categories(*Module1::DbConnection);
    } catch (const std::exception &e) {
        m_categories.clear();
        refuse(QStringLiteral("Could not read the categories due to the following error.\r\n") +
               QString::fromUtf8(e.what()));
    }
    lstCategories->Clear();
    // Unlike the accounts, no category is selected by default; Rename and Delete stay off until
    // one is.
    int selectIndex = -1;
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        lstCategories->AddItem(categoryText(m_categories.at(i)));
        if (select && m_categories.at(i).id == *select)
            selectIndex = int(i);
    }
    lstCategories->Refresh();
    cmdRenameCategory->setEnabled(false);
    cmdDeleteCategory->setEnabled(false);
    if (selectIndex >= 0) {
        lstCategories->setListIndex(selectIndex);
        lstCategories_SelChange();
    }
}

void frmAccounts::fillCategoryChoices(int select)
{
    cmbCategory->clear();
    for (const Category &c : std::as_const(m_categories))
        cmbCategory->addItem(categoryText(c), c.id);
    // findData gives -1 when select matches no category, as with the 0 startNewAccount uses when
    // the tab has none; the combo then has no current item and accountFromFields saves category 0.
    cmbCategory->setCurrentIndex(cmbCategory->findData(select));
}

std::optional<Account> frmAccounts::selectedAccount() const
{
    const int index = lstAccounts->ListIndex();
    // Gives nothing while a new account is in progress, whatever the list index still holds.
    if (m_newIncome || index < 0 || index >= m_accounts.size())
        return std::nullopt;
    return m_accounts.at(index);
}

std::optional<Category> frmAccounts::selectedCategory() const
{
    const int index = lstCategories->ListIndex();
    // Needs both an index in range and at least one selected row.
    if (index < 0 || index >= m_categories.size() || lstCategories->SelCount() == 0)
        return std::nullopt;
    return m_categories.at(index);
}

void frmAccounts::lstAccounts_SelChange()
{
    // Clearing the selection for a new account selects nothing.
    const int index = lstAccounts->ListIndex();
    if (lstAccounts->SelCount() == 0 || index < 0 || index >= m_accounts.size())
        return;
    // Picking a row leaves new-account mode.
    m_newIncome.reset();
    showAccount(m_accounts.at(index));
}

void frmAccounts::showAccount(const Account &account)
{
    lblAccount->setText(QStringLiteral("%1 account %2%3")
                            .arg(account.income ? QStringLiteral("Income") : QStringLiteral("Expense"))
                            .arg(account.id)
                            .arg(account.retired ? QStringLiteral(", retired") : QString()));
    txtName->setText(account.name);
    txtDescription->setText(account.description);
    const QStringList lines = captionLines(account.caption);
    // Relies on captionLines giving at least two entries.
    txtCaption1->setText(lines.at(0));
    txtCaption2->setText(lines.at(1));
    fillCategoryChoices(account.categoryId);
    // An account with no picture of its own, or one whose number is not among the choices, shows
    // the first choice, "by place".
    cmbPicture->setCurrentIndex(std::max(0, cmbPicture->findData(account.picture.value_or(0))));
    cmdSave->setText(QStringLiteral("&Save Changes"));
    cmdRetire->setText(account.retired ? QStringLiteral("Bring Bac&k") : QStringLiteral("R&etire"));
    cmdRetire->setEnabled(true);
    cmdDeleteAccount->setEnabled(true);
}

void frmAccounts::startNewAccount(bool income)
{
    // The selection is cleared first, and then m_newIncome is set, so that selectedAccount returns
    // nothing from here on.
    lstAccounts->ClearSelection();
    m_newIncome = income;
    QString number;
    try {
        // The number shown is the id the next account of this kind would get; any error from
        // nextAccountId shows as "no number left".
        number = QStringLiteral(" (number %1)").arg(nextAccountId(*Module1::DbConnection, income));
    } catch (const std::exception &) {
        number = QStringLiteral(" (no number left)");
    }
    lblAccount->setText(QStringLiteral("New %1 account%2")
                            .arg(income ? QStringLiteral("income") : QStringLiteral("expense"), number));
    for (QLineEdit *box : {txtName, txtDescription, txtCaption1, txtCaption2})
        box->clear();
    // The first category of the kind's tab.
    int category = 0;
    for (const Category &c : std::as_const(m_categories)) {
        // category stays 0 when no category sits on the kind's tab, leaving the combo with nothing
        // chosen.
        if (c.tab == (income ? IncomeTab : ExpenseTab)) {
            category = c.id;
            break;
        }
    }
    fillCategoryChoices(category);
    cmbPicture->setCurrentIndex(0);
    cmdSave->setText(QStringLiteral("&Add Account"));
    cmdRetire->setText(QStringLiteral("R&etire"));
    cmdRetire->setEnabled(false);
    cmdDeleteAccount->setEnabled(false);
}

void frmAccounts::cmdNewIncome_Click()
{
    startNewAccount(true);
    txtName->setFocus();
}

void frmAccounts::cmdNewExpense_Click()
{
    startNewAccount(false);
    txtName->setFocus();
}

Account frmAccounts::accountFromFields(const Account &base) const
{
    // Starting from base keeps the id, the kind and the retired state.
    Account a = base;
    a.name = txtName->text();
    a.description = txtDescription->text();
    a.caption = captionOf(txtCaption1->text(), txtCaption2->text());
    // Two blank lines become an empty caption, not whatever captionOf makes of two blanks.
    if (txtCaption1->text().trimmed().isEmpty() && txtCaption2->text().trimmed().isEmpty())
        a.caption.clear();
    // With no category chosen, 0 is saved.
    a.categoryId = cmbCategory->currentIndex() < 0 ? 0 : cmbCategory->currentData().toInt();
    const int picture = cmbPicture->currentData().toInt();
    a.picture = picture > 0 ? std::optional<int>(picture) : std::nullopt;
    return a;
}

void frmAccounts::cmdSave_Click()
{
    attempt([&] {
        // In new-account mode an account of the m_newIncome kind is added; otherwise the selected
        // account is edited from the fields; with neither, the user is told what to do.
        if (m_newIncome) {
            const Account a = accountFromFields(Account{});
            applyAccountChange(addAccount(*Module1::DbConnection, Module1::CurrentUserID, *m_newIncome,
                                          a.categoryId, a.name, a.description, a.caption, a.picture));
        } else if (const std::optional<Account> before = selectedAccount()) {
            applyAccountChange(editAccount(*Module1::DbConnection, *before, accountFromFields(*before)));
        } else {
            refuse(QStringLiteral("Select an account to change, or start a new one."));
        }
    });
}

void frmAccounts::cmdRetire_Click()
{
    const std::optional<Account> account = selectedAccount();
    if (!account)
        return;
    attempt([&] {
        // The one button switches: a retired account is brought back, any other is retired.
        applyAccountChange(account->retired ? bringBackAccount(*account)
                                            : retireAccount(*Module1::DbConnection, *account));
    });
}

void frmAccounts::cmdDeleteAccount_Click()
{
    const std::optional<Account> account = selectedAccount();
    if (!account)
        return;
    attempt([&] { applyAccountChange(deleteAccount(*Module1::DbConnection, *account)); });
}

void frmAccounts::lstCategories_SelChange()
{
    const std::optional<Category> category = selectedCategory();
    cmdRenameCategory->setEnabled(category.has_value());
    cmdDeleteCategory->setEnabled(category.has_value());
    if (!category)
        return;
    txtCategory->setText(category->name);
    const int tab = cmbTab->findData(category->tab);
    if (tab >= 0)
        cmbTab->setCurrentIndex(tab);
}

void frmAccounts::cmdAddCategory_Click()
{
    attempt([&] {
        // The tab comes from the combo's data, IncomeTab or ExpenseTab.
        applyCategoryChange(
            addCategory(*Module1::DbConnection, cmbTab->currentData().toString(), txtCategory->text()));
    });
}

void frmAccounts::cmdRenameCategory_Click()
{
    const std::optional<Category> category = selectedCategory();
    if (!category)
        return;
    attempt(
        [&] { applyCategoryChange(renameCategory(*Module1::DbConnection, *category, txtCategory->text())); });
}

void frmAccounts::cmdDeleteCategory_Click()
{
    const std::optional<Category> category = selectedCategory();
    if (!category)
        return;
    attempt([&] { applyCategoryChange(deleteCategory(*Module1::DbConnection, *category)); });
}

bool frmAccounts::applyAccountChange(const AccountChange &change)
{
    // Remembers the changed account's id for bookChanged to select; a change with no after, as
    // when an account is deleted, selects none.
    m_select = Selection{change.after ? std::optional<int>(change.after->id) : std::nullopt, std::nullopt};
    return perform(historyStep(change));
}

bool frmAccounts::applyCategoryChange(const CategoryChange &change)
{
    // Likewise remembers the changed category's id.
    m_select = Selection{std::nullopt, change.after ? std::optional<int>(change.after->id) : std::nullopt};
    return perform(historyStep(change));
}

// The change goes through the undo history, which tells every window (this one too) that the
// chart changed.
bool frmAccounts::perform(std::unique_ptr<Change> step)
{
    try {
        // Returns true once History has taken the step.
        History::instance().perform(std::move(step));
        return true;
    } catch (const ChangeRefused &e) {
        refuse(e.message() + QStringLiteral("\r\nNothing was changed."));
    } catch (const std::exception &e) {
        refuse(QStringLiteral("The change could not be saved due to the following error. Nothing was "
                              "changed.\r\n") +
               QString::fromUtf8(e.what()));
    }
    // On failure m_select is cleared, so a later bookChanged from elsewhere does not select this
    // row.
    m_select.reset();
    return false;
}

// After any change of the chart, here or by an undo from anywhere: the lists are read again,
// the changed row (or else the one selected before) selected. A new account being typed keeps
// what was typed; only its category choices follow.
void frmAccounts::bookChanged(const BookChanges &changes)
{
    // Only changes that touch the account list matter here.
    if (!changes.accountList)
        return;
    // m_select is taken and cleared at once, so it applies to a single refresh.
    const Selection select = m_select.value_or(Selection{});
    m_select.reset();
    const std::optional<Account> account = selectedAccount();
    const std::optional<Category> category = selectedCategory();
    const std::optional<bool> newIncome = m_newIncome;
    // Selects the changed category, else the one selected before, else none.
    fillCategories(select.category ? select.category
                   : category      ? std::optional<int>(category->id)
                                   : std::nullopt);
    if (category && !selectedCategory())
        txtCategory->clear(); // it went
    // fillAccounts would select the first row and leave new-account mode. So the typed fields are
    // saved, the list refilled, new-account mode started again (which clears the fields), and the
    // fields put back. The chosen category follows a category just changed here.
    if (newIncome && !select.account) {
        const QStringList typed{txtName->text(), txtDescription->text(), txtCaption1->text(),
                                txtCaption2->text()};
        const int chosenCategory = select.category ? *select.category : cmbCategory->currentData().toInt();
        // The picture is kept by its index, since the picture choices are never rebuilt.
        const int picture = cmbPicture->currentIndex();
        fillAccounts(std::nullopt);
        startNewAccount(*newIncome);
        txtName->setText(typed.at(0));
        txtDescription->setText(typed.at(1));
        txtCaption1->setText(typed.at(2));
        txtCaption2->setText(typed.at(3));
        fillCategoryChoices(chosenCategory);
        cmbPicture->setCurrentIndex(picture);
        return;
    }
    // Selects the changed account, else the one selected before, else fillAccounts picks the first
    // row.
    fillAccounts(select.account ? select.account : account ? std::optional<int>(account->id) : std::nullopt);
}

void frmAccounts::historyChanged()
{
    History &history = History::instance();
    // The buttons take their text from History.
    cmdUndo->setText(history.undoText());
    cmdUndo->setEnabled(history.canUndo());
    cmdRedo->setText(history.redoText());
    cmdRedo->setEnabled(history.canRedo());
}

void frmAccounts::cmdUndo_Click()
{
    // The lists are refreshed by the bookChanged that History sends, not here.
    History::instance().undo();
}

void frmAccounts::cmdRedo_Click()
{
    History::instance().redo();
}

void frmAccounts::cmdClose_Click()
{
    // Hiding keeps the window, and the next show reloads its lists.
    hide();
}
