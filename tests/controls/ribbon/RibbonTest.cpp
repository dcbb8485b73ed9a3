// Mouse events go through the window system, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "controls/ribbon/Ribbon.h"
#include "controls/PropertyBag.h"
#include "tests/controls/ribbon/RibbonFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using Name = RibbonElement::Name;

namespace {

// Captions are split on this line break, so tests build multi-line captions with it just as the
// fixture does.
const QString BR = QStringLiteral("\r\n");

// Measures each BR-separated line and keeps the widest, then multiplies by 15, the unit the
// ribbon's element geometry uses (the height test shows 15 per pixel). A 40-pixel line gives 600.
// buttonCaption chooses the button-caption font over the tab and category font.
int captionWidth(const Ribbon &ribbon, const QString &text, bool buttonCaption = false)
{
    const QFontMetrics metrics(buttonCaption ? ribbon.buttonCaptionFont() : ribbon.captionFont());
    int widest = 0;
    for (const QString &line : text.split(BR))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * 15;
}

// One caption line's height in the same 15-per-pixel unit; the button layout test multiplies it by
// the number of lines.
int lineHeight(const Ribbon &ribbon, bool buttonCaption)
{
    return QFontMetrics(buttonCaption ? ribbon.buttonCaptionFont() : ribbon.captionFont()).height() * 15;
}

// Right edge in element units, used to check that neighbouring pieces touch exactly.
qreal right(const RibbonElement *element)
{
    return element->left + element->width;
}

// Gives the pixel centre of the element's rectangle, the point the tests move or click at; the
// element must exist, or the assertion stops the test.
QPoint centreOf(const Ribbon &ribbon, Name name, int index)
{
    const RibbonElement *element = ribbon.element(name, index);
    Q_ASSERT(element);
    return element->pixelRect().center();
}

// A missing element counts as not shown, so tests can ask about indices that a rebuild may not
// have created.
bool shown(const Ribbon &ribbon, Name name, int index)
{
    const RibbonElement *element = ribbon.element(name, index);
    return element && element->visible;
}

// Where the keyboard focus is shown: "tab <caption>", "button <key>", "launcher <category>",
// or "none" while no focus look is drawn.
QString focusName(const Ribbon &ribbon)
{
    // showsFocus is checked first because the ribbon can hold the keyboard focus without drawing
    // it; focusItem only says where the look would go.
    if (!ribbon.showsFocus())
        return QStringLiteral("none");
    const Ribbon::FocusItem item = ribbon.focusItem();
    switch (item.kind) {
    case Ribbon::FocusKind::Tab:
        return "tab " + ribbon.element(Name::Tab_caption, item.index)->lines.join(' ');
    // For buttons the index counts shown buttons only, so it goes through shownButtonKeys rather
    // than the whole button table.
    case Ribbon::FocusKind::Button: return "button " + ribbon.shownButtonKeys().at(item.index);
    case Ribbon::FocusKind::Launcher:
        return "launcher " + ribbon.element(Name::Cat_Caption, item.index)->lines.join(' ');
    case Ribbon::FocusKind::None: break;
    }
    // Reached only when showsFocus is true but the kind is None.
    return QStringLiteral("nothing");
}

// Presses the named keys one after another ("Tab", "Backtab", "Left", ...).
void pressKeys(QWidget *widget, const QStringList &keys)
{
    // Only these names are accepted; an unknown name stops at the assertion instead of silently
    // pressing nothing.
    static const QHash<QString, Qt::Key> byName{
        {"Tab", Qt::Key_Tab},     {"Backtab", Qt::Key_Backtab}, {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up},           {"Down", Qt::Key_Down},
        {"Home", Qt::Key_Home},   {"End", Qt::Key_End},         {"Enter", Qt::Key_Return},
        {"Space", Qt::Key_Space}, {"Escape", Qt::Key_Escape},   {"F6", Qt::Key_F6}};
    for (const QString &key : keys) {
        Q_ASSERT(byName.contains(key));
        // Backtab is sent with Shift held, the way a keyboard produces it.
        QTest::keyClick(widget, byName.value(key),
                        key == "Backtab" ? Qt::ShiftModifier : Qt::KeyboardModifiers());
    }
}

// A window holding a ribbon above another control, as a host with more than a ribbon has it.
struct HostWindow
{
    // The window is the parent of the layout, the ribbon and the edit, so both controls are
    // destroyed with it.
    QWidget window;
    Ribbon *ribbon;
    QLineEdit *edit;
    // Fills the ribbon just as mainWindowRibbon does, but inside a window with a second control.
    // The caller's image list receives the 32 button pictures, so a fresh list is needed for each
    // host.
    explicit HostWindow(ImageList &images, int theme = 1)
    {
        auto *layout = new QVBoxLayout(&window);
        // With no margins the ribbon's pixels begin at the window's corner.
        layout->setContentsMargins(0, 0, 0, 0);
        ribbon = new Ribbon(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(ribbon);
        layout->addWidget(edit);
        // The pictures have to be present before the fill, because every AddButton checks its
        // picture number against the list.
        loadButtonPictures(images);
        ribbon->setTheme(theme);
        fillLikeMainWindow(*ribbon, images);
        ribbon->Refresh();
        // 900 pixels wide, the same width the other helpers give, so mouse points and layouts
        // agree across tests.
        window.resize(900, 200);
        window.show();
        window.activateWindow();
        // The edit holds the keyboard at the start, so F6 and a lone Alt can be tested as ways
        // into the ribbon from another control.
        edit->setFocus();
    }
};

// Records the area of every paint the ribbon receives.
class PaintRecorder : public QObject
{
public:
    // The filter is installed at once, so only paints that arrive after construction are counted.
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    // Union of all painted regions; tests clear it together with paints before each step they
    // measure.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        // Returning false lets every paint still reach the ribbon; the recorder only watches.
        return false;
    }
};

} // namespace

// Drives real, shown ribbons through their mouse, keyboard, accessibility and property interfaces,
// then reads back the geometry, colour and visibility of the named elements each Refresh builds.
class RibbonTest : public QObject
{
    Q_OBJECT

private:
    // A shown ribbon with the theme set, so that mouse events reach it through its window.
    std::unique_ptr<Ribbon> makeShownRibbon(ImageList &images, int theme = 1)
    {
        // Nothing is shown yet: callers fill the ribbon, call Refresh and then show. The theme is
        // set first, because a ribbon has no artwork until its theme is written.
        auto ribbon = std::make_unique<Ribbon>();
        ribbon->setTheme(theme);
        ribbon->setImageList(&images);
        // Only the width changes; the height stays the ribbon's own 116 pixels.
        ribbon->resize(900, ribbon->height());
        return ribbon;
    }
    // A shown ribbon filled as the main window fills its own, in the given theme.
    std::unique_ptr<Ribbon> mainWindowRibbon(ImageList &images, int theme = 1)
    {
        // Pictures come before the fill, whose buttons refer to pictures 1 to 32.
        loadButtonPictures(images);
        auto ribbon = makeShownRibbon(images, theme);
        fillLikeMainWindow(*ribbon, images);
        // Refresh lays out the tabs, categories and buttons, so every element the tests look up
        // comes from it.
        ribbon->Refresh();
        show(*ribbon);
        return ribbon;
    }
    // Waits for the window to be exposed, because mouse events go through the window system, then
    // parks the pointer at (890, 110), a background point right of every item, so each test's
    // first move starts with nothing hovered.
    static void show(Ribbon &ribbon)
    {
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        QTest::mouseMove(&ribbon, QPoint(890, 110)); // start on the background
    }

private slots:
    // Every width in the layout tests follows from the caption font, so its pixel size is pinned
    // to 13 here and the family is logged for diagnosis.
    void initTestCase()
    {
        // The captions ask for Verdana; on a machine without it fontconfig's stand-in is used.
        const QFontInfo info(Ribbon().captionFont());
        qInfo("caption font: %s, %d pixels", qPrintable(info.family()), info.pixelSize());
        QCOMPARE(info.pixelSize(), 13);
    }

    // --- model and interface -------------------------------------------------------------------

    void addingTabsKeepsTheFirstAsCurrentAndJoinsCaptionLines()
    {
        Ribbon ribbon;
        // An empty ribbon has no current tab; the first AddTab makes its tab current and later
        // ones leave it alone.
        QCOMPARE(ribbon.CurrentTab(), QString());
        ribbon.setTheme(1);
        ribbon.AddTab("1", "Home");
        ribbon.AddTab("2", "Two" + BR + "Words");
        QCOMPARE(ribbon.CurrentTab(), QString("1"));
        ribbon.AddCat("7", "2", "Cash" + BR + "Book", false);
        ribbon.Refresh();
        // Tab captions are kept on one line: the break becomes a space.
        QCOMPARE(ribbon.element(Name::Tab_caption, 1)->lines, QStringList{"Two Words"});

        QSignalSpy clicks(&ribbon, &Ribbon::TabClick);
        ribbon.resize(600, ribbon.height());
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        // Index 1 of TabMouse is the second tab's clickable area.
        QTest::mouseClick(&ribbon, Qt::LeftButton, {}, centreOf(ribbon, Name::TabMouse, 1));
        QCOMPARE(clicks.size(), 1);
        // TabClick carries the key and the joined caption.
        QCOMPARE(clicks[0], (QVariantList{"2", "Two Words"}));
        // Element indices count shown categories only, so index 0 is this category only once the
        // click has made tab "2" current.
        QCOMPARE(ribbon.element(Name::Cat_Caption, 0)->lines, QStringList{"Cash Book"});
    }

