// The income and expense reports against fixture ledgers, with real clicks and keys: the
// account list and its selection, the account's texts, totals and entries, "&New Entry",
// "&Refresh Data", "&Close", an empty side, failed reads, and the paged entries behind the list.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "controls/listbox/RichListBox.h"
#include "forms/AccountEntries.h"
#include "forms/FormStyle.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using Side = frmReport::Side;

// Registers Side with the meta-type system so the data functions can put it in a QTest column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(frmReport::Side)

namespace {

// Inserts one account row, AccType 1 for income and 0 for expense, always with the same CatID, and
// with the name used as the menu caption too. A null description is stored as SQL NULL, while an
// empty one stays an empty string.
void addAccount(int id, bool income, int user, const QString &name, const QString &description = QString())
{
    Module1::Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, "
                                    "AccDescription, AccMenuCaption) VALUES (?, ?, ?, 51, ?, ?, ?)"),
                     {id, income ? 1 : 0, user, name, description.isNull() ? QVariant() : description, name});
}

// Amounts in ten-thousandths.
void addEntry(int user, int account, qint64 debit, qint64 credit,
              const QString &particulars = QStringLiteral("X"),
              const QString &dated = QStringLiteral("2013-08-20"))
{
    // A credit of 1234500 is 123.45, which the report lists as "123.45" and totals as "123.45
    // PKR". The default date puts the entry on the day shortDate("2013-08-20") renders in the
    // expected lines.
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {dated, user, account, particulars, debit, credit});
}

// One report window and its controls, found by the names the side gives them.
struct ReportWindow
{
    // Must stay the first member: the default initialisers below run in declaration order and each
    // one reads form.
    frmReport &form;
    // Picks which of the two sets of control names the lookups below use.
    bool income = form.side() == Side::Income;
    // The account list's name depends on the side. If it is not found, list is null and every
    // helper that uses it would crash.
    RichListBox *list = form.findChild<RichListBox *>(income ? QStringLiteral("lstIncomeAccounts")
                                                             : QStringLiteral("lstExpenseAccounts"));
    // The entries list has the same name on both sides.
    QTreeView *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    QLabel *grandTotal = label(income ? "lblIncome" : "lblExpense");
    QLabel *from = label(income ? "lblIncomeFrom" : "lblExpenseFrom");
    QLabel *accountTotal = label(income ? "lblIncomeAccount" : "lblExpenseAccount");
    QLabel *title = label("lblAccountTitle"), *description = label("lblAccountDescription");
    QPushButton *newEntry = button("cmdNewEntry"), *refresh = button("cmdRefresh"),
                *close = button("cmdClose");

    // Returns the side's single window from instance(), so two ReportWindow objects for one side
    // share one form. closeHidesAndRefreshBringsPostingsIn compares addresses to check that
    // reopening reuses it.
    static frmReport &window(Side side)
    {
        return side == Side::Income ? static_cast<frmReport &>(frmIncome::instance())
                                    : static_cast<frmReport &>(frmExpense::instance());
    }
    // Explicit, so a bare Side is never turned into a ReportWindow without being asked for.
    explicit ReportWindow(Side side) : form(window(side)) {}

    // Called from the member initialisers above; it reads only form, which is already bound by
    // then.
    QLabel *label(const char *name) const { return form.findChild<QLabel *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) const
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // As the ribbon's report buttons open it.
    void open()
    {
        // Opens the window through the main form's ribbon handler with that side's button key, the
        // way a click on the ribbon would, instead of showing the form directly.
        frmMain::instance().Ribbon1_ButtonClick(income ? QStringLiteral("22") : QStringLiteral("23"),
                                                QString());
        // Inside this void helper a failed QVERIFY only returns from open(). The failure is
        // recorded, but the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Without this flush, RowsPerPage and the viewport height that clickAccount relies on
        // could still be stale.
        QCoreApplication::processEvents(); // the lists' delayed layouts
    }

    // Reads each line's text through the RichListBox calls, in list order, for comparison with the
    // expected "id - name" lines.
    QStringList accountLines() const
    {
        QStringList lines;
        for (int i = 0; i < list->ListCount(); ++i)
            lines.append(list->List(i));
        return lines;
    }
    void clickAccount(int row)
    {
        // Pixels per row come from the viewport height divided by the rows on a page, and the
        // click lands in the middle of the row. For example, a 320-pixel viewport with 10 rows
        // gives a pitch of 32, so row 1 is clicked at y = 48. This assumes the list is scrolled to
        // the top and the row is on the first page.
        const double pitch = double(list->viewport()->height()) / list->RowsPerPage();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->viewport()->width() / 2, int((row + 0.5) * pitch)));
    }
    // Every line of the entries list as its cells joined by "|".
    QStringList entryLines() const
    {
        // Takes the model's display text. A row of date, particulars and amount becomes
        // "date|AUGUST PAY|500", and the placeholder row for an empty account becomes "|No Entry
        // Found|".
        QStringList lines;
        const QAbstractItemModel *model = entries->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells.append(model->index(r, c).data().toString());
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
};

// Expected dates are put through the same conversion the form uses, so the tests do not depend on
// the locale's short date format.
QString shortDate(const QString &stored)
{
    return DateText::storedToShortText(stored);
}

} // namespace

