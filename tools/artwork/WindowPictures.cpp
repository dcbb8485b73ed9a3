/*
 * Generates the program's window pictures and pairs each with its file name: emblems on a mask
 * colour, light dialog backgrounds, header bands, an icon and a card. Emblems are built from part
 * painters (ledger, coin, key, padlock and others) that draw in a 100 by 100 design square.
 * drawScaled maps that square into a target rectangle, and maskedEmblem then flattens the
 * antialiased result to hard edges. makeWindowPictures is the entry point and gives every picture
 * a fixed size. The part painters leave the painter's pen and brush changed, but each one sets its
 * own before drawing.
 */
#include "tools/artwork/WindowPictures.h"

#include "tools/artwork/Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Emblems are drawn in a 100 by 100 design square, scaled into the picture.
void drawScaled(QPainter &painter, const QRectF &target, const Drawing &drawing)
{
    // The smaller side sets the scale, so the square fits and is centred on the longer side. For
    // the login emblem the target is 87 by 106: scale 0.87, x offset 45.5 - 43.5 = 2 and y offset
    // 55 - 43.5 = 11.5, which leaves 9.5 px more above and below.
    const double scale = std::min(target.width(), target.height()) / 100.0;
    // Saving and restoring keeps the transform and hint from reaching the caller, so authorCard's
    // later rule is drawn in pixel coordinates.
    painter.save();
    painter.translate(target.center().x() - 50 * scale, target.center().y() - 50 * scale);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter);
    painter.restore();
}

