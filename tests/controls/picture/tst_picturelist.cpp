// The picture list: current position, adding, removing, moving, cycling, the saved design,
// the thumbnail strip of design time, and its use as a list widget's image list.
#include "controls/PropertyBag.h"
#include "controls/listbox/ListErrors.h"
#include "controls/listbox/RichListBox.h"
#include "controls/picture/PictureList.h"

#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A single-colour square, so the colour at (0, 0) is enough to tell pictures apart.
QPixmap square(const QColor &colour, int size = 8)
{
    QPixmap picture(size, size);
    picture.fill(colour);
    return picture;
}

QColor colourOf(const QPixmap &picture)
{
    // A null picture gives an invalid QColor, which differs from every real colour, so empty slots
    // show up in comparisons.
    return picture.isNull() ? QColor() : picture.toImage().pixelColor(0, 0);
}

QList<QColor> colours(const PictureList &list)
{
    QList<QColor> result;
    for (int i = 0; i < list.ImageCount(); ++i)
        result << colourOf(list.ListImages(i));
    return result;
}

// A list holding red, green and blue, the first one current.
struct ThreePictures
{
    PictureList list;
    ThreePictures()
    {
        // Each add makes the new picture current, leaving position 2 current; the next line resets
        // it to 0.
        for (const QColor &colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
            list.setAddNewImage(square(colour));
        list.setCurrentImage(0);
    }
};

} // namespace

class PictureListTest : public QObject
{
    Q_OBJECT
private slots:
    void addingMakesTheNewPictureCurrent();
    void currentImageIsClamped_data();
    void currentImageIsClamped();
    void moveImageToSwapsWithCurrent_data();
    void moveImageToSwapsWithCurrent();
    void cyclePicWrapsAround();
    void removeImageTakesOutTheCurrentPicture();
    void imageAndListImagesReplacePictures();
    void imageOnEmptyListGivesOneEmptySlot();
    void positionsOutsideTheListAreErrors();
    void designIsSavedAndReadBack();
    void unreadableDesignKeepsWhatWasRead();
    void designModeShowsThumbnailStrip();
    void servesAsImageListOfRichListBox();
};

// Adding appends the picture and makes it current, with no propertyChanged. The action properties
// read back as nothing: a null picture, 0 and -1. ImageCount cannot be set.
void PictureListTest::addingMakesTheNewPictureCurrent()
{
    PictureList list;
    QCOMPARE(list.ImageCount(), 0);
    QCOMPARE(list.CurrentImage(), 0);
    QSignalSpy changes(&list, &PictureList::propertyChanged);
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        list.setAddNewImage(square(colour));
    QCOMPARE(list.ImageCount(), 3);
    QCOMPARE(list.CurrentImage(), 2);
    QCOMPARE(changes.count(), 0);
    QVERIFY(list.AddNewImage().isNull());
    QCOMPARE(list.RemoveImage(), 0);
    QCOMPARE(list.MoveImageTo(), -1);
    list.setImageCount(10);
    QCOMPARE(list.ImageCount(), 3);
}

// The value is clamped into 0 to count - 1, and an empty list gives -1: -5 becomes 0 and 99
// becomes 2 with three pictures.
void PictureListTest::currentImageIsClamped_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("current");
    QTest::newRow("negative") << 3 << -5 << 0;
    QTest::newRow("past the end") << 3 << 99 << 2;
    QTest::newRow("inside") << 3 << 1 << 1;
    QTest::newRow("empty list") << 0 << 4 << -1;
}

void PictureListTest::currentImageIsClamped()
{
    QFETCH(int, pictures);
    QFETCH(int, value);
    QFETCH(int, current);
    PictureList list;
    for (int i = 0; i < pictures; ++i)
        list.setAddNewImage(square(Qt::red));
    QSignalSpy changes(&list, &PictureList::propertyChanged);
    list.setCurrentImage(value);
    QCOMPARE(list.CurrentImage(), current);
    // Exactly one change named CurrentImage is signalled, even when the value had to be clamped.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QString("CurrentImage"));
}

void PictureListTest::moveImageToSwapsWithCurrent_data()
{
    QTest::addColumn<int>("position");
    // A position past the end counts as the last one: 9 is clamped to 2.
    QTest::newRow("the last position") << 2;
    QTest::newRow("past the end: the last position") << 9;
}

void PictureListTest::moveImageToSwapsWithCurrent()
{
    QFETCH(int, position);
    ThreePictures three;
    // The current picture, red at 0, swaps with the picture at the target, blue at 2. The current
    // index stays 0, and it now holds blue.
    three.list.setMoveImageTo(position);
    QCOMPARE(colours(three.list), QList<QColor>({Qt::blue, Qt::green, Qt::red}));
    QCOMPARE(three.list.CurrentImage(), 0);
    QCOMPARE(colourOf(three.list.Image()), QColor(Qt::blue));
}