// QTest runs every slot between init and cleanup, so each test starts with a fresh database and
// fresh singleton windows. The _data functions feed rows to the slot of the same name.
class ReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheFirstAccountSelected_data();
    void opensWithTheFirstAccountSelected();
    void selectionShowsTheAccount();
    void totalsAreExactWithTheSuffix_data();
    void totalsAreExactWithTheSuffix();
    void newEntryOpensABoundEntryForm();
    void closeHidesAndRefreshBringsPostingsIn();
    void sideWithoutAccounts();
    void anotherUsersAccountsAreNeverListed();
    void failedReadsAreReportedOnce();
    void longNamesAndLargeFiguresFit();
    void entriesAreReadAPageAtATime();
    void pagesFollowRowsThatComeAndGo();
    void longEntriesListScrollsToItsLastEntry();
    void demoLedgerScreenshots();

private:
    // The platform records message boxes, so tests can count and read them instead of a dialog
    // blocking the run.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void ReportsTest::initTestCase()
{
    // Applied once for the whole run, so the fonts behind the checked sizes and text widths are
    // the application's own.
    FormStyle::applyApplicationStyle();
}

void ReportsTest::init()
{
    // The environment comes first and then the recording platform. Only after both exist is the
    // fixture ledger opened.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->openSmallCashBook();
}

void ReportsTest::cleanup()
{
    // Without these calls the next test's instance() would hand back the previous window with its
    // old lists and labels. The report windows go before the main form, and then the platform and
    // environment are dropped in reverse order of creation.
    frmIncome::destroyInstance();
    frmExpense::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void ReportsTest::opensWithTheFirstAccountSelected_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("listHeading");
    QTest::addColumn<QString>("totalHeading");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("entries");
    // The amounts follow from the entries below: credits of 5000000 and 10000000 show as 500 and
    // 1000. The list trims trailing zeros, while the total labels always show two decimals.
    QTest::newRow("income") << Side::Income << "Income Report"
                            << "Income Account:"
                            << "Total Income:" << QStringList{"101 - SALARY", "102 - RENT RECEIVED"}
                            << "Income from [SALARY]"
                            << "SALARY Account"
                            << "Monthly pay"
                            << QStringList{shortDate("2013-08-20") + "|AUGUST PAY|500",
                                           shortDate("2013-09-20") + "|SEPTEMBER PAY|1000"};
    // FOOD has only one entry, and its debit of 125000 shows as 12.5.
    QTest::newRow("expense") << Side::Expense << "Expense Report"
                             << "Expense Account:"
                             << "Total Expense:" << QStringList{"201 - FOOD", "250 - RENT PAID"}
                             << "Expense from [FOOD]"
                             << "FOOD Account"
                             << "Groceries and meals" << QStringList{shortDate("2013-08-21") + "|BREAD|12.5"};
}

