// The entry form and the shared text-box behaviour on a real X server with a window manager:
// focus by mouse, window activation and placement on the screen are the desktop's own here.

#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Recordset.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"
#include "forms/frmEntry.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Every row of tblEntries as "Dated|userID|accID|Particulars|Debit|Credit".
QStringList ledger()
{
    auto rows = Module1::OpenRecordset(QStringLiteral(
        "SELECT Dated, userID, accID, Particulars, Debit, Credit FROM tblEntries ORDER BY EntryID"));
    QStringList lines;
    // Walks the recordset from its first row to `atEnd`, reading every column of the current row
    // by position. Amounts come out as the stored integers, so 1500 typed into the amount box is
    // read back as 15000000.
    for (; !rows->atEnd(); rows->moveNext()) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c)
            cells.append(rows->value(rows->position(), c).toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// Looks the account row up by AccID and hands that recordset to `frmEntry::openForAccount`. The
// callers here keep the returned window in a `unique_ptr`, so it is deleted when the test returns,
// even after a failed check.
frmEntry *openEntryWindow(int accountId)
{
    auto account =
        Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {accountId});
    return frmEntry::openForAccount(*account);
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    // Finds any descendant with that object name, searching recursively. It yields null when no
    // widget of type T has the name.
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Each test gets a fresh database and a fresh recording platform from `init`, and both are dropped
// in `cleanup`. Nothing carries over between tests but the application style.
class EntryOnXTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickIntoAmountThenTypeAndPost();
    void sharedBoxesSelectOnClick();
    void shownEntriesStayOnTheScreen();

private:
    // Provides the test database that `init` switches to.
    std::unique_ptr<TestEnvironment> env;
    // Records the messages the forms raise. The tests compare these against `messageTexts()`
    // instead of letting a real message box appear.
    std::unique_ptr<RecordingPlatform> platform;
};

void EntryOnXTest::initTestCase()
{
    // Fails outright on any platform but xcb, so focus, activation and placement always come from
    // a real X server and its window manager.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    FormStyle::applyApplicationStyle();
}

void EntryOnXTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    // A new database for every test keeps one test's postings out of the next test's ledger.
    env->useDatabase(env->createDatabase(true));
    // Postings are made as user 1, which is why the ledger row in `clickIntoAmountThenTypeAndPost`
    // carries userID 1.
    Module1::CurrentUserID = 1;
    Module1::CurrencyPrefix = QStringLiteral("Rs.");
    Module1::CurrencySuffix = QStringLiteral("PKR");
    QVERIFY(Module1::LoadAccounts());
}

void EntryOnXTest::cleanup()
{
    // Drops the two in the reverse of the order `init` created them.
    platform.reset();
    env.reset();
}