void PictureListTest::cyclePicWrapsAround()
{
    ThreePictures three;
    // false steps backwards and true forwards, both wrapping: from 0 back to 2 (blue), from 2
    // forward to 0 (red), then forward to 1 (green).
    QCOMPARE(colourOf(three.list.CyclePic(false)), QColor(Qt::blue));
    QCOMPARE(three.list.CurrentImage(), 2);
    QCOMPARE(colourOf(three.list.CyclePic(true)), QColor(Qt::red));
    QCOMPARE(three.list.CurrentImage(), 0);
    QCOMPARE(colourOf(three.list.CyclePic(true)), QColor(Qt::green));
    QSignalSpy changes(&three.list, &PictureList::propertyChanged);
    three.list.CyclePic(false);
    // One step signals exactly one property change.
    QCOMPARE(changes.count(), 1);
    PictureList empty;
    // Cycling needs at least one picture; an empty list throws ListIndexError.
    QVERIFY_THROWS_EXCEPTION(ListIndexError, empty.CyclePic(true));
}

void PictureListTest::removeImageTakesOutTheCurrentPicture()
{
    ThreePictures three;
    three.list.setCurrentImage(2);
    // Setting RemoveImage to 0 removes nothing, so the count stays 3.
    three.list.setRemoveImage(0);
    QCOMPARE(three.list.ImageCount(), 3);
    // A nonzero value removes the current picture, blue at 2. The current position is then clamped
    // to the new last one, 1.
    three.list.setRemoveImage(1);
    QCOMPARE(colours(three.list), QList<QColor>({Qt::red, Qt::green}));
    QCOMPARE(three.list.CurrentImage(), 1);
    three.list.setCurrentImage(0);
    // Any nonzero value works, -1 included: here it removes red at 0, and green moves to 0.
    three.list.setRemoveImage(-1);
    QCOMPARE(colours(three.list), QList<QColor>({Qt::green}));
    QCOMPARE(three.list.CurrentImage(), 0);
    three.list.setRemoveImage(1);
    QCOMPARE(three.list.ImageCount(), 0);
    // Removing the last picture leaves position -1, as for an empty list.
    QCOMPARE(three.list.CurrentImage(), -1);
    // Removing from an empty list is ignored and does not throw.
    three.list.setRemoveImage(1);
    QCOMPARE(three.list.ImageCount(), 0);
}

void PictureListTest::imageAndListImagesReplacePictures()
{
    ThreePictures three;
    three.list.setCurrentImage(1);
    QSignalSpy changes(&three.list, &PictureList::propertyChanged);
    // Image writes to the current slot, 1, replacing green, and signals Image.
    three.list.setImage(square(Qt::yellow));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QString("Image"));
    // ListImages writes to any slot by position, whatever the current one is; the count does not
    // change.
    three.list.setListImages(2, square(Qt::black));
    QCOMPARE(colours(three.list), QList<QColor>({Qt::red, Qt::yellow, Qt::black}));
}

void PictureListTest::imageOnEmptyListGivesOneEmptySlot()
{
    PictureList list;
    // Reading Image on an empty list creates the slot it reads: the count goes from 0 to 1, and
    // that slot holds a null picture.
    QVERIFY(list.Image().isNull());
    QCOMPARE(list.ImageCount(), 1);
    QVERIFY(list.ListImages(0).isNull());
}

void PictureListTest::positionsOutsideTheListAreErrors()
{
    ThreePictures three;
    // Both reading and writing check the position: -1, 3 and 100 all fall outside 0 to 2.
    for (int bad : {-1, 3, 100}) {
        QVERIFY_THROWS_EXCEPTION(ListIndexError, three.list.ListImages(bad));
        QVERIFY_THROWS_EXCEPTION(ListIndexError, three.list.setListImages(bad, square(Qt::black)));
    }
    PictureList empty;
    // On an empty list, position 0 is clamped to -1, so there is no current slot for setImage to
    // write to.
    empty.setCurrentImage(0);
    QVERIFY_THROWS_EXCEPTION(ListIndexError, empty.setImage(square(Qt::black)));
    // None of the failed writes changed the three pictures.
    QCOMPARE(colours(three.list), QList<QColor>({Qt::red, Qt::green, Qt::blue}));
}

