// The entry form with real keys and clicks: binding, key filters, reformatting, the three
// checks, posting (read back from the database) and the entries list.

#include "app/Database.h"
#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Recordset.h"
#include "forms/EntriesModel.h"
#include "forms/FormStyle.h"
#include "forms/frmEntry.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <limits>

using Icon = Platform::Icon;

namespace {

// Runs the entry form, frmEntry, with real keys and clicks. Each test works on a fresh database
// with user 1, the Rs. prefix and PKR suffix, the accounts loaded and the grand totals read, while
// a RecordingPlatform collects every message the form shows; SuccessText is the one after a good
// posting. EntryWindow opens a form for one account and finds its widgets by object name. ledger
// reads tblEntries back as text lines, so postings are checked in the table itself. Table rows
// write a box with | for the caret and [ ] for a selection, as boxState does. Amounts are stored
// in ten-thousandths: 1,500.00 is 15000000.
const QString SuccessText = QStringLiteral("Entry has successfully been added to account.");

// Opens the account's whole row with the id bound as a parameter; the form is opened from it, and
// the description label is compared with its AccDescription.
std::shared_ptr<Recordset> accountRow(int accountId)
{
    return Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {accountId});
}

// EntryID is left to the database. An empty QVariant goes in as NULL, which is how
// showAndHideTheEntries makes a line with no particulars and no amounts.
void addEntry(const QString &dated, int user, int account, const QVariant &particulars, const QVariant &debit,
              const QVariant &credit)
{
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {dated, user, account, particulars, debit, credit});
}

// Every row of tblEntries as "Dated|userID|accID|Particulars|Debit|Credit".
QStringList ledger()
{
    // Ordered by EntryID, so the lines come out in the order they were inserted and a list of them
    // can be compared as a whole.
    auto rows = Module1::OpenRecordset(QStringLiteral(
        "SELECT Dated, userID, accID, Particulars, Debit, Credit FROM tblEntries ORDER BY EntryID"));
    QStringList lines;
    for (; !rows->atEnd(); rows->moveNext()) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c) {
            const QVariant &v = rows->value(rows->position(), c);
            // A NULL cell is written as the word NULL, so it is not confused with empty
            // particulars.
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        lines.append(cells.join(u'|'));
    }
    return lines;
}

QString today()
{
    // A new form's date box starts with this text, and after a good posting it keeps the date the
    // user gave.
    return DateText::toEntryText(QDate::currentDate());
}

// An entry window opened through the binding helper, as the main window and the reports open it.
struct EntryWindow
{
    // A QPointer becomes null when the form deletes itself on closing, so the destructor's delete
    // then does nothing and closeDiscardsTheWindow can wait for it to clear.
    QPointer<frmEntry> form;
    QLineEdit *date = nullptr, *amount = nullptr, *description = nullptr;
    QPushButton *add = nullptr, *show = nullptr, *close = nullptr;
    QLabel *balance = nullptr, *listHeading = nullptr;
    QTreeView *list = nullptr;

    explicit EntryWindow(int accountId)
    {
        form = frmEntry::openForAccount(*accountRow(accountId));
        date = form->findChild<QLineEdit *>(QStringLiteral("txtdate"));
        amount = form->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
        description = form->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
        add = form->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
        show = form->findChild<QPushButton *>(QStringLiteral("cmdShow"));
        close = form->findChild<QPushButton *>(QStringLiteral("cmdClose"));
        balance = form->findChild<QLabel *>(QStringLiteral("lblBalance"));
        listHeading = form->findChild<QLabel *>(QStringLiteral("Label6"));
        list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
        // Keys and clicks sent after this reach a window that already has the focus.
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    ~EntryWindow() { delete form; }

    // Clicks into the box, empties it with Backspace and types the text key by key.
    void retype(QLineEdit *box, const QString &text)
    {
        // Selecting all before Backspace empties the box whatever the click left selected; the
        // text then goes through the box's key handling, so the digit filter and the capitals
        // apply.
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        typeText(box, text);
    }
    // Puts text into a box the way pasting does (keys cannot type every character into the
    // amount), leaving the focus in the box.
    void paste(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        // The text goes through the clipboard and Ctrl+V, so the box's paste handling decides what
        // of it is kept, not its key filter.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    // The text the list shows in that cell.
    QString cell(int row, int column) const { return list->model()->index(row, column).data().toString(); }
};

} // namespace

class EntryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensBoundToTheAccount_data();
    void opensBoundToTheAccount();
    void layoutFontsAndTabOrder();
    void balanceThatCannotBeRead();
    void amountTakesDigitsOnly();
    void amountTakesOneDecimalPoint_data();
    void amountTakesOneDecimalPoint();
    void pastedAmountKeepsWhatTheRuleAllows_data();
    void pastedAmountKeepsWhatTheRuleAllows();
    void amountIsReformattedOnLeaving_data();
    void amountIsReformattedOnLeaving();
    void dateIsReformattedOnLeaving_data();
    void dateIsReformattedOnLeaving();
    void particularsAreTypedInCapitals();
    void enteredBoxIsSelectedAndHighlighted();
    void clickIntoABoxSelectsItsWholeText();
    void enterMovesTheFocusAndNeverPosts();
    void focusMovedWhileAnotherWindowIsActive();

    void checksRunInOrder_data();
    void checksRunInOrder();
    void postsToIncomeAndExpenseAccounts_data();
    void postsToIncomeAndExpenseAccounts();
    void particularsAreStoredAsTyped_data();
    void particularsAreStoredAsTyped();
    void amountsAreExact();
    void failedPostingKeepsWhatWasTyped();
    void postingPastTheLargestTotalIsRefused();

    void showAndHideTheEntries();
    void accountWithoutEntriesHasNoList();
    void closeDiscardsTheWindow();
    void modelColumnsAreConfigurable();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void EntryTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void EntryTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->useDatabase(env->createDatabase(true));
    Module1::CurrentUserID = 1;
    Module1::CurrencyPrefix = QStringLiteral("Rs.");
    Module1::CurrencySuffix = QStringLiteral("PKR");
    QVERIFY(Module1::LoadAccounts());
    Module1::GetTotals();
}

void EntryTest::cleanup()
{
    platform.reset();
    env.reset();
}

