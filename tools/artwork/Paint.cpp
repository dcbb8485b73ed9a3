/*
 * Pixel-level drawing helpers. mix blends colours channel by channel, colourAt looks up a colour
 * along sorted gradient stops, and fillRows paints one such colour per row. softBorder draws
 * clipped one-pixel frames, and columns and repeatedColumn cut edge and middle pieces. fillRows
 * and repeatedColumn write QRgb scanlines directly, so they expect 32-bit images such as
 * blankImage's ARGB32.
 */
#include "tools/artwork/Paint.h"

#include <QPainter>
#include <cmath>

QColor mix(const QColor &from, const QColor &to, double amount)
{
    // Blends linearly, alpha included, and rounds half away from zero: 0 to 255 at 0.5 gives 128.
    const auto channel = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

QColor colourAt(const GradientStops &stops, double position)
{
    // Stops must be sorted by position; positions beyond either end take that end's colour.
    if (position <= stops.first().first)
        return stops.first().second;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (position <= stops[i].first) {
            const double span = stops[i].first - stops[i - 1].first;
            // Stops at 0.5 and 1.0 with position 0.75 give amount 0.5; two stops at one position
            // give the later colour.
            return mix(stops[i - 1].second, stops[i].second,
                       span > 0 ? (position - stops[i - 1].first) / span : 1.0);
        }
    }
    return stops.last().second;
}

QImage blankImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

void fillRows(QImage &image, const QRect &area, const GradientStops &stops)
{
    const int rows = area.height();
    for (int row = 0; row < rows; ++row) {
        // The first and last rows get exactly the end stops: 5 rows give positions 0, 0.25, 0.5,
        // 0.75 and 1, and a single row gets 0.
        const double position = rows > 1 ? double(row) / (rows - 1) : 0.0;
        const QRgb colour = colourAt(stops, position).rgba();
        // No bounds check is made, so area must lie inside image.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(area.top() + row));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] = colour;
    }
}

void fillRows(QImage &image, const QRect &area, const QColor &top, const QColor &bottom)
{
    fillRows(image, area, GradientStops{{0.0, top}, {1.0, bottom}});
}

void softBorder(QImage &image, const QRect &area, const QColor &border, bool openBottom)
{
    // Both helpers skip pixels outside the image, so area may overhang it.
    const auto blendPixel = [&image](int x, int y, const QColor &colour, double amount) {
        if (image.rect().contains(x, y))
            image.setPixelColor(x, y, mix(image.pixelColor(x, y), colour, amount));
    };
    const auto setPixel = [&image](int x, int y, const QColor &colour) {
        if (image.rect().contains(x, y))
            image.setPixelColor(x, y, colour);
    };
    const int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    for (int x = left + 1; x < right; ++x) {
        setPixel(x, top, border);
        if (!openBottom)
            setPixel(x, bottom, border);
    }
    for (int y = top + 1; y < (openBottom ? bottom + 1 : bottom); ++y) {
        setPixel(left, y, border);
        setPixel(right, y, border);
    }
    // Softened corners: half way to the outside, a touch of the border inside.
    blendPixel(left, top, border, 0.45);
    blendPixel(right, top, border, 0.45);
    blendPixel(left + 1, top + 1, border, 0.35);
    blendPixel(right - 1, top + 1, border, 0.35);
    if (!openBottom) {
        blendPixel(left, bottom, border, 0.45);
        blendPixel(right, bottom, border, 0.45);
        blendPixel(left + 1, bottom - 1, border, 0.35);
        blendPixel(right - 1, bottom - 1, border, 0.35);
    } else {
        // With an open bottom, the sides reach the last row in full border colour.
        setPixel(left, bottom, border);
        setPixel(right, bottom, border);
    }
}

QImage columns(const QImage &image, int x, int width)
{
    return image.copy(x, 0, width, image.height());
}

QImage repeatedColumn(const QImage &image, int x, int width)
{
    QImage piece(width, image.height(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        // Each row's pixel at x fills the whole row, so every column of the piece is identical.
        const QRgb colour = image.pixel(x, y);
        auto *line = reinterpret_cast<QRgb *>(piece.scanLine(y));
        for (int column = 0; column < width; ++column)
            line[column] = colour;
    }
    return piece;
}
