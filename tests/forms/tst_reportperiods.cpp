// The period choice and the charts of the income and expense reports and the cash-flow summary,
// against a ledger with entries on the first and last days of months and years, on the days
// beside them, and without a date: every figure and entry the windows show, the period chosen
// with the mouse and with the keys, From–To through "Choose Period", the period kept while the
// window lives, postings made while a period is chosen, and the charts' bars, slices and tips.

#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "controls/listbox/RichListBox.h"
#include "forms/ChartTheme.h"
#include "forms/FormStyle.h"
#include "forms/MonthlyFlowChart.h"
#include "forms/ReportCharts.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <map>

using Side = frmReport::Side;
Q_DECLARE_METATYPE(frmReport::Side)

namespace {

enum Choice { AllDates, ThisMonth, LastMonth, ThisYear, LastYear, FromTo };

void addAccount(int id, bool income, int user, const QString &name)
{
    Module1::Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, "
                                    "AccDescription, AccMenuCaption) VALUES (?, ?, ?, 51, ?, NULL, ?)"),
                     {id, income ? 1 : 0, user, name, name});
}

// Whole currency units; a null date is an entry without one.
void addEntry(int user, int account, qint64 debit, qint64 credit, const QString &particulars,
              const QDate &dated)
{
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {dated.isValid() ? QVariant(DateText::toStored(dated)) : QVariant(QMetaType::fromType<QString>()),
         user, account, particulars, debit * 10000, credit * 10000});
}

QString shown(qint64 units)
{
    return Money::fromUnits(units * 10000).toDisplayString();
}

// The test ledger's days, counted from today: the edges of this and last month and year and
// the days just outside them. Some fall together early in a year (in January, last month's
// first day is in last year); each entry is told by its own amount all the same.
struct Day
{
    const char *particulars;
    QDate date;
};

QList<Day> ledgerDays()
{
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1), yearStart(today.year(), 1, 1);
    return {
        {"THIS MONTH FIRST", monthStart},
        {"THIS MONTH LAST", monthStart.addMonths(1).addDays(-1)},
        {"NEXT MONTH FIRST", monthStart.addMonths(1)},
        {"LAST MONTH FIRST", monthStart.addMonths(-1)},
        {"MONTH BEFORE LAST", monthStart.addMonths(-1).addDays(-1)},
        {"THIS YEAR FIRST", yearStart},
        {"LAST YEAR LAST", yearStart.addDays(-1)},
        {"LAST YEAR FIRST", yearStart.addYears(-1)},
        {"YEAR BEFORE LAST", yearStart.addYears(-1).addDays(-1)},
        {"THIS YEAR LAST", QDate(today.year(), 12, 31)},
        {"NEXT YEAR FIRST", yearStart.addYears(1)},
        {"NO DATE", QDate()},
    };
}

// Whether a day counts in a choice, told from the calendar alone.
bool counts(Choice choice, const QDate &day)
{
    const QDate today = QDate::currentDate();
    const int months = today.year() * 12 + today.month();
    if (choice == AllDates)
        return true;
    if (!day.isValid())
        return false;
    switch (choice) {
    case ThisMonth: return day.year() * 12 + day.month() == months;
    case LastMonth: return day.year() * 12 + day.month() == months - 1;
    case ThisYear: return day.year() == today.year();
    case LastYear: return day.year() == today.year() - 1;
    default: return false;
    }
}

QString periodWords(Choice choice)
{
    const QDate today = QDate::currentDate();
    const QDate month(today.year(), today.month(), 1);
    switch (choice) {
    case ThisMonth: return QLocale::c().toString(month, QStringLiteral("MMMM yyyy"));
    case LastMonth: return QLocale::c().toString(month.addMonths(-1), QStringLiteral("MMMM yyyy"));
    case ThisYear: return QString::number(today.year());
    case LastYear: return QString::number(today.year() - 1);
    default: return {};
    }
}

// Income: user 1's SALARY (101) takes 1, 2, 4… on the ledger's days, user 2 posts 5000 to it
// on this month's first day; user 2's "salary" (150) takes 20000 on the same day. Expense:
// FOOD (201) takes 3 times SALARY's amounts; BONUS (102) and RENT (250) have no entries.
constexpr qint64 OtherUserOnSalary = 5000, OtherUsersSalary = 20000;

