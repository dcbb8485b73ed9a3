/*
 * Sets the program's look once at start and offers helpers that change single widgets.
 * applyApplicationStyle installs a Fusion-based proxy style, maps the classic desktop font names
 * to installed faces before setting the default font, and sets the icon and accessibility. The
 * palette helpers copy a widget's palette, change one or two roles and set it back, so other roles
 * keep their values.
 */
#include "forms/FormStyle.h"

#include "forms/Accessibility.h"
#include "forms/WindowPictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace FormStyle {
namespace {

// Qt's Fusion look, with the classic desktop's habits: a password shows its characters as
// "*", and a message box's OK button carries no picture.
class ProgramStyle : public QProxyStyle
{
public:
    // QProxyStyle takes the created Fusion style as its base; QApplication::setStyle below takes
    // ownership of the proxy.
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        // Every other hint is answered by Fusion.
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void applyApplicationStyle()
{
    QApplication::setStyle(new ProgramStyle);
    // The windows name the classic desktop faces; these are the metric-compatible or closest
    // faces the program installs.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    // Set after the substitutions, so MS Sans Serif already resolves to Liberation Sans or Arial.
    QApplication::setFont(font(QStringLiteral("MS Sans Serif"), 8.25));
    QApplication::setWindowIcon(QIcon(WindowPictures::ApplicationIcon));
    Accessibility::install();
}

QFont font(const QString &family, double pointSize, bool bold, bool underline)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

void setFont(QWidget *widget, const QString &family, double pointSize, bool bold, bool underline)
{
    widget->setFont(font(family, pointSize, bold, underline));
}

void setFocusLook(QLineEdit *box, bool focused)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base,
                     focused ? FocusBackground : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

void setButtonColor(QAbstractButton *button, const QColor &color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, color);
    // Text is set black in every colour group, then the disabled group is set back below.
    palette.setColor(QPalette::ButtonText, Qt::black);
    // A button that cannot be pressed says so with greyed text.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    button->setPalette(palette);
}

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void setBackgroundPicture(QWidget *widget, const QString &resourcePath)
{
    const QPixmap picture(resourcePath);
    // A picture that cannot be loaded leaves the widget unchanged.
    if (picture.isNull())
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window,
                     QBrush(picture.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    widget->setPalette(palette);
    // Without auto fill the Window brush is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setFixedClientSize(QWidget *window, int width, int height)
{
    window->setFixedSize(width, height);
}

void centre(QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    // A window with a parent is centred on the parent's frame, else on its own screen's available
    // area, else on the primary screen's.
    const QRect area = parent ? parent->frameGeometry()
                              : (window->screen() ? window->screen()->availableGeometry()
                                                  : QGuiApplication::primaryScreen()->availableGeometry());
    QRect frame = window->frameGeometry();
    // The frame, not the client area, is centred, so the title bar counts.
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void fitFontToWidth(QLabel *label, const QFont &font, int width)
{
    QFont fitted = font;
    const int needed = QFontMetrics(font).horizontalAdvance(label->text());
    // Text that fits, or a zero width, keeps the given font.
    if (needed > width && width > 0) {
        // Text does not scale quite linearly with hinting: start from the proportional size and
        // step down until it fits.
        constexpr double Step = 0.25, Smallest = 4.0;
        // Example: a 10 pt font needing 200 pixels in 150 gives 10*150/200 = 7.5, already a 0.25
        // step, so 7.5 pt; the loop then takes 0.25 off until the text fits or 4 pt is reached.
        double size = std::floor(font.pointSizeF() * width / needed / Step) * Step;
        fitted.setPointSizeF(std::max(size, Smallest));
        while (size > Smallest && QFontMetrics(fitted).horizontalAdvance(label->text()) > width) {
            size -= Step;
            fitted.setPointSizeF(std::max(size, Smallest));
        }
    }
    // The label gets the font whether or not it was shrunk.
    label->setFont(fitted);
}

} // namespace FormStyle
