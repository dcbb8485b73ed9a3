/*
 * Writes a QImage as an 8-bit indexed GIF89a file with giflib. writeGif converts the image to
 * ARGB32 and first tries exactPalette, which keeps every colour when at most 256 palette entries
 * are needed, counting a transparent slot. Failing that, medianCutPalette has GifQuantizeBuffer
 * choose up to 256 colours. Either path fills an IndexedImage with one palette index per pixel.
 * writeGif pads that palette to a power-of-two table and writes the image row by row.
 */
#include "tools/artwork/GifWriter.h"

#include <gif_lib.h>

#include <QFile>
#include <map>
#include <vector>

namespace {

// Holds the palette and one index byte per pixel in row-major order; transparentIndex stays
// NO_TRANSPARENT_COLOR unless exactPalette reserves a slot.
struct IndexedImage
{
    std::vector<GifColorType> palette;
    std::vector<GifByteType> pixels;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

bool isTransparent(QRgb pixel)
{
    // Alpha 127 counts as transparent and alpha 128 as opaque.
    return qAlpha(pixel) < 128;
}

// An exact palette when the image has few enough colours; the colours are sorted so that the
// same picture always gives the same file.
bool exactPalette(const QImage &image, IndexedImage *out)
{
    std::map<QRgb, int> colours;
    bool hasTransparency = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Opaque pixels are keyed with alpha forced to 255, so pixels that differ only in
            // alpha share one entry; the ordered map gives a stable palette order.
            if (isTransparent(line[x]))
                hasTransparency = true;
            else
                colours.emplace(line[x] | 0xff000000u, 0);
            // Checked at every pixel, so the scan stops early: 255 colours plus transparency fit,
            // but 256 colours plus transparency make 257 and fail.
            if (colours.size() + (hasTransparency ? 1 : 0) > 256)
                return false;
        }
    }
    for (auto &[rgb, index] : colours) {
        index = int(out->palette.size());
        out->palette.push_back({GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))});
    }
    if (hasTransparency) {
        // The transparent slot follows the sorted colours, so its index equals the number of
        // opaque colours.
        out->transparentIndex = int(out->palette.size());
        out->palette.push_back({255, 0, 255});
    }
    out->pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out->pixels.push_back(isTransparent(line[x]) ? GifByteType(out->transparentIndex)
                                                         : GifByteType(colours[line[x] | 0xff000000u]));
        }
    }
    return true;
}

bool medianCutPalette(const QImage &image, IndexedImage *out)
{
    const size_t count = size_t(image.width()) * size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++i) {
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    int paletteSize = 256;
    // Room for 256 entries; GifQuantizeBuffer reports the count it used in paletteSize, and the
    // palette is shrunk to that count below.
    out->palette.resize(256);
    out->pixels.resize(count);
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &paletteSize, red.data(),
                          green.data(), blue.data(), out->pixels.data(), out->palette.data()) != GIF_OK)
        return false;
    out->palette.resize(size_t(paletteSize));
    return true;
}

} // namespace

bool writeGif(const QImage &source, const QString &path, QString *error)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    IndexedImage indexed;
    if (!exactPalette(image, &indexed)) {
        // The median cut starts from an empty IndexedImage with no transparent index.
        indexed = {};
        if (!medianCutPalette(image, &indexed)) {
            *error = QStringLiteral("%1: could not reduce the colours").arg(path);
            return false;
        }
    }

    // GIF colour tables hold a power of two entries: 5 colours give 3 bits and an 8-entry table
    // whose last 3 entries stay black.
    const int bits = std::max(1, GifBitSize(int(indexed.palette.size())));
    std::vector<GifColorType> table(size_t(1) << bits, GifColorType{0, 0, 0});
    std::copy(indexed.palette.begin(), indexed.palette.end(), table.begin());

    int status = 0;
    const QByteArray fileName = QFile::encodeName(path);
    GifFileType *gif = EGifOpenFileName(fileName.constData(), false, &status);
    if (!gif) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLatin1(GifErrorString(status)));
        return false;
    }
    // GIF89 carries the graphics control extension that holds the transparent index.
    EGifSetGifVersion(gif, true);
    ColorMapObject *colourMap = GifMakeMapObject(int(table.size()), table.data());

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = indexed.transparentIndex;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&control, extension);

    // The extension goes between the screen descriptor and the image descriptor it applies to; the
    // image has no local map and is not interlaced.
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, colourMap) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, indexed.pixels.data() + size_t(y) * size_t(image.width()), image.width()) ==
             GIF_OK;
    GifFreeMapObject(colourMap);
    if (!ok)
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLatin1(GifErrorString(gif->Error)));
    // The file is closed even after a failure; a close error replaces the message only when
    // nothing failed earlier, so the first error is the one reported.
    if (EGifCloseFile(gif, &status) != GIF_OK && ok) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLatin1(GifErrorString(status)));
        ok = false;
    }
    return ok;
}
