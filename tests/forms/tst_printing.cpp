// Print-outs of the reports and of the cash-flow summary: PDFs written to a temporary folder
// and read back with pdftotext (the title, the user, the period, the totals, every account and
// entry, the column headers and "Page N of M" on every page), printing to a printer that
// writes PDF, and the windows' "&Print…", "Save as PD&F…" and Ctrl+P with real keys and clicks.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/PrintPages.h"
#include "app/Printout.h"
#include "controls/listbox/RichListBox.h"
#include "forms/FormStyle.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct Entry
{
    QString dated;
    int account;
    QString particulars;
    qint64 debit, credit; // whole units
    int user = 1;
};

void addEntries(const std::vector<Entry> &entries)
{
    Database &db = *Module1::DbConnection;
    Database::Transaction transaction(db);
    for (const Entry &e : entries) {
        db.execute(
            QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, "
                           "Credit) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {db.newEntryId(), e.dated, e.user, e.account, e.particulars, e.debit * 10000, e.credit * 10000});
    }
    transaction.commit();
}

// The text of each page of a PDF, laid out as on the page.
QStringList pdfPages(const QString &file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(120000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// True when a line of the text matches the pattern, blanks between its words counting as any
// run of blanks.
bool hasLine(const QString &text, const QString &words)
{
    QString pattern = QRegularExpression::escape(words);
    pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    return QRegularExpression(QStringLiteral("(^|\\s)") + pattern + QStringLiteral("($|\\s)"),
                              QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

// The next line with text after the first one that holds the label, trimmed.
QString lineAfter(const QString &text, const QString &label)
{
    const QStringList lines = text.split(u'\n');
    const qsizetype at = lines.indexOf(
        QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(label) + QStringLiteral(".*")));
    for (qsizetype i = at + 1; at >= 0 && i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            return lines[i].trimmed();
    }
    return QString();
}

QString inTotalForm(qint64 whole)
{
    return Money::fromWhole(whole).toDisplayString() + QStringLiteral(" PKR");
}

int countOf(const QString &text, const QRegularExpression &pattern)
{
    int count = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

QString today()
{
    return DateText::toEntryText(QDate::currentDate());
}

// Makes a folder unwritable, or writable again. The superuser writes into a read-only folder,
// but not into an immutable one.
bool lockFolder(const QString &folder, bool locked)
{
    if (::geteuid() != 0) {
        return QFile::setPermissions(folder, locked ? QFile::ReadOwner | QFile::ExeOwner
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = locked ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

const Printouts::Currency Rupees{QStringLiteral("Rs."), QStringLiteral("PKR")};

// Opens the widget's context menu with a right click at the point, given to its window as the
// window system gives it, so that the window makes the context menu event of it.
QMenu *openContextMenu(QWidget *widget, const QPoint &at)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu && !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    return menu;
}

QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Clicks the menu's item of that text.
void clickItem(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no item ") + text));
}

// Closes the next print dialog with Escape; tells whether one came.
void escapePrintDialog(bool *seen)
{
    whenModalShown([seen](QWidget *modal) {
        *seen = qobject_cast<QPrintDialog *>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_Escape);
        if (modal->isVisible())
            static_cast<QDialog *>(modal)->reject();
    });
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The file dialog keeps its history in the user's configuration: the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        FormStyle::applyApplicationStyle();
    }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->useDatabase(env->createDatabase(true));
        Module1::CurrentUserID = 1;
        Module1::CurrencyPrefix = Rupees.prefix;
        Module1::CurrencySuffix = Rupees.suffix;
        QVERIFY(Module1::LoadAccounts());
        out = env->path(QStringLiteral("prints"));
        QDir().mkpath(out);
    }
    void cleanup()
    {
        frmIncome::destroyInstance();
        frmExpense::destroyInstance();
        frmflow::destroyInstance();
        frmMain::destroyInstance();
        platform.reset();
        env.reset();
    }

    // A report over several pages: the header, the totals, every account with its total, and
    // every entry once, in posting order, under column headers repeated on every page.
    void reportRunsOverPages()
    {
        std::vector<Entry> entries;
        qint64 groceries = 0;
        for (int i = 1; i <= 130; ++i) {
            entries.push_back({QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate), 201,
                               QStringLiteral("Entry %1").arg(i), i, 0});
            groceries += i;
        }
        const QString wide = QStringLiteral("Café Müller – Ölpreis, Ελληνικά, Кириллица, ₨");
        entries.push_back({QStringLiteral("2026-06-01"), 201, wide, 1000, 0});
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words.append(QStringLiteral("word%1").arg(i));
        entries.push_back(
            {QStringLiteral("2026-06-02"), 201, QStringLiteral("LONGSTART ") + words.join(u' '), 2000, 0});
        entries.push_back({QStringLiteral("2026-06-03"), 202, QStringLiteral("Bus fare"), 500, 0});
        entries.push_back({QStringLiteral("2026-06-04"), 101, QStringLiteral("Salary"), 0, 90000});
        // Another user's entry counts in the totals, as the window shows them, not in the list.
        entries.push_back({QStringLiteral("2026-06-05"), 201, QStringLiteral("Not mine"), 5, 0, 2});
        addEntries(entries);
        groceries += 1000 + 2000 + 5;

        const std::optional<Printout> printout = Printouts::report(
            *Module1::DbConnection, 1, false, 201, Period::allDates(), Rupees, QDate::currentDate());
        QVERIFY(printout);
        const QString file = out + QStringLiteral("/report.pdf");
        QVERIFY(PrintPages::writePdf(*printout, file));
        const QStringList pages = pdfPages(file);
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));

        const QString &first = pages.first();
        QVERIFY(hasLine(first, QStringLiteral("Expense Report")));
        QVERIFY(hasLine(first, QStringLiteral("User: qorel")));
        QVERIFY(hasLine(first, QStringLiteral("Period: All dates")));
        QVERIFY(hasLine(first, QStringLiteral("Printed: ") + today()));
        QCOMPARE(lineAfter(first, QStringLiteral("Total Expense:")), inTotalForm(groceries + 500));
        const QString groceriesTotal = inTotalForm(groceries);
        Statement accounts = Module1::DbConnection->prepare(
            QStringLiteral("SELECT AccID, AccName FROM tblAccounts WHERE AccType = 0 AND UserID = 1"));
        int accountCount = 0;
        while (accounts.step()) {
            const int id = int(accounts.int64(0));
            const QString total = id == 201   ? groceriesTotal
                                  : id == 202 ? QStringLiteral("500.00 PKR")
                                              : QStringLiteral("0.00 PKR");
            QVERIFY2(hasLine(first, QStringLiteral("%1 - %2 %3").arg(id).arg(accounts.text(1), total)),
                     qPrintable(accounts.text(1)));
            ++accountCount;
        }
        QVERIFY(accountCount > 3);
        QVERIFY(hasLine(first, QStringLiteral("Expense from [GROCERIES] ") + groceriesTotal));
        QVERIFY(hasLine(first, QStringLiteral("Food and household supplies")));
        QVERIFY(!first.contains(QStringLiteral("SALARY")));

        const QRegularExpression entry(QStringLiteral("\\bEntry (\\d+)\\b"));
        QList<int> seen;
        for (int i = 0; i < pages.size(); ++i) {
            const QString &page = pages.at(i);
            QVERIFY2(hasLine(page, QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())),
                     qPrintable(page));
            QVERIFY2(hasLine(page, QStringLiteral("Dated Particulars Amount")), qPrintable(page));
            if (i > 0)
                QVERIFY(hasLine(page, QStringLiteral("Expense from [GROCERIES] (continued)")));
            for (auto it = entry.globalMatch(page); it.hasNext();)
                seen.append(it.next().captured(1).toInt());
        }
        QList<int> expected;
        for (int i = 1; i <= 130; ++i)
            expected.append(i);
        QCOMPARE(seen, expected);
        const QString all = pages.join(u'\f');
        QVERIFY(hasLine(all, QStringLiteral("02-Jan-2026 Entry 1 1.00")));
        QVERIFY(hasLine(all, QStringLiteral("11-May-2026 Entry 130 130.00")));
        QVERIFY2(all.contains(wide), qPrintable(all));
        QVERIFY(!all.contains(QStringLiteral("Not mine")));
        QVERIFY(!all.contains(QStringLiteral("Bus fare")));

        // The long particulars wrap onto three lines, the amount beside the first, the last line
        // cut short.
        const QStringList lines = all.split(u'\n');
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral(".*LONGSTART.*")));
        QVERIFY(at >= 0);
        QVERIFY2(hasLine(lines[at], QStringLiteral("02-Jun-2026 LONGSTART word0")), qPrintable(lines[at]));
        QVERIFY(lines[at].trimmed().endsWith(QStringLiteral("2,000.00")));
        QVERIFY(lines[at + 1].contains(QRegularExpression(QStringLiteral("word\\d+ word\\d+"))));
        QVERIFY(lines[at + 2].trimmed().endsWith(QStringLiteral("…")));
        QVERIFY(!all.contains(QStringLiteral("word59")));
    }

    // A period limits the entries and every total; nothing in it reads "No Entry Found".
    void periodLimitsTheReport_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("total");
        QTest::newRow("all dates") << Period::allDates() << "All dates"
                                   << QStringList{"E10", "E20", "E30", "E40", "E50"} << "150.00 PKR";
        QTest::newRow("a month") << Period::month(QDate(2026, 12, 5)) << "December 2026"
                                 << QStringList{"E20", "E30", "E40"} << "90.00 PKR";
        QTest::newRow("days") << Period::range(QDate(2026, 12, 13), QDate(2026, 12, 1))
                              << "01-Dec-2026 to 13-Dec-2026" << QStringList{"E20", "E30"} << "50.00 PKR";
        QTest::newRow("a year") << Period::range(QDate(2027, 1, 1), QDate(2027, 12, 31)) << "2027"
                                << QStringList{"E50"} << "50.00 PKR";
        QTest::newRow("nothing in it") << Period::range(QDate(2020, 1, 1), QDate(2020, 1, 31))
                                       << "January 2020" << QStringList{} << "0.00 PKR";
    }
    void periodLimitsTheReport()
    {
        QFETCH(Period, period);
        QFETCH(QString, described);
        QFETCH(QStringList, shown);
        QFETCH(QString, total);
        addEntries({{"2026-11-30", 101, "E10", 0, 10},
                    {"2026-12-01", 101, "E20", 0, 20},
                    {"2026-12-13", 101, "E30", 0, 30},
                    {"2026-12-31", 101, "E40", 0, 40},
                    {"2027-01-01", 101, "E50", 0, 50}});
        const std::optional<Printout> printout =
            Printouts::report(*Module1::DbConnection, 1, true, 101, period, Rupees, QDate(2026, 12, 13));
        QVERIFY(printout);
        const QString file = out + QStringLiteral("/period.pdf");
        QVERIFY(PrintPages::writePdf(*printout, file));
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        const QString &page = pages.first();
        QVERIFY(hasLine(page, QStringLiteral("Income Report")));
        QVERIFY(hasLine(page, QStringLiteral("Period: ") + described));
        QVERIFY(hasLine(page, QStringLiteral("Printed: 13-Dec-2026")));
        QCOMPARE(lineAfter(page, QStringLiteral("Total Income:")), total);
        QVERIFY(hasLine(page, QStringLiteral("101 - SALARY ") + total));
        QVERIFY(hasLine(page, QStringLiteral("Income from [SALARY] ") + total));
        QStringList found;
        for (auto it = QRegularExpression(QStringLiteral("\\bE\\d0\\b")).globalMatch(page); it.hasNext();)
            found.append(it.next().captured());
        QCOMPARE(found, shown);
        QCOMPARE(page.contains(QStringLiteral("No Entry Found")), shown.isEmpty());
        QVERIFY(hasLine(page, QStringLiteral("Page 1 of 1")));
    }

    // The summary: the three totals, every account of every user in its panel by id (200 in
    // neither), accounts of one name in any letter case on one line.
    void cashFlowSummary_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all dates") << Period::allDates()
                                   << QStringList{"Total Income: Total Expense: Cash in Hand/Wallet:",
                                                  "1,500.00 PKR 2,250.00 PKR -750.00 PKR",
                                                  "SALARY Rs. 1,500.00",
                                                  "BONUS Rs. 0.00",
                                                  "GROCERIES Rs. 1,600.00",
                                                  "FUEL Rs. 250.00"};
        QTest::newRow("a month") << Period::month(QDate(2026, 3, 1))
                                 << QStringList{"1,000.00 PKR 100.00 PKR 900.00 PKR", "SALARY Rs. 1,000.00",
                                                "GROCERIES Rs. 100.00", "FUEL Rs. 0.00"};
    }
    void cashFlowSummary()
    {
        QFETCH(Period, period);
        QFETCH(QStringList, lines);
        {
            Database &db = *Module1::DbConnection;
            Administration::addUser(db, 2, QStringLiteral("second"), QStringLiteral("2"));
            // Made by hand: the program makes no account 200.
            db.execute(
                QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, AccRetired) "
                               "VALUES (?, 0, 1, 61, ?, 0)"),
                {200, QStringLiteral("LIMBO")});
            Administration::addAccount(
                db, {260, false, 2, 61, QStringLiteral("Groceries"), QString(), QString()});
        }
        addEntries({{"2026-02-10", 101, "pay", 0, 500},
                    {"2026-03-10", 101, "pay", 0, 1000},
                    {"2026-02-11", 201, "food", 1500, 0},
                    {"2026-03-11", 260, "food", 100, 0, 2},
                    {"2026-02-12", 200, "lost", 400, 0},
                    {"2026-02-13", 211, "fuel", 250, 0}});

        const Printout printout =
            Printouts::cashFlow(*Module1::DbConnection, 1, period, Rupees, QDate::currentDate());
        const QString file = out + QStringLiteral("/flow.pdf");
        QVERIFY(PrintPages::writePdf(printout, file));
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        const QString &page = pages.first();
        QVERIFY(hasLine(page, QStringLiteral("Total Flow of Cash")));
        QVERIFY(hasLine(page, QStringLiteral("Period: ") + period.describe()));
        QVERIFY(hasLine(page, QStringLiteral("Details Total Cash Received. (Income)")));
        QVERIFY(hasLine(page, QStringLiteral("Details Total Cash Spent. (Expense)")));
        for (const QString &line : std::as_const(lines))
            QVERIFY2(hasLine(page, line), qPrintable(line + QStringLiteral("\n") + page));
        QVERIFY(!page.contains(QStringLiteral("LIMBO")));
        QVERIFY(!page.contains(QStringLiteral("Groceries")));
        QCOMPARE(countOf(page, QRegularExpression(QStringLiteral("\\bGROCERIES\\b"))), 1);
    }

    // Printing goes to the printer's pages: here a printer that writes PDF, asked for pages 2
    // and 3 only.
    void printsTheChosenPages()
    {
        const Printout printout = manyGroceries();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = out + QStringLiteral("/printed.pdf");
        printer.setOutputFileName(file);
        const PrintPages pages(printout, printer);
        QVERIFY(pages.pageCount() >= 3);
        QVERIFY(pages.paint(printer, {}, 2, 3));
        const QStringList printed = pdfPages(file);
        QCOMPARE(printed.size(), 2);
        QVERIFY(hasLine(printed[0], QStringLiteral("Page 2 of %1").arg(pages.pageCount())));
        QVERIFY(hasLine(printed[1], QStringLiteral("Page 3 of %1").arg(pages.pageCount())));
        QVERIFY(hasLine(printed[0], QStringLiteral("Dated Particulars Amount")));
    }

    // A cancelled PDF leaves the file that was there as it was, and nothing beside it.
    void cancelLeavesTheOldFile()
    {
        const Printout printout = manyGroceries();
        const QString file = out + QStringLiteral("/kept.pdf");
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old one");
        }
        int calls = 0;
        QVERIFY(!PrintPages::writePdf(printout, file, [&calls](int done, int) { return ++calls, done < 2; }));
        QVERIFY(calls >= 3);
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old one"));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});

        // Reading the entries is cancelled as well.
        QVERIFY(!Printouts::report(*Module1::DbConnection, 1, false, 201, Period::allDates(), Rupees,
                                   QDate::currentDate(),
                                   [](qint64 done, qint64) { return done == 0 && false; }));
    }

    // "Save as PD&F…" of a report's context menu, chosen with the mouse: the save dialog
    // proposes "Expense Report <date>.pdf", and the PDF holds the selected account's entries.
    void reportMenuSavesPdf()
    {
        addEntries({{"2026-05-01", 201, "MILK", 12, 0}, {"2026-05-02", 201, "BREAD", 3, 0}});
        frmReport &report = frmExpense::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto *list = report.findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QMenu *menu =
            openContextMenu(list->viewport(), list->visualRect(list->model()->index(0, 1)).center());
        QVERIFY(menu);
        const QStringList texts = itemTexts(menu);
        QCOMPARE(texts.mid(texts.size() - 3), (QStringList{"-", "&Print…", "Save as PD&F…"}));
        const QStringList pages = saveFromMenu(menu, QStringLiteral("Expense Report"));
        QCOMPARE(pages.size(), 1);
        QVERIFY(hasLine(pages[0], QStringLiteral("Expense from [GROCERIES] 15.00 PKR")));
        QVERIFY(hasLine(pages[0], QStringLiteral("01-May-2026 MILK 12.00")));
        QVERIFY(hasLine(pages[0], QStringLiteral("02-May-2026 BREAD 3.00")));

        // The account list's menu offers the same, and "&Print…" opens the print dialog.
        auto *accounts = report.findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
        menu = openContextMenu(accounts, accounts->rect().center());
        QVERIFY(menu);
        QCOMPARE(itemTexts(menu).mid(3), (QStringList{"-", "&Print…", "Save as PD&F…"}));
        bool printDialog = false;
        escapePrintDialog(&printDialog);
        clickItem(menu, QStringLiteral("&Print…"));
        QVERIFY(printDialog);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(platform->messageTexts(), QStringList());
    }

    // The summary's context menu on the window itself saves it as a PDF.
    void summaryMenuSavesPdf()
    {
        addEntries({{"2026-05-01", 101, "pay", 0, 1500}, {"2026-05-02", 201, "food", 500, 0}});
        frmflow &flow = frmflow::instance();
        flow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&flow));
        QMenu *menu = openContextMenu(&flow, QPoint(300, 150));
        QVERIFY(menu);
        QCOMPARE(itemTexts(menu), (QStringList{"&Print…", "Save as PD&F…"}));
        const QStringList pages = saveFromMenu(menu, QStringLiteral("Total Flow of Cash"));
        QCOMPARE(pages.size(), 1);
        QVERIFY(hasLine(pages[0], QStringLiteral("1,500.00 PKR 500.00 PKR 1,000.00 PKR")));
        QVERIFY(hasLine(pages[0], QStringLiteral("SALARY Rs. 1,500.00")));
        QVERIFY(hasLine(pages[0], QStringLiteral("GROCERIES Rs. 500.00")));
    }

    // A folder that cannot be written: a message says so, and no file is left.
    void unwritableFolderIsTold()
    {
        frmReport &report = frmIncome::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto *accounts = report.findChild<RichListBox *>(QStringLiteral("lstIncomeAccounts"));
        const QString folder = out + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY2(lockFolder(folder, true), "the folder could not be made unwritable");
        const auto unlock = qScopeGuard([&folder] { lockFolder(folder, false); });
        const QString file = folder + QStringLiteral("/Income.pdf");
        answerFileDialog(file);
        QMenu *menu = openContextMenu(accounts, accounts->rect().center());
        QVERIFY(menu);
        clickItem(menu, QStringLiteral("Save as PD&F…"));
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages[0].icon, Platform::Icon::Critical);
        QCOMPARE(platform->messages[0].title, QStringLiteral("Save as PDF"));
        QVERIFY2(platform->messages[0].text.startsWith(
                     QStringLiteral("Could not save the PDF due to the following error.\r\nCould not write "
                                    "the file \"%1\": ")
                         .arg(file)),
                 qPrintable(platform->messages[0].text));
        QVERIFY(platform->messages[0].text.endsWith(QStringLiteral("Nothing was saved there.")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Ctrl+P opens the print dialog in the three windows; Escape closes it, printing nothing.
    void ctrlPOpensThePrintDialog()
    {
        const QList<QWidget *> windows{&frmIncome::instance(), &frmExpense::instance(), &frmflow::instance()};
        for (QWidget *window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QApplication::setActiveWindow(window);
            bool printDialog = false;
            escapePrintDialog(&printDialog);
            QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
            QVERIFY2(printDialog, qPrintable(window->objectName()));
            QVERIFY(!QApplication::activeModalWidget());
            window->hide();
        }
        QCOMPARE(platform->messageTexts(), QStringList());
    }

private:
    // Chooses "Save as PD&F…" in the menu and answers the save dialog; the dialog must propose
    // the name of what is saved with today's date, and nothing must be told. The PDF's pages.
    QStringList saveFromMenu(QMenu *menu, const QString &name)
    {
        const QString file = out + QStringLiteral("/saved.pdf");
        QString proposed;
        answerFileDialog(file, &proposed);
        clickItem(menu, QStringLiteral("Save as PD&F…"));
        const QString expected = name + QDate::currentDate().toString(QStringLiteral(" yyyy-MM-dd'.pdf'"));
        if (proposed != expected || !platform->messageTexts().isEmpty()) {
            qWarning("proposed \"%s\", told: %s", qPrintable(proposed),
                     qPrintable(platform->messageTexts().join(u'|')));
            return {};
        }
        return pdfPages(file);
    }

    // The expense report with so many entries of groceries that it runs over several pages.
    static Printout manyGroceries()
    {
        std::vector<Entry> entries;
        for (int i = 1; i <= 150; ++i)
            entries.push_back({"2026-05-01", 201, QStringLiteral("Entry %1").arg(i), i, 0});
        addEntries(entries);
        return *Printouts::report(*Module1::DbConnection, 1, false, 201, Period::allDates(), Rupees,
                                  QDate::currentDate());
    }

    QTemporaryDir config;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    QString out;
};

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
