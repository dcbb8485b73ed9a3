// The transparent picture control: masked pixels are neither drawn nor clickable.

#include "controls/PropertyBag.h"
#include "controls/picture/MaskedPicture.h"

#include <QPainter>
#include <QTest>

namespace {

// A red disc on magenta, like the program's emblems.
QPixmap emblem(QSize size)
{
    // The image is RGB32 and has no alpha channel, so only the colour marks what is masked. The
    // disc is inset 10 pixels on each side: for 120 by 80 it fills the rectangle from (10, 10) to
    // (109, 69), and the corners stay magenta.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(10, 10, -10, -10));
    return QPixmap::fromImage(image);
}

// It counts only the presses delivered to the window itself. A press taken by the picture child
// would leave the count at zero.
class ClickCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class MaskedPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void maskColourShowsTheWindowBeneath();
    void clicksOnMaskedPixelsReachTheWindowBeneath();
    void autoSizeKeepsThePictureSize();
    void withoutAutoSizeThePictureStaysAtItsNaturalSize();
    void noPictureIsEmptyAndTransparent();
    void opaqueBackStyleAndBorder();
    void designRoundTrip();
};

void MaskedPictureTest::maskColourShowsTheWindowBeneath()
{
    QWidget window;
    window.resize(200, 200);
    // Auto-fill with a green palette makes any pixel the picture leaves undrawn come out green in
    // the grab.
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    window.setPalette(palette);
    MaskedPicture picture(&window);
    // This is the same magenta the emblem is painted on; 0xFF00FF reads the same in either byte
    // order.
    picture.setMaskColor(0xFF00FF);
    picture.setPicture(emblem(QSize(120, 80)));
    picture.move(20, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shown = window.grab().toImage();
    int magenta = 0;
    // Every pixel is checked, because one magenta pixel anywhere would mean a masked pixel was
    // drawn.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            magenta += shown.pixelColor(x, y) == QColor(255, 0, 255) ? 1 : 0;
    QCOMPARE(magenta, 0);
    // The picture sits at (20, 30), so this is its pixel (1, 1), well outside the disc, which
    // starts 10 pixels in.
    QCOMPARE(shown.pixelColor(21, 31), QColor(0, 128, 0)); // a masked corner shows the window
    // Window pixel (80, 70) is picture pixel (60, 40), the centre of the 120 by 80 disc.
    QCOMPARE(shown.pixelColor(80, 70), QColor(255, 0, 0)); // the emblem itself is drawn
}

void MaskedPictureTest::clicksOnMaskedPixelsReachTheWindowBeneath()
{
    ClickCounter window;
    window.resize(200, 200);
    MaskedPicture picture(&window);
    picture.setMaskColor(0xFF00FF);
    picture.setPicture(emblem(QSize(120, 80)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The picture is not moved and sits at (0, 0). Hit-testing follows the mask: (2, 2) lies
    // outside the disc and belongs to no child, while (60, 40) does.
    QCOMPARE(window.childAt(2, 2), nullptr);    // masked corner
    QCOMPARE(window.childAt(60, 40), &picture); // emblem pixel
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(window.presses, 1);
}

// AutoSize is on by default. The control takes the picture's size, and a later resize to 200 by
// 200 does not stick.
void MaskedPictureTest::autoSizeKeepsThePictureSize()
{
    MaskedPicture picture;
    QVERIFY(picture.AutoSize());
    picture.setPicture(emblem(QSize(120, 80)));
    QCOMPARE(picture.size(), QSize(120, 80));
    picture.resize(200, 200);
    QCOMPARE(picture.size(), QSize(120, 80));
}

void MaskedPictureTest::withoutAutoSizeThePictureStaysAtItsNaturalSize()
{
    QWidget window;
    MaskedPicture picture(&window);
    picture.setAutoSize(false);
    // With BackStyle 1, the pixels the picture leaves uncovered are filled with the palette's
    // Window colour instead of showing what lies beneath.
    picture.setBackStyle(1);
    picture.setMaskColor(0xFF00FF);
    picture.setPicture(emblem(QSize(60, 60)));
    picture.resize(200, 150);
    QCOMPARE(picture.size(), QSize(200, 150));
    const QImage shown = picture.grab().toImage();
    // A picture scaled to 200 by 150 would be stretched by about 3.3 across, putting the disc's
    // left edge near x 33, so (30, 30) would not be red. Unscaled, it is the centre of the 60 by
    // 60 disc.
    QCOMPARE(shown.pixelColor(30, 30), QColor(255, 0, 0)); // not scaled: centre of the disc
    // (150, 100) lies beyond the 60 by 60 picture, in the area only the back colour fills.
    QCOMPARE(shown.pixelColor(150, 100), picture.palette().color(QPalette::Window));
}

// With a null picture and no auto size, the 50 by 50 control claims no pixel, so clicks inside it
// go to the window.
void MaskedPictureTest::noPictureIsEmptyAndTransparent()
{
    QWidget window;
    window.resize(100, 100);
    MaskedPicture picture(&window);
    picture.setAutoSize(false);
    picture.resize(50, 50);
    picture.setPicture(QPixmap());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.childAt(10, 10), nullptr);
}

void MaskedPictureTest::opaqueBackStyleAndBorder()
{
    QWidget window;
    MaskedPicture picture(&window);
    picture.setMaskColor(0xFF00FF);
    picture.setPicture(emblem(QSize(60, 60)));
    picture.setBackStyle(1);
    picture.setBorderStyle(1);
    picture.setAppearance(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // (2, 2) is a masked pixel, yet the child now covers it: an opaque back style makes the whole
    // rectangle hit-testable.
    QCOMPARE(window.childAt(2, 2), &picture); // the whole rectangle belongs to it now
    const QImage shown = picture.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), picture.palette().color(QPalette::WindowText)); // flat border
    // (3, 3) is still outside the disc, which starts 10 pixels in. It shows the back colour, not
    // magenta.
    QCOMPARE(shown.pixelColor(3, 3), picture.palette().color(QPalette::Window));
}

void MaskedPictureTest::designRoundTrip()
{
    // InitProperties sets the defaults that WriteProperties then compares each value against.
    MaskedPicture fresh;
    fresh.InitProperties();
    VariantMapPropertyBag defaults;
    fresh.WriteProperties(defaults);
    QVERIFY(defaults.values().isEmpty()); // every value equal to its default is left out

    MaskedPicture loaded;
    loaded.ReadProperties(defaults);
    // Reading an empty bag gives the defaults listed here, which are the values the fresh control
    // left out.
    QCOMPARE(loaded.Appearance(), short(1));
    QCOMPARE(loaded.BackStyle(), short(0));
    QCOMPARE(loaded.BorderStyle(), short(0));
    QCOMPARE(loaded.MaskColor(), quint32(0xFFFFFF));
    QVERIFY(loaded.Picture().isNull());
    QVERIFY(loaded.AutoSize());

    MaskedPicture designed;
    QStringList changes;
    // Each setter emits propertyChanged once with its own name, so the list records the order of
    // the calls.
    connect(&designed, &MaskedPicture::propertyChanged, this, [&](const QString &name) { changes << name; });
    designed.setAppearance(0);
    designed.setMaskColor(0xFF00FF);
    designed.setPicture(emblem(QSize(40, 30)));
    designed.setAutoSize(false);
    QCOMPARE(changes, (QStringList{"Appearance", "MaskColor", "Picture", "AutoSize"}));
    VariantMapPropertyBag bag;
    designed.WriteProperties(bag);
    // Only the four changed properties are written, in the order shown; BackStyle and BorderStyle
    // keep their defaults and are left out.
    QCOMPARE(bag.writeOrder(), (QStringList{"Appearance", "MaskColor", "Picture", "AutoSize"}));
    MaskedPicture restored;
    restored.ReadProperties(bag);
    QCOMPARE(restored.Appearance(), short(0));
    QCOMPARE(restored.MaskColor(), quint32(0xFF00FF));
    QCOMPARE(restored.Picture().size(), QSize(40, 30));
    QVERIFY(!restored.AutoSize());
}

QTEST_MAIN(MaskedPictureTest)
#include "tst_maskedpicture.moc"