    void tablesAcceptTheirCapacityAndRefuseOneMore_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("capacity");
        // Tab and category tables each hold 31 items and the button table 91; the table column
        // picks which AddX the lambda calls.
        QTest::newRow("tabs") << 0 << 31;
        QTest::newRow("categories") << 1 << 31;
        QTest::newRow("buttons") << 2 << 91;
    }
    void tablesAcceptTheirCapacityAndRefuseOneMore()
    {
        QFETCH(int, table);
        QFETCH(int, capacity);
        ImageList images;
        images.add(solidPicture(Qt::red));
        Ribbon ribbon;
        ribbon.setImageList(&images);
        // Keys are the loop numbers, so no two items share a key, and every button uses picture 1,
        // the only picture, so only the table size can refuse an add.
        const auto add = [&](int i) {
            const QString key = QString::number(i);
            if (table == 0)
                ribbon.AddTab(key, key);
            else if (table == 1)
                ribbon.AddCat(key, "1", key, false);
            else
                ribbon.AddButton(key, "1", key, 1, false, "");
        };
        const auto count = [&] {
            return table == 0 ? ribbon.TabCount() : table == 1 ? ribbon.CatCount() : ribbon.ButtonCount();
        };
        for (int i = 0; i < capacity; ++i)
            add(i);
        QCOMPARE(count(), capacity);
        // One more add must throw SubscriptOutOfRange and leave the count where it was.
        try {
            add(capacity);
            QFAIL("one more than the capacity was accepted");
        } catch (const RibbonError &error) {
            QCOMPARE(error.number(), RibbonError::SubscriptOutOfRange);
        }
        QCOMPARE(count(), capacity);
    }

    void addButtonFailuresReachTheCallerAndStoreNothing()
    {
        ImageList images;
        images.add(solidPicture(Qt::red));
        images.add(solidPicture(Qt::blue));
        Ribbon ribbon;
        ribbon.setTheme(1);
        ribbon.AddTab("1", "Home");
        ribbon.AddCat("1", "1", "Group", false);
        // Without an image list AddButton throws ObjectNotSet.
        try {
            ribbon.AddButton("a", "1", "A", 1, false, "");
            QFAIL("a button was added without an image list");
        } catch (const RibbonError &error) {
            QCOMPARE(error.number(), RibbonError::ObjectNotSet);
        }
        ribbon.setImageList(&images);
        // With two pictures only 1 and 2 are valid: 0, 3 and -1 each throw an ImageListIndexError
        // that carries the number tried.
        for (const int number : {0, 3, -1}) {
            try {
                ribbon.AddButton("b", "1", "B", number, false, "");
                QFAIL("a picture number the list lacks was accepted");
            } catch (const ImageListIndexError &error) {
                QCOMPARE(error.pictureNumber(), number);
            }
        }
        // None of the refused calls stored a button.
        QCOMPARE(ribbon.ButtonCount(), 0);
        // Picture 2 exists, so this add succeeds and the button is the only one shown after
        // Refresh.
        ribbon.AddButton("c", "1", "C", 2, false, "");
        ribbon.Refresh();
        QCOMPARE(ribbon.shownButtonCount(), 1);
        QCOMPARE(ribbon.element(Name::Button_Caption, 0)->lines, QStringList{"C"});
    }

    void buttonKeepsThePictureItWasGiven()
    {
        ImageList images;
        images.add(solidPicture(Qt::red));
        Ribbon ribbon;
        ribbon.setTheme(1);
        ribbon.setImageList(&images);
        ribbon.AddTab("1", "Home");
        ribbon.AddCat("1", "1", "Group", false);
        ribbon.AddButton("a", "1", "A", 1, false, "");
        // The list is emptied and refilled after AddButton; the button must keep the 32 by 32 red
        // picture it was given, not the 48 by 48 blue one now in position 1.
        images.clear();
        images.add(solidPicture(Qt::blue, 48, 48));
        ribbon.Refresh();
        const QImage icon = ribbon.element(Name::Button_Icon, 0)->picture.toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.pixelColor(5, 5), QColor(Qt::red));
    }

    void toolTipsComeFromTheToolTipOrTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("expected");
        // With a tool-tip it is shown as given; without one the caption is used. In either case
        // line breaks become spaces, so a caption that starts with a break gives a leading space.
        QTest::newRow("given") << "Change" + BR + "Password"
                               << "Changes the User Current Password"
                               << "Changes the User Current Password";
        QTest::newRow("caption with a leading line break") << BR + "Logout"
                                                           << ""
                                                           << " Logout";
        QTest::newRow("two-line caption") << "About" + BR + "Product"
                                          << ""
                                          << "About Product";
        QTest::newRow("line break in the tool-tip") << "X"
                                                    << "First" + BR + "second"
                                                    << "First second";
    }
    void toolTipsComeFromTheToolTipOrTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QString, expected);
        ImageList images;
        images.add(solidPicture(Qt::red));
        auto ribbon = makeShownRibbon(images);
        ribbon->AddTab("1", "Home");
        ribbon->AddCat("1", "1", "Group", false);
        ribbon->AddButton("k", "1", caption, 1, false, toolTip);
        ribbon->Refresh();
        show(*ribbon);

        const QPoint onButton = centreOf(*ribbon, Name::ButMouse, 0);
        // The help event is sent straight to the ribbon, as the window system would send it when
        // the pointer rests; QToolTip shows its text later, hence QTRY.
        QHelpEvent help(QEvent::ToolTip, onButton, ribbon->mapToGlobal(onButton));
        QCoreApplication::sendEvent(ribbon.get(), &help);
        QTRY_COMPARE(QToolTip::text(), expected);

        // Tabs and categories have no tool-tip.
        const QPoint onTab = centreOf(*ribbon, Name::TabMouse, 0);
        QHelpEvent tabHelp(QEvent::ToolTip, onTab, ribbon->mapToGlobal(onTab));
        QCoreApplication::sendEvent(ribbon.get(), &tabHelp);
        // The button's tip was visible a moment ago, so this also checks that it is hidden once a
        // help event arrives over a tab.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void themeIsClampedAndSetsTheColours_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("fore");
        QTest::addColumn<QSize>("background");
        // Only themes 0 to 2 are stored; 3 and negative values become 0, the black theme. The
        // silver background picture is 1 by 1, the others 499 by 157.
        QTest::newRow("black") << 0 << 0 << QColor(70, 70, 70) << QColor(255, 255, 255) << QSize(499, 157);
        QTest::newRow("blue") << 1 << 1 << QColor(142, 176, 218) << QColor(21, 66, 139) << QSize(499, 157);
        QTest::newRow("silver") << 2 << 2 << QColor(208, 212, 221) << QColor(92, 98, 106) << QSize(1, 1);
        QTest::newRow("window theme 3")
            << 3 << 0 << QColor(70, 70, 70) << QColor(255, 255, 255) << QSize(499, 157);
        QTest::newRow("negative") << -1 << 0 << QColor(70, 70, 70) << QColor(255, 255, 255)
                                  << QSize(499, 157);
    }
    void themeIsClampedAndSetsTheColours()
    {
        QFETCH(int, written);
        QFETCH(int, stored);
        QFETCH(QColor, back);
        QFETCH(QColor, fore);
        QFETCH(QSize, background);
        Ribbon ribbon;
        QSignalSpy changed(&ribbon, &Ribbon::propertyChanged);
        // setTheme raises one propertyChanged named Theme, whether or not the value had to be
        // clamped.
        ribbon.setTheme(written);
        QCOMPARE(ribbon.Theme(), stored);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toString(), QString("Theme"));
        QCOMPARE(ribbon.BackColor(), back);
        QCOMPARE(ribbon.ForeColor(), fore);
        QCOMPARE(ribbon.LoadBackground().size(), background);
        // The strip takes the artwork at once, before any Refresh.
        QCOMPARE(ribbon.element(Name::Strip)->picture.size(), QSize(11, 142));
    }

    void tabCaptionColoursFollowTheTheme()
    {
        // The black theme shows the selected tab's caption in black and the others in white.
        Ribbon ribbon;
        // Black is theme 0.
        ribbon.setTheme(0);
        ribbon.AddTab("1", "Home");
        ribbon.AddTab("2", "Income");
        ribbon.Refresh();
        QCOMPARE(ribbon.element(Name::Tab_caption, 0)->colour, QColor(0, 0, 0));
        QCOMPARE(ribbon.element(Name::Tab_caption, 1)->colour, QColor(255, 255, 255));
        ribbon.setTheme(2);
        ribbon.Refresh();
        // In silver both captions share one colour, selected or not.
        QCOMPARE(ribbon.element(Name::Tab_caption, 0)->colour, QColor(92, 98, 106));
        QCOMPARE(ribbon.element(Name::Tab_caption, 1)->colour, QColor(92, 98, 106));
    }

    void savedPropertiesAreStoredWithoutBeingApplied()
    {
        VariantMapPropertyBag bag;
        Ribbon fresh;
        // A fresh ribbon writes nothing, since every property is still at its default.
        fresh.writeProperties(bag);
        QVERIFY(bag.values().isEmpty()); // defaults are left out

        // Theme 7 is read back unchanged: reading properties stores the value without the clamp
        // and artwork loading that setTheme does.
        bag.writeProperty("Theme", 7, 0);
        bag.writeProperty("ButtonCenter", true, false);
        Ribbon restored;
        restored.readProperties(bag);
        QCOMPARE(restored.Theme(), 7);
        QVERIFY(restored.ButtonCenter());
        // Until setTheme is called the strip has no picture and LoadBackground throws.
        QVERIFY(restored.element(Name::Strip)->picture.isNull()); // no artwork until Theme is written
        QVERIFY_THROWS_EXCEPTION(RibbonError, restored.LoadBackground());

        QSignalSpy changed(&restored, &Ribbon::propertyChanged);
        // Each setter raises propertyChanged, including ButtonCenter set back to its default.
        restored.setButtonCenter(false);
        restored.setTheme(2);
        QCOMPARE(changed.size(), 2);
        VariantMapPropertyBag saved;
        restored.writeProperties(saved);
        // Only Theme differs from its default now, so it alone is saved.
        QCOMPARE(saved.values(), (QVariantMap{{"Theme", 2}}));
    }

    void heightRuleHoldsWhateverTheHostDoes()
    {
        Ribbon ribbon;
        // A new ribbon is 116 pixels high.
        QCOMPARE(ribbon.height(), 116);
        ribbon.setMinimumHeight(0);
        ribbon.setMaximumHeight(1000);
        ribbon.resize(640, 300);
        // The host can resize the widget to any height; Resize restores the fixed height from
        // HeightTwips at 15 units per pixel and leaves the width as it was.
        QCOMPARE(ribbon.height(), 300);
        ribbon.Resize();
        QCOMPARE(ribbon.height() * 15, Ribbon::HeightTwips);
        QCOMPARE(ribbon.width(), 640);
    }

    // --- artwork -------------------------------------------------------------------------------

    void everyThemeHoldsItsArtworkAsGif89a()
    {
        // Expected pixel size of each artwork picture by number; 104 to 109 and 141 are handled in
        // the loop instead.
        const QMap<int, QSize> sizes{
            {101, {11, 142}}, {102, {7, 142}}, {103, {7, 142}}, {110, {49, 45}}, {111, {49, 45}},
            {112, {49, 45}},  {113, {18, 26}}, {114, {13, 26}}, {115, {15, 26}}, {116, {15, 26}},
            {117, {22, 26}},  {118, {15, 14}}, {119, {15, 14}}, {120, {15, 14}}, {121, {4, 89}},
            {122, {5, 89}},   {123, {5, 89}},  {124, {4, 89}},  {125, {4, 89}},  {126, {5, 89}},
            {127, {10, 24}},  {128, {18, 24}}, {129, {10, 24}}, {130, {10, 24}}, {131, {37, 24}},
            {132, {10, 24}},  {133, {5, 4}},   {134, {5, 4}},   {135, {3, 66}},  {136, {49, 66}},
            {137, {3, 66}},   {138, {3, 66}},  {139, {49, 66}}, {140, {3, 66}}};
        // How many fully transparent pixels each listed picture has; every other picture must have
        // none.
        const QMap<int, int> transparentPixels{{133, 6}, {134, 6}, {135, 2}, {137, 2}, {138, 2}, {140, 2}};
        // Each theme folder in the resources holds pictures 101 to 141, and each must start with
        // the GIF89a header, decode and match its expected size.
        for (const QString type : {"BLACK", "BLUE", "SILVER"}) {
            for (int id = 101; id <= 141; ++id) {
                QFile file(QStringLiteral(":/ribbon/%1/%2.gif").arg(type).arg(id));
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                const QByteArray data = file.readAll();
                QVERIFY2(data.startsWith("GIF89a"), qPrintable(file.fileName()));
                const QImage image = QImage::fromData(data, "GIF");
                QVERIFY2(!image.isNull(), qPrintable(file.fileName()));
                // Pictures 104 to 109 are all 40 by 23; 141 has the sizes LoadBackground returns
                // in the theme test, 1 by 1 for silver and 499 by 157 otherwise.
                const QSize expected = id >= 104 && id <= 109 ? QSize(40, 23)
                                       : id == 141 ? (type == "SILVER" ? QSize(1, 1) : QSize(499, 157))
                                                   : sizes.value(id);
                QVERIFY2(image.size() == expected, qPrintable(file.fileName()));
                int transparent = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        transparent += qAlpha(image.pixel(x, y)) == 0;
                QVERIFY2(transparent == transparentPixels.value(id, 0), qPrintable(file.fileName()));
            }
        }
    }

    void edgePiecesJoinTheirStretchedMiddleWithoutASeam()
    {
        // For each stretched piece: every column the same, so stretching adds no seam, and each
        // edge piece's inner column continues the middle one.
        struct Group
        {
            int left, middle, right;
        };
        // Each triple is a left edge, a stretched middle and a right edge, by picture number.
        const Group groups[] = {{121, 122, 123}, {124, 125, 126}, {127, 128, 129},
                                {130, 131, 132}, {135, 136, 137}, {138, 139, 140}};
        for (const QString type : {"BLACK", "BLUE", "SILVER"}) {
            const auto load = [&type](int id) {
                return QImage(QStringLiteral(":/ribbon/%1/%2.gif").arg(type).arg(id))
                    .convertToFormat(QImage::Format_ARGB32);
            };
            const auto column = [](const QImage &image, int x) {
                QList<QRgb> pixels;
                for (int y = 0; y < image.height(); ++y)
                    pixels << image.pixel(x, y);
                return pixels;
            };
            const QImage strip = load(101);
            // Picture 101, the strip, is stretched as well, so every column must equal its first.
            for (int x = 1; x < strip.width(); ++x)
                QVERIFY(column(strip, x) == column(strip, 0));
            for (const Group &group : groups) {
                const QImage left = load(group.left), middle = load(group.middle), right = load(group.right);
                const QString where = QStringLiteral("%1 %2").arg(type).arg(group.middle);
                for (int x = 1; x < middle.width(); ++x)
                    QVERIFY2(column(middle, x) == column(middle, 0), qPrintable(where));
                // Inner edge columns may differ only by a soft highlight of a few levels.
                for (const auto &[edge, x] : {std::pair{left, left.width() - 1}, std::pair{right, 0}}) {
                    const QList<QRgb> inner = column(edge, x), centre = column(middle, 0);
                    // First and last rows are skipped, and grey levels may differ by at most 24.
                    for (int y = 1; y < inner.size() - 1; ++y) {
                        const int difference = std::abs(qGray(inner[y]) - qGray(centre[y]));
                        QVERIFY2(difference <= 24, qPrintable(where + QStringLiteral(" row %1").arg(y)));
                    }
                }
            }
        }
    }

    // --- layout --------------------------------------------------------------------------------

    void tabsAreTwentyPixelsWiderThanTheirCaptionsAndTouch()
    {
        Ribbon ribbon;
        ribbon.setTheme(1);
        const QStringList captions{"Home", "Income", "Expense", "W"};
        for (const QString &caption : captions)
            ribbon.AddTab(QString::number(ribbon.TabCount() + 1), caption);
        ribbon.Refresh();
        // The first tab starts 90 units, 6 pixels, from the left edge.
        qreal expectedLeft = 90;
        for (int i = 0; i < captions.size(); ++i) {
            const int width = captionWidth(ribbon, captions[i]);
            const RibbonElement *left = ribbon.element(Name::Tab_left, i);
            const RibbonElement *center = ribbon.element(Name::Tab_center, i);
            const RibbonElement *caption = ribbon.element(Name::Tab_caption, i);
            const RibbonElement *mouse = ribbon.element(Name::TabMouse, i);
            QCOMPARE(left->left, expectedLeft);
            // The centre piece is exactly the caption's width; the mouse area adds 300 units, 20
            // pixels, for the two edge pieces.
            QCOMPARE(center->width, width);
            QCOMPARE(caption->left, center->left);
            // Captions sit 60 units (4 pixels) down; the tab's mouse area is 360 units (24 pixels)
            // tall.
            QCOMPARE(caption->top, 60);
            QCOMPARE(mouse->left, left->left);
            QCOMPARE(mouse->width, width + 300);
            QCOMPARE(mouse->height, 360);
            for (Name over : {Name::Tab_left_over, Name::Tab_center_over, Name::Tab_right_over}) {
                // Name(int(over) - 3) depends on each hover name lying three places after its
                // selected counterpart in the enum.
                QCOMPARE(ribbon.element(over, i)->left,
                         ribbon.element(Name(int(over) - 3), i)->left); // same geometry as the selected look
                QVERIFY(!ribbon.element(over, i)->visible);
            }
            // The selected centre piece shows only on the first tab.
            QCOMPARE(center->visible, i == 0); // after a rebuild the first tab is selected
            // Each tab starts at the previous tab's right edge, so there are no gaps.
            expectedLeft = right(ribbon.element(Name::Tab_right, i));
        }
    }

    void emptyRibbonShowsOnlyItsStrip()
    {
        Ribbon ribbon;
        ribbon.setTheme(0);
        ribbon.resize(300, 116);
        ribbon.Refresh();
        // With no tabs there is no tab mouse area and no category.
        QVERIFY(!ribbon.element(Name::TabMouse, 0));
        QCOMPARE(ribbon.shownCategoryCount(), 0);
        for (Name name : {Name::Strip, Name::StripLeft, Name::StripRight})
            QVERIFY(ribbon.element(name)->visible);
        // The strip is placed 390 units above the widget's top.
        QCOMPARE(ribbon.element(Name::Strip)->top, -390);
        // The right edge piece closes the panel at the ribbon's right edge.
        QCOMPARE(right(ribbon.element(Name::StripRight)), 300 * 15);
        // The strip keeps a fixed 30720 units (2048 pixels) whatever the width, while the right
        // piece follows the width: 300 pixels put its right edge at 4500.
        QCOMPARE(ribbon.element(Name::Strip)->width, 30720);
    }

    void categoriesAreSizedByCaptionOrButtons_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<int>("buttons");
        QTest::newRow("no buttons") << "Settings" << false << 0;
        QTest::newRow("no buttons, launcher") << "Theme" << true << 0;
        QTest::newRow("buttons wider than the caption") << "Go" << false << 3;
        QTest::newRow("caption wider than the buttons") << "A rather long caption" << false << 1;
        QTest::newRow("buttons wider, launcher") << "Go" << true << 3;
    }
    void categoriesAreSizedByCaptionOrButtons()
    {
        QFETCH(QString, caption);
        QFETCH(bool, launcher);
        QFETCH(int, buttons);
        ImageList images;
        images.add(solidPicture(Qt::red));
        Ribbon ribbon;
        ribbon.setTheme(1);
        ribbon.setImageList(&images);
        ribbon.AddTab("1", "Home");
        // A category of tab "2" comes first in the table but must not take a place, so the first
        // shown category still starts at 120 units.
        ribbon.AddCat("9", "2", "Other tab", false); // not shown, leaves no gap
        ribbon.AddCat("1", "1", "First", false);
        ribbon.AddCat("2", "1", caption, launcher);
        for (int i = 0; i < buttons; ++i)
            ribbon.AddButton(QString::number(i), "2", "Button" + BR + "text", 1, false, "");
        ribbon.Refresh();

        QCOMPARE(ribbon.shownCategoryCount(), 2);
        QCOMPARE(ribbon.element(Name::Cat_Left_off, 0)->left, 120);
        // Categories touch.
        QCOMPARE(ribbon.element(Name::Cat_Left_off, 1)->left, right(ribbon.element(Name::Cat_Right_off, 0)));

        const RibbonElement *center = ribbon.element(Name::Cat_Center_off, 1);
        const RibbonElement *captionLabel = ribbon.element(Name::Cat_Caption, 1);
        // The caption band is the caption's width plus 225 units (15 pixels) for a launcher glyph.
        // The buttons' width adds each mouse width plus a 30-unit gap, starting at -30 so the last
        // gap drops out: three buttons of 900 give 2760.
        const int band = captionWidth(ribbon, caption) + (launcher ? 225 : 0);
        qreal buttonsWidth = -30;
        for (int k = 0; k < ribbon.shownButtonCount(); ++k)
            buttonsWidth += ribbon.element(Name::ButMouse, k)->width + 30;
        // The wider of the two sets the centre width; when the buttons win, the caption is centred
        // under them, otherwise it starts at the centre's left.
        if (band < buttonsWidth) {
            QCOMPARE(center->width, buttonsWidth);
            QCOMPARE(captionLabel->left, center->left + (center->width - captionLabel->width) / 2);
        } else {
            QCOMPARE(center->width, band);
            QCOMPARE(captionLabel->left, center->left);
        }
        // The centre starts 60 units past the left edge piece; the category's mouse area adds 60
        // and 75 units for the two edges and is 1350 units tall.
        QCOMPARE(center->left, ribbon.element(Name::Cat_Left_off, 1)->left + 60);
        QCOMPARE(ribbon.element(Name::CatMouse, 1)->width, center->width + 60 + 75);
        QCOMPARE(ribbon.element(Name::CatMouse, 1)->height, 1350);
        QCOMPARE(center->top, 360);
        QCOMPARE(captionLabel->top, 1400);
        QCOMPARE(ribbon.element(Name::Cat_Center_on, 1)->width, center->width);

        const RibbonElement *glyph = ribbon.element(Name::Cat_Dlg, 1);
        QCOMPARE(glyph->visible, launcher);
        // The glyph ends 15 units (1 pixel) past the start of the right edge piece, 1425 units
        // down.
        QCOMPARE(right(glyph), ribbon.element(Name::Cat_Right_off, 1)->left + 15);
        QCOMPARE(glyph->top, 1425);
        // The glyph's lit look stays hidden until the pointer reaches the category.
        QVERIFY(!ribbon.element(Name::Cat_Dlg_on, 1)->visible);
    }

    void buttonsAreLaidOutUnderTheirIcons_data()
    {
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("glyph");
        QTest::addColumn<int>("iconSize");
        // Every mix of centring and drop glyph, each with a one-line caption, a two-line caption
        // and a short caption whose 40-pixel icon sets the centre width instead.
        for (const bool centred : {false, true})
            for (const bool glyph : {false, true}) {
                const QString how =
                    QStringLiteral("%1, %2").arg(centred ? "centred" : "fixed", glyph ? "glyph" : "plain");
                QTest::newRow(qPrintable(how + ", one line")) << centred << "Calculator" << glyph << 32;
                QTest::newRow(qPrintable(how + ", two lines"))
                    << centred << "About" + BR + "Programmer" << glyph << 32;
                QTest::newRow(qPrintable(how + ", narrow caption")) << centred << BR + "Go" << glyph << 40;
            }
    }
    void buttonsAreLaidOutUnderTheirIcons()
    {
        QFETCH(bool, centred);
        QFETCH(QString, caption);
        QFETCH(bool, glyph);
        QFETCH(int, iconSize);
        ImageList images;
        images.add(solidPicture(Qt::red, iconSize, iconSize));
        Ribbon ribbon;
        ribbon.setTheme(2);
        ribbon.setImageList(&images);
        ribbon.setButtonCenter(centred);
        ribbon.AddTab("1", "Home");
        ribbon.AddCat("1", "1", "Group", false);
        ribbon.AddButton("a", "1", caption, 1, glyph, "");
        ribbon.AddButton("b", "1", caption, 1, glyph, "");
        ribbon.Refresh();

        // Icon side in units: 32 pixels give 480.
        const int icon = iconSize * 15;
        const int captionW = captionWidth(ribbon, caption, true);
        // Caption height is one line height per BR-separated line, counting the empty line before
        // a leading break.
        const int captionH = lineHeight(ribbon, true) * int(caption.split(BR).size());
        const qreal startX = ribbon.element(Name::Cat_Center_off, 0)->left;
        for (int k = 0; k < 2; ++k) {
            const RibbonElement *mouse = ribbon.element(Name::ButMouse, k);
            const RibbonElement *iconElement = ribbon.element(Name::Button_Icon, k);
            const RibbonElement *label = ribbon.element(Name::Button_Caption, k);
            const RibbonElement *center = ribbon.element(Name::Button_center, k);
            const RibbonElement *glip = ribbon.element(Name::Glip_off, k);
            // The first button starts at the middle piece; the next one 2 pixels further on.
            QCOMPARE(mouse->left, k == 0 ? startX : right(ribbon.element(Name::ButMouse, 0)) + 30);
            QCOMPARE(mouse->top, 420);
            QCOMPARE(mouse->height, 990);
            // The centre piece starts 45 units (3 pixels) inside the mouse area, which is 90 units
            // wider; the centre is as wide as the wider of icon and caption.
            QCOMPARE(center->left, mouse->left + 45);
            QCOMPARE(center->width, std::max(icon, captionW));
            QCOMPARE(mouse->width, center->width + 90);
            QCOMPARE(ribbon.element(Name::Button_right, k)->left, right(center));
            QCOMPARE(label->width, captionW);
            QCOMPARE(label->height, captionH);
            // Whichever of icon and caption is narrower is centred over the other.
            if (captionW > icon) {
                QCOMPARE(label->left, center->left);
                QCOMPARE(iconElement->left, center->left + (captionW - icon) / 2);
            } else {
                QCOMPARE(iconElement->left, center->left);
                QCOMPARE(label->left, center->left + (icon - captionW) / 2);
            }
            // Free space is the 990-unit button height less icon and caption. Fixed layout puts
            // the icon 90 units below the button top; centred layout halves the free space, first
            // taking away half a caption height when a glyph needs room. With a 480 icon and 300
            // of caption, free space is 210 and a plain centred icon sits at 525.
            const qreal freeSpace = 990 - (icon + captionH);
            const qreal iconTop = !centred ? 420 + 90
                                  : glyph  ? 420 + (freeSpace - captionH / 2.0) / 2
                                           : 420 + freeSpace / 2;
            QCOMPARE(iconElement->top, iconTop);
            QCOMPARE(label->top, iconTop + icon);
            // The glyph, 60 units high and 75 wide, is centred below the caption in the space of
            // one more caption height and across the caption's width.
            QCOMPARE(glip->top, label->top + captionH + (captionH - 60) / 2.0);
            QCOMPARE(glip->left, label->left + (captionW - 75) / 2.0);
            QCOMPARE(glip->visible, glyph);
            QVERIFY(!ribbon.element(Name::Glip_on, k)->visible);
            // Without a pointer, neither the hover centre nor the pressed centre shows.
            QVERIFY(!center->visible && !ribbon.element(Name::Button_center_over, k)->visible);
            QVERIFY(iconElement->visible && label->visible && mouse->visible);
        }
        // The category is as wide as its buttons.
        QCOMPARE(ribbon.element(Name::Cat_Center_off, 0)->width,
                 right(ribbon.element(Name::ButMouse, 1)) - startX);
    }

    void itemsAreLinkedByKeyOnly()
    {
        ImageList images;
        images.add(solidPicture(Qt::red));
        Ribbon ribbon;
        ribbon.setTheme(1);
        ribbon.setImageList(&images);
        ribbon.AddTab("1", "Home");
        // A second tab with the same key shows the same categories; clicking it leaves CurrentTab
        // at "1" yet moves the selected look to the second tab.
        ribbon.AddTab("1", "Again"); // same key: shows the same categories
        ribbon.AddCat("a", "1", "Shown", false);
        // Categories with an unknown or empty tab key never show, and neither do buttons whose
        // category is unknown or not shown.
        ribbon.AddCat("b", "x", "Nowhere", false);
        ribbon.AddCat("c", "", "No tab", false);
        // Key "A" differs from "a", so the button in category "a" is not counted under this
        // category.
        ribbon.AddCat("A", "1", "Other case", false); // keys compare exactly
        ribbon.AddButton("1", "a", "In", 1, false, "");
        ribbon.AddButton("2", "zz", "Out", 1, false, "");
        ribbon.AddButton("3", "b", "Hidden", 1, false, "");
        ribbon.Refresh();
        QCOMPARE(ribbon.shownCategoryCount(), 2);
        QCOMPARE(ribbon.element(Name::Cat_Caption, 0)->lines, QStringList{"Shown"});
        QCOMPARE(ribbon.element(Name::Cat_Caption, 1)->lines, QStringList{"Other case"});
        QCOMPARE(ribbon.shownButtonCount(), 1);

        ribbon.resize(600, 116);
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        QTest::mouseClick(&ribbon, Qt::LeftButton, {}, centreOf(ribbon, Name::TabMouse, 1));
        QCOMPARE(ribbon.CurrentTab(), QString("1"));
        QCOMPARE(ribbon.shownCategoryCount(), 2);
        QVERIFY(shown(ribbon, Name::Tab_center, 1));
        QVERIFY(!shown(ribbon, Name::Tab_center, 0));
    }

    void noCurrentTabShowsNoCategory()
    {
        Ribbon ribbon;
        ribbon.setTheme(1);
        // A tab with an empty key gives no current tab, so even a category with an empty tab key
        // stays hidden.
        ribbon.AddTab("", "Nameless");
        ribbon.AddCat("a", "", "Group", false);
        ribbon.Refresh();
        QCOMPARE(ribbon.CurrentTab(), QString());
        QCOMPARE(ribbon.shownCategoryCount(), 0);
    }

    // --- mouse ---------------------------------------------------------------------------------

    void tabHoverAndClick()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);

        // The selected tab never takes the hover look; another tab does, and only one at a time.
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::TabMouse, 0));
        QVERIFY(!shown(*ribbon, Name::Tab_center_over, 0));
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::TabMouse, 2));
        // A hovered tab shows all three of its hover pieces.
        QVERIFY(shown(*ribbon, Name::Tab_center_over, 2) && shown(*ribbon, Name::Tab_left_over, 2) &&
                shown(*ribbon, Name::Tab_right_over, 2));
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::TabMouse, 3));
        QVERIFY(!shown(*ribbon, Name::Tab_center_over, 2));
        QVERIFY(shown(*ribbon, Name::Tab_center_over, 3));

        // TabClick comes after the switch: the host sees the new tab and its categories.
        QStringList seen;
        connect(ribbon.get(), &Ribbon::TabClick, this, [&](const QString &key, const QString &caption) {
            // Recording inside the receiver captures the ribbon's state at the moment TabClick is
            // raised.
            seen << key << caption << ribbon->CurrentTab() << QString::number(ribbon->shownCategoryCount())
                 << ribbon->element(Name::Cat_Caption, 0)->lines.join("|");
        });
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, centreOf(*ribbon, Name::TabMouse, 3));
        // Review shows one category, Flow of Cash.
        QCOMPARE(seen, (QStringList{"4", "Review", "4", "1", "Flow of Cash"}));
        QVERIFY(!shown(*ribbon, Name::Tab_center_over, 3));
        QVERIFY(shown(*ribbon, Name::Tab_center, 3));
        QVERIFY(!shown(*ribbon, Name::Tab_center, 0));
        // The selected caption takes the blue theme's fore colour.
        QCOMPARE(ribbon->element(Name::Tab_caption, 3)->colour, QColor(21, 66, 139));

        // Clicking the selected tab again rebuilds and reports again.
        seen.clear();
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, centreOf(*ribbon, Name::TabMouse, 3));
        // Five more entries mean exactly one more TabClick.
        QCOMPARE(seen.size(), 5);

        // A refresh keeps the selected tab over the categories it shows.
        ribbon->setTheme(0);
        ribbon->Refresh();
        QVERIFY(shown(*ribbon, Name::Tab_center, 3));
        QVERIFY(!shown(*ribbon, Name::Tab_center, 0));
        // Black theme: selected caption black, the others white.
        QCOMPARE(ribbon->element(Name::Tab_caption, 3)->colour, QColor(0, 0, 0));
        QCOMPARE(ribbon->element(Name::Tab_caption, 0)->colour, QColor(255, 255, 255));

        // A right click is no click.
        seen.clear();
        QTest::mouseClick(ribbon.get(), Qt::RightButton, {}, centreOf(*ribbon, Name::TabMouse, 1));
        QVERIFY(seen.isEmpty());
    }

    void buttonAndCategoryHover()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);

        // Button 1 ("Logout") lies in category 0 ("User").
        QCOMPARE(ribbon->categoryOfButton(1), 0);
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 1));
        for (Name name : {Name::Button_left, Name::Button_center, Name::Button_right, Name::Cat_Left_on,
                          Name::Cat_Center_on, Name::Cat_Right_on})
            QVERIFY(shown(*ribbon, name, name >= Name::Button_left ? 1 : 0));
        // Hovering alone does not show the pressed look.
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 1));

        // The 2-pixel gap between two buttons belongs to the category.
        const QRect first = ribbon->element(Name::ButMouse, 1)->pixelRect();
        // Buttons sit 2 pixels apart: QRect::right is the last pixel, so the next button starts 3
        // further on.
        QCOMPARE(ribbon->element(Name::ButMouse, 2)->pixelRect().left(), first.right() + 3);
        // right() + 2 is the second gap pixel, inside the category but on no button.
        QTest::mouseMove(ribbon.get(), QPoint(first.right() + 2, first.center().y()));
        QVERIFY(!shown(*ribbon, Name::Button_center, 1));
        QVERIFY(shown(*ribbon, Name::Cat_Center_on, 0));

        // Over another category's button: that category takes the look, this one loses it.
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 3));
        QVERIFY(shown(*ribbon, Name::Cat_Center_on, 1) && !shown(*ribbon, Name::Cat_Center_on, 0));
        QVERIFY(shown(*ribbon, Name::Button_center, 3));

        // Back on the background: everything plain again.
        QTest::mouseMove(ribbon.get(), QPoint(890, 110));
        QVERIFY(!shown(*ribbon, Name::Cat_Center_on, 1));
        QVERIFY(!shown(*ribbon, Name::Button_center, 3));
    }

    void pressAndReleaseOnAButton()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);

        QStringList events;
        connect(ribbon.get(), &Ribbon::ButtonClick, this, [&](const QString &key, const QString &caption) {
            // The pressed look is read while ButtonClick is being raised, to check that it is
            // cleared before the signal.
            events << key << caption
                   << (shown(*ribbon, Name::Button_center_over, 1) ? "pressed look" : "no pressed look");
        });
        const QPoint logout = centreOf(*ribbon, Name::ButMouse, 1);
        QTest::mouseMove(ribbon.get(), logout);
        // The pressed pieces show at once, but the click waits for the release.
        QTest::mousePress(ribbon.get(), Qt::LeftButton, {}, logout);
        for (Name name : {Name::Button_left_over, Name::Button_center_over, Name::Button_right_over})
            QVERIFY(shown(*ribbon, name, 1));
        QVERIFY(events.isEmpty());
        QTest::mouseRelease(ribbon.get(), Qt::LeftButton, {}, logout);
        // The caption is reported as it was given, leading break included.
        QCOMPARE(events, (QStringList{"12", BR + "Logout", "no pressed look"}));
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 1));
        QVERIFY(shown(*ribbon, Name::Button_center, 1)); // still hovered

        // Pressed, dragged off and released elsewhere: the look lasts until the release and
        // there is no click.
        events.clear();
        QTest::mousePress(ribbon.get(), Qt::LeftButton, {}, logout);
        const QPoint elsewhere = centreOf(*ribbon, Name::ButMouse, 2);
        QTest::mouseMove(ribbon.get(), elsewhere);
        QVERIFY(shown(*ribbon, Name::Button_center_over, 1));
        QVERIFY(!shown(*ribbon, Name::Button_center, 2)); // the pressed button keeps the mouse
        QTest::mouseRelease(ribbon.get(), Qt::LeftButton, {}, elsewhere);
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 1));
        QVERIFY(events.isEmpty());

        // A rebuild while the button is held drops the press instead of reaching a gone element.
        QTest::mousePress(ribbon.get(), Qt::LeftButton, {}, logout);
        // Refresh rebuilds every element between the press and the release.
        ribbon->Refresh();
        QTest::mouseMove(ribbon.get(), logout);
        QTest::mouseRelease(ribbon.get(), Qt::LeftButton, {}, logout);
        // The release after the rebuild finds no press to finish, so nothing is raised.
        QVERIFY2(events.isEmpty(), qPrintable(events.join(",")));
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 1));

        // Any mouse button shows the pressed look; only the left one clicks.
        QTest::mousePress(ribbon.get(), Qt::RightButton, {}, elsewhere);
        QVERIFY(shown(*ribbon, Name::Button_center_over, 2));
        QTest::mouseRelease(ribbon.get(), Qt::RightButton, {}, elsewhere);
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 2));
        QVERIFY(events.isEmpty());
    }

    void launcherGlyphRaisesCatClick()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);
        QSignalSpy catClicks(ribbon.get(), &Ribbon::CatClick);

        // Category 1 ("Theme") has the launcher; 0 ("User") has none.
        const QPoint glyph = centreOf(*ribbon, Name::Cat_Dlg, 1);
        const QPoint captionBar = ribbon->element(Name::Cat_Caption, 1)->pixelRect().center();
        // Coming over the caption bar lights the category and its glyph's on look, but not the
        // glyph's hover look.
        QTest::mouseMove(ribbon.get(), captionBar);
        QVERIFY(shown(*ribbon, Name::Cat_Center_on, 1) && shown(*ribbon, Name::Cat_Dlg_on, 1));
        QVERIFY(!shown(*ribbon, Name::Cat_Dlg_over, 1));
        QTest::mouseMove(ribbon.get(), glyph);
        QVERIFY(shown(*ribbon, Name::Cat_Dlg_over, 1));
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, glyph);
        QCOMPARE(catClicks.size(), 1);
        // CatClick carries the category key and caption.
        QCOMPARE(catClicks[0], (QVariantList{"12", "Theme"}));

        // Back onto the category's surface takes the glyph's highlight away; off the ribbon's
        // categories clears the rest.
        QTest::mouseMove(ribbon.get(), captionBar);
        QVERIFY(!shown(*ribbon, Name::Cat_Dlg_over, 1) && shown(*ribbon, Name::Cat_Dlg_on, 1));
        QTest::mouseMove(ribbon.get(), QPoint(890, 110));
        QVERIFY(!shown(*ribbon, Name::Cat_Dlg_on, 1) && !shown(*ribbon, Name::Cat_Center_on, 1));

        // The same place in a category without a launcher raises nothing.
        const QRect user = ribbon->element(Name::CatMouse, 0)->pixelRect();
        // A point near User's right edge at the glyph's height, where Theme would have its glyph;
        // moving there and clicking must raise nothing.
        const QPoint noGlyph(user.right() - 6, glyph.y());
        QTest::mouseMove(ribbon.get(), noGlyph);
        QTest::mouseMove(ribbon.get(), noGlyph + QPoint(1, 0));
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, noGlyph + QPoint(1, 0));
        QCOMPARE(catClicks.size(), 1);
    }

