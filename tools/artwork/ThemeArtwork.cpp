#include "tools/artwork/ThemeArtwork.h"

#include "tools/artwork/Paint.h"

#include <QPainter>

namespace {

// Rows of the ribbon, in the strip's own coordinates: the strip is drawn 26 pixels above the
// ribbon's top, so ribbon row y is strip row y + 26.
constexpr int StripHeight = 142;
constexpr int StripCutOff = 26;
constexpr int PanelTop = StripCutOff + 24; // the categories start 24 pixels below the ribbon's top
constexpr int PanelBottom = 140;           // the panel's bottom border

// Rows of a category frame (89 rows, drawn from ribbon row 24).
constexpr int FrameHeight = 89;
constexpr int FrameTopBorder = 1;
constexpr int CaptionBarTop = 70;
constexpr int FrameBottomBorder = 87;
// Rows of the launcher glyph inside the frame (the ribbon puts it at ribbon row 95).
constexpr int LauncherTop = 95 - 24;

struct Palette
{
    QString typeName;
    QColor back;                    // the control's background, beyond the strip
    QColor tabRowTop, tabRowBottom; // behind the tab captions
    QColor panelTop, panelBottom;   // behind the categories
    QColor panelEdge;               // the panel's outer border
    QColor frameBorder, frameBorderHot;
    QColor bodyTop, bodyBottom, bodyHotTop, bodyHotBottom;
    QColor barTop, barBottom, barHotTop, barHotBottom; // a category's caption bar
    QColor tabBorder, tabTop;                          // the selected tab fades into panelTop
    QColor hoverTabBorder, hoverTabTop, hoverTabBottom;
    QColor launcher, launcherHot;
    QColor glyph, glyphLight, glyphHot, glyphHotLight; // the small down arrow under a caption
};

QList<Palette> palettes()
{
    Palette black;
    black.typeName = QStringLiteral("BLACK");
    black.back = QColor(70, 70, 70);
    black.tabRowTop = QColor(58, 58, 58);
    black.tabRowBottom = QColor(30, 30, 30);
    black.panelTop = QColor(206, 206, 208);
    black.panelBottom = QColor(168, 168, 171);
    black.panelEdge = QColor(18, 18, 18);
    black.frameBorder = QColor(128, 128, 131);
    black.frameBorderHot = QColor(96, 96, 100);
    black.bodyTop = QColor(246, 246, 247);
    black.bodyBottom = QColor(214, 214, 217);
    black.bodyHotTop = QColor(255, 255, 255);
    black.bodyHotBottom = QColor(230, 230, 233);
    black.barTop = QColor(104, 104, 107);
    black.barBottom = QColor(66, 66, 69);
    black.barHotTop = QColor(126, 126, 130);
    black.barHotBottom = QColor(82, 82, 86);
    black.tabBorder = QColor(12, 12, 12);
    black.tabTop = QColor(250, 250, 251);
    black.hoverTabBorder = QColor(120, 120, 124);
    black.hoverTabTop = QColor(100, 100, 104);
    black.hoverTabBottom = QColor(62, 62, 66);
    black.launcher = QColor(226, 226, 228);
    black.launcherHot = QColor(255, 255, 255);
    black.glyph = QColor(40, 40, 42);
    black.glyphLight = QColor(150, 150, 155);
    black.glyphHot = QColor(120, 70, 0);
    black.glyphHotLight = QColor(250, 190, 80);

    Palette blue;
    blue.typeName = QStringLiteral("BLUE");
    blue.back = QColor(142, 176, 218);
    blue.tabRowTop = QColor(196, 222, 255);
    blue.tabRowBottom = QColor(176, 206, 245);
    blue.panelTop = QColor(222, 234, 250);
    blue.panelBottom = QColor(193, 214, 241);
    blue.panelEdge = QColor(133, 166, 210);
    blue.frameBorder = QColor(160, 189, 228);
    blue.frameBorderHot = QColor(125, 164, 219);
    blue.bodyTop = QColor(247, 250, 255);
    blue.bodyBottom = QColor(214, 229, 248);
    blue.bodyHotTop = QColor(255, 255, 255);
    blue.bodyHotBottom = QColor(227, 239, 253);
    blue.barTop = QColor(204, 224, 249);
    blue.barBottom = QColor(178, 205, 240);
    blue.barHotTop = QColor(216, 233, 255);
    blue.barHotBottom = QColor(192, 217, 249);
    blue.tabBorder = QColor(141, 178, 227);
    blue.tabTop = QColor(255, 255, 255);
    blue.hoverTabBorder = QColor(166, 197, 238);
    blue.hoverTabTop = QColor(236, 244, 255);
    blue.hoverTabBottom = QColor(206, 226, 252);
    blue.launcher = QColor(62, 106, 184);
    blue.launcherHot = QColor(21, 66, 139);
    blue.glyph = QColor(21, 66, 139);
    blue.glyphLight = QColor(120, 160, 215);
    blue.glyphHot = QColor(120, 70, 0);
    blue.glyphHotLight = QColor(250, 190, 80);

    Palette silver;
    silver.typeName = QStringLiteral("SILVER");
    silver.back = QColor(208, 212, 221);
    silver.tabRowTop = QColor(228, 231, 237);
    silver.tabRowBottom = QColor(206, 210, 219);
    silver.panelTop = QColor(245, 246, 249);
    silver.panelBottom = QColor(219, 222, 229);
    silver.panelEdge = QColor(158, 164, 175);
    silver.frameBorder = QColor(184, 189, 198);
    silver.frameBorderHot = QColor(150, 157, 169);
    silver.bodyTop = QColor(255, 255, 255);
    silver.bodyBottom = QColor(231, 233, 238);
    silver.bodyHotTop = QColor(255, 255, 255);
    silver.bodyHotBottom = QColor(241, 243, 247);
    silver.barTop = QColor(226, 229, 235);
    silver.barBottom = QColor(207, 211, 219);
    silver.barHotTop = QColor(237, 239, 243);
    silver.barHotBottom = QColor(218, 222, 229);
    silver.tabBorder = QColor(163, 169, 180);
    silver.tabTop = QColor(255, 255, 255);
    silver.hoverTabBorder = QColor(190, 195, 204);
    silver.hoverTabTop = QColor(248, 249, 251);
    silver.hoverTabBottom = QColor(226, 229, 236);
    silver.launcher = QColor(92, 98, 106);
    silver.launcherHot = QColor(45, 50, 58);
    silver.glyph = QColor(70, 76, 84);
    silver.glyphLight = QColor(160, 166, 176);
    silver.glyphHot = QColor(120, 70, 0);
    silver.glyphHotLight = QColor(250, 190, 80);

    return {black, blue, silver};
}

// The warm highlight of a hovered button and the deeper one of a pressed button, shared by the
// themes as in the office ribbons they follow.
struct ButtonLook
{
    QColor border, highlight;
    GradientStops fill;
};

const ButtonLook HoverLook{QColor(219, 204, 150),
                           QColor(255, 255, 247),
                           {{0.0, QColor(255, 252, 232)},
                            {0.46, QColor(255, 236, 170)},
                            {0.47, QColor(255, 220, 112)},
                            {1.0, QColor(255, 240, 190)}}};
const ButtonLook PressedLook{QColor(180, 140, 80),
                             QColor(255, 226, 180),
                             {{0.0, QColor(251, 214, 160)},
                              {0.46, QColor(248, 184, 106)},
                              {0.47, QColor(246, 156, 60)},
                              {1.0, QColor(252, 206, 128)}}};

QColor panelColour(const Palette &p, int stripRow)
{
    if (stripRow < PanelTop)
        return colourAt({{0.0, p.tabRowTop}, {1.0, p.tabRowBottom}},
                        double(std::max(0, stripRow - StripCutOff)) / 23.0);
    if (stripRow > PanelBottom)
        return p.tabRowBottom;
    if (stripRow == PanelBottom)
        return p.panelEdge;
    return colourAt({{0.0, p.panelTop}, {1.0, p.panelBottom}},
                    double(stripRow - PanelTop) / double(PanelBottom - 1 - PanelTop));
}

// The full strip with the panel's rounded left and right edges, width pixels wide.
QImage strip(const Palette &p, int width)
{
    QImage image = blankImage(width, StripHeight);
    for (int y = 0; y < StripHeight; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, panelColour(p, y));
    // The panel's side borders, one pixel inside the outer column, softened at the bottom.
    for (int y = PanelTop; y <= PanelBottom; ++y) {
        image.setPixelColor(0, y, p.tabRowBottom);
        image.setPixelColor(width - 1, y, p.tabRowBottom);
        image.setPixelColor(1, y, p.panelEdge);
        image.setPixelColor(width - 2, y, p.panelEdge);
    }
    image.setPixelColor(1, PanelBottom, mix(p.panelEdge, p.tabRowBottom, 0.5));
    image.setPixelColor(width - 2, PanelBottom, mix(p.panelEdge, p.tabRowBottom, 0.5));
    image.setPixelColor(2, PanelBottom - 1, mix(p.panelEdge, panelColour(p, PanelBottom - 1), 0.5));
    image.setPixelColor(width - 3, PanelBottom - 1, mix(p.panelEdge, panelColour(p, PanelBottom - 1), 0.5));
    // A faint light line just inside the panel's left edge gives it some depth.
    for (int y = PanelTop; y < PanelBottom - 1; ++y)
        image.setPixelColor(2, y, mix(panelColour(p, y), Qt::white, 0.35));
    return image;
}

// A whole category frame, width pixels wide; the pieces are cut from it.
QImage categoryFrame(const Palette &p, int width, bool hot)
{
    QImage image = blankImage(width, FrameHeight);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, panelColour(p, PanelTop + y));

