// The home page with the real pointer on an X server with a window manager: a click on an entry
// opens it for editing (a double click too, once), and pointing at a bar of the chart shows its
// amount in a tool-tip.

#include "app/Module1.h"
#include "forms/Dashboard.h"
#include "forms/FormStyle.h"
#include "forms/MonthlyFlowChart.h"
#include "forms/frmEditEntry.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XTestPointer.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <memory>

namespace {

// Taken once when the program starts, so the dates inserted in init and the month names expected
// in the tool-tip test come from the same day.
const QDate Today = QDate::currentDate();

} // namespace

// Each test starts from a fresh cash book holding two accounts and three entries, shows the main
// window and then moves the real pointer through m_pointer; cleanup closes every edit window
// before the main window goes.
class DashboardOnXTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pointer moves go through the X server, so on any platform other than xcb
        // initTestCase fails and no test of this class runs.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Fails here, once, when m_pointer reports it cannot be used, rather than in every test.
        QVERIFY(m_pointer.isAvailable());
        FormStyle::applyApplicationStyle();
    }

    void init()
    {
        // Created before the platform and reset after it in cleanup, the reverse order.
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        // Gives a small cash book as the base; the accounts and entries below are added to it.
        env->openSmallCashBook();
        using Module1::Execute;
        // Two accounts of user 1: Salary with AccType 1, which takes the income, and Groceries
        // with AccType 0, which takes both expenses.
        Execute(
            QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, AccDescription, "
                           "AccMenuCaption) VALUES (101, 1, 1, 51, 'Salary', '', 'Salary'), "
                           "(201, 0, 1, 51, 'Groceries', '', 'Groceries')"));
        // Stored dates are ISO text. month is the first of the current month and before is the
        // first of the month before it.
        const QString month = QDate(Today.year(), Today.month(), 1).toString(Qt::ISODate);
        const QString before = QDate(Today.year(), Today.month(), 1).addMonths(-1).toString(Qt::ISODate);
        // Amounts are in units of which the tool-tips show 10000 to the rupee: PAY's 30000000
        // appears as "Rs. 3,000.00" and MILK's 2500000 as "Rs. 250.00". PAY and BREAD fall in the
        // previous month, MILK in the current one.
        Execute(
            QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) VALUES "
                           "(?, 1, 101, 'PAY', 0, 30000000), (?, 1, 201, 'BREAD', 1500000, 0), "
                           "(?, 1, 201, 'MILK', 2500000, 0)"),
            {before, before, month});
        frmMain &main = frmMain::instance();
        main.showMainWindow();
        // A fixed size keeps the positions of the list rows and chart bars the same from run to
        // run.
        main.resize(1180, 700);
        // Real pointer clicks only reach the window once the window manager has made it active.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        page = main.dashboard();
        // MILK, dated this month, is row 0 and BREAD row 1, as the tests' own comments assume.
        QCOMPARE(page->entryList()->topLevelItemCount(), 3);
    }

    void cleanup()
    {
        // Edit windows left open by a test are deleted here, so that the next test's count of
        // visible edit windows starts at zero.
        for (frmEditEntry *edit : visibleWindows<frmEditEntry>())
            delete edit;
        frmMain::destroyInstance();
        platform.reset();
        env.reset();
    }

    // The pointer is moved onto the row before the click, so that the press lands where a user
    // would put it.
    void clickOpensTheEntry()
    {
        m_pointer.moveTo(lineAt(1)); // BREAD
        m_pointer.click();
        QTRY_COMPARE(visibleWindows<frmEditEntry>().size(), 1);
        frmEditEntry *edit = visibleWindows<frmEditEntry>().first();
        // The edit window must hold the entry whose position in the dashboard's lastEntries
        // matches the clicked row.
        QCOMPARE(edit->entryId(), page->figures().lastEntries.at(1).entryId);
        QCOMPARE(edit->findChild<QLineEdit *>(QStringLiteral("txtDescription"))->text(),
                 QStringLiteral("BREAD"));
        // The window manager makes it the active window, over the main window.
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        // The recording platform saw no message box, so the entry opened without an error.
        QVERIFY(platform->messages.isEmpty());
    }

    void doubleClickOpensOneWindow()
    {
        m_pointer.moveTo(lineAt(0)); // MILK
        m_pointer.doubleClick();
        QTRY_COMPARE(visibleWindows<frmEditEntry>().size(), 1);
        // Gives the second click of the double click time to open a second window, then checks
        // that it did not.
        QTest::qWait(300);
        QCOMPARE(visibleWindows<frmEditEntry>().size(), 1);
        QCOMPARE(visibleWindows<frmEditEntry>().first()->entryId(),
                 page->figures().lastEntries.at(0).entryId);
    }

    void pointingAtABarShowsItsAmount()
    {
        MonthlyFlowChart *chart = page->chart();
        // Index 11 with false is the current month's expense bar, and index 10 with true is the
        // previous month's income bar, as the expected texts below show.
        m_pointer.moveTo(chart->mapToGlobal(chart->barCentre(11, false)));
        // The C locale gives English month names whatever the system locale is.
        const QString expense = QLocale::c().toString(Today, QStringLiteral("MMM yyyy")) +
                                QStringLiteral("\nExpense: Rs. 250.00");
        // The chart's own hovered text is checked first, then the tool-tip that shows it.
        QTRY_COMPARE(chart->hoveredText(), expense);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), expense);
        m_pointer.moveTo(chart->mapToGlobal(chart->barCentre(10, true)));
        const QString income = QLocale::c().toString(Today.addMonths(-1), QStringLiteral("MMM yyyy")) +
                               QStringLiteral("\nIncome: Rs. 3,000.00");
        QTRY_COMPARE(chart->hoveredText(), income);
        QTRY_COMPARE(QToolTip::text(), income);
        // Off the bars the tip goes.
        m_pointer.moveTo(page->entryList()->mapToGlobal(QPoint(5, 5)));
        QTRY_COMPARE(chart->hoveredText(), QString());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

private:
    // XTestPointer takes screen positions, so the row's centre is mapped from the viewport, where
    // visualItemRect measures, to global coordinates.
    QPoint lineAt(int row) const
    {
        QTreeWidget *list = page->entryList();
        return list->viewport()->mapToGlobal(list->visualItemRect(list->topLevelItem(row)).center());
    }

    XTestPointer m_pointer;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    Dashboard *page = nullptr;
};

QTEST_MAIN(DashboardOnXTest)
#include "tst_dashboard_x11.moc"