void EntryTest::opensBoundToTheAccount_data()
{
    QTest::addColumn<int>("account");
    // For 103 the two credits add to 125005000 + 300000000 = 425005000 ten-thousandths, shown as
    // Rs. 42,500.50; 102's 12345678900 becomes Rs. 1,234,567.89. Income balances show in blue, the
    // expense one in red.
    QTest::addColumn<QList<qint64>>("credits"); // posted by user 1, in ten-thousandths
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("income without entries") << 101 << QList<qint64>{} << "SALARY Account"
                                            << "Rs. 0.00" << QColor(0, 0, 255);
    QTest::newRow("income with entries") << 103 << QList<qint64>{125005000, 300000000} << "FREELANCE Account"
                                         << "Rs. 42,500.50" << QColor(0, 0, 255);
    QTest::newRow("large balance shown whole") << 102 << QList<qint64>{12345678900} << "BONUS Account"
                                               << "Rs. 1,234,567.89" << QColor(0, 0, 255);
    QTest::newRow("expense") << 201 << QList<qint64>{} << "GROCERIES Account"
                             << "Rs. 0.00" << QColor(255, 0, 0);
}

void EntryTest::opensBoundToTheAccount()
{
    QFETCH(int, account);
    QFETCH(QList<qint64>, credits);
    QFETCH(QString, title);
    QFETCH(QString, balance);
    QFETCH(QColor, colour);
    for (qint64 credit : credits)
        addEntry(QStringLiteral("2013-08-20"), 1, account, QStringLiteral("X"), 0, credit);
    // Entries of another user on the same account are not part of this user's balance.
    addEntry(QStringLiteral("2013-08-20"), 2, account, QStringLiteral("X"), 70000, 70000);

    EntryWindow w(account);
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Entry Form"));
    QCOMPARE(int(w.form->accID), account);
    // AccType must be true for the ids below 200 and false for 201.
    QCOMPARE(w.form->AccType, account < 200);
    QCOMPARE(w.form->lblTitle()->text(), title);
    QCOMPARE(w.form->lblDescription()->text(), accountRow(account)->text(QStringLiteral("AccDescription")));
    QCOMPARE(w.form->lblCurrSuffix()->text(), QStringLiteral("PKR"));
    QCOMPARE(w.date->text(), today());
    QCOMPARE(w.amount->text(), QStringLiteral("500.00"));
    QCOMPARE(w.description->text(), QString());
    QCOMPARE(w.balance->text(), balance);
    QCOMPARE(w.balance->palette().color(QPalette::WindowText), colour);
    // The whole figure is inside its frame.
    const QWidget *frame = w.balance->parentWidget();
    // The right edge of the text, from the label's position and the font's width of the string,
    // must lie inside the frame; a failure prints the point size used.
    QVERIFY2(w.balance->x() + QFontMetrics(w.balance->font()).horizontalAdvance(balance) <=
                 frame->contentsRect().right(),
             qPrintable(QString::number(w.balance->font().pointSizeF())));
    QCOMPARE(w.show->text(), QStringLiteral("&Show All Entries"));
    QVERIFY(!w.list->isVisible());
    // 707 × 378 is the size without the list; showAndHideTheEntries expects 592 high with it.
    QCOMPARE(w.form->size(), QSize(707, 378));
    QVERIFY(w.form->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(w.form->isWindow());

    // Initialize again resets the date and recomputes the balance.
    w.date->setText(QStringLiteral("01-Jan-2000"));
    addEntry(QStringLiteral("2013-08-20"), 1, account, QStringLiteral("X"), 10000, 10000);
    // Initialize runs on the open form: the date typed over goes back to today's, and the balance
    // is read again, so the entry added just above changes it.
    w.form->Initialize();
    QCOMPARE(w.date->text(), today());
    QVERIFY(w.balance->text() != balance);
}

void EntryTest::layoutFontsAndTabOrder()
{
    EntryWindow w(101);
    const auto geometryOf = [&w](const char *name) {
        return w.form->findChild<QWidget *>(QString::fromLatin1(name))->geometry();
    };
    QCOMPARE(geometryOf("Title"), QRect(0, 0, 707, 103));
    QCOMPARE(geometryOf("lblTitle"), QRect(128, 0, 489, 33));
    QCOMPARE(geometryOf("lblDescription"), QRect(128, 40, 513, 57));
    QCOMPARE(geometryOf("txtdate"), QRect(136, 112, 225, 33));
    QCOMPARE(geometryOf("txtAmount"), QRect(136, 152, 225, 33));
    QCOMPARE(geometryOf("txtDescription"), QRect(16, 224, 409, 137));
    QCOMPARE(geometryOf("Picture3"), QRect(504, 128, 191, 33));
    QCOMPARE(geometryOf("cmdAdd"), QRect(504, 224, 193, 41));
    QCOMPARE(geometryOf("cmdShow"), QRect(504, 272, 193, 41));
    QCOMPARE(geometryOf("cmdClose"), QRect(504, 320, 193, 41));
    QCOMPARE(geometryOf("lstEntries"), QRect(8, 400, 689, 177));
    QCOMPARE(w.add->text(), QStringLiteral("&Add to Account"));
    QCOMPARE(w.close->text(), QStringLiteral("&Close"));

    const QFont title = w.form->lblTitle()->font();
    QCOMPARE(title.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(title.pointSizeF(), 21.75);
    QVERIFY(title.bold());
    QCOMPARE(w.form->lblTitle()->palette().color(QPalette::WindowText), QColor(0, 85, 234));
    QCOMPARE(w.amount->font().pointSizeF(), 15.75);
    QCOMPARE(w.date->font().family(), QStringLiteral("Arial"));
    QCOMPARE(w.add->palette().color(QPalette::Button), QColor(192, 192, 255));
    QCOMPARE(w.show->palette().color(QPalette::Button), QColor(128, 255, 128));
    QCOMPARE(w.close->palette().color(QPalette::Button), QColor(255, 128, 128));

    // The window opens with the focus in the date field; Tab goes date, amount, particulars,
    // the three buttons, and round again (the hidden list takes no focus).
    QCOMPARE(QApplication::focusWidget(), w.date);
    // The list ends with the date: after Close, Tab comes back round to where it started.
    const QList<QWidget *> order{w.amount, w.description, w.add, w.show, w.close, w.date};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    saveScreenshot(w.form, QStringLiteral("entry-form"));
}

void EntryTest::balanceThatCannotBeRead()
{
    // Built directly rather than with openForAccount, with account and type set by hand, so that
    // Form_Load runs after the connection has been dropped.
    frmEntry form;
    form.accID = 101;
    form.AccType = true;
    Module1::DbConnection.reset();
    form.Form_Load();
    auto *balance = form.findChild<QLabel *>(QStringLiteral("lblBalance"));
    // With no connection the balance label says Not available, with the reason as its tip, and no
    // message is shown; the date is still filled in.
    QCOMPARE(balance->text(), QStringLiteral("Not available"));
    QVERIFY(balance->toolTip().contains(QStringLiteral("not open")));
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("txtdate"))->text(), today());
    QVERIFY(platform->messages.isEmpty());
}

