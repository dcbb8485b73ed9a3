// The home page of the main window against a fixture book of two users: every figure it shows,
// read from its widgets; how it follows postings, other users, themes and other copies of the
// program; real clicks on its entries; its layout at the usual and a small window size.

#include "app/DashboardFigures.h"
#include "app/Database.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/ChartTheme.h"
#include "forms/Dashboard.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/MonthlyFlowChart.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using namespace Module1;

namespace {

// Tests the dashboard through the real main window. Each test starts from a new small cash book,
// adds accounts and entries with plain SQL through addAccount, addEntry and addFixture, and signs
// in through Main, with signInWhenAsked answering the modal sign-in dialog. It then reads the
// Dashboard's labels, entry list and chart through Page. All dates are built relative to Today, so
// fixture entries always fall in this month, last month and further back, whatever day the tests
// run. Ribbon buttons are pressed by key with real clicks through clickButton, and
// RecordingPlatform collects the messages that would be shown so tests can count them. Today is
// read once, so every helper uses the same day.
const QDate Today = QDate::currentDate();

// A day of this month (never after today), of last month, or of the month n months back.
QDate thisMonth(int day)
{
    // Capping the day at today keeps entries out of the future. On the first of the month, every
    // thisMonth date is that first.
    return QDate(Today.year(), Today.month(), std::min(day, Today.day()));
}
QDate monthsBack(int months, int day)
{
    // Going back from the first of this month never lands on a missing day. The code then adds
    // day-1 days, so monthsBack(1, 20) is the twentieth of last month.
    return QDate(Today.year(), Today.month(), 1).addMonths(-months).addDays(day - 1);
}

void addAccount(int id, int user, const QString &name)
{
    // Account numbers up to 200 get AccType 1; these are the income accounts of the fixture.
    // Higher numbers are expense accounts.
    Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, AccDescription, "
                           "AccMenuCaption) VALUES (?, ?, ?, 51, ?, '', ?)"),
            {id, id <= 200 ? 1 : 0, user, name, name});
}

// An amount in whole units and cents as "1500.50"; into the account's column.
void addEntry(int user, int account, const QDate &dated, const QString &amount,
              const QString &particulars = QStringLiteral("x"))
{
    // parseTyped turns whole units and cents such as "250.50" into stored units. The result is
    // dereferenced directly, so amounts passed here must parse.
    const qint64 units = Money::parseTyped(amount)->units();
    // Expense accounts (numbers over 200) take the amount as Debit and income accounts take it as
    // Credit, with 0 in the other column. An invalid date is stored as NULL, which
    // undatedEntriesComeLast relies on.
    Execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {dated.isValid() ? QVariant(dated.toString(Qt::ISODate)) : QVariant(), user, account, particulars,
             account > 200 ? units : 0, account > 200 ? 0 : units});
}

// User 1 (qorel) with two income and six expense accounts, entries this month, last month, three
// and fourteen months back; user 2 (second) with one account of each kind and entries this month.
void addFixture()
{
    addAccount(101, 1, QStringLiteral("Salary"));
    addAccount(102, 1, QStringLiteral("Interest"));
    const QStringList expenses{"Groceries", "Fuel", "Rent", "Phone", "Books", "Travel"};
    for (int i = 0; i < expenses.size(); ++i)
        addAccount(201 + i, 1, expenses.at(i));
    addAccount(150, 2, QStringLiteral("Pension"));
    addAccount(250, 2, QStringLiteral("Garden"));

    // User 1's income: 5,250.50 this month, 4,000 last month, 4,000 three months back and 1,000
    // fourteen months back, 14,250.50 in all. Expense over the same months: 3,110, 3,500, 5,000
    // and 100, 11,710 in all.
    addEntry(1, 101, thisMonth(1), "5000", "Pay");
    addEntry(1, 102, thisMonth(1), "250.50", "Bank interest");
    addEntry(1, 201, thisMonth(1), "800", "Weekly shop");
    addEntry(1, 202, thisMonth(1), "300", "Petrol");
    addEntry(1, 203, thisMonth(1), "1500", "Flat");
    addEntry(1, 204, thisMonth(1), "300", "Bill");
    addEntry(1, 205, thisMonth(1), "120", "Novel");
    addEntry(1, 206, thisMonth(1), "90", "Bus");
    addEntry(1, 101, monthsBack(1, 1), "4000", "Pay");
    addEntry(1, 201, monthsBack(1, 20), "2000", "Big shop");
    addEntry(1, 203, monthsBack(1, 10), "1500", "Flat");
    addEntry(1, 101, monthsBack(3, 5), "4000", "Pay");
    addEntry(1, 206, monthsBack(3, 6), "5000", "Holiday");
    addEntry(1, 101, monthsBack(14, 1), "1000", "Old pay");
    addEntry(1, 201, monthsBack(14, 2), "100", "Old shop");
    addEntry(2, 150, thisMonth(1), "700", "Pension");
    addEntry(2, 250, thisMonth(1), "9999", "Roses");
    GetTotals();
}

