/*
 * Builds the list of 32×32 button pictures, each made in three layers. tileImage paints a gradient
 * rounded tile with a gloss. drawSymbol runs one symbol function on a separate layer in white,
 * derives a shadow from that layer and composites both onto the tile. drawFlowArrow optionally
 * adds a corner badge. Symbols punch holes with cut(), which clears pixels on the symbol layer
 * only, so the tile shows through the holes and the shadow has the same holes. makeButtonPictures
 * fixes the order of the list, and that order is the only thing that ties a picture to its
 * position.
 */
#include "tools/artwork/ButtonPictures.h"

#include "tools/artwork/Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using SymbolPainter = std::function<void(QPainter &)>;

// Every picture is a rounded tile in its group's colour with a white symbol on it; income and
// expense pictures add a small arrow in the top-right corner (up for money in, down for money
// out), so the two families read at a glance.
struct Tile
{
    // top and bottom are the two ends of the vertical fill gradient. outline is the 1-pixel border
    // pen, and drawFlowArrow reuses it for the ring around the badge.
    QColor top, bottom, outline;
};

// One tile per group. Several pictures share a tile, for example MoneyTile serves coins,
// accountList, archiveBox and shieldWithKeyhole.
const Tile UserTile{QColor(104, 156, 226), QColor(36, 88, 170), QColor(26, 64, 128)};
const Tile ThemeTile{QColor(255, 178, 90), QColor(226, 108, 24), QColor(168, 74, 10)};
const Tile ToolTile{QColor(150, 160, 174), QColor(82, 92, 108), QColor(58, 66, 80)};
const Tile MoneyTile{QColor(250, 206, 88), QColor(214, 150, 16), QColor(156, 106, 6)};
const Tile HelpTile{QColor(92, 200, 204), QColor(22, 132, 146), QColor(12, 96, 108)};
const Tile WebTile{QColor(110, 190, 250), QColor(28, 120, 206), QColor(16, 86, 156)};
const Tile ExitTile{QColor(236, 104, 96), QColor(176, 34, 30), QColor(128, 20, 18)};
const Tile ReviewTile{QColor(170, 134, 228), QColor(104, 64, 178), QColor(76, 44, 136)};
const Tile IncomeTile{QColor(124, 210, 112), QColor(40, 142, 58), QColor(26, 104, 40)};
const Tile ExpenseTile{QColor(244, 128, 104), QColor(196, 52, 40), QColor(146, 32, 24)};

// None draws no badge, In draws a green up arrow and Out draws a red down arrow.
enum class Flow { None, In, Out };

// drawSymbol sets Ink as the brush before each symbol runs, so a symbol that only fills shapes
// needs no setup of its own.
const QColor Ink(255, 255, 255);

QImage tileImage(const Tile &tile)
{
    // The rectangle starts at 1.5 with width 29, so the 1-pixel outline is centred on pixel rows
    // and columns 1 and 30 and stays crisp. The gradient spans y 1 to 31 to cover the whole tile.
    QImage image = blankImage(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(1.5, 1.5, 29, 29);
    QLinearGradient fill(0, 1, 0, 31);
    fill.setColorAt(0.0, tile.top);
    fill.setColorAt(1.0, tile.bottom);
    painter.setPen(QPen(tile.outline, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, 6, 6);
    // A gloss over the upper half.
    QLinearGradient gloss(0, 2, 0, 16);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    // The gloss sits one pixel inside the outline, from 2.5 to 15.5 vertically, and fades from
    // alpha 110 to 10, so only the upper half is lightened.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 13), 5, 5);
    return image;
}

// Draws the symbol in white with a soft shadow one pixel below it.
void drawSymbol(QImage &image, const SymbolPainter &paintSymbol)
{
    // The symbol gets its own layer so that cut() clears only symbol pixels and never punches
    // through the tile beneath.
    QImage layer = blankImage(32, 32);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Ink);
        // Each symbol starts with no pen and the Ink brush. Pen or brush changes a symbol makes
        // end when this painter goes out of scope.
        paintSymbol(painter);
    }
    // The shadow is copied after all cuts, so it carries the same holes. SourceIn keeps each
    // pixel's alpha and swaps its colour for black scaled by 90/255: an opaque white pixel becomes
    // black at alpha 90, and a half-covered edge pixel at alpha 128 becomes roughly 45.
    QImage shadow = layer;
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), QColor(0, 0, 0, 90));
    }
    QPainter painter(&image);
    // The shadow goes first, one pixel lower, and the layer goes on top, so the shadow only shows
    // along the lower edges of the symbol.
    painter.drawImage(QPointF(0, 1), shadow);
    painter.drawImage(QPointF(0, 0), layer);
}

