#pragma once

#include <QImage>
#include <QString>

// Writes an image as a GIF89a file. Pixels with an alpha below one half become the GIF's
// transparent colour; every other pixel is written opaque. Images with more colours than a
// GIF palette holds are reduced by median cut (opaque images only). Returns false and sets
// *error when the file cannot be written.
bool writeGif(const QImage &image, const QString &path, QString *error);
