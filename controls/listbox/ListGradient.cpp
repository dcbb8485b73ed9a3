/*
 * Builds gradient fills as ARGB images for the list to copy to the screen. paint() makes a
 * transparent image the size of the area and hands one or two rectangles to linearGradient().
 * linearGradient() computes a colour ramp once with colourRamp(), then indexes it per pixel by
 * column, by row or by their sum. Each pixel's colour therefore depends only on its position
 * within its rectangle.
 */
#include "controls/listbox/ListGradient.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace ListGradient {

namespace {

enum class Direction { Horizontal, Vertical, DiagonalFalling, DiagonalRising };

// Uses the current floating-point rounding mode, which by default sends halves to even: 50.5 gives
// 50 and 49.5 gives 50.
int nearest(double value)
{
    return int(std::nearbyint(value));
}

// n + 1 colours from start to end; each channel steps with the division truncated toward
// zero. A ramp of one entry is the two colours' halves added.
std::vector<QRgb> colourRamp(int n, const QColor &start, const QColor &end)
{
    std::vector<QRgb> ramp(size_t(n) + 1);
    // A one-pixel span (n = 0) has a single entry: start 255 and end 0 give 127 + 0 = 127 in each
    // channel.
    if (n == 0) {
        ramp[0] = qRgb(start.red() / 2 + end.red() / 2, start.green() / 2 + end.green() / 2,
                       start.blue() / 2 + end.blue() / 2);
        return ramp;
    }
    for (int k = 0; k <= n; ++k) {
        // Truncation toward zero makes rising and falling ramps differ: with n = 2, 0 to 255 gives
        // 127 in the middle, while 255 to 0 gives 255 - 127 = 128.
        ramp[size_t(k)] = qRgb(start.red() + (end.red() - start.red()) * k / n,
                               start.green() + (end.green() - start.green()) * k / n,
                               start.blue() + (end.blue() - start.blue()) * k / n);
    }
    return ramp;
}

// Fills the rectangle (x, y, w, h) of the image with one linear ramp; parts outside the
// image are cut off.
void linearGradient(QImage &image, int x, int y, int w, int h, const QColor &start, const QColor &end,
                    Direction direction)
{
    if (w <= 0 || h <= 0)
        return;
    // n is the largest index the direction reaches: the last column, the last row, or the far
    // corner's column plus row.
    int n = 0;
    switch (direction) {
    case Direction::Horizontal: n = w - 1; break;
    case Direction::Vertical: n = h - 1; break;
    case Direction::DiagonalFalling:
    case Direction::DiagonalRising: n = w + h - 2; break;
    }
    const std::vector<QRgb> ramp = colourRamp(n, start, end);
    // Clipping only narrows the loops; j and c stay relative to the rectangle, so a rectangle
    // partly outside the image keeps its ramp where it lies.
    const int firstRow = std::max(0, y);
    const int lastRow = std::min(image.height(), y + h) - 1;
    const int firstColumn = std::max(0, x);
    const int lastColumn = std::min(image.width(), x + w) - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        const int j = row - y;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int c = column - x;
            switch (direction) {
            case Direction::Horizontal: line[column] = ramp[size_t(c)]; break;
            case Direction::Vertical: line[column] = ramp[size_t(j)]; break;
            case Direction::DiagonalFalling: line[column] = ramp[size_t(j + c)]; break;
            // Rows count from the bottom here: the bottom-left pixel takes index 0 (start), and
            // the top-right takes w + h - 2 (end).
            case Direction::DiagonalRising: line[column] = ramp[size_t(h - 1 - j + c)]; break;
            }
        }
    }
}

} // namespace

QImage paint(const QRect &area, const QColor &start, const QColor &end, int style)
{
    const QSize size = area.size();
    // expandedTo keeps a negative size out of QImage; an empty area gives a null image, which is
    // returned as it is.
    QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const int w = size.width();
    const int h = size.height();
    switch (style) {
    case None: break;
    case Horizontal: linearGradient(image, 0, 0, w, h, start, end, Direction::Horizontal); break;
    case Vertical: linearGradient(image, 0, 0, w, h, start, end, Direction::Vertical); break;
    case DiagonalFalling: linearGradient(image, 0, 0, w, h, start, end, Direction::DiagonalFalling); break;
    case DiagonalRising: linearGradient(image, 0, 0, w, h, start, end, Direction::DiagonalRising); break;
    case HorizontalHalves: {
        // The second half starts where the list's own coordinates round to, so the halves
        // depend on where the area lies, not only on its size.
        const int half = nearest(w / 2.0);
        // w = 101 at x = 0 gives half = nearest(50.5) = 50 and secondLeft = nearest(49.5) = 50; at
        // x = 1, secondLeft is nearest(50.5) - 1 = 49. The second half runs from end back to start
        // and is painted last, so it wins where the two halves meet.
        const int secondLeft = nearest(w / 2.0 + area.x() - 1) - area.x();
        linearGradient(image, 0, 0, half, h, start, end, Direction::Horizontal);
        linearGradient(image, secondLeft, 0, half, h, end, start, Direction::Horizontal);
        break;
    }
    case VerticalHalves: {
        const int half = nearest(h / 2.0);
        // Same as the horizontal case on rows: the second half's top depends on area.y().
        const int secondTop = nearest(h / 2.0 + area.y() - 1) - area.y();
        linearGradient(image, 0, 0, w, half, start, end, Direction::Vertical);
        linearGradient(image, 0, secondTop, w, half, end, start, Direction::Vertical);
        break;
    }
    // Style numbers outside the enumeration paint the whole area opaque black.
    default: image.fill(Qt::black); break;
    }
    return image;
}

} // namespace ListGradient