void EntryTest::amountTakesDigitsOnly()
{
    EntryWindow w(101);
    // The letter is dropped and the digits around it are kept.
    w.retype(w.amount, QStringLiteral("12a5"));
    QCOMPARE(w.amount->text(), QStringLiteral("125"));
    // Space, sign, comma, letters beyond ASCII and other digits are discarded as well;
    // Backspace works.
    typeText(w.amount, QStringLiteral(" -,é٣"));
    QCOMPARE(w.amount->text(), QStringLiteral("125"));
    QTest::keyClick(w.amount, Qt::Key_Backspace);
    QCOMPARE(w.amount->text(), QStringLiteral("12"));
    // Enter is discarded too: it only moves on.
    QTest::keyClick(w.amount, Qt::Key_Return);
    // Leaving the box reformats 12 as 12.00.
    QCOMPARE(w.amount->text(), QStringLiteral("12.00"));
    QCOMPARE(QApplication::focusWidget(), w.description);
}

void EntryTest::amountTakesOneDecimalPoint_data()
{
    QTest::addColumn<QString>("before"); // "|" is the caret, [ ] the selection
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown"); // on leaving the box
    // The rows run typed keys through the amount rule: digits, at most one point, at most two
    // digits after it. A key that would break the rule is dropped and leaves text and caret as
    // they were; the last column is what the box shows after Tab.
    QTest::newRow("keys 1, 2, a, full stop, 5") << "|"
                                                << "12a.5"
                                                << "12.5|"
                                                << "12.50";
    QTest::newRow("two decimals") << "|"
                                  << "12.50"
                                  << "12.50|"
                                  << "12.50";
    QTest::newRow("no third decimal") << "|"
                                      << "12.505"
                                      << "12.50|"
                                      << "12.50";
    // In 1.2.3 the second point is dropped, and the 3 becomes the second decimal.
    QTest::newRow("no second point") << "|"
                                     << "1.2.3"
                                     << "1.23|"
                                     << "1.23";
    QTest::newRow("point first") << "|"
                                 << ".5"
                                 << ".5|"
                                 << "0.50";
    QTest::newRow("digits before the decimals") << "|12.50"
                                                << "3"
                                                << "3|12.50"
                                                << "312.50";
    // A point between 1 and 2 would be a second one, so it is refused and the caret stays.
    QTest::newRow("no point before the decimals") << "1|2.50"
                                                  << "."
                                                  << "1|2.50"
                                                  << "12.50";
    // A point after the 1 would leave three decimals, 1.234, so it is refused; on leaving, 1234 is
    // grouped as 1,234.00.
    QTest::newRow("point moves the decimals too far") << "1|234"
                                                      << "."
                                                      << "1|234"
                                                      << "1,234.00";
    // A selected point is replaced by the typed one, so the text still holds one point, and the
    // caret ends after it.
    QTest::newRow("point replaces the selected point") << "12[.]50"
                                                       << "."
                                                       << "12.|50"
                                                       << "12.50";
    QTest::newRow("digit replaces a selected decimal") << "1.2[5]"
                                                       << "7"
                                                       << "1.27|"
                                                       << "1.27";
    // At the end of 1,500.00 a digit would be a third decimal; in front, 2 is accepted despite the
    // grouping comma, and leaving regroups 21500.00 as 21,500.00.
    QTest::newRow("into the grouped amount") << "1,500.00|"
                                             << "1"
                                             << "1,500.00|"
                                             << "1,500.00";
    QTest::newRow("before the grouped amount") << "|1,500.00"
                                               << "2"
                                               << "2|1,500.00"
                                               << "21,500.00";
}

// The box's text and its caret or selection as the rows of the table write them.
static QString boxState(const QLineEdit *box)
{
    // The closing mark goes in first, at the selection's end, so putting the opening mark at its
    // start does not shift where the closing one goes; 12.50 with the point selected gives
    // 12[.]50.
    QString text = box->text();
    if (box->hasSelectedText()) {
        text.insert(box->selectionEnd(), u']');
        text.insert(box->selectionStart(), u'[');
    } else {
        text.insert(box->cursorPosition(), u'|');
    }
    return text;
}

void EntryTest::amountTakesOneDecimalPoint()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    EntryWindow w(101);
    // The click gives the box the focus before its text and caret are set, so the selection made
    // on entering does not overwrite them.
    QTest::mouseClick(w.amount, Qt::LeftButton);
    QString text = before;
    text.remove(u'|').remove(u'[').remove(u']');
    w.amount->setText(text);
    // In 12[.]50 the [ is at 2 and the ] at 4, so the selection starts at 2 and is 4 − 2 − 1 = 1
    // long: the point. Without brackets the caret goes where the | is.
    if (before.contains(u'['))
        w.amount->setSelection(int(before.indexOf(u'[')),
                               int(before.indexOf(u']') - before.indexOf(u'[') - 1));
    else
        w.amount->setCursorPosition(int(before.indexOf(u'|')));
    typeText(w.amount, typed);
    QCOMPARE(boxState(w.amount), after);
    // Tab leaves the box, which reformats it.
    QTest::keyClick(w.amount, Qt::Key_Tab);
    QCOMPARE(w.amount->text(), shown);
}