void drawFlowArrow(QImage &image, Flow flow, const Tile &tile)
{
    // A picture without a badge leaves the image untouched.
    if (flow == Flow::None)
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tile.outline, 1.0));
    painter.setBrush(QColor(255, 255, 255));
    // The badge circle spans x 20.5 to 31.5 and y 0.5 to 11.5, centred at (26, 6), overlapping the
    // tile's top-right corner.
    painter.drawEllipse(QRectF(20.5, 0.5, 11, 11));
    QPainterPath arrow;
    // The up arrow has its tip at (26, 2.5), the head's base at y 7 and the shaft from x 24.7 to
    // 27.3 down to y 10. The down arrow mirrors it about y 6, so its tip is at 9.5.
    if (flow == Flow::In) {
        arrow.moveTo(26, 2.5);
        arrow.lineTo(30, 7);
        arrow.lineTo(27.3, 7);
        arrow.lineTo(27.3, 10);
        arrow.lineTo(24.7, 10);
        arrow.lineTo(24.7, 7);
        arrow.lineTo(22, 7);
    } else {
        arrow.moveTo(26, 9.5);
        arrow.lineTo(30, 5);
        arrow.lineTo(27.3, 5);
        arrow.lineTo(27.3, 2);
        arrow.lineTo(24.7, 2);
        arrow.lineTo(24.7, 5);
        arrow.lineTo(22, 5);
    }
    // closeSubpath joins the last head corner back to the tip, so the seven points fill as one
    // outline.
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(flow == Flow::In ? QColor(30, 140, 50) : QColor(200, 40, 30));
    painter.drawPath(arrow);
}

// The badge is drawn last so it sits above the symbol and its shadow. Flow defaults to None for
// pictures without a badge.
QImage picture(const Tile &tile, const SymbolPainter &symbol, Flow flow = Flow::None)
{
    QImage image = tileImage(tile);
    drawSymbol(image, symbol);
    drawFlowArrow(image, flow, tile);
    return image;
}

QPen inkPen(double width)
{
    // Round caps and joins keep the ends of lines and the corners of polylines soft at this small
    // size.
    return QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Cuts a shape out of what was drawn so far (holes in a symbol).
void cut(QPainter &painter, const std::function<void()> &shape)
{
    // save and restore also bring back the pen and brush, so lambdas that switch to a black pen or
    // to NoPen leave the caller's settings intact. Clear mode ignores colour: whatever the shape
    // covers, fill or stroke, is cleared. That is why the lambdas use Qt::black, and why they set
    // NoPen when a wide ink pen is still active.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    shape();
    painter.restore();
}

// --- symbols -------------------------------------------------------------------------------

void padlockWithKey(QPainter &p)
{
    // Angles are in sixteenths of a degree: 0 to 180 × 16 is the upper half of the 12×13
    // rectangle, forming the shackle. The legs run down to y 15, past the top of the body at y 14,
    // so no gap shows.
    p.setPen(inkPen(2.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 6, 12, 13), 0, 180 * 16);
    p.drawLine(QPointF(9, 12.5), QPointF(9, 15));
    p.drawLine(QPointF(21, 12.5), QPointF(21, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(6, 14, 18, 13), 2, 2);
    // The keyhole is a circle plus a slot cleared from the body.
    cut(p, [&p] {
        p.drawEllipse(QPointF(15, 19), 2, 2);
        p.drawRect(QRectF(14.2, 19, 1.6, 5));
    });
}

void logout(QPainter &p)
{
    // A door frame and an arrow leaving through it.
    p.setPen(inkPen(2.2));
    p.setBrush(Qt::NoBrush);
    // The frame is open on the right between y 9 and y 23, which is where the arrow passes
    // through.
    p.drawPolyline(QPolygonF(
        {QPointF(17, 9), QPointF(17, 6), QPointF(8, 6), QPointF(8, 26), QPointF(17, 26), QPointF(17, 23)}));
    p.setPen(inkPen(3));
    p.drawLine(QPointF(13, 16), QPointF(24, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(21, 10.5), QPointF(27.5, 16), QPointF(21, 21.5)}));
}

void palette(QPainter &p)
{
    QPainterPath shape;
    // The thumb hole is made by path subtraction rather than cut(), so the palette is one filled
    // shape. The coloured dots drawn afterwards are left untouched.
    shape.addEllipse(QRectF(5, 6, 22, 20));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(16, 17, 7, 6));
    p.drawPath(shape.subtracted(thumb));
    const QColor dots[] = {QColor(230, 50, 40), QColor(250, 190, 20), QColor(40, 160, 60),
                           QColor(40, 110, 220)};
    const QPointF centres[] = {QPointF(10.5, 15), QPointF(13, 10.5), QPointF(18.5, 10), QPointF(22.5, 13.5)};
    // The loop count of 4 must match the lengths of both the dots and centres arrays.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(centres[i], 2.4, 2.4);
    }
}