void signInWhenAsked(const QString &name, const QString &password)
{
    // The answer is registered before the dialog opens, because the dialog is modal and blocks
    // until it closes. The callback types the name and password, then clicks cmdLogIN.
    whenModalShown([name, password](QWidget *dialog) {
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), name);
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), password);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
}

Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// Clicks the ribbon button with the key, on whichever tab shows it.
void clickButton(const QString &key)
{
    // Tries the tabs in turn until the button has a valid rectangle, so a button already on the
    // current tab needs no tab click. If tab 4 still does not show it, the check below fails with
    // the key in its message.
    for (const char *tab : {"1", "2", "3", "4"}) {
        if (ribbon().buttonRect(key).isValid())
            break;
        const QRect r = ribbon().tabRect(QString::fromLatin1(tab));
        QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
    }
    const QRect r = ribbon().buttonRect(key);
    QVERIFY2(r.isValid(), qPrintable(key));
    // The pointer moves onto the button before the click, as a real pointer would.
    QTest::mouseMove(&ribbon(), r.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
}

// What the page shows, read from its widgets.
struct Page
{
    // The page pointer is taken when a Page is built, so a Page must be made after the main window
    // exists.
    Dashboard *page = frmMain::instance().dashboard();

    QLabel *label(const QString &name) const { return page->findChild<QLabel *>(name); }
    QString text(const QString &name) const
    {
        const QLabel *l = label(name);
        // A missing label gives "<no name>", so the comparison fails with the label's name in it.
        return l ? l->text() : QStringLiteral("<no %1>").arg(name);
    }
    QColor colour(const QString &name) const { return label(name)->palette().color(QPalette::WindowText); }
    // "Rent: Rs. 1,500.00" per account shown.
    QStringList topExpenses() const
    {
        QStringList lines;
        // Hidden rows are left out, so fewer expense accounts than TopAccountCount give fewer
        // lines.
        for (int i = 1; i <= DashboardFigures::TopAccountCount; ++i) {
            const QLabel *name = label(QStringLiteral("lblTopExpenseName%1").arg(i));
            if (name->isVisibleTo(page))
                lines << name->text() + QStringLiteral(": ") +
                             text(QStringLiteral("lblTopExpenseAmount%1").arg(i));
        }
        return lines;
    }
    // "date | account | particulars | amount" per line.
    QStringList entries() const
    {
        QStringList lines;
        QTreeWidget *list = page->entryList();
        // Each top-level row becomes its cells joined with " | ", in column order, which is how
        // entryLine builds the expected lines.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            lines << cells.join(QStringLiteral(" | "));
        }
        return lines;
    }
    void clickEntry(int row) const
    {
        QTreeWidget *list = page->entryList();
        // Clicks the centre of the row on the viewport, where item clicks arrive. The row must be
        // laid out for its rectangle to be valid.
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QVERIFY(r.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

QString entryLine(const QDate &dated, const QString &account, const QString &particulars,
                  const QString &amount)
{
    // Dates use the C locale, so month abbreviations are the same whatever the system language.
    // Amounts carry the "Rs. " prefix the tests expect by default.
    return QStringLiteral("%1 | %2 | %3 | Rs. %4")
        .arg(QLocale::c().toString(dated, QStringLiteral("dd-MMM-yyyy")), account, particulars, amount);
}

} // namespace

class DashboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init();
    void cleanup();

    void showsEveryFigureOfTheSignedInUser();
    void negativeCashInHandIsRed();
    void largestExpenses_data();
    void largestExpenses();
    void latestTenNewestFirst();
    void undatedEntriesComeLast();
    void aPostingShowsAtOnce();
    void anotherCopysPostingShows();
    void anotherUserSeesTheirOwn();
    void clickingAnEntryEditsIt();
    void aReadOnlyBookOpensTheAccount();
    void followsTheTheme();
    void followsTheCurrency();
    void fitsTheUsualAndASmallWindow();
    void aFailedReadIsSaidOnce();

private:
    void openMainWindow(const QString &name = QStringLiteral("qorel"),
                        const QString &password = QStringLiteral("qorel"));

    // Both are rebuilt for each test. cleanup drops the platform first and the environment last.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void DashboardTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    // Each test starts from a new small cash book and adds its own rows before the main window
    // opens.
    env->openSmallCashBook();
}

void DashboardTest::cleanup()
{
    // Guarded pointers are used because deleting one window may delete another. That window then
    // reads as null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmEditEntry *>(w) || qobject_cast<frmEntry *>(w))
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    // The main window is a single instance. Destroying it lets the next test's Main build a new
    // one.
    frmMain::destroyInstance();
    // The read-only flag is global and aReadOnlyBookOpensTheAccount sets it, so it is reset before
    // the next test.
    OpenBooksReadOnly = false;
    platform.reset();
    env.reset();
}

// Signs in through Main, as the program does, and shows the main window at its usual size.
void DashboardTest::openMainWindow(const QString &name, const QString &password)
{
    signInWhenAsked(name, password);
    Main();
    QVERIFY(frmMain::instance().isVisible());
    // 1180 by 700 is the usual size, where fitsTheUsualAndASmallWindow expects three columns.
    frmMain::instance().resize(1180, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&frmMain::instance()));
}