void ReportsTest::opensWithTheFirstAccountSelected()
{
    QFETCH(Side, side);
    // Accounts for both sides are added, so each data row also checks that the other side's
    // accounts and entries stay out of its list.
    addAccount(101, true, 1, QStringLiteral("SALARY"), QStringLiteral("Monthly pay"));
    addAccount(102, true, 1, QStringLiteral("RENT RECEIVED"));
    addAccount(201, false, 1, QStringLiteral("FOOD"), QStringLiteral("Groceries and meals"));
    addAccount(250, false, 1, QStringLiteral("RENT PAID"));
    addEntry(1, 101, 0, 5000000, QStringLiteral("AUGUST PAY"), QStringLiteral("2013-08-20"));
    addEntry(1, 201, 125000, 0, QStringLiteral("BREAD"), QStringLiteral("2013-08-21"));
    addEntry(1, 101, 0, 10000000, QStringLiteral("SEPTEMBER PAY"), QStringLiteral("2013-09-20"));
    // Must come after the inserts: the report lists come from the shared account recordsets this
    // call fills.
    QVERIFY(Module1::LoadAccounts());

    ReportWindow w(side);
    // The form is not loaded until the ribbon opens it.
    QVERIFY(!w.form.isLoaded());
    w.open();
    QVERIFY(w.form.isLoaded());
    QTEST(w.form.windowTitle(), "caption");
    QTEST(w.label("lblTitle")->text(), "caption");
    QTEST(w.label("Label1")->text(), "listHeading");
    QTEST(w.label("lblDescription")->text(), "totalHeading");
    QCOMPARE(w.label("Label2")->text(), QStringLiteral("Account Entries:"));
    QCOMPARE(w.form.size(), QSize(752, 599));
    if (side == Side::Income)
        QCOMPARE(w.form.geometry().topLeft(), QPoint(126, 57));

    // Lines keep the insertion order 101 then 102, and the first line is selected on opening.
    QTEST(w.accountLines(), "lines");
    QCOMPARE(w.list->ListIndex(), 0);
    QTEST(w.from->text(), "from");
    QTEST(w.title->text(), "title");
    QTEST(w.description->text(), "description");
    QTEST(w.entryLines(), "entries");
    // Column 2 is headed "Amount" on both sides, even though income amounts are credits and
    // expense amounts are debits.
    QCOMPARE(w.entries->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    QVERIFY(w.newEntry->isEnabled());
    // An empty message list shows that no read failed along the way.
    QVERIFY(platform->messages.isEmpty());

    // The design of the account list.
    QCOMPARE(w.list->BackColor(), 0x80FF80u);
    QCOMPARE(w.list->SelColor(), 0x0040C0u);
    QVERIFY(w.list->FullRowSelect());
    QVERIFY(w.list->GridLines());
    QCOMPARE(w.list->GridColor(), 0x0080FFu);
    QCOMPARE(w.list->BackGradient(), 5);
    QCOMPARE(w.list->BackGradientCol(), 0x0080FFu);
    QCOMPARE(w.list->SelGradient(), 5);
    QCOMPARE(w.list->SelGradientCol(), 0x00FF00u);
    QCOMPARE(w.list->RowHeight(), 32);
    QCOMPARE(w.list->font().pointSizeF(), 12.0);
}

// The first line is selected on opening, so SALARY's 5000000 shows as 500.00 PKR before any click.
void ReportsTest::selectionShowsTheAccount()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"), QStringLiteral("Monthly pay"));
    addAccount(102, true, 1, QStringLiteral("BONUS")); // no description, no entries
    addAccount(103, true, 1, QStringLiteral("INTEREST"), QStringLiteral("Bank interest"));
    addEntry(1, 101, 0, 5000000);
    addEntry(1, 103, 0, 1234500, QStringLiteral("Q1"));
    addEntry(1, 103, 0, 10000, QStringLiteral("Q2"), QStringLiteral("2013-12-31"));
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);
    w.open();
    QCOMPARE(w.accountTotal->text(), QStringLiteral("500.00 PKR"));

    // BONUS has no entries, so its total is 0.00 and the list shows only the placeholder row. A
    // null description shows as empty text.
    w.clickAccount(1);
    QCOMPARE(w.list->ListIndex(), 1);
    QCOMPARE(w.title->text(), QStringLiteral("BONUS Account"));
    QCOMPARE(w.from->text(), QStringLiteral("Income from [BONUS]"));
    QCOMPARE(w.description->text(), QString());
    QCOMPARE(w.accountTotal->text(), QStringLiteral("0.00 PKR"));
    QCOMPARE(w.entryLines(), QStringList{"|No Entry Found|"});

    // The Down key moves the selection just as a click does. INTEREST's total is 1234500 + 10000 =
    // 1244500, which shows as 124.45 PKR.
    QTest::keyClick(w.list, Qt::Key_Down);
    QCOMPARE(w.list->ListIndex(), 2);
    QCOMPARE(w.title->text(), QStringLiteral("INTEREST Account"));
    QCOMPARE(w.description->text(), QStringLiteral("Bank interest"));
    QCOMPARE(w.accountTotal->text(), QStringLiteral("124.45 PKR"));
    QCOMPARE(w.entryLines(),
             (QStringList{shortDate("2013-08-20") + "|Q1|123.45", shortDate("2013-12-31") + "|Q2|1"}));

    // Clicking back on row 0 reads SALARY's entries again; none of INTEREST's rows remain.
    w.clickAccount(0);
    QCOMPARE(w.title->text(), QStringLiteral("SALARY Account"));
    QCOMPARE(w.entryLines(), QStringList{shortDate("2013-08-20") + "|X|500"});
    QVERIFY(platform->messages.isEmpty());
}

void ReportsTest::totalsAreExactWithTheSuffix_data()
{
    // Worked figures for the income rows, in ten-thousandths. The grand total is 5000000 +
    // 10000000 + 123456789012300 + 100 (user 2's SIDE INCOME) = 123456804012400, which shows as
    // 12,345,680,401.24. SALARY alone gives ...012300, which shows as .23. For expense, 500 + 300
    // + 100 = 900 is 0.09 both as the grand total and as FOOD's total, while the list shows only
    // user 1's 0.05 and 0.03.
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<QString>("accountTotal");
    QTest::addColumn<QStringList>("amounts");
    // The grand total covers every entry of every user; the account's total every user's
    // entries of the account; the list the signed-in user's.
    QTest::newRow("income") << Side::Income << "PKR"
                            << "12,345,680,401.24 PKR"
                            << "12,345,680,401.23 PKR" << QStringList{"500", "1000", "12345678901.23"};
    QTest::newRow("expense") << Side::Expense << "USD"
                             << "0.09 USD"
                             << "0.09 USD" << QStringList{"0.05", "0.03"};
    // With an empty suffix the separating space stays at the end of the figure.
    QTest::newRow("no suffix") << Side::Income << ""
                               << "12,345,680,401.24 "
                               << "12,345,680,401.23 " << QStringList{"500", "1000", "12345678901.23"};
}

