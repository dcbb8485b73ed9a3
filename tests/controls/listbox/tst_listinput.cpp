// The list's keyboard, mouse, wheel and scroll-bar handling, its events and their order, the
// complete-text pop-up and what accessibility tools see.
#include "ListFixture.h"

#include "controls/listbox/CompleteTextPopup.h"

#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a wheel event with only a vertical angle delta and no pixel delta, and sends it at once
// with sendEvent, so the caller can check the scroll position on the next line; in these cases
// -120 scrolls the list down one row and 120 scrolls it up one row.
void sendWheel(QWidget *target, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// The fixture of the scrolling cases: 20 items, client height 100, rows 25 high.
struct TwentyItems : ListFixture
{
    // With a 100-pixel client and 25-pixel rows a page holds 4 rows, so 20 items give a vertical
    // scroll range of 0 to 20 - 4 = 16, and the scroll value is the index of the top row.
    TwentyItems() : ListFixture(QSize(200, 100), 25) { addItems(20); }
};

} // namespace

// QTest::qExec runs each private slot as one test case, in declaration order; a slot ending in
// _data is not a case of its own but supplies the rows for the slot of the same name.
class ListInputTest : public QObject
{
    Q_OBJECT
private slots:
    void endAndPageDownScrollTheCurrentItemIntoView();
    void navigationKeysMoveTheCurrentItem_data();
    void navigationKeysMoveTheCurrentItem();
    void downOnLastItemRaisesOnlyKeyDown();
    void keyDownHandlerMayChangeTheKey();
    void pressOnRowSelectsItemBelowTheTop();
    void pressesOutsideItemsAreIgnored();
    void multiSelectGestures();
    void releaseRaisesSelChangeWithMultiSelect();
    void singleSelectionDragWalksWhileOutside();
    void multiSelectDragSelectsRangeAndFollows();
    void wheelScrollsOneLinePerNotch();
    void thumbDragScrollsLive();
    void scrollBarsHideOrShowDisabled();
    void pointerEnterAndLeave();
    void doubleClickRaisesDbClickWithoutSecondClick();
    void completeTextPopupShowsCutItems();
    void wrappedPopupHoldsTheWholeText();
    void wrapTextBreaksBeforeNonWordCharacters();
    void accessibilitySeesItemsAndSelection();
};

// End makes item 19 current and scrolls only until it is the bottom row: top = 19 - 4 + 1 = 16.
// PageDown from item 0 moves a page of 4 rows to item 4, and the view moves just one row, to top
// 1, so that rows 1 to 4 show it.
void ListInputTest::endAndPageDownScrollTheCurrentItemIntoView()
{
    TwentyItems f;
    RichListBox *list = f.list;
    QCOMPARE(list->RowsPerPage(), 4);
    QCOMPARE(list->verticalScrollBar()->maximum(), 16);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->ListIndex(), 19);
    QCOMPARE(list->verticalScrollBar()->value(), 16);

    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->ListIndex(), 0);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    QCOMPARE(list->ListIndex(), 4);
    QCOMPARE(list->verticalScrollBar()->value(), 1);
}

// Each row gives the current item before the key, the key, and the current item after it; a page
// is 4 rows, so PageUp from 10 lands on 6, PageUp from 2 stops at 0, and PageDown from 18 stops at
// the last item, 19, not 22.
void ListInputTest::navigationKeysMoveTheCurrentItem_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 4;
    QTest::newRow("up at the top") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("down") << 5 << int(Qt::Key_Down) << 6;
    QTest::newRow("page up") << 10 << int(Qt::Key_PageUp) << 6;
    QTest::newRow("page up clamps to 0") << 2 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("page down clamps to the last") << 18 << int(Qt::Key_PageDown) << 19;
    QTest::newRow("other key") << 5 << int(Qt::Key_A) << 5;
}