void DashboardTest::showsEveryFigureOfTheSignedInUser()
{
    addFixture();
    openMainWindow();
    const Page p;
    // 14,250.50 income less 11,710.00 expense, of user 1 only.
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. 2,540.50"));
    // A positive balance shows in the theme's income colour. negativeCashInHandIsRed checks a
    // negative balance.
    QCOMPARE(p.colour("lblCashInHand"), ChartTheme::colours(1).income);

    QCOMPARE(p.text("lblThisMonth"), Period::month(Today).describe());
    QCOMPARE(p.text("lblLastMonth"), Period::month(Today.addMonths(-1)).describe());
    QCOMPARE(p.text("lblIncomeThisMonth"), QStringLiteral("Rs. 5,250.50"));
    QCOMPARE(p.text("lblIncomeLastMonth"), QStringLiteral("Rs. 4,000.00"));
    // 1,250.50 more than last month's 4,000.00 is 31.26%, shown rounded as +31%.
    QCOMPARE(p.text("lblIncomeChange"), QStringLiteral("▲ 1,250.50 (+31%)"));
    QCOMPARE(p.text("lblExpenseThisMonth"), QStringLiteral("Rs. 3,110.00"));
    QCOMPARE(p.text("lblExpenseLastMonth"), QStringLiteral("Rs. 3,500.00"));
    // 390.00 less than last month's 3,500.00 is -11.14%, shown as -11%.
    QCOMPARE(p.text("lblExpenseChange"), QStringLiteral("▼ 390.00 (-11%)"));
    // More income is good news, less expense too: both in the same colour, unlike red.
    QCOMPARE(p.colour("lblIncomeChange"), p.colour("lblExpenseChange"));
    QVERIFY(p.colour("lblExpenseChange") != ChartTheme::colours(1).expense);

    // Fuel and Phone tie at 300: by name. Travel (90) is sixth; income and user 2 never count.
    QCOMPARE(p.topExpenses(), (QStringList{"Rent: Rs. 1,500.00", "Groceries: Rs. 800.00", "Fuel: Rs. 300.00",
                                           "Phone: Rs. 300.00", "Books: Rs. 120.00"}));
    // When expenses are listed, the no-expense label stays hidden.
    QVERIFY(!p.label("lblNoExpense")->isVisibleTo(p.page));

    // Ten of the fifteen: this month's eight (one day, so by entry id), then last month's latest two.
    QCOMPARE(p.entries(), (QStringList{
                              entryLine(thisMonth(1), "Travel", "Bus", "90.00"),
                              entryLine(thisMonth(1), "Books", "Novel", "120.00"),
                              entryLine(thisMonth(1), "Phone", "Bill", "300.00"),
                              entryLine(thisMonth(1), "Rent", "Flat", "1,500.00"),
                              entryLine(thisMonth(1), "Fuel", "Petrol", "300.00"),
                              entryLine(thisMonth(1), "Groceries", "Weekly shop", "800.00"),
                              entryLine(thisMonth(1), "Interest", "Bank interest", "250.50"),
                              entryLine(thisMonth(1), "Salary", "Pay", "5,000.00"),
                              entryLine(monthsBack(1, 20), "Groceries", "Big shop", "2,000.00"),
                              entryLine(monthsBack(1, 10), "Rent", "Flat", "1,500.00"),
                          }));
    // Income in the income colour, expense in the expense colour.
    QTreeWidget *list = p.page->entryList();
    // Column 3 holds the amount. Row 0 is Travel, an expense; row 7 is Salary, an income.
    QCOMPARE(list->topLevelItem(0)->foreground(3).color(), ChartTheme::colours(1).expense);
    QCOMPARE(list->topLevelItem(7)->foreground(3).color(), ChartTheme::colours(1).income);

    // Twelve months up to this one; fourteen months back is outside.
    const QList<MonthlyFlowChart::Month> months = p.page->chart()->shownMonths();
    // Index 0 is eleven months back and index 11 is this month. Months without entries show zero
    // sums.
    QCOMPARE(months.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const int back = 11 - i;
        MonthlyFlowChart::Month expected{
            QLocale::c().toString(monthsBack(back, 1), QStringLiteral("MMM yyyy")), {}, {}};
        if (back == 0)
            expected = {expected.name, *Money::parseTyped("5250.50"), Money::fromWhole(3110)};
        else if (back == 1)
            expected = {expected.name, Money::fromWhole(4000), Money::fromWhole(3500)};
        else if (back == 3)
            expected = {expected.name, Money::fromWhole(4000), Money::fromWhole(5000)};
        QCOMPARE(months.at(i), expected);
    }
    // Screen readers read each figure with what it is.
    const auto announced = [&p](const char *name) {
        return QAccessible::queryAccessibleInterface(p.label(QString::fromLatin1(name)))
            ->text(QAccessible::Name);
    };
    QCOMPARE(announced("lblCashInHand"), QStringLiteral("Cash in hand: Rs. 2,540.50"));
    QCOMPARE(announced("lblExpenseLastMonth"), QStringLiteral("Expense last month: Rs. 3,500.00"));
    QCOMPARE(announced("lblIncomeChange"), QStringLiteral("Income against last month: ▲ 1,250.50 (+31%)"));
    QCOMPARE(announced("lblTopExpenseAmount1"), QStringLiteral("Rent: Rs. 1,500.00"));
    // Index 11 is this month's bar.
    QCOMPARE(p.page->chart()->barText(11, true), QLocale::c().toString(Today, QStringLiteral("MMM yyyy")) +
                                                     QStringLiteral("\nIncome: Rs. 5,250.50"));
    // No message was raised while signing in or reading the figures.
    QVERIFY(platform->messages.isEmpty());
}