void EntryTest::pastedAmountKeepsWhatTheRuleAllows_data()
{
    QTest::addColumn<QString>("before"); // "|" is the caret, [ ] the selection
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    // The rows show that a paste keeps the longest beginning of the text the rule allows, with
    // grouping commas accepted and blanks and a line end around the number dropped. If nothing is
    // allowed, as with a letter or a sign first, the box keeps its text and its selection.
    QTest::newRow("grouped amount") << "[500.00]"
                                    << "1,234.56"
                                    << "1,234.56|";
    QTest::newRow("second point ends it") << "[500.00]"
                                          << "12.5.6"
                                          << "12.5|";
    QTest::newRow("third decimal ends it") << "[500.00]"
                                           << "12.345"
                                           << "12.34|";
    QTest::newRow("blanks and a line end") << "[500.00]"
                                           << " 42\n"
                                           << "42|";
    QTest::newRow("nothing allowed keeps the box") << "[500.00]"
                                                   << "abc"
                                                   << "[500.00]";
    QTest::newRow("sign keeps the box") << "[500.00]"
                                        << "-5"
                                        << "[500.00]";
    // At the caret the pasted text joins what is there: 12 and 3.456 give 123.45, the third
    // decimal cut off. A pasted point after 1.5 would be a second point, so nothing is pasted.
    QTest::newRow("at the caret") << "12|"
                                  << "3.456"
                                  << "123.45|";
    QTest::newRow("no second point at the caret") << "1.5|"
                                                  << ".25"
                                                  << "1.5|";
    QTest::newRow("decimals after the point") << "1.|"
                                              << "257"
                                              << "1.25|";
}

void EntryTest::pastedAmountKeepsWhatTheRuleAllows()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    EntryWindow w(101);
    QTest::mouseClick(w.amount, Qt::LeftButton);
    QString text = before;
    text.remove(u'|').remove(u'[').remove(u']');
    w.amount->setText(text);
    if (before.contains(u'['))
        w.amount->setSelection(int(before.indexOf(u'[')),
                               int(before.indexOf(u']') - before.indexOf(u'[') - 1));
    else
        w.amount->setCursorPosition(int(before.indexOf(u'|')));
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(w.amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(boxState(w.amount), after);
}

void EntryTest::amountIsReformattedOnLeaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Leaving rounds to cents and groups thousands: 1234567.891 becomes 1,234,567.89, and 12abc
    // comes out as 12.00.
    QTest::newRow("typed digits") << "125"
                                  << "125.00";
    QTest::newRow("empty") << ""
                           << "0.00";
    QTest::newRow("thousands") << "1500"
                               << "1,500.00";
    QTest::newRow("already formatted") << "1,500.00"
                                       << "1,500.00";
    QTest::newRow("millions, rounded to cents") << "1234567.891"
                                                << "1,234,567.89";
    QTest::newRow("trailing text") << "12abc"
                                   << "12.00";
    // Twenty nines are more than a 64-bit count of ten-thousandths can hold, so the text is left
    // as it is; checksRunInOrder shows that posting it is refused.
    QTest::newRow("too large to hold stays as typed") << "99999999999999999999"
                                                      << "99999999999999999999";
}

void EntryTest::amountIsReformattedOnLeaving()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    EntryWindow w(101);
    w.paste(w.amount, text);
    // For the empty row, Backspace clears whatever the paste left selected, so the box is empty
    // when it is left.
    if (text.isEmpty())
        QTest::keyClick(w.amount, Qt::Key_Backspace);
    QTest::keyClick(w.amount, Qt::Key_Tab);
    QCOMPARE(w.amount->text(), shown);
    // Entering and leaving again changes nothing more.
    QTest::keyClick(w.description, Qt::Key_Backtab);
    QCOMPARE(w.amount->selectedText(), shown);
    QTest::keyClick(w.amount, Qt::Key_Tab);
    QCOMPARE(w.amount->text(), shown);
}

void EntryTest::dateIsReformattedOnLeaving_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("day month year") << "en_GB"
                                    << "20 aug 2013"
                                    << "20-Aug-2013";
    QTest::newRow("already in form") << "en_US"
                                     << "20-Aug-2013"
                                     << "20-Aug-2013";
    // 5/1/2014 is the fifth of January in en_GB and the first of May in en_US. A text that is not
    // a date, or names no such day or month, is left as typed.
    QTest::newRow("numeric, British") << "en_GB"
                                      << "5/1/2014"
                                      << "05-Jan-2014";
    QTest::newRow("numeric, American") << "en_US"
                                       << "5/1/2014"
                                       << "01-May-2014";
    QTest::newRow("as a German list shows it") << "de_DE"
                                               << "20.08.13"
                                               << "20-Aug-2013";
    QTest::newRow("not a date") << "en_GB"
                                << "abc"
                                << "abc";
    QTest::newRow("no such day") << "en_GB"
                                 << "31 feb 2013"
                                 << "31 feb 2013";
    QTest::newRow("no such month in the US") << "en_US"
                                             << "20/08/2013"
                                             << "20/08/2013";
}

void EntryTest::dateIsReformattedOnLeaving()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Dates are read in the default locale. It is put back before the compare, since a failing
    // QCOMPARE returns at once and would leave later tests in this locale.
    QLocale::setDefault(QLocale(locale));
    EntryWindow w(101);
    w.retype(w.date, typed);
    QTest::keyClick(w.date, Qt::Key_Tab);
    QLocale::setDefault(QLocale::system());
    QCOMPARE(w.date->text(), shown);
}

void EntryTest::particularsAreTypedInCapitals()
{
    EntryWindow w(101);
    w.retype(w.description, QStringLiteral("rent paid"));
    // Typed letters come out in capitals, beyond ASCII too: zoë becomes ZOË.
    QCOMPARE(w.description->text(), QStringLiteral("RENT PAID"));
    typeText(w.description, QStringLiteral(" to zoë"));
    QCOMPARE(w.description->text(), QStringLiteral("RENT PAID TO ZOË"));
    // Text from an input method is typed text as well.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(w.description, &composed);
    QCOMPARE(w.description->text(), QStringLiteral("RENT PAID TO ZOËÉ"));
    // Pasted text is not converted.
    QApplication::clipboard()->setText(QStringLiteral(" (late)"));
    QTest::keyClick(w.description, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.description->text(), QStringLiteral("RENT PAID TO ZOËÉ (late)"));
}