void addLedger()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(102, true, 1, QStringLiteral("BONUS"));
    addAccount(150, true, 2, QStringLiteral("salary"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    addAccount(250, false, 1, QStringLiteral("RENT"));
    const QList<Day> days = ledgerDays();
    for (int i = 0; i < days.size(); ++i) {
        addEntry(1, 101, 0, qint64(1) << i, QString::fromLatin1(days[i].particulars), days[i].date);
        addEntry(1, 201, 3 * (qint64(1) << i), 0, QString::fromLatin1(days[i].particulars), days[i].date);
    }
    addEntry(2, 101, 0, OtherUserOnSalary, QStringLiteral("OTHER USER"), days[0].date);
    addEntry(2, 150, 0, OtherUsersSalary, QStringLiteral("OTHER SALARY"), days[0].date);
    QVERIFY(Module1::LoadAccounts());
}

// What the ledger holds in a choice.
struct Expected
{
    qint64 salaryOfUser1 = 0; // SALARY's entries of user 1
    qint64 salary = 0;        // SALARY over every user
    qint64 income = 0;        // every income entry
    qint64 food = 0;
    QStringList salaryEntries; // user 1's, in posting order
};

Expected expected(Choice choice)
{
    Expected e;
    const QList<Day> days = ledgerDays();
    for (int i = 0; i < days.size(); ++i) {
        if (counts(choice, days[i].date)) {
            e.salaryOfUser1 += qint64(1) << i;
            e.food += 3 * (qint64(1) << i);
            e.salaryEntries.append(QString::fromLatin1(days[i].particulars));
        }
    }
    const bool otherUserCounts = counts(choice, days[0].date);
    e.salary = e.salaryOfUser1 + (otherUserCounts ? OtherUserOnSalary : 0);
    e.income = e.salary + (otherUserCounts ? OtherUsersSalary : 0);
    return e;
}

QComboBox *periodCombo(QWidget &window)
{
    return window.findChild<QComboBox *>(QStringLiteral("cmbPeriod"));
}

// Chooses an item of the period box as a user does: a click opens the list and a click picks
// the item, or the keys open it (Alt+Down), move to the item and take it (Enter).
void choose(QComboBox *combo, int index, bool byMouse)
{
    combo->window()->activateWindow();
    if (byMouse) {
        QTest::mouseClick(combo, Qt::LeftButton);
    } else {
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    }
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    if (byMouse) {
        // A click that comes at once after the one that opened the list is taken for part of it.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    } else {
        for (int i = view->currentIndex().row(); i < index; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        for (int i = view->currentIndex().row(); i > index; --i)
            QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTRY_VERIFY(!view->isVisible());
}

// Runs "Choose Period" as it comes up: types the two days (text as a keyboard types it) and
// presses the button.
void answerPeriodDialog(const QString &from, const QString &to, const char *button)
{
    whenModalShown([=](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Period"));
        for (auto [name, text] : {std::pair{"txtFrom", from}, std::pair{"txtTo", to}}) {
            auto *box = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            typeText(box, text);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    });
}

struct ReportWindow
{
    frmReport &form;
    bool income = form.side() == Side::Income;
    RichListBox *list = form.findChild<RichListBox *>(income ? QStringLiteral("lstIncomeAccounts")
                                                             : QStringLiteral("lstExpenseAccounts"));
    QTreeView *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    QLabel *heading = label("lblDescription");
    QLabel *grandTotal = label(income ? "lblIncome" : "lblExpense");
    QLabel *accountTotal = label(income ? "lblIncomeAccount" : "lblExpenseAccount");
    QComboBox *period = periodCombo(form);

    explicit ReportWindow(Side side)
        : form(side == Side::Income ? static_cast<frmReport &>(frmIncome::instance())
                                    : static_cast<frmReport &>(frmExpense::instance()))
    {}
    QLabel *label(const char *name) const { return form.findChild<QLabel *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) const
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    void open()
    {
        frmMain::instance().Ribbon1_ButtonClick(income ? QStringLiteral("22") : QStringLiteral("23"),
                                                QString());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
    }
    // The particulars of every line of the entries list.
    QStringList particulars() const
    {
        QStringList lines;
        for (int r = 0; r < entries->model()->rowCount(); ++r)
            lines.append(entries->model()->index(r, 1).data().toString());
        return lines;
    }
};

struct FlowWindow
{
    frmflow &form = frmflow::instance();
    QLabel *label(const char *name) const { return form.findChild<QLabel *>(QString::fromLatin1(name)); }
    QLabel *incomeHeading = label("lblDescription"), *expenseHeading = label("Label1");
    QLabel *income = label("lblIncome"), *expense = label("lblExpense"), *cash = label("lblAmount");
    QLabel *incomeNames = label("lblIncomeAccounts"), *incomeAmounts = label("lblIncomeCash");
    QLabel *expenseNames = label("lblExpenseAccounts"), *expenseAmounts = label("lblExpenseCash");
    QComboBox *period = periodCombo(form);

    void open()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
};

// Posts through the report's "&New Entry" as a user does: the entry form's fields typed, "&Add to
// Account" clicked, the form closed.
void postThroughReport(ReportWindow &w, const QDate &date, const QString &amount, const QString &particulars)
{
    QTest::mouseClick(w.button("cmdNewEntry"), Qt::LeftButton);
    QWidget *entry = nullptr;
    QTRY_VERIFY((entry = QApplication::activeWindow()) && entry->objectName() == QStringLiteral("frmEntry"));
    for (auto [name, text] : {std::pair{"txtdate", DateText::toEntryText(date)},
                              std::pair{"txtAmount", amount}, std::pair{"txtDescription", particulars}}) {
        auto *box = entry->findChild<QLineEdit *>(QString::fromLatin1(name));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeText(box, text);
    }
    QTest::mouseClick(entry->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    entry->close();
}

// Points at a place of a chart and gives the tip it then shows.
template <typename Chart>
QString pointAt(Chart *chart, const QPoint &at)
{
    QTest::mouseMove(chart->viewport(), at);
    QCoreApplication::processEvents();
    return chart->hoveredText();
}

// SALARY's amounts (every user) per month of the ledger, from the calendar alone.
std::map<QDate, qint64> salaryByMonth()
{
    std::map<QDate, qint64> months;
    const QList<Day> days = ledgerDays();
    for (int i = 0; i < days.size(); ++i) {
        if (days[i].date.isValid())
            months[QDate(days[i].date.year(), days[i].date.month(), 1)] += qint64(1) << i;
    }
    months[QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)] += OtherUserOnSalary;
    return months;
}

} // namespace

class PeriodsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init();
    void cleanup();

    void reportFiguresFollowThePeriod_data();
    void reportFiguresFollowThePeriod();
    void summaryFiguresFollowThePeriod_data();
    void summaryFiguresFollowThePeriod();
    void fromToThroughTheDialog();
    void periodIsKeptWhileTheWindowLives();
    void postingsInAndOutOfThePeriod();
    void reportChartFollowsThePeriod();
    void summaryChartsAndTheirSwitch();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void PeriodsTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->openSmallCashBook();
    addLedger();
}

void PeriodsTest::cleanup()
{
    frmIncome::destroyInstance();
    frmExpense::destroyInstance();
    frmflow::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void PeriodsTest::reportFiguresFollowThePeriod_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("byMouse");
    const std::pair<Choice, const char *> choices[] = {{ThisMonth, "this month"},
                                                       {LastMonth, "last month"},
                                                       {ThisYear, "this year"},
                                                       {LastYear, "last year"},
                                                       {AllDates, "all dates"}};
    for (const auto &[choice, name] : choices) {
        QTest::addRow("income, %s, mouse", name) << Side::Income << int(choice) << true;
        QTest::addRow("expense, %s, keys", name) << Side::Expense << int(choice) << false;
    }
}

void PeriodsTest::reportFiguresFollowThePeriod()
{
    QFETCH(Side, side);
    QFETCH(int, choice);
    QFETCH(bool, byMouse);
    ReportWindow w(side);
    w.open();
    QCOMPARE(w.period->currentText(), QStringLiteral("All dates"));
    // Another period first, so that choosing "All dates" is a change as well.
    choose(w.period, choice == AllDates ? LastYear : AllDates, byMouse);
    choose(w.period, choice, byMouse);
    QCOMPARE(int(w.form.period().kind()), choice);

    const Expected e = expected(Choice(choice));
    const QString heading = w.income ? QStringLiteral("Total Income") : QStringLiteral("Total Expense");
    QCOMPARE(w.heading->text(), choice == AllDates
                                    ? heading + u':'
                                    : QStringLiteral("%1 (%2):").arg(heading, periodWords(Choice(choice))));
    const QString suffix = QStringLiteral(" PKR");
    if (w.income) {
        QCOMPARE(w.grandTotal->text(), shown(e.income) + suffix);
        QCOMPARE(w.accountTotal->text(), shown(e.salary) + suffix);
    } else {
        QCOMPARE(w.grandTotal->text(), shown(e.food) + suffix);
        QCOMPARE(w.accountTotal->text(), shown(e.food) + suffix);
    }
    QCOMPARE(w.particulars(), e.salaryEntries.isEmpty() ? QStringList{"No Entry Found"} : e.salaryEntries);

    // Another account shows its figures of the same period: BONUS and RENT have none.
    const double pitch = double(w.list->viewport()->height()) / w.list->RowsPerPage();
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, QPoint(20, int(1.5 * pitch)));
    QCOMPARE(w.accountTotal->text(), QStringLiteral("0.00 PKR"));
    QCOMPARE(w.particulars(), QStringList{"No Entry Found"});
    QVERIFY(platform->messages.isEmpty());
}

void PeriodsTest::summaryFiguresFollowThePeriod_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("this month") << int(ThisMonth) << true;
    QTest::newRow("last month") << int(LastMonth) << false;
    QTest::newRow("this year") << int(ThisYear) << false;
    QTest::newRow("last year") << int(LastYear) << true;
    QTest::newRow("all dates") << int(AllDates) << true;
}