void PictureListTest::designIsSavedAndReadBack()
{
    PictureList list;
    list.setAddNewImage(square(Qt::red));
    list.setAddNewImage(square(Qt::green));
    VariantMapPropertyBag bag;
    list.writeProperties(bag);
    // Pictures are saved under Images followed by their position, then the count, then the current
    // position, which is 1 because green was added last.
    QCOMPARE(bag.writeOrder(), QStringList({"Images0", "Images1", "ImageCount", "CurrentImage"}));
    QCOMPARE(bag.values().value("ImageCount").toInt(), 2);
    QCOMPARE(bag.values().value("CurrentImage").toInt(), 1);

    PictureList copy;
    copy.readProperties(bag);
    QCOMPARE(colours(copy), QList<QColor>({Qt::red, Qt::green}));
    QCOMPARE(copy.CurrentImage(), 1);

    // An empty list still writes its count; the default position is left out.
    PictureList empty;
    VariantMapPropertyBag emptyBag;
    empty.writeProperties(emptyBag);
    QCOMPARE(emptyBag.writeOrder(), QStringList({"ImageCount"}));
}

void PictureListTest::unreadableDesignKeepsWhatWasRead()
{
    VariantMapPropertyBag bag;
    // The count of a billion cannot be honoured, since only two pictures are stored. Reading keeps
    // the two it found.
    bag.writeProperty("Images0", QVariant::fromValue(square(Qt::red)), QVariant());
    bag.writeProperty("Images1", QVariant::fromValue(square(Qt::green)), QVariant());
    bag.writeProperty("ImageCount", 1000000000, QVariant());
    bag.writeProperty("CurrentImage", 1, 0);
    PictureList list;
    list.readProperties(bag);
    QCOMPARE(colours(list), QList<QColor>({Qt::red, Qt::green}));
    // The stored position 1 is not taken over here; the list ends at 0.
    QCOMPARE(list.CurrentImage(), 0);
}

void PictureListTest::designModeShowsThumbnailStrip()
{
    QWidget window;
    auto *list = new PictureList(&window);
    list->setGeometry(0, 0, 121, 60);
    list->setAddNewImage(square(Qt::red));
    list->setAddNewImage(square(Qt::green));
    list->setAddNewImage(QPixmap()); // an empty slot
    list->setAddNewImage(square(Qt::blue));
    list->setCurrentImage(1);
    window.show();

    // Before design mode, rendering over a magenta image leaves the magenta untouched.
    QImage runTime(121, 60, QImage::Format_RGB32);
    runTime.fill(Qt::magenta);
    list->render(&runTime, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(runTime.pixelColor(15, 15), QColor(Qt::magenta)); // nothing drawn at run time

    list->setDesignMode(true);
    const QImage strip = list->grab().toImage();
    // Four cells of 30 pixels: pictures fill each cell from x + 2, y 2.
    QCOMPARE(strip.pixelColor(15, 15), QColor(Qt::red));
    QCOMPARE(strip.pixelColor(45, 15), QColor(Qt::green));
    QCOMPARE(strip.pixelColor(105, 15), QColor(Qt::blue));
    // The third cell is the empty slot, which shows only the background.
    QCOMPARE(strip.pixelColor(75, 15), list->palette().color(QPalette::Window));
    // The current cell is outlined from x 30 to 60.
    const QColor outline = list->palette().color(QPalette::WindowText);
    QCOMPARE(strip.pixelColor(30, 30), outline);
    QCOMPARE(strip.pixelColor(60, 30), outline);
    QCOMPARE(strip.pixelColor(45, 0), outline);
    // The fourth cell is not current, so its top edge at (90, 0) carries no outline.
    QVERIFY(strip.pixelColor(90, 0) != outline);
    QVERIFY(QFile::exists(saveScreenshot(list, "picturelist_design")));
}

void PictureListTest::servesAsImageListOfRichListBox()
{
    QWidget window;
    auto *box = new RichListBox(&window);
    box->setBorderStyle(0);
    box->resize(200, 120);
    PictureList pictures;
    pictures.setAddNewImage(square(Qt::red, 10));
    pictures.setAddNewImage(square(Qt::blue, 10));
    box->setImageList(&pictures);
    box->setShowIcon(true);
    box->setRowHeight(24);
    // The third argument is the picture's position in the list: "blue" takes 1 and "red" takes 0.
    // "none" is given no picture.
    box->AddItem("blue", -1, 1);
    box->AddItem("red", -1, 0);
    box->AddItem("none");
    window.show();
    box->Refresh();
    const QImage image = box->viewport()->grab().toImage();
    // Cells of nearest(pitch - 4) pixels from (2, y + 2); the picture is centred in its cell.
    const double pitch = double(box->viewport()->height()) / box->RowsPerPage();
    const int cell = qRound(pitch - 4);
    const int centre = 2 + cell / 2;
    QCOMPARE(image.pixelColor(centre, qRound(2 + cell / 2.0)), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(centre, qRound(pitch) + 2 + cell / 2), QColor(Qt::red));
    // The third row shows no red, so the row without a picture does not take picture 0.
    QVERIFY(image.pixelColor(centre, qRound(2 * pitch) + 2 + cell / 2) != QColor(Qt::red));
}

QTEST_MAIN(PictureListTest)
#include "tst_picturelist.moc"
