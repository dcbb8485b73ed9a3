// Correcting entries with the real pointer on an X server with a window manager: a double
// click on a line opens the entry for editing, and the context menu comes up under a right
// click and is chosen from with the pointer.

#include "app/History.h"
#include "app/Module1.h"
#include "app/Recordset.h"
#include "forms/FormStyle.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XTestPointer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

namespace {

// Drives the entries list of an account's entry form with the real pointer through the X server.
// Each test starts from a fresh database holding two entries of user 1 on account 201, BREAD then
// MILK, opens the form for that account, presses cmdShow so the list appears, and waits until the
// window is on screen. One test opens MILK with a double click, retypes its amount and saves it;
// the other deletes BREAD from the right-click menu and undoes that. cleanup deletes a leftover
// edit window before the form and the database are released.
qint64 addEntry(const QString &particulars, qint64 debit)
{
    const qint64 id = Module1::DbConnection->newEntryId();
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES (?, '2013-08-20', 1, 201, ?, ?, 0)"),
        {id, particulars, debit});
    return id;
}

frmEditEntry *openEditWindow()
{
    // Returns the first frmEditEntry that is showing, or nullptr; a hidden one counts as gone,
    // which is what the tests wait for after Save.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *edit = qobject_cast<frmEditEntry *>(w); edit && edit->isVisible())
            return edit;
    }
    return nullptr;
}

int entryCount()
{
    // Counts every row of the table, whatever its user or account.
    return int(Module1::OpenRecordset(QStringLiteral("SELECT count(*) AS N FROM tblEntries"))
                   ->number(QStringLiteral("N")));
}

} // namespace

class EditingOnXTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pointer events are sent through XTest, so the test stops at once on any other
        // platform or when the pointer cannot be used.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_pointer.isAvailable());
        FormStyle::applyApplicationStyle();
    }

    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        // Questions put through the recording platform get this answer; the delete test needs a
        // yes for the delete to go ahead.
        platform->answer = true;
        env->useDatabase(env->createDatabase(true));
        Module1::CurrentUserID = 1;
        Module1::CurrencyPrefix = QStringLiteral("Rs.");
        Module1::CurrencySuffix = QStringLiteral("PKR");
        QVERIFY(Module1::LoadAccounts());
        bread = addEntry(QStringLiteral("BREAD"), 1500000);
        milk = addEntry(QStringLiteral("MILK"), 250000);
        auto account = Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = 201"));
        form.reset(frmEntry::openForAccount(*account));
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The list only gets lines once it is shown, and lineAt needs their on-screen rectangles.
        form->findChild<QPushButton *>(QStringLiteral("cmdShow"))->click();
        list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        // An edit window still showing after a failed test is deleted before the form and the
        // database are released.
        if (frmEditEntry *edit = openEditWindow())
            delete edit;
        form.reset();
        platform.reset();
        env.reset();
    }

    void doubleClickOpensTheEntryAndSaveWritesIt()
    {
        m_pointer.moveTo(lineAt(1));
        m_pointer.doubleClick();
        // The pointer events go through the X server and arrive later, so the window is waited for
        // rather than expected at once.
        QTRY_VERIFY(openEditWindow());
        frmEditEntry *edit = openEditWindow();
        QCOMPARE(edit->entryId(), milk);
        // The window manager makes the new window the active one; a click into a box selects it.
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        auto *amount = edit->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
        m_pointer.moveTo(amount->mapToGlobal(amount->rect().center()));
        m_pointer.click();
        QTRY_VERIFY(amount->hasFocus());
        // The click into the box selected its whole text, 25.00 from the stored 250000, so typing
        // 30 replaces it rather than adding to it.
        QCOMPARE(amount->selectedText(), QStringLiteral("25.00"));
        QTest::keyClicks(amount, QStringLiteral("30"));
        auto *save = edit->findChild<QPushButton *>(QStringLiteral("cmdSave"));
        m_pointer.moveTo(save->mapToGlobal(save->rect().center()));
        m_pointer.click();
        QTRY_VERIFY(!openEditWindow());
        // The typed 30 is stored as 30 × 10000 = 300000 ten-thousandths in Debit, and the list
        // line shows it again without decimals.
        QCOMPARE(
            Module1::OpenRecordset(QStringLiteral("SELECT Debit FROM tblEntries WHERE EntryID = ?"), {milk})
                ->number(QStringLiteral("Debit")),
            qint64(300000));
        QCOMPARE(list->model()->index(1, 3).data().toString(), QStringLiteral("30"));
        QVERIFY(platform->messages.isEmpty());
    }

    void rightClickMenuDeletesAndUndoes()
    {
        m_pointer.moveTo(lineAt(0));
        // Button 3 is the right button on X.
        m_pointer.click(3);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The right click selected the line under the pointer.
        QCOMPARE(list->currentIndex().row(), 0);
        // The menu entries are found by position; the text check makes sure the position still
        // points at Delete.
        QAction *remove = menu->actions().at(1);
        QCOMPARE(remove->text(), QStringLiteral("&Delete"));
        m_pointer.moveTo(menu->mapToGlobal(menu->actionGeometry(remove).center()));
        m_pointer.click();
        // Only BREAD is gone, and the one question asked was the delete's.
        QTRY_COMPARE(entryCount(), 1);
        QCOMPARE(platform->questions.size(), 1);
        QCOMPARE(list->model()->rowCount(), 1);

        m_pointer.moveTo(lineAt(0));
        m_pointer.click(3);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *undo = menu->actions().at(3);
        QCOMPARE(undo->text(), QStringLiteral("Undo Delete entry"));
        m_pointer.moveTo(menu->mapToGlobal(menu->actionGeometry(undo).center()));
        m_pointer.click();
        QTRY_COMPARE(entryCount(), 2);
        QCOMPARE(list->model()->rowCount(), 2);
        // After the undo, the delete can be redone.
        QVERIFY(History::instance().canRedo());
    }

private:
    QPoint lineAt(int row) const
    {
        // Takes the middle of the line's cell in column 2 and maps it from the viewport to screen
        // coordinates, which is what the X pointer moves in.
        return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 2)).center());
    }

    XTestPointer m_pointer;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<frmEntry> form;
    QTreeView *list = nullptr;
    qint64 bread = 0, milk = 0;
};

QTEST_MAIN(EditingOnXTest)
#include "tst_editing_x11.moc"