void EntryTest::enteredBoxIsSelectedAndHighlighted()
{
    EntryWindow w(101);
    // The application's base colour; the box with the focus takes FocusBackground instead.
    const QColor normal = QApplication::palette().color(QPalette::Base);
    // The window opens in the date field, its whole text selected.
    QCOMPARE(w.date->selectedText(), today());
    QCOMPARE(w.date->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QCOMPARE(w.amount->palette().color(QPalette::Base), normal);
    QTest::keyClick(w.date, Qt::Key_Tab);
    QCOMPARE(w.date->palette().color(QPalette::Base), normal);
    QCOMPARE(w.amount->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QCOMPARE(w.amount->selectedText(), QStringLiteral("500.00"));
    w.retype(w.description, QStringLiteral("abc"));
    // Focus moved by the program, as the checks move it, selects as well.
    w.amount->setFocus();
    QCOMPARE(w.amount->selectedText(), QStringLiteral("500.00"));
    QTest::keyClick(w.amount, Qt::Key_Tab);
    QCOMPARE(w.description->selectedText(), QStringLiteral("ABC"));
    QCOMPARE(w.description->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QCOMPARE(w.amount->palette().color(QPalette::Base), normal);
    QCOMPARE(w.date->palette().color(QPalette::Base), normal);
    saveScreenshot(w.form, QStringLiteral("entry-form-focus"));
}

void EntryTest::clickIntoABoxSelectsItsWholeText()
{
    EntryWindow w(101);
    // Clicking into the amount that shows 500.00 and typing 1500 records 1500, not 500.001500.
    QTest::mouseClick(w.amount, Qt::LeftButton);
    QCOMPARE(w.amount->selectedText(), QStringLiteral("500.00"));
    // Typing over the selection gives 1500, posted as 1500 × 10000 = 15000000 in Credit, since 101
    // is an income account.
    typeText(w.amount, QStringLiteral("1500"));
    QTest::mouseClick(w.date, Qt::LeftButton);
    QCOMPARE(w.date->selectedText(), today());
    QTest::mouseClick(w.description, Qt::LeftButton);
    typeText(w.description, QStringLiteral("rent paid"));
    // A further click into the box that has the focus places the caret as usual.
    QTest::mouseClick(w.description, Qt::LeftButton, {}, QPoint(3, w.description->height() / 2));
    QVERIFY(!w.description->hasSelectedText());
    QCOMPARE(w.description->cursorPosition(), 0);
    typeText(w.description, QStringLiteral("my "));
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].text, SuccessText);
    QCOMPARE(ledger(), QStringList{QStringLiteral("%1|1|101|MY RENT PAID|0|15000000")
                                       .arg(DateText::toStored(QDate::currentDate()))});
}

void EntryTest::enterMovesTheFocusAndNeverPosts()
{
    EntryWindow w(101);
    // Return, and Enter on the keypad, both move on rather than go into the box.
    QTest::keyClick(w.date, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.amount);
    QTest::keyClick(w.amount, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), w.description);
    // Enter moves on from an empty box as well, and from the particulars to the button
    // without pressing it.
    QTest::keyClick(w.description, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.add);
    QVERIFY(platform->messages.isEmpty());
    QVERIFY(ledger().isEmpty());

    // Enter on the button presses it.
    QTest::keyClick(w.add, Qt::Key_Return);
    // Pressing the button runs the checks; the empty particulars fail, and the focus goes there.
    QCOMPARE(
        platform->messageTexts(),
        QStringList{QStringLiteral("You must provide description or particulars for entries to be saved.")});
    QCOMPARE(QApplication::focusWidget(), w.description);
    // The release of the Enter that closed the message reaches the particulars: it stays.
    QTest::keyRelease(w.description, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.description);

    // With particulars given, Return moves to the button and Return on it posts. After a good
    // posting the focus goes to the amount for the next entry, and the stray release there does
    // not move it.
    typeText(w.description, QStringLiteral("x"));
    QTest::keyClick(w.description, Qt::Key_Return);
    QTest::keyClick(w.add, Qt::Key_Return);
    QCOMPARE(platform->messageTexts().last(), SuccessText);
    QCOMPARE(QApplication::focusWidget(), w.amount);
    QTest::keyRelease(w.amount, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.amount);
    QCOMPARE(ledger().size(), 1);
}

void EntryTest::focusMovedWhileAnotherWindowIsActive()
{
    EntryWindow w(101);
    w.retype(w.amount, QStringLiteral("75"));
    // A message box of the desktop is a window of its own; while it is up the form is inactive,
    // and its focus has not left the amount.
    QWidget box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(w.amount->text(), QStringLiteral("75"));
    QCOMPARE(w.amount->palette().color(QPalette::Base), FormStyle::FocusBackground);
    // A check moves the focus while the box is up; the move takes effect when the form is back.
    QVERIFY(!w.form->ValidateDesc());
    box.close();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form));
    QCOMPARE(QApplication::focusWidget(), w.description);
    QCOMPARE(w.description->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QCOMPARE(w.amount->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QCOMPARE(w.amount->text(), QStringLiteral("75.00"));
}

void EntryTest::checksRunInOrder_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("particulars");
    QTest::addColumn<QStringList>("messages"); // title: text
    QTest::addColumn<QString>("focus");

    const QString date = QStringLiteral("Error Input Data: Please Enter a valid date.");
    const QString zero = QStringLiteral("Invalid Input Data: The value must be greater than zero.");
    const QString negative = QStringLiteral("Invlid Input: The value must be positive.");
    const QString tooLarge = QStringLiteral("Invalid Input Data: The value is too large to be recorded: the "
                                            "largest amount is 1,000,000,000,000.00.");
    const QString particulars = QStringLiteral(
        "Invlid Input Data: You must provide description or particulars for entries to be saved.");

    // The rows show that every check runs and each failing one adds its message: date, then
    // amount, then particulars. The date and particulars checks move the focus to their box, the
    // amount check leaves it on the Add button, so the focus ends in the box of the last failing
    // check that moves it: all three end in the particulars, date and amount in the date.
    QTest::newRow("not a date") << "abc"
                                << "100"
                                << "RENT" << QStringList{date} << "txtdate";
    QTest::newRow("empty amount") << "20-Aug-2013"
                                  << ""
                                  << "RENT" << QStringList{zero} << "cmdAdd";
    QTest::newRow("amount without a number") << "20-Aug-2013"
                                             << "abc"
                                             << "RENT" << QStringList{zero} << "cmdAdd";
    QTest::newRow("negative amount") << "20-Aug-2013"
                                     << "-5"
                                     << "RENT" << QStringList{negative} << "cmdAdd";
    QTest::newRow("amount too large to hold") << "20-Aug-2013"
                                              << "99999999999999999999"
                                              << "RENT" << QStringList{tooLarge} << "cmdAdd";
    // 1000000000000.01 is one cent past the largest amount, 1,000,000,000,000.00.
    QTest::newRow("amount above the largest") << "20-Aug-2013"
                                              << "1000000000000.01"
                                              << "RENT" << QStringList{tooLarge} << "cmdAdd";
    QTest::newRow("particulars of spaces") << "20-Aug-2013"
                                           << "100"
                                           << "   " << QStringList{particulars} << "txtDescription";
    QTest::newRow("empty amount and particulars") << "20-Aug-2013"
                                                  << ""
                                                  << "" << QStringList{zero, particulars} << "txtDescription";
    // 32-Aug-2013 names no such day.
    QTest::newRow("date and amount") << "32-Aug-2013"
                                     << "0"
                                     << "RENT" << QStringList{date, zero} << "txtdate";
    QTest::newRow("all three") << ""
                               << ""
                               << "" << QStringList{date, zero, particulars} << "txtDescription";
}

