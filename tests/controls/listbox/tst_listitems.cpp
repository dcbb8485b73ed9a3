// The list's items, selection list, sorting, saved properties and delayed refresh.
#include "ListFixture.h"

#include "controls/PropertyBag.h"
#include "controls/listbox/ListErrors.h"
#include "controls/listbox/ListItemStore.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// As with the input tests, qExec runs these slots in declaration order, each _data slot feeding
// the slot of the same name.
class ListItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void addItemAppendsInsertsAndRejectsBadIndex();
    void fieldSettersChangeOneFieldInPlace();
    void indexedMembersRejectIndexOutsideList();
    void separatorInTextCutsItAndShiftsFields();
    void storedTextOfItems();
    void textsSurviveRemovalsAndRewrites();
    void sortOrderGivesInsertionRuleOrder_data();
    void sortOrderGivesInsertionRuleOrder();
    void sortComparesWholeStoredTextInUserLocale();
    void itemAddedLaterTakesSortedPlaceAtRefresh();
    void reportFillsListAndReadsSelection();
    void selectAllAndListIndex();
    void multiSelectAndClearSelectionKeepCurrentItemOnly();
    void removeAndClear();
    void nonZeroModeIgnoresItemMethods();
    void addItemBurstEndsInOneDelayedRefresh();
    void autoRefreshOffSchedulesNothing();
    void rowHeightIsRaisedToTextHeight();
    void newListSavesOnlyWhatDiffersFromDefaults();
    void savedPropertiesComeBackInOrder();
    void settersTellTheHost();
    void designModeShowsSampleItem();
    void getMax();
};

// A new item has icon -1 and bold false; index 0 inserts before item 0, an index equal to the
// count appends, and -1 appends.
void ListItemsTest::addItemAppendsInsertsAndRejectsBadIndex()
{
    ListFixture f;
    RichListBox *list = f.list;
    list->AddItem("one");
    list->AddItem("two");
    list->AddItem("three");
    QCOMPARE(list->ListCount(), 3);
    QCOMPARE(texts(list), QStringList({"one", "two", "three"}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->ListIcon(i), -1);
        QCOMPARE(list->ListBold(i), false);
    }
    list->AddItem("zero", 0);
    QCOMPARE(texts(list), QStringList({"zero", "one", "two", "three"}));
    list->AddItem("four", 4);
    QCOMPARE(list->List(4), QString("four"));
    // The arguments after the text and the index set the new item's icon and bold flag.
    list->AddItem("bold", -1, 7, true);
    QCOMPARE(list->ListIcon(5), 7);
    QCOMPARE(list->ListBold(5), true);

    // With 6 items, 9 is past the end and -2 is below -1, so both throw ListIndexError and add
    // nothing: the count stays 6.
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list->AddItem("nine", 9));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list->AddItem("minus two", -2));
    QCOMPARE(list->ListCount(), 6);
}

// Each setter rewrites one field of one item: setListIcon keeps the text, setListBold changes only
// the item it names, and three setters on item 1 keep each other's values.
void ListItemsTest::fieldSettersChangeOneFieldInPlace()
{
    ListFixture f;
    RichListBox *list = f.list;
    for (const char *text : {"a", "b", "c"})
        list->AddItem(text);
    list->setListIcon(2, 5);
    QCOMPARE(texts(list), QStringList({"a", "b", "c"}));
    QCOMPARE(list->ListIcon(2), 5);

    list->setListBold(0, true);
    QCOMPARE(list->ListBold(0), true);
    QCOMPARE(list->ListBold(1), false);
    QCOMPARE(list->ListBold(2), false);

    list->setListBold(1, true);
    list->setListIcon(1, 3);
    list->setList(1, "B");
    QCOMPARE(texts(list), QStringList({"a", "B", "c"}));
    QCOMPARE(list->ListIcon(1), 3);
    QCOMPARE(list->ListBold(1), true);
}

