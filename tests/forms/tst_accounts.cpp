// "Manage Accounts", opened from the ribbon and driven with real clicks and keys: every account
// and category change, checked against the book, the ribbon rebuilt after it and its refusals.

#include "app/ChartOfAccounts.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Module1.h"
#include "controls/listbox/RichListBox.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/frmAccounts.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Icon = Platform::Icon;
using Name = RibbonElement::Name;

namespace {

// Tests the account manager by driving it through the ribbon with simulated clicks and keys, then
// checking the result in the book's rows, in the ribbon's shown buttons and in the messages the
// recording platform collected. The free helpers click ribbon tabs and buttons by the rectangles
// the ribbon reports and read one account or category row back as a joined string. AccountsWindow
// finds the form's child widgets by object name and offers list, text box and combo box input in
// the way a user gives it. Before each test, init builds a fresh environment and recording
// platform and opens the main window signed in as user 1; cleanup clears the undo history and
// destroys every form. Each refusal is checked by how many messages the platform has recorded so
// far, so a count only ever grows within one test.
Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// QVERIFY2 inside a void helper returns only from the helper, so a missing tab is recorded as a
// failure while the caller goes on running.
void clickTab(const QString &key)
{
    // An invalid rectangle means the ribbon has no tab with this key.
    const QRect r = ribbon().tabRect(key);
    QVERIFY2(r.isValid(), qPrintable(key));
    // The pointer is moved before the click so the ribbon sees a hover first, as it would with a
    // real mouse.
    QTest::mouseMove(&ribbon(), r.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
}

void clickRibbonButton(const QString &tab, const QString &key)
{
    // The tab is clicked first because buttonRect can only find buttons on the tab that is shown.
    clickTab(tab);
    const QRect r = ribbon().buttonRect(key);
    QVERIFY2(r.isValid(), qPrintable(QStringLiteral("no button %1 on the ribbon").arg(key)));
    QTest::mouseMove(&ribbon(), r.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
}

QStringList shownKeysOfTab(const QString &tab)
{
    // Shows the tab before reading, because shownButtonKeys reports only the buttons that are on
    // screen.
    clickTab(tab);
    return ribbon().shownButtonKeys();
}

// One account's row of the book, as "name|description|caption|category|picture|retired".
QString accountRow(int id)
{
    // The CASE turns a NULL picture into the text 'none', so an account placed "By its place on
    // the ribbon" reads as "...|none|0" and not as an empty cell. The caption column holds both
    // caption lines joined by "\r\n", e.g. "Pet\r\nFood".
    auto row = Module1::OpenRecordset(
        QStringLiteral("SELECT AccName, AccDescription, AccMenuCaption, CatID, CASE WHEN AccPicture IS NULL "
                       "THEN 'none' ELSE CAST(AccPicture AS TEXT) END AS Pic, "
                       "AccRetired FROM tblAccounts WHERE AccID = ?"),
        {id});
    // A missing account reads as "(none)", which lets the tests check that an add was refused or
    // that a delete or undo removed the row.
    if (row->recordCount() == 0)
        return QStringLiteral("(none)");
    QStringList cells;
    for (const char *c : {"AccName", "AccDescription", "AccMenuCaption", "CatID", "Pic", "AccRetired"})
        cells.append(row->text(QString::fromLatin1(c)));
    return cells.join(u'|');
}

// Reads a category as "tab|name"; a category added on the Expense tab reads e.g. "3|Pets".
QString categoryRow(int id)
{
    auto row = Module1::OpenRecordset(
        QStringLiteral("SELECT cattab, catname FROM tblCategory WHERE CatID = ?"), {id});
    if (row->recordCount() == 0)
        return QStringLiteral("(none)");
    return row->text(QStringLiteral("cattab")) + u'|' + row->text(QStringLiteral("catname"));
}

// Wraps the single Manage Accounts form. The members are initialised in the order they are
// declared, so form must stay first: each child lookup below searches it.
struct AccountsWindow
{
    frmAccounts &form = frmAccounts::instance();
    template <typename T>
    T *child(const char *name) const
    {
        // A missing widget ends the whole run with qFatal, since every test needs these widgets
        // and a null pointer would crash later anyway.
        T *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    RichListBox *accounts = child<RichListBox>("lstAccounts");
    RichListBox *categories = child<RichListBox>("lstCategories");
    QLabel *account = child<QLabel>("lblAccount");
    QLineEdit *name = child<QLineEdit>("txtName");
    QLineEdit *description = child<QLineEdit>("txtDescription");
    QLineEdit *caption1 = child<QLineEdit>("txtCaption1");
    QLineEdit *caption2 = child<QLineEdit>("txtCaption2");
    QComboBox *category = child<QComboBox>("cmbCategory");
    QComboBox *picture = child<QComboBox>("cmbPicture");
    QPushButton *newIncome = child<QPushButton>("cmdNewIncome");
    QPushButton *newExpense = child<QPushButton>("cmdNewExpense");
    QPushButton *save = child<QPushButton>("cmdSave");
    QPushButton *retire = child<QPushButton>("cmdRetire");
    QPushButton *remove = child<QPushButton>("cmdDeleteAccount");
    QLineEdit *categoryName = child<QLineEdit>("txtCategory");
    QComboBox *tab = child<QComboBox>("cmbTab");
    QPushButton *addCategory = child<QPushButton>("cmdAddCategory");
    QPushButton *renameCategory = child<QPushButton>("cmdRenameCategory");
    QPushButton *deleteCategory = child<QPushButton>("cmdDeleteCategory");
    QPushButton *close = child<QPushButton>("cmdClose");
    QPushButton *undo = child<QPushButton>("cmdUndo");
    QPushButton *redo = child<QPushButton>("cmdRedo");

    // Copies the list's lines in order, so a test can compare the full list or search it as one
    // string.
    QStringList lines(const RichListBox *list) const
    {
        QStringList result;
        for (int i = 0; i < list->ListCount(); ++i)
            result.append(list->List(i));
        return result;
    }
    // Clicks the first line, then goes down to the wanted one with the arrow key.
    static void selectLine(RichListBox *list, const QString &startsWith)
    {
        // Takes the first line that starts with the prefix. The tests pass "211 " with a trailing
        // space so that no other number that begins with 211 could match.
        int row = -1;
        for (int i = 0; i < list->ListCount() && row < 0; ++i) {
            if (list->List(i).startsWith(startsWith))
                row = i;
        }
        QVERIFY2(row >= 0, qPrintable(startsWith));
        // Row height is the viewport height divided by the visible rows; std::max keeps an empty
        // page from dividing by zero. With a 200 px viewport and 10 rows per page the pitch is 20
        // and the click lands at y = 10, the middle of the top row.
        const double pitch = double(list->viewport()->height()) / std::max(1, list->RowsPerPage());
        QTest::keyClick(list, Qt::Key_Home);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->viewport()->width() / 2, int(0.5 * pitch)));
        // Moves with the arrow key rather than clicking the wanted row, so lines below the visible
        // page are reached too.
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // Confirms that the keyboard moves landed on the row found by text.
        QCOMPARE(list->ListIndex(), row);
    }
    void selectAccount(const QString &startsWith) const { selectLine(accounts, startsWith); }
    void selectCategory(const QString &startsWith) const { selectLine(categories, startsWith); }

    // Replaces a box's text as a user does: click into it, select all, type.
    static void retype(QLineEdit *box, const QString &text)
    {
        // The click puts the focus into the box, so the Ctrl+A and the typing that follow reach
        // it.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // Typing nothing would leave the selected old text in place, so an empty target clears the
        // selection with Delete.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            typeText(box, text);
    }
    // Picks the entry of a combo box with the keyboard: focus, then Home and Down.
    static void choose(QComboBox *box, const QString &text)
    {
        // A text that the box does not offer fails here, before any key is sent.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // Takes the focus without a click, so no popup opens and Home and Down change the current
        // entry directly: for index 3 that is Home and then three Downs.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), index);
    }
};

} // namespace

class AccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheSettingsGroup();
    void addsAnExpenseAccountOnTheRibbon();
    void editsEachDetail_data();
    void editsEachDetail();
    void badInputIsRefusedWithAMessage_data();
    void badInputIsRefusedWithAMessage();
    void aFullIncomeRangeIsRefused();
    void retiresAndBringsBack();
    void deletesOnlyAnAccountWithoutEntries();
    void categoriesAreAddedRenamedAndDeleted();
    void undoAndRedoWithKeysAndButtons();
    void aChangeMadeMeanwhileIsRefused();
    void screenshots();

private:
    void openMainWindow();
    AccountsWindow openWindow();

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

// The application style is applied once for all tests, before any window is made.
void AccountsTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void AccountsTest::init()
{
    // Each test gets a new environment and recording platform, so no book, setting or message
    // carries over from the test before it.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    openMainWindow();
}

void AccountsTest::cleanup()
{
    // Clears the undo steps first, so the next test starts with Undo disabled. The forms are then
    // destroyed so each test gets fresh singletons, and the platform and environment go last, in
    // reverse of their creation in init.
    History::instance().clear();
    frmAccounts::destroyInstance();
    frmflow::destroyInstance();
    frmIncome::destroyInstance();
    frmExpense::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void AccountsTest::openMainWindow()
{
    // User 1 signed in to the demo book, with the currency Rs. and PKR.
    env->useDatabase(env->createDatabase(true));
    // These globals are set before the main window is shown, so the ribbon and the forms are built
    // for user 1 and show amounts with these signs, e.g. "2,500.00 PKR".
    Module1::CurrentUserID = 1;
    Module1::CurrencyPrefix = QStringLiteral("Rs.");
    Module1::CurrencySuffix = QStringLiteral("PKR");
    frmMain::instance().showMainWindow();
    // Waits until the window is exposed, because the ribbon's tab and button rectangles are only
    // meaningful once it is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&frmMain::instance()));
}

AccountsWindow AccountsTest::openWindow()
{
    // Button "27" on tab "1" opens Manage Accounts.
    clickRibbonButton(QStringLiteral("1"), QStringLiteral("27"));
    AccountsWindow w;
    // QVERIFY returns from the function it sits in, which must return void; the lambda gives it
    // such a function inside a function that returns a value.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(&w.form)); }();
    return w;
}

void AccountsTest::opensFromTheSettingsGroup()
{
    // The new button stands beside "Currency" in "Settings"; the classic buttons keep their keys.
    QCOMPARE(shownKeysOfTab(QStringLiteral("1")),
             (QStringList{"11", "12", "19", "10", "13", "14", "24", "25", "26", "15", "27", "28", "29", "16",
                          "17", "18"}));
    // The button order is checked before the window is opened, so the new key "27" is found
    // between "15" and "28".
    AccountsWindow w = openWindow();
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Manage Accounts"));
    const QStringList accounts = w.lines(w.accounts);
    QCOMPARE(accounts.size(), 18);
    QCOMPARE(accounts.first(), QStringLiteral("101 - SALARY"));
    QCOMPARE(accounts.at(8), QStringLiteral("201 - GROCERIES"));
    QCOMPARE(w.lines(w.categories),
             (QStringList{"Earnings (Income)", "Investments (Income)", "Other Income (Income)",
                          "Bills (Expense)", "Household (Expense)", "Transport (Expense)"}));
    // The first account is shown.
    QCOMPARE(w.account->text(), QStringLiteral("Income account 101"));
    QCOMPARE(w.name->text(), QStringLiteral("SALARY"));
    QCOMPARE(w.caption1->text(), QString());
    QCOMPARE(w.caption2->text(), QStringLiteral("Salary"));
    QCOMPARE(w.category->currentText(), QStringLiteral("Earnings (Income)"));
    // The combo's "Picture 9" and the list icon 9 below describe the same stored picture.
    QCOMPARE(w.picture->currentText(), QStringLiteral("Picture 9"));
    // The list shows each account with its ribbon picture.
    QCOMPARE(w.accounts->ListIcon(0), 9);
    // A second click shows the one window.
    clickRibbonButton(QStringLiteral("1"), QStringLiteral("27"));
    // The second click shows the existing form and makes no new one.
    QCOMPARE(&frmAccounts::instance(), &w.form);
    QTest::mouseClick(w.close, Qt::LeftButton);
    // Close hides the form; the test's cleanup is what destroys it.
    QVERIFY(!w.form.isVisible());
    QVERIFY(platform->messages.isEmpty());
}

void AccountsTest::addsAnExpenseAccountOnTheRibbon()
{
    AccountsWindow w = openWindow();
    // Tab 3 is shown before the add, so the check below can show that the rebuilt ribbon returns
    // to the tab it was showing.
    clickTab(QStringLiteral("3"));
    QTest::mouseClick(w.newExpense, Qt::LeftButton);
    // The next free expense number, 204, is announced before anything is saved.
    QCOMPARE(w.account->text(), QStringLiteral("New expense account (number 204)"));
    QCOMPARE(w.save->text(), QStringLiteral("&Add Account"));
    // Delete stays disabled while the account is not yet in the book.
    QVERIFY(!w.remove->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.name);
    typeText(w.name, QStringLiteral("PET FOOD"));
    // Enter in a filled box goes on to the next field.
    QTest::keyClick(w.name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.description);
    typeText(w.description, QStringLiteral("Food for Tom's cat"));
    w.retype(w.caption1, QStringLiteral("Pet"));
    w.retype(w.caption2, QStringLiteral("Food"));
    w.choose(w.category, QStringLiteral("Household (Expense)"));
    w.choose(w.picture, QStringLiteral("Picture 22"));
    QTest::mouseClick(w.save, Qt::LeftButton);
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));

