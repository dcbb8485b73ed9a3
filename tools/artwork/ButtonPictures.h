#pragma once

#include <QImage>
#include <QList>

// The 33 pictures of 32 by 32 pixels of the main window's ribbon buttons, in picture-number
// order (element 0 is picture 1).
QList<QImage> makeButtonPictures();