void ListInputTest::navigationKeysMoveTheCurrentItem()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    TwentyItems f;
    f.list->setListIndex(start);
    EventLog log(f.list);
    QTest::keyPress(f.list, Qt::Key(key));
    QCOMPARE(f.list->ListIndex(), expected);
    QCOMPARE(selection(f.list), QList<int>({expected}));
    // A key that changes the current item raises KeyDown, then SelChange, then a MouseDown whose
    // button argument is 999 and whose X argument holds the new index; a key that leaves the item
    // in place raises no SelChange.
    if (expected != start) {
        QCOMPARE(log.names, QStringList({"KeyDown", "SelChange", "MouseDown"}));
        QCOMPARE(log.lastButton, short(999));
        QCOMPARE(log.lastX, float(expected));
    } else {
        QCOMPARE(log.names.first(), QString("KeyDown"));
        QVERIFY(!log.names.contains("SelChange"));
    }
    // Whatever the key, the current item ends on one of the 4 visible rows, from the top row to
    // top + 3.
    const int top = f.list->verticalScrollBar()->value();
    QVERIFY(expected >= top && expected < top + 4);
}

// On the last item Down has nowhere to go, so only KeyDown is raised, with no SelChange or
// MouseDown; its release raises KeyUp, and a character key such as X also raises KeyPress between
// its KeyDown and KeyUp.
void ListInputTest::downOnLastItemRaisesOnlyKeyDown()
{
    TwentyItems f;
    f.list->setListIndex(19);
    EventLog log(f.list);
    QTest::keyPress(f.list, Qt::Key_Down);
    QCOMPARE(log.names, QStringList({"KeyDown"}));
    QTest::keyRelease(f.list, Qt::Key_Down);
    QCOMPARE(log.names, QStringList({"KeyDown", "KeyUp"}));
    QTest::keyClick(f.list, Qt::Key_X);
    QCOMPARE(log.names, QStringList({"KeyDown", "KeyUp", "KeyDown", "KeyPress", "KeyUp"}));
}

void ListInputTest::keyDownHandlerMayChangeTheKey()
{
    TwentyItems f;
    RichListBox *list = f.list;
    list->setListIndex(3);
    short seenShift = -1;
    // The KeyDown handler gets the key code and the modifier state by reference, and the list acts
    // on the key code as the handler leaves it, so a handler can turn one key into another or set
    // it to 0 to stop it.
    auto connection = connect(list, &RichListBox::KeyDown, list, [&](short &keyCode, short &shift) {
        seenShift = shift;
        if (keyCode == 'J')
            keyCode = 40; // the host turns J into Down
        else if (keyCode == 38)
            keyCode = 0; // and swallows Up
    });
    // Ctrl+J reaches the handler with shift 2, for Control, and once rewritten moves the current
    // item from 3 to 4; the following Up is set to 0 and leaves it at 4.
    QTest::keyClick(list, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(list->ListIndex(), 4);
    QCOMPARE(seenShift, short(2));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->ListIndex(), 4);
    disconnect(connection);

    short typed = 0;
    // KeyPress passes the typed character code, again by reference.
    connect(list, &RichListBox::KeyPress, list, [&](short &keyAscii) { typed = keyAscii; });
    QTest::keyClick(list, 'Q');
    QCOMPARE(typed, short('Q'));
}

// The view is scrolled to top 3, so row 2 on screen is item 3 + 2 = 5, which becomes both the
// current item and the anchor; SelChange comes before MouseDown, and MouseDown reports the left
// button as 1 and Y in viewport pixels.
void ListInputTest::pressOnRowSelectsItemBelowTheTop()
{
    TwentyItems f;
    RichListBox *list = f.list;
    list->verticalScrollBar()->setValue(3);
    EventLog log(list);
    short button = 0;
    float y = -1;
    connect(list, &RichListBox::MouseDown, list, [&](short &b, short &, float &, float &yy) {
        button = b;
        y = yy;
    });
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(2));
    QCOMPARE(list->ListIndex(), 5);
    QCOMPARE(list->AnchorIndex(), 5);
    QCOMPARE(selection(list), QList<int>({5}));
    QCOMPARE(log.names, QStringList({"SelChange", "MouseDown"}));
    QCOMPARE(button, short(1));
    QCOMPARE(y, float(f.rowCentre(2).y()));
    // The release adds MouseUp and then Click.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(2));
    QCOMPARE(log.names, QStringList({"SelChange", "MouseDown", "MouseUp", "Click"}));

    // The right button selects too.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, f.rowCentre(0));
    // The view is still at top 3, so row 0 on screen is item 3.
    QCOMPARE(list->ListIndex(), 3);
}