void EntryTest::checksRunInOrder()
{
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(QString, particulars);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);
    EntryWindow w(101);
    w.date->setText(date);
    // The checks read whatever the box holds, also text that neither keys nor pasting could
    // bring into it.
    w.amount->setText(amount);
    w.description->setText(particulars);
    QTest::mouseClick(w.add, Qt::LeftButton);

    QStringList shown;
    for (const auto &m : std::as_const(platform->messages)) {
        // Each message of a failed check has the exclamation icon.
        QCOMPARE(m.icon, Icon::Exclamation);
        shown.append(m.title + QStringLiteral(": ") + m.text);
    }
    QCOMPARE(shown, messages);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // When a check fails, nothing reaches the table.
    QVERIFY(ledger().isEmpty());
    // The fields keep what the user typed (the amount as reformatted on leaving it).
    QCOMPARE(w.date->text(), date);
    QCOMPARE(w.description->text(), particulars);
}

void EntryTest::postsToIncomeAndExpenseAccounts_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("totalCredit");
    QTest::addColumn<QString>("totalDebit");
    // Income account 111 is credited and expense account 202 debited with 1500 × 10000 = 15000000;
    // the grand totals show the same sum on the matching side.
    QTest::newRow("income is a credit") << 111 << "2013-08-20|1|111|RENT PAID|0|15000000"
                                        << "1,500.00"
                                        << "0.00";
    QTest::newRow("expense is a debit") << 202 << "2013-08-20|1|202|RENT PAID|15000000|0"
                                        << "0.00"
                                        << "1,500.00";
}

void EntryTest::postsToIncomeAndExpenseAccounts()
{
    QFETCH(int, account);
    QFETCH(QString, row);
    QFETCH(QString, totalCredit);
    QFETCH(QString, totalDebit);
    EntryWindow w(account);
    const QString balanceBefore = w.balance->text();
    // A copy of the shared income list taken before posting; that it differs afterwards shows the
    // lists were read again.
    const auto incomeAccountsBefore = Module1::IncomeAccounts;
    w.retype(w.date, QStringLiteral("20 aug 2013"));
    w.retype(w.amount, QStringLiteral("1500"));
    w.retype(w.description, QStringLiteral("rent paid"));
    QTest::mouseClick(w.add, Qt::LeftButton);

    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Success!"));
    QCOMPARE(platform->messages[0].text, SuccessText);
    QCOMPARE(ledger(), QStringList{row});
    // Ready for the next entry of the same day.
    QCOMPARE(w.amount->text(), QString());
    QCOMPARE(w.description->text(), QString());
    QCOMPARE(w.date->text(), QStringLiteral("20-Aug-2013"));
    QCOMPARE(QApplication::focusWidget(), w.amount);
    QCOMPARE(w.amount->palette().color(QPalette::Base), FormStyle::FocusBackground);
    // The shared account lists, the grand totals and the window's balance are read anew.
    QVERIFY(Module1::IncomeAccounts != incomeAccountsBefore);
    QCOMPARE(Module1::TotalCredit.toDisplayString(), totalCredit);
    QCOMPARE(Module1::TotalDebit.toDisplayString(), totalDebit);
    QCOMPARE(balanceBefore, QStringLiteral("Rs. 0.00"));
    QCOMPARE(w.balance->text(), QStringLiteral("Rs. 1,500.00"));
    // A second window for the account reads the balance from the database, not from the first
    // window.
    EntryWindow reopened(account);
    QCOMPARE(reopened.balance->text(), QStringLiteral("Rs. 1,500.00"));
}

void EntryTest::particularsAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("particulars");
    // The texts are already in capitals, so typing them through the capitals filter leaves them
    // unchanged; each must reach the table exactly as it stands, surrounding spaces included.
    QTest::newRow("apostrophe") << "PAID TO O'NEIL";
    QTest::newRow("statement in the text") << "X'); DELETE FROM TBLENTRIES; --";
    QTest::newRow("surrounding spaces") << "  RENT  ";
    QTest::newRow("beyond ASCII") << "ZOË — ПЛАТА";
}

void EntryTest::particularsAreStoredAsTyped()
{
    QFETCH(QString, particulars);
    // An earlier entry is in the table first, so a statement in the text that ran against the
    // database would show in this line as well.
    addEntry(QStringLiteral("2013-08-19"), 1, 101, QStringLiteral("EARLIER"), 0, 10000);
    EntryWindow w(101);
    w.retype(w.description, particulars);
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{SuccessText});
    // The amount was not typed: the form's 500.00 is posted as 500 × 10000 = 5000000.
    QCOMPARE(ledger(), (QStringList{QStringLiteral("2013-08-19|1|101|EARLIER|0|10000"),
                                    QStringLiteral("%1|1|101|%2|0|5000000")
                                        .arg(DateText::toStored(QDate::currentDate()), particulars)}));
}