    const QColor border = hot ? p.frameBorderHot : p.frameBorder;
    const QRect frame(1, FrameTopBorder, width - 3, FrameBottomBorder - FrameTopBorder + 1);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    fillRows(image, QRect(inside.left(), inside.top(), inside.width(), CaptionBarTop - inside.top()),
             hot ? p.bodyHotTop : p.bodyTop, hot ? p.bodyHotBottom : p.bodyBottom);
    fillRows(image, QRect(inside.left(), CaptionBarTop, inside.width(), FrameBottomBorder - CaptionBarTop),
             hot ? p.barHotTop : p.barTop, hot ? p.barHotBottom : p.barBottom);
    // A light rule above the caption bar and along the top of the body.
    for (int x = inside.left(); x <= inside.right(); ++x) {
        image.setPixelColor(x, CaptionBarTop - 1, mix(border, image.pixelColor(x, CaptionBarTop), 0.55));
        image.setPixelColor(x, inside.top(), mix(image.pixelColor(x, inside.top()), Qt::white, 0.7));
    }
    for (int y = inside.top(); y < CaptionBarTop - 1; ++y)
        image.setPixelColor(inside.left(), y, mix(image.pixelColor(inside.left(), y), Qt::white, 0.5));
    softBorder(image, frame, border);
    // A soft shadow to the right and below, where the next category or the panel begins.
    for (int y = frame.top() + 1; y <= frame.bottom() + 1 && y < FrameHeight; ++y)
        image.setPixelColor(frame.right() + 1, y, mix(image.pixelColor(frame.right() + 1, y), border, 0.35));
    for (int x = frame.left() + 1; x <= frame.right(); ++x)
        image.setPixelColor(x, frame.bottom() + 1,
                            mix(image.pixelColor(x, frame.bottom() + 1), border, 0.35));
    return image;
}

