// The list on a real X server with a window manager. The pointer, the buttons and the wheel go
// through the X server, which decides which window is under the pointer and which window each
// crossing, click and notch belongs to, as it does for a person's mouse.
#include "ListFixture.h"
#include "tests/support/XTestPointer.h"

#include "controls/OleColor.h"
#include "controls/listbox/CompleteTextPopup.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

const QString LongText = QStringLiteral("Rent received from the shop on the corner of the street");

QStringList crossings(const EventLog &log)
{
    QStringList result;
    for (const QString &name : log.names) {
        if (name == QLatin1String("MouseEnter") || name == QLatin1String("MouseLeave"))
            result << name;
    }
    return result;
}

QStringList withoutMoves(const EventLog &log)
{
    QStringList result = log.names;
    result.removeAll(QStringLiteral("MouseMove"));
    return result;
}

// A point of the screen far from every window of the test.
QPoint awayFromWindows()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.bottomRight() - QPoint(5, 5);
}

// What the screen shows in the rectangle (global coordinates), windows of every program
// included.
QImage screenImage(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Waits until the window manager has placed and activated the fixture's window.
bool shownOnScreen(ListFixture &f)
{
    f.window->activateWindow();
    return QTest::qWaitForWindowExposed(f.window.get()) && QTest::qWaitForWindowActive(f.window.get());
}

// Brings the pointer from outside onto the point. Qt drops a move to the very point where it
// last saw the pointer, and the windows of these tests come up at one place: the pointer
// comes in one pixel off first.
void enterAt(XTestPointer &pointer, QPoint global)
{
    pointer.moveTo(global + QPoint(1, 1));
    pointer.moveTo(global);
}

// A list 150 pixels wide with four rows 25 high; row 1 holds a text the list cuts, the
// others short texts; eight items in all, so that the list scrolls.
struct CutItemList : ListFixture
{
    CutItemList() : ListFixture(QSize(150, 100), 25)
    {
        list->AddItem(QStringLiteral("Cash"));
        list->AddItem(LongText);
        for (int i = 2; i < 8; ++i)
            list->AddItem(QStringLiteral("Item %1").arg(i));
        list->Refresh();
    }
    QPoint globalRowCentre(int row) const { return list->viewport()->mapToGlobal(rowCentre(row)); }
};

} // namespace

class RichListBoxX11Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void popupStaysWhileThePointerRestsOnACutItem();
    void clicksAndWheelOverThePopupReachTheItemBeneath();
    void doubleClickRaisesItsEventsOnce();
    void dragOffTheListWalksAndIsNoClick();
    void wheelAndAutoHiddenScrollBars();

private:
    XTestPointer m_pointer;
};

void RichListBoxX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(m_pointer.isAvailable(), "the X server has no XTEST extension");
}

// The window manager takes a moment to let go of a closed window; until then the next test's
// window, which comes up at the same place, may lie below it.
void RichListBoxX11Test::cleanup()
{
    m_pointer.moveTo(awayFromWindows());
    QTest::qWait(300);
}

void RichListBoxX11Test::popupStaysWhileThePointerRestsOnACutItem()
{
    m_pointer.moveTo(awayFromWindows());
    CutItemList f;
    QVERIFY(shownOnScreen(f));
    RichListBox *list = f.list;
    CompleteTextPopup *popup = list->completeTextPopup();
    EventLog log(list);

    enterAt(m_pointer, f.globalRowCentre(0));
    QVERIFY(!popup->isVisible());
    m_pointer.moveTo(f.globalRowCentre(1));
    QTRY_VERIFY(popup->isVisible());
    QTest::qWait(200);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->text(), LongText);
    QCOMPARE(crossings(log), QStringList({"MouseEnter"}));
    QCOMPARE(log.names.first(), QString("MouseMove"));

    // The screen really shows it: the tool-tip colour past the list's right edge (in the
    // pop-up's top line, above its text).
    const QRect shown = popup->geometry();
    const QRect listArea(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY(shown.right() > listArea.right() + 20);
    const QPoint pastTheList(listArea.right() + 10, shown.center().y());
    const QRect photographed = shown.united(listArea).adjusted(-10, -10, 10, 10);
    const QImage screen = screenImage(photographed);
    QCOMPARE(screen.pixelColor(QPoint(pastTheList.x(), shown.top() + 1) - photographed.topLeft()),
             OleColor::toColor(OleColor::InfoBackground));
    const QString folder =
        qEnvironmentVariable("TILLWISE_SCREENSHOTS", QDir::current().filePath("screenshots"));
    QDir().mkpath(folder);
    QVERIFY(screen.save(QDir(folder).filePath("richlistbox_popup_x11.png")));

    // Moving about on the row keeps it, without crossings.
    m_pointer.moveTo(f.globalRowCentre(1) + QPoint(20, 3));
    m_pointer.moveTo(f.globalRowCentre(1) - QPoint(30, 4));
    QTest::qWait(200);
    QVERIFY(popup->isVisible());
    QCOMPARE(crossings(log), QStringList({"MouseEnter"}));

    // Onto the part of the pop-up past the list's edge: the pointer has left the list.
    m_pointer.moveTo(pastTheList);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(crossings(log), QStringList({"MouseEnter", "MouseLeave"}));

    // Back on the cut item, then away from both.
    m_pointer.moveTo(f.globalRowCentre(1));
    QTRY_VERIFY(popup->isVisible());
    m_pointer.moveTo(awayFromWindows());
    QTRY_VERIFY(!popup->isVisible());
    QTest::qWait(100);
    QCOMPARE(crossings(log), QStringList({"MouseEnter", "MouseLeave", "MouseEnter", "MouseLeave"}));
}