void EntryTest::amountsAreExact()
{
    EntryWindow w(112);
    for (int i = 0; i < 3; ++i) {
        // Each posting adds 0.10, that is 1000 ten-thousandths; three make exactly 3000, which the
        // balance gives as 0.3 and the totals as 0.30.
        w.paste(w.amount, QStringLiteral("0.10"));
        w.retype(w.description, QStringLiteral("profit"));
        QTest::mouseClick(w.add, Qt::LeftButton);
    }
    QCOMPARE(platform->messageTexts(), QStringList(3, SuccessText));
    QCOMPARE(Module1::GetBalance(112, true).toPlainString(), QStringLiteral("0.3"));
    QCOMPARE(Module1::TotalCredit.toDisplayString(), QStringLiteral("0.30"));
    EntryWindow reopened(112);
    QCOMPARE(reopened.balance->text(), QStringLiteral("Rs. 0.30"));
}

void EntryTest::failedPostingKeepsWhatWasTyped()
{
    EntryWindow w(201);
    // From here every INSERT on the connection fails with this error text, so the posting fails
    // after the checks have passed.
    TestEnvironment::refuseWrites(*Module1::DbConnection, QStringLiteral("INSERT"),
                                  QStringLiteral("the disk is full"));
    w.retype(w.amount, QStringLiteral("750"));
    w.retype(w.description, QStringLiteral("it's o'neil's"));
    QTest::mouseClick(w.add, Qt::LeftButton);

    QCOMPARE(platform->messages.size(), 1);
    const auto &m = platform->messages[0];
    // A failed posting shows no icon, and its text is the database's error after a fixed first
    // line. The boxes keep the amount as reformatted and the particulars in capitals, and the date
    // is still today's.
    QCOMPARE(m.icon, Icon::None);
    QCOMPARE(m.title, QStringLiteral("Error! Feeding Entry"));
    QVERIFY2(m.text.startsWith(QStringLiteral("Could not save entry due to the following error.\r\n")),
             qPrintable(m.text));
    QVERIFY2(m.text.contains(QStringLiteral("the disk is full")), qPrintable(m.text));
    QCOMPARE(w.amount->text(), QStringLiteral("750.00"));
    QCOMPARE(w.description->text(), QStringLiteral("IT'S O'NEIL'S"));
    QCOMPARE(w.date->text(), today());
    QVERIFY(ledger().isEmpty());

    // Once the database takes entries again, the same press posts what was typed.
    TestEnvironment::allowWrites(*Module1::DbConnection);
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messages.last().text, SuccessText);
    // 750.00 is posted as 750 × 10000 = 7500000 in Debit, since 201 is an expense account.
    QCOMPARE(ledger(), QStringList{QStringLiteral("%1|1|201|IT'S O'NEIL'S|7500000|0")
                                       .arg(DateText::toStored(QDate::currentDate()))});
}

void EntryTest::postingPastTheLargestTotalIsRefused()
{
    // The book's earlier entries, in one: its total is 1.00 short of the largest that 64 bits hold.
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    // Largest − 10000 is 1.00 short of the largest 64-bit count of ten-thousandths; posting 1
    // makes the total credit exactly that largest value.
    addEntry(QStringLiteral("2013-08-20"), 1, 101, QStringLiteral("WINDFALL"), 0, Largest - 10000);
    EntryWindow w(101);
    w.retype(w.amount, QStringLiteral("1"));
    w.retype(w.description, QStringLiteral("last"));
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{SuccessText});
    QCOMPARE(Module1::TotalCredit.units(), Largest);

    // 0.01 more, 100 ten-thousandths, would overflow the total. The posting is refused with its
    // own error, the table keeps its two rows, the totals read again are unchanged, and the box
    // keeps 0.01.
    w.retype(w.amount, QStringLiteral("0.01"));
    w.retype(w.description, QStringLiteral("one cent more"));
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 2);
    const auto &m = platform->messages[1];
    QCOMPARE(m.icon, Icon::None);
    QCOMPARE(m.title, QStringLiteral("Error! Feeding Entry"));
    QCOMPARE(m.text, QStringLiteral("Could not save entry due to the following error.\r\n"
                                    "The total of this book would become too large to record."));
    QCOMPARE(ledger().size(), 2);
    Module1::GetTotals();
    QCOMPARE(Module1::TotalCredit.units(), Largest);
    QCOMPARE(w.amount->text(), QStringLiteral("0.01"));
}