private:
    // The three things a click reports: a button, a tab and a category's launcher glyph.
    static void clickTargets()
    {
        // Each row gives the element to aim at, the prefix recordClicks writes for its signal, and
        // the key that should be reported.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("button") << int(Name::ButMouse) << "button"
                                << "11"
                                << "Change" + BR + "Password";
        QTest::newRow("tab") << int(Name::TabMouse) << "tab"
                             << "4"
                             << "Review";
        QTest::newRow("launcher") << int(Name::Cat_Dlg) << "cat"
                                  << "12"
                                  << "Theme";
    }
    // Points the mouse at the target (the first button, the last tab, the "Theme" launcher) the
    // way a user would, and returns where it is.
    static QPoint aimAt(Ribbon &ribbon, Name target)
    {
        if (target == Name::Cat_Dlg) // the glyph lights when the pointer comes from its category
            QTest::mouseMove(&ribbon, ribbon.element(Name::Cat_Caption, 1)->pixelRect().center());
        // Indices: the first button, the fourth tab (Review) and the second shown category
        // (Theme).
        const QPoint at = centreOf(ribbon, target,
                                   target == Name::ButMouse   ? 0
                                   : target == Name::TabMouse ? 3
                                                              : 1);
        QTest::mouseMove(&ribbon, at);
        return at;
    }
    void recordClicks(Ribbon &ribbon, QStringList &events)
    {
        // Each receiver takes the key only; the signal's caption argument is dropped.
        connect(&ribbon, &Ribbon::ButtonClick, this, [&](const QString &key) { events << "button " + key; });
        connect(&ribbon, &Ribbon::TabClick, this, [&](const QString &key) { events << "tab " + key; });
        connect(&ribbon, &Ribbon::CatClick, this, [&](const QString &key) { events << "cat " + key; });
    }