// Only the y values matter. ledger passes 0, 0 with Gold at both stops, so the fill there is plain
// gold.
QLinearGradient vertical(double top, double bottom, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QLinearGradient horizontal(double left, double right, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(left, 0, right, 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// The gold shades are shared by coin, coinEdge, key, padlock and the ledger's corners, so all the
// metal matches.
const QColor Outline(40, 52, 70);
const QColor GoldLight(255, 226, 120), Gold(232, 176, 40), GoldDark(160, 110, 16);

// --- emblem parts (design square coordinates) -------------------------------------------------

// A closed ledger seen from the front: green cover with a spine, gold corners, a ruled label,
// and the cream page block showing at the right and the bottom.
void ledger(QPainter &p, const QRectF &cover)
{
    // The page block is offset 3.5 right and down and is drawn before the cover. The cover then
    // hides all of it except a 3.5-unit strip at the right and the bottom.
    const QRectF pages = cover.translated(3.5, 3.5).adjusted(2, 0, 0, 0);
    p.setPen(QPen(QColor(150, 130, 90), 1));
    p.setBrush(horizontal(pages.left(), pages.right(), QColor(255, 250, 232), QColor(236, 224, 190)));
    p.drawRoundedRect(pages, 3, 3);
    p.setPen(QPen(QColor(200, 186, 150), 0.6));
    // Insets 1.2, 2.3 and 3.4 give three page-edge lines along each visible side; 4.5 fails the
    // test, and deeper lines would fall under the cover.
    for (double inset = 1.2; inset < 3.5; inset += 1.1) {
        p.drawLine(QPointF(pages.right() - inset, pages.top() + 3),
                   QPointF(pages.right() - inset, pages.bottom() - 3));
        p.drawLine(QPointF(pages.left() + 6, pages.bottom() - inset),
                   QPointF(pages.right() - 3, pages.bottom() - inset));
    }

    // The cover is painted over the page block, so this order is what leaves only the page edges
    // showing.
    p.setPen(QPen(QColor(14, 60, 40), 1.2));
    p.setBrush(vertical(cover.top(), cover.bottom(), QColor(60, 150, 104), QColor(22, 92, 62)));
    p.drawRoundedRect(cover, 3.5, 3.5);
    // Spine.
    const QRectF spine(cover.left(), cover.top(), cover.width() * 0.16, cover.height());
    p.setPen(Qt::NoPen);
    p.setBrush(horizontal(spine.left(), spine.right(), QColor(14, 66, 44), QColor(34, 110, 76)));
    p.drawRoundedRect(spine, 3.5, 3.5);
    // Two gold bands cross the spine, at 14% and 82% of the cover height.
    p.setBrush(vertical(0, 0, Gold, Gold));
    for (const double at : {0.14, 0.82})
        p.drawRect(QRectF(spine.left(), cover.top() + cover.height() * at, spine.width(), 2.4));
    // Gold corner pieces.
    p.setBrush(vertical(cover.top(), cover.bottom(), GoldLight, Gold));
    p.setPen(QPen(GoldDark, 0.8));
    // The triangular corners have legs of 20% of the cover width. Only the right corners get them,
    // since the spine fills the left edge.
    const double c = cover.width() * 0.2;
    p.drawPolygon(
        QPolygonF({cover.topRight() + QPointF(-c, 0), cover.topRight(), cover.topRight() + QPointF(0, c)}));
    p.drawPolygon(QPolygonF(
        {cover.bottomRight() + QPointF(-c, 0), cover.bottomRight(), cover.bottomRight() + QPointF(0, -c)}));
    // Ruled label.
    const QRectF label(cover.left() + cover.width() * 0.3, cover.top() + cover.height() * 0.22,
                       cover.width() * 0.56, cover.height() * 0.26);
    p.setPen(QPen(QColor(120, 100, 50), 0.8));
    p.setBrush(vertical(label.top(), label.bottom(), QColor(255, 252, 238), QColor(238, 228, 196)));
    p.drawRoundedRect(label, 1.5, 1.5);
    p.setPen(QPen(QColor(120, 140, 170), 0.9));
    // Three rules at quarter heights of the label; the last one stops 9 short of the right edge
    // instead of 3, like a shorter final line.
    for (int line = 1; line <= 3; ++line) {
        const double y = label.top() + label.height() * line / 4.0;
        p.drawLine(QPointF(label.left() + 3, y), QPointF(label.right() - (line == 3 ? 9 : 3), y));
    }
    // A soft sheen across the cover.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 34));
    // The sheen starts 1 past the spine and ends 2 inside the cover's right edge, over the top 40%
    // of the cover.
    p.drawRoundedRect(
        QRectF(spine.right() + 1, cover.top() + 1.5, cover.right() - spine.right() - 3, cover.height() * 0.4),
        2, 2);
}

void coin(QPainter &p, const QPointF &centre, double radius)
{
    // The gradient focus sits up and left of centre, with a radius of 1.5 times the coin. The dark
    // stop therefore lands past the rim and the face stays mostly gold.
    QRadialGradient face(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.5);
    face.setColorAt(0, QColor(255, 240, 170));
    face.setColorAt(0.55, Gold);
    face.setColorAt(1, GoldDark);
    p.setPen(QPen(QColor(130, 86, 8), radius * 0.07));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(190, 132, 20), radius * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.78, radius * 0.78);
    // An embossed star: the light edge above, the face below.
    QPolygonF star;
    // Ten points 36 degrees apart alternate between 0.48 and 0.2 of the radius. The first point is
    // at -90 degrees, straight up, and the star is nudged down by 0.03 of the radius.
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = radius * (i % 2 == 0 ? 0.48 : 0.2);
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle) + radius * 0.03);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 100, 10));
    // A dark copy is drawn 0.05 of the radius lower, then the light star on top. Only a thin dark
    // rim below the star remains visible.
    p.drawPolygon(star.translated(0, radius * 0.05));
    p.setBrush(QColor(255, 236, 150));
    p.drawPolygon(star);
}

