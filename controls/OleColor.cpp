#include "controls/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace OleColor {
namespace {

QColor systemColor(quint32 index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 1: return palette.color(QPalette::Window);                    // desktop
    case 4: return palette.color(QPalette::Window);                    // menu
    case 5: return palette.color(QPalette::Base);                      // window background
    case 6: return palette.color(QPalette::Shadow);                    // window frame
    case 7: return palette.color(QPalette::WindowText);                // menu text
    case 8: return palette.color(QPalette::Text);                      // window text
    case 9: return palette.color(QPalette::HighlightedText);           // caption text
    case 12: return palette.color(QPalette::Dark);                     // application workspace
    case 13: return palette.color(QPalette::Highlight);                // highlight
    case 14: return palette.color(QPalette::HighlightedText);          // highlighted text
    case 15: return palette.color(QPalette::Button);                   // button face
    case 16: return palette.color(QPalette::Dark);                     // button shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return palette.color(QPalette::ButtonText);               // button text
    case 20: return palette.color(QPalette::Light);                    // button highlight
    case 21: return palette.color(QPalette::Shadow);                   // 3-D dark shadow
    case 22: return palette.color(QPalette::Midlight);                 // 3-D light
    case 23: return palette.color(QPalette::ToolTipText);              // tool-tip text
    case 24: return palette.color(QPalette::ToolTipBase);              // tool-tip background
    default: return palette.color(QPalette::Window);
    }
}

} // namespace

QColor toColor(quint32 value)
{
    if (isSystem(value))
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 fromColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

} // namespace OleColor
