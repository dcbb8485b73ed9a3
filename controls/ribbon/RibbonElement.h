#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <cmath>

// One element of the ribbon's stack: a picture (at natural size or stretched), a text label, or
// an invisible mouse surface. Positions are kept in twips (15 to the pixel) as the layout
// computes them; the ribbon paints them in pixels.
struct RibbonElement
{
    static constexpr int TwipsPerPixel = 15;

    enum class Name {
        Strip,
        StripLeft,
        StripRight,
        Tab_left,
        Tab_center,
        Tab_right,
        Tab_left_over,
        Tab_center_over,
        Tab_right_over,
        Tab_caption,
        TabMouse,
        Cat_Left_off,
        Cat_Center_off,
        Cat_Right_off,
        Cat_Left_on,
        Cat_Center_on,
        Cat_Right_on,
        Cat_Caption,
        CatMouse,
        Cat_Dlg,
        Cat_Dlg_on,
        Cat_Dlg_over,
        Button_left,
        Button_center,
        Button_right,
        Button_left_over,
        Button_center_over,
        Button_right_over,
        Button_Icon,
        Button_Caption,
        Glip_off,
        Glip_on,
        ButMouse,
    };
    enum class Kind { Picture, StretchedPicture, Label, MouseSurface };

    Name name = Name::Strip;
    Kind kind = Kind::MouseSurface;
    qreal left = 0, top = 0, width = 0, height = 0; // twips
    bool visible = false;
    QPixmap picture;           // picture elements
    QStringList lines;         // labels: one entry per line
    QColor colour;             // labels
    bool centredLines = false; // labels: each line centred within the label

    static int toPixels(qreal twips) { return int(std::lround(twips / TwipsPerPixel)); }
    QRect pixelRect() const
    {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
    bool contains(const QPoint &pixel) const { return visible && pixelRect().contains(pixel); }
};