void EntryTest::showAndHideTheEntries()
{
    // Of the five entries, three belong to user 1 on account 203, one of them with NULL
    // particulars and amounts; the entry of user 2 and the one on account 201 must stay out of the
    // list.
    addEntry(QStringLiteral("2013-08-20"), 1, 203, QStringLiteral("SCHOOL FEE"), 150000000, 0);
    addEntry(QStringLiteral("2013-09-01"), 1, 203, QVariant(), QVariant(), QVariant());
    addEntry(QStringLiteral("2013-08-21"), 2, 203, QStringLiteral("ANOTHER USER"), 10000, 0);
    addEntry(QStringLiteral("2013-08-22"), 1, 201, QStringLiteral("ANOTHER ACCOUNT"), 10000, 0);
    addEntry(QStringLiteral("2014-01-05"), 1, 203, QStringLiteral("BOOKS"), 12345000, 0);
    EntryWindow w(203);
    const QRect screenArea = w.form->screen()->availableGeometry();
    // The window is put 10 pixels above the bottom of the screen's free area, so the taller window
    // could not fit where it is.
    w.form->move(w.form->x(), screenArea.bottom() - w.form->frameGeometry().height() - 10);

    QTest::mouseClick(w.show, Qt::LeftButton);
    QVERIFY(platform->messages.isEmpty());
    QCOMPARE(w.show->text(), QStringLiteral("&Hide All Entries"));
    QCOMPARE(w.form->size(), QSize(707, 592));
    // The window sat low on the screen; grown in place it would reach past the bottom, so it
    // moves up as far as it needs to.
    const QRect area = screenArea;
    QVERIFY2(area.contains(w.form->frameGeometry()), qPrintable(QStringLiteral("top %1, bottom %2 of %3")
                                                                    .arg(w.form->frameGeometry().top())
                                                                    .arg(w.form->frameGeometry().bottom())
                                                                    .arg(area.bottom())));
    // It moves up just so far that its frame's bottom meets the bottom of the free area.
    QCOMPARE(w.form->frameGeometry().bottom(), area.bottom());
    QVERIFY(w.list->isVisible() && w.listHeading->isVisible());
    QVERIFY(w.form->rect().contains(w.list->geometry()));
    const QStringList headers{"Dated", "Acc ID", "Particulars", "Debit", "Credit"};
    // Column widths in pixels; for the date, a least value.
    const QList<int> widths{67, 67, 333, 96, 96};
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(w.list->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        // The date column widens when the locale's short dates need more room.
        if (c == 0)
            QVERIFY(w.list->header()->sectionSize(c) >= widths[c]);
        else
            QCOMPARE(w.list->header()->sectionSize(c), widths[c]);
    }
    QCOMPARE(w.list->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QVERIFY(w.list->fontMetrics().horizontalAdvance(w.cell(r, 0)) < w.list->header()->sectionSize(0) - 8);
    const auto shortDate = [](int y, int m, int d) {
        return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
    };
    // Amounts show without grouping or trailing zeros: 150000000 is 15000 and 12345000 is 1234.5.
    // NULL particulars show empty, and NULL amounts show 0.
    const QList<QStringList> expected{
        {shortDate(2013, 8, 20), "203", "SCHOOL FEE", "15000", "0"},
        {shortDate(2013, 9, 1), "203", "", "0", "0"},
        {shortDate(2014, 1, 5), "203", "BOOKS", "1234.5", "0"},
    };
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(w.cell(r, c), expected[r][c]);
    }
    // The Debit column is centred.
    QCOMPARE(w.list->model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    saveScreenshot(w.form, QStringLiteral("entry-form-list"));

    // A posting while the list is shown shows in it at once.
    w.retype(w.amount, QStringLiteral("20"));
    w.retype(w.description, QStringLiteral("pens"));
    QTest::mouseClick(w.add, Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{SuccessText});
    QCOMPARE(w.list->model()->rowCount(), 4);

    // Hiding keeps the lines out of sight; showing again reads them afresh.
    QTest::mouseClick(w.show, Qt::LeftButton);
    QCOMPARE(w.show->text(), QStringLiteral("&Show All Entries"));
    QCOMPARE(w.form->size(), QSize(707, 378));
    QVERIFY(!w.list->isVisible());
    // Hidden, the list keeps its four lines; pressing Show again reads them from the database, and
    // the new entry, PENS for 20, is the last.
    QCOMPARE(w.list->model()->rowCount(), 4);
    QTest::mouseClick(w.show, Qt::LeftButton);
    QCOMPARE(w.list->model()->rowCount(), 4);
    QCOMPARE(w.cell(3, 2), QStringLiteral("PENS"));
    QCOMPARE(w.cell(3, 3), QStringLiteral("20"));
    // The only message in the whole test is the posting's.
    QCOMPARE(platform->messages.size(), 1);
}

void EntryTest::accountWithoutEntriesHasNoList()
{
    // The only entry on 101 belongs to user 2, so user 1 has none and the list is not shown.
    addEntry(QStringLiteral("2013-08-20"), 2, 101, QStringLiteral("ANOTHER USER"), 0, 10000);
    EntryWindow w(101);
    QTest::mouseClick(w.show, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].title, QStringLiteral("No Entry!"));
    QCOMPARE(platform->messages[0].text, QStringLiteral("No entry found related to this account."));
    QCOMPARE(w.show->text(), QStringLiteral("&Show All Entries"));
    QCOMPARE(w.form->size(), QSize(707, 378));
    QVERIFY(!w.list->isVisible());
}

void EntryTest::closeDiscardsTheWindow()
{
    // Closing the first window deletes it and clears its QPointer while the second stays open;
    // first's destructor then deletes a null pointer, which does nothing.
    EntryWindow first(101), second(201); // several may be open at once
    QTest::mouseClick(first.close, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return first.form.isNull(); }));
    QVERIFY(second.form && second.form->isVisible());
    QVERIFY(platform->messages.isEmpty());
}

void EntryTest::modelColumnsAreConfigurable()
{
    addEntry(QStringLiteral("2013-08-20"), 1, 101, QStringLiteral("SALARY"), 0, 900000000);
    addEntry(QStringLiteral("2013-08-20"), 1, 201, QStringLiteral("FOOD"), 5000, 0);
    auto rows = Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblEntries ORDER BY EntryID"));

    for (const bool income : {true, false}) {
        // A report model has three columns, the third headed Amount: for income it shows the
        // credit, otherwise the debit. SALARY's 900000000 credit is 90000, and FOOD's 5000 debit
        // is 0.5. With no recordset it has no lines.
        EntriesModel report(EntriesModel::reportColumns(income));
        QCOMPARE(report.columnCount(), 3);
        QCOMPARE(report.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
        QCOMPARE(report.rowCount(), 0);
        report.setRecordset(rows);
        QCOMPARE(report.rowCount(), 2);
        QCOMPARE(report.index(0, 1).data().toString(), QStringLiteral("SALARY"));
        QCOMPARE(report.index(0, 2).data().toString(),
                 income ? QStringLiteral("90000") : QStringLiteral("0"));
        QCOMPARE(report.index(1, 2).data().toString(), income ? QStringLiteral("0") : QStringLiteral("0.5"));
    }

    // A report shows one line of its own when the account has no entries.
    EntriesModel report(EntriesModel::reportColumns(true));
    // The empty line goes in column 1 and shows only while the recordset set has no rows. A
    // recordset with rows replaces it, and clear leaves no line at all.
    report.setEmptyLine(1, QStringLiteral("No Entry Found"));
    QCOMPARE(report.rowCount(), 0);
    report.setRecordset(Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblEntries WHERE accID = 0")));
    QCOMPARE(report.rowCount(), 1);
    QCOMPARE(report.index(0, 0).data().toString(), QString());
    QCOMPARE(report.index(0, 1).data().toString(), QStringLiteral("No Entry Found"));
    QCOMPARE(report.index(0, 2).data().toString(), QString());
    report.setRecordset(rows);
    QCOMPARE(report.rowCount(), 2);
    report.clear();
    QCOMPARE(report.rowCount(), 0);
}

QTEST_MAIN(EntryTest)
#include "tst_entry.moc"