void ReportsTest::totalsAreExactWithTheSuffix()
{
    QFETCH(Side, side);
    QFETCH(QString, suffix);
    // Set before opening, because the form formats its labels with the suffix held in Module1 at
    // that moment.
    Module1::CurrencySuffix = suffix;
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(150, true, 2, QStringLiteral("SIDE INCOME"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    addEntry(1, 101, 0, 5000000);
    addEntry(1, 101, 0, 10000000);
    addEntry(1, 101, 0, 123456789012300);
    addEntry(2, 150, 0, 100);
    addEntry(1, 201, 500, 0);
    addEntry(1, 201, 300, 0);
    // This 100 is counted in FOOD's total but is not listed, since the list shows only the
    // signed-in user's entries.
    addEntry(2, 201, 100, 0); // another user's entry on this account counts in its total only
    QVERIFY(Module1::LoadAccounts());
    ReportWindow w(side);
    w.open();
    QTEST(w.grandTotal->text(), "grandTotal");
    QTEST(w.accountTotal->text(), "accountTotal");
    QStringList amounts;
    for (const QString &line : w.entryLines())
        amounts.append(line.section(u'|', 2));
    QTEST(amounts, "amounts");
    // Each figure must fit inside its label without clipping, even the 20-digit income total, and
    // be drawn in blue.
    for (const QLabel *figure : {w.grandTotal, w.accountTotal}) {
        QVERIFY(QFontMetrics(figure->font()).horizontalAdvance(figure->text()) <= figure->width());
        QCOMPARE(figure->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
}

void ReportsTest::newEntryOpensABoundEntryForm()
{
    addAccount(201, false, 1, QStringLiteral("FOOD"), QStringLiteral("Groceries and meals"));
    addAccount(202, false, 1, QStringLiteral("RENT PAID"), QStringLiteral("House rent"));
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    QVERIFY(Module1::LoadAccounts());
    ReportWindow w(Side::Expense);
    w.open();
    // Row 1 of the expense list is RENT PAID (202), so the entry form must be bound to that
    // account and not to the first one.
    w.clickAccount(1);
    QTest::mouseClick(w.newEntry, Qt::LeftButton);

    // The entry form is created as a child of the report, which is how it is found here.
    const QList<frmEntry *> forms = w.form.findChildren<frmEntry *>();
    QCOMPARE(forms.size(), 1);
    frmEntry *entry = forms.first();
    QVERIFY(QTest::qWaitForWindowExposed(entry));
    // Cast to qint16 because QCOMPARE requires both sides to have the same type as accID.
    QCOMPARE(entry->accID, qint16(202));
    QCOMPARE(entry->AccType, false);
    QCOMPARE(entry->lblTitle()->text(), QStringLiteral("RENT PAID Account"));
    QCOMPARE(entry->lblDescription()->text(), QStringLiteral("House rent"));
    QCOMPARE(entry->lblCurrSuffix()->text(), QStringLiteral("PKR"));

    // A posting there shows in the report at once.
    entry->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QStringLiteral("750"));
    entry->findChild<QLineEdit *>(QStringLiteral("txtDescription"))->setText(QStringLiteral("MAY RENT"));
    QTest::mouseClick(entry->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    // Adding an entry goes through the recording platform, so the success message is captured
    // instead of blocking.
    QCOMPARE(platform->messageTexts(), QStringList{"Entry has successfully been added to account."});
    // The report updates with no click on Refresh. The new entry is dated today, hence the current
    // date in the expected line.
    QCOMPARE(w.accountTotal->text(), QStringLiteral("750.00 PKR"));
    QCOMPARE(w.entryLines(),
             QStringList{shortDate(DateText::toStored(QDate::currentDate())) + "|MAY RENT|750"});
    QCOMPARE(w.grandTotal->text(), QStringLiteral("750.00 PKR"));

    // A second press opens a second form.
    QTest::mouseClick(w.newEntry, Qt::LeftButton);
    QCOMPARE(w.form.findChildren<frmEntry *>().size(), 2);
    // Deletes both entry forms so that none is left open when cleanup destroys the report.
    qDeleteAll(w.form.findChildren<frmEntry *>());
}

void ReportsTest::closeHidesAndRefreshBringsPostingsIn()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(102, true, 1, QStringLiteral("BONUS"));
    addEntry(1, 102, 0, 2500000, QStringLiteral("EID"));
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);
    w.open();
    w.clickAccount(1);
    QCOMPARE(w.entryLines(), QStringList{shortDate("2013-08-20") + "|EID|250"});

    // Close only hides the window. The entries added next go in while it is hidden, both dated at
    // the addEntry default.
    QTest::mouseClick(w.close, Qt::LeftButton);
    QVERIFY(!w.form.isVisible());
    addEntry(1, 102, 0, 1000000, QStringLiteral("NEW YEAR"));
    addEntry(1, 101, 0, 30000000, QStringLiteral("JANUARY"));

    // Opened again from the ribbon: the same window, as it was.
    w.open();
    QCOMPARE(&ReportWindow::window(Side::Income), &w.form);
    QCOMPARE(w.list->ListIndex(), 1);
    QCOMPARE(w.title->text(), QStringLiteral("BONUS Account"));
    QCOMPARE(w.grandTotal->text(), QStringLiteral("250.00 PKR"));
    QCOMPARE(w.accountTotal->text(), QStringLiteral("250.00 PKR"));
    QCOMPARE(w.entryLines(), QStringList{shortDate("2013-08-20") + "|EID|250"});

    // Selecting the account again reads its figures afresh.
    w.clickAccount(1);
    QCOMPARE(w.accountTotal->text(), QStringLiteral("350.00 PKR"));

    // Refresh reloads everything and moves the selection back to the first line. The grand total
    // becomes 2500000 + 1000000 + 30000000 = 33500000 (3,350.00), and SALARY's total is 3,000.00.
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(w.grandTotal->text(), QStringLiteral("3,350.00 PKR"));
    QCOMPARE(w.list->ListIndex(), 0);
    QCOMPARE(w.title->text(), QStringLiteral("SALARY Account"));
    QCOMPARE(w.accountTotal->text(), QStringLiteral("3,000.00 PKR"));
    QCOMPARE(w.entryLines(), QStringList{shortDate("2013-08-20") + "|JANUARY|3000"});
    QVERIFY(platform->messages.isEmpty());
}

void ReportsTest::sideWithoutAccounts()
{
    // The only entry credits an expense account, yet the income grand total shows it as 2.00. So
    // the grand total sums credits over every entry, whatever the account's side.
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    addEntry(1, 201, 0, 20000);
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);
    w.open();
    QCOMPARE(w.list->ListCount(), 0);
    QCOMPARE(w.grandTotal->text(), QStringLiteral("2.00 PKR"));
    QCOMPARE(w.title->text(), QStringLiteral("No Income Account"));
    QCOMPARE(w.description->text(),
             QStringLiteral("You have no income accounts, so there is no income to report."));
    QCOMPARE(w.from->text(), QString());
    QCOMPARE(w.accountTotal->text(), QString());
    QCOMPARE(w.entries->model()->rowCount(), 0);
    // With no account the button is disabled, and its disabled text colour must differ from black
    // so it looks disabled.
    QVERIFY(!w.newEntry->isEnabled());
    QVERIFY(w.newEntry->palette().color(QPalette::Disabled, QPalette::ButtonText) != QColor(Qt::black));
    // Calling the handler directly checks that the guard is in the handler itself, not only in the
    // button's enabled state.
    w.form.cmdNewEntry_Click(); // even when pressed some other way, nothing opens
    QVERIFY(w.form.findChildren<frmEntry *>().isEmpty());
    QVERIFY(platform->messages.isEmpty());
    saveScreenshot(&w.form, QStringLiteral("income-report-no-accounts"));
}

void ReportsTest::anotherUsersAccountsAreNeverListed()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(201, false, 1, QStringLiteral("FOOD"));
    addAccount(250, false, 2, QStringLiteral("TRAVEL"));
    // TRAVEL belongs to user 2, so user 1 sees only SALARY on the income side.
    QVERIFY(Module1::LoadAccounts());
    ReportWindow income(Side::Income);
    income.open();
    QCOMPARE(income.accountLines(), QStringList{"101 - SALARY"});
    QTest::mouseClick(income.close, Qt::LeftButton);

    // User 2, who has no income account, signs in: the shared income list keeps user 1's rows.
    Module1::CurrentUserID = 2;
    // LoadAccounts reports false because user 2 has no income account, and it leaves user 1's row
    // in the shared IncomeAccounts recordset.
    QVERIFY(!Module1::LoadAccounts());
    QCOMPARE(Module1::IncomeAccounts->recordCount(), 1);
    // Even though the shared list still holds user 1's row, the reopened report lists nothing for
    // user 2.
    income.open(); // filled anew for the new user
    QCOMPARE(income.list->ListCount(), 0);
    QCOMPARE(income.title->text(), QStringLiteral("No Income Account"));
    ReportWindow expense(Side::Expense);
    expense.open();
    QCOMPARE(expense.accountLines(), QStringList{"250 - TRAVEL"});
    QCOMPARE(expense.title->text(), QStringLiteral("TRAVEL Account"));
}

