// The cash-flow summary against fixture ledgers: header totals, cash in hand, the two panels,
// "&Refresh Data" and "&Close".

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "forms/FormStyle.h"
#include "forms/frmMain.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

void addAccount(int id, bool income, int user, const QString &name)
{
    // An income account gets AccType 1 and any other gets 0. Every account goes in category 51,
    // and its name doubles as the menu caption.
    Module1::Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, "
                                    "AccDescription, AccMenuCaption) VALUES (?, ?, ?, 51, ?, '', ?)"),
                     {id, income ? 1 : 0, user, name, name});
}

// Amounts in ten-thousandths.
void addEntry(int user, int account, qint64 debit, qint64 credit)
{
    // Every entry is dated the same day with Particulars "X". Only the amounts and owners vary.
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES ('2013-08-20', ?, ?, 'X', ?, ?)"),
        {user, account, debit, credit});
}

QStringList lines(const QLabel *label)
{
    QStringList result = label->text().split(u'\n');
    // Drops only the empty piece after the final break. "A\nB\n" gives A and B, and an empty text
    // gives no lines.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast(); // every line ends in a break
    return result;
}

struct FlowWindow
{
    // The members are initialised in declaration order, so `form` must come first: every `label()`
    // call below reads it. It refers to the singleton, which `cleanup` destroys, not `FlowWindow`.
    frmflow &form = frmflow::instance();
    QLabel *label(const char *name) const { return form.findChild<QLabel *>(QString::fromLatin1(name)); }
    // The labels are looked up once, at construction, and stay valid while the singleton lives.
    QLabel *income = label("lblIncome"), *expense = label("lblExpense"), *cash = label("lblAmount");
    QLabel *incomeNames = label("lblIncomeAccounts"), *incomeAmounts = label("lblIncomeCash");
    QLabel *expenseNames = label("lblExpenseAccounts"), *expenseAmounts = label("lblExpenseCash");
    QPushButton *refresh = form.findChild<QPushButton *>(QStringLiteral("cmdRefresh"));
    QPushButton *close = form.findChild<QPushButton *>(QStringLiteral("cmdClose"));

    void open()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
};

} // namespace

class FlowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsEveryAccountOfEveryUser();
    void cashInHand_data();
    void cashInHand();
    void refreshReadsThePanelsOnly();
    void closeHidesAndOpeningShowsItAsItWas();
    void largeFiguresAreShownWhole();
    void unreadableDatabaseShowsNoFigures();
    void demoLedger();
    void aPanelScrollsWhenItsAccountsDoNotFit();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void FlowTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void FlowTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->openSmallCashBook();
}