void calculator(QPainter &p)
{
    // The display and a 3×3 grid of keys are cleared. A translucent display is then drawn one
    // pixel inside the cleared area, from 11.5 to 20.5, leaving a transparent border.
    p.drawRoundedRect(QRectF(8, 4, 16, 24), 2.5, 2.5);
    cut(p, [&p] {
        p.drawRect(QRectF(10.5, 6.5, 11, 5));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawRect(QRectF(10.5 + column * 4, 14 + row * 4.3, 3, 3));
    });
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRect(QRectF(11.5, 7.5, 9, 3));
}

QPolygonF starPoints(QPointF centre, double outer, double inner)
{
    // The ten vertices alternate between the outer and inner radius, 36 degrees apart, starting at
    // -90 degrees. With y pointing down, i = 0 gives centre + (0, -outer), the top point.
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        points << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

void coins(QPainter &p)
{
    // A stack of coins seen from the side, and one coin standing in front of it.
    for (int i = 0; i < 4; ++i) {
        const QRectF disc(3, 22 - i * 4.5, 16, 6);
        cut(p, [&p, disc] { p.drawEllipse(disc.adjusted(-1, -1.2, 1, 1.2)); });
        p.drawEllipse(disc);
    }
    // The same trick applies to the front coin: clearing radius 9 and then filling radius 8 leaves
    // a 1-pixel transparent ring between the coin and the stack.
    cut(p, [&p] { p.drawEllipse(QPointF(21, 18), 9, 9); });
    p.drawEllipse(QPointF(21, 18), 8, 8);
    // The inner rim is stroked and the star filled inside the clear pass, so both appear as holes
    // in the front coin.
    cut(p, [&p] {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(21, 18), 5.8, 5.8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(starPoints(QPointF(21, 18.4), 4.2, 1.8));
    });
}

void person(QPainter &p)
{
    p.drawEllipse(QPointF(13, 10), 5, 5);
    QPainterPath body;
    body.moveTo(4, 27);
    // The curve from (4, 27) to (22, 27) bulges up to form the shoulders, and closeSubpath
    // flattens the bottom along y 27.
    body.cubicTo(4, 17, 22, 17, 22, 27);
    body.closeSubpath();
    p.drawPath(body);
    // Code brackets beside the person: the one who wrote the program.
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(24, 13), QPointF(21.5, 16), QPointF(24, 19)}));
    p.drawPolyline(QPolygonF({QPointF(26, 13), QPointF(28.5, 16), QPointF(26, 19)}));
}

void information(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 11, 11);
    // The dot and stem of the "i" are cleared out of the filled disc.
    cut(p, [&p] {
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13.5, 4, 10.5), 1, 1);
    });
}

void globe(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 11, 11);
    // The meridian ellipse and grid lines are stroked with a 1.4 pen in clear mode, so they become
    // thin transparent lines.
    cut(p, [&p] {
        p.setPen(QPen(Qt::black, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 4.5, 9.6);
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(5.5, 16), QPointF(26.5, 16));
        p.drawLine(QPointF(7.5, 10.5), QPointF(24.5, 10.5));
        p.drawLine(QPointF(7.5, 21.5), QPointF(24.5, 21.5));
    });
}

void power(QPainter &p)
{
    p.setPen(inkPen(3.2));
    p.setBrush(Qt::NoBrush);
    // Qt angles run counter-clockwise from three o'clock. A start of 125° and a span of 290° end
    // at 415°, that is 55°, leaving a 70° gap centred on 90°, at the top where the line stands.
    p.drawArc(QRectF(7, 8, 18, 18), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 5.5), QPointF(16, 15));
}