void DashboardTest::negativeCashInHandIsRed()
{
    addAccount(101, 1, QStringLiteral("Salary"));
    addAccount(201, 1, QStringLiteral("Rent"));
    // Both entries are two months back, so cash in hand is 100 - 350.25 = -250.25 while this month
    // and last month are empty.
    addEntry(1, 101, monthsBack(2, 1), "100");
    addEntry(1, 201, monthsBack(2, 2), "350.25");
    openMainWindow();
    const Page p;
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. -250.25"));
    QCOMPARE(p.colour("lblCashInHand"), ChartTheme::colours(1).expense);
    // Nothing this month nor last: no change, and no expense to list.
    QCOMPARE(p.text("lblIncomeChange"), QStringLiteral("no change"));
    QCOMPARE(p.text("lblExpenseThisMonth"), QStringLiteral("Rs. 0.00"));
    QVERIFY(p.topExpenses().isEmpty());
    QVERIFY(p.label("lblNoExpense")->isVisibleTo(p.page));
}

void DashboardTest::largestExpenses_data()
{
    QTest::addColumn<QStringList>("posted"); // "account name=amount" this month, one entry each
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("fewer than five") << QStringList{"Fuel=20", "Rent=700"}
                                     << QStringList{"Rent: Rs. 700.00", "Fuel: Rs. 20.00"};
    // "E" comes after "d" and before "F", so names compare without regard to case. The sixth name,
    // F, is dropped.
    QTest::newRow("ties by name") << QStringList{"b=5", "E=5", "a=5", "d=5", "c=5", "F=5"}
                                  << QStringList{"a: Rs. 5.00", "b: Rs. 5.00", "c: Rs. 5.00", "d: Rs. 5.00",
                                                 "E: Rs. 5.00"};
    // Fuel's 20 and 30.5 add up to 50.50, just above Rent's 50.
    QTest::newRow("entries of one account add up") << QStringList{"Fuel=20", "Fuel=30.5", "Rent=50"}
                                                   << QStringList{"Fuel: Rs. 50.50", "Rent: Rs. 50.00"};
}

