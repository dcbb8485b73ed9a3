#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// The ribbon's artwork of one theme: the pictures with the ids 101 to 141, each of the size
// the ribbon lays itself out with.
struct ThemeArtwork
{
    QString typeName; // "BLACK", "BLUE" or "SILVER": the resource folder
    QMap<int, QImage> pieces;
};

QList<ThemeArtwork> makeThemeArtwork();
