#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the widgets' saved properties hold them: 0x00BBGGRR (red in the low byte), or,
// with the top bit set, the index of a system colour that the desktop's palette supplies.
namespace OleColor {

constexpr quint32 SystemFlag = 0x80000000u;
constexpr quint32 WindowBackground = 0x80000005u;
constexpr quint32 WindowText = 0x80000008u;
constexpr quint32 ButtonFace = 0x8000000Fu;
constexpr quint32 ButtonText = 0x80000012u;
constexpr quint32 GrayText = 0x80000011u;
constexpr quint32 InfoText = 0x80000017u;
constexpr quint32 InfoBackground = 0x80000018u;

constexpr quint32 rgb(int red, int green, int blue)
{
    return quint32(red & 0xFF) | quint32(green & 0xFF) << 8 | quint32(blue & 0xFF) << 16;
}
constexpr bool isSystem(quint32 value)
{
    return (value & SystemFlag) != 0;
}

// The colour to paint with; system colours come from the application's palette.
QColor toColor(quint32 value);
// The stored form of a plain colour.
quint32 fromColor(const QColor &color);

// Mixes two colours per channel, weight/255 of the first and the rest of the second:
// nearest((255 - weight) * b / 255 + weight * a / 255), halves to even.
QColor blend(const QColor &first, const QColor &second, int weight);

} // namespace OleColor
