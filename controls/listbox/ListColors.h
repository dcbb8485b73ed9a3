#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the list widget's properties hold them: 0x00BBGGRR (red in the low byte), or a
// system colour when the top bit is set (0x80000000 + the system colour's index), which is
// looked up in the application palette before drawing.
namespace ListColors {

constexpr quint32 SystemFlag = 0x80000000u;
constexpr quint32 WindowBackground = 0x80000005u;
constexpr quint32 WindowText = 0x80000008u;
constexpr quint32 ButtonFace = 0x8000000Fu;
constexpr quint32 GrayText = 0x80000011u;
constexpr quint32 ButtonText = 0x80000012u;
constexpr quint32 InfoText = 0x80000017u;
constexpr quint32 InfoBackground = 0x80000018u;

constexpr quint32 rgb(int red, int green, int blue)
{
    return quint32(red & 0xFF) | quint32(green & 0xFF) << 8 | quint32(blue & 0xFF) << 16;
}

constexpr bool isSystemColor(quint32 value)
{
    return (value & SystemFlag) != 0;
}

// The colour to draw with: a plain value as it is, a system colour from the palette.
QColor toQColor(quint32 value);

// Mixes two colours per channel, weight/255 of the first and the rest of the second:
// nearest((255 - weight) * b / 255 + weight * a / 255), halves to even.
QColor blend(const QColor &first, const QColor &second, int weight);

} // namespace ListColors