QImage launcherGlyph(const Palette &p, bool hot, bool underMouse)
{
    // The glyph sits on the caption bar; its background repeats the bar's rows.
    QImage image = blankImage(15, 14);
    const QImage frame = categoryFrame(p, 40, hot);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 15; ++x)
            image.setPixelColor(x, y, frame.pixelColor(20, LauncherTop + y));
    const QColor ink = hot ? p.launcherHot : p.launcher;
    if (underMouse) {
        QImage highlight = blankImage(13, 12);
        fillRows(highlight, highlight.rect(), HoverLook.fill);
        softBorder(highlight, highlight.rect(), HoverLook.border);
        QPainter painter(&image);
        painter.drawImage(1, 1, highlight);
    }
    const QColor glyphInk = underMouse ? QColor(90, 60, 10) : ink;
    QPainter painter(&image);
    painter.setPen(glyphInk);
    // A corner bracket and an arrow pointing down to the right: "more options".
    painter.drawLine(4, 3, 9, 3);
    painter.drawLine(4, 3, 4, 8);
    painter.drawLine(6, 5, 10, 9);
    painter.drawLine(7, 10, 10, 10);
    painter.drawLine(10, 7, 10, 10);
    return image;
}

// A whole tab, width pixels wide: selected (fading into the panel) or hovered.
QImage tab(const Palette &p, int width, bool selected)
{
    QImage image = blankImage(width, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, panelColour(p, StripCutOff + y));
    const QRect shape(1, 0, width - 2, 24);
    const QRect inside = shape.adjusted(1, 1, -1, 0);
    if (selected)
        fillRows(image, inside, {{0.0, p.tabTop}, {0.55, mix(p.tabTop, p.panelTop, 0.6)}, {1.0, p.panelTop}});
    else
        fillRows(image, inside, p.hoverTabTop, p.hoverTabBottom);
    softBorder(image, shape, selected ? p.tabBorder : p.hoverTabBorder, true);
    // A highlight just inside the top edge.
    for (int x = inside.left() + 1; x < inside.right(); ++x)
        image.setPixelColor(x, inside.top(), mix(image.pixelColor(x, inside.top()), Qt::white, 0.6));
    if (selected) {
        // The selected tab opens into the panel below it: its side borders fade out.
        for (int y = 20; y < 24; ++y) {
            const double fade = (y - 19) / 5.0;
            image.setPixelColor(shape.left(), y, mix(p.tabBorder, panelColour(p, StripCutOff + y), fade));
            image.setPixelColor(shape.right(), y, mix(p.tabBorder, panelColour(p, StripCutOff + y), fade));
        }
    }
    return image;
}