private slots:
    // A double click is one click followed by a double-click event: it raises one event.
    void doubleClickRaisesOneClick_data() { clickTargets(); }
    void doubleClickRaisesOneClick()
    {
        QFETCH(int, target);
        QFETCH(QString, event);
        QFETCH(QString, key);
        ImageList images;
        auto ribbon = mainWindowRibbon(images);
        QStringList events;
        recordClicks(*ribbon, events);
        // The entry a single click should add, for example "button 11".
        const QString expected = event + " " + key;

        const QPoint at = aimAt(*ribbon, Name(target));
        QTest::mouseDClick(ribbon.get(), Qt::LeftButton, {}, at);
        // The double-click event adds no second click.
        QCOMPARE(events, QStringList{expected});
        // The button row aims at button 0, whose pressed look must be gone afterwards.
        QVERIFY(!shown(*ribbon, Name::Button_center_over, 0)); // no pressed look is left behind

        // Single clicks afterwards count again, each once.
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, at);
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, at);
        // Two single clicks add two entries, three in all.
        QCOMPARE(events, (QStringList{expected, expected, expected}));
        // So does a double click after them, again once.
        QTest::mouseDClick(ribbon.get(), Qt::LeftButton, {}, at);
        // The second double click adds only a fourth entry.
        QCOMPARE(events.size(), 4);
    }

    // Receivers may refresh the ribbon at any time, which rebuilds everything it shows: the
    // receiver itself and the next one still get the key and caption of what was clicked. The
    // first receiver here also adds an item of each kind, so the rebuilt tables move in memory.
    void receiversMayRefreshTheRibbon_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("button") << int(Name::ButMouse) << "a"
                                << "Only" + BR + "button";
        QTest::newRow("tab") << int(Name::TabMouse) << "1"
                             << "Home";
        QTest::newRow("launcher") << int(Name::Cat_Dlg) << "7"
                                  << "Group";
    }
    void receiversMayRefreshTheRibbon()
    {
        QFETCH(int, target);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        ImageList images;
        images.add(solidPicture(Qt::darkCyan));
        auto ribbon = makeShownRibbon(images);
        ribbon->AddTab("1", "Home");
        ribbon->AddCat("7", "1", "Group", true);
        ribbon->AddButton("a", "7", "Only" + BR + "button", 1, false, "");
        ribbon->Refresh();
        show(*ribbon);

        QStringList seen;
        // The first receiver adds a tab, a category and a button and refreshes, all before
        // recording what it was passed.
        const auto addAndRefresh = [&](const QString &k, const QString &c) {
            ribbon->AddTab("2", "More");
            ribbon->AddCat("8", "1", "More", false);
            ribbon->AddButton("b", "7", "More", 1, false, "");
            ribbon->Refresh();
            seen << k << c;
        };
        // The second receiver runs after that rebuild and must still be passed the same key and
        // caption.
        const auto readNext = [&](const QString &k, const QString &c) { seen << k << c; };
        // For each signal the two receivers are connected in the same order, so addAndRefresh runs
        // first whatever the click raises.
        for (const auto signal : {&Ribbon::ButtonClick, &Ribbon::TabClick, &Ribbon::CatClick}) {
            connect(ribbon.get(), signal, this, addAndRefresh);
            connect(ribbon.get(), signal, this, readNext);
        }
        // The launcher glyph lights only when the pointer comes from its category.
        if (Name(target) == Name::Cat_Dlg)
            QTest::mouseMove(ribbon.get(), ribbon->element(Name::Cat_Caption, 0)->pixelRect().center());
        const QPoint at = centreOf(*ribbon, Name(target), 0);
        QTest::mouseMove(ribbon.get(), at);
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, at);
        // Two receivers, each recording key and caption once.
        QCOMPARE(seen, (QStringList{key, caption, key, caption}));
    }

    void dropGlyphLightsWithItsButton()
    {
        ImageList images;
        images.add(solidPicture(Qt::darkGreen));
        // Theme 2, silver.
        auto ribbon = makeShownRibbon(images, 2);
        ribbon->AddTab("1", "Home");
        ribbon->AddCat("1", "1", "Group", false);
        // Only "Menu" has the drop glyph.
        ribbon->AddButton("a", "1", "Menu", 1, true, "");
        ribbon->AddButton("b", "1", "Plain", 1, false, "");
        ribbon->Refresh();
        show(*ribbon);
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 0));
        // Hovering a glyph button swaps its off glyph for the on glyph; the plain button shows
        // neither.
        QVERIFY(shown(*ribbon, Name::Glip_on, 0));
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 1));
        QVERIFY(!shown(*ribbon, Name::Glip_on, 0));
        QVERIFY(!shown(*ribbon, Name::Glip_on, 1) && !shown(*ribbon, Name::Glip_off, 1));
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 0));
        QTest::mouseMove(ribbon.get(), QPoint(890, 110));
        QVERIFY(!shown(*ribbon, Name::Glip_on, 0));
        // Back on the background the on glyph hides and the off glyph shows again.
        QVERIFY(shown(*ribbon, Name::Glip_off, 0));
    }

    void hoverRepaintsOnlyWhatChanged()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);
        // Lets the paints that follow showing finish before the recorder starts counting.
        QTest::qWait(50);

        PaintRecorder recorder(ribbon.get());
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 0));
        // Paints come through the event loop, so the test waits for the first one.
        QTRY_VERIFY(recorder.paints > 0);
        QRegion expected;
        for (Name name : {Name::Button_left, Name::Button_center, Name::Button_right})
            expected += ribbon->element(name, 0)->pixelRect();
        for (Name name : {Name::Cat_Left_on, Name::Cat_Center_on, Name::Cat_Right_on})
            expected += ribbon->element(name, 0)->pixelRect();
        // The painted area must be exactly the first button's three hover pieces and its
        // category's three hover pieces.
        QCOMPARE(recorder.painted, expected);

        // A move within the same button changes nothing and paints nothing.
        recorder.painted = {};
        recorder.paints = 0;
        // One pixel further inside the same button.
        QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 0) + QPoint(1, 1));
        // Gives a paint that must not come time to arrive.
        QTest::qWait(20);
        QCOMPARE(recorder.paints, 0);
    }

    // --- keyboard ------------------------------------------------------------------------------

    void keysMoveTheFocus_data()
    {
        // From F6 on the Home tab; the Home tab shows the buttons 11 12 19 | 13 and the launcher
        // of "Theme" | 14 | 15 | 16 17 18.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("focus");
        QTest::newRow("F6 shows the selected tab") << QStringList{} << "tab Home";
        QTest::newRow("right to the next tab") << QStringList{"Right"} << "tab Income";
        QTest::newRow("left wraps to the last tab") << QStringList{"Left"} << "tab Review";
        // Four Rights from Home pass through all four tabs and back to Home.
        QTest::newRow("right wraps to the first tab") << QStringList(4, "Right") << "tab Home";
        QTest::newRow("end and home on the tabs") << QStringList{"End", "Home", "Right"} << "tab Income";
        QTest::newRow("tab into the buttons") << QStringList{"Tab"} << "button 11";
        QTest::newRow("down into the buttons") << QStringList{"Down"} << "button 11";
        QTest::newRow("backtab to the last button") << QStringList{"Backtab"} << "button 18";
        // From the tab, Tab goes 11, 12, 19, 13, the Theme launcher, 14, 15, 16, 17, 18 and back
        // to the tab, so the eleventh Tab returns to Home.
        QTest::newRow("tab across a category") << QStringList(4, "Tab") << "button 13";
        QTest::newRow("tab reaches the launcher") << QStringList(5, "Tab") << "launcher Theme";
        QTest::newRow("tab past the launcher") << QStringList(6, "Tab") << "button 14";
        QTest::newRow("tab wraps to the tab") << QStringList(11, "Tab") << "tab Home";
        QTest::newRow("backtab from the first button") << QStringList{"Tab", "Backtab"} << "tab Home";
        QTest::newRow("right along the buttons") << QStringList{"Tab", "Right", "Right"} << "button 19";
        QTest::newRow("left wraps along the buttons") << QStringList{"Tab", "Left"} << "button 18";
        QTest::newRow("end and home on the buttons") << QStringList{"Tab", "End", "Home"} << "button 11";
        // Right only moves the tab focus to Income without selecting it, so Tab enters Home's
        // buttons and Up returns to Home, the selected tab.
        QTest::newRow("up to the selected tab") << QStringList{"Right", "Tab", "Right", "Up"} << "tab Home";
        // There is no row below the buttons, so Down leaves the focus where it is.
        QTest::newRow("down on the buttons stays") << QStringList{"Tab", "Down"} << "button 11";
        QTest::newRow("escape leaves") << QStringList{"Tab", "Escape"} << "none";
        QTest::newRow("F6 again leaves") << QStringList{"F6"} << "none";
    }
    void keysMoveTheFocus()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, focus);
        ImageList images;
        HostWindow host(images);
        // Keys only reach the ribbon once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QCOMPARE(focusName(*host.ribbon), QString("none"));

        // F6 from the edit takes the keyboard into the ribbon.
        pressKeys(host.edit, {"F6"});
        QVERIFY(host.ribbon->hasFocus());
        // Later keys go to the ribbon, which now holds the focus.
        pressKeys(host.ribbon, keys);
        QCOMPARE(focusName(*host.ribbon), focus);
        // Leaving gives the keyboard back to the control that had it.
        if (focus == "none")
            QVERIFY(host.edit->hasFocus());
    }

    void keysPressAsTheMouseClicks()
    {
        ImageList images;
        HostWindow host(images);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        Ribbon &ribbon = *host.ribbon;
        QStringList events;
        connect(&ribbon, &Ribbon::TabClick, this, [&](const QString &key, const QString &caption) {
            events << "tab " + key + " " + caption + " shown: " + ribbon.CurrentTab() + " " +
                          ribbon.element(Name::Cat_Caption, 0)->lines.join(' ');
        });
        connect(&ribbon, &Ribbon::ButtonClick, this, [&](const QString &key, const QString &caption) {
            events << "button " + key + " " + caption;
        });
        connect(&ribbon, &Ribbon::CatClick, this,
                [&](const QString &key, const QString &caption) { events << "cat " + key + " " + caption; });

        // Alt pressed and released alone takes the keyboard into the ribbon.
        QTest::keyClick(host.edit, Qt::Key_Alt);
        QCOMPARE(focusName(ribbon), QString("tab Home"));
        // A tab is pressed with Enter: the tab switch comes before TabClick, as with the mouse.
        pressKeys(&ribbon, {"End", "Enter"});
        QCOMPARE(events, QStringList{"tab 4 Review shown: 4 Flow of Cash"});
        QCOMPARE(focusName(ribbon), QString("tab Review"));
        QVERIFY(shown(ribbon, Name::Tab_center, 3));
        // A button with Space, then with Enter; holding the key down presses once.
        pressKeys(&ribbon, {"Tab", "Space", "Right", "Enter"});
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&ribbon, &repeat);
        // mid(1) skips the tab entry: Tab went to Review's button 21, Space pressed it, Right
        // moved to 22 and Enter pressed it once despite the repeat.
        QCOMPARE(events.mid(1),
                 (QStringList{"button 21 Total" + BR + "Flow", "button 22 Income" + BR + "Report"}));
        // The launcher of "Theme" with Enter.
        events.clear();
        // Up goes to Review, Home to the Home tab, Enter selects it, and one Tab enters its
        // buttons; four more Tabs then reach the launcher.
        pressKeys(&ribbon, {"Up", "Home", "Enter", "Tab"});
        pressKeys(&ribbon, QStringList(4, "Tab"));
        QCOMPARE(focusName(ribbon), QString("launcher Theme"));
        pressKeys(&ribbon, {"Space"});
        QCOMPARE(events, (QStringList{"tab 1 Home shown: 1 User", "cat 12 Theme"}));
        // Alt alone leaves again; Alt with another key is no lone Alt.
        QTest::keyClick(&ribbon, Qt::Key_Alt);
        QCOMPARE(focusName(ribbon), QString("none"));
        QVERIFY(host.edit->hasFocus());
        // Alt held while X is pressed means its release is no lone Alt.
        QTest::keyPress(host.edit, Qt::Key_Alt);
        QTest::keyClick(host.edit, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(host.edit, Qt::Key_Alt);
        QCOMPARE(focusName(ribbon), QString("none"));
    }

    // A ribbon that is its window's only control has the focus whenever the window is active, but
    // shows it only once a key is used; the first key only shows where it is.
    void focusShowsOnlyAfterAKey()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);
        ribbon->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ribbon.get()));
        QTRY_VERIFY(ribbon->hasFocus());
        QCOMPARE(focusName(*ribbon), QString("none"));
        QSignalSpy tabClicks(ribbon.get(), &Ribbon::TabClick);
        // The first key only shows the focus on the selected tab; the second presses it.
        pressKeys(ribbon.get(), {"Enter"});
        QCOMPARE(focusName(*ribbon), QString("tab Home"));
        QCOMPARE(tabClicks.size(), 0);
        pressKeys(ribbon.get(), {"Enter"});
        QCOMPARE(tabClicks.size(), 1);

        // The mouse takes the look away again; the next key brings it back where it was.
        pressKeys(ribbon.get(), {"Tab", "Tab"});
        QTest::mouseClick(ribbon.get(), Qt::LeftButton, {}, QPoint(890, 110));
        QCOMPARE(focusName(*ribbon), QString("none"));
        pressKeys(ribbon.get(), {"Right"});
        // The two Tabs left the hidden focus on button 12, and Right only shows it there instead
        // of moving on to 19.
        QCOMPARE(focusName(*ribbon), QString("button 12"));
    }

    // A mouse user sees exactly what a ribbon without keyboard access shows: the same actions on
    // a ribbon that takes no focus give the same pixels.
    void mouseUseShowsNoFocus()
    {
        ImageList images;
        auto keyboard = mainWindowRibbon(images);
        ImageList otherImages;
        auto plain = mainWindowRibbon(otherImages);
        // The second ribbon takes no focus, so its picture is what a mouse user must see.
        plain->setFocusPolicy(Qt::NoFocus);
        keyboard->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(keyboard.get()));
        QTRY_VERIFY(keyboard->hasFocus());
        // Both ribbons get the same actions: select Review, then hover over and click its second
        // button.
        for (Ribbon *ribbon : {keyboard.get(), plain.get()}) {
            QTest::mouseClick(ribbon, Qt::LeftButton, {}, centreOf(*ribbon, Name::TabMouse, 3));
            QTest::mouseMove(ribbon, centreOf(*ribbon, Name::ButMouse, 1));
            QTest::mouseClick(ribbon, Qt::LeftButton, {}, centreOf(*ribbon, Name::ButMouse, 1));
        }
        QVERIFY(keyboard->hasFocus());
        // Equal grabs mean the ribbon holding the focus draws no focus look after mouse use.
        QCOMPARE(keyboard->grab().toImage(), plain->grab().toImage());
    }

    // The focus look shows on every theme's artwork: a frame of light and dark dots around the
    // item, over the item's hover look.
    void focusLookShowsInEveryTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("black") << 0;
        QTest::newRow("blue") << 1;
        QTest::newRow("silver") << 2;
    }
    void focusLookShowsInEveryTheme()
    {
        QFETCH(int, theme);
        ImageList images;
        HostWindow host(images, theme);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        Ribbon &ribbon = *host.ribbon;
        const QImage before = ribbon.grab().toImage();
        const QString name = QStringLiteral("ribbon-focus-theme-%1").arg(theme);
        // Each step continues from the last: F6 and Right reach the Income tab; Tab enters Home's
        // buttons and Right moves to 12; three Tabs then reach the launcher.
        const struct
        {
            QStringList keys;
            QString focus;
            QString shot;
        } steps[] = {{{"F6", "Right"}, "tab Income", "-tab"},
                     {{"Tab", "Right"}, "button 12", "-button"},
                     {{"Tab", "Tab", "Tab"}, "launcher Theme", "-launcher"}};
        for (const auto &step : steps) {
            for (const QString &key : step.keys)
                pressKeys(QApplication::focusWidget(), {key});
            QCOMPARE(focusName(ribbon), step.focus);
            const QImage picture(saveScreenshot(&ribbon, name + step.shot));
            const QRect frame = ribbon.focusRect();
            QVERIFY(!frame.isEmpty());
            // Along the frame's top edge the dots alternate light and dark.
            int light = 0, dark = 0;
            // At least a third of the frame's top-edge pixels must be light (grey above 200) and a
            // third dark (below 60).
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const int grey = qGray(picture.pixel(x, frame.top()));
                light += grey > 200;
                dark += grey < 60;
            }
            QVERIFY2(light >= frame.width() / 3 && dark >= frame.width() / 3,
                     qPrintable(QString("%1 light, %2 dark of %3").arg(light).arg(dark).arg(frame.width())));
            QVERIFY(picture != before);
        }
        // Escape takes the look away, and the ribbon draws exactly as before any key.
        pressKeys(&ribbon, {"Escape"});
        QCOMPARE(ribbon.grab().toImage(), before);
    }

    // --- accessibility -------------------------------------------------------------------------

    void tabsAndButtonsAreVisibleToAssistiveTools()
    {
        ImageList images;
        auto ribbon = mainWindowRibbon(images);

        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(ribbon.get());
        QVERIFY(root);
        // Children are the four tabs first, then the shown categories.
        QCOMPARE(root->childCount(), 4 + 5); // four tabs, the five Home categories
        QAccessibleInterface *review = root->child(3);
        QCOMPARE(review->role(), QAccessible::PageTab);
        QCOMPARE(review->text(QAccessible::Name), QString("Review"));
        // Only the selected tab reports selected.
        QVERIFY(!review->state().selected && root->child(0)->state().selected);
        // Accessible rects are in screen coordinates, so the tab's pixel rect is mapped to global.
        QCOMPARE(review->rect(),
                 QRect(ribbon->mapToGlobal(ribbon->element(Name::TabMouse, 3)->pixelRect().topLeft()),
                       ribbon->element(Name::TabMouse, 3)->pixelRect().size()));

        QAccessibleInterface *user = root->child(4);
        QCOMPARE(user->role(), QAccessible::Grouping);
        QCOMPARE(user->text(QAccessible::Name), QString("User"));
        QCOMPARE(user->childCount(), 3);
        // Logout is User's second child; its name drops the empty line that the leading break
        // gives the caption.
        QAccessibleInterface *logout = user->child(1);
        QCOMPARE(logout->role(), QAccessible::Button);
        QCOMPARE(logout->text(QAccessible::Name), QString("Logout"));
        QCOMPARE(logout->parent(), user);
        QCOMPARE(user->indexOfChild(logout), 1);
        QCOMPARE(root->indexOfChild(user), 4);

        QSignalSpy buttonClicks(ribbon.get(), &Ribbon::ButtonClick);
        QAccessibleActionInterface *press = logout->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // The press action raises ButtonClick with the stored caption, leading break included.
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(buttonClicks.size(), 1);
        QCOMPARE(buttonClicks[0], (QVariantList{"12", BR + "Logout"}));

        QSignalSpy tabClicks(ribbon.get(), &Ribbon::TabClick);
        // Pressing a tab selects it, and the tree is rebuilt to show Review's single category.
        review->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabClicks.size(), 1);
        QCOMPARE(ribbon->CurrentTab(), QString("4"));
        QVERIFY(review->state().selected);
        QCOMPARE(root->childCount(), 4 + 1);
        QCOMPARE(root->child(4)->text(QAccessible::Name), QString("Flow of Cash"));
        // The two-line caption "Expense Report" is named with its break turned into a space.
        QCOMPARE(root->child(4)->child(2)->text(QAccessible::Name), QString("Expense Report"));
    }

    // The launcher glyph is a child of its category, after the buttons: a button with a name
    // that says what it opens, a press action that raises CatClick, and the keyboard focus.
    void launcherIsReachableByAssistiveTools()
    {
        ImageList images;
        HostWindow host(images);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        Ribbon &ribbon = *host.ribbon;
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&ribbon);
        QAccessibleInterface *theme = nullptr;
        // Found by name, since category positions come after the tabs.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(QAccessible::Name) == "Theme")
                theme = root->child(i);
        QVERIFY(theme);
        QCOMPARE(theme->childCount(), 2); // "Change Theme" and the launcher
        QAccessibleInterface *launcher = theme->child(1);
        QCOMPARE(launcher->role(), QAccessible::Button);
        QCOMPARE(launcher->text(QAccessible::Name), QString("Theme options"));
        QVERIFY(!launcher->text(QAccessible::Description).isEmpty());
        QCOMPARE(launcher->parent(), theme);
        QCOMPARE(theme->indexOfChild(launcher), 1);
        // launcherRect takes the category key, "12" for Theme; the accessible rect is the same
        // rectangle on screen.
        QCOMPARE(launcher->rect(), QRect(ribbon.mapToGlobal(ribbon.launcherRect("12").topLeft()),
                                         ribbon.launcherRect("12").size()));
        // Hit testing at the glyph gives the category from the root and the launcher from the
        // category.
        QCOMPARE(root->childAt(launcher->rect().center().x(), launcher->rect().center().y()), theme);
        QCOMPARE(theme->childAt(launcher->rect().center().x(), launcher->rect().center().y()), launcher);
        // Categories without a launcher have only their buttons.
        QCOMPARE(root->child(4)->text(QAccessible::Name), QString("User"));
        QCOMPARE(root->child(4)->childCount(), 3);

        QSignalSpy catClicks(&ribbon, &Ribbon::CatClick);
        QAccessibleActionInterface *actions = launcher->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(catClicks.size(), 1);
        QCOMPARE(catClicks[0], (QVariantList{"12", "Theme"}));

        // The keyboard focus is what assistive tools report as focused.
        QVERIFY(launcher->state().focusable && !launcher->state().focused);
        pressKeys(host.edit, {"F6"});
        // Five Tabs from the Home tab reach the launcher, as in the keyboard table.
        pressKeys(&ribbon, QStringList(5, "Tab"));
        QCOMPARE(focusName(ribbon), QString("launcher Theme"));
        QVERIFY(launcher->state().focused);
        QCOMPARE(root->focusChild(), launcher);
        pressKeys(&ribbon, {"Escape"});
        QVERIFY(!launcher->state().focused);
    }

    // --- pictures ------------------------------------------------------------------------------

    void rendersTheMainWindowRibbonInEveryTheme()
    {
        for (const int theme : {0, 1, 2}) {
            ImageList images;
            auto ribbon = mainWindowRibbon(images, theme);
            // Hover a tab, then a button, and press another, to show every look.
            QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::TabMouse, 2));
            const QString name = QStringLiteral("ribbon-theme-%1").arg(theme);
            saveScreenshot(ribbon.get(), name + "-tab-hover");
            QTest::mouseMove(ribbon.get(), centreOf(*ribbon, Name::ButMouse, 3));
            const QImage picture(saveScreenshot(ribbon.get(), name));
            // The grab is the ribbon's 900 by 116 pixels.
            QCOMPARE(picture.size(), QSize(900, 116));
            // The hovered button shows its warm highlight behind the icon.
            const QRect hovered = ribbon->element(Name::Button_center, 3)->pixelRect();
            // A pixel just inside the hovered centre piece's left edge and 4 pixels above its
            // bottom.
            const QColor highlight = picture.pixelColor(hovered.left() + 1, hovered.bottom() - 4);
            QVERIFY2(highlight.red() > 240 && highlight.blue() < 210, qPrintable(highlight.name()));

            QTest::mousePress(ribbon.get(), Qt::LeftButton, {}, centreOf(*ribbon, Name::ButMouse, 4));
            saveScreenshot(ribbon.get(), name + "-pressed");
            // Released on the background, so no click is raised and the pressed look is gone
            // before the next theme.
            QTest::mouseRelease(ribbon.get(), Qt::LeftButton, {}, QPoint(890, 110));
        }
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with its
// _data rows.
QTEST_MAIN(RibbonTest)
#include "RibbonTest.moc"