void ReportsTest::failedReadsAreReportedOnce()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    addAccount(102, true, 1, QStringLiteral("BONUS"));
    addEntry(1, 101, 0, 10000);
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);

    // Opening while the database cannot be read: one message, and no figure or line that
    // could be out of date.
    Module1::DbConnection.reset();
    w.open();
    // Several reads fail while loading, but exactly one message is shown. Every figure, text and
    // line is blanked so that nothing stale stays on screen.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Platform::Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Income Report"));
    QVERIFY(platform->messages[0].text.startsWith(QStringLiteral(
        "Could not read the figures due to the following error.\r\nThe database is not open.")));
    QCOMPARE(w.list->ListCount(), 0);
    for (const QLabel *label : {w.grandTotal, w.title, w.description, w.from, w.accountTotal})
        QCOMPARE(label->text(), QString());
    QCOMPARE(w.entries->model()->rowCount(), 0);
    QVERIFY(!w.newEntry->isEnabled());

    // After the database is reopened, Refresh fills the list and selects SALARY (10000, shown as
    // 1.00) without adding a message.
    env->useDatabase(Module1::DatabasePath());
    QTest::mouseClick(w.refresh, Qt::LeftButton);
    QCOMPARE(w.accountLines(), (QStringList{"101 - SALARY", "102 - BONUS"}));
    QCOMPARE(w.accountTotal->text(), QStringLiteral("1.00 PKR"));
    QCOMPARE(platform->messages.size(), 1);

    // Selecting an account while it cannot be read: its texts (held in memory) show, its
    // figures do not.
    Module1::DbConnection.reset();
    w.clickAccount(1);
    QCOMPARE(platform->messages.size(), 2);
    QVERIFY(platform->messages[1].text.startsWith(
        QStringLiteral("Could not read the entries of this account due to the following error.\r\n")));
    QCOMPARE(w.title->text(), QStringLiteral("BONUS Account"));
    QCOMPARE(w.accountTotal->text(), QString());
    QCOMPARE(w.entries->model()->rowCount(), 0);

    // "&New Entry" on a line whose account has gone from the shared list says so.
    env->useDatabase(Module1::DatabasePath());
    Module1::IncomeAccounts =
        Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = 101"));
    // New Entry checks the selected line against the shared list and shows a third message instead
    // of opening a form.
    QTest::mouseClick(w.newEntry, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 3);
    QCOMPARE(platform->messages[2].text, QStringLiteral("The selected account is no longer among your "
                                                        "accounts.\r\nRefresh the data to list them again."));
    QVERIFY(w.form.findChildren<frmEntry *>().isEmpty());
}

