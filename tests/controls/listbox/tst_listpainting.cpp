// What the list draws: row geometry, selection colours, gradients, icons, grid lines, focus
// frames, the horizontal range; checked on pixels of the grabbed client area.
#include "ListFixture.h"

#include "controls/OleColor.h"
#include "controls/listbox/ListGradient.h"
#include "controls/listbox/ListImageSource.h"

#include "tests/support/TestEnvironment.h"

#include <QScrollBar>
#include <QTest>

namespace {

// Wraps QImage::pixelColor so the checks below read as (x, y) lookups on the grabbed client;
// callers keep x and y inside the image, since every coordinate used below lies within the
// fixture's client size.
QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pictures numbered 0 ... count-1, each a square of its own colour.
class ColourSquares : public ListImageSource
{
public:
    // The colour list is moved in, and its length fixes how many picture indices exist; the size
    // is both width and height of every square.
    explicit ColourSquares(QList<QColor> colours, int size) : m_colours(std::move(colours)), m_size(size) {}
    // An index outside 0 ... count-1 throws instead of returning an empty pixmap;
    // missingPictureLeavesRowWithoutIcon asks for index 5 of a one-colour source and expects the
    // list to go on drawing.
    QPixmap ListImages(int vIndex) const override
    {
        if (vIndex < 0 || vIndex >= m_colours.size())
            throw std::out_of_range("no such picture");
        // Each call builds a fresh pixmap, so the list receives a new square of one solid colour
        // per request.
        QPixmap picture(m_size, m_size);
        picture.fill(m_colours[vIndex]);
        return picture;
    }

private:
    QList<QColor> m_colours;
    int m_size;
};

} // namespace

// Qt Test runs the private slots in order, feeding each "_data" slot's rows into the test of the
// same name; every check compares exact pixels or values from the list and its helpers.
class ListPaintingTest : public QObject
{
    Q_OBJECT
private slots:
    void blendWeighsFirstColour_data();
    void blendWeighsFirstColour();
    void systemColoursComeFromPalette();
    void linearRamps_data();
    void linearRamps();
    void halvesLeaveStartColourAtBothEdges();
    void rowsAreStretchedToFillClient();
    void selectionColoursFollowFocus();
    void plainSelectionStyleUsesSelColour();
    void backgroundGradientCoversClient();
    void selectionGradientFillsRow();
    void textIsCentredInNominalRowHeight();
    void iconsAreCentredInTheirCell();
    void missingPictureLeavesRowWithoutIcon();
    void focusRectangleFramesCurrentRow();
    void horizontalRangeFollowsWidestVisibleText();
    void checkItemIndentsByPathDepth();
    void screenshots();
};

// The weight is the first colour's share out of 255, so black over white with 150 gives 255 * (255
// - 150) / 255 = 105 per channel; these rows match the greys that selectionColoursFollowFocus
// expects.
void ListPaintingTest::blendWeighsFirstColour_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("outline of black") << QColor(0, 0, 0) << QColor(0, 0, 0) << 250 << QColor(0, 0, 0);
    QTest::newRow("current fill of black")
        << QColor(0, 0, 0) << QColor(255, 255, 255) << 150 << QColor(105, 105, 105);
    QTest::newRow("other fill of black")
        << QColor(0, 0, 0) << QColor(255, 255, 255) << 100 << QColor(155, 155, 155);
    QTest::newRow("without focus") << QColor(0, 0, 0) << QColor(255, 255, 255) << 75 << QColor(180, 180, 180);
    QTest::newRow("white stays white")
        << QColor(255, 255, 255) << QColor(255, 255, 255) << 150 << QColor(255, 255, 255);
    // 127.5 rounds to the even neighbour.
    QTest::newRow("half way") << QColor(255, 0, 1) << QColor(0, 255, 0) << 255 / 2 << QColor(127, 128, 0);
}

void ListPaintingTest::blendWeighsFirstColour()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(int, weight);
    QFETCH(QColor, expected);
    QCOMPARE(OleColor::blend(first, second, weight), expected);
}