// A whole button highlight, width pixels wide, 66 high, with its four corners transparent.
QImage buttonHighlight(const ButtonLook &look, int width)
{
    QImage image = blankImage(width, 66);
    fillRows(image, image.rect().adjusted(1, 1, -1, -1), look.fill);
    for (int x = 2; x < width - 2; ++x)
        image.setPixelColor(x, 1, mix(image.pixelColor(x, 1), look.highlight, 0.8));
    for (int y = 2; y < 64; ++y) {
        image.setPixelColor(1, y, mix(image.pixelColor(1, y), look.highlight, 0.6));
        image.setPixelColor(width - 2, y, mix(image.pixelColor(width - 2, y), look.highlight, 0.6));
    }
    for (int x = 1; x < width - 1; ++x) {
        image.setPixelColor(x, 0, look.border);
        image.setPixelColor(x, 65, look.border);
    }
    for (int y = 1; y < 65; ++y) {
        image.setPixelColor(0, y, look.border);
        image.setPixelColor(width - 1, y, look.border);
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, 65), QPoint(width - 1, 65)})
        image.setPixelColor(corner, Qt::transparent);
    return image;
}

// The small down arrow under a button caption: a triangle with a light inside, its six
// corner pixels transparent.
QImage dropGlyph(const QColor &outline, const QColor &inside)
{
    QImage image = blankImage(5, 4);
    static const char *const rows[4] = {"ooooo", "oiiio", ".oio.", "..o.."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            if (rows[y][x] == 'o')
                image.setPixelColor(x, y, outline);
            else if (rows[y][x] == 'i')
                image.setPixelColor(x, y, inside);
        }
    return image;
}

QImage roundButton(const Palette &p, const GradientStops &fill, const QColor &rim)
{
    QImage image = blankImage(49, 45, p.tabRowTop);
    fillRows(image, image.rect(), p.tabRowTop, p.tabRowBottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 2, 0, 43);
    for (const auto &[position, colour] : fill)
        gradient.setColorAt(position, colour);
    painter.setBrush(gradient);
    painter.setPen(QPen(rim, 1.2));
    painter.drawEllipse(QRectF(3.5, 1.5, 41, 41));
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(9, 4, 30, 17));
    return image;
}

// The pictures 104 to 117 belong to the window frame around a ribbon (quick-access bar,
// application button, title pieces); the ribbon itself does not draw them.
void addFramePieces(const Palette &p, QMap<int, QImage> &pieces)
{
    for (int id = 104; id <= 109; ++id) {
        QImage image = blankImage(40, 23);
        if (id <= 105) {
            fillRows(image, image.rect(), p.tabRowTop, p.tabRowBottom);
        } else {
            const ButtonLook &look = id <= 107 ? HoverLook : PressedLook;
            fillRows(image, image.rect(), look.fill);
            softBorder(image, image.rect(), look.border);
        }
        if (id % 2 == 1)
            softBorder(image, image.rect(), p.frameBorder);
        pieces.insert(id, image);
    }
    pieces.insert(110,
                  roundButton(p, {{0.0, QColor(250, 250, 252)}, {1.0, mix(p.tabRowBottom, Qt::white, 0.3)}},
                              p.panelEdge));
    pieces.insert(111, roundButton(p, HoverLook.fill, HoverLook.border));
    pieces.insert(112, roundButton(p, PressedLook.fill, PressedLook.border));
    const int widths[] = {18, 13, 15, 15, 22};
    for (int i = 0; i < 5; ++i) {
        QImage image = blankImage(widths[i], 26);
        fillRows(image, image.rect(), mix(p.tabRowTop, Qt::white, 0.25), p.tabRowTop);
        if (i == 0 || i == 4) {
            const int x = i == 0 ? widths[i] - 1 : 0;
            for (int y = 3; y < 23; ++y)
                image.setPixelColor(x, y, p.frameBorder);
        }
        pieces.insert(113 + i, image);
    }
}

