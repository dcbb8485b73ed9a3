#pragma once

#include <QImage>
#include <QList>

// The pictures of 32 by 32 pixels of the main window's ribbon buttons, in picture-number
// order (element 0 is picture 1); a number without a picture of its own here is a null image.
QList<QImage> makeButtonPictures();