void flowArrows(QPainter &p)
{
    // Money in and money out: an up arrow and a down arrow side by side over a base line.
    p.drawPolygon(QPolygonF({QPointF(11, 5), QPointF(17, 12), QPointF(13.3, 12), QPointF(13.3, 22),
                             QPointF(8.7, 22), QPointF(8.7, 12), QPointF(5, 12)}));
    // The down arrow mirrors the up arrow shifted right by 10: its tip is at (21, 23), where the
    // up arrow's is at (11, 5).
    p.drawPolygon(QPolygonF({QPointF(21, 23), QPointF(27, 16), QPointF(23.3, 16), QPointF(23.3, 6),
                             QPointF(18.7, 6), QPointF(18.7, 16), QPointF(15, 16)}));
    p.drawRoundedRect(QRectF(5, 24.5, 22, 2.5), 1, 1);
}

void report(QPainter &p, bool income)
{
    QPainterPath page;
    // The page outline runs diagonally from (19, 4) to (25, 10), leaving the corner for the fold.
    page.moveTo(7, 4);
    page.lineTo(19, 4);
    page.lineTo(25, 10);
    page.lineTo(25, 28);
    page.lineTo(7, 28);
    page.closeSubpath();
    p.drawPath(page);
    cut(p, [&p] {
        p.drawRect(QRectF(10, 13, 9, 1.6));
        p.drawRect(QRectF(10, 17, 12, 1.6));
        p.drawRect(QRectF(10, 21, 12, 1.6));
        p.drawRect(QRectF(10, 25, 7, 1.2));
    });
    // The fold triangle is drawn after the cuts in translucent white, so it reads as the back of
    // the page.
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPolygon(QPolygonF({QPointF(19, 4), QPointF(19, 10), QPointF(25, 10)}));
    p.setBrush(income ? QColor(30, 150, 50) : QColor(210, 40, 30));
    // Both arrows share a head base at y 22. The income arrow points up to y 16, the expense arrow
    // points down to y 28, and each is drawn over the lower-right text lines.
    if (income)
        p.drawPolygon(QPolygonF({QPointF(22, 16), QPointF(27.5, 22), QPointF(24, 22), QPointF(24, 27),
                                 QPointF(20, 27), QPointF(20, 22), QPointF(16.5, 22)}));
    else
        p.drawPolygon(QPolygonF({QPointF(22, 28), QPointF(27.5, 22), QPointF(24, 22), QPointF(24, 17),
                                 QPointF(20, 17), QPointF(20, 22), QPointF(16.5, 22)}));
}

// Income symbols.

void banknote(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 9, 24, 15), 1.5, 1.5);
    // The inner border and the central disc are cleared. The small dot drawn afterwards leaves a
    // transparent ring around it.
    cut(p, [&p] {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 11, 20, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(15, 16.5), 3.4, 3.4);
    });
    p.drawEllipse(QPointF(15, 16.5), 1.6, 1.6);
}

void priceTag(QPainter &p)
{
    QPainterPath tag;
    tag.moveTo(5, 6);
    tag.lineTo(15, 6);
    tag.lineTo(27, 18);
    tag.lineTo(17, 28);
    tag.lineTo(5, 16);
    tag.closeSubpath();
    p.drawPath(tag);
    // The hole for the string is cleared near the tag's square end.
    cut(p, [&p] { p.drawEllipse(QPointF(10, 11), 2.2, 2.2); });
}

void percent(QPainter &p)
{
    p.setPen(inkPen(3));
    // The slash is drawn with a wide pen. The two circles are outlines only, because the brush is
    // set to NoBrush before them.
    p.drawLine(QPointF(23, 7), QPointF(9, 25));
    p.setPen(inkPen(2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
    p.drawEllipse(QPointF(22, 22), 3.5, 3.5);
}

void house(QPainter &p)
{
    // The roof triangle's base at y 15 overlaps the wall top at y 14, so the two fills meet
    // without a seam.
    p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 15), QPointF(4, 15)}));
    p.drawRect(QRectF(7, 14, 18, 13));
    cut(p, [&p] {
        // The door reaches the wall bottom at y 27, opening the wall's lower edge.
        p.drawRect(QRectF(13.5, 19, 5, 8));
        p.drawRect(QRectF(9, 17, 3.2, 3.2));
        p.drawRect(QRectF(19.8, 17, 3.2, 3.2));
    });
}