// The host's background: the control colour with a soft light that fades out towards the
// right and the bottom, so the picture joins the plain colour beyond it without an edge.
QImage background(const Palette &p)
{
    QImage image = blankImage(499, 157, p.back);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(90, 120), 420);
    QColor glow = mix(p.back, Qt::white, 0.28);
    light.setColorAt(0.0, glow);
    glow.setAlpha(0);
    light.setColorAt(1.0, glow);
    painter.fillRect(image.rect(), light);
    // The ribbon's shadow on the window, just under its bottom edge.
    QLinearGradient shadow(0, 116, 0, 124);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 116, 499, 8), shadow);
    painter.end();
    // Fade the whole picture into the plain colour over its last columns and rows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double right = std::clamp((x - 380) / 118.0, 0.0, 1.0);
            const double bottom = std::clamp((y - 130) / 26.0, 0.0, 1.0);
            const double fade = std::max(right, bottom);
            if (fade > 0)
                image.setPixelColor(x, y, mix(image.pixelColor(x, y), p.back, fade));
        }
    return image;
}

ThemeArtwork artworkFor(const Palette &p)
{
    ThemeArtwork set{p.typeName, {}};
    auto &pieces = set.pieces;

    const QImage wideStrip = strip(p, 40);
    pieces.insert(101, repeatedColumn(wideStrip, 20, 11));
    pieces.insert(102, columns(wideStrip, 0, 7));
    pieces.insert(103, columns(wideStrip, 33, 7));

    addFramePieces(p, pieces);

    pieces.insert(118, launcherGlyph(p, false, false));
    pieces.insert(119, launcherGlyph(p, true, false));
    pieces.insert(120, launcherGlyph(p, true, true));

    for (const bool hot : {false, true}) {
        const QImage frame = categoryFrame(p, 40, hot);
        const int first = hot ? 124 : 121;
        pieces.insert(first, columns(frame, 0, 4));
        pieces.insert(first + 1, repeatedColumn(frame, 20, hot ? 4 : 5));
        pieces.insert(first + 2, columns(frame, 35, 5));
    }

    const QImage selectedTab = tab(p, 60, true);
    pieces.insert(127, columns(selectedTab, 0, 10));
    pieces.insert(128, repeatedColumn(selectedTab, 30, 18));
    pieces.insert(129, columns(selectedTab, 50, 10));
    const QImage hoveredTab = tab(p, 60, false);
    pieces.insert(130, columns(hoveredTab, 0, 10));
    pieces.insert(131, repeatedColumn(hoveredTab, 30, 37));
    pieces.insert(132, columns(hoveredTab, 50, 10));

    pieces.insert(133, dropGlyph(p.glyph, p.glyphLight));
    pieces.insert(134, dropGlyph(p.glyphHot, p.glyphHotLight));

    const QImage pressed = buttonHighlight(PressedLook, 60);
    pieces.insert(135, columns(pressed, 0, 3));
    pieces.insert(136, repeatedColumn(pressed, 30, 49));
    pieces.insert(137, columns(pressed, 57, 3));
    const QImage hovered = buttonHighlight(HoverLook, 60);
    pieces.insert(138, columns(hovered, 0, 3));
    pieces.insert(139, repeatedColumn(hovered, 30, 49));
    pieces.insert(140, columns(hovered, 57, 3));

    pieces.insert(141, p.typeName == QLatin1String("SILVER") ? blankImage(1, 1, p.back) : background(p));
    return set;
}

} // namespace

QList<ThemeArtwork> makeThemeArtwork()
{
    QList<ThemeArtwork> sets;
    for (const Palette &palette : palettes())
        sets.append(artworkFor(palette));
    return sets;
}