    // "Household (Expense)" is stored as category 61 and "Picture 22" as picture 22; the two
    // captions are joined into one cell.
    QCOMPARE(accountRow(204), QStringLiteral("PET FOOD|Food for Tom's cat|Pet\r\nFood|61|22|0"));
    // The window shows the new account, selected.
    QCOMPARE(w.accounts->Text(), QStringLiteral("204 - PET FOOD"));
    QCOMPARE(w.account->text(), QStringLiteral("Expense account 204"));
    // The ribbon was rebuilt on the tab it showed, with the new button and its picture.
    QCOMPARE(ribbon().CurrentTab(), QStringLiteral("3"));
    const QStringList keys = ribbon().shownButtonKeys();
    QVERIFY(keys.contains(QStringLiteral("204")));
    // The button's index among the shown keys is also its element index, so the button's picture
    // can be compared pixel by pixel with picture 22 from the image list.
    QVERIFY(
        ribbon().element(Name::Button_Icon, int(keys.indexOf(QStringLiteral("204"))))->picture.toImage() ==
        frmMain::instance().imageList().picture(22).toImage());
    // The shared lists know it: the expense report lists it.
    Module1::ExpenseAccounts->moveFirst();
    QVERIFY(Module1::ExpenseAccounts->findForward(QStringLiteral("AccID"), 204));
}

