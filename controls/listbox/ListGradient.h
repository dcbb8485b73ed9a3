#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// The list's gradient fills. Each area is computed as one 32-bit image and copied to the
// screen in a single operation; pixels an area does not cover stay transparent.
namespace ListGradient {

enum Style {
    None = 0,
    Horizontal = 1,
    HorizontalHalves = 2, // start colour at both side edges, end colour in the middle
    Vertical = 3,
    VerticalHalves = 4,  // start colour at top and bottom, end colour in the middle
    DiagonalFalling = 5, // start at the top-left corner, end at the bottom-right
    DiagonalRising = 6,  // start at the bottom-left corner, end at the top-right
};

// The image of the area (in the list's coordinates) painted in the given style; any unknown
// non-zero style paints it black, style 0 leaves it fully transparent.
QImage paint(const QRect &area, const QColor &start, const QColor &end, int style);

} // namespace ListGradient
