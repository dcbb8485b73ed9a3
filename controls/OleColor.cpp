#include "controls/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace OleColor {

namespace {

struct SystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour indices (the classic desktop's numbering) and the palette entry that plays
// the same part on this desktop.
SystemRole systemRole(quint32 index)
{
    switch (index) {
    case 0: return {QPalette::Active, QPalette::Button};          // scroll bar
    case 1: return {QPalette::Active, QPalette::Window};          // desktop
    case 2: return {QPalette::Active, QPalette::Highlight};       // active caption
    case 3: return {QPalette::Inactive, QPalette::Highlight};     // inactive caption
    case 4: return {QPalette::Active, QPalette::Window};          // menu
    case 5: return {QPalette::Active, QPalette::Base};            // window background
    case 6: return {QPalette::Active, QPalette::Shadow};          // window frame
    case 7: return {QPalette::Active, QPalette::WindowText};      // menu text
    case 8: return {QPalette::Active, QPalette::Text};            // window text
    case 9: return {QPalette::Active, QPalette::HighlightedText}; // caption text
    case 10:
    case 11: return {QPalette::Active, QPalette::Window};          // borders
    case 12: return {QPalette::Active, QPalette::Dark};            // application workspace
    case 13: return {QPalette::Active, QPalette::Highlight};       // highlight
    case 14: return {QPalette::Active, QPalette::HighlightedText}; // highlighted text
    case 15: return {QPalette::Active, QPalette::Button};          // button face
    case 16: return {QPalette::Active, QPalette::Dark};            // button shadow
    case 17: return {QPalette::Disabled, QPalette::Text};          // grey text
    case 18: return {QPalette::Active, QPalette::ButtonText};      // button text
    case 19: return {QPalette::Inactive, QPalette::WindowText};    // inactive caption text
    case 20: return {QPalette::Active, QPalette::Light};           // 3-D highlight
    case 21: return {QPalette::Active, QPalette::Shadow};          // 3-D dark shadow
    case 22: return {QPalette::Active, QPalette::Midlight};        // 3-D light
    case 23: return {QPalette::Active, QPalette::ToolTipText};     // tool-tip text
    case 24: return {QPalette::Active, QPalette::ToolTipBase};     // tool-tip background
    default: return {QPalette::Active, QPalette::NoRole};
    }
}

int mixChannel(int first, int second, int weight)
{
    const double mixed = (255.0 - weight) * second / 255.0 + double(weight) * first / 255.0;
    return std::clamp(int(std::nearbyint(mixed)), 0, 255);
}

} // namespace

QColor toColor(quint32 value)
{
    if (!isSystem(value))
        return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
    const SystemRole entry = systemRole(value & ~SystemFlag);
    if (entry.role == QPalette::NoRole)
        return QColor(Qt::black);
    return QGuiApplication::palette().color(entry.group, entry.role);
}

QColor blend(const QColor &first, const QColor &second, int weight)
{
    return QColor(mixChannel(first.red(), second.red(), weight),
                  mixChannel(first.green(), second.green(), weight),
                  mixChannel(first.blue(), second.blue(), weight));
}

quint32 fromColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

} // namespace OleColor