void ListItemsTest::indexedMembersRejectIndexOutsideList()
{
    ListFixture f;
    RichListBox *list = f.list;
    list->AddItem("only");
    // -1, 1 and 99 all lie outside a one-item list: the icon and bold getters and setters and
    // SelItem throw ListIndexError, while List returns an empty string instead.
    for (int bad : {-1, 1, 99}) {
        QVERIFY_THROWS_EXCEPTION(ListIndexError, list->ListIcon(bad));
        QVERIFY_THROWS_EXCEPTION(ListIndexError, list->setListIcon(bad, 1));
        QVERIFY_THROWS_EXCEPTION(ListIndexError, list->ListBold(bad));
        QVERIFY_THROWS_EXCEPTION(ListIndexError, list->setListBold(bad, true));
        QVERIFY_THROWS_EXCEPTION(ListIndexError, list->SelItem(bad));
        QCOMPARE(list->List(bad), QString());
    }
    // The failed calls left item 0 as it was.
    QCOMPARE(list->ListIcon(0), -1);
    QCOMPARE(list->ListBold(0), false);
}

void ListItemsTest::separatorInTextCutsItAndShiftsFields()
{
    ListFixture f;
    RichListBox *list = f.list;
    // The text "a<%S%>b" is stored as the fields "a", "b", "-1" and "False", so List returns only
    // "a".
    list->AddItem("a<%S%>b");
    QCOMPARE(list->List(0), QString("a"));
    // The fields after the text moved one place: "b" is read as the icon, "-1" as the flag.
    QVERIFY_THROWS_EXCEPTION(ListFieldError, list->ListIcon(0));
    QCOMPARE(list->ListBold(0), false);

    // setListIcon writes the second field, replacing "b" with 7, and leaves the text as it was.
    list->setListIcon(0, 7);
    QCOMPARE(list->ListIcon(0), 7);
    QCOMPARE(list->List(0), QString("a"));
    list->setListBold(0, true); // writes the third field, which held "-1"
    QCOMPARE(list->ListBold(0), true);

    // Here the second field is "12", a number, so it reads as icon 12 without an error.
    list->AddItem("x<%S%>12");
    QCOMPARE(list->ListIcon(1), 12);
    QCOMPARE(list->ListBold(1), false); // the third field is "-1"
}

void ListItemsTest::storedTextOfItems()
{
    // Each item is stored as one text of fields joined by "<%S%>": the text, the icon number, and
    // "True" or "False" for bold; a separator inside the text adds one more field.
    ListItemStore store;
    store.append("plain");
    store.append("icon", 42, true);
    store.append("cut<%S%>rest", 3, false);
    QCOMPARE(store.storedText(0), QString("plain<%S%>-1<%S%>False"));
    QCOMPARE(store.storedText(1), QString("icon<%S%>42<%S%>True"));
    QCOMPARE(store.storedText(2), QString("cut<%S%>rest<%S%>3<%S%>False"));

    // setField replaces only the field it names: field 0 "cut" becomes "whole" while "rest" and
    // the fields after it stay, and field 3 is still "False".
    store.setField(2, 0, "whole");
    QCOMPARE(store.storedText(2), QString("whole<%S%>rest<%S%>3<%S%>False"));
    QCOMPARE(store.field(2, 3), QString("False"));

    // Writing a text that holds the separator into a plain item shifts its fields the same way.
    store.setField(0, 0, "p<%S%>9");
    QCOMPARE(store.storedText(0), QString("p<%S%>9<%S%>-1<%S%>False"));
    // The icon is read from field 1, now "9", and bold from field 2, "-1", which is not "True".
    QCOMPARE(store.icon(0), std::optional<qint32>(9));
    QCOMPARE(store.isBold(0), false);
    // ... and writing the plain shape back makes it an ordinary item again.
    store.setField(0, 0, "p");
    store.setField(0, 1, "5");
    QCOMPARE(store.storedText(0), QString("p<%S%>5<%S%>-1<%S%>False"));
}

