#pragma once

#include "controls/ribbon/Ribbon.h"

#include <QPixmap>

// A plain square picture, for tests that only need a picture of a known size and colour.
QPixmap solidPicture(const QColor &colour, int width = 32, int height = 32);

// The 32 button pictures the main window gives its ribbon, from the resources folder.
void loadButtonPictures(ImageList &images);

// Fills a ribbon as the main window does: four tabs, six categories, twelve buttons, and the
// two account categories and buttons of a small demo chart.
void fillLikeMainWindow(Ribbon &ribbon, ImageList &images);