void PeriodsTest::summaryFiguresFollowThePeriod()
{
    QFETCH(int, choice);
    QFETCH(bool, byMouse);
    FlowWindow w;
    w.open();
    choose(w.period, choice == AllDates ? ThisYear : AllDates, byMouse);
    choose(w.period, choice, byMouse);

    const Expected e = expected(Choice(choice));
    const QString words = periodWords(Choice(choice));
    QCOMPARE(w.incomeHeading->text(), choice == AllDates ? QStringLiteral("Total Income:")
                                                         : QStringLiteral("Total Income (%1):").arg(words));
    QCOMPARE(w.expenseHeading->text(), choice == AllDates ? QStringLiteral("Total Expense:")
                                                          : QStringLiteral("Total Expense (%1):").arg(words));
    QCOMPARE(w.income->text(), shown(e.income) + QStringLiteral(" PKR"));
    QCOMPARE(w.expense->text(), shown(e.food) + QStringLiteral(" PKR"));
    QCOMPARE(w.cash->text(),
             Money::fromUnits((e.income - e.food) * 10000).toDisplayString() + QStringLiteral(" PKR"));
    QCOMPARE(w.cash->palette().color(QPalette::WindowText),
             e.food > e.income ? QColor(255, 0, 0) : QColor(0, 0, 255));
    // Every account is listed, 0 where nothing is in the period; SALARY and salary share a line.
    QCOMPARE(w.incomeNames->text(), QStringLiteral("BONUS\nSALARY\n"));
    QCOMPARE(w.incomeAmounts->text(), QStringLiteral("Rs. 0.00\nRs. %1\n").arg(shown(e.income)));
    QCOMPARE(w.expenseNames->text(), QStringLiteral("FOOD\nRENT\n"));
    QCOMPARE(w.expenseAmounts->text(), QStringLiteral("Rs. %1\nRs. 0.00\n").arg(shown(e.food)));
    QVERIFY(platform->messages.isEmpty());
}