void DashboardTest::largestExpenses()
{
    QFETCH(QStringList, posted);
    QFETCH(QStringList, shown);
    QMap<QString, int> accounts;
    for (const QString &entry : posted) {
        const QString name = entry.section(u'=', 0, 0);
        if (!accounts.contains(name)) {
            // Accounts are numbered from 201 in order of first mention, which keeps them expense
            // accounts. Each entry is dated this month.
            accounts.insert(name, 201 + int(accounts.size()));
            addAccount(accounts.value(name), 1, name);
        }
        addEntry(1, accounts.value(name), thisMonth(1), entry.section(u'=', 1));
    }
    // Last month's expense and this month's income never count.
    addAccount(101, 1, QStringLiteral("Salary"));
    // 299 is over 200, so it is an expense account; its 99,999 is dated last month.
    addAccount(299, 1, QStringLiteral("Old"));
    addEntry(1, 299, monthsBack(1, 3), "99999");
    addEntry(1, 101, thisMonth(1), "99999");
    openMainWindow();
    const Page p;
    QCOMPARE(p.topExpenses(), shown);
    QCOMPARE(p.label("lblNoExpense")->isVisibleTo(p.page), shown.isEmpty());
}

void DashboardTest::latestTenNewestFirst()
{
    addAccount(201, 1, QStringLiteral("Shop"));
    // Twelve entries, posted out of date order; two share the newest date.
    const int days[] = {3, 9, 1, 12, 5, 7, 12, 2, 11, 4, 10, 6};
    for (int i = 0; i < 12; ++i)
        addEntry(1, 201, monthsBack(1, days[i]), QString::number(i + 1), QStringLiteral("E%1").arg(i + 1));
    openMainWindow();
    QStringList particulars;
    for (const QString &line : Page().entries())
        particulars << line.section(QStringLiteral(" | "), 2, 2);
    QCOMPARE(particulars, (QStringList{"E7", "E4", "E9", "E11", "E2", "E6", "E12", "E5", "E10", "E1"}));
}

void DashboardTest::undatedEntriesComeLast()
{
    addAccount(201, 1, QStringLiteral("Shop"));
    // QDate() stores a NULL date.
    addEntry(1, 201, QDate(), "1", QStringLiteral("undated"));
    addEntry(1, 201, monthsBack(30, 1), "2", QStringLiteral("old"));
    addEntry(1, 201, QDate(), "3", QStringLiteral("undated later"));
    // Read straight from DashboardFigures, without the page. The expected order puts dated entries
    // before undated ones, and among undated entries the later-posted one first.
    const QList<DashboardFigures::Entry> entries = DashboardFigures::lastEntries(*DbConnection, 1, 10);
    QStringList particulars;
    for (const DashboardFigures::Entry &e : entries)
        particulars << e.particulars;
    QCOMPARE(particulars, (QStringList{"old", "undated later", "undated"}));
    // The count caps the number of entries returned.
    QCOMPARE(DashboardFigures::lastEntries(*DbConnection, 1, 2).size(), 2);
}

