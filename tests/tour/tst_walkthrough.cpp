// The whole road a user walks, in one run of the program: started through Main against a
// database made by tillwise-admin, driven only by real keys and clicks. Only the recording
// platform stands in for message boxes, the browser and the end of the process.

#include "app/Database.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/Settings.h"
#include "controls/listbox/RichListBox.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/AutoBackup.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmBackups.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace Module1;

namespace {

// The main window's ribbon; it is valid only once Main has created frmMain.
Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// The pointer is moved first, so the widget sees it arrive before the press, as with a real mouse.
void clickAt(QWidget *widget, const QPoint &at)
{
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Shows the tab, then clicks the centre of the button. An invalid rectangle fails the test with
// the key as its message. As with any QVERIFY in a helper, a failure leaves only this function,
// and the caller goes on.
void clickButton(const QString &tab, const QString &key)
{
    clickAt(&ribbon(), ribbon().tabRect(tab).center());
    const QRect button = ribbon().buttonRect(key);
    QVERIFY2(button.isValid(), qPrintable(key));
    clickAt(&ribbon(), button.center());
}

// Hands whenModalShown a callback for the next modal dialog. The callback signs in with the
// keyboard only and checks the focus order on the way: Return in the name box moves to the
// password box, Return there moves to Log In, and Return on Log In presses it.
void signInWhenAsked(const QString &name, const QString &password)
{
    whenModalShown([name, password](QWidget *dialog) {
        dialog->activateWindow();
        // Keys go to the active window, so the dialog must be active before typing starts.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"));
        auto *passwordBox = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        nameBox->setFocus();
        typeText(nameBox, name);
        QTest::keyClick(nameBox, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), passwordBox);
        typeText(passwordBox, password);
        QTest::keyClick(passwordBox, Qt::Key_Return);
        // Enter on "Log In" presses it.
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// Returns every visible top-level window of the type, in QApplication's order; hidden ones are
// left out.
template <typename Window>
QList<Window *> openWindows()
{
    QList<Window *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            windows.append(window);
    }
    return windows;
}

// The entry form that the ribbon button opens.
frmEntry *openAccount(const QString &tab, const QString &key)
{
    // Taken before the click, so a form that was already open is not mistaken for the new one;
    // nullptr means the click opened no new form.
    const QList<frmEntry *> before = openWindows<frmEntry>();
    clickButton(tab, key);
    for (frmEntry *form : openWindows<frmEntry>()) {
        if (!before.contains(form))
            return form;
    }
    return nullptr;
}

// Types an entry into the form and presses "&Add to Account" with the keyboard.
void post(frmEntry *form, const QString &amount, const QString &particulars)
{
    auto *amountBox = form->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    auto *particularsBox = form->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
    amountBox->setFocus();
    // Ctrl+A then Backspace empties the box, so new digits are not typed onto an amount left from
    // an earlier posting.
    QTest::keyClick(amountBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(amountBox, Qt::Key_Backspace);
    typeText(amountBox, amount);
    // Return moves focus from the amount to the particulars and from there to the Add button, as
    // the two checks confirm; the last Return presses Add.
    QTest::keyClick(amountBox, Qt::Key_Return);
    QCOMPARE(form->focusWidget(), particularsBox);
    typeText(particularsBox, particulars);
    QTest::keyClick(particularsBox, Qt::Key_Return);
    QCOMPARE(form->focusWidget(), form->findChild<QPushButton *>(QStringLiteral("cmdAdd")));
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
}

// Sums one column of tblEntries over every row, or over the rows the optional WHERE clause picks.
// Both strings go into the SQL text as given, and callers here pass only fixed strings.
qint64 ledgerSum(const QString &column, const QString &where = QString())
{
    auto sum = OpenRecordset(QStringLiteral("SELECT SUM(%1) AS S FROM tblEntries %2").arg(column, where));
    return sum->number(QStringLiteral("S"));
}

// Counts entries whose particulars equal the text exactly, with the text bound as a parameter.
// Postings are stored in upper case, so callers pass upper-case text.
qint64 entriesWith(const QString &particulars)
{
    auto count = OpenRecordset(QStringLiteral("SELECT count(*) AS N FROM tblEntries WHERE Particulars = ?"),
                               {particulars});
    return count->number(QStringLiteral("N"));
}

} // namespace

// A single test slot walks the whole road; QTEST_MAIN at the end creates the application and runs
// it.
class WalkThroughTest : public QObject
{
    Q_OBJECT

private slots:
    // Applied once before the walk, so the forms are built with the program's style as in a normal
    // run.
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void theWholeRoad();
};

void WalkThroughTest::theWholeRoad()
{
    TestEnvironment env;
    RecordingPlatform platform;
    // Any question the recording platform receives is answered Yes, so the deletions and the
    // restore go ahead.
    platform.answer = true; // every question of the walk is answered Yes
    const QString file = env.newBookLocation(QStringLiteral("Main.mdb"));
    // The book is made by the separate admin program, whose path comes from the TILLWISE_ADMIN
    // macro, with demo data and 400 entries. The program gets up to 60 seconds and must exit with
    // 0.
    QProcess admin;
    admin.start(QStringLiteral(TILLWISE_ADMIN), {QStringLiteral("create"), file, QStringLiteral("--demo"),
                                                 QStringLiteral("--entries"), QStringLiteral("400")});
    QVERIFY(admin.waitForFinished(60000));
    QCOMPARE(admin.exitCode(), 0);
    // Set before Main, so the program opens this book.
    SetDatabasePath(file);

    // Sign in.
    signInWhenAsked(QStringLiteral("qorel"), QStringLiteral("qorel"));
    Main();
    QVERIFY(frmMain::instance().isVisible());
    // The demo user is user 1, and a correct sign-in shows no message.
    QCOMPARE(CurrentUserID, 1);
    QVERIFY(platform.messages.isEmpty());

    // An income and an expense entry, each from its ribbon button.
    frmEntry *salary = openAccount(QStringLiteral("2"), QStringLiteral("101"));
    QVERIFY(salary);
    QCOMPARE(salary->lblTitle()->text(), QStringLiteral("SALARY Account"));
    // The amount is typed as a whole number and stored in Credit as 150075 whole units, since
    // income goes to the credit column.
    post(salary, QStringLiteral("150075"), QStringLiteral("o'neil bonus"));
    // post checks focus with QCOMPARE, which on failure only leaves post; this check stops the
    // test there.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(platform.messageTexts(),
             QStringList{QStringLiteral("Entry has successfully been added to account.")});
    frmEntry *groceries = openAccount(QStringLiteral("3"), QStringLiteral("201"));
    QVERIFY(groceries);
    post(groceries, QStringLiteral("250"), QStringLiteral("weekly shop"));
    // Each posting adds one success message, so there are two in all.
    QCOMPARE(platform.messages.size(), 2);

    // Newest first: the groceries posting comes first, then the salary one.
    auto rows = OpenRecordset(
        QStringLiteral("SELECT Dated, userID, accID, Particulars, Debit, Credit FROM tblEntries "
                       "ORDER BY EntryID DESC LIMIT 2"));
    // The particulars come back in upper case, and the expense lands in Debit with Credit 0, dated
    // today in ISO form.
    QCOMPARE(rows->text(QStringLiteral("Particulars")), QStringLiteral("WEEKLY SHOP"));
    QCOMPARE(rows->number(QStringLiteral("Debit")), Money::fromWhole(250).units());
    QCOMPARE(rows->number(QStringLiteral("Credit")), qint64(0));
    QCOMPARE(rows->text(QStringLiteral("Dated")), QDate::currentDate().toString(Qt::ISODate));
    rows->moveNext();
    QCOMPARE(rows->text(QStringLiteral("Particulars")), QStringLiteral("O'NEIL BONUS"));
    QCOMPARE(rows->number(QStringLiteral("Credit")), Money::fromWhole(150075).units());
    QCOMPARE(rows->number(QStringLiteral("accID")), qint64(101));

    // The account's entries, listed in the form.
    QTest::mouseClick(salary->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
    auto *list = salary->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    QVERIFY(list->isVisible());
    auto salaryCount = OpenRecordset(
        QStringLiteral("SELECT count(*) AS N FROM tblEntries WHERE accID = 101 AND userID = 1"));
    QCOMPARE(qint64(list->model()->rowCount()), salaryCount->number(QStringLiteral("N")));
    salary->close();
    groceries->close();

    // The cash-flow summary agrees with the ledger.
    clickButton(QStringLiteral("4"), QStringLiteral("21"));
    frmflow &flow = frmflow::instance();
    QVERIFY(flow.isVisible());
    const auto shown = [&flow](const char *name) {
        return flow.findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    // Income is the sum of Credit, expense the sum of Debit, and the balance their difference,
    // each followed by the currency code, which is PKR until the currency is changed.
    const Money credit = Money::fromUnits(ledgerSum(QStringLiteral("Credit")));
    const Money debit = Money::fromUnits(ledgerSum(QStringLiteral("Debit")));
    QCOMPARE(shown("lblIncome"), credit.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(shown("lblExpense"), debit.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(shown("lblAmount"), (credit - debit).toDisplayString() + QStringLiteral(" PKR"));
    QVERIFY(shown("lblIncomeAccounts").contains(QStringLiteral("SALARY")));
    const Money salaryTotal =
        Money::fromUnits(ledgerSum(QStringLiteral("Credit"), QStringLiteral("WHERE accID = 101")));
    // The per-account line puts the symbol before the amount, e.g. "Rs. " followed by the salary
    // total.
    QVERIFY(shown("lblIncomeCash").contains(QStringLiteral("Rs. ") + salaryTotal.toDisplayString()));

    // The reports agree with the ledger too.
    clickButton(QStringLiteral("4"), QStringLiteral("22"));
    // The income report opens with 101 - SALARY as the chosen account, so its account total and
    // its entry list match that account.
    frmIncome &income = frmIncome::instance();
    QVERIFY(income.isVisible());
    const auto label = [](QWidget &window, const char *name) {
        return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(label(income, "lblIncome"), credit.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(income.findChild<RichListBox *>(QStringLiteral("lstIncomeAccounts"))->Text(),
             QStringLiteral("101 - SALARY"));
    QCOMPARE(label(income, "lblIncomeFrom"), QStringLiteral("Income from [SALARY]"));
    QCOMPARE(label(income, "lblIncomeAccount"), salaryTotal.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(qint64(income.findChild<QTreeView *>(QStringLiteral("lstEntries"))->model()->rowCount()),
             salaryCount->number(QStringLiteral("N")));
    clickButton(QStringLiteral("4"), QStringLiteral("23"));
    // The expense report opens with GROCERIES chosen, so its account total is the Debit sum of
    // account 201.
    frmExpense &expense = frmExpense::instance();
    QVERIFY(expense.isVisible());
    QCOMPARE(label(expense, "lblExpense"), debit.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(label(expense, "lblExpenseFrom"), QStringLiteral("Expense from [GROCERIES]"));
    const Money groceriesTotal =
        Money::fromUnits(ledgerSum(QStringLiteral("Debit"), QStringLiteral("WHERE accID = 201")));
    QCOMPARE(label(expense, "lblExpenseAccount"), groceriesTotal.toDisplayString() + QStringLiteral(" PKR"));

    // A correction: the weekly shop was 275, then it is deleted, the deletion undone, deleted
    // again and restored from the deleted entries. The open windows follow every step.
    const qint64 shop =
        OpenRecordset(QStringLiteral("SELECT max(EntryID) AS Id FROM tblEntries WHERE accID = 201"))
            ->number(QStringLiteral("Id"));
    // Returns the entry's fields from the given table joined by '|', or an empty string when the
    // entry is not there; it is used to follow the entry between tblEntries and tblDeletedEntries.
    const auto entry = [shop](const QString &table) {
        auto row = OpenRecordset(
            QStringLiteral("SELECT Dated, accID, Particulars, Debit, Credit FROM %1 WHERE EntryID = ?")
                .arg(table),
            {shop});
        if (row->recordCount() == 0)
            return QString();
        return QStringList{row->text(QStringLiteral("Dated")), row->text(QStringLiteral("accID")),
                           row->text(QStringLiteral("Particulars")), row->text(QStringLiteral("Debit")),
                           row->text(QStringLiteral("Credit"))}
            .join(u'|');
    };
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    groceries = openAccount(QStringLiteral("3"), QStringLiteral("201"));
    QVERIFY(groceries);
    QTest::mouseClick(groceries->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
    auto *shopList = groceries->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    // The test takes the weekly shop to be the last line of the list.
    const int lastLine = shopList->model()->rowCount() - 1;
    // Scrolled first, so the last line has a visible rectangle to click.
    shopList->scrollToBottom();
    const QPoint lastLineAt = shopList->visualRect(shopList->model()->index(lastLine, 0)).center();
    QTest::mouseClick(shopList->viewport(), Qt::LeftButton, {}, lastLineAt);
    QTest::keyClick(shopList, Qt::Key_F2);
    QCOMPARE(openWindows<frmEditEntry>().size(), 1);
    frmEditEntry *edit = openWindows<frmEditEntry>().first();
    auto *amountBox = edit->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    amountBox->setFocus();
    // Ctrl+A selects the old 250, so the typed 275 replaces it.
    QTest::keyClick(amountBox, Qt::Key_A, Qt::ControlModifier);
    typeText(amountBox, QStringLiteral("275"));
    QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // The expected row holds 275 as the stored Debit text 2750000.
    QCOMPARE(entry(QStringLiteral("tblEntries")), today + QStringLiteral("|201|WEEKLY SHOP|2750000|0"));
    const Money correctedGroceries =
        Money::fromUnits(ledgerSum(QStringLiteral("Debit"), QStringLiteral("WHERE accID = 201")));
    // Raising the entry from 250 to 275 adds 25 to the account and to the total expense. The
    // report and the summary, still open, show the new figures without a refresh.
    QCOMPARE(correctedGroceries, groceriesTotal + Money::fromWhole(25));
    QCOMPARE(label(expense, "lblExpenseAccount"),
             correctedGroceries.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(shown("lblExpense"), (debit + Money::fromWhole(25)).toDisplayString() + QStringLiteral(" PKR"));

    QTest::mouseClick(shopList->viewport(), Qt::LeftButton, {}, lastLineAt);
    QTest::keyClick(shopList, Qt::Key_Delete);
    // Only the first line of the question, up to the first carriage return, is compared.
    QCOMPARE(platform.questions.last().text.section(u'\r', 0, 0),
             QStringLiteral("Delete this entry of Rs. 275.00?"));
    // The deletion moves the entry from tblEntries to tblDeletedEntries unchanged, and the list
    // loses its last line.
    QCOMPARE(entry(QStringLiteral("tblEntries")), QString());
    QCOMPARE(entry(QStringLiteral("tblDeletedEntries")),
             today + QStringLiteral("|201|WEEKLY SHOP|2750000|0"));
    QCOMPARE(qint64(shopList->model()->rowCount()), qint64(lastLine));
    // debit was taken before the edit, so after deleting the 275 entry the total is debit + 25 −
    // 275 = debit − 250.
    QCOMPARE(label(expense, "lblExpense"),
             (debit - Money::fromWhole(250)).toDisplayString() + QStringLiteral(" PKR"));
    // Undo puts the entry back in the ledger and in the list, which grows back to lastLine + 1
    // lines.
    clickButton(QStringLiteral("1"), QStringLiteral("25")); // Undo
    QCOMPARE(entry(QStringLiteral("tblEntries")), today + QStringLiteral("|201|WEEKLY SHOP|2750000|0"));
    QCOMPARE(entry(QStringLiteral("tblDeletedEntries")), QString());
    QCOMPARE(qint64(shopList->model()->rowCount()), qint64(lastLine + 1));
    // Clicking the ribbon made the main window active; the groceries form has to be active again
    // before keys reach its list.
    groceries->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), groceries);
    shopList->scrollToBottom();
    QTest::mouseClick(shopList->viewport(), Qt::LeftButton, {},
                      shopList->visualRect(shopList->model()->index(lastLine, 0)).center());
    QTest::keyClick(shopList, Qt::Key_Delete);
    QCOMPARE(entry(QStringLiteral("tblEntries")), QString());
    clickButton(QStringLiteral("1"), QStringLiteral("24")); // Deleted Entries
    QCOMPARE(openWindows<frmDeletedEntries>().size(), 1);
    frmDeletedEntries *deleted = openWindows<frmDeletedEntries>().first();
    auto *deletedList = deleted->findChild<QTreeView *>(QStringLiteral("lstDeleted"));
    // Column 2 of the deleted list holds the particulars, and the deleted entry is its first line.
    QCOMPARE(deletedList->model()->index(0, 2).data().toString(), QStringLiteral("WEEKLY SHOP"));
    QTest::mouseClick(deletedList->viewport(), Qt::LeftButton, {},
                      deletedList->visualRect(deletedList->model()->index(0, 0)).center());
    // Restoring puts the entry back with its corrected amount and empties the deleted list.
    QTest::mouseClick(deleted->findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
    QCOMPARE(entry(QStringLiteral("tblEntries")), today + QStringLiteral("|201|WEEKLY SHOP|2750000|0"));
    QCOMPARE(entry(QStringLiteral("tblDeletedEntries")), QString());
    QCOMPARE(label(expense, "lblExpenseAccount"),
             correctedGroceries.toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(deletedList->model()->rowCount(), 0);
    deleted->close();
    groceries->close();
    // The two deletions asked two questions; the platform's records are then cleared for the next
    // part.
    const qint64 questions = platform.questions.size();
    QCOMPARE(questions, qint64(2));
    platform.clear();

    // Another currency, applied at once.
    clickButton(QStringLiteral("1"), QStringLiteral("15"));
    frmCurrency &currency = frmCurrency::instance();
    auto *names = currency.findChild<QComboBox *>(QStringLiteral("cmbCurrency"));
    names->setFocus();
    // One Down from the current currency gives US Dollar, as the check confirms; Set changes the
    // suffix at once.
    QTest::keyClick(names, Qt::Key_Down); // US Dollar
    QCOMPARE(names->currentText(), QStringLiteral("US Dollar"));
    QTest::mouseClick(currency.findChild<QPushButton *>(QStringLiteral("cmdSet")), Qt::LeftButton);
    QCOMPARE(CurrencySuffix, QStringLiteral("USD"));
    // The summary and the report show the new currency only after their Refresh buttons are
    // pressed, while a form opened afterwards shows it straight away.
    QTest::mouseClick(flow.findChild<QPushButton *>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
    QVERIFY(shown("lblIncomeCash").startsWith(QStringLiteral("$ ")));
    QTest::mouseClick(expense.findChild<QPushButton *>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
    QCOMPARE(label(expense, "lblExpense"),
             (debit + Money::fromWhole(25)).toDisplayString() + QStringLiteral(" USD"));
    frmEntry *bonus = openAccount(QStringLiteral("2"), QStringLiteral("102"));
    QVERIFY(bonus);
    QVERIFY(
        bonus->findChild<QLabel *>(QStringLiteral("lblBalance"))->text().startsWith(QStringLiteral("$ ")));
    bonus->close();

    // The theme, round the three looks.
    for (int press = 0; press < 3; ++press)
        clickButton(QStringLiteral("1"), QStringLiteral("13"));
    // Three presses go round the three themes and back to the first, which is also stored under
    // key "1" in the settings.
    QCOMPARE(frmMain::instance().Theme(), 1);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QStringLiteral("1"));

    // A new password, then Logout: the old one is refused, the new one signs in.
    clickButton(QStringLiteral("1"), QStringLiteral("11"));
    QCOMPARE(openWindows<frmChangePassword>().size(), 1);
    frmChangePassword *change = openWindows<frmChangePassword>().first();
    // The old password goes into the first box, and the new one into the other two.
    for (const char *box : {"txtOldPassword", "txtNewPassword", "txtConfirmPassword"}) {
        auto *edit = change->findChild<QLineEdit *>(QString::fromLatin1(box));
        edit->setFocus();
        typeText(edit, QString::fromLatin1(box) == QLatin1String("txtOldPassword")
                           ? QStringLiteral("qorel")
                           : QStringLiteral("it's n3w"));
    }
    QTest::mouseClick(change->findChild<QPushButton *>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    QCOMPARE(platform.messageTexts().last(), QStringLiteral("Password changed successfully"));
    // Cleared so the sign-in check below compares only its own messages.
    platform.clear();
    // Armed before Logout. The sign-in dialog first gets the old password, which is refused with a
    // message, then Ctrl+A replaces it with the new one.
    whenModalShown([](QWidget *dialog) {
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), QStringLiteral("qorel"));
        typeText(password, QStringLiteral("qorel"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
        QTest::keyClick(password, Qt::Key_A, Qt::ControlModifier);
        typeText(password, QStringLiteral("it's n3w"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
    clickButton(QStringLiteral("1"), QStringLiteral("12"));
    // Exactly one message: the refusal of the old password.
    QCOMPARE(platform.messageTexts(), QStringList{QStringLiteral("Invalid username or password")});
    QVERIFY(frmMain::instance().isVisible());

    // Post, back up, post again, restore: the first posting only.
    platform.clear();
    frmEntry *rent = openAccount(QStringLiteral("2"), QStringLiteral("101"));
    QVERIFY(rent);
    // Posted before the backup, so the restore must keep it.
    post(rent, QStringLiteral("700"), QStringLiteral("before the backup"));
    rent->close();
    clickButton(QStringLiteral("1"), QStringLiteral("28"));
    frmBackups &backups = frmBackups::instance();
    QVERIFY(backups.isVisible());
    // The day's first backup, made at the sign-in, may still be running; the button waits for it.
    AutoBackup::instance().wait();
    // QTRY_VERIFY polls until the button is enabled again.
    QTRY_VERIFY(backups.findChild<QPushButton *>(QStringLiteral("cmdBackupNow"))->isEnabled());
    // The spy is made before the click, so the finished signal cannot be missed.
    QSignalSpy made(&AutoBackup::instance(), &AutoBackup::finished);
    QTest::mouseClick(backups.findChild<QPushButton *>(QStringLiteral("cmdBackupNow")), Qt::LeftButton);
    QVERIFY(made.wait(60000));
    QVERIFY2(platform.messageTexts().last().startsWith(QStringLiteral("A backup of the cash book was made:")),
             qPrintable(platform.messageTexts().join(u'|')));
    // Posted after the backup, so it is the entry the restore must remove.
    rent = openAccount(QStringLiteral("2"), QStringLiteral("101"));
    post(rent, QStringLiteral("800"), QStringLiteral("after the backup"));
    rent->close();
    QCOMPARE(entriesWith(QStringLiteral("AFTER THE BACKUP")), qint64(1));
    clickButton(QStringLiteral("1"), QStringLiteral("28"));
    auto *backupList = backups.list();
    QTRY_VERIFY(backupList->topLevelItemCount() >= 1);
    backupList->setFocus();
    // Home selects the first line, which must be the backup just made.
    QTest::keyClick(backupList, Qt::Key_Home);
    QCOMPARE(backupList->currentItem()->data(0, Qt::UserRole).toString(),
             AutoBackup::instance().lastBackup());
    if (TestEnvironment::onServer()) {
        // A shared book is never replaced from one of its users' computers.
        QTest::mouseClick(backups.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
        // On a server no question is asked; a message refuses the restore, and the entry posted
        // after the backup stays.
        QVERIFY(platform.questions.isEmpty());
        QVERIFY(platform.messageTexts().last().startsWith(
            QStringLiteral("A book on a server is not replaced by a backup")));
        QCOMPARE(entriesWith(QStringLiteral("AFTER THE BACKUP")), qint64(1));
        backups.close();
    } else {
        platform.answer = true;
        // The callback is armed before the click, because the restore leads to a new sign-in,
        // which uses the new password.
        signInWhenAsked(QStringLiteral("qorel"), QStringLiteral("it's n3w"));
        QTest::mouseClick(backups.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
        // One question, answered Yes, comes before the book is replaced.
        QCOMPARE(platform.questions.size(), 1);
        QTRY_VERIFY(platform.messageTexts().last().startsWith(QStringLiteral("The backup made on")));
        // Waits until the sign-in has finished and the main window shows with no modal dialog
        // left.
        QTRY_VERIFY(frmMain::instance().isVisible() && !QApplication::activeModalWidget());
        QCOMPARE(entriesWith(QStringLiteral("BEFORE THE BACKUP")), qint64(1));
        QCOMPARE(entriesWith(QStringLiteral("AFTER THE BACKUP")), qint64(0));
        rent = openAccount(QStringLiteral("2"), QStringLiteral("101"));
        QVERIFY(rent);
        QTest::mouseClick(rent->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
        const QAbstractItemModel *entries =
            rent->findChild<QTreeView *>(QStringLiteral("lstEntries"))->model();
        QStringList shownParticulars;
        // Every cell of every row is collected, so the check does not depend on which column holds
        // the particulars.
        for (int row = 0; row < entries->rowCount(); ++row) {
            for (int column = 0; column < entries->columnCount(); ++column)
                shownParticulars << entries->index(row, column).data().toString();
        }
        QVERIFY(shownParticulars.contains(QStringLiteral("BEFORE THE BACKUP")));
        QVERIFY(!shownParticulars.contains(QStringLiteral("AFTER THE BACKUP")));
        rent->close();
    }
    platform.clear();

    // Exit: the home page, and the end.
    clickButton(QStringLiteral("1"), QStringLiteral("19"));
    QCOMPARE(platform.urls, QList<QUrl>{WebSite::Home});
    QCOMPARE(platform.endCount, 1);
    // The main window singleton is destroyed, so none of it is left after the test.
    frmMain::destroyInstance();
}

// QTEST_MAIN provides main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(WalkThroughTest)
#include "tst_walkthrough.moc"