// A press on a point with no item under it changes nothing and raises neither MouseDown nor
// MouseUp; only Click still comes, even in an empty list.
void ListInputTest::pressesOutsideItemsAreIgnored()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    EventLog log(list);
    // Empty list: no selection, no MouseDown and no MouseUp, but still a click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(0));
    QCOMPARE(log.names, QStringList({"Click"}));

    f.addItems(2);
    list->setListIndex(1);
    log.clear();
    // Only items 0 and 1 exist, so row 3 is empty: the press raises no event and item 1 stays
    // current.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(3));
    QCOMPARE(log.names, QStringList());
    QCOMPARE(list->ListIndex(), 1);
}

void ListInputTest::multiSelectGestures()
{
    // A 200-pixel client holds 8 rows, so the rows used here need no scrolling and row n is item
    // n.
    ListFixture f(QSize(200, 200), 25);
    f.addItems(20);
    RichListBox *list = f.list;
    list->setMultiSelect(true);
    QWidget *vp = list->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, f.rowCentre(2));
    // Shift-click selects the range from the anchor, 2, to the clicked item, 5, and leaves the
    // anchor at 2.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, f.rowCentre(5));
    QCOMPARE(selection(list), QList<int>({2, 3, 4, 5}));
    QCOMPARE(list->AnchorIndex(), 2);
    // Ctrl-click flips one item, here taking 4 out; the Ctrl-click on 0 then adds it and moves the
    // anchor and the current item to it.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, f.rowCentre(4));
    QCOMPARE(selection(list), QList<int>({2, 3, 5}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, f.rowCentre(0));
    QCOMPARE(selection(list), QList<int>({0, 2, 3, 5}));
    QCOMPARE(list->AnchorIndex(), 0);
    QCOMPARE(list->ListIndex(), 0);
    // Only the left button toggles; Shift runs from the anchor of the last Ctrl-click.
    QTest::mouseClick(vp, Qt::RightButton, Qt::ControlModifier, f.rowCentre(6));
    QCOMPARE(selection(list), QList<int>({6}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, f.rowCentre(4));
    QCOMPARE(selection(list), QList<int>({4, 5, 6}));
    // Shift with the keyboard extends from the anchor too.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selection(list), QList<int>({5, 6}));
    // Without MultiSelect the same gestures select one item.
    list->setMultiSelect(false);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, f.rowCentre(1));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, f.rowCentre(3));
    // Without MultiSelect, Ctrl and Shift clicks each select only the clicked item, the last one
    // being 3.
    QCOMPARE(selection(list), QList<int>({3}));
}

// With MultiSelect a release over an item raises SelChange before MouseUp and Click, even with no
// press before it; without MultiSelect the same release raises only MouseUp and Click.
void ListInputTest::releaseRaisesSelChangeWithMultiSelect()
{
    TwentyItems f;
    RichListBox *list = f.list;
    list->setMultiSelect(true);
    list->setListIndex(1);
    EventLog log(list);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QCOMPARE(log.names, QStringList({"SelChange", "MouseUp", "Click"}));
    list->setMultiSelect(false);
    log.clear();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QCOMPARE(log.names, QStringList({"MouseUp", "Click"}));
}

