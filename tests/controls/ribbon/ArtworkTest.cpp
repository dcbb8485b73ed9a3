// The pictures the artwork generator wrote into resources/: what the windows and the main
// window's image list rely on.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The files are read from the source tree on disk, not through compiled-in resources, so they are
// checked exactly as the generator left them.
const QString Resources = QStringLiteral(TILLWISE_SOURCE_DIR "/resources/");

// The files a .qrc lists, with its prefix.
QPair<QString, QStringList> qrcContents(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty prefix and list, so the checks that follow fail instead of
    // reading on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QString prefix;
    QStringList files;
    // readNextStartElement returns false at a closing tag; the loop keeps going until the reader
    // reaches the end, and the last branch steps past tokens that are not start tags.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("qresource"))
            prefix = xml.attributes().value("prefix").toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("file"))
            files << xml.readElementText();
        else if (!xml.isStartElement())
            xml.readNext();
    }
    return {prefix, files};
}

bool isMagentaTinted(QRgb pixel)
{
    // Neither magenta itself nor any colour that mixes magenta in: red and blue both well above
    // green.
    return pixel != 0xffff00ff && qRed(pixel) > 180 && qBlue(pixel) > 180 && qGreen(pixel) < 120;
}

} // namespace

class ArtworkTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonPicturesOfTheImageList()
    {
        const auto [prefix, files] = qrcContents(Resources + "buttons/buttons.qrc");
        QCOMPARE(prefix, QString("/buttons"));
        // The 32 of the fixed and account buttons, then those of "Open Another Book",
        // "Deleted Entries", "Undo", "Redo", "Manage Accounts", "Backups" and "Security".
        QCOMPARE(files.size(), 39);
        QList<QImage> pictures;
        for (int number = 1; number <= 39; ++number) {
            // Names are padded to two digits: 1 becomes "01.png" and 39 stays "39.png". The qrc
            // must list them in this order.
            const QString name = QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'));
            QCOMPARE(files.at(number - 1), name);
            const QImage picture(Resources + "buttons/" + name);
            QCOMPARE(picture.size(), QSize(32, 32));
            QVERIFY2(picture.hasAlphaChannel(), qPrintable(name));
            // Transparent corners (a rounded tile), opaque middle.
            QCOMPARE(qAlpha(picture.pixel(0, 31)), 0);
            QCOMPARE(qAlpha(picture.pixel(16, 20)), 255);
            // Each picture is compared by content with all earlier ones, 741 comparisons for 39
            // pictures, so a copied file is caught.
            for (const QImage &earlier : std::as_const(pictures))
                QVERIFY2(earlier != picture, qPrintable(name + " repeats an earlier picture"));
            pictures << picture;
        }
        // The families read at a glance: income pictures are green, expense pictures red.
        const auto dominant = [](const QImage &picture) {
            // The colour at (4, 26), near the lower left inside the tile, decides the family:
            // green wins only when its channel exceeds red.
            const QColor colour = picture.pixelColor(4, 26);
            return colour.green() > colour.red() ? QString("green") : QString("red");
        };
        // Pictures are 1-based here and the list is 0-based, so picture number n is at index n -
        // 1.
        for (int number = 9; number <= 18; ++number)
            QCOMPARE(dominant(pictures[number - 1]), QString("green"));
        for (int number = 19; number <= 28; ++number)
            QCOMPARE(dominant(pictures[number - 1]), QString("red"));
    }

    void windowPicturesHaveTheirSizesAndFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        // Logos use magenta as the mask colour and must show it; backgrounds must not contain it
        // at all.
        QTest::addColumn<bool>("masked");
        QTest::newRow("login logo") << "login-logo.png" << QSize(91, 110) << true;
        QTest::newRow("change password logo") << "change-password-logo.png" << QSize(132, 104) << true;
        QTest::newRow("entry logo") << "entry-logo.png" << QSize(114, 114) << true;
        QTest::newRow("currency logo") << "currency-logo.png" << QSize(124, 124) << true;
        QTest::newRow("report logo") << "report-logo.png" << QSize(128, 103) << true;
        QTest::newRow("about product logo") << "about-product-logo.png" << QSize(132, 104) << true;
        QTest::newRow("login") << "login-background.png" << QSize(344, 130) << false;
        QTest::newRow("change password") << "change-password-background.png" << QSize(358, 165) << false;
        QTest::newRow("currency") << "currency-background.png" << QSize(426, 168) << false;
        QTest::newRow("themes") << "themes-background.png" << QSize(487, 179) << false;
        QTest::newRow("about product") << "about-product-background.png" << QSize(520, 300) << false;
        QTest::newRow("about programmer") << "about-programmer-background.png" << QSize(480, 260) << false;
        QTest::newRow("entry form") << "entry-background.png" << QSize(707, 623) << false;
        QTest::newRow("report") << "report-background.png" << QSize(752, 599) << false;
        QTest::newRow("cash flow") << "cash-flow-background.png" << QSize(781, 549) << false;
        QTest::newRow("entry header") << "entry-header.png" << QSize(707, 103) << false;
        QTest::newRow("report header") << "report-header.png" << QSize(752, 103) << false;
        QTest::newRow("cash-flow header") << "cash-flow-header.png" << QSize(781, 103) << false;
        QTest::newRow("author card") << "author-card.png" << QSize(240, 240) << false;
    }
    void windowPicturesHaveTheirSizesAndFormats()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, masked);
        const QString path = Resources + "windows/" + file;
        QImageReader reader(path);
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(path));
        QCOMPARE(picture.size(), size);
        // With no alpha channel, the logos can be transparent only through the mask colour.
        QVERIFY(!picture.hasAlphaChannel()); // 24-bit
        QVERIFY(qrcContents(Resources + "windows/windows.qrc").second.contains(file));

        // After conversion every pixel reads as 0xffRRGGBB, so the comparison with 0xffff00ff
        // holds whatever format the file was stored in.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int magenta = 0, tinted = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb pixel = rgb.pixel(x, y);
                // The bools add as 0 or 1.
                magenta += pixel == 0xffff00ff;
                tinted += isMagentaTinted(pixel);
            }
        // No pixel carries a blend with the mask colour, or its edge would show a pink fringe.
        QCOMPARE(tinted, 0);
        if (masked) {
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                  QPoint(size.width() - 1, size.height() - 1)})
                QCOMPARE(rgb.pixel(corner), 0xffff00ffu);
            // The emblem itself fills a fair part of the picture.
            const int area = size.width() * size.height();
            // For example, for the 91 by 110 login logo the area is 10010, so more than 2002
            // pixels must be something other than magenta.
            QVERIFY2(area - magenta > area / 5, qPrintable(file));
        } else {
            QCOMPARE(magenta, 0);
            // Light pictures, so that dark text and controls stand out on them.
            QVERIFY(qGray(rgb.pixel(size.width() / 10, size.height() / 2)) > 200);
        }
    }

    void appIconIsSixtyFourSquareWithAlpha()
    {
        const QImage icon(Resources + "windows/app-icon.png");
        QCOMPARE(icon.size(), QSize(64, 64));
        QVERIFY(icon.hasAlphaChannel());
        // A transparent corner and an opaque middle show that the alpha channel is actually used.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(30, 30)), 255);
        const auto [prefix, files] = qrcContents(Resources + "windows/windows.qrc");
        QCOMPARE(prefix, QString("/windows"));
        QVERIFY(files.contains("app-icon.png"));
        // Every file the windows qrc lists must exist on disk, not only the ones checked above.
        for (const QString &file : files)
            QVERIFY2(QFile::exists(Resources + "windows/" + file), qPrintable(file));
    }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
