// The "Import Entries" window with real keys and clicks: opened from an entry form's list and a
// report's lists, the bank's file chosen in the file dialog by typing its name, the mapping
// changed in its combo boxes, a rule added, a row unticked by clicking its box, "&Import"
// pressed and the entries read back from the book.

#include "app/Database.h"
#include "app/History.h"
#include "app/Import.h"
#include "app/Module1.h"
#include "controls/listbox/RichListBox.h"
#include "forms/FormStyle.h"
#include "forms/frmEntry.h"
#include "forms/frmImport.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace {

frmImport *importWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<frmImport *>(w); window && window->isVisible())
            return window;
    return nullptr;
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s in the window", name);
    return found;
}

// Moves a combo box's choice down by the keyboard, as a user does with the arrow keys.
void chooseByKeys(QComboBox *box, const QString &text)
{
    // Focus goes to the box first so it takes the arrow keys as the focused widget, as it would
    // for a user.
    box->setFocus();
    // findText gives -1 for a text the box does not hold. QVERIFY2 then fails the test with that
    // text as the message, but it returns only from this helper.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    // Each press moves one step toward the target. For example, from index 0 to index 2 takes two
    // Down presses. The cap of 100 presses ends the loop if a key stops moving the choice, and the
    // QCOMPARE below then reports where it stopped.
    for (int presses = 0; box->currentIndex() != target && presses < 100; ++presses)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), target);
}

// The click lands on the centre of the cell's rectangle in the viewport, so the view handles it as
// a real mouse click. A click in column 0 toggles the row's tick box; a click in another column
// only selects that row and makes it current.
void clickCell(QTableView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Gathers the display text of one column for every model row, in row order. An empty model gives
// an empty list.
QStringList column(QTableView *view, int column)
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << view->model()->index(r, column).data().toString();
    return texts;
}

// Turns each row's check state in column 0 into "x" for checked and "-" for anything else, so a
// whole column of ticks compares as one short pattern.
QStringList ticks(QTableView *view)
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << (view->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x" : "-");
    return texts;
}

// Reads user 1's entries straight from the book in EntryID order, one "date account particulars
// debit credit" line each, without going through any window. Amounts come back as stored units,
// 10000 to one currency unit: -1,50 in a file is a debit of 15000.
QStringList bookEntries()
{
    Statement s = Module1::DbConnection->prepare(QStringLiteral(
        "SELECT Dated, accID, Particulars, Debit, Credit FROM tblEntries WHERE userID = 1 ORDER BY EntryID"));
    QStringList rows;
    while (s.step())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(s.text(0), s.text(1), s.text(2), s.text(3), s.text(4));
    return rows;
}

} // namespace

class ImportingTest : public QObject
{
    Q_OBJECT

private slots:
    // The application style is applied once, before any test function runs.
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init()
    {
        // Each test gets a new environment and a recording platform that captures messages instead
        // of showing them. It also gets a new book, with user 1 as the current user and its
        // accounts loaded. The undo history is emptied, so undoText and canUndo checks see only
        // this test's own actions.
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->useDatabase(env->createDatabase(true));
        Module1::CurrentUserID = 1;
        QVERIFY(Module1::LoadAccounts());
        History::instance().clear();
    }
    void cleanup()
    {
        // The windows are gathered into QPointers first and deleted afterwards, so the loop never
        // walks a widget list that is changing under it. If deleting one window also destroys
        // another, that window's QPointer has turned null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmEntry *>(w) || qobject_cast<frmImport *>(w))
                windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
        // The singleton forms are destroyed so the next test builds new ones. The platform and the
        // environment are then released in the reverse of the order init made them.
        frmIncome::destroyInstance();
        frmExpense::destroyInstance();
        frmMain::destroyInstance();
        History::instance().clear();
        platform.reset();
        env.reset();
    }