void ReportsTest::longNamesAndLargeFiguresFit()
{
    const QString name = QStringLiteral("CONSULTING FEES AND OTHER PROFESSIONAL INCOME");
    addAccount(101, true, 1, name,
               QStringLiteral("Fees for advice given to companies and to private clients in "
                              "the town and in the neighbouring towns, paid by cheque or in cash"));
    // 987654321012345000 ten-thousandths is 98,765,432,101,234.50, still well within qint64.
    addEntry(1, 101, 0, 987654321012345000, QStringLiteral("A LARGE FEE"));
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);
    w.open();
    QCOMPARE(w.accountTotal->text(), QStringLiteral("98,765,432,101,234.50 PKR"));
    // Every label must fit its width. The long texts are elided with "…", and the full text goes
    // to the tooltip.
    for (const QLabel *label : {w.grandTotal, w.accountTotal, w.title, w.from})
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
    QVERIFY(w.title->text().endsWith(u'…'));
    QCOMPARE(w.title->toolTip(), name + QStringLiteral(" Account"));
    QVERIFY(w.from->text().startsWith(QStringLiteral("Income from [CONSULTING")));
    // The "from" label elides the name inside the brackets, so the closing "]" is kept.
    QVERIFY(w.from->text().endsWith(QStringLiteral("…]")));
    QCOMPARE(w.from->toolTip(), QStringLiteral("Income from [%1]").arg(name));
    saveScreenshot(&w.form, QStringLiteral("income-report-long-names"));
}

void ReportsTest::entriesAreReadAPageAtATime()
{
    // Two pages more than the reader keeps, so reading from start to end must drop some pages.
    constexpr int Entries = AccountEntries::PageRows * (AccountEntries::KeptPages + 2);
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    {
        Database::Transaction transaction(*Module1::DbConnection);
        // Each round also adds a row for another account and one for user 2 on this account;
        // neither may appear. The dates alternate between two years, yet rows still come back in
        // posting order E0, E1, and so on.
        for (int i = 0; i < Entries; ++i) {
            // Posted out of date order, between other accounts' and another user's entries.
            addEntry(1, 101, 0, i * 10000, QStringLiteral("E%1").arg(i), i % 2 ? "2014-01-01" : "2013-01-01");
            addEntry(1, 102, 0, 10000);
            addEntry(2, 101, 0, 10000);
        }
        transaction.commit();
    }
    const auto cell = [](const AccountEntries &rows, int row) {
        return rows.value(row, rows.columnIndex(QStringLiteral("Particulars"))).toString();
    };

    AccountEntries rows(1, 101);
    QCOMPARE(rows.recordCount(), Entries);
    // One page has already been read after construction and counting.
    QCOMPARE(rows.pagesRead(), 1);
    QCOMPARE(cell(rows, 0), QStringLiteral("E0"));
    // Row 255 still comes from the first page (its credit is 255 × 10000), while row 256 needs a
    // second read.
    QCOMPARE(rows.value(255, rows.columnIndex(QStringLiteral("Credit"))).toLongLong(), 2550000);
    QCOMPARE(cell(rows, 256), QStringLiteral("E256"));
    QCOMPARE(rows.pagesRead(), 2);
    // Read on from the start to the end, then back at the start: far pages are let go.
    for (int row = 0; row < Entries; ++row)
        QCOMPARE(cell(rows, row), QStringLiteral("E%1").arg(row));
    // Reading straight through reads each page once. Row 0 then needs a fresh read, because its
    // page was dropped to keep only KeptPages pages in hand.
    QCOMPARE(rows.pagesRead(), AccountEntries::KeptPages + 2);
    QCOMPARE(cell(rows, 0), QStringLiteral("E0"));
    QCOMPARE(rows.pagesRead(), AccountEntries::KeptPages + 3);
    // Rows outside 0..recordCount-1 and unknown columns give a null value instead of failing.
    QVERIFY(rows.value(Entries, 0).isNull());
    QVERIFY(rows.value(-1, 0).isNull());
    QVERIFY(rows.value(0, 99).isNull());

    // Jumping straight to a far line reads only its page.
    addEntry(1, 101, 0, 10000, QStringLiteral("LATER")); // posted after counting
    // A new reader counts the late posting too. Jumping to far rows reads only the pages they fall
    // on, as the small pagesRead counts show.
    AccountEntries jumped(1, 101);
    QCOMPARE(jumped.recordCount(), Entries + 1);
    QCOMPARE(cell(jumped, Entries - 1), QStringLiteral("E%1").arg(Entries - 1));
    QCOMPARE(jumped.pagesRead(), 2);
    QCOMPARE(cell(jumped, Entries), QStringLiteral("LATER"));
    QCOMPARE(cell(jumped, 1000), QStringLiteral("E1000"));
    QCOMPARE(jumped.pagesRead(), 4);
    // The first reader's count was fixed before the posting, so the new row stays outside it.
    QVERIFY(rows.value(Entries, 0).isNull()); // the first one counted before the posting

    // Edited entries are read again once the pages are forgotten; the pages keep their places.
    QCOMPARE(cell(jumped, 4000), QStringLiteral("E4000"));
    Module1::Execute(
        QStringLiteral("UPDATE tblEntries SET Particulars = 'EDITED' WHERE Particulars = 'E4000'"));
    // The page already in hand still shows the old text until forgetPages drops it. The reread
    // rows keep their indices.
    QCOMPARE(cell(jumped, 4000), QStringLiteral("E4000"));
    jumped.forgetPages();
    QCOMPARE(cell(jumped, 4000), QStringLiteral("EDITED"));
    QCOMPARE(cell(jumped, 4001), QStringLiteral("E4001"));
    QCOMPARE(cell(jumped, 3999), QStringLiteral("E3999"));
    QCOMPARE(cell(jumped, 1000), QStringLiteral("E1000"));

    // A page that cannot be read shows empty cells; pages in hand still show.
    Module1::DbConnection.reset();
    QCOMPARE(cell(jumped, 1001), QStringLiteral("E1001"));
    QCOMPARE(cell(jumped, 2000), QString());
}