void EntryOnXTest::clickIntoAmountThenTypeAndPost()
{
    const std::unique_ptr<frmEntry> form(openEntryWindow(101));
    // Keyboard focus only reaches an active window, and the window manager decides when that
    // happens. A window that is merely shown is not enough.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *date = child<QLineEdit>(form.get(), "txtdate");
    auto *amount = child<QLineEdit>(form.get(), "txtAmount");
    auto *description = child<QLineEdit>(form.get(), "txtDescription");
    // The date box holds the focus on opening. Every later click therefore moves focus into a box
    // that did not have it.
    QCOMPARE(QApplication::focusWidget(), date);

    // The click that brings the focus selects the whole amount; typing replaces it.
    QTest::mouseClick(amount, Qt::LeftButton);
    // Focus arrives through events from the X server, so the check is retried until it comes.
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    // The amount box opened holding 500.00, and the click that brought the focus selected all of
    // it.
    QCOMPARE(amount->selectedText(), QStringLiteral("500.00"));
    QTest::keyClicks(amount, QStringLiteral("1500"));
    // The typed digits replace the selection, leaving no trace of the old 500.00.
    QCOMPARE(amount->text(), QStringLiteral("1500"));

    // A drag that brings the focus selects what it covers.
    const int y = description->height() / 2;
    // `y` is the box's vertical middle, so every press lands on the text line.
    QTest::mouseClick(description, Qt::LeftButton);
    QTest::keyClicks(description, QStringLiteral("rent paid"));
    // Moving focus to the date box means the next press on the description is again one that
    // brings the focus. The date box itself selects everything on that click.
    QTest::mouseClick(date, Qt::LeftButton);
    QCOMPARE(date->selectedText(), date->text());
    // The press is 2 px into the box and the release lands just past the advance of "RENT" from
    // there. The drag covers those four letters and stops before the space. Matching "RENT" after
    // typing "rent paid" shows the box upper-cases what is typed.
    const int afterRent = description->fontMetrics().horizontalAdvance(QStringLiteral("RENT")) + 2;
    QTest::mousePress(description, Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(description, QPoint(afterRent + 2, y));
    QTest::mouseRelease(description, Qt::LeftButton, {}, QPoint(afterRent + 2, y));
    QCOMPARE(description->selectedText(), QStringLiteral("RENT"));
    // A click into the box that has the focus places the caret as usual.
    QTest::mouseClick(description, Qt::LeftButton, {}, QPoint(description->width() - 4, y));
    // A click into the box that already has focus drops the selection and puts the caret where it
    // was clicked, here at the end.
    QVERIFY(!description->hasSelectedText());
    QCOMPARE(description->cursorPosition(), description->text().size());
    // Appends to make "RENT PAID FOR MAY", the Particulars checked after posting.
    QTest::keyClicks(description, QStringLiteral(" for may"));

    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    // Exactly one message, the confirmation, is allowed.
    QCOMPARE(platform->messageTexts(),
             QStringList{QStringLiteral("Entry has successfully been added to account.")});
    // The amount 1500 is stored as 15000000 in Credit with Debit 0, and the date is stored in
    // `DateText`'s stored form of today.
    QCOMPARE(ledger(), QStringList{QStringLiteral("%1|1|101|RENT PAID FOR MAY|0|15000000")
                                       .arg(DateText::toStored(QDate::currentDate()))});
}

void EntryOnXTest::sharedBoxesSelectOnClick()
{
    // Any window's boxes watched by the shared focus behaviour, as the log-in dialog's are.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(QStringLiteral("first text"), &window);
    auto *second = new QLineEdit(QStringLiteral("second text"), &window);
    layout->addWidget(first);
    layout->addWidget(second);
    // Parented to the window, the watcher is deleted with it. Each box must be passed to `watch`
    // before it gets the behaviour.
    auto *focus = new TextBoxFocus(&window);
    focus->watch(first);
    focus->watch(second);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts in the first box, so the click on the second is one that brings the focus.
    first->setFocus();

    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), second);
    QCOMPARE(second->selectedText(), QStringLiteral("second text"));
    // The box with the focus takes `FocusBackground` as its base colour.
    QCOMPARE(second->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QTest::keyClicks(second, QStringLiteral("new"));
    QCOMPARE(second->text(), QStringLiteral("new"));
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(first->selectedText(), QStringLiteral("first text"));
    // The first box already has focus here, so this click places the caret and clears the
    // selection.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(3, first->height() / 2));
    QVERIFY(!first->hasSelectedText());
}

void EntryOnXTest::shownEntriesStayOnTheScreen()
{
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES ('2013-08-20', 1, 101, 'SALARY', 0, 10000)"));
    const std::unique_ptr<frmEntry> form(openEntryWindow(101));
    // Only mapped geometry is needed here, not activation.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The available area leaves out panels and docks the desktop reserves.
    const QRect available = form->screen()->availableGeometry();
    // The short window sits low on the screen: grown in place it would reach past the bottom.
    form->move(form->x(), available.bottom() - form->frameGeometry().height() - 20);
    // The window manager applies the move asynchronously. The test waits for the frame to be
    // inside the area and within 60 px of its bottom, so that growing in place would overflow it.
    QTRY_VERIFY(available.contains(form->frameGeometry()));
    QTRY_VERIFY(form->frameGeometry().bottom() > available.bottom() - 60);

    QTest::mouseClick(child<QPushButton>(form.get(), "cmdShow"), Qt::LeftButton);
    // `cmdShow` makes the client area 592 px high. `frameGeometry` adds the decorations on top of
    // that.
    QCOMPARE(form->height(), 592);
    // Passes only once the grown frame fits the available area again, which means it moved up. On
    // failure the message prints the frame and the area's bottom.
    QTRY_VERIFY2(available.contains(form->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on the area ending at %5")
                                .arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(form->frameGeometry().width())
                                .arg(form->frameGeometry().height())
                                .arg(available.bottom())));
    saveScreenshot(form.get(), QStringLiteral("entry-form-list-on-x"));
}

QTEST_MAIN(EntryOnXTest)
#include "tst_entry_x11.moc"