    void importFromTheEntryForm()
    {
        // This entry already in the book (22 Aug 2013, account 201, Milk, 9900 units, i.e. 0,99)
        // is what makes the file's Milk line a duplicate.
        History::instance().perform(EntryChanges::post(
            1, false, {QDate(2013, 8, 22), 201, QStringLiteral("Milk"), Money::fromUnits(9900)}));
        // The file has semicolon separators, a header line, dates with the day first and amounts
        // with a decimal comma and a dot for thousands, so 1.000,00 is one thousand.
        const QString file =
            writeTestFile(env->path("statement.csv"), "Date;Reference;Text;Amount\n"
                                                      "20.08.2013;REF-000000001;Bread;-1,50\n"
                                                      "21.08.2013;REF-000000002;Salary August;1.000,00\n"
                                                      "22.08.2013;REF-000000003;Milk;-0,99\n"
                                                      "23.08.2013;REF-000000004;Eggs;-2,10\n");
        QPointer<frmEntry> form = frmEntry::openForAccount(
            *Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {201}));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // cmdShow fills the entry list; the context menu is then opened on the list's first row.
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
        auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QStringList texts;
        chooseFromMenu(list, list->visualRect(list->model()->index(0, 0)).center(), Qt::Key_I, &texts);
        QCOMPARE(texts.mid(texts.size() - 3), (QStringList{"-", "E&xport…", "&Import…"}));
        QPointer<frmImport> window = importWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Import Entries"));
        // The import window starts with the form's own account as the default and keeps Import
        // disabled until a file has been read.
        QCOMPARE(child<QComboBox>(window, "cboAccount")->currentData().toInt(), 201);
        QVERIFY(!child<QPushButton>(window, "cmdImport")->isEnabled());

        // The answer is arranged before the click, because the click opens the file dialog, which
        // then takes the typed name.
        answerFileDialog(file);
        QTest::mouseClick(child<QPushButton>(window, "cmdChoose"), Qt::LeftButton);
        // No message means the file was read without error.
        QCOMPARE(platform->messageTexts(), QStringList());
        QCOMPARE(child<QLineEdit>(window, "txtFile")->text(), file);
        auto *preview = child<QTableWidget>(window, "tblPreview");
        // The preview shows the raw lines, header included: 5 rows for 4 data lines. Row 2 is the
        // second data line, and column 2 is its Text field.
        QCOMPARE(preview->rowCount(), 5);
        QCOMPARE(preview->item(2, 2)->text(), QStringLiteral("Salary August"));
        // Read from the file: semicolons, a header, day first, a decimal comma; the reference
        // is taken for the particulars by its name, which the user changes.
        QCOMPARE(child<QComboBox>(window, "cboDelimiter")->currentText(), QStringLiteral("Semicolon"));
        QVERIFY(child<QCheckBox>(window, "chkHeader")->isChecked());
        QCOMPARE(child<QComboBox>(window, "cboDecimal")->currentData().toString(), QStringLiteral(","));
        QCOMPARE(child<QComboBox>(window, "cboDateColumn")->currentText(), QStringLiteral("Date"));
        QCOMPARE(child<QComboBox>(window, "cboAmountColumn")->currentText(), QStringLiteral("Amount"));
        auto *particulars = child<QComboBox>(window, "cboParticularsColumn");
        QCOMPARE(particulars->currentText(), QStringLiteral("Reference"));
        chooseByKeys(particulars, QStringLiteral("Text"));

        auto *rows = child<QTableView>(window, "tblRows");
        auto *refused = child<QTableView>(window, "tblRefused");
        // Only rows that can be imported are listed. The salary is missing because money in cannot
        // go to expense account 201, so 3 rows remain. Column 3 holds the particulars, column 6
        // the status, and column 0 the tick.
        QCOMPARE(column(rows, 3), (QStringList{"Bread", "Milk", "Eggs"}));
        QCOMPARE(column(rows, 6), (QStringList{"", "Duplicate", ""}));
        // Rows found as duplicates start unticked; the others start ticked.
        QCOMPARE(ticks(rows), (QStringList{"x", "-", "x"}));
        QCOMPARE(column(refused, 0), QStringList{"3"});
        QCOMPARE(column(refused, 1),
                 QStringList{"money in cannot go to the expense account 201 (GROCERIES)"});