// Symbolic colour constants resolve through the application palette's Active group, so a palette
// change moves them; plain values are read with red in the low byte, as 0xFF8C1A giving (26, 140,
// 255) shows, and rgb packs the same order back.
void ListPaintingTest::systemColoursComeFromPalette()
{
    const QPalette palette = QGuiApplication::palette();
    QCOMPARE(OleColor::toColor(OleColor::ButtonText), palette.color(QPalette::Active, QPalette::ButtonText));
    QCOMPARE(OleColor::toColor(OleColor::ButtonFace), palette.color(QPalette::Active, QPalette::Button));
    QCOMPARE(OleColor::toColor(OleColor::WindowBackground), palette.color(QPalette::Active, QPalette::Base));
    QCOMPARE(OleColor::toColor(0xFF8C1A), QColor(26, 140, 255));
    QCOMPARE(OleColor::rgb(26, 140, 255), 0xFF8C1Au);
}

// Every ramp runs from red at the start to blue at the end; each row lists the expected pixels in
// row-major order.
void ListPaintingTest::linearRamps_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QColor>>("pixels"); // row by row
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor mid(128, 0, 127); // 255 + (-255 * 1 / 2) and 255 * 1 / 2, truncated
    QTest::newRow("vertical, one pixel high: the halves added")
        << int(ListGradient::Vertical) << QSize(2, 1)
        << QList<QColor>{QColor(127, 0, 127), QColor(127, 0, 127)};
    // Falling runs top-left to bottom-right, so the other two corners share the midpoint; rising
    // mirrors it with red at the bottom-left.
    QTest::newRow("diagonal falling 2x2")
        << int(ListGradient::DiagonalFalling) << QSize(2, 2) << QList<QColor>{red, mid, mid, blue};
    QTest::newRow("diagonal rising 2x2")
        << int(ListGradient::DiagonalRising) << QSize(2, 2) << QList<QColor>{mid, blue, red, mid};
    QTest::newRow("horizontal 3x1") << int(ListGradient::Horizontal) << QSize(3, 1)
                                    << QList<QColor>{red, mid, blue};
    QTest::newRow("vertical 1x3") << int(ListGradient::Vertical) << QSize(1, 3)
                                  << QList<QColor>{red, mid, blue};
    // Style 7 is outside the named styles; the whole area comes out black rather than being left
    // untouched.
    QTest::newRow("unknown style is black") << 7 << QSize(2, 1) << QList<QColor>{Qt::black, Qt::black};
}

void ListPaintingTest::linearRamps()
{
    QFETCH(int, style);
    QFETCH(QSize, size);
    QFETCH(QList<QColor>, pixels);
    const QImage image =
        ListGradient::paint(QRect(QPoint(0, 0), size), QColor(255, 0, 0), QColor(0, 0, 255), style);
    QList<QColor> actual;
    // y is the outer loop so the flattened list has the same row-by-row order as the expected
    // column.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            actual << image.pixelColor(x, y);
    QCOMPARE(actual, pixels);
}

void ListPaintingTest::halvesLeaveStartColourAtBothEdges()
{
    const QColor start(0, 0, 0);
    const QColor end(200, 100, 50);
    // 10 wide: the first half covers 0..4 (start to end), the second 4..8 (end to start),
    // and the last column is left for what lies below.
    const QImage image = ListGradient::paint(QRect(0, 0, 10, 2), start, end, ListGradient::HorizontalHalves);
    QCOMPARE(image.pixelColor(0, 0), start);
    QCOMPARE(image.pixelColor(4, 1), end);
    QCOMPARE(image.pixelColor(8, 0), start);
    // Alpha 0 shows the image starts transparent and the last column is never painted.
    QCOMPARE(qAlpha(image.pixel(9, 0)), 0);
    // The same area one pixel further right rounds its second half's start the other way.
    const QImage shifted =
        ListGradient::paint(QRect(1, 0, 11, 1), start, end, ListGradient::HorizontalHalves);
    const QImage unshifted =
        ListGradient::paint(QRect(0, 0, 11, 1), start, end, ListGradient::HorizontalHalves);
    // Only the x origin differs, so the pixels depend on where the area sits and not just on its
    // size.
    QVERIFY(shifted != unshifted);

    // Six rows high: start at row 0, end at row 2, back to start at row 4, the vertical
    // counterpart of the horizontal case.
    const QImage vertical = ListGradient::paint(QRect(0, 0, 1, 6), start, end, ListGradient::VerticalHalves);
    QCOMPARE(vertical.pixelColor(0, 0), start);
    QCOMPARE(vertical.pixelColor(0, 2), end);
    QCOMPARE(vertical.pixelColor(0, 4), start);
}

