#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>

// Small pixel-exact drawing helpers shared by the artwork makers. Gradients are computed per
// row so that a stretched middle piece has identical columns and joins its edges without a seam.

using GradientStops = QList<QPair<double, QColor>>;

QColor mix(const QColor &from, const QColor &to, double amount);
QColor colourAt(const GradientStops &stops, double position);

QImage blankImage(int width, int height, const QColor &fill = Qt::transparent);

// Fills the rows of area with a top-to-bottom gradient, one colour per row.
void fillRows(QImage &image, const QRect &area, const GradientStops &stops);
void fillRows(QImage &image, const QRect &area, const QColor &top, const QColor &bottom);

// A one-pixel border around area with softened corners: each corner pixel is blended towards
// the colour outside, the pixel diagonally inside it towards the colour inside.
void softBorder(QImage &image, const QRect &area, const QColor &border, bool openBottom = false);

// The columns [x, x + width) of image.
QImage columns(const QImage &image, int x, int width);
// Column x of image repeated width times: a middle piece that stretches without a seam.
QImage repeatedColumn(const QImage &image, int x, int width);