void gift(QPainter &p)
{
    p.drawRect(QRectF(6, 15, 20, 12));
    p.drawRect(QRectF(5, 11, 22, 4));
    p.setPen(inkPen(2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(9, 5, 7, 6));
    p.drawEllipse(QRectF(16, 5, 7, 6));
    // NoPen is needed here because the 2.2 ink pen set for the bow loops would otherwise clear a
    // wider area around the ribbon and lid gap.
    cut(p, [&p] {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(14.5, 11, 3, 16));
        p.drawRect(QRectF(5, 15, 22, 1.2));
    });
}

void risingChart(QPainter &p)
{
    p.drawRect(QRectF(5, 20, 4, 7));
    p.drawRect(QRectF(11, 16, 4, 11));
    p.drawRect(QRectF(17, 12, 4, 15));
    p.setPen(inkPen(2.2));
    p.setBrush(Qt::NoBrush);
    // The trend line ends at (22, 6), under the arrowhead that follows.
    p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(11, 10), QPointF(15, 12), QPointF(22, 6)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(25, 3.5), QPointF(24.5, 10), QPointF(19, 5.5)}));
    // The fourth bar is drawn after the arrowhead and runs up to y 8, just under it.
    p.drawRect(QRectF(23, 8, 4, 19));
}

void briefcase(QPainter &p)
{
    p.drawRoundedRect(QRectF(4, 10, 24, 16), 2.5, 2.5);
    p.setPen(inkPen(2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 6, 8, 6), 1.5, 1.5);
    // NoPen stops the handle's 2.2 pen from widening the cleared seam and clasp.
    cut(p, [&p] {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(4, 16.5, 24, 1.3));
        p.drawRect(QRectF(14.5, 15, 3, 4));
    });
}

void refund(QPainter &p)
{
    // Money coming back: a coin inside an arrow that turns back on itself.
    p.setPen(inkPen(2.6));
    p.setBrush(Qt::NoBrush);
    // The arc covers 60° to 360°, leaving a gap in the upper right. The arrowhead at the top of
    // the circle points toward that gap.
    p.drawArc(QRectF(5, 6, 22, 22), 60 * 16, 300 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(14.5, 2.5), QPointF(21.5, 7.2), QPointF(14.5, 11.5)}));
    p.drawEllipse(QPointF(16, 17), 5.5, 5.5);
    cut(p, [&p] {
        p.setPen(QPen(Qt::black, 1.1));
        p.setBrush(Qt::NoBrush);
        // The stroke clears a thin ring inside the coin, giving it a rim.
        p.drawEllipse(QPointF(16, 17), 3.4, 3.4);
    });
}

void star(QPainter &p)
{
    // The outer radius of 12.5 against the inner radius of 5.2 gives sharp points. The centre at y
    // 17 shifts the star slightly down so its top stays on the tile.
    p.drawPolygon(starPoints(QPointF(16, 17), 12.5, 5.2));
}

void piggyBank(QPainter &p)
{
    p.drawEllipse(QRectF(5, 10, 21, 15));
    p.drawEllipse(QRectF(24, 14.5, 5, 5));
    p.drawRect(QRectF(8, 21, 3.5, 6));
    p.drawRect(QRectF(19, 21, 3.5, 6));
    p.drawPolygon(QPolygonF({QPointF(9, 12), QPointF(10, 6), QPointF(14, 11)}));
    // The slot and the eye are cleared from the body. The coin above the slot is drawn after the
    // cut so it stays whole.
    cut(p, [&p] {
        p.drawRect(QRectF(13, 12.5, 6, 1.6));
        p.drawEllipse(QPointF(22, 15), 1.1, 1.1);
    });
    p.drawEllipse(QPointF(16, 6.5), 3, 3);
}

// Expense symbols.

void cart(QPainter &p)
{
    p.setPen(inkPen(2.2));
    p.setBrush(Qt::NoBrush);
    // The handle and lower frame are a single stroke. The basket and wheels are filled afterwards
    // with the pen turned off.
    p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(7, 6), QPointF(10, 20), QPointF(25, 20)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(8, 9), QPointF(28, 9), QPointF(25.5, 17), QPointF(9.8, 17)}));
    p.drawEllipse(QPointF(12, 25), 2.4, 2.4);
    p.drawEllipse(QPointF(23, 25), 2.4, 2.4);
}