void ListPaintingTest::rowsAreStretchedToFillClient()
{
    ListFixture f(QSize(120, 100), 32);
    RichListBox *list = f.list;
    list->setGridLines(true);
    list->setGridColor(OleColor::rgb(255, 0, 0));
    f.addItems(6);
    // Three whole 32-pixel rows fit in 100, so a page is 3 rows, and the spare pixels are shared
    // out by stretching the pitch.
    QCOMPARE(list->RowsPerPage(), 3);
    const QImage image = f.grabClient();
    const QColor red(255, 0, 0);
    // Pitch 100 / 3: rows start at 0, 33 and 67; the closing line lies a row height below
    // the last row drawn (the fourth, at 100, below the client).
    QList<int> redRows;
    // Column 60 crosses only horizontal grid lines, so every red pixel found marks one row's top
    // line.
    for (int y = 0; y < image.height(); ++y) {
        if (pixel(image, 60, y) == red)
            redRows << y;
    }
    QCOMPARE(redRows, QList<int>({0, 33, 67}));

    // A fresh fixture with a single item checks where the closing line goes when the rows do not
    // fill the client.
    ListFixture few(QSize(120, 100), 32);
    few.list->setGridLines(true);
    few.list->setGridColor(OleColor::rgb(255, 0, 0));
    few.addItems(1);
    const QImage one = few.grabClient();
    QCOMPARE(pixel(one, 60, 0), red);
    QCOMPARE(pixel(one, 60, 32), red); // closing line: last row's top + RowHeight
}

void ListPaintingTest::selectionColoursFollowFocus()
{
    ListFixture f(QSize(120, 100), 25);
    RichListBox *list = f.list;
    // With SelColor black over a white background, the expected greys are the blend table's rows:
    // weight 150 for the current row, 100 for other selected rows, 75 once focus is gone.
    list->setSelColor(0x000000);
    list->setForeColor(0xFFFFFF);
    list->setSelForeColor(0x000000);
    list->setMultiSelect(true);
    f.addItems(3, QString());
    list->setListIndex(1);
    list->SelectAll();
    list->setFocus();
    // Focus arrives through the event loop, so QTRY_VERIFY keeps processing events until it does
    // or the timeout fails the test.
    QTRY_VERIFY(list->hasFocus());
    QImage image = f.grabClient();
    // Rows at 0, 25, 50: the outline is black, the current row (1) is filled (105,105,105),
    // the other selected rows (155,155,155). The box starts one pixel right of the row's left.
    QCOMPARE(pixel(image, 1, 30), QColor(0, 0, 0));
    QCOMPARE(pixel(image, 110, 26), QColor(0, 0, 0));
    QCOMPARE(pixel(image, 110, 30), QColor(105, 105, 105));
    QCOMPARE(pixel(image, 110, 5), QColor(155, 155, 155));
    QCOMPARE(pixel(image, 110, 55), QColor(155, 155, 155));
    QCOMPARE(pixel(image, 0, 30), QColor(255, 255, 255)); // left of the box: background

    list->clearFocus();
    QTRY_VERIFY(!list->hasFocus());
    image = f.grabClient();
    // Without focus, current and other selected rows share one fill, blend(black, white, 75) =
    // 180.
    QCOMPARE(pixel(image, 110, 30), QColor(180, 180, 180));
    QCOMPARE(pixel(image, 110, 5), QColor(180, 180, 180));
}

void ListPaintingTest::plainSelectionStyleUsesSelColour()
{
    ListFixture f(QSize(120, 100), 25);
    RichListBox *list = f.list;
    // Style 0 fills the selected row with SelColor alone: row 1 is filled from y 26 (its top 25
    // plus one) down, and row 0 at y 10 keeps the background.
    list->setSelectionStyle(0);
    list->setSelColor(OleColor::rgb(10, 20, 30));
    f.addItems(3, QString());
    list->setListIndex(1);
    const QImage image = f.grabClient();
    QCOMPARE(pixel(image, 110, 26), QColor(10, 20, 30));
    QCOMPARE(pixel(image, 110, 35), QColor(10, 20, 30));
    QCOMPARE(pixel(image, 110, 10), QColor(255, 255, 255));
}