// A coin seen from the side, for stacks.
void coinEdge(QPainter &p, const QRectF &disc)
{
    // The side is 45% of the disc height. The path runs down from the left midpoint and along the
    // lower half of the same ellipse shifted down by that thickness (the arc from 180 degrees
    // sweeping +180 passes the bottom). It then rises to the right midpoint, and the top face
    // drawn afterwards covers its upper edge.
    const double thickness = disc.height() * 0.45;
    QPainterPath side;
    side.moveTo(disc.left(), disc.center().y());
    side.lineTo(disc.left(), disc.center().y() + thickness);
    side.arcTo(QRectF(disc.left(), disc.top() + thickness, disc.width(), disc.height()), 180, 180);
    side.lineTo(disc.right(), disc.center().y());
    side.closeSubpath();
    p.setPen(QPen(QColor(130, 86, 8), 0.9));
    p.setBrush(horizontal(disc.left(), disc.right(), QColor(200, 140, 20), QColor(150, 100, 10)));
    p.drawPath(side);
    p.setBrush(horizontal(disc.left(), disc.right(), GoldLight, Gold));
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(190, 132, 20), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(disc.width() * 0.14, disc.height() * 0.14, -disc.width() * 0.14,
                                -disc.height() * 0.14));
}

// Draws in a frame rotated about the bow centre, with the shaft along +x and the teeth below it.
// The bow radius is 22% of the length. The shaft starts 0.8 bow radii from the centre, so it
// overlaps the ring.
void key(QPainter &p, const QPointF &bowCentre, double angleDegrees, double length)
{
    p.save();
    p.translate(bowCentre);
    p.rotate(angleDegrees);
    const double bow = length * 0.22;
    QPainterPath shape;
    shape.addEllipse(QPointF(0, 0), bow, bow);
    shape.addRect(QRectF(bow * 0.8, -length * 0.045, length - bow * 0.8, length * 0.09));
    shape.addRect(QRectF(length * 0.72, length * 0.03, length * 0.07, length * 0.13));
    shape.addRect(QRectF(length * 0.86, length * 0.03, length * 0.08, length * 0.17));
    QPainterPath hole;
    hole.addEllipse(QPointF(-bow * 0.2, 0), bow * 0.42, bow * 0.42);
    // Merging the ring, shaft and teeth first makes the outline pen trace one shape without inner
    // seams. The hole is cut afterwards so it stays open.
    shape = shape.simplified().subtracted(hole);
    p.setPen(QPen(GoldDark, 1.1));
    p.setBrush(vertical(-bow, bow, GoldLight, Gold));
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(bow * 0.9, -length * 0.04, length * 0.7, length * 0.025));
    p.restore();
}