void RichListBoxX11Test::clicksAndWheelOverThePopupReachTheItemBeneath()
{
    m_pointer.moveTo(awayFromWindows());
    CutItemList f;
    QVERIFY(shownOnScreen(f));
    RichListBox *list = f.list;
    CompleteTextPopup *popup = list->completeTextPopup();
    enterAt(m_pointer, f.globalRowCentre(1));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->geometry().contains(f.globalRowCentre(1)));

    EventLog log(list);
    m_pointer.click();
    QTRY_COMPARE(withoutMoves(log), QStringList({"SelChange", "MouseDown", "MouseUp", "Click"}));
    QCOMPARE(list->ListIndex(), 1);
    QTRY_VERIFY(list->hasFocus()); // focus by mouse

    log.clear();
    m_pointer.wheel(-1);
    QTRY_COMPARE(list->verticalScrollBar()->value(), 1);
    QVERIFY(!popup->isVisible());
    QCOMPARE(crossings(log), QStringList());
}

void RichListBoxX11Test::doubleClickRaisesItsEventsOnce()
{
    m_pointer.moveTo(awayFromWindows());
    CutItemList f;
    QVERIFY(shownOnScreen(f));
    RichListBox *list = f.list;
    enterAt(m_pointer, f.globalRowCentre(2));
    EventLog log(list);
    m_pointer.doubleClick();
    QTRY_COMPARE(withoutMoves(log),
                 QStringList({"SelChange", "MouseDown", "MouseUp", "Click", "DbClick", "MouseUp"}));
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(list->SelCount(), 1);
}

void RichListBoxX11Test::dragOffTheListWalksAndIsNoClick()
{
    m_pointer.moveTo(awayFromWindows());
    CutItemList f;
    QVERIFY(shownOnScreen(f));
    RichListBox *list = f.list;
    EventLog log(list);
    enterAt(m_pointer, f.globalRowCentre(1));
    m_pointer.press();
    QTRY_COMPARE(log.names.count("MouseDown"), 1);
    QCOMPARE(list->ListIndex(), 1);
    // Held 10 pixels below the list, the selection walks down to the last item.
    m_pointer.moveTo(list->viewport()->mapToGlobal(QPoint(30, list->viewport()->height() + 10)));
    QTRY_COMPARE(list->ListIndex(), 7);
    QCOMPARE(list->verticalScrollBar()->value(), 7 - list->RowsPerPage() + 1);

    // Let go out there: the button goes up for the list, but that was no click, and only now
    // has the pointer left.
    m_pointer.release();
    QTRY_VERIFY(log.names.contains("MouseLeave"));
    QTest::qWait(100);
    QStringList events = withoutMoves(log);
    events.removeAll("SelChange");
    QCOMPARE(events, QStringList({"MouseEnter", "MouseDown", "MouseUp", "MouseLeave"}));
    QCOMPARE(selection(list), QList<int>({7}));
}

void RichListBoxX11Test::wheelAndAutoHiddenScrollBars()
{
    m_pointer.moveTo(awayFromWindows());
    ListFixture f(QSize(150, 100), 25);
    QVERIFY(shownOnScreen(f));
    RichListBox *list = f.list;
    list->setAutoHideScrollBars(true);
    f.addItems(3);
    QScrollBar *vertical = list->verticalScrollBar();
    QScrollBar *horizontal = list->horizontalScrollBar();
    QVERIFY(!vertical->isVisible());
    QVERIFY(!horizontal->isVisible());

    // Pointing at the list and turning the wheel changes nothing while everything fits.
    enterAt(m_pointer, list->viewport()->mapToGlobal(f.rowCentre(1)));
    m_pointer.wheel(-1);
    QTest::qWait(100);
    QVERIFY(!vertical->isVisible());
    QCOMPARE(vertical->value(), 0);

    // More items than rows: the vertical bar comes; a long item brings the horizontal one.
    for (int i = 3; i < 12; ++i)
        list->AddItem(QStringLiteral("Item %1").arg(i));
    list->AddItem(LongText, 0);
    QTRY_VERIFY(vertical->isVisible());
    QTRY_VERIFY(horizontal->isVisible());
    const int rows = list->RowsPerPage();
    QCOMPARE(vertical->maximum(), 13 - rows);

    // One line per notch, both ways.
    m_pointer.moveTo(list->viewport()->mapToGlobal(f.rowCentre(0)));
    m_pointer.wheel(-2);
    QTRY_COMPARE(vertical->value(), 2);
    m_pointer.wheel(1);
    QTRY_COMPARE(vertical->value(), 1);

    // The bar answers the pointer: a click below its handle pages down.
    const QPoint belowHandle = vertical->mapToGlobal(QPoint(vertical->width() / 2, vertical->height() - 20));
    m_pointer.moveTo(belowHandle);
    QTRY_VERIFY(vertical->underMouse());
    m_pointer.click();
    QTRY_COMPARE(vertical->value(), 6);
}

QTEST_MAIN(RichListBoxX11Test)

#include "tst_richlistbox_x11.moc"