void ListInputTest::singleSelectionDragWalksWhileOutside()
{
    TwentyItems f;
    RichListBox *list = f.list;
    QWidget *vp = list->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QCOMPARE(list->ListIndex(), 1);
    QSignalSpy selChange(list, &RichListBox::SelChange);
    // y 110 lies below the 100-pixel client, so while the button is held the current item keeps
    // stepping down.
    QTest::mouseMove(vp, QPoint(100, 110));
    // The first step goes to the item under the pointer (4), then one item per step with the
    // view following, until the last item.
    QTRY_COMPARE_WITH_TIMEOUT(list->ListIndex(), 19, 5000);
    // The walk raised one SelChange for the jump from item 1 to item 4 and one for each of items 5
    // to 19: 1 + 15 = 16; with item 19 on the bottom row the top is 16.
    QCOMPARE(selChange.count(), 16);
    QCOMPARE(list->verticalScrollBar()->value(), 16);
    QCOMPARE(selection(list), QList<int>({19}));
    // At the last item the walk raises no more SelChange, so the count is the same 60 ms later.
    QTest::qWait(60);
    QCOMPARE(selChange.count(), 16);

    // Back inside, then above the control: it walks up to the first item.
    QTest::mouseMove(vp, f.rowCentre(2));
    // With the top at 16, row 2 on screen is item 18, reached as soon as the pointer moves there.
    QCOMPARE(list->ListIndex(), 18);
    QTest::mouseMove(vp, QPoint(100, -10));
    QTRY_COMPARE_WITH_TIMEOUT(list->ListIndex(), 0, 5000);
    QCOMPARE(list->verticalScrollBar()->value(), 0);

    // Releasing the button ends the walk.
    QTest::mouseMove(vp, f.rowCentre(3));
    // The release at row 3, with the view back at top 0, leaves item 3 current, and after it a
    // move below the control starts no new walk.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, f.rowCentre(3));
    QCOMPARE(list->ListIndex(), 3);
    QTest::mouseMove(vp, QPoint(100, 110));
    QTest::qWait(80);
    QCOMPARE(list->ListIndex(), 3);
}

void ListInputTest::multiSelectDragSelectsRangeAndFollows()
{
    TwentyItems f;
    RichListBox *list = f.list;
    list->setMultiSelect(true);
    QWidget *vp = list->viewport();
    // With MultiSelect the press raises one SelChange and the drag extends the range from the
    // anchor, item 1, without raising more; the next SelChange comes only with the release.
    QSignalSpy selChange(list, &RichListBox::SelChange);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QCOMPARE(selChange.count(), 1);
    QTest::mouseMove(vp, f.rowCentre(3));
    QCOMPARE(selection(list), QList<int>({1, 2, 3}));
    QCOMPARE(list->ListIndex(), 3);
    // Below the control the view follows one row per move.
    QTest::mouseMove(vp, QPoint(100, 105));
    QCOMPARE(list->ListIndex(), 4);
    QCOMPARE(list->verticalScrollBar()->value(), 1);
    QCOMPARE(selection(list), QList<int>({1, 2, 3, 4}));
    QCOMPARE(selChange.count(), 1);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 105));
    QCOMPARE(selChange.count(), 2);
}

void ListInputTest::wheelScrollsOneLinePerNotch()
{
    TwentyItems f;
    RichListBox *list = f.list;
    // The wide item makes 21 items and widens the content past the client, so the horizontal bar
    // becomes enabled.
    list->AddItem(QString(60, QChar('W')));
    list->Refresh();
    QWidget *vp = list->viewport();
    sendWheel(vp, QPoint(50, 50), -120);
    QCOMPARE(list->verticalScrollBar()->value(), 1);
    sendWheel(vp, QPoint(50, 50), 120);
    sendWheel(vp, QPoint(50, 50), 120);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    // Half notches add up.
    sendWheel(vp, QPoint(50, 50), -60);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    sendWheel(vp, QPoint(50, 50), -60);
    QCOMPARE(list->verticalScrollBar()->value(), 1);

    // With Ctrl the horizontal bar moves one line (5 pixels); the wide item must be in view.
    list->verticalScrollBar()->setValue(17);
    QVERIFY(list->horizontalScrollBar()->isEnabled());
    // The vertical position stays at 17 while Ctrl turns the notch into a horizontal step.
    sendWheel(vp, QPoint(50, 50), -120, Qt::ControlModifier);
    QCOMPARE(list->horizontalScrollBar()->value(), 5);
    QCOMPARE(list->verticalScrollBar()->value(), 17);

    // When every item fits the wheel does nothing.
    ListFixture few(QSize(200, 100), 25);
    // Three items fit in the 4 rows, so there is no range to scroll.
    few.addItems(3);
    sendWheel(few.list->viewport(), QPoint(50, 50), -120);
    QCOMPARE(few.list->verticalScrollBar()->value(), 0);
}