// Each row changes one detail of account 211 and gives the row expected after saving. An empty
// first caption line is stored as "\r\nFuel"; Transport is category 62 and Bills is 63.
void AccountsTest::editsEachDetail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption1");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("row");
    // FUEL, 211: "Petrol for the car", caption "\r\nFuel", Transport (62), picture 21.
    QTest::newRow("rename") << "PETROL"
                            << "Petrol for the car"
                            << ""
                            << "Fuel"
                            << "Transport (Expense)"
                            << "Picture 21"
                            << "PETROL|Petrol for the car|\r\nFuel|62|21|0";
    QTest::newRow("description") << "FUEL"
                                 << "Diesel for the van"
                                 << ""
                                 << "Fuel"
                                 << "Transport (Expense)"
                                 << "Picture 21"
                                 << "FUEL|Diesel for the van|\r\nFuel|62|21|0";
    QTest::newRow("caption") << "FUEL"
                             << "Petrol for the car"
                             << "Car"
                             << "Fuel"
                             << "Transport (Expense)"
                             << "Picture 21"
                             << "FUEL|Petrol for the car|Car\r\nFuel|62|21|0";
    QTest::newRow("category") << "FUEL"
                              << "Petrol for the car"
                              << ""
                              << "Fuel"
                              << "Bills (Expense)"
                              << "Picture 21"
                              << "FUEL|Petrol for the car|\r\nFuel|63|21|0";
    QTest::newRow("picture") << "FUEL"
                             << "Petrol for the car"
                             << ""
                             << "Fuel"
                             << "Transport (Expense)"
                             << "Picture 28"
                             << "FUEL|Petrol for the car|\r\nFuel|62|28|0";
    // Choosing placement by ribbon position stores no picture, read back as "none".
    QTest::newRow("picture by place") << "FUEL"
                                      << "Petrol for the car"
                                      << ""
                                      << "Fuel"
                                      << "Transport (Expense)"
                                      << "By its place on the ribbon"
                                      << "FUEL|Petrol for the car|\r\nFuel|62|none|0";
}