// Rows that come into the list and leave it after counting move the later pages, without a
// new count: after every batch of random postings and deletions (single rows at page bounds,
// the first and the last row, long runs that make a page several pages long or empty one) the
// list shows exactly the rows a plain query finds now.
void ReportsTest::pagesFollowRowsThatComeAndGo()
{
    // Entry ids go ten apart, with the other account's ids at +5 between them, so new ids can be
    // slotted between existing rows without colliding.
    constexpr int Page = AccountEntries::PageRows;
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    const auto insert = [](qint64 id, int account) {
        Module1::Execute(
            QStringLiteral(
                "INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, Credit) "
                "VALUES (?, '2013-08-20', 1, ?, ?, 0, 100)"),
            {id, account, QStringLiteral("E%1").arg(id)});
    };
    {
        // The account's entries ten ids apart, with another account's between them.
        Database::Transaction transaction(*Module1::DbConnection);
        for (qint64 i = 1; i <= 3 * Page; ++i) {
            insert(i * 10, 101);
            insert(i * 10 + 5, 102);
        }
        transaction.commit();
    }
    // Queries the rows as they are now, in EntryID order; each round is checked against this.
    const auto listed = [] {
        QList<qint64> ids;
        auto found = Module1::OpenRecordset(QStringLiteral(
            "SELECT EntryID FROM tblEntries WHERE userID = 1 AND accID = 101 ORDER BY EntryID"));
        for (; !found->atEnd(); found->moveNext())
            ids.append(found->number(QStringLiteral("EntryID")));
        return ids;
    };
    // Checks an id against every account, because EntryID must be unique across the whole table.
    const auto taken = [](qint64 id) {
        return Module1::OpenRecordset(QStringLiteral("SELECT 1 FROM tblEntries WHERE EntryID = ?"), {id})
                   ->recordCount() > 0;
    };

    AccountEntries rows(1, 101);
    const int idColumn = rows.columnIndex(QStringLiteral("EntryID"));
    const int textColumn = rows.columnIndex(QStringLiteral("Particulars"));
    // The seed is taken at random but included in every failure message, so a failing round can be
    // replayed by setting it.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int round = 0; round < 100; ++round) {
        QList<qint64> now = listed();
        std::vector<QVariantList> came, left;
        Database::Transaction transaction(*Module1::DbConnection);
        // Indices out of range are ignored, so case 0 can name page bounds that a short list
        // lacks. now is updated after each removal, so later indices refer to the shrunken list.
        const auto leave = [&](int line) {
            if (line < 0 || line >= now.size())
                return;
            Module1::Execute(QStringLiteral("DELETE FROM tblEntries WHERE EntryID = ?"), {now[line]});
            left.push_back({now[line]});
            now.removeAt(line);
        };
        // Returns whether a row was really added, so case 3 counts only ids that were free.
        const auto come = [&](qint64 id) {
            if (id < 1 || taken(id))
                return false;
            insert(id, 101);
            came.push_back({id});
            return true;
        };
        switch (random.bounded(6)) {
        case 0: // rows at page bounds, the first and the last
            for (const int line : {Page, Page - 1, 2 * Page, int(now.size()) - 1, 0})
                if (random.bounded(2))
                    leave(line);
            break;
        case 1: // a few anywhere, before the first row and after the last among them
            // The upper bound reaches 30 past the last id, so some rows land after the last one.
            // The extra call adds one before the first row when there is room.
            for (int n = random.bounded(1, 4); n > 0; --n)
                come(random.bounded(qint64(1), (now.isEmpty() ? 100 : now.last()) + 30));
            if (!now.isEmpty() && now.first() > 1)
                come(random.bounded(qint64(1), now.first()));
            break;
        case 2: // a few go anywhere
            for (int n = random.bounded(1, 4); n > 0 && !now.isEmpty(); --n)
                leave(random.bounded(int(now.size())));
            break;
        case 3: { // a long run into one place: one page grows to several
            // Walks upward from a random id until 3 × Page rows have been added or the id reaches
            // 60 × Page, filling one stretch densely.
            qint64 id = random.bounded(qint64(1), qint64(30 * Page));
            for (int n = 0; n < 3 * Page && id < 60 * Page; ++id)
                n += come(id) ? 1 : 0;
            break;
        }
        case 4: { // a long run goes: pages are left empty
            const int from = now.isEmpty() ? 0 : random.bounded(int(now.size()));
            // Deleting at the same index again and again removes a contiguous run of Page to 3 ×
            // Page − 1 rows.
            for (int n = random.bounded(Page, 3 * Page); n > 0 && from < now.size(); --n)
                leave(from);
            break;
        }
        default: // some come and some go at once
            leave(random.bounded(std::max(1, int(now.size()))));
            come(random.bounded(qint64(1), qint64(40 * Page)));
            leave(random.bounded(std::max(1, int(now.size()))));
            break;
        }
        // Committed before rowsChanged, whose later page reads must see the new state. The lists
        // of ids that came and left are passed in as one-value rows.
        transaction.commit();
        const int pagesRead = rows.pagesRead();
        rows.rowsChanged(came, left);
        // rowsChanged only adjusts the page bookkeeping; it must read nothing.
        QCOMPARE(rows.pagesRead(), pagesRead);

        now = listed();
        const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(seed);
        QVERIFY2(rows.recordCount() == now.size(), qPrintable(where));
        // The last line is checked first, so a jump to the far end is tested before the sequential
        // read fills the pages.
        if (!now.isEmpty()) // straight to the last line first
            QVERIFY2(rows.value(int(now.size()) - 1, idColumn).toLongLong() == now.last(), qPrintable(where));
        for (int line = 0; line < now.size(); ++line) {
            if (rows.value(line, idColumn).toLongLong() != now[line] ||
                rows.value(line, textColumn).toString() != QStringLiteral("E%1").arg(now[line]))
                QFAIL(qPrintable(QStringLiteral("line %1 of %2 shows %3 for %4, %5")
                                     .arg(line)
                                     .arg(now.size())
                                     .arg(rows.value(line, idColumn).toLongLong())
                                     .arg(now[line])
                                     .arg(where)));
        }
        // The row just past the end must be null; this catches a count left too high.
        QVERIFY(rows.value(int(now.size()), idColumn).isNull());
    }
}