        // A rule sends the salary to its income account.
        QTest::mouseClick(child<QPushButton>(window, "cmdAddRule"), Qt::LeftButton);
        // Clicking cmdAddRule adds exactly one row to the rules table.
        auto *rules = child<QTableWidget>(window, "tblRules");
        QCOMPARE(rules->rowCount(), 1);
        // The new rule's text is being edited: typed at once.
        auto *editor = rules->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("SALARY"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(rules->item(0, 0)->text(), QStringLiteral("SALARY")); // committed after the key
        // The rule's account is chosen in a combo box placed in the cell, not in an item.
        auto *ruleAccount = qobject_cast<QComboBox *>(rules->cellWidget(0, 1));
        chooseByKeys(ruleAccount, QStringLiteral("101 - SALARY (income)"));
        // The rule is stored for user 1 straight away, before Import is ever pressed.
        QCOMPARE(Import::loadRules(1), (QList<Import::Rule>{{QStringLiteral("SALARY"), 101}}));
        // With the rule, the salary becomes importable and takes its place in file order at index
        // 1. Its account in column 5 is the rule's account.
        QCOMPARE(column(rows, 3), (QStringList{"Bread", "Salary August", "Milk", "Eggs"}));
        QCOMPARE(column(rows, 5).at(1), QStringLiteral("101 - SALARY"));
        // No rows are left refused once the salary has an account.
        QCOMPARE(refused->model()->rowCount(), 0);

        // Untick the eggs by clicking their box; tick the duplicate milk by the space bar.
        clickCell(rows, 3, 0);
        // After the salary was added, the eggs are at index 3, and clicking their tick column
        // unticks them.
        QCOMPARE(ticks(rows), (QStringList{"x", "x", "-", "-"}));
        // Clicking column 3 only makes the Milk row current; Space then toggles the current row's
        // tick.
        clickCell(rows, 2, 3);
        QTest::keyClick(rows, Qt::Key_Space);
        QCOMPARE(ticks(rows), (QStringList{"x", "x", "x", "-"}));
        // The ticks stay when the rows are read again (another default account and back).
        auto *defaultAccount = child<QComboBox>(window, "cboAccount");
        chooseByKeys(defaultAccount, QStringLiteral("202 - RENT PAID (expense)"));
        chooseByKeys(defaultAccount, QStringLiteral("201 - GROCERIES (expense)"));
        QCOMPARE(ticks(rows), (QStringList{"x", "x", "x", "-"}));
        // The summary counts the duplicate Milk row as already in the book even though it is
        // ticked.
        QCOMPARE(child<QLabel>(window, "lblSummary")->text(),
                 QStringLiteral("3 of 4 rows ticked, 1 already in the book, 0 cannot be imported."));

        // Three ticked rows give three entries: Bread, Salary August and the duplicate Milk.
        QTest::mouseClick(child<QPushButton>(window, "cmdImport"), Qt::LeftButton);
        QCOMPARE(platform->messageTexts(), QStringList{"3 entries were imported."});
        // The first line is the entry made at the start of the test. Bread -1,50 is a debit of
        // 15000. The salary 1.000,00 is a credit of 10000000 on account 101, through the rule. The
        // ticked Milk line is written again, and the unticked Eggs line is not.
        QCOMPARE(bookEntries(),
                 (QStringList{"2013-08-22 201 Milk 9900 0", "2013-08-20 201 Bread 15000 0",
                              "2013-08-21 101 Salary August 0 10000000", "2013-08-22 201 Milk 9900 0"}));
        // The whole import is a single undo step, named with its count.
        QCOMPARE(History::instance().undoText(), QStringLiteral("Undo Import 3 entries"));
        // Read against the book again: what was imported is now in it.
        QCOMPARE(column(rows, 6), (QStringList{"Duplicate", "Duplicate", "Duplicate", ""}));
        // The entry form's list follows.
        QCOMPARE(list->model()->rowCount(), 3);
        // One undo removes all three imported entries, leaving only the original row in the form's
        // list.
        QVERIFY(History::instance().undo());
        QCOMPARE(list->model()->rowCount(), 1);
    }