void ListPaintingTest::backgroundGradientCoversClient()
{
    ListFixture f(QSize(100, 60), 25);
    RichListBox *list = f.list;
    list->setBackColor(OleColor::rgb(0, 0, 255));
    list->setBackGradientCol(OleColor::rgb(255, 0, 0));
    list->setBackGradient(ListGradient::Vertical);
    QImage image = f.grabClient();
    // The gradient colour is at the top and BackColor at the bottom; the divisor is height - 1 =
    // 59, so at y 30 red is 255 - 7650 / 59 = 255 - 129 = 126 and blue is 129.
    QCOMPARE(pixel(image, 50, 0), QColor(255, 0, 0));
    QCOMPARE(pixel(image, 50, 59), QColor(0, 0, 255));
    QCOMPARE(pixel(image, 3, 30), QColor(255 - 255 * 30 / 59, 0, 255 * 30 / 59));

    // The unknown style 7 gives the same all-black fill as in linearRamps, here over the whole
    // client.
    list->setBackGradient(7);
    image = f.grabClient();
    QCOMPARE(pixel(image, 0, 0), QColor(0, 0, 0));
    QCOMPARE(pixel(image, 99, 59), QColor(0, 0, 0));
}

void ListPaintingTest::selectionGradientFillsRow()
{
    // A width of 101 makes the horizontal divisor 100: at x 50 green is 255 - 12750 / 100 = 255 -
    // 127 = 128 and blue is 127, with SelGradientCol at the left and SelColor at the right.
    ListFixture f(QSize(101, 100), 25);
    RichListBox *list = f.list;
    list->setSelGradientCol(OleColor::rgb(0, 255, 0));
    list->setSelColor(OleColor::rgb(0, 0, 255));
    list->setSelGradient(ListGradient::Horizontal);
    list->setFullRowSelect(true);
    f.addItems(2, QString());
    list->setListIndex(1);
    const QImage image = f.grabClient();
    // The area runs from the row's left edge over the client width, from y + 1 down.
    QCOMPARE(pixel(image, 0, 26), QColor(0, 255, 0));
    QCOMPARE(pixel(image, 100, 26), QColor(0, 0, 255));
    QCOMPARE(pixel(image, 50, 40), QColor(0, 255 - 255 * 50 / 100, 255 * 50 / 100));
    QCOMPARE(pixel(image, 50, 10), QColor(255, 255, 255));
}

void ListPaintingTest::textIsCentredInNominalRowHeight()
{
    ListFixture f(QSize(200, 100), 22);
    RichListBox *list = f.list;
    list->setFont(testFont(22));
    const int textHeight = QFontMetrics(list->font()).height();
    // The font is taller than the requested 22, and RowHeight is expected to follow the text
    // height; setRowHeight(60) then gives spare room to centre in.
    QVERIFY(textHeight > 22);
    QCOMPARE(list->RowHeight(), textHeight);
    list->setRowHeight(60);
    list->setForeColor(0x000000);
    list->AddItem("HHH");
    list->Refresh();
    const QImage image = f.grabClient();
    // Text area: from y + 1 + nearest((60 - h) / 2), glyphs lie inside it and left at x 5.
    int firstInk = -1;
    int lastInk = -1;
    int leftInk = 1000;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Any pixel darker than lightness 128 counts as ink, so antialiased edges still mark
            // the glyph bounds.
            if (pixel(image, x, y).lightness() < 128) {
                if (firstInk < 0)
                    firstInk = y;
                lastInk = y;
                leftInk = std::min(leftInk, x);
            }
        }
    }
    // For a text height of, say, 26 this gives 1 + round(17) = 18, so ink must lie in 18 ... 43.
    const int textTop = 1 + qRound((60 - textHeight) / 2.0);
    QVERIFY2(firstInk >= textTop && lastInk < textTop + textHeight,
             qPrintable(QString("ink %1..%2, text area %3..%4")
                            .arg(firstInk)
                            .arg(lastInk)
                            .arg(textTop)
                            .arg(textTop + textHeight)));
    // A range rather than 5 exactly leaves room for the glyph's side bearing.
    QVERIFY(leftInk >= 5 && leftInk <= 8);
}