void AccountsTest::editsEachDetail()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, caption1);
    QFETCH(QString, caption2);
    QFETCH(QString, category);
    QFETCH(QString, picture);
    QFETCH(QString, row);
    AccountsWindow w = openWindow();
    // Tab 2 is shown so the check after saving shows the rebuilt ribbon staying on it.
    clickTab(QStringLiteral("2"));
    w.selectAccount(QStringLiteral("211 "));
    QCOMPARE(w.name->text(), QStringLiteral("FUEL"));
    // Only the fields that differ from the stored values are touched, so each data row saves
    // exactly one change.
    if (w.name->text() != name)
        w.retype(w.name, name);
    if (w.description->text() != description)
        w.retype(w.description, description);
    if (w.caption1->text() != caption1)
        w.retype(w.caption1, caption1);
    if (w.category->currentText() != category)
        w.choose(w.category, category);
    if (w.picture->currentText() != picture)
        w.choose(w.picture, picture);
    QTest::mouseClick(w.save, Qt::LeftButton);
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));
    QCOMPARE(accountRow(211), row);
    // The list line is rebuilt from the saved name, "211 - PETROL" for the rename row.
    QCOMPARE(w.accounts->Text(), QStringLiteral("211 - ") + name);
    QCOMPARE(ribbon().CurrentTab(), QStringLiteral("2"));

    // Saving again without a change says so and writes nothing.
    QTest::mouseClick(w.save, Qt::LeftButton);
    // The second save adds exactly one message and leaves the row as it was.
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.startsWith(QStringLiteral("Nothing was changed")));
    QCOMPARE(accountRow(211), row);
}

void AccountsTest::badInputIsRefusedWithAMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption1");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << ""
                             << ""
                             << "Type a name for the account.";
    QTest::newRow("spaces") << "   "
                            << ""
                            << "Type a name for the account.";
    // The name is typed in lower case and the message quotes the stored "GROCERIES", so the name
    // check ignores case.
    QTest::newRow("taken name") << "groceries"
                                << ""
                                << "You already have an account named \"GROCERIES\". Choose another name.";
}

void AccountsTest::badInputIsRefusedWithAMessage()
{
    QFETCH(QString, name);
    QFETCH(QString, caption1);
    QFETCH(QString, message);
    AccountsWindow w = openWindow();
    // The row is taken before any input, to prove after the second refusal that nothing was
    // written.
    const QString before = accountRow(211);
    // As a new account...
    QTest::mouseClick(w.newIncome, Qt::LeftButton);
    w.retype(w.name, name);
    QTest::mouseClick(w.save, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Manage Accounts"));
    QCOMPARE(platform->messages[0].text, message);
    // A refused income account leaves no row 104, the number the new income account would take.
    QCOMPARE(accountRow(104), QStringLiteral("(none)"));
    // ...what was typed stays for the user to correct.
    QCOMPARE(w.name->text(), name);
    QCOMPARE(w.save->text(), QStringLiteral("&Add Account"));
    // ...and as a change of an existing one.
    w.selectAccount(QStringLiteral("211 "));
    w.retype(w.name, name);
    QTest::mouseClick(w.save, Qt::LeftButton);
    // The count is now 2: the first refusal's message is still in the list.
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(platform->messages[1].text, message);
    QCOMPARE(accountRow(211), before);
}

void AccountsTest::aFullIncomeRangeIsRefused()
{
    // Fills every free income number from 104 to 199 with accounts of user 2; NOT EXISTS skips
    // numbers already in the book. User 1 still gets "no number left", so the numbers are taken
    // whatever user owns them.
    for (int id = 104; id <= 199; ++id)
        Module1::Execute(
            QStringLiteral(
                "INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName) "
                "SELECT ?, 1, 2, 51, ? WHERE NOT EXISTS (SELECT 1 FROM tblAccounts WHERE AccID = ?)"),
            {id, QStringLiteral("A%1").arg(id), id});
    AccountsWindow w = openWindow();
    QTest::mouseClick(w.newIncome, Qt::LeftButton);
    // The window reports the full range as soon as the new account is started, before any save.
    QCOMPARE(w.account->text(), QStringLiteral("New income account (no number left)"));
    typeText(w.name, QStringLiteral("TIPS"));
    QTest::mouseClick(w.save, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.startsWith(QStringLiteral(
        "Every income account number from 101 to 199 is taken, so no income account can be added.")));
    QCOMPARE(Module1::OpenRecordset(QStringLiteral("SELECT 1 FROM tblAccounts WHERE AccName = 'TIPS'"))
                 ->recordCount(),
             0);
}

void AccountsTest::retiresAndBringsBack()
{
    // An entry of 25000000 on account 211; the cash-flow summary later shows it as "2,500.00 PKR".
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES ('2013-08-20', 1, 211, 'PETROL', 25000000, 0)"));
    AccountsWindow w = openWindow();
    clickTab(QStringLiteral("3"));
    w.selectAccount(QStringLiteral("211 "));
    // The button reads "R&etire" while the account is active and "Bring Bac&k" once it is retired.
    QCOMPARE(w.retire->text(), QStringLiteral("R&etire"));
    // The expense report is open on FUEL's neighbour.
    frmExpense::instance().show();
    auto *reportList = frmExpense::instance().findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
    QCOMPARE(reportList->ListCount(), 10);
    // The report's selection is set on the account after FUEL, to show that removing FUEL from the
    // report list keeps the same account selected.
    reportList->setListIndex(4);
    QCOMPARE(reportList->Text(), QStringLiteral("212 - CAR MAINTENANCE"));
    QTest::mouseClick(w.retire, Qt::LeftButton);
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));
    QVERIFY(accountRow(211).endsWith(QStringLiteral("|1")));
    QCOMPARE(w.accounts->Text(), QStringLiteral("211 - FUEL (retired)"));
    QCOMPARE(w.account->text(), QStringLiteral("Expense account 211, retired"));
    QCOMPARE(w.retire->text(), QStringLiteral("Bring Bac&k"));
    // Off the ribbon and the expense report's list...
    QCOMPARE(ribbon().CurrentTab(), QStringLiteral("3"));
    QVERIFY(!ribbon().shownButtonKeys().contains(QStringLiteral("211")));
    for (int i = 0; i < reportList->ListCount(); ++i)
        QVERIFY(!reportList->List(i).startsWith(QStringLiteral("211 ")));
    // One line fewer, from 10 to 9, and the selection still on 212 though its index moved.
    QCOMPARE(reportList->ListCount(), 9);
    QCOMPARE(reportList->Text(), QStringLiteral("212 - CAR MAINTENANCE"));
    // ...still counted in the cash-flow summary.
    frmflow::instance().show();
    // A retired account still counts: the summary names FUEL and its 2,500.00 entry.
    QVERIFY(frmflow::instance()
                .findChild<QLabel *>(QStringLiteral("lblExpenseAccounts"))
                ->text()
                .contains(QStringLiteral("FUEL")));
    QCOMPARE(frmflow::instance().findChild<QLabel *>(QStringLiteral("lblExpense"))->text(),
             QStringLiteral("2,500.00 PKR"));

    // A second click brings the account back: the flag returns to 0 and the button is on the
    // ribbon again.
    QTest::mouseClick(w.retire, Qt::LeftButton);
    QVERIFY(accountRow(211).endsWith(QStringLiteral("|0")));
    QCOMPARE(w.accounts->Text(), QStringLiteral("211 - FUEL"));
    QVERIFY(ribbon().shownButtonKeys().contains(QStringLiteral("211")));
    QVERIFY(platform->messages.isEmpty());
}

