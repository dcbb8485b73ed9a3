// Correcting entries in the windows with real keys and clicks: editing, deleting, undo and redo,
// the context menu, the deleted entries, and every open window following the change. Each
// step is checked against the database.
#include "app/Database.h"
#include "app/DateText.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/Recordset.h"
#include "controls/listbox/RichListBox.h"
#include "forms/AccountEntries.h"
#include "forms/EntriesModel.h"
#include "forms/FormStyle.h"
#include "forms/UndoKeys.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using Icon = Platform::Icon;

namespace {

// The id comes from the database connection before the insert, so the test knows each entry's id.
// Every entry belongs to user 1.
qint64 addEntry(const QString &dated, int account, const QString &particulars, qint64 debit, qint64 credit)
{
    const qint64 id = Module1::DbConnection->newEntryId();
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, ?, 1, ?, ?, ?, ?)"),
        {id, dated, account, particulars, debit, credit});
    return id;
}

// Every row of the table as "EntryID|Dated|accID|Particulars|Debit|Credit".
QStringList rows(const QString &table = QStringLiteral("tblEntries"))
{
    auto found = Module1::OpenRecordset(
        QStringLiteral("SELECT EntryID, Dated, accID, Particulars, Debit, Credit FROM %1 ORDER BY EntryID")
            .arg(table));
    QStringList lines;
    for (; !found->atEnd(); found->moveNext()) {
        QStringList cells;
        for (int c = 0; c < found->columnCount(); ++c)
            cells.append(found->value(found->position(), c).toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The whole account row, as frmEntry::openForAccount takes it.
std::shared_ptr<Recordset> accountRow(int accountId)
{
    return Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {accountId});
}

// The list's text as the model gives it, cells joined by "|" and rows by newlines. A count of zero
// newlines therefore means one row or none.
QString lines(QTreeView *list)
{
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            cells.append(list->model()->index(r, c).data().toString());
        out.append(cells.join(u'|'));
    }
    return out.join(u'\n');
}

// In viewport coordinates, which is where QTest mouse clicks on a view's viewport are aimed.
QPoint rowCentre(QTreeView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

// Returns the first visible top-level window of that type in the order Qt lists them; the tests
// keep at most one such window open at a time.
template <typename Window>
Window *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Clicks into the box, empties it and types the text.
void retype(QLineEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// The entry form of an account with its entries list shown.
struct EntryWindow
{
    QPointer<frmEntry> form;
    QTreeView *list;
    QLabel *balance;
    explicit EntryWindow(int account)
    {
        form = frmEntry::openForAccount(*accountRow(account));
        list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
        balance = form->findChild<QLabel *>(QStringLiteral("lblBalance"));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdShow")), Qt::LeftButton);
    }
    ~EntryWindow() { delete form; }
};

} // namespace

// Each test starts with the same three Groceries entries of user 1 and a platform that answers yes
// to every question, unless the test sets answers itself.
class EditingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FormStyle::applyApplicationStyle();
        // Installed once for the whole run, so Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z reach the undo
        // history from any window.
        UndoKeys::install();
    }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        platform->answer = true;
        env->useDatabase(env->createDatabase(true));
        Module1::CurrentUserID = 1;
        Module1::CurrencyPrefix = QStringLiteral("Rs.");
        Module1::CurrencySuffix = QStringLiteral("PKR");
        // Accounts must load before any form is opened, or the test stops here.
        QVERIFY(Module1::LoadAccounts());
        // Debits in units of 10000 to the rupee: 150.00, 1.2345 and 5,000.00, which sum to
        // 51512345 units, shown as "Rs. 5,151.23".
        first = addEntry(QStringLiteral("2013-08-20"), 201, QStringLiteral("BREAD"), 1500000, 0);
        second = addEntry(QStringLiteral("2013-08-21"), 201, QStringLiteral("MILK"), 12345, 0);
        third = addEntry(QStringLiteral("2013-08-22"), 201, QStringLiteral("EGGS"), 50000000, 0);
        // The module's totals must be brought in line with the rows inserted directly.
        Module1::GetTotals();
    }
    void cleanup()
    {
        // Windows are collected first and guarded by QPointer, so one already deleted along with
        // another is skipped rather than deleted twice.
        frmExpense::destroyInstance();
        frmflow::destroyInstance();
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmEntry *>(w) || qobject_cast<frmEditEntry *>(w) ||
                qobject_cast<frmDeletedEntries *>(w))
                windows.append(w);
        }
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
        platform.reset();
        env.reset();
    }

    void editFromTheEntryFormsList()
    {
        EntryWindow w(201);
        // The sum of the three debits, rounded to two decimals.
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 5,151.23"));
        // Rows are ordered by date, so row 1 is MILK.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 1));
        QTest::keyClick(w.list, Qt::Key_F2);
        auto *edit = openWindow<frmEditEntry>();
        QVERIFY(edit);
        QCOMPARE(edit->entryId(), second);
        auto *date = edit->findChild<QLineEdit *>(QStringLiteral("txtdate"));
        auto *amount = edit->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
        auto *particulars = edit->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
        auto *account = edit->findChild<QComboBox *>(QStringLiteral("cboAccount"));
        QCOMPARE(date->text(), QStringLiteral("21-Aug-2013"));
        // 12345 units, shown rounded to two decimals.
        QCOMPARE(amount->text(), QStringLiteral("1.23"));
        QCOMPARE(particulars->text(), QStringLiteral("MILK"));
        QCOMPARE(account->currentData().toInt(), 201);
        // Account 101 is the income account; the edit only offers accounts of the entry's own
        // kind.
        QVERIFY(account->findData(101) < 0); // accounts of the other kind are not offered

        // A click into a box selects its whole text, as in the entry form.
        edit->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        QTest::mouseClick(particulars, Qt::LeftButton);
        QCOMPARE(particulars->selectedText(), QStringLiteral("MILK"));
        typeText(particulars, QStringLiteral("milk, 2 l"));
        // Particulars are upper-cased as they are typed.
        QCOMPARE(particulars->text(), QStringLiteral("MILK, 2 L"));
        // Saved with the amount untouched: its four decimals stay.
        QTest::mouseClick(account, Qt::LeftButton);
        // Moving MILK to account 202 takes it out of this form's list: two rows remain, and the
        // balance drops by 1.2345 to 5,150.00.
        account->setCurrentIndex(account->findData(202));
        QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(platform->messages.size(), 0);
        QVERIFY(!openWindow<frmEditEntry>());
        // The amount box was never edited, so the stored 12345 keeps its four decimals.
        QCOMPARE(rows().at(1), QStringLiteral("%1|2013-08-21|202|MILK, 2 L|12345|0").arg(second));
        // The form's balance and list follow at once.
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 5,150.00"));
        QCOMPARE(w.list->model()->rowCount(), 2);

        // Enter on a line edits it too; the amount typed anew is stored as typed.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 0));
        QTest::keyClick(w.list, Qt::Key_Return);
        edit = openWindow<frmEditEntry>();
        QVERIFY(edit && edit->entryId() == first);
        amount = edit->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
        edit->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        retype(amount, QStringLiteral("175.5"));
        QTest::keyClick(amount, Qt::Key_Tab);
        // Leaving the box formats "175.5" as "175.50", which is stored as 1755000 units; the
        // balance becomes 51755000 units, that is 5,175.50.
        QCOMPARE(amount->text(), QStringLiteral("175.50"));
        QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(rows().at(0), QStringLiteral("%1|2013-08-20|201|BREAD|1755000|0").arg(first));
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 5,175.50"));
        // The list shows the amount without trailing zeros, unlike the edit box.
        QCOMPARE(w.list->model()->index(0, 3).data().toString(), QStringLiteral("175.5"));

        // Ctrl+Z in the entry form takes the last edit back; Ctrl+Y does it again.
        w.form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), w.form.data());
        // Undo reverses the amount edit: BREAD goes back to 1500000 and the balance to 5,150.00,
        // and Ctrl+Y applies it again.
        QTest::keyClick(w.list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows().at(0), QStringLiteral("%1|2013-08-20|201|BREAD|1500000|0").arg(first));
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 5,150.00"));
        QTest::keyClick(w.list, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 5,175.50"));
        // Two undos reverse the amount edit and then the move of MILK, which brings MILK back to
        // account 201 and the list back to three rows.
        QTest::keyClick(w.list, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w.list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows().at(1), QStringLiteral("%1|2013-08-21|201|MILK|12345|0").arg(second));
        QCOMPARE(w.list->model()->rowCount(), 3);
        // Ctrl+Shift+Z redoes the move, so MILK leaves this list again.
        QTest::keyClick(w.list, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(w.list->model()->rowCount(), 2);
        QCOMPARE(platform->messages.size(), 0);
    }

    // Each row empties one box of the edit window and types a value it refuses, with the title and
    // text of the refusal. The titles are given as the window shows them.
    void editRefusesWhatPostingRefuses_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "txtdate"
                              << "31 feb 2013"
                              << "Error Input Data"
                              << "Please Enter a valid date.";
        QTest::newRow("zero") << "txtAmount"
                              << "0"
                              << "Invalid Input Data"
                              << "The value must be greater than zero.";
        QTest::newRow("particulars")
            << "txtDescription"
            << "  "
            << "Invlid Input Data"
            << "You must provide description or particulars for entries to be saved.";
    }

    // A refused save writes nothing, keeps the window open and adds no step to the undo history.
    void editRefusesWhatPostingRefuses()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const QStringList before = rows();
        auto *edit = frmEditEntry::openForEntry(first, nullptr);
        QVERIFY(QTest::qWaitForWindowActive(edit));
        retype(edit->findChild<QLineEdit *>(box), typed);
        QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages.at(0).icon, Icon::Exclamation);
        QCOMPARE(platform->messages.at(0).title, title);
        QCOMPARE(platform->messages.at(0).text, message);
        QCOMPARE(rows(), before);
        QVERIFY(edit->isVisible());
        QVERIFY(!History::instance().canUndo());
    }

    // Another copy of the program changed the entry while the window was open.
    void editOfAnEntryChangedMeanwhileIsRefused()
    {
        auto *edit = frmEditEntry::openForEntry(first, nullptr);
        auto other = Database::open(Module1::DatabasePath());
        other->execute(QStringLiteral("UPDATE tblEntries SET Particulars = 'RYE BREAD' WHERE EntryID = ?"),
                       {first});
        retype(edit->findChild<QLineEdit *>(QStringLiteral("txtAmount")), QStringLiteral("9"));
        QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(platform->messageTexts(),
                 QStringList{QStringLiteral(
                                 "Entry %1 has been changed meanwhile. Open it again to see it as it is now.")
                                 .arg(first)});
        QCOMPARE(rows().at(0), QStringLiteral("%1|2013-08-20|201|RYE BREAD|1500000|0").arg(first));
    }

    // Row 0 and, with Ctrl, row 2 select BREAD and EGGS. One question covers both, with their
    // total of 1500000 plus 50000000 units, that is 5,150.00.
    void deleteSeveralWithOneConfirmation()
    {
        EntryWindow w(201);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 0));
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(w.list, 2));
        // Only the first question is answered No, so nothing is deleted.
        platform->answers = {false};
        QTest::keyClick(w.list, Qt::Key_Delete);
        QCOMPARE(platform->questions.size(), 1);
        QCOMPARE(platform->questions.at(0).title, QStringLiteral("Delete Entries"));
        QCOMPARE(platform->questions.at(0).text,
                 QStringLiteral("Delete these 2 entries, together Rs. 5,150.00?\r\n"
                                "Deleted entries can be restored from \"Deleted Entries\"."));
        QCOMPARE(rows().size(), 3); // answered No

        platform->clear();
        platform->answer = true;
        QTest::keyClick(w.list, Qt::Key_Delete);
        QCOMPARE(platform->questions.size(), 1);
        // With Yes, both entries move to tblDeletedEntries. Only MILK is left, so the balance, the
        // list and the module's TotalDebit all show its 12345 units.
        QCOMPARE(rows(), QStringList{QStringLiteral("%1|2013-08-21|201|MILK|12345|0").arg(second)});
        QCOMPARE(rows(QStringLiteral("tblDeletedEntries")).size(), 2);
        QCOMPARE(w.balance->text(), QStringLiteral("Rs. 1.23"));
        QCOMPARE(lines(w.list).count(u'\n'), 0);
        QCOMPARE(Module1::TotalDebit, Money::fromUnits(12345));

        // One entry: the question names its amount.
        platform->clear();
        platform->answer = false;
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 0));
        QTest::keyClick(w.list, Qt::Key_Delete);
        // Only the question's first line is compared, up to the carriage return.
        QCOMPARE(platform->questions.at(0).text.section(u'\r', 0, 0),
                 QStringLiteral("Delete this entry of Rs. 1.23?"));
    }

    // EGGS is deleted first so that the menu has a step to name in its undo item.
    void contextMenuEditsDeletesAndUndoes()
    {
        EntryWindow w(201);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 2));
        QTest::keyClick(w.list, Qt::Key_Delete);
        QCOMPARE(rows().size(), 2);

        // The menu names the change to undo.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rowCentre(w.list, 0));
        // The signal is emitted directly, which opens the same menu that a right click would, as
        // the active popup.
        emit w.list->customContextMenuRequested(rowCentre(w.list, 0));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"&Edit…", "&Delete", "-", "Undo Delete entry", "Redo", "-",
                                     "Deleted E&ntries…", "-", "E&xport…", "&Import…"}));
        // The fifth action, Redo, is disabled because nothing has been undone yet.
        QVERIFY(!menu->actions().at(4)->isEnabled());
        // Chosen with the keys: down to "Undo Delete entry".
        for (int n = 0; n < 3; ++n)
            QTest::keyClick(menu, Qt::Key_Down);
        // Separators are skipped, so three Down keys go from Edit through Delete to the undo item,
        // and Return restores EGGS.
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(rows().size(), 3);
        QCOMPARE(w.list->model()->rowCount(), 3);

        // "Edit…" opens the entry on the current line.
        emit w.list->customContextMenuRequested(rowCentre(w.list, 0));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // E is the mnemonic of "&Edit…" and N that of "Deleted E&ntries…".
        QTest::keyClick(menu, Qt::Key_E);
        QVERIFY(openWindow<frmEditEntry>());
        QCOMPARE(openWindow<frmEditEntry>()->entryId(), first);
        openWindow<frmEditEntry>()->close();

        // "Deleted Entries…" opens that window.
        emit w.list->customContextMenuRequested(rowCentre(w.list, 0));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTest::keyClick(menu, Qt::Key_N);
        QVERIFY(openWindow<frmDeletedEntries>());
    }

    // BREAD is deleted alone, then EGGS and MILK in one step. The window lists the latest deletion
    // first and, within it, the later-dated entry first, with amounts in full decimals.
    void deletedEntriesRestoreAndDeleteForGood()
    {
        History &history = History::instance();
        history.perform(EntryChanges::remove({first}, 1));
        history.perform(EntryChanges::remove({third, second}, 1));
        auto *window = frmDeletedEntries::open(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *list = window->findChild<QTreeView *>(QStringLiteral("lstDeleted"));
        // The sixth column holds the time of deletion: rows 0 and 1 share it, and row 2 has its
        // own.
        const QString deletedAt = list->model()->index(0, 5).data().toString();
        QVERIFY(!deletedAt.isEmpty());
        // The latest deleted first; among those of one moment, the later entry first.
        QCOMPARE(lines(list), QStringLiteral("GROCERIES|%1|EGGS|5000|0|%2\nGROCERIES|%3|MILK|1.2345|0|%2\n"
                                             "GROCERIES|%4|BREAD|150|0|%5")
                                  .arg(DateText::storedToShortText(QStringLiteral("2013-08-22")), deletedAt,
                                       DateText::storedToShortText(QStringLiteral("2013-08-21")),
                                       DateText::storedToShortText(QStringLiteral("2013-08-20")),
                                       list->model()->index(2, 5).data().toString()));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblCount"))->text(),
                 QStringLiteral("3 entries"));

        // Restore two by clicks: back with their own ids and dates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        // Shift extends the selection from EGGS to MILK. Restore brings both back with their own
        // ids and dates and records one undo step naming the count.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(list, 1));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
        QCOMPARE(rows(), (QStringList{QStringLiteral("%1|2013-08-21|201|MILK|12345|0").arg(second),
                                      QStringLiteral("%1|2013-08-22|201|EGGS|50000000|0").arg(third)}));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(history.undoName(), QStringLiteral("Restore 2 entries"));

        // Delete for good, after a confirmation.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        // The first purge is answered No and keeps BREAD; the second is answered Yes.
        platform->answers = {false, true};
        auto *purge = window->findChild<QPushButton *>(QStringLiteral("cmdPurge"));
        QTest::mouseClick(purge, Qt::LeftButton);
        QCOMPARE(rows(QStringLiteral("tblDeletedEntries")).size(), 1);
        QTest::mouseClick(purge, Qt::LeftButton);
        QCOMPARE(platform->questions.size(), 2);
        QCOMPARE(platform->questions.at(1).text.section(u'\r', 0, 0),
                 QStringLiteral("Delete this entry for good?"));
        QCOMPARE(rows(QStringLiteral("tblDeletedEntries")), QStringList());
        QCOMPARE(list->model()->rowCount(), 0);
        // With the list empty, the purge button is disabled.
        QVERIFY(!purge->isEnabled());

        // Undo in this window brings it back among the deleted ones.
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(rows(QStringLiteral("tblDeletedEntries")).size(), 1);
    }

    // The reports and the cash-flow summary follow a deletion at once.
    void openReportsAndSummaryFollowTheChange()
    {
        frmReport &report = frmExpense::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        frmflow &summary = frmflow::instance();
        summary.show();
        auto *entries = report.findChild<QTreeView *>(QStringLiteral("lstEntries"));
        auto *grand = report.findChild<QLabel *>(QStringLiteral("lblExpense"));
        auto *accountTotal = report.findChild<QLabel *>(QStringLiteral("lblExpenseAccount"));
        auto *spent = summary.findChild<QLabel *>(QStringLiteral("lblExpense"));
        QVERIFY(entries && grand && accountTotal && spent);
        QCOMPARE(grand->text(), QStringLiteral("5,151.23 PKR"));
        QCOMPARE(entries->model()->rowCount(), 3);
        QVERIFY2(spent->text().contains(QStringLiteral("5,151.23")), qPrintable(spent->text()));

        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, rowCentre(entries, 2));
        QTest::keyClick(entries, Qt::Key_Delete);
        // Deleting EGGS, row 2, removes 5,000.00 from the grand total, the account's total and the
        // summary alike. The deletion's question is answered yes by the default answer.
        QCOMPARE(grand->text(), QStringLiteral("151.23 PKR"));
        QCOMPARE(accountTotal->text(), QStringLiteral("151.23 PKR"));
        QCOMPARE(entries->model()->rowCount(), 2);
        QVERIFY2(spent->text().contains(QStringLiteral("151.23")) &&
                     !spent->text().contains(QStringLiteral("5,151")),
                 qPrintable(spent->text()));

        // A double click on a line opens it for editing (the first click of it comes first).
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, rowCentre(entries, 1));
        // QTest's double click sends no press of its own, so the single click before it stands for
        // a real double click's first click. Row 1 is now MILK.
        QTest::mouseDClick(entries->viewport(), Qt::LeftButton, {}, rowCentre(entries, 1));
        QCOMPARE(platform->messages.size(), 0);
        QCOMPARE(platform->questions.size(), 1); // the deletion's
        QVERIFY(openWindow<frmEditEntry>());
        QCOMPARE(openWindow<frmEditEntry>()->entryId(), second);
    }

    // The open lists of an account (the entry form's and the report's) show exactly the
    // account's entries after every posting, edit, deletion, restoring, undo and redo, also
    // when the list runs over several pages and the change is at a page's bound, the first or
    // the last line.
    void openListsFollowEveryMixOfChanges()
    {
        // Adds 2 * Page + 20 entries to account 201, plus one on account 202 for every third of
        // them, in one transaction. With the three from init, the entry form's list runs over
        // three pages.
        constexpr int Page = AccountEntries::PageRows;
        {
            Database::Transaction transaction(*Module1::DbConnection);
            for (int i = 0; i < 2 * Page + 20; ++i) {
                addEntry(QStringLiteral("2013-09-01"), 201, QStringLiteral("FOOD %1").arg(i), 100 + i, 0);
                if (i % 3 == 0)
                    addEntry(QStringLiteral("2013-09-02"), 202, QStringLiteral("FUEL %1").arg(i), 100 + i, 0);
            }
            transaction.commit();
        }
        Module1::GetTotals();
        frmReport &report = frmExpense::instance();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        EntryWindow w(201);
        auto *reportList = report.findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QVERIFY(reportList && w.list && w.list->isVisible());

        // Ids of user 1's entries in ascending EntryID order, on one account or, given 0, on all
        // accounts. Both lists must show account 201's entries in this order.
        const auto ids = [](const QString &table, int account) {
            QList<qint64> found;
            auto rows = Module1::OpenRecordset(
                QStringLiteral(
                    "SELECT EntryID FROM %1 WHERE userID = 1 AND (accID = ? OR ? = 0) ORDER BY EntryID")
                    .arg(table),
                {account, account});
            for (; !rows->atEnd(); rows->moveNext())
                found.append(rows->number(QStringLiteral("EntryID")));
            return found;
        };
        const auto particulars = [](qint64 id) {
            return Module1::OpenRecordset(
                       QStringLiteral("SELECT Particulars FROM tblEntries WHERE EntryID = ?"), {id})
                ->text(QStringLiteral("Particulars"));
        };
        // The seed is random on each run and goes into every failure message, so a failing
        // sequence can be told from the others.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int round = 0; round < 150; ++round) {
            const QList<qint64> listed = ids(QStringLiteral("tblEntries"), 201);
            const QList<qint64> deleted = ids(QStringLiteral("tblDeletedEntries"), 0);
            const auto pick = [&](const QList<qint64> &from) {
                // Often a line at a page's bound, the first or the last.
                const int bound = random.bounded(4);
                const int line = bound == 0   ? 0
                                 : bound == 1 ? int(from.size()) - 1
                                 : bound == 2 ? std::min(int(from.size()) - 1,
                                                         Page * random.bounded(1, 3) - random.bounded(2))
                                              : random.bounded(int(from.size()));
                return from.at(std::max(0, line));
            };
            History &history = History::instance();
            // 0 posts, 1 deletes, 2 restores, 3 edits, 4 moves an entry of account 202 back to
            // 201, 5 undoes and 6 redoes. A choice whose list is empty does nothing that round.
            const int what = random.bounded(7);
            if (what == 0) {
                // A new entry dated 2014 on either account, so it lands in account 201's lists
                // only half the time.
                history.perform(
                    EntryChanges::post(1, false,
                                       {QDate(2014, 1, 1), random.bounded(2) ? 201 : 202,
                                        QStringLiteral("NEW %1").arg(round), Money::fromWhole(3)}));
            } else if (what == 1 && !listed.isEmpty()) {
                QList<qint64> gone{pick(listed)};
                // About a third of the time a second, distinct entry is deleted in the same step.
                if (const qint64 also = pick(listed); random.bounded(3) == 0 && also != gone.front())
                    gone.append(also);
                history.perform(EntryChanges::remove(gone, 1));
            } else if (what == 2 && !deleted.isEmpty()) {
                // Restores one entry deleted from any account, which may or may not belong to
                // account 201.
                history.perform(EntryChanges::restore({deleted.at(random.bounded(int(deleted.size())))}, 1));
            } else if (what == 3 && !listed.isEmpty()) {
                // Edited in place, or moved to the other account and back.
                const qint64 id = pick(listed);
                history.perform(
                    EntryChanges::edit(id, 1,
                                       {QDate(2013, 9, 3), random.bounded(2) ? 201 : 202,
                                        QStringLiteral("EDITED %1").arg(round), Money::fromWhole(5)}));
            } else if (what == 4) {
                const QList<qint64> elsewhere = ids(QStringLiteral("tblEntries"), 202);
                if (!elsewhere.isEmpty())
                    history.perform(EntryChanges::edit(
                        pick(elsewhere), 1,
                        {QDate(2013, 9, 4), 201, QStringLiteral("BACK %1").arg(round), Money::fromWhole(6)}));
            } else if (what == 5) {
                history.undo();
            } else {
                history.redo();
            }
            // No change, undo or redo in any round may raise a message box.
            QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));

            const QList<qint64> expected = ids(QStringLiteral("tblEntries"), 201);
            const QString where =
                QStringLiteral("round %1, change %2, seed %3").arg(round).arg(what).arg(seed);
            for (QTreeView *list : {w.list, reportList}) {
                auto *model = qobject_cast<EntriesModel *>(list->model());
                QVERIFY(model);
                // Each list must hold as many rows as account 201 has entries, and each row must
                // show that entry's id and current particulars.
                QVERIFY2(model->rowCount() == expected.size(), qPrintable(where));
                for (int row = 0; row < expected.size(); ++row) {
                    if (model->field(row, QStringLiteral("EntryID")).toLongLong() != expected[row] ||
                        model->field(row, QStringLiteral("Particulars")).toString() !=
                            particulars(expected[row]))
                        QFAIL(qPrintable(QStringLiteral("%1: line %2 shows %3 for %4")
                                             .arg(where)
                                             .arg(row)
                                             .arg(model->field(row, QStringLiteral("EntryID")).toLongLong())
                                             .arg(expected[row])));
                }
            }
        }
    }

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    // Ids of the three entries made in init, in date order.
    qint64 first = 0, second = 0, third = 0;
};

QTEST_MAIN(EditingTest)
#include "tst_editing.moc"