void padlock(QPainter &p, const QRectF &body)
{
    // The shackle: a thick steel arc above the body.
    const double shackleWidth = body.width() * 0.62;
    // The shackle is 62% of the body width. Its arc box starts 0.72 widths above the body and is
    // 1.1 widths tall. For the 60-wide body the shackle is 37.2 wide, its box top is at 44 - 26.8
    // = 17.2, and the steel pen is 7.2 wide.
    const QRectF arc(body.center().x() - shackleWidth / 2, body.top() - shackleWidth * 0.72, shackleWidth,
                     shackleWidth * 1.1);
    QPen steel(QBrush(horizontal(arc.left(), arc.right(), QColor(120, 130, 145), QColor(220, 226, 234))),
               body.width() * 0.12, Qt::SolidLine, Qt::FlatCap);
    QPainterPath shackle;
    // The legs start 2 units inside the body top, so the body drawn later hides their flat ends.
    shackle.moveTo(arc.left(), body.top() + 2);
    shackle.lineTo(arc.left(), arc.center().y());
    // Starting at 180 degrees, a negative sweep runs over the top to the right side.
    shackle.arcTo(arc, 180, -180);
    shackle.lineTo(arc.right(), body.top() + 2);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice: first 2 units wider in dark grey, then in the steel
    // gradient. This leaves a 1-unit dark outline on each side.
    p.setPen(QPen(QColor(70, 78, 92), body.width() * 0.12 + 2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);
    p.setPen(steel);
    p.drawPath(shackle);

    p.setPen(QPen(GoldDark, 1.4));
    p.setBrush(vertical(body.top(), body.bottom(), GoldLight, QColor(206, 140, 20)));
    // The body is drawn after the shackle, so it covers the legs' lower ends.
    p.drawRoundedRect(body, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(body.left() + 3, body.top() + 3, body.width() - 6, body.height() * 0.35), 4, 4);
    // Keyhole.
    const QPointF hole(body.center().x(), body.top() + body.height() * 0.45);
    p.setBrush(QColor(70, 44, 6));
    p.drawEllipse(hole, body.width() * 0.08, body.width() * 0.08);
    // The keyhole slot is a trapezoid that widens from 0.045 to 0.07 of the body width, running
    // down 30% of the body height from the round hole.
    p.drawPolygon(
        QPolygonF({hole + QPointF(-body.width() * 0.045, 0), hole + QPointF(body.width() * 0.045, 0),
                   hole + QPointF(body.width() * 0.07, body.height() * 0.3),
                   hole + QPointF(-body.width() * 0.07, body.height() * 0.3)}));
}

void notepad(QPainter &p, const QRectF &sheet)
{
    p.setPen(QPen(QColor(120, 120, 110), 1));
    p.setBrush(vertical(sheet.top(), sheet.bottom(), QColor(255, 254, 244), QColor(246, 240, 214)));
    p.drawRoundedRect(sheet, 2.5, 2.5);
    // The binding strip and its rings.
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(sheet.top(), sheet.top() + 9, QColor(70, 110, 170), QColor(36, 70, 128)));
    p.drawRoundedRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 9), 2.5, 2.5);
    p.setPen(QPen(QColor(150, 156, 166), 2.2, Qt::SolidLine, Qt::RoundCap));
    // Rings every 8 units from 7 in while x is under right - 4; a 60-wide sheet gets seven. Each
    // ring runs from 3 above the sheet to 5 below its top, so it crosses the binding strip.
    for (double x = sheet.left() + 7; x < sheet.right() - 4; x += 8)
        p.drawLine(QPointF(x, sheet.top() - 3), QPointF(x, sheet.top() + 5));
    // Ruled lines and the margin.
    p.setPen(QPen(QColor(150, 180, 220), 0.9));
    // Rules every 7 units from 18 below the top: 18, 25, 32 and so on, while they stay 4 above the
    // bottom.
    for (double y = sheet.top() + 18; y < sheet.bottom() - 4; y += 7)
        p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    p.setPen(QPen(QColor(220, 110, 110), 0.9));
    p.drawLine(QPointF(sheet.left() + 11, sheet.top() + 10), QPointF(sheet.left() + 11, sheet.bottom() - 1));
    // A few handwritten figures.
    p.setPen(QPen(QColor(40, 60, 110), 1.3, Qt::SolidLine, Qt::RoundCap));
    // The figure strokes lie at 16, 23 and 30, 2 above the first three rules. They start right of
    // the red margin at 11, and the middle one is shorter.
    for (int row = 0; row < 3; ++row) {
        const double y = sheet.top() + 16 + row * 7;
        p.drawLine(QPointF(sheet.left() + 15, y), QPointF(sheet.left() + 15 + (row == 1 ? 20 : 28), y));
    }
}

// Like key, this draws in a rotated frame, with the origin at the writing tip. The nib takes the
// first 18% of the length, the black point 5%, the barrel the rest, and a clip band sits at 62 to
// 68%.
void pen(QPainter &p, const QPointF &tip, double angleDegrees, double length)
{
    p.save();
    p.translate(tip);
    p.rotate(angleDegrees);
    const double w = length * 0.13;
    // Tip, body, clip end.
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(vertical(-w / 2, w / 2, QColor(230, 232, 236), QColor(150, 156, 166)));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(length * 0.18, -w / 2), QPointF(length * 0.18, w / 2)}));
    p.setBrush(QColor(30, 30, 30));
    p.drawPolygon(
        QPolygonF({QPointF(0, 0), QPointF(length * 0.05, -w * 0.14), QPointF(length * 0.05, w * 0.14)}));
    p.setPen(QPen(QColor(16, 40, 90), 0.9));
    p.setBrush(vertical(-w / 2, w / 2, QColor(90, 140, 220), QColor(22, 60, 140)));
    p.drawRoundedRect(QRectF(length * 0.18, -w / 2, length * 0.82, w), w * 0.3, w * 0.3);
    p.setBrush(vertical(-w / 2, w / 2, QColor(240, 242, 246), QColor(160, 166, 176)));
    p.drawRect(QRectF(length * 0.62, -w / 2, length * 0.06, w));
    p.restore();
}