void lightBulb(QPainter &p)
{
    p.drawEllipse(QPointF(16, 12), 8, 8);
    p.drawPolygon(QPolygonF({QPointF(10.5, 16), QPointF(21.5, 16), QPointF(19.5, 22), QPointF(12.5, 22)}));
    p.drawRoundedRect(QRectF(12.5, 23, 7, 2), 1, 1);
    p.drawRoundedRect(QRectF(13.5, 26, 5, 2), 1, 1);
    // The filament is stroked in clear mode, so it shows as a thin transparent line in the glass.
    cut(p, [&p] {
        p.setPen(QPen(Qt::black, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF(
            {QPointF(13.5, 20), QPointF(13.5, 14), QPointF(16, 16.5), QPointF(18.5, 14), QPointF(18.5, 20)}));
    });
}

void car(QPainter &p)
{
    QPainterPath body;
    body.moveTo(3, 22);
    body.lineTo(3, 16);
    body.lineTo(8, 15);
    body.lineTo(11, 9);
    body.lineTo(21, 9);
    body.lineTo(25, 15);
    body.lineTo(29, 16);
    body.lineTo(29, 22);
    body.closeSubpath();
    p.drawPath(body);
    cut(p, [&p] {
        p.drawPolygon(
            QPolygonF({QPointF(12.3, 11), QPointF(15.3, 11), QPointF(15.3, 15), QPointF(10.5, 15)}));
        p.drawPolygon(QPolygonF({QPointF(17, 11), QPointF(20, 11), QPointF(22.5, 15), QPointF(17, 15)}));
        // Clearing radius 4 around each wheel and then filling radius 2.8 leaves a 1.2-wide gap
        // between the wheel and the body.
        p.drawEllipse(QPointF(9, 22.5), 4, 4);
        p.drawEllipse(QPointF(23, 22.5), 4, 4);
    });
    p.drawEllipse(QPointF(9, 22.5), 2.8, 2.8);
    p.drawEllipse(QPointF(23, 22.5), 2.8, 2.8);
}

void cutlery(QPainter &p)
{
    // A fork and a knife.
    p.drawRoundedRect(QRectF(9, 15, 3, 13), 1.2, 1.2);
    p.drawRoundedRect(QRectF(6, 5, 9, 11), 2.5, 2.5);
    // Two slots from y 4 to 12 split the fork head (x 6 to 15) into three tines, at x 8 to 9.2 and
    // 11.9 to 13.1.
    cut(p, [&p] {
        p.drawRect(QRectF(8, 4, 1.2, 8));
        p.drawRect(QRectF(11.9, 4, 1.2, 8));
    });
    QPainterPath blade;
    // The knife's blade curves out to the right from the top and narrows at y 17 into a 3-wide
    // handle.
    blade.moveTo(20, 28);
    blade.lineTo(20, 4);
    blade.cubicTo(26, 6, 26, 14, 24, 17);
    blade.lineTo(23, 17);
    blade.lineTo(23, 28);
    blade.closeSubpath();
    p.drawPath(blade);
}

void medicalCross(QPainter &p)
{
    // The two bars overlap in the middle; both are filled in the same colour, so the overlap does
    // not show.
    p.drawRoundedRect(QRectF(12, 5, 8, 22), 1.5, 1.5);
    p.drawRoundedRect(QRectF(5, 12, 22, 8), 1.5, 1.5);
}

void phone(QPainter &p)
{
    p.drawRoundedRect(QRectF(9, 3, 14, 26), 3, 3);
    cut(p, [&p] {
        p.drawRect(QRectF(11, 7, 10, 16));
        p.drawEllipse(QPointF(16, 26), 1.4, 1.4);
    });
    // The translucent screen sits one pixel inside the cleared screen area, keeping a transparent
    // border.
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRect(QRectF(12, 8, 8, 14));
}

void shirt(QPainter &p)
{
    p.drawPolygon(QPolygonF({QPointF(11, 5), QPointF(13.5, 7.5), QPointF(18.5, 7.5), QPointF(21, 5),
                             QPointF(28, 9), QPointF(25, 15), QPointF(22, 13.5), QPointF(22, 27),
                             QPointF(10, 27), QPointF(10, 13.5), QPointF(7, 15), QPointF(4, 9)}));
    // The V-shaped collar is cleared between the two shoulder points.
    cut(p, [&p] { p.drawPolygon(QPolygonF({QPointF(13.5, 7.5), QPointF(18.5, 7.5), QPointF(16, 10.5)})); });
}

void book(QPainter &p)
{
    QPainterPath left, right;
    // The two pages stop at x 15.3 and 16.7, so the 1.4-wide gap between them reads as the spine.
    // The same symbol is reused on UserTile in makeButtonPictures.
    left.moveTo(15.3, 9);
    left.cubicTo(12, 6.5, 7, 6.5, 3, 8);
    left.lineTo(3, 25);
    left.cubicTo(7, 23.5, 12, 23.5, 15.3, 26);
    left.closeSubpath();
    right.moveTo(16.7, 9);
    right.cubicTo(20, 6.5, 25, 6.5, 29, 8);
    right.lineTo(29, 25);
    right.cubicTo(25, 23.5, 20, 23.5, 16.7, 26);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    cut(p, [&p] {
        for (int i = 0; i < 3; ++i) {
            p.drawRect(QRectF(5.5, 12 + i * 3.5, 7.5, 1.1));
            p.drawRect(QRectF(19, 12 + i * 3.5, 7.5, 1.1));
        }
    });
}

// A card of account lines, each with its dot, and a pencil across its corner.
void accountList(QPainter &p)
{
    p.drawRoundedRect(QRectF(4, 5, 19, 23), 2.5, 2.5);
    // Each of the four rows clears a dot and a line, stepping 5 pixels down from y 10.
    cut(p, [&p] {
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(8.5, 10 + i * 5), 1.5, 1.5);
            p.drawRect(QRectF(11.5, 9.2 + i * 5, 8.5, 1.6));
        }
        // Room around the pencil.
        QPainterPath clearance;
        // The clearance is larger than the pencil and reaches past the 32-pixel edge. Anything
        // outside the layer is simply not drawn, and the margin left around the pencil separates
        // it from the card.
        clearance.moveTo(28.5, 12);
        clearance.lineTo(32, 15.5);
        clearance.lineTo(19, 28.5);
        clearance.lineTo(13, 31);
        clearance.lineTo(15.5, 25);
        clearance.closeSubpath();
        p.drawPath(clearance);
    });
    QPainterPath pencil;
    pencil.moveTo(28.5, 14);
    pencil.lineTo(30.5, 16);
    pencil.lineTo(19, 27.5);
    pencil.lineTo(15.5, 28.8);
    pencil.lineTo(16.8, 25.3);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void ticket(QPainter &p)
{
    QPainterPath stub;
    stub.addRoundedRect(QRectF(3, 9, 26, 15), 2, 2);
    QPainterPath notches;
    notches.addEllipse(QPointF(3, 16.5), 3, 3);
    notches.addEllipse(QPointF(29, 16.5), 3, 3);
    // Subtracting the two circles bites a notch into each short side of the stub.
    p.drawPath(stub.subtracted(notches));
    cut(p, [&p] {
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(20, 10.5 + i * 3.6, 1.3, 2));
        p.drawPolygon(starPoints(QPointF(12, 17), 4.6, 2));
    });
}