void ListItemsTest::textsSurviveRemovalsAndRewrites()
{
    // Enough removed and rewritten text to make the store close its gaps several times.
    ListItemStore store;
    // Item i gets icon i and is bold when i is even.
    for (int i = 0; i < 3000; ++i)
        store.append(QString("Item %1").arg(i), i, i % 2 == 0);
    // Removing from index 2999 down by 2 drops every odd index while the lower indices do not
    // shift, leaving the 1500 even items in order: store index i holds item 2i.
    for (int i = 2999; i >= 0; i -= 2)
        store.remove(i);
    // Three rounds of new texts rewrite every item, so the check after them sees only round 2's
    // texts.
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < store.count(); ++i)
            store.setField(i, 0, QString("Item %1 round %2").arg(i * 2).arg(round));
    }
    QCOMPARE(store.count(), 1500);
    // Store index i came from item 2i, so its icon is 2i and, as 2i is even, it is bold.
    for (qsizetype i = 0; i < store.count(); ++i) {
        QCOMPARE(store.text(i), QString("Item %1 round 2").arg(i * 2));
        QCOMPARE(store.icon(i), std::optional<qint32>(qint32(i * 2)));
        QCOMPARE(store.isBold(i), true);
    }
    // The bound is 1500 items times (16 + 2 * 40) bytes, times 2: 288000 bytes.
    QVERIFY(store.memoryUsage() < 1500 * (16 + 2 * 40) * 2);
}

// Order -1 sorts ascending, 1 descending and 0 keeps the order of addition; texts that differ only
// in case compare equal and keep the order in which they were added, so "A", added before "a",
// stays before it either way.
void ListItemsTest::sortOrderGivesInsertionRuleOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ascending, equal texts keep their order")
        << QStringList{"b", "A", "a"} << -1 << QStringList{"A", "a", "b"};
    QTest::newRow("descending, equal texts keep their order")
        << QStringList{"b", "A", "a"} << 1 << QStringList{"b", "A", "a"};
    QTest::newRow("descending") << QStringList{"a", "c", "B"} << 1 << QStringList{"c", "B", "a"};
    QTest::newRow("ascending, case does not count")
        << QStringList{"delta", "Alpha", "charlie", "ALPHA", "bravo", "alpha"} << -1
        << QStringList{"Alpha", "ALPHA", "alpha", "bravo", "charlie", "delta"};
    QTest::newRow("keep insertion order") << QStringList{"b", "A", "a"} << 0 << QStringList{"b", "A", "a"};
}

void ListItemsTest::sortOrderGivesInsertionRuleOrder()
{
    QFETCH(QStringList, added);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    ListFixture f;
    for (const QString &text : added)
        f.list->AddItem(text);
    // Setting the sort order sorts the items already in the list.
    f.list->setSortOrder(order);
    QCOMPARE(texts(f.list), expected);
}

void ListItemsTest::sortComparesWholeStoredTextInUserLocale()
{
    ListFixture f;
    RichListBox *list = f.list;
    for (const char *text : {"zeta", "fig", "\u00e9clair", "eagle"})
        list->AddItem(QString::fromUtf8(text));
    // Both "same" items have bold false and differ only in the icon, 5 and -1; the one with icon 5
    // is added first.
    list->AddItem("same", -1, 5);
    list->AddItem("same", -1, -1);
    list->setSortOrder(-1);
    // Accented letters sort with their base letter; equal texts order by their later fields
    // ("-1" before "5"), as the whole stored text is compared.
    QCOMPARE(texts(list),
             QStringList({"eagle", QString::fromUtf8("\u00e9clair"), "fig", "same", "same", "zeta"}));
    // The item with icon -1 comes first although it was added later, because its stored text holds
    // "-1" where the other holds "5".
    QCOMPARE(list->ListIcon(3), -1);
    QCOMPARE(list->ListIcon(4), 5);
}