// From–To asks for the days; a day that is no date is refused with a message and the dialog
// stays; Cancel keeps the period chosen before.
void PeriodsTest::fromToThroughTheDialog()
{
    ReportWindow w(Side::Income);
    w.open();
    const QDate monthStart = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // From the day before last month's first to this month's first, typed back to front.
    const QDate first = monthStart.addMonths(-1).addDays(-1);
    whenModalShown([&](QWidget *dialog) {
        auto *from = dialog->findChild<QLineEdit *>(QStringLiteral("txtFrom"));
        auto *to = dialog->findChild<QLineEdit *>(QStringLiteral("txtTo"));
        // It starts with this month up to today.
        QCOMPARE(from->text(), DateText::toEntryText(monthStart));
        QCOMPARE(to->text(), DateText::toEntryText(QDate::currentDate()));
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        typeText(from, QStringLiteral("31-Feb-2026"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages[0].title, QStringLiteral("Choose Period"));
        QVERIFY(
            platform->messages[0].text.startsWith(QStringLiteral("Please enter a valid date in \"From\"")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), from);
        QCOMPARE(from->selectedText(), QStringLiteral("31-Feb-2026"));
        // Typed another way, shown as the entry form shows dates on leaving the box.
        typeText(from, DateText::toStored(monthStart));
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(from->text(), DateText::toEntryText(monthStart));
        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        typeText(to, DateText::toEntryText(first));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    choose(w.period, FromTo, false);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(w.form.period(), Period::range(first, monthStart));
    QCOMPARE(w.period->currentText(), QStringLiteral("From–To…"));
    QCOMPARE(w.heading->text(), QStringLiteral("Total Income (%1 to %2):")
                                    .arg(DateText::toEntryText(first), DateText::toEntryText(monthStart)));
    // The month before last's last day, last month's first, this month's first (and, in
    // January or February, the days of this year that fall in it).
    QStringList inside;
    qint64 salary = 0;
    const QList<Day> days = ledgerDays();
    for (int i = 0; i < days.size(); ++i) {
        if (days[i].date.isValid() && days[i].date >= first && days[i].date <= monthStart) {
            inside.append(QString::fromLatin1(days[i].particulars));
            salary += qint64(1) << i;
        }
    }
    QVERIFY(inside.contains(QStringLiteral("MONTH BEFORE LAST")) &&
            inside.contains(QStringLiteral("THIS MONTH FIRST")));
    QVERIFY(!inside.contains(QStringLiteral("THIS MONTH LAST")));
    QCOMPARE(w.particulars(), inside);
    QCOMPARE(w.accountTotal->text(), shown(salary + OtherUserOnSalary) + QStringLiteral(" PKR"));
    QCOMPARE(w.grandTotal->text(),
             shown(salary + OtherUserOnSalary + OtherUsersSalary) + QStringLiteral(" PKR"));

    // Cancelled: the days chosen before stay, from either a range or another choice.
    answerPeriodDialog(QStringLiteral("01-Jan-2000"), QStringLiteral("31-Jan-2000"), "cmdCancel");
    choose(w.period, FromTo, true);
    QCOMPARE(w.form.period(), Period::range(first, monthStart));
    QCOMPARE(w.particulars(), inside);
    choose(w.period, ThisYear, true);
    answerPeriodDialog(QStringLiteral("01-Jan-2000"), QStringLiteral("31-Jan-2000"), "cmdCancel");
    choose(w.period, FromTo, true);
    QCOMPARE(w.period->currentText(), QStringLiteral("This year"));
    QCOMPARE(w.form.period().kind(), Period::Kind::ThisYear);
    QCOMPARE(w.particulars(), expected(ThisYear).salaryEntries);

    // The summary asks the same way; a range without entries shows every account at 0.
    FlowWindow flow;
    flow.open();
    answerPeriodDialog(QStringLiteral("01-Jan-2000"), QStringLiteral("31-Jan-2000"), "cmdOK");
    choose(flow.period, FromTo, false);
    QCOMPARE(flow.form.period(), Period::range(QDate(2000, 1, 1), QDate(2000, 1, 31)));
    QCOMPARE(flow.incomeHeading->text(), QStringLiteral("Total Income (January 2000):"));
    QCOMPARE(flow.income->text(), QStringLiteral("0.00 PKR"));
    QCOMPARE(flow.cash->text(), QStringLiteral("0.00 PKR"));
    QCOMPARE(flow.incomeAmounts->text(), QStringLiteral("Rs. 0.00\nRs. 0.00\n"));
    QCOMPARE(platform->messages.size(), 1);
}

// "&Close" hides a window with its period; opened again it shows the same period and figures,
// and "&Refresh Data" keeps it.
void PeriodsTest::periodIsKeptWhileTheWindowLives()
{
    ReportWindow w(Side::Expense);
    w.open();
    choose(w.period, LastYear, true);
    QTest::mouseClick(w.button("cmdClose"), Qt::LeftButton);
    QVERIFY(!w.form.isVisible());
    w.open();
    QCOMPARE(w.period->currentText(), QStringLiteral("Last year"));
    QCOMPARE(w.form.period().kind(), Period::Kind::LastYear);
    QCOMPARE(w.grandTotal->text(), shown(expected(LastYear).food) + QStringLiteral(" PKR"));
    QTest::mouseClick(w.button("cmdRefresh"), Qt::LeftButton);
    QCOMPARE(w.form.period().kind(), Period::Kind::LastYear);
    QCOMPARE(w.grandTotal->text(), shown(expected(LastYear).food) + QStringLiteral(" PKR"));
    QCOMPARE(w.particulars(), expected(LastYear).salaryEntries);

    FlowWindow flow;
    flow.open();
    choose(flow.period, LastMonth, false);
    QTest::mouseClick(flow.form.findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);
    flow.open();
    QCOMPARE(flow.period->currentText(), QStringLiteral("Last month"));
    QTest::mouseClick(flow.form.findChild<QPushButton *>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
    QCOMPARE(flow.expense->text(), shown(expected(LastMonth).food) + QStringLiteral(" PKR"));
    // The other report was never given a period.
    ReportWindow income(Side::Income);
    income.open();
    QCOMPARE(income.period->currentText(), QStringLiteral("All dates"));
    QCOMPARE(income.grandTotal->text(), shown(expected(AllDates).income) + QStringLiteral(" PKR"));
    QVERIFY(platform->messages.isEmpty());
}

// An entry posted while a period is chosen counts when its date is in the period and not when
// it is outside, in the report and in the open summary alike.
void PeriodsTest::postingsInAndOutOfThePeriod()
{
    ReportWindow w(Side::Income);
    w.open();
    choose(w.period, ThisMonth, true);
    FlowWindow flow;
    flow.open();
    choose(flow.period, ThisMonth, true);
    const Expected before = expected(ThisMonth);

    const QDate monthStart = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const auto post = [&](const QDate &date, const QString &amount, const QString &particulars) {
        postThroughReport(w, date, amount, particulars);
    };
    post(monthStart.addDays(-1), QStringLiteral("700"), QStringLiteral("OUTSIDE"));
    post(monthStart, QStringLiteral("1,000.50"), QStringLiteral("INSIDE"));
    QCOMPARE(platform->messages.size(), 2); // the two success messages

    const auto plus = [](qint64 units, const char *more) {
        return (Money::fromUnits(units * 10000) + *Money::parseTyped(QString::fromLatin1(more)))
                   .toDisplayString() +
               QStringLiteral(" PKR");
    };
    QCOMPARE(w.particulars(), before.salaryEntries + QStringList{"INSIDE"});
    QCOMPARE(w.accountTotal->text(), plus(before.salary, "1000.50"));
    QCOMPARE(w.grandTotal->text(), plus(before.income, "1000.50"));
    QCOMPARE(flow.income->text(), plus(before.income, "1000.50"));
    QCOMPARE(flow.incomeAmounts->text(),
             QStringLiteral("Rs. 0.00\nRs. %1\n").arg(plus(before.income, "1000.50").chopped(4)));

    // Back to all dates, both postings count.
    choose(w.period, AllDates, false);
    QCOMPARE(w.particulars(), (expected(AllDates).salaryEntries + QStringList{"OUTSIDE", "INSIDE"}));
    QCOMPARE(w.grandTotal->text(), plus(expected(AllDates).income, "1700.50"));
}

// A report's chart: the selected account's amount per month of the period, per year when the
// months are more than two years' worth; it stands in for the entries while it is shown and
// follows the period, the account and postings.
void PeriodsTest::reportChartFollowsThePeriod()
{
    ReportWindow w(Side::Income);
    w.open();
    QPushButton *chartButton = w.button("cmdChart");
    QCOMPARE(chartButton->text(), QStringLiteral("C&hart"));
    auto *chart = w.form.findChild<AmountBarsChart *>(QStringLiteral("chtAccount"));
    QVERIFY(chart && !chart->isVisible());
    QTest::mouseClick(chartButton, Qt::LeftButton);
    QVERIFY(chart->isVisible());
    QVERIFY(!w.entries->isVisible());
    QCOMPARE(chartButton->text(), QStringLiteral("&Entries"));

    // All dates run from the year before last's last day to next year's first: per year.
    const std::map<QDate, qint64> months = salaryByMonth();
    std::map<int, qint64> years;
    for (const auto &[month, amount] : months)
        years[month.year()] += amount;
    QList<std::pair<QString, Money>> perYear;
    for (const auto &[year, amount] : years)
        perYear.append({QString::number(year), Money::fromUnits(amount * 10000)});
    QCOMPARE(chart->shownBars(), perYear);
    QCOMPARE(w.label("Label2")->text(), QStringLiteral("Amount per Year:"));

    choose(w.period, ThisYear, true);
    QList<std::pair<QString, Money>> thisYear;
    const int year = QDate::currentDate().year();
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        const auto found = months.find(first);
        thisYear.append({QLocale::c().toString(first, QStringLiteral("MMM yyyy")),
                         Money::fromUnits((found == months.end() ? 0 : found->second) * 10000)});
    }
    QCOMPARE(chart->shownBars(), thisYear);
    QCOMPARE(w.label("Label2")->text(), QStringLiteral("Amount per Month:"));

    // Pointing at this month's bar shows its month and amount as the report shows amounts.
    const int thisMonth = QDate::currentDate().month() - 1;
    const QString tip =
        thisYear[thisMonth].first + u'\n' + thisYear[thisMonth].second.toDisplayString() + " PKR";
    QTRY_COMPARE(pointAt(chart, chart->barCentre(thisMonth)), tip);

    // A posting into the period moves its month's bar at once.
    postThroughReport(w, QDate::currentDate(), QStringLiteral("250"), QStringLiteral("TODAY"));
    QCOMPARE(chart->shownBars()[thisMonth].second, thisYear[thisMonth].second + Money::fromWhole(250));

    // Another account shows its own months; BONUS has none in the year.
    const double pitch = double(w.list->viewport()->height()) / w.list->RowsPerPage();
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, QPoint(20, int(1.5 * pitch)));
    QCOMPARE(chart->shownBars().size(), 12);
    for (const auto &[name, amount] : chart->shownBars())
        QVERIFY2(amount.isZero(), qPrintable(name));

    // Back to the entries, which kept following the period.
    QTest::mouseClick(chartButton, Qt::LeftButton);
    QVERIFY(!chart->isVisible());
    QVERIFY(w.entries->isVisible());
    QCOMPARE(w.label("Label2")->text(), QStringLiteral("Account Entries:"));
    QCOMPARE(chartButton->text(), QStringLiteral("C&hart"));
    QCOMPARE(w.particulars(), QStringList{"No Entry Found"});
    QCOMPARE(platform->messages.size(), 1); // the posting's success message
}

// The summary's charts stand in for its panels: expense by account as a pie or as bars, and
// income against expense per month, over the period chosen and in the main window's theme.
void PeriodsTest::summaryChartsAndTheirSwitch()
{
    const QDate today = QDate::currentDate();
    addEntry(1, 250, 700, 0, QStringLiteral("RENT"), today);
    FlowWindow w;
    w.open();
    choose(w.period, ThisYear, false);
    auto *chartsButton = w.form.findChild<QPushButton *>(QStringLiteral("cmdCharts"));
    auto *kindButton = w.form.findChild<QPushButton *>(QStringLiteral("cmdChartKind"));
    auto *expense = w.form.findChild<ExpenseShareChart *>(QStringLiteral("chtExpense"));
    auto *months = w.form.findChild<MonthlyFlowChart *>();
    QVERIFY(!kindButton->isVisible());
    QTest::mouseClick(chartsButton, Qt::LeftButton);
    QCOMPARE(chartsButton->text(), QStringLiteral("&Figures"));
    QVERIFY(expense->isVisible() && months->isVisible());
    QVERIFY(!w.form.findChild<QWidget *>(QStringLiteral("Frame1"))->isVisible());
    QVERIFY(!w.form.findChild<QWidget *>(QStringLiteral("Frame2"))->isVisible());

    const Money food = Money::fromUnits(expected(ThisYear).food * 10000), rent = Money::fromWhole(700);
    const QList<std::pair<QString, Money>> accounts{{"FOOD", food}, {"RENT", rent}};
    QCOMPARE(expense->kind(), ExpenseShareChart::Kind::Pie);
    QCOMPARE(expense->pie()->shownSlices(), accounts);
    QVERIFY(expense->pie()->isVisible());
    QTRY_COMPARE(pointAt(expense->pie(), expense->pie()->sliceCentre(1)), QStringLiteral("RENT\nRs. 700.00"));

    // Income against expense, every month of the year.
    QList<MonthlyFlowChart::Month> expectedMonths;
    const std::map<QDate, qint64> salary = salaryByMonth();
    for (int month = 1; month <= 12; ++month) {
        const QDate first(today.year(), month, 1);
        const auto found = salary.find(first);
        const qint64 ledger = found == salary.end() ? 0 : found->second;
        const bool thisMonth = month == today.month();
        const qint64 other = thisMonth ? OtherUserOnSalary : 0;
        expectedMonths.append({QLocale::c().toString(first, QStringLiteral("MMM yyyy")),
                               Money::fromUnits((ledger + (thisMonth ? OtherUsersSalary : 0)) * 10000),
                               Money::fromUnits((3 * (ledger - other) + (thisMonth ? 700 : 0)) * 10000)});
    }
    QCOMPARE(months->shownMonths(), expectedMonths);

    // The switch: bars of the same accounts, and back.
    QCOMPARE(kindButton->text(), QStringLiteral("&Bars"));
    QTest::mouseClick(kindButton, Qt::LeftButton);
    QCOMPARE(expense->kind(), ExpenseShareChart::Kind::Bars);
    QVERIFY(expense->bars()->isVisible() && !expense->pie()->isVisible());
    QCOMPARE(expense->bars()->shownBars(), accounts);
    QCOMPARE(kindButton->text(), QStringLiteral("P&ie"));
    QTRY_COMPARE(pointAt(expense->bars(), expense->bars()->barCentre(0)),
                 QStringLiteral("FOOD\nRs. ") + food.toDisplayString());
    QTest::mouseClick(kindButton, Qt::LeftButton);
    QCOMPARE(expense->kind(), ExpenseShareChart::Kind::Pie);

    // Another period: the charts follow; an account without expense in it has no slice.
    choose(w.period, LastYear, true);
    QCOMPARE(expense->pie()->shownSlices(),
             (QList<std::pair<QString, Money>>{{"FOOD", Money::fromUnits(expected(LastYear).food * 10000)}}));
    QCOMPARE(months->shownMonths().size(), 12);

    // The charts take the main window's theme when the window is shown again.
    for (const int theme : {3, 2, 1}) {
        frmMain::instance().setTheme(theme);
        w.form.hide();
        w.open();
        QCOMPARE(expense->pie()->chart()->backgroundBrush().color(), ChartTheme::colours(theme).background);
        QCOMPARE(months->chart()->backgroundBrush().color(), ChartTheme::colours(theme).background);
    }

    QTest::mouseClick(chartsButton, Qt::LeftButton);
    QVERIFY(!expense->isVisible() && !kindButton->isVisible());
    QVERIFY(w.form.findChild<QWidget *>(QStringLiteral("Frame1"))->isVisible());
    QCOMPARE(chartsButton->text(), QStringLiteral("C&harts"));
    QVERIFY(platform->messages.isEmpty());
}

QTEST_MAIN(PeriodsTest)
#include "tst_reportperiods.moc"
