#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The pictures of the program's windows: logo emblems on the masked magenta background,
// dialog backgrounds, header bands, the program's icon and the author card.
struct WindowPicture
{
    QString fileName;
    QImage image;
};

// The colour the windows mask out of their logo emblems.
inline constexpr QRgb MaskColour = 0xffff00ff;

QList<WindowPicture> makeWindowPictures();