void barChart(QPainter &p, const QRectF &area)
{
    const QColor colours[4][2] = {{QColor(130, 210, 120), QColor(40, 140, 60)},
                                  {QColor(120, 180, 250), QColor(30, 100, 200)},
                                  {QColor(255, 200, 100), QColor(220, 130, 20)},
                                  {QColor(140, 220, 130), QColor(40, 150, 60)}};
    const double heights[4] = {0.38, 0.58, 0.48, 0.9};
    // Bars are width/5.2 wide and spaced 1.3 bar widths apart. The four bars span 4.9 bar widths
    // and leave 0.3 free at the right. For the 54-wide chart a bar is about 10.4 units.
    const double barWidth = area.width() / 5.2;
    for (int i = 0; i < 4; ++i) {
        const double h = area.height() * heights[i];
        const QRectF bar(area.left() + i * barWidth * 1.3, area.bottom() - h, barWidth, h);
        p.setPen(QPen(colours[i][1].darker(130), 0.9));
        p.setBrush(horizontal(bar.left(), bar.right(), colours[i][0], colours[i][1]));
        p.drawRect(bar);
    }
    // A rising trend line with its arrow.
    p.setPen(QPen(QColor(200, 40, 30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The trend ends 0.3 bar widths inside the right edge and 2% below the top, above the tallest
    // bar at 90%.
    const QPolygonF trend({QPointF(area.left() + barWidth * 0.5, area.bottom() - area.height() * 0.5),
                           QPointF(area.left() + barWidth * 1.8, area.bottom() - area.height() * 0.72),
                           QPointF(area.left() + barWidth * 3.1, area.bottom() - area.height() * 0.62),
                           QPointF(area.right() - barWidth * 0.3, area.top() + area.height() * 0.02)});
    p.drawPolyline(trend);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    const QPointF end = trend.last();
    // The arrowhead uses fixed design-unit offsets around the end point, so it does not scale with
    // the chart area.
    p.drawPolygon(QPolygonF({end + QPointF(3, -3), end + QPointF(-5.5, -1.5), end + QPointF(1.5, 6)}));
}

// --- emblems ----------------------------------------------------------------------------------

void programEmblem(QPainter &p)
{
    // In every two-part emblem the ledger is drawn first, so the coin, key or chart overlaps it.
    ledger(p, QRectF(14, 8, 58, 76));
    coin(p, QPointF(70, 70), 20);
}

void loginEmblem(QPainter &p)
{
    ledger(p, QRectF(18, 2, 56, 72));
    // A negative angle turns the shaft anticlockwise on screen. From a bow at the lower left, the
    // key therefore points up and to the right across the ledger.
    key(p, QPointF(24, 80), -24, 72);
}

void passwordEmblem(QPainter &p)
{
    padlock(p, QRectF(20, 44, 60, 52));
}

void entryEmblem(QPainter &p)
{
    notepad(p, QRectF(14, 12, 60, 76));
    pen(p, QPointF(52, 80), -58, 64);
}

void currencyEmblem(QPainter &p)
{
    // Stacks are drawn bottom coin first, 8.5 units apart and rising, so each higher coin covers
    // the top face of the one below.
    for (int i = 0; i < 6; ++i)
        coinEdge(p, QRectF(8, 78 - i * 8.5, 46, 16));
    for (int i = 0; i < 3; ++i)
        coinEdge(p, QRectF(52, 80 - i * 8.5, 40, 14));
    coin(p, QPointF(62, 46), 22);
}

void reportEmblem(QPainter &p)
{
    ledger(p, QRectF(8, 30, 58, 56));
    barChart(p, QRectF(40, 14, 54, 66));
}

// --- pictures ---------------------------------------------------------------------------------

// An emblem on the magenta mask colour. Edges are hard: a pixel at least half covered is
// blended against matte, a colour near the window background; any other pixel stays magenta,
// so no magenta tint survives the masking.
QImage maskedEmblem(QSize size, const Drawing &drawing, const QColor &matte)
{
    // The emblem is painted with a 2 px margin on every side, and the alpha read back from this
    // layer then decides mask or colour per pixel.
    QImage layer = blankImage(size.width(), size.height());
    {
        QPainter painter(&layer);
        drawScaled(painter, QRectF(2, 2, size.width() - 4, size.height() - 4), drawing);
    }
    // The output format has no alpha channel, so the mask colour is the only way to mark
    // transparency.
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor pixel = layer.pixelColor(x, y);
            if (pixel.alpha() < 128) {
                image.setPixel(x, y, MaskColour);
            } else {
                // Here a is between 0.5 and 1; for a pixel of alpha 200 it is about 0.78. It is
                // the weight that mix gets for the matte and the pixel's own colour.
                const double a = pixel.alphaF();
                image.setPixelColor(x, y, mix(matte, QColor(pixel.red(), pixel.green(), pixel.blue()), a));
            }
        }
    return image;
}

// A soft, light dialog background: a gentle diagonal gradient, a broad light glow and a few
// faint sweeping lines in the lower right, far from where the controls sit.
QImage dialogBackground(QSize size, const QColor &tint)
{
    // The whole image is filled before anything else, since a newly constructed QImage holds
    // uninitialised pixels.
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, size.width(), size.height());
    base.setColorAt(0, mix(tint, Qt::white, 0.86));
    base.setColorAt(1, mix(tint, Qt::white, 0.62));
    painter.fillRect(image.rect(), base);
    // The glow is centred near the top left, with a radius of 0.7 of the longer side.
    QRadialGradient glow(QPointF(size.width() * 0.2, size.height() * 0.1),
                         std::max(size.width(), size.height()) * 0.7);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), glow);
    painter.setBrush(Qt::NoBrush);
    // Five sweeps grow wider (1.2 to 3.2) and fainter (alpha 26 down to 14). Each starts below the
    // bottom edge and ends past the right edge, so no end is seen. For 344 by 130 the first starts
    // at (120.4, 132.6).
    for (int i = 0; i < 5; ++i) {
        QColor line = mix(tint, Qt::white, 0.35);
        line.setAlpha(26 - i * 3);
        painter.setPen(QPen(line, 1.2 + i * 0.5));
        QPainterPath sweep;
        const double w = size.width(), h = size.height();
        sweep.moveTo(w * 0.35, h * (1.02 + i * 0.02));
        sweep.cubicTo(w * 0.6, h * (0.78 - i * 0.05), w * 0.8, h * (0.98 - i * 0.03), w * 1.02,
                      h * (0.6 - i * 0.06));
        painter.drawPath(sweep);
    }
    return image;
}