void ListInputTest::thumbDragScrollsLive()
{
    TwentyItems f;
    RichListBox *list = f.list;
    QScrollBar *bar = list->verticalScrollBar();
    const QImage before = f.grabClient();
    // While the thumb is held, moving it sets the value at once and the client is repainted, so
    // the image differs from the one before; letting the thumb go keeps both the value and the
    // image.
    bar->setSliderDown(true);
    bar->setSliderPosition(8);
    QCOMPARE(bar->value(), 8);
    const QImage during = f.grabClient();
    QVERIFY(during != before);
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), 8);
    QCOMPARE(f.grabClient(), during);
    // Clicking the row at the top now selects item 8.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(0));
    QCOMPARE(list->ListIndex(), 8);
}

void ListInputTest::scrollBarsHideOrShowDisabled()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    f.addItems(3);
    // By default the vertical bar stays shown and is disabled while all items fit; with
    // AutoHideScrollBars both bars are switched off, and adding items past a page switches the
    // vertical bar back on and enables it.
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!list->verticalScrollBar()->isEnabled());
    list->setAutoHideScrollBars(true);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    f.addItems(10);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(list->verticalScrollBar()->isEnabled());
    // The bar took room from the client: the rows per page follow the new client height.
    QCOMPARE(list->RowsPerPage(), list->viewport()->height() / 25);

    // A wide item brings the horizontal bar, whose height costs a row: the vertical bar
    // follows at once.
    ListFixture fits(QSize(200, 100), 25);
    // Three items in a 100-pixel client fit in 4 rows, so with AutoHideScrollBars the vertical bar
    // starts off.
    fits.list->setAutoHideScrollBars(true);
    fits.addItems(3);
    fits.setClientSize(QSize(200, 100)); // without the bars
    QCOMPARE(fits.list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The wide item turns the horizontal bar on, which takes height from the client; the rows per
    // page drop below 4, the 4 items no longer fit, and the vertical bar comes on with range 4
    // minus the rows per page.
    fits.list->AddItem(QString(80, QChar('W')));
    fits.list->Refresh();
    QCOMPARE(fits.list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(fits.list->viewport()->height() < 100);
    QCOMPARE(fits.list->RowsPerPage(), fits.list->viewport()->height() / 25);
    QCOMPARE(fits.list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(fits.list->verticalScrollBar()->maximum(), 4 - fits.list->RowsPerPage());

    // FlatScrollBar gives the vertical bar a style sheet, and turning it off clears it again.
    list->setFlatScrollBar(true);
    QVERIFY(!list->verticalScrollBar()->styleSheet().isEmpty());
    list->setFlatScrollBar(false);
    QVERIFY(list->verticalScrollBar()->styleSheet().isEmpty());
}

void ListInputTest::pointerEnterAndLeave()
{
    TwentyItems f;
    RichListBox *list = f.list;
    EventLog log(list);
    // The first move over the client raises MouseMove and then MouseEnter; later moves raise
    // MouseMove only, and of two Leave events only the first raises MouseLeave.
    QTest::mouseMove(list->viewport(), QPoint(10, 10));
    QCOMPARE(log.names, QStringList({"MouseMove", "MouseEnter"}));
    QTest::mouseMove(list->viewport(), QPoint(12, 14));
    QCOMPARE(log.names, QStringList({"MouseMove", "MouseEnter", "MouseMove"}));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    QCOMPARE(log.names, QStringList({"MouseMove", "MouseEnter", "MouseMove", "MouseLeave"}));
}

void ListInputTest::doubleClickRaisesDbClickWithoutSecondClick()
{
    TwentyItems f;
    RichListBox *list = f.list;
    EventLog log(list);
    // The first click raises SelChange, MouseDown, MouseUp and Click; the double-click on the same
    // item adds DbClick and no second MouseDown, SelChange or Click, and the release after it
    // raises MouseUp.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(1));
    QCOMPARE(log.names, QStringList({"SelChange", "MouseDown", "MouseUp", "Click", "DbClick", "MouseUp"}));
    QCOMPARE(list->ListIndex(), 1);
}

void ListInputTest::completeTextPopupShowsCutItems()
{
    // The client is 150 pixels wide, so "short" fits its row and shows no pop-up, while the two
    // long texts are cut and do.
    ListFixture f(QSize(150, 100), 25);
    RichListBox *list = f.list;
    const QString longText = "Rent received from the shop on the corner";
    list->AddItem("short");
    list->AddItem(longText);
    list->AddItem("folder\\sub\\A rather long last part of the path");
    list->Refresh();
    CompleteTextPopup *popup = list->completeTextPopup();
    QWidget *vp = list->viewport();

    QTest::mouseMove(vp, f.rowCentre(0));
    QVERIFY(!popup->isVisible());
    QTest::mouseMove(vp, f.rowCentre(1));
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->text(), longText);
    // It lies over the row, starting 2 pixels right of the row's left edge.
    const QPoint rowTopLeft = vp->mapToGlobal(QPoint(0, 25));
    // Row 1 starts at viewport y 25; the pop-up sits 2 pixels right of and 3 below that corner,
    // and is 12 pixels wider than the text.
    QCOMPARE(popup->geometry().topLeft(), rowTopLeft + QPoint(2, 3));
    QCOMPARE(popup->width(), QFontMetrics(list->font()).horizontalAdvance(longText) + 12);
    // saveScreenshot returns the path of the file it writes.
    QVERIFY(QFile::exists(saveScreenshot(popup, "richlistbox_popup")));

    // A text with "\" shows its last part only.
    QTest::mouseMove(vp, f.rowCentre(2));
    // For a text with backslashes the pop-up shows the part after the last one.
    QCOMPARE(popup->text(), QString("A rather long last part of the path"));

    // The wheel and leaving the list hide it.
    sendWheel(vp, f.rowCentre(2), -120);
    QVERIFY(!popup->isVisible());
    QTest::mouseMove(vp, f.rowCentre(1));
    QVERIFY(popup->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(vp, &leave);
    QVERIFY(!popup->isVisible());
    // Row 3 has no item, so a move there does not bring the pop-up back.
    QTest::mouseMove(vp, f.rowCentre(3)); // no item there
    QVERIFY(!popup->isVisible());
    // Nor does it stay when the list's window is hidden.
    QTest::mouseMove(vp, f.rowCentre(1));
    QVERIFY(popup->isVisible());
    // Hiding the window that holds the list hides the pop-up with it.
    f.window->hide();
    QVERIFY(!popup->isVisible());
}

void ListInputTest::wrappedPopupHoldsTheWholeText()
{
    ListFixture f(QSize(150, 100), 25);
    RichListBox *list = f.list;
    const QRect screen = list->screen()->geometry();
    // Put the list near the screen's right edge so that the text runs past it.
    f.window->move(screen.right() - 300, screen.top() + 50);
    QCoreApplication::processEvents();
    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QString("word%1, ").arg(i);
    longText = longText.trimmed();
    list->AddItem(longText);
    list->Refresh();
    QTest::mouseMove(list->viewport(), f.rowCentre(0));
    CompleteTextPopup *popup = list->completeTextPopup();
    QVERIFY(popup->isVisible());
    // The pop-up wraps the text into lines which, joined and with spaces removed, give back the
    // whole text with spaces removed.
    const QStringList lines = popup->text().split('\n');
    QVERIFY(lines.size() > 1);
    QCOMPARE(lines.join(' ').remove(' '), QString(longText).remove(' '));
    QVERIFY(popup->geometry().right() <= screen.right());
    // screen.x() + screen.width() is one past the screen's right edge; the pop-up width is the
    // room from the viewport's left edge to there, less 10 pixels.
    const int available = screen.x() + screen.width() - list->viewport()->mapToGlobal(QPoint(0, 0)).x();
    QCOMPARE(popup->width(), available - 10);
    QVERIFY(QFile::exists(saveScreenshot(popup, "richlistbox_popup_wrapped")));
}

void ListInputTest::wrapTextBreaksBeforeNonWordCharacters()
{
    const QFontMetrics metrics(testFont(10));
    const QString text = "alpha beta-gamma delta_epsilon zeta";
    // The limit is the width of "alpha beta-ga", so the first line cannot reach past "beta", and
    // every line must be strictly narrower than the limit.
    const int limit = metrics.horizontalAdvance("alpha beta-ga");
    const QStringList lines = wrapText(text, limit, metrics);
    for (const QString &line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) < limit, qPrintable(line));
        QVERIFY(!line.startsWith(' ') && !line.endsWith(' '));
    }
    // The first break falls before the '-' rather than at a space, so "-gamma" starts the second
    // line; spaces at a break are dropped, which is why the join is compared with spaces removed.
    QCOMPARE(lines.first(), QString("alpha beta"));
    QCOMPARE(lines.at(1), QString("-gamma"));
    QCOMPARE(lines.join(QString()).remove(' '), QString(text).remove(' '));

    // No break in a word longer than the limit: cut before the character that does not fit.
    const QStringList cut = wrapText("abcdefghijklmnop", metrics.horizontalAdvance("abcde") + 1, metrics);
    QCOMPARE(cut.join(QString()), QString("abcdefghijklmnop"));
    QVERIFY(cut.size() >= 3);
    // Line breaks in the text are dropped first.
    QCOMPARE(wrapText("one\r\ntwo", 1000, metrics), QStringList({"onetwo"}));
}