void FlowTest::cleanup()
{
    // Destroying the singletons makes each test's window load from scratch against its own
    // database.
    frmflow::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void FlowTest::showsEveryAccountOfEveryUser()
{
    // Which panel an account goes to follows its id, not its type. Ids 99 to 102 go to income,
    // above 200 to expense, and 200 itself to neither.
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(102, true, 1, QStringLiteral("BONUS"));
    addAccount(150, true, 2, QStringLiteral("Salary")); // another user's, same name
    addAccount(99, true, 1, QStringLiteral("LOW"));
    addAccount(200, true, 1, QStringLiteral("BORDER"));
    addAccount(201, false, 1, QStringLiteral("RENT PAID"));
    addAccount(250, true, 1, QStringLiteral("ODD")); // listed by its id, not its type
    addEntry(1, 101, 0, 5000000);
    addEntry(1, 101, 0, 10000000);
    addEntry(2, 150, 0, 2500000);
    addEntry(1, 200, 0, 9990000);
    // The header totals take in every entry. Income is 1,500.00 + 250.00 + 999.00 + 123.00 =
    // 2,872.00, expense is 300.00 + 200.50 = 500.50, and cash in hand is 2,371.50.
    addEntry(1, 201, 3000000, 0);
    addEntry(1, 250, 2005000, 0);
    addEntry(1, 250, 0, 1230000);

    FlowWindow w;
    // The window loads on its first showing, not when the singleton is created.
    QVERIFY(!w.form.isLoaded());
    w.open();
    QVERIFY(w.form.isLoaded());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Total Flow of Cash"));
    QCOMPARE(w.form.size(), QSize(781, 549));
    QCOMPARE(w.label("lblTitle")->text(), QStringLiteral("Total Flow of Cash"));
    // Form_Load recomputed the grand totals before showing them.
    QCOMPARE(w.income->text(), QStringLiteral("2,872.00 PKR"));
    QCOMPARE(w.expense->text(), QStringLiteral("500.50 PKR"));
    QCOMPARE(w.cash->text(), QStringLiteral("2,371.50 PKR"));
    // Cash in hand and income show in blue, expense in red.
    QCOMPARE(w.cash->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.income->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.expense->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The names are in alphabetical order. User 2's "Salary" gets no line of its own, and BORDER
    // (200) appears on neither panel.
    QCOMPARE(lines(w.incomeNames), (QStringList{"BONUS", "LOW", "SALARY"}));
    // SALARY's 1,750.00 is account 101's 1,500.00 plus the 250.00 of user 2's "Salary". BONUS and
    // LOW have no entries and show 0.00.
    QCOMPARE(lines(w.incomeAmounts), (QStringList{"Rs. 0.00", "Rs. 0.00", "Rs. 1,750.00"}));
    QCOMPARE(lines(w.expenseNames), (QStringList{"ODD", "RENT PAID"}));
    // ODD shows only its debits, 200.50. The 123.00 credited to it is not on this panel.
    QCOMPARE(lines(w.expenseAmounts), (QStringList{"Rs. 200.50", "Rs. 300.00"}));
    QVERIFY(w.incomeNames->text().endsWith(u'\n'));
    QCOMPARE(w.incomeNames->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.incomeAmounts->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.expenseNames->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(w.expenseAmounts->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The columns stand where they were designed, in the panel.
    QWidget *panel = w.form.findChild<QWidget *>(QStringLiteral("Frame1"));
    // The names column sits at 16,40 in the panel, 217 by 257.
    QCOMPARE(QRect(w.incomeNames->mapTo(panel, QPoint(0, 0)), w.incomeNames->size()),
             QRect(16, 40, 217, 257));
    const QRect amounts(w.incomeAmounts->mapTo(panel, QPoint(0, 0)), w.incomeAmounts->size());
    QCOMPARE(amounts.top(), 40);
    QCOMPARE(amounts.height(), 257);
    // The right edge of the figures is allowed three pixels of play between 357 and 360.
    QVERIFY2(amounts.right() >= 357 && amounts.right() <= 360, qPrintable(QString::number(amounts.right())));
    // With only a few accounts the panel shows no scroll bar.
    QVERIFY(!w.form.findChild<QScrollArea *>(QStringLiteral("scrIncome"))->verticalScrollBar()->isVisible());
    QVERIFY(w.incomeAmounts->alignment() & Qt::AlignRight);
    QVERIFY(platform->messages.isEmpty());
    saveScreenshot(&w.form, QStringLiteral("cash-flow"));
}

void FlowTest::cashInHand_data()
{
    QTest::addColumn<qint64>("credit");
    QTest::addColumn<qint64>("debit");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("more received") << qint64(15000000) << qint64(5000000) << "1,500.00 PKR"
                                   << "500.00 PKR"
                                   << "1,000.00 PKR" << QColor(0, 0, 255);
    QTest::newRow("more spent") << qint64(5000000) << qint64(15000000) << "500.00 PKR"
                                << "1,500.00 PKR"
                                << "-1,000.00 PKR" << QColor(255, 0, 0);
    // 1000 units each way makes 0.10 against 0.10. A zero balance stays blue.
    QTest::newRow("even") << qint64(1000) << qint64(1000) << "0.10 PKR"
                          << "0.10 PKR"
                          << "0.00 PKR" << QColor(0, 0, 255);
    QTest::newRow("nothing yet") << qint64(0) << qint64(0) << "0.00 PKR"
                                 << "0.00 PKR"
                                 << "0.00 PKR" << QColor(0, 0, 255);
    // Cash is 123456789012300 − 1 units, that is 12,345,678,901.2299. It is expected as .23, not
    // .22, so the figure is rounded to the cent rather than cut off.
    QTest::newRow("cents of large sums") << qint64(123456789012300) << qint64(1) << "12,345,678,901.23 PKR"
                                         << "0.00 PKR"
                                         << "12,345,678,901.23 PKR" << QColor(0, 0, 255);
}

void FlowTest::cashInHand()
{
    QFETCH(qint64, credit);
    QFETCH(qint64, debit);
    QFETCH(QString, income);
    QFETCH(QString, expense);
    QFETCH(QString, cash);
    QFETCH(QColor, colour);
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    // A zero amount adds no entry, so "nothing yet" runs with an empty ledger.
    if (credit)
        addEntry(1, 101, 0, credit);
    // The expense is posted by user 2, and it still counts in the header totals.
    if (debit)
        addEntry(2, 201, debit, 0);
    FlowWindow w;
    w.open();
    QCOMPARE(w.income->text(), income);
    QCOMPARE(w.expense->text(), expense);
    QCOMPARE(w.cash->text(), cash);
    QCOMPARE(w.cash->palette().color(QPalette::WindowText), colour);
}

void FlowTest::refreshReadsThePanelsOnly()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    addEntry(1, 101, 0, 10000000);
    FlowWindow w;
    w.open();
    QCOMPARE(lines(w.incomeAmounts), QStringList{"Rs. 1,000.00"});

    // The data changes while the window is open, and the new BONUS account should appear only
    // after a refresh.
    addEntry(1, 101, 0, 5000000);
    addEntry(1, 201, 2500000, 0);
    addAccount(102, true, 1, QStringLiteral("BONUS"));
    // A refresh lists the new account and the new sums on the panels.
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(lines(w.incomeNames), (QStringList{"BONUS", "SALARY"}));
    QCOMPARE(lines(w.incomeAmounts), (QStringList{"Rs. 0.00", "Rs. 1,500.00"}));
    QCOMPARE(lines(w.expenseAmounts), QStringList{"Rs. 250.00"});
    // The header shows the grand totals as last computed...
    QCOMPARE(w.income->text(), QStringLiteral("1,000.00 PKR"));
    // The header is still the 1,000.00 from the last `GetTotals`, even though the ledger now holds
    // 1,500.00.
    QCOMPARE(w.cash->text(), QStringLiteral("1,000.00 PKR"));
    // ...until something recomputes them, as a posting does.
    Module1::GetTotals();
    // After `GetTotals`, refreshing shows 1,500.00 − 250.00 = 1,250.00.
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(w.income->text(), QStringLiteral("1,500.00 PKR"));
    QCOMPARE(w.expense->text(), QStringLiteral("250.00 PKR"));
    QCOMPARE(w.cash->text(), QStringLiteral("1,250.00 PKR"));
}

void FlowTest::closeHidesAndOpeningShowsItAsItWas()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addEntry(1, 101, 0, 10000000);
    FlowWindow w;
    w.open();
    QTest::mouseClick(w.close, Qt::LeftButton);
    QVERIFY(!w.form.isVisible());
    // Closing only hides the window, and `instance()` hands back the same object.
    QCOMPARE(&frmflow::instance(), &w.form);

    addEntry(1, 101, 0, 10000000);
    // Reopening shows the old figures. Only a refresh reads the new 2,000.00.
    w.open(); // the load step does not run again
    QCOMPARE(w.income->text(), QStringLiteral("1,000.00 PKR"));
    QCOMPARE(lines(w.incomeAmounts), QStringList{"Rs. 1,000.00"});
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(lines(w.incomeAmounts), QStringList{"Rs. 2,000.00"});
}

void FlowTest::largeFiguresAreShownWhole()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(102, true, 1, QStringLiteral("CONSULTING FOR THE NEIGHBOURING TOWNS"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    // 98765432101234500 units is 9,876,543,210,123.45.
    addEntry(1, 101, 0, 98765432101234500);
    addEntry(1, 102, 0, 10000);
    addEntry(1, 201, 12345678900, 0);
    FlowWindow w;
    w.open();
    QCOMPARE(lines(w.incomeAmounts), (QStringList{"Rs. 1.00", "Rs. 9,876,543,210,123.45"}));
    // The cash figure is 9,876,543,210,123.45 + 1.00 − 1,234,567.89 = 9,876,541,975,556.56.
    QCOMPARE(w.cash->text(), QStringLiteral("9,876,541,975,556.56 PKR"));

    // Every figure fits its label, which widens to the left as far as needed, and every name
    // fits the room left of its own figure.
    const int right = w.incomeAmounts->geometry().right();
    // The figures column keeps its right edge at 360 in the panel however wide its label grows.
    QCOMPARE(
        w.incomeAmounts->mapTo(w.form.findChild<QWidget *>(QStringLiteral("Frame1")), QPoint(right, 0)).x() -
            w.incomeAmounts->x(),
        360);
    const QFontMetrics metrics(w.incomeAmounts->font());
    const QStringList amounts = lines(w.incomeAmounts);
    const QStringList names = lines(w.incomeNames);
    // Each figure must fit within its label. The name on the same line must end before that figure
    // starts.
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        const int amountWidth = metrics.horizontalAdvance(amounts[i]);
        QVERIFY(amountWidth <= w.incomeAmounts->width());
        QVERIFY(w.incomeNames->x() + metrics.horizontalAdvance(names[i]) < right - amountWidth);
    }
    // The long name is cut to fit and ends in an ellipsis.
    QCOMPARE(names[0],
             QStringLiteral("CONSULTING FOR THE NEIGHBOURING TOWNS").left(names[0].size() - 1) + u'…');
    QCOMPARE(names[1], QStringLiteral("SALARY"));
    // The tooltip holds every full name, one per line. The expense panel has no names cut short,
    // so it has no tooltip.
    QCOMPARE(w.incomeNames->toolTip(), QStringLiteral("CONSULTING FOR THE NEIGHBOURING TOWNS\nSALARY"));
    QVERIFY(w.expenseNames->toolTip().isEmpty());

    for (const QLabel *figure : {w.income, w.cash}) {
        const QWidget *box = figure->parentWidget();
        // The room that counts for a header figure is the label's own width only when it sits
        // directly on the form or in "Title". Elsewhere it is what its box shows from the label's
        // left edge, so a label reaching past its box does not pass.
        const int visible = box == &w.form || box->objectName() == QLatin1String("Title")
                                ? figure->width()
                                : box->contentsRect().right() - figure->x();
        QVERIFY2(QFontMetrics(figure->font()).horizontalAdvance(figure->text()) <= visible,
                 qPrintable(figure->objectName()));
    }
    saveScreenshot(&w.form, QStringLiteral("cash-flow-large"));
}

void FlowTest::unreadableDatabaseShowsNoFigures()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    // With no connection, every read fails.
    Module1::DbConnection.reset();
    FlowWindow w;
    w.open();
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Total Flow of Cash"));
    QVERIFY(platform->messages[0].text.startsWith(
        QStringLiteral("Could not read the figures due to the following error.\r\n")));
    // A failed read leaves the labels empty rather than showing zeros.
    for (const QLabel *figure : {w.income, w.expense, w.cash, w.incomeNames, w.incomeAmounts})
        QCOMPARE(figure->text(), QString());

    // "&Refresh Data" reports again; once the database is back it fills the panels.
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    // Each refresh that fails raises its own message.
    QCOMPARE(platform->messages.size(), 2);
    // Reconnects to the same file. The next refresh then fills the panels without a further
    // message.
    env->useDatabase(Module1::DatabasePath());
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(lines(w.incomeNames), QStringList{"SALARY"});
    QCOMPARE(platform->messages.size(), 2);
}

void FlowTest::demoLedger()
{
    const QString file = env->createDatabase(true, QStringLiteral("demo.mdb"));
    {
        // The inner scope closes this connection before the test switches to the file.
        auto db = Database::open(file);
        Administration::addGeneratedEntries(*db, 3000);
    }
    env->useDatabase(file);
    FlowWindow w;
    w.open();
    // The generated ledger has 8 income accounts and 10 expense accounts.
    QCOMPARE(lines(w.incomeNames).size(), 8);
    QCOMPARE(lines(w.expenseNames).size(), 10);
    // The panels add up to the grand totals.
    auto sum = Module1::OpenRecordset(
        QStringLiteral("SELECT SUM(Credit) AS C, SUM(Debit) AS D FROM tblEntries WHERE accID <> 200"));
    // The header totals equal the sums over entries outside account 200.
    QCOMPARE(w.income->text(), Money::fromUnits(sum->number(QStringLiteral("C"))).toDisplayString() + " PKR");
    QCOMPARE(w.expense->text(),
             Money::fromUnits(sum->number(QStringLiteral("D"))).toDisplayString() + " PKR");
    Money panelIncome;
    // `mid(4)` drops the "Rs. " prefix before parsing. The panel lines must add up to the same
    // credit sum.
    for (const QString &line : lines(w.incomeAmounts))
        panelIncome += *Money::parseTyped(line.mid(4));
    QCOMPARE(panelIncome.toDisplayString(),
             Money::fromUnits(sum->number(QStringLiteral("C"))).toDisplayString());
    saveScreenshot(&w.form, QStringLiteral("cash-flow-demo"));
}

// Thirty expense accounts need more than the panel's height: its scroll bar shows, the wheel
// brings the last account into view, and the panel keeps its look.
void FlowTest::aPanelScrollsWhenItsAccountsDoNotFit()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    // Expense accounts are 201 to 230, and account n has an n.00 debit. Account 230 shows 30.00.
    for (int n = 1; n <= 30; ++n) {
        // The two-digit numbers keep the alphabetical order the same as the numeric order, so
        // EXPENSE 30 comes last.
        addAccount(200 + n, false, 1, QStringLiteral("EXPENSE %1").arg(n, 2, 10, QLatin1Char('0')));
        addEntry(1, 200 + n, n * 10000, 0);
    }
    FlowWindow w;
    w.open();
    auto *expenseArea = w.form.findChild<QScrollArea *>(QStringLiteral("scrExpense"));
    auto *incomeArea = w.form.findChild<QScrollArea *>(QStringLiteral("scrIncome"));
    QCOMPARE(lines(w.expenseNames).size(), 30);
    QCOMPARE(lines(w.expenseNames).last(), QStringLiteral("EXPENSE 30"));
    QCOMPARE(lines(w.expenseAmounts).last(), QStringLiteral("Rs. 30.00"));
    QScrollBar *bar = expenseArea->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!incomeArea->verticalScrollBar()->isVisible());
    // Every line has room in the columns, which are as high as their lines need.
    const int lineHeight = QFontMetrics(w.expenseNames->font()).lineSpacing();
    // The columns grow to hold all 30 lines instead of clipping them.
    QVERIFY(w.expenseNames->height() >= 30 * lineHeight);
    QCOMPARE(w.expenseAmounts->height(), w.expenseNames->height());
    // The scroll bar takes no room from the figures: they end where they end without it.
    const QRect amounts(w.expenseAmounts->mapTo(&w.form, QPoint(0, 0)), w.expenseAmounts->size());
    // The figures end left of the scroll bar, so the bar covers none of them.
    QVERIFY(amounts.right() < bar->mapTo(&w.form, QPoint(0, 0)).x());
    // The last line comes into view with the wheel.
    QCOMPARE(bar->value(), 0);
    // Wheel events are sent to the middle of the viewport, where the area handles them.
    const QPoint inside = expenseArea->viewport()->rect().center();
    // Each turn is one notch down. At most 20 are sent, so a wheel that does not scroll fails the
    // check below instead of looping forever.
    for (int turn = 0; turn < 20 && bar->value() < bar->maximum(); ++turn) {
        // The event carries its position both in the viewport and on the screen.
        QWheelEvent wheel(inside, expenseArea->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(expenseArea->viewport(), &wheel);
    }
    QCOMPARE(bar->value(), bar->maximum());
    const QPoint lastLine = w.expenseNames->mapTo(expenseArea->viewport(), QPoint(0, 29 * lineHeight));
    QVERIFY(expenseArea->viewport()->rect().contains(lastLine));
    // The same fonts and colours, on the panel's own background.
    QCOMPARE(w.expenseNames->font().family(), w.incomeNames->font().family());
    QCOMPARE(w.expenseAmounts->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Neither layer of the scroll area paints its own background, so the panel's background shows
    // through.
    QVERIFY(!expenseArea->viewport()->autoFillBackground());
    QVERIFY(!expenseArea->widget()->autoFillBackground());
    // Keyboard users reach the scrolling panel; the one that fits stays out of the way.
    QCOMPARE(expenseArea->focusPolicy(), Qt::StrongFocus);
    // The income panel needs no scrolling and so takes no keyboard focus, unlike the expense
    // panel.
    QCOMPARE(incomeArea->focusPolicy(), Qt::NoFocus);
    saveScreenshot(&w.form, QStringLiteral("cash-flow-scrolling"));
}

QTEST_MAIN(FlowTest)
#include "tst_flow.moc"