// The band at the top of a report or entry window: a calm light gradient with a thin rule at
// the bottom.
QImage headerBand(int width)
{
    // The height is fixed; the widths passed in match the entry, report and cash-flow backgrounds.
    const int height = 103;
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), vertical(0, height, QColor(252, 253, 255), QColor(214, 228, 246)));
    // The glow is centred 20 px above the top edge, so only its lower part lights the band.
    QRadialGradient glow(QPointF(width * 0.85, -20), width * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), glow);
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(120, 156, 210, 40 - i * 10), 1.4));
        QPainterPath sweep;
        sweep.moveTo(width * 0.55, height + 2);
        sweep.cubicTo(width * 0.7, height * (0.3 + i * 0.1), width * 0.85, height * (0.9 - i * 0.1),
                      width + 2, height * (0.2 + i * 0.15));
        painter.drawPath(sweep);
    }
    // Antialiasing is turned off so the two bottom rules stay one pixel sharp: a dark line at row
    // 101 and a white one at row 102.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(96, 132, 190));
    painter.drawLine(0, height - 2, width - 1, height - 2);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, height - 1, width - 1, height - 1);
    return image;
}

QImage appIcon()
{
    QImage image = blankImage(64, 64);
    QPainter painter(&image);
    // A soft shadow under the emblem, then the emblem.
    QImage shadow = blankImage(64, 64);
    {
        QPainter shadowPainter(&shadow);
        // The shadow emblem is offset 1 right and 3 down. SourceIn then repaints only its covered
        // pixels in translucent black, which keeps its shape.
        drawScaled(shadowPainter, QRectF(1, 3, 62, 62), programEmblem);
        shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shadowPainter.fillRect(shadow.rect(), QColor(0, 0, 0, 60));
    }
    painter.drawImage(0, 0, shadow);
    // The emblem is drawn over its shadow in a 62 px square at the origin, so the shadow shows 1
    // px to the right and 3 px below.
    drawScaled(painter, QRectF(0, 0, 62, 62), programEmblem);
    return image;
}