void wrench(QPainter &p)
{
    p.save();
    // Everything is drawn in a frame rotated 45° about the centre. The jaw slot is cut from the
    // top of the head at (0, -7). cut()'s own save and restore nest inside this pair.
    p.translate(16, 16);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-2.2, -4, 4.4, 17), 2, 2);
    p.drawEllipse(QPointF(0, -7), 6.5, 6.5);
    cut(p, [&p] { p.drawRect(QRectF(-2, -15, 4, 8.5)); });
    p.restore();
}

// A storage box with its lid: the backups of the book.
void archiveBox(QPainter &p)
{
    p.drawRoundedRect(QRectF(4, 6, 24, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(6, 14.5, 20, 12.5), 1.5, 1.5);
    // The handle slot is cleared from the front of the box.
    cut(p, [&p] { p.drawRoundedRect(QRectF(12, 17.5, 8, 2.6), 1.3, 1.3); });
}

void undoArrow(QPainter &p)
{
    // An arrow that turns back to the left.
    QPainterPath bend;
    bend.moveTo(23, 26);
    // The curve runs from the lower right at (23, 26) up and around to (14, 10.5), ending where
    // the arrowhead's base sits.
    bend.cubicTo(29, 17, 24, 10, 14, 10.5);
    p.setPen(inkPen(3.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bend);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // The arrowhead's tip is at (5, 10.5), pointing left.
    p.drawPolygon(QPolygonF({QPointF(15, 3.5), QPointF(5, 10.5), QPointF(15, 17.5)}));
}

void redoArrow(QPainter &p)
{
    p.save();
    // Translating by 32 and scaling x by -1 maps x to 32 - x, so undo's tip at (5, 10.5) lands at
    // (27, 10.5). The shadow still falls downward because drawSymbol adds it afterwards.
    p.translate(32, 0);
    p.scale(-1, 1);
    undoArrow(p);
    p.restore();
}

void wastebasket(QPainter &p)
{
    // A bin with its lid: what was thrown away is still inside.
    p.drawRoundedRect(QRectF(6, 7, 20, 3.4), 1, 1);
    p.setPen(inkPen(1.8));
    p.setBrush(Qt::NoBrush);
    // The handle on the lid is stroked with a thin pen. Pen and brush are then reset to Ink fill
    // for the bin.
    p.drawRoundedRect(QRectF(12.5, 3.8, 7, 3.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(8, 11.6), QPointF(24, 11.6), QPointF(22.3, 28), QPointF(9.7, 28)}));
    cut(p, [&p] {
        // The three slots are cleared at fixed x positions, spaced 3.1 apart.
        for (const double x : {12.2, 15.3, 18.4})
            p.drawRoundedRect(QRectF(x, 14, 1.5, 11), 0.7, 0.7);
    });
}

// A shield with a keyhole: the book's own password.
void shieldWithKeyhole(QPainter &p)
{
    QPainterPath shield;
    // Four cubic curves trace the shield's outline clockwise from the top centre back to its
    // start.
    shield.moveTo(16, 4);
    shield.cubicTo(20, 6.5, 23.5, 7, 26, 7);
    shield.cubicTo(26, 17, 23, 24, 16, 28.5);
    shield.cubicTo(9, 24, 6, 17, 6, 7);
    shield.cubicTo(8.5, 7, 12, 6.5, 16, 4);
    p.drawPath(shield);
    cut(p, [&p] {
        // The keyhole is a circle over a tapered slot, both cleared.
        p.drawEllipse(QPointF(16, 13.5), 2.6, 2.6);
        p.drawPolygon(
            QPolygonF({QPointF(14.6, 15), QPointF(17.4, 15), QPointF(18.2, 21.5), QPointF(13.8, 21.5)}));
    });
}

} // namespace