void ListItemsTest::itemAddedLaterTakesSortedPlaceAtRefresh()
{
    ListFixture f;
    RichListBox *list = f.list;
    // With AutoRefresh off, setSortOrder still sorts the items at once, but an item added later is
    // only appended.
    list->setAutoRefresh(false);
    for (const char *text : {"b", "A", "a"})
        list->AddItem(text);
    list->setSortOrder(-1);
    list->setListIndex(2);
    list->AddItem("0 first");
    QCOMPARE(texts(list), QStringList({"A", "a", "b", "0 first"}));
    // Refresh sorts again, and "0 first" sorts before the letters.
    list->Refresh();
    QCOMPARE(texts(list), QStringList({"0 first", "A", "a", "b"}));
    // The current item and the selection keep their numbers, not their items.
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(list->Text(), QString("a"));
    QCOMPARE(selection(list), QList<int>({2}));
}

void ListItemsTest::reportFillsListAndReadsSelection()
{
    // As the report windows use it: empty, one line per account, select the first line and
    // read the selected line's text in the SelChange handler.
    ListFixture f;
    RichListBox *list = f.list;
    QStringList seen;
    // The SelChange handler reads Text(), so it sees the new current item's text when the signal
    // is raised.
    connect(list, &RichListBox::SelChange, list, [&] { seen << list->Text(); });
    f.addItems(2, "old ");
    list->setListIndex(1);
    // The entries from filling the old list are dropped, so only what follows the Clear is
    // checked.
    seen.clear();
    list->Clear();
    list->AddItem("101 - SALARY");
    list->AddItem("102 - RENT RECEIVED");
    // Setting index 0 raises one SelChange, whose handler reads "101 - SALARY".
    list->setListIndex(0);
    QCOMPARE(seen, QStringList({"101 - SALARY"}));
    QTest::qWait(30); // the delayed refresh runs and selects nothing more
    QCOMPARE(seen, QStringList({"101 - SALARY"}));
    QCOMPARE(list->ListIndex(), 0);
}

void ListItemsTest::selectAllAndListIndex()
{
    ListFixture f;
    RichListBox *list = f.list;
    f.addItems(5);
    QSignalSpy selChange(list, &RichListBox::SelChange);
    // Index 7 is past the 5 items, so the call raises no SelChange and item 0 stays current.
    list->setListIndex(7);
    QCOMPARE(selChange.count(), 0);
    QCOMPARE(list->ListIndex(), 0);

    list->setListIndex(2);
    QCOMPARE(selChange.count(), 1);
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(list->Text(), QString("Item 2"));
    QCOMPARE(selection(list), QList<int>({2}));

    // SelectAll selects all 5 items, raises one SelChange and leaves item 2 current.
    list->SelectAll();
    QCOMPARE(selChange.count(), 2);
    QCOMPARE(selection(list), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(list->SelectionPosition(3), 4);
    QCOMPARE(list->ListIndex(), 2);
}

void ListItemsTest::multiSelectAndClearSelectionKeepCurrentItemOnly()
{
    ListFixture f;
    RichListBox *list = f.list;
    f.addItems(4);
    list->setListIndex(1);
    list->SelectAll();
    // SelectAll was done in single selection; turning MultiSelect on then leaves only the current
    // item, 1, selected.
    list->setMultiSelect(true);
    QCOMPARE(selection(list), QList<int>({1}));
    list->SelectAll();
    QSignalSpy selChange(list, &RichListBox::SelChange);
    // ClearSelection raises one SelChange and keeps the current item selected.
    list->ClearSelection();
    QCOMPARE(selChange.count(), 1);
    QCOMPARE(selection(list), QList<int>({1}));

    // No current item: nothing is selected (rather than a number that names no item).
    list->Clear();
    list->ClearSelection();
    QCOMPARE(list->SelCount(), 0);
    list->SelectAll();
    QCOMPARE(list->SelCount(), 0);
}

void ListItemsTest::removeAndClear()
{
    ListFixture f;
    RichListBox *list = f.list;
    f.addItems(4);
    list->setListIndex(1);
    // Remove without an index removes the current item, 1; the selection stays {1}, which now
    // names "Item 2".
    list->Remove();
    QCOMPARE(texts(list), QStringList({"Item 0", "Item 2", "Item 3"}));
    // The selection keeps its numbers.
    QCOMPARE(selection(list), QList<int>({1}));
    // Index 2 now names "Item 3"; with 2 items left, index 5 throws ListIndexError and removes
    // nothing.
    list->Remove(2);
    QCOMPARE(texts(list), QStringList({"Item 0", "Item 2"}));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list->Remove(5));
    QCOMPARE(list->ListCount(), 2);

    // Clear empties the list and leaves no current item: ListIndex -1, an empty Text and no
    // selection, so Remove without an index throws.
    list->Clear();
    QCOMPARE(list->ListCount(), 0);
    QCOMPARE(list->ListIndex(), -1);
    QCOMPARE(list->Text(), QString());
    QCOMPARE(list->SelCount(), 0);
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list->Remove());

    // After a clear and new items, the first repaint makes item 0 current.
    list->AddItem("new");
    list->Refresh();
    QCOMPARE(list->ListIndex(), 0);
    QCOMPARE(list->Text(), QString("new"));
}