void ListPaintingTest::iconsAreCentredInTheirCell()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    ColourSquares pictures({Qt::red, Qt::green}, 8);
    list->setImageList(&pictures);
    list->setShowIcon(true);
    // -1 for the second argument and a picture index for the third; "none" is added without a
    // picture and must show no icon.
    list->AddItem("red", -1, 0);
    list->AddItem("none");
    list->AddItem("green", -1, 1);
    list->Refresh();
    QImage image = f.grabClient();
    // Cell: x 2, y + 2, size nearest(25 - 4) = 21; an 8-pixel picture lands at nearest(6.5 + 2).
    QCOMPARE(pixel(image, 9, 9), QColor(Qt::red));
    QCOMPARE(pixel(image, 15, 15), QColor(Qt::red));
    // x 16 lies just past the square's right edge and y 37 sits in the icon-less middle row; row
    // 2's picture is found at y 62, which is 50 + 12.
    QCOMPARE(pixel(image, 16, 9), QColor(255, 255, 255));
    QCOMPARE(pixel(image, 12, 37), QColor(255, 255, 255));
    QCOMPARE(pixel(image, 12, 62), QColor(Qt::green));

    // Stretching scales the 8-pixel square over the whole 21-pixel cell, so red reaches from (2,
    // 2) to (22, 22).
    list->setStrechIcon(true);
    image = f.grabClient();
    QCOMPARE(pixel(image, 2, 2), QColor(Qt::red));
    QCOMPARE(pixel(image, 22, 22), QColor(Qt::red));
}

void ListPaintingTest::missingPictureLeavesRowWithoutIcon()
{
    ListFixture f(QSize(200, 100), 25);
    RichListBox *list = f.list;
    ColourSquares pictures({Qt::red}, 8);
    list->setImageList(&pictures);
    list->setShowIcon(true);
    list->setGridLines(true);
    list->setGridColor(OleColor::rgb(0, 0, 255));
    // Index 5 makes ColourSquares throw; the checks then show row 0 has no icon while the grid
    // line at y 25 and row 1's red icon still appear.
    list->AddItem("missing", -1, 5);
    list->AddItem("red", -1, 0);
    list->Refresh();
    const QImage image = f.grabClient();
    QCOMPARE(pixel(image, 12, 12), QColor(255, 255, 255));
    // The rows below are still drawn.
    QCOMPARE(pixel(image, 150, 25), QColor(0, 0, 255));
    QCOMPARE(pixel(image, 12, 37), QColor(Qt::red));
}

void ListPaintingTest::focusRectangleFramesCurrentRow()
{
    ListFixture f(QSize(120, 100), 25);
    RichListBox *list = f.list;
    list->setSelectionStyle(0);
    // A white SelColor on a white background hides the fill, so only the focus frame can make dark
    // pixels.
    list->setSelColor(0xFFFFFF);
    list->setFocusRectangle(true);
    f.addItems(3, QString());
    list->setListIndex(1);
    const QImage image = f.grabClient();
    // A dotted frame from (-1, 25) to the client's right: its top edge runs along y 25.
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        dark += pixel(image, x, 25).lightness() < 128 ? 1 : 0;
    // Between 30 and 90 dark pixels out of 120 shows a dotted line along y 25, neither absent nor
    // solid.
    QVERIFY2(dark > 30 && dark < 90, qPrintable(QString::number(dark)));
    // Its bottom edge lies one pitch and one pixel further down, on the next row's top line.
    int darkBottom = 0;
    int darkOtherRow = 0;
    for (int x = 0; x < 120; ++x) {
        darkBottom += pixel(image, x, 50).lightness() < 128 ? 1 : 0;
        darkOtherRow += pixel(image, x, 75).lightness() < 128 ? 1 : 0;
    }
    QVERIFY(darkBottom > 30);
    // Row 2's top line at y 75 has no dark pixels, so only the current row is framed.
    QCOMPARE(darkOtherRow, 0);
}