QImage authorCard()
{
    QImage image(240, 240, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor(232, 238, 246));
    const QRectF card(10, 10, 220, 220);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 164, 186, 90));
    // The card's shadow is the same rounded rectangle shifted 2 right and 3 down, drawn before the
    // card.
    painter.drawRoundedRect(card.translated(2, 3), 14, 14);
    painter.setPen(QPen(QColor(150, 172, 206), 1.5));
    painter.setBrush(vertical(card.top(), card.bottom(), QColor(255, 255, 255), QColor(214, 228, 246)));
    painter.drawRoundedRect(card, 14, 14);
    QRadialGradient halo(card.center(), 90);
    halo.setColorAt(0, QColor(255, 255, 255, 220));
    halo.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(card.center(), 90, 90);
    // The 160 px emblem square ends at y 196, above the rule at 208.
    drawScaled(painter, QRectF(40, 36, 160, 160), programEmblem);
    // A thin rule under the emblem, like the signature line of a card.
    painter.setPen(QPen(QColor(120, 150, 200), 1.2));
    painter.drawLine(QPointF(60, 208), QPointF(180, 208));
    return image;
}

} // namespace

QList<WindowPicture> makeWindowPictures()
{
    const QColor matte(236, 241, 248); // close to the dialog backgrounds the emblems sit on
    // Each emblem fills a square of the smaller side minus 4. For 132 by 104 that is exactly 100,
    // so a design unit is one pixel.
    QList<WindowPicture> pictures{
        {"login-logo.png", maskedEmblem({91, 110}, loginEmblem, matte)},
        {"change-password-logo.png", maskedEmblem({132, 104}, passwordEmblem, matte)},
        {"entry-logo.png", maskedEmblem({114, 114}, entryEmblem, matte)},
        {"currency-logo.png", maskedEmblem({124, 124}, currencyEmblem, matte)},
        {"report-logo.png", maskedEmblem({128, 103}, reportEmblem, matte)},
        {"about-product-logo.png", maskedEmblem({132, 104}, programEmblem, matte)},
    };
    // The tints only colour the backgrounds; mix lightens each one before use.
    const QColor blue(150, 180, 225), teal(140, 200, 200), green(150, 205, 160), amber(235, 200, 140);
    pictures << WindowPicture{"login-background.png", dialogBackground({344, 130}, blue)}
             << WindowPicture{"change-password-background.png", dialogBackground({358, 165}, blue)}
             << WindowPicture{"currency-background.png", dialogBackground({426, 168}, amber)}
             << WindowPicture{"themes-background.png", dialogBackground({487, 179}, blue)}
             << WindowPicture{"about-product-background.png", dialogBackground({520, 300}, teal)}
             << WindowPicture{"about-programmer-background.png", dialogBackground({480, 260}, teal)}
             << WindowPicture{"entry-background.png", dialogBackground({707, 623}, blue)}
             << WindowPicture{"report-background.png", dialogBackground({752, 599}, green)}
             << WindowPicture{"cash-flow-background.png", dialogBackground({781, 549}, blue)};
    // The header widths repeat the widths of the matching backgrounds above.
    pictures << WindowPicture{"entry-header.png", headerBand(707)}
             << WindowPicture{"report-header.png", headerBand(752)}
             << WindowPicture{"cash-flow-header.png", headerBand(781)};
    pictures << WindowPicture{"app-icon.png", appIcon()} << WindowPicture{"author-card.png", authorCard()};
    return pictures;
}