void ListItemsTest::nonZeroModeIgnoresItemMethods()
{
    ListFixture f;
    RichListBox *list = f.list;
    QSignalSpy changes(list, &RichListBox::propertyChanged);
    // The list starts in mode 0, so setting 0 changes nothing and tells the host nothing.
    list->setMode(0);
    QCOMPARE(changes.count(), 0);

    list->AddItem("kept");
    // In Folders mode the list takes its items from the folder at Path, here one that does not
    // exist; AddItem and Clear are then ignored and the count stays as it was.
    list->setMode(RichListBox::Folders);
    list->setPath(QDir::tempPath() + "/does-not-exist-listbox");
    const int count = list->ListCount();
    list->AddItem("ignored");
    list->Clear();
    QCOMPARE(list->ListCount(), count);
    // Going back to mode 0 leaves the list empty: the item added before Folders mode is gone.
    list->setMode(0);
    QCOMPARE(list->ListCount(), 0);
}

void ListItemsTest::addItemBurstEndsInOneDelayedRefresh()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    QScrollBar *bar = list->verticalScrollBar();
    // Each AddItem only schedules the refresh, so right after the ten calls the range is still 0
    // and there is no current item.
    for (int i = 0; i < 10; ++i)
        list->AddItem(QString("Item %1").arg(i));
    // Nothing is laid out until the refresh, a few milliseconds after the last call.
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(list->ListIndex(), -1);
    // QTRY_COMPARE polls until the delayed refresh has run: 10 items in 4 rows give a range of 6,
    // and item 0 becomes current.
    QTRY_COMPARE(bar->maximum(), 10 - 4);
    QCOMPARE(list->ListIndex(), 0);
}

void ListItemsTest::autoRefreshOffSchedulesNothing()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    // With AutoRefresh off no refresh is scheduled, so even after 50 ms the range is 0; turning it
    // back on refreshes at once, with no wait.
    list->setAutoRefresh(false);
    for (int i = 0; i < 10; ++i)
        list->AddItem(QString("Item %1").arg(i));
    QTest::qWait(50);
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    list->setAutoRefresh(true);
    QCOMPARE(list->verticalScrollBar()->maximum(), 6);
}

void ListItemsTest::rowHeightIsRaisedToTextHeight()
{
    ListFixture f;
    RichListBox *list = f.list;
    const int textHeight = QFontMetrics(list->font()).height();
    // A row height below the font's text height is raised to it, while 40, above it, is kept.
    list->setRowHeight(3);
    QCOMPARE(list->RowHeight(), textHeight);
    list->setRowHeight(40);
    QCOMPARE(list->RowHeight(), 40);

    QFont big = testFont(30);
    const int bigHeight = QFontMetrics(big).height();
    QVERIFY(bigHeight > 40);
    // Setting a font taller than 40 pixels raises the row height to the new text height.
    list->setFont(big);
    QCOMPARE(list->RowHeight(), bigHeight);
}