void DashboardTest::aPostingShowsAtOnce()
{
    addFixture();
    openMainWindow();
    // The checks below show that the posting made from this form lands in Books.
    clickButton(QStringLiteral("205"));
    QList<frmEntry *> forms = visibleWindows<frmEntry>();
    QCOMPARE(forms.size(), 1);
    frmEntry *form = forms.first();
    auto *amount = form->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    auto *particulars = form->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
    QTest::mouseClick(amount, Qt::LeftButton);
    // Selecting all makes the typed 2000 replace whatever the amount box held.
    amount->selectAll();
    typeText(amount, QStringLiteral("2000"));
    QTest::mouseClick(particulars, Qt::LeftButton);
    typeText(particulars, QStringLiteral("Encyclopaedia"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1); // the entry form's success message

    const Page p;
    // 2,540.50 less 2,000 is 540.50. This month's expense of 3,110 + 2,000 = 5,110 is 1,610 over
    // last month's 3,500, which is +46%.
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. 540.50"));
    QCOMPARE(p.text("lblExpenseThisMonth"), QStringLiteral("Rs. 5,110.00"));
    QCOMPARE(p.text("lblExpenseChange"), QStringLiteral("▲ 1,610.00 (+46%)"));
    QCOMPARE(p.topExpenses().first(), QStringLiteral("Books: Rs. 2,120.00"));
    // The particulars come back in capitals. The entry is dated today, so it is the newest.
    QCOMPARE(p.entries().first(), entryLine(Today, "Books", "ENCYCLOPAEDIA", "2,000.00"));
    // The chart's last month, this month, follows the posting too.
    QCOMPARE(p.page->chart()->shownMonths().last().expense, Money::fromWhole(5110));

    // Undone, it is gone again.
    clickButton(QStringLiteral("25"));
    // After the undo, the figures are the fixture's again.
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. 2,540.50"));
    QCOMPARE(p.topExpenses().first(), QStringLiteral("Rent: Rs. 1,500.00"));
}

void DashboardTest::anotherCopysPostingShows()
{
    // Other copies' changes reach this page only when the book is on a server, so the test is
    // skipped elsewhere.
    if (!TestEnvironment::onServer())
        QSKIP("only a book on a server tells of other copies' changes");
    addFixture();
    openMainWindow();
    // A second connection to the same book writes the entry, outside the main window's own posting
    // path.
    auto other = Database::open(DatabasePath());
    auto posting =
        EntryChanges::post(1, true, {Today, 102, QStringLiteral("Dividend"), Money::fromWhole(1000)});
    Database::Transaction transaction(*other);
    posting->apply(*other);
    transaction.commit();
    const Page p;
    // Waits up to three seconds for the page to pick up the change: 2,540.50 + 1,000 = 3,540.50.
    QTRY_COMPARE_WITH_TIMEOUT(p.text("lblCashInHand"), QStringLiteral("Rs. 3,540.50"), 3000);
    QCOMPARE(p.entries().first(), entryLine(Today, "Interest", "Dividend", "1,000.00"));
}

void DashboardTest::anotherUserSeesTheirOwn()
{
    addFixture();
    openMainWindow();
    // Registered before the logout, so the sign-in dialog that follows is answered as user 2.
    signInWhenAsked(QStringLiteral("second"), QStringLiteral("2"));
    clickButton(QStringLiteral("12")); // Logout, then user 2 signs in
    QVERIFY(frmMain::instance().isVisible());
    const Page p;
    // For user 2, 700 of income less 9,999 of expense is -9,299.00. None of user 1's figures
    // remain.
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. -9,299.00"));
    QCOMPARE(p.topExpenses(), QStringList{"Garden: Rs. 9,999.00"});
    QCOMPARE(p.entries(), (QStringList{entryLine(thisMonth(1), "Garden", "Roses", "9,999.00"),
                                       entryLine(thisMonth(1), "Pension", "Pension", "700.00")}));
    QCOMPARE(p.page->chart()->shownMonths().last().income, Money::fromWhole(700));
}

void DashboardTest::clickingAnEntryEditsIt()
{
    addFixture();
    openMainWindow();
    const Page p;
    // Row 3 is Rent, Flat. Its id comes from the page's figures, so the test can check that the
    // editor opened for that entry.
    const qint64 rentId = p.page->figures().lastEntries.at(3).entryId;
    p.clickEntry(3); // Rent, Flat
    QList<frmEditEntry *> editors = visibleWindows<frmEditEntry>();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first()->entryId(), rentId);
    QCOMPARE(editors.first()->findChild<QLineEdit *>(QStringLiteral("txtDescription"))->text(),
             QStringLiteral("Flat"));
    // Clicked again: the same window, not a second one.
    p.clickEntry(3);
    QCOMPARE(visibleWindows<frmEditEntry>().size(), 1);
    // Enter on the current line opens it too.
    p.page->entryList()->setCurrentItem(p.page->entryList()->topLevelItem(0));
    QTest::keyClick(p.page->entryList(), Qt::Key_Return);
    QCOMPARE(visibleWindows<frmEditEntry>().size(), 2);

    // Saved with a new amount: the page shows it.
    frmEditEntry *editor = editors.first();
    auto *amount = editor->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    QTest::mouseClick(amount, Qt::LeftButton);
    amount->selectAll();
    typeText(amount, QStringLiteral("1700"));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QCOMPARE(p.topExpenses().first(), QStringLiteral("Rent: Rs. 1,700.00"));
    // Rent rises by 200, so cash in hand falls from 2,540.50 to 2,340.50.
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("Rs. 2,340.50"));
    QCOMPARE(p.entries().at(3), entryLine(thisMonth(1), "Rent", "Flat", "1,700.00"));
}

