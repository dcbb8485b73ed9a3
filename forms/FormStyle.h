#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// The look the program's windows share.
namespace FormStyle {

// A text box's background while it has the keyboard focus.
inline const QColor FocusBackground{255, 172, 132};
// Command buttons by role.
inline const QColor ShowButton{128, 255, 128};  // showing and refreshing
inline const QColor CloseButton{255, 128, 128}; // closing and cancelling
inline const QColor AddButton{192, 192, 255};   // adding and setting
inline const QColor StrongAddButton{128, 128, 255};
// Titles of the report windows.
inline const QColor TitleBlue{0, 85, 234};

// Once per process: the widget style, the font substitutes for the classic desktop faces
// the windows name (MS Sans Serif, Tahoma, Verdana...), the application icon, and what assistive
// technology is told about the windows.
void applyApplicationStyle();

// A font of the given face and point size (fractions allowed, 8.25 pt is 11 pixels).
QFont font(const QString &family, double pointSize, bool bold = false, bool underline = false);
// Sets the font of the widget.
void setFont(QWidget *widget, const QString &family, double pointSize, bool bold = false,
             bool underline = false);

// A text box with or without the focus background.
void setFocusLook(QLineEdit *box, bool focused);
// Gives a command button its role colour.
void setButtonColor(QAbstractButton *button, const QColor &color);
// Gives the label the font, made just small enough for its text to fit the width, so that a
// figure too long for its box shows whole instead of being cut off.
void fitFontToWidth(QLabel *label, const QFont &font, int width);
// Sets the colour of a label's text.
void setTextColor(QWidget *label, const QColor &color);

// Shows the picture of the resource path, stretched over the whole widget, behind its
// children. Nothing is drawn when the resource is missing.
void setBackgroundPicture(QWidget *widget, const QString &resourcePath);

// A window's client area laid out in pixels: fixed size, like the classic dialogs.
void setFixedClientSize(QWidget *window, int width, int height);
// Places a top-level window centred on the screen (or on its parent when it has one).
void centre(QWidget *window);

} // namespace FormStyle
