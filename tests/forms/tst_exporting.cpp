// Exporting from the windows with real keys and clicks: the entry form's list and both lists of
// a report offer "Export…" in their context menus, the save dialog proposes a file name, the
// file written is read back, and a failure is told in a message with nothing saved.

#include "app/Database.h"
#include "app/Module1.h"
#include "controls/listbox/RichListBox.h"
#include "forms/FormStyle.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "tests/support/CsvReader.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The ID comes from `newEntryId` before the insert, so each test knows the Entry ID the exported
// files must carry. Amounts are in ten-thousandths: 1500000 is 150.00 and 12345 is 1.23.
qint64 addEntry(const QString &dated, int account, const QString &particulars, qint64 debit, qint64 credit)
{
    Database &db = *Module1::DbConnection;
    const qint64 id = db.newEntryId();
    db.execute(
        QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, ?, 1, ?, ?, ?, ?)"),
        {id, dated, account, particulars, debit, credit});
    return id;
}

QString today()
{
    // Uses yyyy-MM-dd, the same form the proposed file names end in.
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

class ExportingTest : public QObject
{
    Q_OBJECT

private slots:
    // The style is applied once for every test.
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->useDatabase(env->createDatabase(true));
        Module1::CurrentUserID = 1;
        Module1::CurrencyPrefix = QStringLiteral("Rs.");
        Module1::CurrencySuffix = QStringLiteral("PKR");
        QVERIFY(Module1::LoadAccounts());
        // The comma and the quotes in these Particulars make the CSV writer quote fields.
        // `readCsvFile` must hand them back unchanged.
        bread = addEntry(QStringLiteral("2013-08-20"), 201, QStringLiteral("BREAD, BROWN"), 1500000, 0);
        milk = addEntry(QStringLiteral("2013-08-21"), 201, QStringLiteral("MILK \"FRESH\""), 12345, 0);
        // Credits 50000.00 to income account 101, so the ledger export has rows of both kinds.
        salary = addEntry(QStringLiteral("2013-08-22"), 101, QStringLiteral("AUGUST"), 0, 500000000);
        // Recomputes the totals after the direct inserts, so the reports start from figures that
        // include the three entries.
        Module1::GetTotals();
        out = env->path(QStringLiteral("exports"));
        // The exports go into a folder of their own. This lets `cancelledDialogWritesNothing`
        // prove that nothing was written by finding it empty.
        QDir().mkpath(out);
    }
    void cleanup()
    {
        QList<QPointer<QWidget>> forms;
        // Entry forms are not singletons and are found among the top-level windows. They are
        // gathered first and deleted afterwards.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmEntry *>(w))
                forms.append(w);
        }
        // `QPointer` turns to null if a form is already gone by the time its turn comes, and
        // deleting null does nothing.
        for (const QPointer<QWidget> &w : std::as_const(forms))
            delete w.data();
        // The report and main windows are singletons. Destroying them makes the next test build
        // them fresh against its own database.
        frmIncome::destroyInstance();
        frmExpense::destroyInstance();
        frmMain::destroyInstance();
        platform.reset();
        env.reset();
    }

    void entryFormExportsTheAccountsEntries()
    {
        // A `QPointer`, because `cleanup` deletes the form and the test never owns it.
        QPointer<frmEntry> form = frmEntry::openForAccount(
            *Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {201}));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
        auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QVERIFY(list->isVisible());

        const QString file = out + QStringLiteral("/groceries.csv");
        QString proposed;
        // The answer is arranged before the menu is used. `proposed` receives the file name the
        // dialog suggested.
        answerFileDialog(file, &proposed);
        QStringList texts;
        // Right-clicks the centre of the first row and picks by the accelerator X. `texts`
        // collects the menu's entries.
        chooseFromMenu(list, list->visualRect(list->model()->index(0, 0)).center(), Qt::Key_X, &texts);
        QCOMPARE(texts.mid(texts.size() - 3), (QStringList{"-", "E&xport…", "&Import…"}));
        // The proposed name is the account's name followed by today's date.
        QCOMPARE(proposed, QStringLiteral("GROCERIES %1.csv").arg(today()));
        QCOMPARE(platform->messageTexts(), QStringList());
        // Only account 201's two entries appear. 1500000 units show as 150.00 and 12345 as 1.23.
        const CsvRows expected{{"Date", "Particulars", "Amount", "Entry ID"},
                               {"2013-08-20", "BREAD, BROWN", "150.00", QString::number(bread)},
                               {"2013-08-21", "MILK \"FRESH\"", "1.23", QString::number(milk)}};
        QCOMPARE(readCsvFile(file), expected);
        // Exporting leaves the entry window open.
        QVERIFY(form->isVisible());

        // The account gone meanwhile: told in a message, and nothing saved.
        Module1::Execute(QStringLiteral("DELETE FROM tblAccounts WHERE AccID = 201"));
        const QString second = out + QStringLiteral("/second.csv");
        // The same dialog answer is given again, this time after the account's row was deleted
        // underneath the open form.
        answerFileDialog(second, &proposed);
        chooseFromMenu(list, list->visualRect(list->model()->index(0, 0)).center(), Qt::Key_X);
        // Exactly one critical message is shown, with that title and text. Its "\r\n" separates
        // the general sentence from the cause.
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages.at(0).icon, Platform::Icon::Critical);
        QCOMPARE(platform->messages.at(0).title, QStringLiteral("Export Entries"));
        QCOMPARE(platform->messages.at(0).text,
                 QStringLiteral("Could not export due to the following error. Nothing was saved.\r\n"
                                "There is no account 201 in the cash book."));
        // A failed export leaves no file behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(second));
    }

    // "Export…" from the entries writes the report as the window shows it; "Export the Whole
    // Ledger…" from the account list writes every entry of the user.
    void reportExportsItselfAndTheLedger()
    {
        // `frmExpense` hands out its single window as an `frmReport`. `cleanup` destroys it again.
        frmReport &report = frmExpense::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        // Pending events are handled before the lists are read.
        QCoreApplication::processEvents();
        auto *accounts = report.findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
        auto *entries = report.findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QVERIFY(accounts->ListCount() > 1);
        // Account 201 is the list's current account, so its entries are the ones in the entry
        // list.
        QCOMPARE(accounts->Text(), QStringLiteral("201 - GROCERIES"));

        const QString file = out + QStringLiteral("/report.csv");
        QString proposed;
        answerFileDialog(file, &proposed);
        chooseFromMenu(entries, entries->visualRect(entries->model()->index(0, 0)).center(), Qt::Key_X);
        QCOMPARE(proposed, QStringLiteral("Expense Report %1.csv").arg(today()));
        QCOMPARE(platform->messageTexts(), QStringList());
        const CsvRows rows = readCsvFile(file);
        // One line for every account the list shows, in its order; the grand total; the
        // selected account's entries.
        QCOMPARE(rows.size(), 1 + accounts->ListCount() + 1 + 2 + 1 + 2);
        // The rows are a header, one line per account, the grand total, and then the selected
        // account's section, which ends with its two entries.
        QCOMPARE(rows.at(0), (QStringList{"Account ID", "Account", "Total"}));
        for (int i = 0; i < accounts->ListCount(); ++i)
            QCOMPARE(rows.at(1 + i).mid(0, 2).join(QStringLiteral(" - ")), accounts->List(i));
        // 150.00 plus 1.23 gives 151.23. That is 1500000 plus 12345 units, shown to the cent.
        QCOMPARE(rows.at(1), (QStringList{"201", "GROCERIES", "151.23"}));
        const int after = 1 + accounts->ListCount();
        QCOMPARE(rows.at(after), (QStringList{"", "Total Expense", "151.23"}));
        // Counted from the grand total, the section's title sits two rows on and the second entry
        // five rows on, at the very end.
        QCOMPARE(rows.at(after + 2), QStringList{"Expense from [GROCERIES]"});
        QCOMPARE(rows.at(after + 5),
                 (QStringList{"2013-08-21", "MILK \"FRESH\"", "1.23", QString::number(milk)}));

        const QString ledger = out + QStringLiteral("/ledger.csv");
        answerFileDialog(ledger, &proposed);
        QStringList texts;
        // Key_W picks "Export the &Whole Ledger…" from the account list's own menu.
        chooseFromMenu(accounts, accounts->rect().center(), Qt::Key_W, &texts);
        QCOMPARE(texts, (QStringList{"E&xport…", "Export the &Whole Ledger…", "&Import…", "-", "&Print…",
                                     "Save as PD&F…"}));
        QCOMPARE(proposed, QStringLiteral("Ledger %1.csv").arg(today()));
        QCOMPARE(platform->messageTexts(), QStringList());
        // The ledger holds every entry, whichever account or kind. Debit and Credit are separate
        // columns, with 0.00 where a side is empty.
        const CsvRows expected{
            {"Date", "Account ID", "Account", "Kind", "Particulars", "Debit", "Credit", "Entry ID"},
            {"2013-08-20", "201", "GROCERIES", "expense", "BREAD, BROWN", "150.00", "0.00",
             QString::number(bread)},
            {"2013-08-21", "201", "GROCERIES", "expense", "MILK \"FRESH\"", "1.23", "0.00",
             QString::number(milk)},
            {"2013-08-22", "101", "SALARY", "income", "AUGUST", "0.00", "50000.00", QString::number(salary)},
        };
        QCOMPARE(readCsvFile(ledger), expected);
    }

    // Cancelling the save dialog writes nothing and says nothing.
    void cancelledDialogWritesNothing()
    {
        frmReport &report = frmIncome::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto *accounts = report.findChild<RichListBox *>(QStringLiteral("lstIncomeAccounts"));
        // Runs once the modal dialog appears. It points the dialog at `out` so that anything
        // written would land where the test looks, then cancels with Escape.
        whenModalShown([this](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(out);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Chooses "E&xport…" from the income report's account list.
        chooseFromMenu(accounts, accounts->rect().center(), Qt::Key_X);
        // Cancelling leaves no modal window behind.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(platform->messageTexts(), QStringList());
        // Hidden files are counted too, so not even a temporary file may remain.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    QString out;
    // The IDs `init` gave the three entries, compared against the exported "Entry ID" columns.
    qint64 bread = 0, milk = 0, salary = 0;
};

QTEST_MAIN(ExportingTest)
#include "tst_exporting.moc"