void DashboardTest::aReadOnlyBookOpensTheAccount()
{
    addFixture();
    // Set before signing in, so the book opens read-only.
    OpenBooksReadOnly = true;
    openMainWindow();
    QVERIFY(DbConnection->isReadOnly());
    // Messages raised while opening are dropped, so the last check sees only what the click
    // causes.
    platform->clear();
    const Page p;
    // Row 5 is Groceries, Weekly shop.
    QCOMPARE(p.page->entryList()->topLevelItem(5)->toolTip(0),
             QStringLiteral("Click to open the account (the book can only be read)"));
    p.clickEntry(5); // Groceries, Weekly shop
    QVERIFY(visibleWindows<frmEditEntry>().isEmpty());
    const QList<frmEntry *> forms = visibleWindows<frmEntry>();
    QCOMPARE(forms.size(), 1);
    // In a read-only book the click opens the entry form for account 201, not an editor.
    QCOMPARE(forms.first()->accID, 201);
    QCOMPARE(forms.first()->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Groceries Account"));
    QVERIFY(platform->messages.isEmpty());
}

void DashboardTest::followsTheTheme()
{
    addFixture();
    openMainWindow();
    const Page p;
    QCOMPARE(p.page->theme(), 1);
    // The heading's colour under theme 1, kept for comparison after the change.
    const QColor blueText = p.colour("lblIncomeHeading");
    // Two clicks on key 13 move the theme from 1 to 3.
    clickButton(QStringLiteral("13"));
    clickButton(QStringLiteral("13"));
    QCOMPARE(p.page->theme(), 3);
    const ChartTheme::Colours black = ChartTheme::colours(3);
    QVERIFY(p.colour("lblIncomeHeading") != blueText);
    QVERIFY(p.colour("lblIncomeHeading").lightness() > 200); // light on the dark cards
    QCOMPARE(p.colour("lblCashInHand"), black.income);
    QCOMPARE(p.page->chart()->chart()->legend()->labelColor(), black.text);
    QCOMPARE(p.page->entryList()->topLevelItem(0)->foreground(3).color(), black.expense);
}

namespace {

// Checks that nothing on the page is cut or covered at the window's present size.
void checkEverythingShows(const QString &at)
{
    const Page p;
    // Never wider than the window (no scrolling sideways) unless one card alone is wider.
    if (p.page->columns() > 1 || p.page->widget()->minimumSizeHint().width() <= p.page->viewport()->width())
        QVERIFY2(p.page->widget()->width() <= p.page->viewport()->width(), qPrintable(at));
    // No card over another, each inside the page.
    const QList<QFrame *> cards =
        p.page->widget()->findChildren<QFrame *>(QRegularExpression("^crd"), Qt::FindDirectChildrenOnly);
    // The page's widget has five cards as direct children, each named starting with "crd".
    QCOMPARE(cards.size(), 5);
    for (int i = 0; i < cards.size(); ++i) {
        QVERIFY(p.page->widget()->rect().contains(cards[i]->geometry()));
        for (int j = i + 1; j < cards.size(); ++j)
            QVERIFY2(!cards[i]->geometry().intersects(cards[j]->geometry()),
                     qPrintable(at + u' ' + cards[i]->objectName() + u' ' + cards[j]->objectName()));
    }
    // Every figure whole: each label at least as wide as its text (names end in "…" instead).
    for (QLabel *label : p.page->findChildren<QLabel *>()) {
        // Top expense names are elided with "…" and word-wrapped labels break their text, so
        // neither needs its text's full width.
        if (!label->isVisibleTo(p.page) ||
            label->objectName().startsWith(QLatin1String("lblTopExpenseName")) || label->wordWrap())
            continue;
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(at + u' ' + label->objectName() + u' ' + label->text()));
    }
    // The date and the amount of every entry show whole, and every entry shows.
    QTreeWidget *list = p.page->entryList();
    // Columns 0 and 3, the date and the amount, must be wide enough for every row's text.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        for (const int column : {0, 3})
            QVERIFY2(list->columnWidth(column) >=
                         list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(column)),
                     qPrintable(at + u' ' + list->topLevelItem(row)->text(column)));
    // The header must fit the viewport, so no column runs past its right edge.
    QVERIFY(list->header()->length() <= list->viewport()->width());
    // Row 9, the tenth entry, must end inside the viewport, so all ten entries show without
    // scrolling.
    QVERIFY(list->viewport()->height() > list->visualItemRect(list->topLevelItem(9)).bottom());
}

} // namespace