void ListInputTest::accessibilitySeesItemsAndSelection()
{
    TwentyItems f;
    RichListBox *list = f.list;
    list->setMultiSelect(true);
    list->setListIndex(2);
    // Item 2 is current and the Shift-click on row 3 selects 2 to 3 with item 3 current, so item 3
    // is both selected and focused.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.rowCentre(3));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->childCount(), 20);
    QAccessibleInterface *item = iface->child(3);
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->text(QAccessible::Name), QString("Item 3"));
    QVERIFY(item->state().selected);
    QVERIFY(item->state().focused);
    QVERIFY(iface->child(2)->state().selected);
    QVERIFY(!iface->child(4)->state().selected);
    // Only items 0 to 3 fit in the 4 visible rows, so item 15 is reported invisible.
    QVERIFY(iface->child(15)->state().invisible);
    QCOMPARE(iface->indexOfChild(item), 3);
    QCOMPARE(iface->focusChild(), item);
    const QRect row = item->rect();
    // Item 3 is on row 3, whose top is 3 * 25 = 75 in viewport pixels; the rect is given in global
    // screen coordinates.
    QCOMPARE(row.topLeft(), list->viewport()->mapToGlobal(QPoint(0, 75)));
    QCOMPARE(iface->childAt(row.center().x(), row.center().y()), item);
}

// Runs every test slot of ListInputTest with the given command-line arguments and returns
// QTest::qExec's result, which is 0 when all pass.
int runListInputTests(int argc, char **argv)
{
    ListInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listinput.moc"