void ListItemsTest::newListSavesOnlyWhatDiffersFromDefaults()
{
    ListFixture f;
    VariantMapPropertyBag bag;
    f.list->writeProperties(bag);
    // Only the folder differs from its stored default (empty), and the frame the fixture set.
    QCOMPARE(bag.writeOrder(), QStringList({"BorderStyle", "Path"}));
    // Path is written with its final '/'.
    QVERIFY(bag.values().value("Path").toString().endsWith('/'));
    QCOMPARE(f.list->Path(), QCoreApplication::applicationDirPath() + '/');
    // These getters give their defaults although none of these properties was written.
    QCOMPARE(f.list->ForeColor(), 0x80000012u);
    QCOMPARE(f.list->SelColor(), 0xFF8C1Au);
    QCOMPARE(f.list->GridColor(), 0x8000000Fu);
    QCOMPARE(f.list->Filter(), QString("*.*"));
    QCOMPARE(f.list->RowHeight(), 22);
    QCOMPARE(f.list->BorderStyle(), 0); // set by the fixture
    QCOMPARE(f.list->IconFocus(), true);
    QCOMPARE(f.list->AutoRefresh(), true);
    QCOMPARE(f.list->SelectionStyle(), 1);
}

void ListItemsTest::savedPropertiesComeBackInOrder()
{
    ListFixture f;
    RichListBox *list = f.list;
    // Every property is set away from its default, so writeProperties writes each one, in the
    // fixed order listed below.
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    list->setPicture(picture);
    list->setFont(testFont(14));
    list->setBackColor(0x010203);
    list->setForeColor(0x040506);
    list->setSelColor(0x070809);
    list->setSelForeColor(0x0A0B0C);
    list->setStrechIcon(true);
    list->setAppearance(0);
    list->setBorderStyle(1);
    list->setFullRowSelect(true);
    list->setSortOrder(1);
    list->setIconFocus(false);
    list->setTextAlignment(2);
    list->setRowHeight(41);
    list->setGridLines(true);
    list->setGridColor(0x112233);
    list->setBackGradient(5);
    list->setSelGradient(6);
    list->setBackGradientCol(0x445566);
    list->setSelGradientCol(0x778899);
    list->setMultiSelect(true);
    list->setFocusRectangle(true);
    list->setShowIcon(true);
    list->setSelectionStyle(0);
    list->setFlatScrollBar(true);
    list->setAutoHideScrollBars(true);
    list->setPath(QDir::tempPath());
    list->setIconExtractSize(1);
    list->setFilter("*.txt");
    list->setAutoRefresh(false);
    list->setShowSystemFiles(true);
    list->setShowHiddenFiles(true);

    VariantMapPropertyBag bag;
    list->writeProperties(bag);
    const QStringList order{"Picture",
                            "Font",
                            "BackColor",
                            "ForeColor",
                            "SelColor",
                            "SelForeColor",
                            "StrechIcon",
                            "Appearance",
                            "BorderStyle",
                            "FullRowSelect",
                            "SortOrder",
                            "IconFocus",
                            "TextAlignment",
                            "RowHeight",
                            "GridLines",
                            "GridColor",
                            "BackGradient",
                            "SelGradient",
                            "BackGradientCol",
                            "SelGradientCol",
                            "MultiSelect",
                            "FocusRectangle",
                            "ShowIcon",
                            "SelectionStyle",
                            "FlatScrollBar",
                            "AutoHideScrollBars",
                            "Path",
                            "IconExtractSize",
                            "Filter",
                            "AutoRefresh",
                            "ShowSystemFiles",
                            "ShowHiddenFiles"};
    QCOMPARE(bag.writeOrder(), order);

    ListFixture other;
    RichListBox *copy = other.list;
    // readProperties on a fresh list gives back each value; the folder comes back with a '/' added
    // to its end.
    copy->readProperties(bag);
    QCOMPARE(copy->Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(copy->Font().pointSize(), 14);
    QCOMPARE(copy->BackColor(), 0x010203u);
    QCOMPARE(copy->ForeColor(), 0x040506u);
    QCOMPARE(copy->SelColor(), 0x070809u);
    QCOMPARE(copy->SelForeColor(), 0x0A0B0Cu);
    QCOMPARE(copy->StrechIcon(), true);
    QCOMPARE(copy->Appearance(), short(0));
    QCOMPARE(copy->BorderStyle(), 1);
    QCOMPARE(copy->FullRowSelect(), true);
    QCOMPARE(copy->SortOrder(), 1);
    QCOMPARE(copy->IconFocus(), false);
    QCOMPARE(copy->TextAlignment(), 2);
    QCOMPARE(copy->RowHeight(), 41);
    QCOMPARE(copy->GridLines(), true);
    QCOMPARE(copy->GridColor(), 0x112233u);
    QCOMPARE(copy->BackGradient(), 5);
    QCOMPARE(copy->SelGradient(), 6);
    QCOMPARE(copy->BackGradientCol(), 0x445566u);
    QCOMPARE(copy->SelGradientCol(), 0x778899u);
    QCOMPARE(copy->MultiSelect(), true);
    QCOMPARE(copy->FocusRectangle(), true);
    QCOMPARE(copy->ShowIcon(), true);
    QCOMPARE(copy->SelectionStyle(), 0);
    QCOMPARE(copy->FlatScrollBar(), true);
    QCOMPARE(copy->AutoHideScrollBars(), true);
    QCOMPARE(copy->Path(), QDir::tempPath() + '/');
    QCOMPARE(copy->IconExtractSize(), 1);
    QCOMPARE(copy->Filter(), QString("*.txt"));
    QCOMPARE(copy->AutoRefresh(), false);
    QCOMPARE(copy->ShowSystemFiles(), true);
    QCOMPARE(copy->ShowHiddenFiles(), true);

    // A store without the folder gives an empty one; a missing key gives its default.
    VariantMapPropertyBag empty;
    copy->readProperties(empty);
    QCOMPARE(copy->Path(), QString());
    QCOMPARE(copy->RowHeight(), 22);
    QCOMPARE(copy->Filter(), QString("*.*"));
    // A missing Font gives the font of the window the list is in.
    QCOMPARE(copy->Font(), other.window->font());
}

void ListItemsTest::settersTellTheHost()
{
    ListFixture f;
    RichListBox *list = f.list;
    f.addItems(3);
    // Each setter that changes a property raises propertyChanged with the property's name as its
    // first argument, in the order of the calls; the per-item setters report ListIcon and
    // ListBold, and setListIndex reports ListIndex.
    QSignalSpy changes(list, &RichListBox::propertyChanged);
    list->setGridLines(true);
    list->setListIcon(0, 2);
    list->setListBold(0, true);
    list->setListIndex(1);
    QStringList names;
    for (const QList<QVariant> &change : changes)
        names << change.at(0).toString();
    QCOMPARE(names, QStringList({"GridLines", "ListIcon", "ListBold", "ListIndex"}));
}

void ListItemsTest::designModeShowsSampleItem()
{
    ListFixture f;
    // Turning design mode on gives the list one selected item whose text is "RichListBox".
    f.list->setDesignMode(true);
    QCOMPARE(f.list->ListCount(), 1);
    QCOMPARE(f.list->Text(), QString("RichListBox"));
    QCOMPARE(f.list->SelCount(), 1);
}

void ListItemsTest::getMax()
{
    // GetMax gives -1 for no strings and 2 for three.
    QCOMPARE(RichListBox::GetMax({}), -1);
    QCOMPARE(RichListBox::GetMax({"a", "b", "c"}), 2);
}

// Runs every test slot of ListItemsTest and returns QTest::qExec's result, 0 when all pass.
int runListItemsTests(int argc, char **argv)
{
    ListItemsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listitems.moc"