void DashboardTest::followsTheCurrency()
{
    addFixture();
    openMainWindow();
    // The currency dialog sets the prefix; the page shows it when the main window is back.
    QWidget other;
    // Another window takes focus first, so the prefix changes while the main window is inactive
    // and its return is a real activation.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    CurrencyPrefix = QStringLiteral("$");
    frmMain::instance().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frmMain::instance()));
    const Page p;
    QCOMPARE(p.text("lblCashInHand"), QStringLiteral("$ 2,540.50"));
    QCOMPARE(p.topExpenses().first(), QStringLiteral("Rent: $ 1,500.00"));
    // The last two space-separated fields of this month's expense text are the prefix and the
    // amount.
    QCOMPARE(p.page->chart()->barText(11, false).section(u' ', -2), QStringLiteral("$ 3,110.00"));
}

void DashboardTest::fitsTheUsualAndASmallWindow()
{
    addFixture();
    openMainWindow();
    frmMain &main = frmMain::instance();
    const Page p;
    const struct
    {
        QSize size;
        int columns;
    } sizes[] = {{{1180, 700}, 3}, {{820, 560}, 2}, {{560, 500}, 1}};
    for (const auto &[size, columns] : sizes) {
        main.resize(size);
        // A short wait lets the resize be laid out before the checks.
        QTest::qWait(50);
        QCOMPARE(main.size(), size);
        QCOMPARE(p.page->columns(), columns);
        checkEverythingShows(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        // Saves a screenshot at each size.
        saveScreenshot(&main, QStringLiteral("dashboard-%1x%2").arg(size.width()).arg(size.height()));
    }

    // Names and amounts far longer than usual: fewer cards side by side, still nothing cut.
    Execute(QStringLiteral("UPDATE tblAccounts SET AccName = 'Groceries, household goods and everything "
                           "else bought at the market' WHERE AccID = 201"));
    // Adds 123,456,789.99 to Rent, far wider than any fixture amount.
    addEntry(1, 203, thisMonth(1), "123456789.99", "A very large payment for a whole year of rent");
    // The rows were changed by direct SQL, so the page is refreshed by hand.
    p.page->refresh();
    for (const auto &[size, columns] : sizes) {
        main.resize(size);
        QTest::qWait(50);
        // Longer text may need fewer columns than before, never more.
        QVERIFY(p.page->columns() <= columns);
        checkEverythingShows(QStringLiteral("long %1x%2").arg(size.width()).arg(size.height()));
    }
}

void DashboardTest::aFailedReadIsSaidOnce()
{
    addFixture();
    openMainWindow();
    Dashboard *page = Page().page;
    // Renaming the accounts table makes the page's read of its figures fail.
    Execute(QStringLiteral("ALTER TABLE tblAccounts RENAME TO tblAccountsAway"));
    page->refresh();
    // Two failing refreshes in a row raise a single message.
    page->refresh();
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages.first().title, QStringLiteral("Home"));
    QVERIFY2(platform->messages.first().text.startsWith(
                 QStringLiteral("Could not read the figures of the home page due to the following error.")),
             qPrintable(platform->messages.first().text));
    // After a failed read, the page shows zero and an empty entry list.
    QCOMPARE(Page().text("lblCashInHand"), QStringLiteral("Rs. 0.00"));
    QCOMPARE(Page().entries(), QStringList());
    // Readable again: the figures come back, and a new failure is said again.
    Execute(QStringLiteral("ALTER TABLE tblAccountsAway RENAME TO tblAccounts"));
    page->refresh();
    QCOMPARE(Page().text("lblCashInHand"), QStringLiteral("Rs. 2,540.50"));
    Execute(QStringLiteral("ALTER TABLE tblAccounts RENAME TO tblAccountsAway"));
    page->refresh();
    // Two messages in all: the good read between the two failures lets the second failure be
    // reported too.
    QCOMPARE(platform->messages.size(), 2);
    // The table name is restored, so the book is back as the fixture built it before cleanup runs.
    Execute(QStringLiteral("ALTER TABLE tblAccountsAway RENAME TO tblAccounts"));
}

QTEST_MAIN(DashboardTest)
#include "tst_dashboard.moc"