void ReportsTest::longEntriesListScrollsToItsLastEntry()
{
    addAccount(101, true, 1, QStringLiteral("SALARY"));
    {
        Database::Transaction transaction(*Module1::DbConnection);
        // Credits of i × 10000 for i = 1..1000 add up to 500500 × 10000, which shows as
        // 500,500.00. The last line's amount is 1000.
        for (int i = 1; i <= 1000; ++i)
            addEntry(1, 101, 0, i * 10000, QStringLiteral("PAY %1").arg(i));
        transaction.commit();
    }
    Module1::LoadAccounts(); // one side only
    ReportWindow w(Side::Income);
    w.open();
    QCOMPARE(w.entries->model()->rowCount(), 1000);
    QCOMPARE(w.accountTotal->text(), QStringLiteral("500,500.00 PKR"));

    w.entries->setFocus();
    // End must move to row 999, scroll the view fully down and leave that row inside the viewport.
    QTest::keyClick(w.entries, Qt::Key_End);
    const QModelIndex last = w.entries->currentIndex();
    QVERIFY(w.entries->viewport()->rect().contains(w.entries->visualRect(last)));
    QCOMPARE(last.row(), 999);
    QCOMPARE(last.siblingAtColumn(1).data().toString(), QStringLiteral("PAY 1000"));
    QCOMPARE(last.siblingAtColumn(2).data().toString(), QStringLiteral("1000"));
    QCOMPARE(w.entries->verticalScrollBar()->value(), w.entries->verticalScrollBar()->maximum());
}

void ReportsTest::demoLedgerScreenshots()
{
    // The generated ledger's database handle is closed at the end of the inner scope, before the
    // application switches to the file.
    const QString file = env->createDatabase(true, QStringLiteral("demo.mdb"));
    {
        auto db = Database::open(file);
        Administration::addGeneratedEntries(*db, 3000);
    }
    env->useDatabase(file);
    QVERIFY(Module1::LoadAccounts());
    // Computes each expected figure with its own SQL sum converted through Money, so the labels
    // are checked against the data rather than against fixed numbers.
    const auto sum = [](const QString &sql, const QVariantList &values = {}) {
        return Money::fromUnits(Module1::OpenRecordset(sql, values)->number(QStringLiteral("S")));
    };

    ReportWindow income(Side::Income);
    income.open();
    QCOMPARE(income.list->ListCount(), 8);
    QCOMPARE(income.list->List(0), QStringLiteral("101 - SALARY"));
    // The income grand total is the sum of Credit over every entry.
    QCOMPARE(income.grandTotal->text(),
             sum(QStringLiteral("SELECT SUM(Credit) AS S FROM tblEntries")).toDisplayString() + " PKR");
    QCOMPARE(
        income.accountTotal->text(),
        sum(QStringLiteral("SELECT SUM(Credit) AS S FROM tblEntries WHERE AccID = 101")).toDisplayString() +
            " PKR");
    saveScreenshot(&income.form, QStringLiteral("income-report"));

    ReportWindow expense(Side::Expense);
    expense.open();
    QCOMPARE(expense.list->ListCount(), 10);
    // The flush lets the selection's updates settle before the labels are read.
    expense.clickAccount(2);
    QCoreApplication::processEvents();
    // Takes the account id from the text before "-" in the selected line, for example 201 from
    // "201 - FOOD".
    const int id = Module1::GetPrefix(expense.list->Text(), QStringLiteral("-")).toInt();
    QCOMPARE(expense.grandTotal->text(),
             sum(QStringLiteral("SELECT SUM(Debit) AS S FROM tblEntries")).toDisplayString() + " PKR");
    QCOMPARE(expense.accountTotal->text(),
             sum(QStringLiteral("SELECT SUM(Debit) AS S FROM tblEntries WHERE AccID = ?"), {id})
                     .toDisplayString() +
                 " PKR");
    // The number of lines must equal the number of entries stored for that account.
    QCOMPARE(
        expense.entries->model()->rowCount(),
        Module1::OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM tblEntries WHERE accID = ?"), {id})
            ->number(QStringLiteral("N")));
    saveScreenshot(&expense.form, QStringLiteral("expense-report"));
}

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