void AccountsTest::deletesOnlyAnAccountWithoutEntries()
{
    // The entry gives account 211 history, which is what makes deleting it refused.
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES ('2013-08-20', 1, 211, 'PETROL', 25000000, 0)"));
    AccountsWindow w = openWindow();
    w.selectAccount(QStringLiteral("211 "));
    QTest::mouseClick(w.remove, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(
        platform->messages[0].text,
        QStringLiteral("The account \"FUEL\" has entries and cannot be deleted. Retire it instead: it leaves "
                       "the ribbon and the lists, and its entries still count."));
    QVERIFY(accountRow(211).startsWith(QStringLiteral("FUEL|")));

    w.selectAccount(QStringLiteral("224 "));
    QTest::mouseClick(w.remove, Qt::LeftButton);
    // The count stays at 1, so deleting an account that has no entries raises no message.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(accountRow(224), QStringLiteral("(none)"));
    QVERIFY(!w.lines(w.accounts).join(u'\n').contains(QStringLiteral("MEDICAL")));
    // The rebuilt ribbon no longer has a button for the deleted account.
    QVERIFY(!shownKeysOfTab(QStringLiteral("3")).contains(QStringLiteral("224")));
}

void AccountsTest::categoriesAreAddedRenamedAndDeleted()
{
    AccountsWindow w = openWindow();
    w.retype(w.categoryName, QStringLiteral("Pets"));
    w.choose(w.tab, QStringLiteral("Expense"));
    QTest::mouseClick(w.addCategory, Qt::LeftButton);
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));
    // The new category gets number 54 and is stored on tab 3 because "Expense" was chosen.
    QCOMPARE(categoryRow(54), QStringLiteral("3|Pets"));
    QCOMPARE(w.categories->Text(), QStringLiteral("Pets (Expense)"));
    // An empty category is not on the ribbon; it is offered for accounts.
    QVERIFY(w.category->findText(QStringLiteral("Pets (Expense)")) >= 0);

    w.retype(w.categoryName, QStringLiteral("Animals"));
    QTest::mouseClick(w.renameCategory, Qt::LeftButton);
    // A rename keeps the number 54 and changes only the name.
    QCOMPARE(categoryRow(54), QStringLiteral("3|Animals"));
    QCOMPARE(w.categories->Text(), QStringLiteral("Animals (Expense)"));

    // A category with accounts stays.
    w.selectCategory(QStringLiteral("Transport"));
    QTest::mouseClick(w.deleteCategory, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    // The message counts the accounts that block the delete; the category row stays as it was.
    QCOMPARE(platform->messages[0].text,
             QStringLiteral("The category \"Transport\" holds 3 accounts and cannot be deleted. Move them to "
                            "another category first."));
    QCOMPARE(categoryRow(62), QStringLiteral("3|Transport"));

    // A name taken on the same tab is refused.
    w.selectCategory(QStringLiteral("Animals"));
    // "bills" in lower case still collides with "Bills" on the same tab.
    w.retype(w.categoryName, QStringLiteral("bills"));
    QTest::mouseClick(w.renameCategory, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(categoryRow(54), QStringLiteral("3|Animals"));

    w.selectCategory(QStringLiteral("Animals"));
    QTest::mouseClick(w.deleteCategory, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(categoryRow(54), QStringLiteral("(none)"));
    // After the delete the list is back to the six categories the book started with.
    QCOMPARE(w.categories->ListCount(), 6);
}

void AccountsTest::undoAndRedoWithKeysAndButtons()
{
    AccountsWindow w = openWindow();
    clickTab(QStringLiteral("3"));
    QCOMPARE(w.undo->text(), QStringLiteral("Undo"));
    // With no change made yet, Undo names no step and is disabled.
    QVERIFY(!w.undo->isEnabled());
    w.selectAccount(QStringLiteral("211 "));
    w.retype(w.name, QStringLiteral("PETROL"));
    QTest::mouseClick(w.save, Qt::LeftButton);
    QTest::mouseClick(w.newExpense, Qt::LeftButton);
    typeText(w.name, QStringLiteral("PETS"));
    QTest::mouseClick(w.save, Qt::LeftButton);
    // A new account saved with only a name gets the name as its second caption line, no picture,
    // and category 63.
    QCOMPARE(accountRow(204), QStringLiteral("PETS||\r\nPETS|63|none|0"));
    QCOMPARE(w.undo->text(), QStringLiteral("Undo Add Account \"PETS\""));
    QVERIFY(w.undo->isEnabled());
    QVERIFY(!w.redo->isEnabled());

    // Ctrl+Z in the list takes the new account back: off the book, the list and the ribbon.
    QTest::mouseClick(w.accounts->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(w.accounts, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(accountRow(204), QStringLiteral("(none)"));
    QVERIFY(!w.lines(w.accounts).join(u'\n').contains(QStringLiteral("PETS")));
    QCOMPARE(ribbon().CurrentTab(), QStringLiteral("3"));
    QVERIFY(!ribbon().shownButtonKeys().contains(QStringLiteral("204")));
    // Each button names the step it would apply; undoing the add makes it the redo step and the
    // rename the next undo step.
    QCOMPARE(w.undo->text(), QStringLiteral("Undo Rename Account \"FUEL\" to \"PETROL\""));
    QCOMPARE(w.redo->text(), QStringLiteral("Redo Add Account \"PETS\""));

    // The button undoes the rename.
    QTest::mouseClick(w.undo, Qt::LeftButton);
    QVERIFY(accountRow(211).startsWith(QStringLiteral("FUEL|")));
    QVERIFY(w.lines(w.accounts).contains(QStringLiteral("211 - FUEL")));
    // After both steps are undone nothing is left to undo.
    QVERIFY(!w.undo->isEnabled());

    // Ctrl+Y and Ctrl+Shift+Z do them again, in order.
    QTest::keyClick(w.accounts, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(accountRow(211).startsWith(QStringLiteral("PETROL|")));
    QTest::keyClick(w.accounts, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(accountRow(204), QStringLiteral("PETS||\r\nPETS|63|none|0"));
    QVERIFY(ribbon().shownButtonKeys().contains(QStringLiteral("204")));
    QVERIFY(!w.redo->isEnabled());

    // In a text box Ctrl+Z undoes the typing, not the last change.
    w.retype(w.description, QStringLiteral("Cat food"));
    // The book keeps its row: the typed text was never saved and Ctrl+Z in the box works only on
    // that text.
    QTest::keyClick(w.description, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(accountRow(204), QStringLiteral("PETS||\r\nPETS|63|none|0"));
    QVERIFY(platform->messages.isEmpty());

    // Signing out forgets the history.
    History::instance().clear();
    QCOMPARE(w.undo->text(), QStringLiteral("Undo"));
}

void AccountsTest::aChangeMadeMeanwhileIsRefused()
{
    AccountsWindow w = openWindow();
    w.selectAccount(QStringLiteral("211 "));
    // Another copy of the program renames the account after this window read it.
    Module1::Execute(QStringLiteral("UPDATE tblAccounts SET AccName = 'DIESEL' WHERE AccID = 211"));
    w.retype(w.description, QStringLiteral("Diesel for the van"));
    QTest::mouseClick(w.save, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].text,
             QStringLiteral("The account \"FUEL\" is no longer as it was when this change was made (another "
                            "copy of the program may have changed it).\r\nNothing was changed."));
    // The outside rename stays and the new description is not written; the message names the
    // account by the name the window had read.
    QCOMPARE(accountRow(211), QStringLiteral("DIESEL|Petrol for the car|\r\nFuel|62|21|0"));
    // A refused save leaves no step to undo.
    QVERIFY(!History::instance().canUndo());
}

void AccountsTest::screenshots()
{
    AccountsWindow w = openWindow();
    // The picture shows the window with FUEL selected; the helper is given the form widget and a
    // file name.
    w.selectAccount(QStringLiteral("211 "));
    saveScreenshot(&w.form, QStringLiteral("manage-accounts"));
}

QTEST_MAIN(AccountsTest)
#include "tst_accounts.moc"