void ListPaintingTest::horizontalRangeFollowsWidestVisibleText()
{
    ListFixture f(QSize(150, 100), 25);
    RichListBox *list = f.list;
    QScrollBar *bar = list->horizontalScrollBar();
    f.addItems(3);
    // Short items fit the viewport, so the range is zero and the bar is disabled.
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(!bar->isEnabled());

    const QString wide(40, QChar('W'));
    list->AddItem(wide);
    list->Refresh();
    const int width = QFontMetrics(list->font()).horizontalAdvance(wide);
    QVERIFY(bar->isEnabled());
    // The range is the widest text plus 50 less the viewport width; for a 600-pixel text in a
    // 146-pixel viewport the maximum would be 504.
    QCOMPARE(bar->maximum(), width + 50 - list->viewport()->width());
    bar->setValue(30);
    // Redraw keeps the scrolled position, where a width change could have reset it.
    list->Redraw();
    QCOMPARE(bar->value(), 30);

    // Once the wide item is gone, the next repaint puts the view back at the left.
    list->Remove(3);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 0);
}

void ListPaintingTest::checkItemIndentsByPathDepth()
{
    ListFixture f(QSize(150, 100), 20);
    QString text = "C:\\Windows\\Fonts";
    int shift = 0;
    // The text is cut to its last backslash-separated part and the shift is set by how deep the
    // path is; here two separators give 40.
    f.list->CheckItem(text, shift, -1);
    QCOMPARE(text, QString("Fonts"));
    QCOMPARE(shift, 40);
    text = "NoSeparator";
    shift = -5;
    // Without a separator both the text and the incoming shift, even a negative one, come back
    // unchanged.
    f.list->CheckItem(text, shift, -1);
    QCOMPARE(text, QString("NoSeparator"));
    QCOMPARE(shift, -5);
}

void ListPaintingTest::screenshots()
{
    // The account list of the reports: green, diagonal gradients, grid lines, Arial 12, rows 32.
    ListFixture report(QSize(221, 325));
    RichListBox *list = report.list;
    list->setBorderStyle(512);
    list->setFont(testFont(12));
    list->setBackColor(OleColor::rgb(128, 255, 128));
    list->setSelColor(OleColor::rgb(192, 64, 0));
    list->setFullRowSelect(true);
    list->setGridLines(true);
    list->setGridColor(OleColor::rgb(255, 128, 0));
    list->setBackGradient(5);
    list->setBackGradientCol(OleColor::rgb(255, 128, 0));
    list->setSelGradient(5);
    list->setSelGradientCol(OleColor::rgb(0, 255, 0));
    list->setRowHeight(32);
    const QStringList accounts{"101 - SALARY", "102 - RENT RECEIVED", "103 - INTEREST", "104 - DIVIDENDS",
                               "105 - CONSULTING FEES AND OTHER PROFESSIONAL INCOME"};
    // Clear first so only the five accounts appear in the picture.
    list->Clear();
    for (const QString &account : accounts)
        list->AddItem(account);
    list->setListIndex(0);
    list->Refresh();
    // The window is sized to the list so the grab holds the list alone.
    report.window->resize(list->size());
    // Only the file's existence is checked; the image itself is not compared.
    const QString file = saveScreenshot(list, "richlistbox_report");
    QVERIFY(QFile::exists(file));

    ListFixture many(QSize(260, 300), 22);
    many.list->setFocusRectangle(true);
    many.list->setGridLines(true);
    many.list->setMultiSelect(true);
    many.list->setFlatScrollBar(true);
    for (int i = 0; i < 5000; ++i)
        many.list->AddItem(QString("Entry %1 of a long list with many rows").arg(i, 4, 10, QChar('0')), -1,
                           -1, i % 7 == 0);
    many.list->Refresh();
    // Scrolled to row 1200 before making 1203 current, so the current row falls inside the shown
    // page.
    many.list->verticalScrollBar()->setValue(1200);
    many.list->setListIndex(1203);
    many.list->SelectAll();
    many.list->setFocus();
    QVERIFY(QFile::exists(saveScreenshot(many.list, "richlistbox_many")));
}

// Runs every slot of the class with the given command line and returns QTest::qExec's result,
// which is nonzero when a test fails.
int runListPaintingTests(int argc, char **argv)
{
    ListPaintingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listpainting.moc"