    // A damaged file is told with its line and the window keeps what it had; another delimiter
    // reads the file again; the mapping of an OFX file cannot be changed.
    void filesAndDelimiters()
    {
        QPointer<frmImport> window = frmImport::open(nullptr, 201);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The header has 3 fields and the third line has only 2, so the file cannot be read as one
        // table.
        const QString ragged = writeTestFile(env->path("ragged.csv"), "a,b,c\n1,2,3\n4,5\n");
        answerFileDialog(ragged);
        QTest::mouseClick(child<QPushButton>(window, "cmdChoose"), Qt::LeftButton);
        QCOMPARE(
            platform->messageTexts(),
            QStringList{"Line 3 has 2 fields where the first row has 3: the rows do not fit one table (is "
                        "the delimiter right?)."});
        // The failed read leaves the file box as it was before, which here is empty.
        QCOMPARE(child<QLineEdit>(window, "txtFile")->text(), QString());

        // Semicolons inside a comma file: read with semicolons the rows no longer fit.
        platform->messages.clear();
        // The lone high bytes are not valid UTF-8, which makes the reader fall back to Latin-1.
        // The semicolon in the first text field is there for the delimiter change further down.
        const QString latin1 = writeTestFile(env->path("latin1.csv"), "Date,Text,Amount\n"
                                                                      "20/08/2013,Caf\xE9;bar,-3.50\n"
                                                                      "21/08/2013,Cr\xEApe,-2.00\n");
        // loadFile reads the path directly, without the file dialog.
        QVERIFY(window->loadFile(latin1));
        QCOMPARE(child<QLabel>(window, "lblFileNote")->text(),
                 QStringLiteral("The file is not UTF-8: it is read as Latin-1."));
        // With commas as the delimiter, the semicolon stays part of the particulars.
        QCOMPARE(column(child<QTableView>(window, "tblRows"), 3),
                 (QStringList{QString::fromUtf8("Café;bar"), QString::fromUtf8("Crêpe")}));
        auto *delimiter = child<QComboBox>(window, "cboDelimiter");
        delimiter->setFocus();
        QTest::keyClick(delimiter, Qt::Key_Down); // Comma to Semicolon
        QCOMPARE(platform->messages.size(), 1);
        QVERIFY2(platform->messages.first().text.startsWith(
                     QStringLiteral("Line 2 has 2 fields where the first row has 1")),
                 qPrintable(platform->messages.first().text));
        QCOMPARE(delimiter->currentText(), QStringLiteral("Comma"));
        QCOMPARE(child<QTableView>(window, "tblRows")->model()->rowCount(), 2);

        // An OFX statement: its transactions, nothing to map.
        platform->messages.clear();
        // The OFX file is an SGML header followed by one statement with a single transaction of
        // -4.20 named Baker.
        const QString ofx = writeTestFile(
            env->path("bank.ofx"),
            "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:"
            "1252\r\n"
            "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><"
            "TRNUID>1"
            "<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2"
            "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20130801<DTEND>20130831\r\n"
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20130820<TRNAMT>-4.20<FITID>1<NAME>Baker</STMTTRN>\r\n"
            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
        QVERIFY(window->loadFile(ofx));
        QCOMPARE(platform->messageTexts(), QStringList());
        // An OFX file supplies its own fields, so the column combo boxes are disabled.
        QVERIFY(!child<QComboBox>(window, "cboDateColumn")->isEnabled());
        QCOMPARE(child<QLabel>(window, "lblFileNote")->text(),
                 QStringLiteral("An OFX statement: 1 transactions."));
        QCOMPARE(column(child<QTableView>(window, "tblRows"), 3), QStringList{"Baker"});
        // With no default account and no matching rule, the only row moves to the refused list.
        chooseByKeys(child<QComboBox>(window, "cboAccount"), QStringLiteral("(none)"));
        QCOMPARE(child<QTableView>(window, "tblRows")->model()->rowCount(), 0);
        QCOMPARE(column(child<QTableView>(window, "tblRefused"), 1),
                 QStringList{"no rule matches and no default account is chosen"});
        // Import stays disabled while no row can be imported, and becomes enabled again once a
        // default account is chosen.
        QVERIFY(!child<QPushButton>(window, "cmdImport")->isEnabled());
        chooseByKeys(child<QComboBox>(window, "cboAccount"), QStringLiteral("201 - GROCERIES (expense)"));
        QCOMPARE(column(child<QTableView>(window, "tblRows"), 3), QStringList{"Baker"});
        QVERIFY(child<QPushButton>(window, "cmdImport")->isEnabled());
    }

    // A write failing in the middle: the message says so and the book is unchanged.
    void failureWritesNothing()
    {
        QPointer<frmImport> window = frmImport::open(nullptr, 201);
        // These dates are ISO and the amounts use plain numbers with no decimal comma.
        QVERIFY(window->loadFile(
            writeTestFile(env->path("a.csv"), "Date,Text,Amount\n2013-08-20,Tea,-1\n2013-08-21,Jam,-2\n")));
        // Any INSERT on the book's connection now fails with the text "disk full".
        TestEnvironment::refuseWrites(*Module1::DbConnection, QStringLiteral("INSERT"),
                                      QStringLiteral("disk full"));
        QTest::mouseClick(child<QPushButton>(window, "cmdImport"), Qt::LeftButton);
        // The failure gives exactly one Critical message that includes the database's own error
        // text.
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages.first().icon, Platform::Icon::Critical);
        QVERIFY2(platform->messages.first().text.startsWith(QStringLiteral(
                     "Could not import the entries due to the following error. Nothing was written.")),
                 qPrintable(platform->messages.first().text));
        QVERIFY(platform->messages.first().text.contains(QStringLiteral("disk full")));
        TestEnvironment::allowWrites(*Module1::DbConnection);
        // Both rows were refused together: the book stays empty and no undo step was recorded, so
        // a failure in the middle writes nothing.
        QCOMPARE(bookEntries(), QStringList());
        QVERIFY(!History::instance().canUndo());
    }