QList<QImage> makeButtonPictures()
{
    // The list holds 39 pictures: 8 + 10 + 10 + 4 + 1 + 3 + 1 + 1 + 1. Its position is the
    // picture's identity, so inserting one in the middle shifts every later position, while
    // appending at the end keeps them.
    QList<QImage> pictures;
    // 1 to 8: the fixed buttons of the Home tab.
    pictures << picture(UserTile, padlockWithKey) << picture(UserTile, logout) << picture(ThemeTile, palette)
             << picture(ToolTile, calculator) << picture(MoneyTile, coins) << picture(HelpTile, person)
             << picture(HelpTile, information) << picture(WebTile, globe);
    // 9 to 18: income accounts.
    for (const SymbolPainter &symbol : std::initializer_list<SymbolPainter>{
             banknote, priceTag, percent, house, gift, risingChart, briefcase, refund, star, piggyBank})
        pictures << picture(IncomeTile, symbol, Flow::In);
    // 19 to 28: expense accounts.
    for (const SymbolPainter &symbol : std::initializer_list<SymbolPainter>{
             cart, lightBulb, car, cutlery, medicalCross, phone, shirt, book, ticket, wrench})
        pictures << picture(ExpenseTile, symbol, Flow::Out);
    // 29 to 32: exit and the Review tab.
    pictures << picture(ExitTile, power) << picture(ReviewTile, flowArrows)
             << picture(ReviewTile, [](QPainter &p) { report(p, true); })
             << picture(ReviewTile, [](QPainter &p) { report(p, false); });
    // 33: opening another cash book, beside the user's commands.
    pictures << picture(UserTile, book);
    // 34 to 36: the deleted entries, undo and redo, among the work commands.
    pictures << picture(ToolTile, wastebasket) << picture(ToolTile, undoArrow)
             << picture(ToolTile, redoArrow);
    // 37: managing the accounts and categories, beside the currency in Settings.
    pictures << picture(MoneyTile, accountList);
    // 38: the backups of the book, among the settings.
    pictures << picture(MoneyTile, archiveBox);
    // 39: the book's password, beside its backups.
    pictures << picture(MoneyTile, shieldWithKeyhole);
    return pictures;
}
