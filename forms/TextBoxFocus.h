#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;

// The focus behaviour every text box of the program's windows shares: it selects its whole
// text and takes the light-orange background when it gets the focus, by the keys or by a
// click, and takes back the window colour when it loses it. An Enter pressed in a box never reaches the
// window, so a dialog never presses a button from a text box; the window's own handlers decide what Enter
// does (they get every key press and release of the boxes).
class TextBoxFocus : public QObject
{
    Q_OBJECT

public:
    using KeyHandler = std::function<void(QLineEdit *box, QKeyEvent *event)>;

    explicit TextBoxFocus(QObject *parent);
    void watch(QLineEdit *box);
    // Called for every key press and release in a watched box, before the box sees it.
    void onKeyPress(KeyHandler handler) { m_keyPress = std::move(handler); }
    void onKeyRelease(KeyHandler handler) { m_keyRelease = std::move(handler); }

    static bool isEnter(const QKeyEvent *event);

    // A click that brings the focus into the box selects its whole text, as the focus by the
    // keys does; a drag selects what it covers, and clicks into a box that already has the
    // focus place the caret as usual. watch() does this; windows with their own focus
    // handling call it for their boxes.
    static void selectAllOnFocusClick(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyHandler m_keyPress;
    KeyHandler m_keyRelease;
};