    // The reports' lists offer it too, with the selected account as the default.
    void importFromAReport()
    {
        // The expense report is a singleton; cleanup destroys it after the test.
        frmReport &report = frmExpense::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto *accounts = report.findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
        QStringList texts;
        chooseFromMenu(accounts, accounts->rect().center(), Qt::Key_I, &texts);
        QCOMPARE(texts, (QStringList{"E&xport…", "Export the &Whole Ledger…", "&Import…", "-", "&Print…",
                                     "Save as PD&F…"}));
        frmImport *window = importWindow();
        QVERIFY(window);
        // The window's default account is the one the report's list had selected.
        QCOMPARE(child<QComboBox>(window, "cboAccount")->currentData().toInt(), 201);
    }

    void readOnlyBookRefuses()
    {
        Module1::OpenBooksReadOnly = true;
        // The guard clears the read-only flag on every way out of the test, including a failed
        // QVERIFY.
        const auto writable = qScopeGuard([] { Module1::OpenBooksReadOnly = false; });
        // The connection is reopened so that it picks up the read-only flag.
        Module1::OpenConnection();
        QVERIFY(Module1::DbConnection->isReadOnly());
        // open refuses a read-only book: it returns null, shows one message naming read-only, and
        // leaves no import window visible.
        QVERIFY(frmImport::open(nullptr, 201) == nullptr);
        QCOMPARE(platform->messages.size(), 1);
        QVERIFY(platform->messages.first().text.contains(QStringLiteral("read-only")));
        QVERIFY(!importWindow());
    }

private:
    // Both members are created in init and reset in cleanup, so they live for exactly one test
    // function.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

QTEST_MAIN(ImportingTest)
#include "tst_importing.moc"
